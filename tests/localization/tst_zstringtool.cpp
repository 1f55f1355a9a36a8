/*
 * Runs the ZSTRING_TOOL executable as a child process with its compile, dump and lookup commands,
 * and checks the exit code, standard output and standard error. The shipped source lists under
 * LOCALE_SOURCES are compiled in both byte orders, dumped back to text, parsed with the in-process
 * text reader and recompiled, and the results must match. Translations are checked against the
 * English list for keys, placeholders and trailing spaces. Further tests cover escaped values,
 * lookups printed as UTF-8 and failures with their messages and exit codes. They also check that a
 * failed compile leaves an existing output file untouched. Files are written under the test root
 * held in m_root.
 */
#include "dictionarytestutil.h"
#include "testfiles.h"
#include "testroot.h"

#include "localization/dictionarywriter.h"
#include "localization/multibyteencoding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace tekvane_private;

namespace {

// exitCode stays -1 when the tool times out or does not exit normally, so a crash never passes as
// exit code 0.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 60 seconds. On a timeout the process is killed and waited for before QProcess is
// destroyed, and the run comes back with -1 and empty output.
ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZSTRING_TOOL), arguments);
    ToolRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Returns an empty map when reading records any issue. A list with errors therefore matches only
// an empty expectation, which the size check in shippedListsRoundTrip rules out.
Entries entriesOfText(const QByteArray &text)
{
    ZStringDictionary dictionary;
    readBytes(dictionary, text);
    return dictionary.isValid() ? entriesOf(dictionary) : Entries();
}

// Builds LOCALE_SOURCES/<locale>/zstring.txt.
QString sourceList(const QString &locale)
{
    return QStringLiteral(LOCALE_SOURCES "/%1/zstring.txt").arg(locale);
}

// Collects each % followed by one digit as a set, so order and repeats are ignored. For example,
// "%2 (%1)" and "%1 %2" both give {%1, %2}.
QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    const QRegularExpression pattern(QStringLiteral("%\\d"));
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.insert(match.captured());
    return found;
}

} // namespace

class tst_ZStringTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetDefaultMultibyteEncoding(MultibyteEncoding::Utf8); }
    void shippedListsRoundTrip_data();
    void shippedListsRoundTrip();
    void translationsMatchEnglish_data();
    void translationsMatchEnglish();
    void escapedValuesRoundTrip();
    void lookupAsTheLauncher_data();
    void lookupAsTheLauncher();
    void failures_data();
    void failures();
    void failedCompileKeepsOldOutput();
    void unwritableEntryFailsDump();

private:
    TestRoot m_root;
};

void tst_ZStringTool::shippedListsRoundTrip_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("bigEndian");
    // Five locales times two byte orders gives ten rows.
    for (const char *locale : {"en_us", "de_de", "fr_fr", "es_es", "ja_jp"}) {
        QTest::addRow("%s little-endian", locale) << QString::fromLatin1(locale) << false;
        QTest::addRow("%s big-endian", locale) << QString::fromLatin1(locale) << true;
    }
}

void tst_ZStringTool::shippedListsRoundTrip()
{
    QFETCH(QString, locale);
    QFETCH(bool, bigEndian);
    const QString source = sourceList(locale);
    const QString compiled = m_root.filePath(locale + QStringLiteral(".dct"));
    const QString recompiled = m_root.filePath(locale + QStringLiteral("-again.dct"));
    const QString dumped = m_root.filePath(locale + QStringLiteral("-dump.txt"));
    QStringList options{QStringLiteral("--locale"), locale};
    if (bigEndian)
        options << QStringLiteral("--big-endian");

    // A compile that succeeds must write nothing to standard error, not even warnings.
    const ToolRun compile = runTool(QStringList{QStringLiteral("compile"), source, compiled} + options);
    QCOMPARE(compile.exitCode, 0);
    QVERIFY2(compile.err.isEmpty(), compile.err.constData());
    // Byte 24 of the compiled file is 1 with --big-endian and 0 without it.
    QCOMPARE(int(readTestFile(compiled).at(24)), bigEndian ? 1 : 0);

    const ToolRun dump = runTool({QStringLiteral("dump"), compiled});
    QCOMPARE(dump.exitCode, 0);
    const Entries expected = entriesOfText(readTestFile(source));
    // At least 50 entries are required, so a source list that failed to parse, and so came back
    // empty, cannot pass.
    QVERIFY(expected.size() >= 50);
    QCOMPARE(entriesOfText(dump.out), expected);

    writeTestFile(dumped, dump.out);
    QCOMPARE(runTool(QStringList{QStringLiteral("compile"), dumped, recompiled} + options).exitCode, 0);
    // Recompiling the dumped text must give identical bytes, so the dump carries everything that
    // compile uses.
    QCOMPARE(readTestFile(recompiled), readTestFile(compiled));
    // The sorted dump of the source list itself is the same text.
    QCOMPARE(runTool({QStringLiteral("dump"), source}).out, dump.out);
}

