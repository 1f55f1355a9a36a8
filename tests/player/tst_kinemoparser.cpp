/*
 * Feeds invoke documents to QtKinemoParser and checks what parse returns, the call name, and the
 * argument values kept. A separate test checks the type names that argumentList gives for invoking
 * a slot. The rows cover each element type's conversion, unknown elements, CDATA and entities,
 * malformed or truncated input, and the limit on arguments.
 */
#include "player/qtkinemoparser.h"

#include <QTest>

// Reading invoke documents from a movie: names, typed arguments and the
// rules for odd documents.
class tst_KinemoParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsCalls_data();
    void readsCalls();
    void argumentTypeNames();
};

void tst_KinemoParser::readsCalls_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("args");

    // Number text with a fraction becomes a double and number text without one becomes an int.
    // <true/> and <false/> become bools.
    QTest::newRow("conversion table") << QByteArray(
        "<invoke name=\"X\" returntype=\"javascript\"><arguments><number>3</number>"
        "<number>2.5</number><string>a</string><true/></arguments></invoke>")
                                      << true << "X" << QVariantList{3, 2.5, QStringLiteral("a"), true};
    // <null/> and <undefined/> give no value and do not count as arguments.
    QTest::newRow("unknown elements skipped")
        << QByteArray("<invoke name=\"f\"><arguments><null/><number>1</number><undefined/><false/>"
                      "</arguments></invoke>")
        << true << "f" << QVariantList{1, false};
    // Number text that does not convert is dropped rather than read as zero.
    QTest::newRow("number that is no number dropped")
        << QByteArray("<invoke name=\"f\"><arguments><number>abc</number><number>-7</number></arguments></invoke>")
        << true << "f" << QVariantList{-7};
    QTest::newRow("cdata") << QByteArray(
        "<invoke name=\"f\"><arguments><string><![CDATA[<b>&amp;]]></string></arguments></invoke>")
                           << true << "f" << QVariantList{QStringLiteral("<b>&amp;")};
    // An empty string element does not reset the text held by the parser, so it repeats the text
    // of the number before it: 4, then "4".
    QTest::newRow("empty string takes previous text")
        << QByteArray("<invoke name=\"f\"><arguments><number>4</number><string></string></arguments></invoke>") << true
        << "f" << QVariantList{4, QStringLiteral("4")};
    // Each text or CDATA chunk replaces the one before, so only "cd" is kept.
    QTest::newRow("text replaced, not appended")
        << QByteArray("<invoke name=\"f\"><arguments><string><![CDATA[ab]]><![CDATA[cd]]></string>"
                      "</arguments></invoke>")
        << true << "f" << QVariantList{QStringLiteral("cd")};
    QTest::newRow("entities") << QByteArray(
        "<invoke name=\"a&amp;b\"><arguments><string>x &lt; y</string></arguments></invoke>")
                              << true << "a&b" << QVariantList{QStringLiteral("x < y")};
    // A mismatched end tag among known elements makes parse return false. The name and the
    // argument read before it stay available.
    QTest::newRow("mismatched end tag invalidates")
        << QByteArray("<invoke name=\"f\"><arguments><number>1</number><number>2</string></arguments></invoke>")
        << false << "f" << QVariantList{1};
    // Mismatched tags inside unknown elements do not make parse fail.
    QTest::newRow("mismatched unknown tags keep what was read")
        << QByteArray("<invoke name=\"f\"><arguments><number>1</number><a></b></arguments></invoke>") << true << "f"
        << QVariantList{1};
    // A cut-off document is not an error, and the values read up to the cut are kept.
    QTest::newRow("truncated keeps what was read")
        << QByteArray("<invoke name=\"f\"><arguments><number>1</number><true/><str") << true << "f"
        << QVariantList{1, true};
    // Only the first nine arguments are kept; the tenth is dropped without failing the parse.
    QTest::newRow("at most nine arguments")
        << QByteArray("<invoke name=\"f\"><arguments><number>1</number><number>2</number><number>3</number>"
                      "<number>4</number><number>5</number><number>6</number><number>7</number>"
                      "<number>8</number><number>9</number><number>10</number></arguments></invoke>")
        << true << "f" << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The explicit length of 11 keeps the embedded zero byte in the array. Such input still counts
    // as valid, with no name and no arguments.
    QTest::newRow("hostile bytes") << QByteArray("\xff\xfe<\0\x01<<invoke", 11) << true << "" << QVariantList{};
    QTest::newRow("empty") << QByteArray() << true << "" << QVariantList{};
}

void tst_KinemoParser::readsCalls()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, valid);
    QFETCH(QString, name);
    QFETCH(QVariantList, args);
    QtKinemoParser parser;
    QCOMPARE(parser.parse(document), valid);
    QCOMPARE(parser.name(), name);
    QCOMPARE(parser.argumentValues(), args);
}

void tst_KinemoParser::argumentTypeNames()
{
    QtKinemoParser parser;
    QVERIFY(parser.parse("<invoke name=\"X\"><arguments><number>3</number><number>2.5</number>"
                         "<string>a</string><true/></arguments></invoke>"));
    QStringList types;
    for (const QGenericArgument &argument : parser.argumentList())
        types.append(QString::fromLatin1(argument.name()));
    // The names are the Qt type names a slot signature uses, so 2.5 is reported as qreal rather
    // than double.
    QCOMPARE(types, (QStringList{"int", "qreal", "QString", "bool"}));
}

QTEST_MAIN(tst_KinemoParser)
#include "tst_kinemoparser.moc"
