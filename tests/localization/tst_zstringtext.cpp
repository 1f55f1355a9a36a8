/*
 * Table-driven tests for the ZString text helpers, which are pure functions with no shared state.
 * SplitZString is checked on both byte and UTF-16 input, and the two must agree.
 * UnescapeZStringText is checked against backslash and caret escapes. EscapeZStringText must
 * round-trip through unescaping onto a single line. DictionaryHash is checked against bucket
 * values worked by hand, and WidenZStringBytes is checked on UTF-8 and non-UTF-8 bytes.
 */
#include "localization/dictionaryhash.h"
#include "localization/zstringtext.h"

#include <QTest>

using namespace tekvane_private;

class tst_ZStringText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void unescape_data();
    void unescape();
    void escapeRoundTrips_data();
    void escapeRoundTrips();
    void hash_data();
    void hash();
    void widenDefaultText();
};

// An exact $$$ prefix is stripped, and fewer dollars are malformed. No dollars at all is accepted.
// The first equals sign ends the key, and everything after it is default text.
void tst_ZStringText::split_data()
{
    QTest::addColumn<QByteArray>("zstring");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("defaultText");

    QTest::newRow("key and default") << QByteArray("$$$/A/B=Hello") << true << QByteArray("/A/B")
                                     << QByteArray("Hello");
    QTest::newRow("= right after key") << QByteArray("$$$/A/B=") << true << QByteArray("/A/B") << QByteArray();
    // Without =, the key runs to the end and the default text is empty.
    QTest::newRow("no =") << QByteArray("$$$/A/B") << true << QByteArray("/A/B") << QByteArray();
    QTest::newRow("later = belong to text") << QByteArray("$$$/A=x=y") << true << QByteArray("/A") << QByteArray("x=y");
    QTest::newRow("no dollars") << QByteArray("/A/B=Hi") << true << QByteArray("/A/B") << QByteArray("Hi");
    // An empty key is still well-formed.
    QTest::newRow("empty key") << QByteArray("=Hi") << true << QByteArray() << QByteArray("Hi");
    // Only three dollars form the prefix, so the fourth stays in the key.
    QTest::newRow("four dollars") << QByteArray("$$$$K=v") << true << QByteArray("$K") << QByteArray("v");
    QTest::newRow("one dollar") << QByteArray("$/A=x") << false << QByteArray() << QByteArray();
    QTest::newRow("two dollars") << QByteArray("$$/A=x") << false << QByteArray() << QByteArray();
    QTest::newRow("lone dollar") << QByteArray("$") << false << QByteArray() << QByteArray();
}

void tst_ZStringText::split()
{
    QFETCH(QByteArray, zstring);
    QFETCH(bool, wellFormed);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, defaultText);

    QByteArrayView byteKey;
    QByteArrayView byteText;
    // The same input widened through Latin-1 must split identically as UTF-16. The pieces are
    // compared only for well-formed input, where they are defined.
    QCOMPARE(SplitZString(QByteArrayView(zstring), &byteKey, &byteText), wellFormed);
    // The UTF-16 form used by text dictionaries splits the same way.
    const QString wide = QString::fromLatin1(zstring);
    QStringView wideKey;
    QStringView wideText;
    QCOMPARE(SplitZString(QStringView(wide), &wideKey, &wideText), wellFormed);
    if (!wellFormed)
        return;
    QCOMPARE(byteKey.toByteArray(), key);
    QCOMPARE(byteText.toByteArray(), defaultText);
    QCOMPARE(wideKey.toString(), QString::fromLatin1(key));
    QCOMPARE(wideText.toString(), QString::fromLatin1(defaultText));
}

