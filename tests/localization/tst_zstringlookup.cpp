/*
 * Tests the lookup of ZStrings against the process-wide dictionary returned by
 * TheZStringDictionary, plus an optional fallback dictionary. Tests fill the shared dictionary
 * with setEntry or readBytes, then call LookupZString, ZStringToQString, the font-flag queries or
 * LoadZStringDictionary and check the strings or flags returned. Because that dictionary and the
 * fallback pointer persist between test functions, init empties the dictionary and clears the
 * fallback before each test. cleanup removes the debug-log variable that one test sets. The last
 * test runs lookups from four threads at once over a dictionary filled beforehand.
 */
#include "dictionarytestutil.h"
#include "platform/debugoutput.h"
#include "testfiles.h"
#include "testroot.h"

#include "localization/localefontflags.h"
#include "localization/zstringlookup.h"

#include <QFile>
#include <QTest>
#include <QThread>

using namespace tekvane_private;

namespace {

// Writes the content into a file under the test root and returns its full path for the loader.
QString writeFile(const TestRoot &root, const QString &name, const QByteArray &content)
{
    const QString path = root.filePath(name);
    writeTestFile(path, content);
    return path;
}

} // namespace

class tst_ZStringLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lookup_data();
    void lookup();
    void qstringFormMatches();
    void positionalArgumentsAfterLookup();
    void loadSkipsEnglishUnlessForced();
    void loadReportsBrokenContentButSucceeds();
    void fontFlags_data();
    void fontFlags();
    void fallbackDictionary();
    void concurrentLookups();

private:
    TestRoot m_root;
};

// Without this reset, entries or a fallback set by one test would change the results of the next.
void tst_ZStringLookup::init()
{
    TheZStringDictionary().clear();
    SetFallbackZStringDictionary(nullptr);
}

void tst_ZStringLookup::cleanup()
{
    // Unsets the log path set in loadReportsBrokenContentButSucceeds so that later tests do not
    // write to that file.
    qunsetenv("DRAVIA_DEBUG_LOG");
}

void tst_ZStringLookup::lookup_data()
{
    QTest::addColumn<QByteArray>("zstring");
    QTest::addColumn<QString>("expected");

    // lookup() stores /A/B=Hallo and /Esc=^[kept before each row. A key that is found wins over
    // the default text.
    QTest::newRow("translated") << QByteArray("$$$/A/B=Hello") << QStringLiteral("Hallo");
    QTest::newRow("missing key gives default") << QByteArray("$$$/X/Y=Hello") << QStringLiteral("Hello");
    // An equals sign with nothing after it gives an empty default, so the result is an empty
    // string.
    QTest::newRow("= right after missing key") << QByteArray("$$$/X/Y=") << QString();
    // Without =, the input comes back whole, prefix included, even though /A/B is in the
    // dictionary.
    QTest::newRow("no = is returned as is") << QByteArray("$$$/A/B") << QStringLiteral("$$$/A/B");
    QTest::newRow("default keeps later =") << QByteArray("$$$/X/Y=a=b") << QStringLiteral("a=b");
    // A malformed prefix gives an empty string, not the default text.
    QTest::newRow("one dollar is malformed") << QByteArray("$/A/B=Hello") << QString();
    QTest::newRow("default is unescaped") << QByteArray("$$$/X/Y=^[q^]\\n") << QStringLiteral("\u201Cq\u201D\n");
    // A value found in the dictionary is returned as stored, without unescaping, unlike default
    // text.
    QTest::newRow("dictionary value as stored") << QByteArray("$$$/Esc=x") << QStringLiteral("^[kept");
    QTest::newRow("keys differ in case") << QByteArray("$$$/a/b=Hello") << QStringLiteral("Hello");
    // A key without the $$$ prefix is still split and found.
    QTest::newRow("key without dollars") << QByteArray("/A/B=Hello") << QStringLiteral("Hallo");
}

void tst_ZStringLookup::lookup()
{
    QFETCH(QByteArray, zstring);
    QFETCH(QString, expected);
    TheZStringDictionary().setEntry("/A/B", u"Hallo");
    TheZStringDictionary().setEntry("/Esc", u"^[kept");
    QCOMPARE(LookupZString(zstring.constData()), expected);
}

void tst_ZStringLookup::qstringFormMatches()
{
    // Both the QString and the char-pointer forms of ZStringToQString must find the same entry.
    readBytes(TheZStringDictionary(), "$$$/PtZString/Cancel=Abbrechen\n");
    QCOMPARE(ZStringToQString(QStringLiteral("$$$/PtZString/Cancel=Cancel")), QStringLiteral("Abbrechen"));
    QCOMPARE(ZStringToQString("$$$/PtZString/Cancel=Cancel"), QStringLiteral("Abbrechen"));
    QCOMPARE(ZStringToQString(QStringLiteral("$$$/PtZString/OK=OK")), QStringLiteral("OK"));
}

void tst_ZStringLookup::positionalArgumentsAfterLookup()
{
    readBytes(TheZStringDictionary(), "$$$/Caption=%2 (%1)\n");
    // The translation swaps the placeholders, and QString::arg runs after lookup. So %1=9.0 and
    // %2=Organizer fill "%2 (%1)" as "Organizer (9.0)".
    QCOMPARE(ZStringToQString("$$$/Caption=%1 %2").arg(QStringLiteral("9.0"), QStringLiteral("Organizer")),
             QStringLiteral("Organizer (9.0)"));
}