void tst_ZStringTool::translationsMatchEnglish_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *locale : {"de_de", "fr_fr", "es_es", "ja_jp"})
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

// Every translation must have exactly the English keys and non-empty text for each key. It must
// use the same placeholder set, and it must end with a space exactly when the English text does.
void tst_ZStringTool::translationsMatchEnglish()
{
    QFETCH(QString, locale);
    const Entries english = entriesOfText(readTestFile(sourceList(QStringLiteral("en_us"))));
    const Entries translated = entriesOfText(readTestFile(sourceList(locale)));
    QCOMPARE(translated.keys(), english.keys());
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        const QString &text = translated.value(it.key());
        QVERIFY2(!text.isEmpty(), it.key().constData());
        QCOMPARE(placeholders(text), placeholders(it.value()));
        // The update notice is followed by the web address.
        QCOMPARE(text.endsWith(QLatin1Char(' ')), it.value().endsWith(QLatin1Char(' ')));
    }
}

void tst_ZStringTool::escapedValuesRoundTrip()
{
    const QString source = m_root.filePath(QStringLiteral("escapes.txt"));
    // The same escapes are parsed from the source and from the dump, so dump must escape its
    // values again for them to match.
    writeTestFile(source,
                  "\"$$$/Q=Say \\\"hi\\\"\\nnext\"\n"
                  "$$$/Carets=^[quoted^] and ^^Q and ^z\n"
                  "$$$/Slashes=a\\\\b\\tc\\\\\n"
                  "$$$/Keep\\\"Quote=x\n"
                  "$$$/Empty=\n");
    const QString compiled = m_root.filePath(QStringLiteral("escapes.dct"));
    QCOMPARE(runTool({QStringLiteral("compile"), source, compiled}).exitCode, 0);
    const ToolRun dump = runTool({QStringLiteral("dump"), compiled});
    QCOMPARE(dump.exitCode, 0);
    // Escapes in a key are not undone, so /Keep keeps its backslash, while ^^Q in text becomes ^Q
    // and ^z stays as written.
    const Entries expected{{"/Q", "Say \"hi\"\nnext"},
                           {"/Carets", "\u201Cquoted\u201D and ^Q and ^z"},
                           {"/Slashes", "a\\b\tc\\"},
                           {"/Keep\\\"Quote", "x"},
                           {"/Empty", ""}};
    QCOMPARE(entriesOfText(readTestFile(source)), expected);
    QCOMPARE(entriesOfText(dump.out), expected);
}

void tst_ZStringTool::lookupAsTheLauncher_data()
{
    QTest::addColumn<QString>("zstring");
    QTest::addColumn<QByteArray>("expected");
    // lookup prints the result as UTF-8 followed by a newline. A malformed ZString prints only the
    // newline, and input without = is echoed whole.
    QTest::newRow("translated") << QStringLiteral("$$$/PtMainWindow/Close=Close")
                                << QByteArray("Schlie\xc3\x9f"
                                              "en\n");
    QTest::newRow("missing key") << QStringLiteral("$$$/Not/There=Default ^[x^]")
                                 << QByteArray("Default \xe2\x80\x9cx\xe2\x80\x9d\n");
    QTest::newRow("malformed") << QStringLiteral("$/PtMainWindow/Close=Close") << QByteArray("\n");
    QTest::newRow("without =") << QStringLiteral("$$$/PtMainWindow/Close") << QByteArray("$$$/PtMainWindow/Close\n");
}

