/*
 * Tests how ZStringDictionary reads text. Byte input is fed through readBytes into a fresh
 * dictionary, and the test then checks the entries, the count, whether the dictionary is valid,
 * the line numbers of recorded issues and the major version. The input covers 8-bit text read as
 * UTF-8, UTF-16 with either byte-order mark, zero terminators and bytes that cannot be converted.
 * It also checks that a second read merges into a dictionary that already holds entries. Each test
 * builds its own dictionary, so the tests share no state beyond the default encoding set once in
 * initTestCase.
 */
#include "dictionarytestutil.h"

#include "localization/multibyteencoding.h"

#include <QTest>

using namespace tekvane_private;

namespace {

// Writes a byte-order mark, FE FF for big-endian or FF FE for little-endian, then splits each
// QChar code unit into its high and low byte in that order. For example, 'A' (0x0041) becomes 00
// 41 big-endian and 41 00 little-endian.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xfe\xff", 2) : QByteArray("\xff\xfe", 2);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        const char high = char(unit >> 8);
        const char low = char(unit & 0xff);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// Returns the line of each issue the dictionary recorded, in the order issues() lists them, so it
// can be compared with an expected list.
QList<qint64> issueLines(const ZStringDictionary &dictionary)
{
    QList<qint64> lines;
    for (const DictionaryIssue &issue : dictionary.issues())
        lines.append(issue.line);
    return lines;
}

} // namespace

class tst_TextDictionary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 8-bit input is decoded as UTF-8 in every test, which the UTF-8 row and the conversion
    // failure test rely on.
    void initTestCase() { SetDefaultMultibyteEncoding(MultibyteEncoding::Utf8); }
    void lines_data();
    void lines();
    void utf16BothByteOrders_data();
    void utf16BothByteOrders();
    void utf16StopsAtZeroUnit();
    void conversionFailureKeepsWhatWasRead();
    void readingAddsToEarlierContent();
};

void tst_TextDictionary::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Entries>("expected");
    QTest::addColumn<QList<qint64>>("badLines");

    QTest::newRow("plain lines") << QByteArray("$$$/A=1\n$$$/B=two words\n")
                                 << Entries{{"/A", "1"}, {"/B", "two words"}} << QList<qint64>();
    // The quotes enclose the whole entry. Inside them, \" becomes a plain quote and \n becomes a
    // line break.
    QTest::newRow("quoted with escapes") << QByteArray("\"$$$/Q=Say \\\"hi\\\"\\nnext\"\n")
                                         << Entries{{"/Q", "Say \"hi\"\nnext"}} << QList<qint64>();
    QTest::newRow("text after closing quote ignored")
        << QByteArray("\"$$$/A=x\" trailing\n") << Entries{{"/A", "x"}} << QList<qint64>();
    QTest::newRow("unclosed quote runs to line end")
        << QByteArray("\"$$$/A=x y\n") << Entries{{"/A", "x y"}} << QList<qint64>();
    // ^[ and ^] become typographic double quotes. ^z has no meaning, so it stays as written, and a
    // doubled backslash becomes one backslash.
    QTest::newRow("caret and backslash escapes")
        << QByteArray("$$$/A=^[x^] ^z \\\\\n") << Entries{{"/A", "\u201Cx\u201D ^z \\"}} << QList<qint64>();
    QTest::newRow("last line wins") << QByteArray("$$$/A=1\n$$$/A=2\n") << Entries{{"/A", "2"}} << QList<qint64>();
    QTest::newRow("keys differing in case")
        << QByteArray("$$$/a=1\n$$$/A=2\n") << Entries{{"/a", "1"}, {"/A", "2"}} << QList<qint64>();
    QTest::newRow("CR LF and empty lines")
        << QByteArray("$$$/A=1\r\n\r\n\n$$$/B=2\r\n") << Entries{{"/A", "1"}, {"/B", "2"}} << QList<qint64>();
    QTest::newRow("malformed line skipped, reading goes on")
        << QByteArray("$$$/A=1\r\n$/B=2\r\n$$$/C=3\r\n$$/D=4\n") << Entries{{"/A", "1"}, {"/C", "3"}}
        << QList<qint64>{2, 4};
    // Without an equals sign, the whole line becomes a key with empty text. It is not an issue, so
    // a leading # does not mark a comment.
    QTest::newRow("line without = is a key")
        << QByteArray("# not a comment\n") << Entries{{"# not a comment", ""}} << QList<qint64>();
    QTest::newRow("no final line break") << QByteArray("$$$/A=1") << Entries{{"/A", "1"}} << QList<qint64>();
    // The explicit length 15 (7 + 1 + 7) keeps the embedded zero byte, which here only ends the
    // first line.
    QTest::newRow("zero byte ends a line")
        << QByteArray("$$$/A=1\0$$$/B=2", 15) << Entries{{"/A", "1"}, {"/B", "2"}} << QList<qint64>();
    QTest::newRow("UTF-8 text") << QByteArray("$$$/A=Gr\xc3\xbc\xc3\x9f"
                                              "e\n")
                                << Entries{{"/A", "Gr\u00fc\u00dfe"}} << QList<qint64>();
    QTest::newRow("empty input") << QByteArray() << Entries() << QList<qint64>();
}