void tst_ZStringLookup::loadSkipsEnglishUnlessForced()
{
    const QString missing = m_root.filePath(QStringLiteral("none/zstring.dct"));
    // With locale 58 and SkipEnUs, the load reports success without opening even a missing file.
    // EvenForEnUs, or locale 39, does open the file, so the missing file fails.
    QVERIFY(LoadZStringDictionary(missing, 58, DictionaryLoad::SkipEnUs));
    QVERIFY(!LoadZStringDictionary(missing, 58, DictionaryLoad::EvenForEnUs));
    QVERIFY(!LoadZStringDictionary(missing, 39, DictionaryLoad::SkipEnUs));

    const QString path = writeFile(m_root, QStringLiteral("en.txt"), "$$$/A=English file\n");
    QVERIFY(LoadZStringDictionary(path, 58, DictionaryLoad::SkipEnUs));
    // The skipped load did not read en.txt, so the default comes back.
    QCOMPARE(LookupZString("$$$/A=default"), QStringLiteral("default"));
    QVERIFY(LoadZStringDictionary(path, 58, DictionaryLoad::EvenForEnUs));
    QCOMPARE(LookupZString("$$$/A=default"), QStringLiteral("English file"));
}

void tst_ZStringLookup::loadReportsBrokenContentButSucceeds()
{
    Platform::installDebugOutput();
    const QString log = m_root.filePath(QStringLiteral("debug.log"));
    qputenv("DRAVIA_DEBUG_LOG", QFile::encodeName(log));
    const QString path = writeFile(m_root, QStringLiteral("broken.txt"), "$$$/A=1\n$/B=2\n$$$/C=3\n");
    // The load still returns true. The dictionary is marked invalid but keeps /A and /C.
    QVERIFY(LoadZStringDictionary(path, 39, DictionaryLoad::SkipEnUs));
    QVERIFY(!TheZStringDictionary().isValid());
    QCOMPARE(LookupZString("$$$/C=x"), QStringLiteral("3"));
    QCOMPARE(LookupZString("$$$/B=fallback"), QStringLiteral("fallback"));
    QFile logFile(log);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    QVERIFY(logFile.readAll().contains("broken.txt: line 2: malformed ZString"));
}

void tst_ZStringLookup::fontFlags_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("bigger");
    // With no entries at all, bold and italic are allowed and a bigger font is not needed.
    QTest::newRow("defaults") << QByteArray() << true << true << false;
    // "0" and "0 no" turn bold and italic off, and "yes" turns the bigger font on.
    QTest::newRow("turned around") << QByteArray("$$$/LocalePreferences/BoldFontsInUIAreOk=0\n"
                                                 "$$$/LocalePreferences/ItalicFontsInUIAreOk=0 no\n"
                                                 "$$$/LocalePreferences/NeedBiggerFontInUI=yes\n")
                                   << false << false << true;
    // An empty value gives the same result as a missing entry.
    QTest::newRow("empty text is true") << QByteArray("$$$/LocalePreferences/BoldFontsInUIAreOk=\n") << true << true
                                        << false;
}

void tst_ZStringLookup::fontFlags()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, bigger);
    readBytes(TheZStringDictionary(), dictionary);
    QCOMPARE(BoldFontsInUIAreOk(), bold);
    QCOMPARE(ItalicFontsInUIAreOk(), italic);
    QCOMPARE(NeedBiggerFontInUI(), bigger);
}

void tst_ZStringLookup::fallbackDictionary()
{
    ZStringDictionary fallback;
    readBytes(fallback, "$$$/OnlyFallback=from fallback\n$$$/Both=fallback\n");
    readBytes(TheZStringDictionary(), "$$$/Both=main\n");
    // No fallback is set yet, so a key found only in the fallback is missed.
    QCOMPARE(LookupZString("$$$/OnlyFallback=default"), QStringLiteral("default"));
    SetFallbackZStringDictionary(&fallback);
    QCOMPARE(LookupZString("$$$/OnlyFallback=default"), QStringLiteral("from fallback"));
    // A key in both dictionaries is taken from the main one, so the fallback is consulted only for
    // misses.
    QCOMPARE(LookupZString("$$$/Both=default"), QStringLiteral("main"));
    // Pointing the fallback at the main dictionary itself adds no keys, so the default comes back.
    SetFallbackZStringDictionary(&TheZStringDictionary());
    QCOMPARE(LookupZString("$$$/OnlyFallback=default"), QStringLiteral("default"));
}

void tst_ZStringLookup::concurrentLookups()
{
    // All 200 entries, /K/0 to /K/199, are written before any thread starts, so the threads only
    // read.
    for (int i = 0; i < 200; ++i)
        TheZStringDictionary().setEntry(QByteArray("/K/" + QByteArray::number(i)), QStringLiteral("v%1").arg(i));
    QList<QThread *> threads;
    // An atomic counter is needed because all four threads may increment it at once.
    QAtomicInt mismatches = 0;
    for (int t = 0; t < 4; ++t) {
        threads.append(QThread::create([&mismatches, t] {
            for (int n = 0; n < 20000; ++n) {
                // i runs over 0 to 249, so keys 200 to 249 are misses that must give the default
                // "d". For example, t=1 and n=29 give 204 % 250 = 204.
                const int i = (n * 7 + t) % 250;
                const QByteArray zstring = "$$$/K/" + QByteArray::number(i) + "=d";
                const QString expected = i < 200 ? QStringLiteral("v%1").arg(i) : QStringLiteral("d");
                if (LookupZString(zstring.constData()) != expected)
                    mismatches.ref();
            }
        }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // Each thread gets up to 60 seconds to finish before the test fails.
        QVERIFY(thread->wait(60000));
        delete thread;
    }
    QCOMPARE(mismatches.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(tst_ZStringLookup)
#include "tst_zstringlookup.moc"