void tst_ZStringTool::lookupAsTheLauncher()
{
    QFETCH(QString, zstring);
    QFETCH(QByteArray, expected);
    const QString compiled = m_root.filePath(QStringLiteral("lookup-de.dct"));
    // The compiled German dictionary persists in the test root, so it is built only for the first
    // row that needs it.
    if (!QFile::exists(compiled))
        QCOMPARE(runTool({QStringLiteral("compile"), sourceList(QStringLiteral("de_de")), compiled}).exitCode, 0);
    const ToolRun run = runTool({QStringLiteral("lookup"), compiled, zstring});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

void tst_ZStringTool::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // @in, @out and @missing are replaced in failures() with real paths. Input errors exit with 1
    // and usage errors with 2.
    const QString in = QStringLiteral("@in");
    const QString out = QStringLiteral("@out");
    QTest::newRow("compile: malformed line") << QStringList{"compile", in, out} << QByteArray("$$$/A=1\n$/B=2\n") << 1
                                             << QStringLiteral("in.txt:2: malformed ZString");
    QTest::newRow("compile: bytes that are not UTF-8")
        << QStringList{"compile", in, out} << QByteArray("$$$/A=1\r\n\r\n$$$/B=\xff\n") << 1
        << QStringLiteral("in.txt:3: bytes that the text encoding");
    QTest::newRow("compile: missing input")
        << QStringList{"compile", "@missing", out} << QByteArray() << 1 << QStringLiteral("cannot open");
    // The explicit length 27 keeps the zero bytes after the 21-character format name.
    QTest::newRow("dump: truncated binary")
        << QStringList{"dump", in} << QByteArray("ZString Binary Format\x02\x07\x00\x00\x05\x00", 27) << 1
        << QStringLiteral("locale name cut short");
    QTest::newRow("dump: missing file") << QStringList{"dump", "@missing"} << QByteArray() << 1
                                        << QStringLiteral("cannot open");
    QTest::newRow("lookup: missing file")
        << QStringList{"lookup", "@missing", "$$$/A=a"} << QByteArray() << 1 << QStringLiteral("cannot open");
    QTest::newRow("lookup: malformed file")
        << QStringList{"lookup", in, "$$$/A=a"} << QByteArray("$x\n") << 1 << QStringLiteral("in.txt:1: malformed");
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray() << 2 << QStringLiteral("usage");
    QTest::newRow("compile: one file") << QStringList{"compile", in} << QByteArray("$$$/A=1\n") << 2
                                       << QStringLiteral("compile takes");
    QTest::newRow("compile: unknown option") << QStringList{"compile", in, out, "--little"} << QByteArray("$$$/A=1\n")
                                             << 2 << QStringLiteral("unknown option");
}

// failed.dct is removed before each run, so the exists check really shows that a failing command
// created no output. A failing dump must also write nothing to standard output.
void tst_ZStringTool::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString in = m_root.filePath(QStringLiteral("in.txt"));
    const QString out = m_root.filePath(QStringLiteral("failed.dct"));
    QFile::remove(out);
    writeTestFile(in, input);
    arguments.replaceInStrings(QStringLiteral("@in"), in);
    arguments.replaceInStrings(QStringLiteral("@out"), out);
    arguments.replaceInStrings(QStringLiteral("@missing"), m_root.filePath(QStringLiteral("missing")));
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QVERIFY(!QFile::exists(out));
    if (arguments.first() == QLatin1String("dump"))
        QVERIFY(run.out.isEmpty());
}

void tst_ZStringTool::failedCompileKeepsOldOutput()
{
    const QString in = m_root.filePath(QStringLiteral("broken.txt"));
    const QString out = m_root.filePath(QStringLiteral("kept.dct"));
    // The second line has only two dollars, so the compile fails with exit code 1.
    writeTestFile(in, "$$$/A=1\n$$/B\n");
    writeTestFile(out, "previous dictionary");
    QCOMPARE(runTool({QStringLiteral("compile"), in, out}).exitCode, 1);
    QCOMPARE(readTestFile(out), QByteArray("previous dictionary"));
    // Exactly one file matching kept.dct*, hidden ones included, must remain, so no partial output
    // is left beside the old file.
    QCOMPARE(QDir(m_root.path()).entryList({QStringLiteral("kept.dct*")}, QDir::Files | QDir::Hidden).size(), 1);
}

void tst_ZStringTool::unwritableEntryFailsDump()
{
    ZStringDictionary dictionary;
    // The key holds an equals sign. Written as text, that sign would end the key early, but the
    // binary writer accepts it.
    dictionary.setEntry("/Key=WithEquals", u"x");
    const QString path = m_root.filePath(QStringLiteral("equals.dct"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QString error;
    // Passes empty write options and collects any error message in error.
    QVERIFY(WriteZStringDictionary(dictionary, &file, {}, &error));
    file.close();
    const ToolRun run = runTool({QStringLiteral("dump"), path});
    // dump refuses the entry, exits with 1 and prints no partial text.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("/Key=WithEquals cannot be written as text"), run.err.constData());
}

QTEST_GUILESS_MAIN(tst_ZStringTool)
#include "tst_zstringtool.moc"