void tst_ZStringText::unescape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("escaped quotes") << QStringLiteral("Say \\\"hi\\\"") << QStringLiteral("Say \"hi\"");
    QTest::newRow("control escapes") << QStringLiteral("a\\nb\\rc\\td\\be") << QStringLiteral("a\nb\rc\td\be");
    // The backslash pair is read first, so the n after it stays a letter: one backslash, then
    // "nb".
    QTest::newRow("two backslashes") << QStringLiteral("a\\\\nb") << QStringLiteral("a\\nb");
    // A backslash before a letter outside the table is kept together with that letter.
    QTest::newRow("backslash outside table") << QStringLiteral("\\x\\n") << QStringLiteral("\\x\n");
    QTest::newRow("typographic quotes") << QStringLiteral("^[word^]") << QStringLiteral("\u201Cword\u201D");
    QTest::newRow("single quotes") << QStringLiteral("^{it^}") << QStringLiteral("\u2018it\u2019");
    QTest::newRow("caret symbols") << QStringLiteral("^Q^C^R^T^D^B^#^!^I^S")
                                   << QStringLiteral("\"\u00A9\u00AE\u2122\u00B0\u2022\u2318\u00AC\u2206\u2211");
    QTest::newRow("caret line breaks") << QStringLiteral("a^nb^rc") << QStringLiteral("a\nb\rc");
    // ^^ becomes one caret, and the Q after it stays literal.
    QTest::newRow("two carets") << QStringLiteral("x^^Qy") << QStringLiteral("x^Qy");
    QTest::newRow("caret before other letter") << QStringLiteral("^z^q") << QStringLiteral("^z^q");
    // ^ followed by a backslash is no caret escape. Both characters are kept, and the backslash is
    // taken with the caret, so \n is not read as a line break.
    QTest::newRow("escape pair taken whole") << QStringLiteral("^\\n") << QStringLiteral("^\\n");
    QTest::newRow("lone backslash at end") << QStringLiteral("abc\\") << QStringLiteral("abc\\");
    // A trailing caret or backslash has nothing to escape and is kept.
    QTest::newRow("lone caret at end") << QStringLiteral("abc^") << QStringLiteral("abc^");
    // Percent placeholders pass through untouched, so QString::arg can fill them after unescaping.
    QTest::newRow("positional arguments untouched") << QStringLiteral("%1 of %2") << QStringLiteral("%1 of %2");
}

void tst_ZStringText::unescape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(UnescapeZStringText(text), expected);
}

void tst_ZStringText::escapeRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Hello, world");
    QTest::newRow("escape characters themselves") << QStringLiteral("a\\b^c\\\\^^");
    // Text that unescaping would otherwise turn into symbols must be escaped so that it survives
    // unchanged.
    QTest::newRow("what the caret table would turn") << QStringLiteral("^Q ^[ ^n");
    QTest::newRow("controls and quotes") << QStringLiteral("\"x\"\n\r\t\b");
    QTest::newRow("trailing backslash") << QStringLiteral("end\\");
    QTest::newRow("non-ASCII") << QStringLiteral("Schlie\u00dfen \u3088\u3046\u3053\u305d");
}

void tst_ZStringText::escapeRoundTrips()
{
    QFETCH(QString, text);
    const QString escaped = EscapeZStringText(text);
    QCOMPARE(UnescapeZStringText(escaped), text);
    // Escaped text holds no raw CR or LF, so it fits on one dictionary line.
    QVERIFY(!escaped.contains(QLatin1Char('\n')) && !escaped.contains(QLatin1Char('\r')));
}

void tst_ZStringText::hash_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<uint>("bucket");
    // Worked by hand from h = (byte + h * 32) mod 1021 over every step-th byte.
    QTest::newRow("empty") << QByteArray() << 0u;
    // All four bytes are used: 47; then 65 + 47*32 = 1569 mod 1021 = 548; then 47 + 548*32 = 17583
    // mod 1021 = 226; then 66 + 226*32 = 7298 mod 1021 = 151.
    QTest::newRow("short key, every byte") << QByteArray("/A/B") << 151u;
    // Only a, c, e, g and i are used: 97, then 140, 497, 692, and finally 105 + 692*32 = 22249 mod
    // 1021 = 808.
    QTest::newRow("ten bytes, every second") << QByteArray("abcdefghij") << 808u;
    // The byte is read as 255, not as a negative char.
    QTest::newRow("bytes above 127 are unsigned") << QByteArray("\xff") << 255u;
}

void tst_ZStringText::hash()
{
    QFETCH(QByteArray, key);
    QFETCH(uint, bucket);
    QCOMPARE(DictionaryHash(key), bucket);
}

void tst_ZStringText::widenDefaultText()
{
    // Pure ASCII widens to the same text whether it is read as UTF-8 or byte by byte.
    QCOMPARE(WidenZStringBytes("Plain ASCII"), QStringLiteral("Plain ASCII"));
    QCOMPARE(WidenZStringBytes("Gr\xc3\xbc\xc3\x9f"
                               "e"),
             QStringLiteral("Gr\u00fc\u00dfe"));
    // Bytes that are not UTF-8 widen one to one.
    QCOMPARE(WidenZStringBytes("caf\xe9"), QStringLiteral("caf\u00e9"));
}

QTEST_GUILESS_MAIN(tst_ZStringText)
#include "tst_zstringtext.moc"