// Validity must be lost exactly when issues are expected. Text input leaves majorVersion at 0.
void tst_TextDictionary::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(Entries, expected);
    QFETCH(QList<qint64>, badLines);

    ZStringDictionary dictionary;
    readBytes(dictionary, text);
    QCOMPARE(entriesOf(dictionary), expected);
    QCOMPARE(dictionary.count(), expected.size());
    QCOMPARE(dictionary.isValid(), badLines.isEmpty());
    QCOMPARE(issueLines(dictionary), badLines);
    QCOMPARE(dictionary.majorVersion(), uint8_t(0));
}

void tst_TextDictionary::utf16BothByteOrders_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("FF FE, little-endian units") << false;
    QTest::newRow("FE FF, big-endian units") << true;
}

void tst_TextDictionary::utf16BothByteOrders()
{
    QFETCH(bool, bigEndian);
    // The text mixes CR LF, U+2028 and U+2029 as line breaks, has a quoted caret line, non-ASCII
    // units and no final break. Both byte orders must give the same entries.
    const QString text = QStringLiteral("$$$/A=Eins\r\n$$$/B=\u3088\u3046\u3053\u305d\r\n$/bad\r\n"
                                        "\"$$$/C=^[drei^]\"\u2028$$$/D=vier\u2029$$$/E=f\u00fcnf");
    ZStringDictionary dictionary;
    readBytes(dictionary, utf16(text, bigEndian));
    const Entries expected{{"/A", "Eins"},
                           {"/B", "\u3088\u3046\u3053\u305d"},
                           {"/C", "\u201Cdrei\u201D"},
                           {"/D", "vier"},
                           {"/E", "f\u00fcnf"}};
    QCOMPARE(entriesOf(dictionary), expected);
    // CR LF is one line break when lines are counted for messages.
    QCOMPARE(issueLines(dictionary), QList<qint64>{3});
}

void tst_TextDictionary::utf16StopsAtZeroUnit()
{
    ZStringDictionary dictionary;
    // In UTF-16 the zero unit ends reading altogether, so /C is never read. In 8-bit text, by
    // contrast, a zero byte ends only a line.
    readBytes(dictionary, utf16(QStringLiteral("$$$/A=1\n$$$/B=2") + QChar(0) + QStringLiteral("\n$$$/C=3\n"), false));
    QCOMPARE(entriesOf(dictionary), (Entries{{"/A", "1"}, {"/B", "2"}}));
    // An odd last byte cannot form a unit and is not read.
    ZStringDictionary odd;
    readBytes(odd, utf16(QStringLiteral("$$$/A=1"), false) + 'x');
    QCOMPARE(entriesOf(odd), (Entries{{"/A", "1"}}));
}

void tst_TextDictionary::conversionFailureKeepsWhatWasRead()
{
    ZStringDictionary dictionary;
    // Reading stops at the line whose bytes fail to convert: /A before it is kept and /C after it
    // is never read.
    readBytes(dictionary, QByteArray("$$$/A=1\n$$$/B=\xff\xfe\x80\n$$$/C=3\n"));
    QCOMPARE(entriesOf(dictionary), (Entries{{"/A", "1"}}));
    QVERIFY(!dictionary.isValid());
    QCOMPARE(dictionary.lastError(), uint32_t(ConversionFailedError));
    // The same code is also compared as a raw number, which pins the constant's value.
    QCOMPARE(dictionary.lastError(), uint32_t(0x6875683F));
    QCOMPARE(issueLines(dictionary), QList<qint64>{2});
}

void tst_TextDictionary::readingAddsToEarlierContent()
{
    ZStringDictionary dictionary;
    readBytes(dictionary, "$$$/A=1\n$$$/B=2\n");
    // A second read adds /C, replaces /B and leaves /A as it was, so reading never clears earlier
    // content.
    readBytes(dictionary, "$$$/B=zwei\n$$$/C=3\n");
    QCOMPARE(entriesOf(dictionary), (Entries{{"/A", "1"}, {"/B", "zwei"}, {"/C", "3"}}));
    QVERIFY(dictionary.isValid());
}

QTEST_GUILESS_MAIN(tst_TextDictionary)
#include "tst_textdictionary.moc"
