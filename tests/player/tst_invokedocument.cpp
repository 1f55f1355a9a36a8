/*
 * Checks the InvokeDocument writers that turn QVariant values and calls into the XML a movie
 * reads. The value rows map each supported type to its element and each unsupported type to an
 * empty string. The request tests check the invoke wrapper, the order of arguments and attribute
 * escaping. The round-trip tests parse a written string element with QXmlStreamReader to confirm
 * the same text comes back.
 */
#include "player/invokedocument.h"

#include <QTest>
#include <QXmlStreamReader>

// Writing values and requests for a movie.
class tst_InvokeDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesValues_data();
    void writesValues();
    void writesRequests();
    void stringsSurviveTheWayBack_data();
    void stringsSurviveTheWayBack();
};

void tst_InvokeDocument::writesValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("true") << QVariant(true) << "<true/>";
    QTest::newRow("false") << QVariant(false) << "<false/>";
    QTest::newRow("int") << QVariant(-12) << "<number>-12</number>";
    QTest::newRow("double") << QVariant(2.5) << "<number>2.5</number>";
    QTest::newRow("string") << QVariant(QStringLiteral("a<b")) << "<string><![CDATA[a<b]]></string>";
    QTest::newRow("byte array") << QVariant(QByteArray("x")) << "<string><![CDATA[x]]></string>";
    // Whether CDATA is used depends on where "[CDATA[" sits. At the start the string still goes
    // into a CDATA section, but later in the string it is written as escaped text, as the next two
    // rows show.
    QTest::newRow("cdata marker first") << QVariant(QStringLiteral("[CDATA[x"))
                                        << "<string><![CDATA[[CDATA[x]]></string>";
    QTest::newRow("cdata marker later") << QVariant(QStringLiteral("a[CDATA[x")) << "<string>a[CDATA[x</string>";
    QTest::newRow("marker later with markup")
        << QVariant(QStringLiteral("a[CDATA[<&]]>")) << "<string>a[CDATA[&lt;&amp;]]&gt;</string>";
    // A "]]>" in the text is split across two sections. The first section ends with "a]]" and the
    // next one starts with ">b".
    QTest::newRow("section end inside") << QVariant(QStringLiteral("a]]>b"))
                                        << "<string><![CDATA[a]]]]><![CDATA[>b]]></string>";
    // Unsigned, 64-bit, list and invalid values have no element, so each gives an empty string.
    QTest::newRow("unsigned") << QVariant(7u) << "";
    QTest::newRow("64-bit") << QVariant(qint64(7)) << "";
    QTest::newRow("list") << QVariant(QVariantList{1}) << "";
    QTest::newRow("invalid") << QVariant() << "";
}

void tst_InvokeDocument::writesValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(InvokeDocument::value(value), text);
}

void tst_InvokeDocument::writesRequests()
{
    QCOMPARE(InvokeDocument::request("WSHostSetEditorLaunching", nullptr),
             QStringLiteral("<invoke name=\"WSHostSetEditorLaunching\" returntype=\"javascript\">"
                            "<arguments></arguments></invoke>"));
    const QList<QVariant> args{true, 3, QStringLiteral("s")};
    QCOMPARE(InvokeDocument::request("f", &args),
             QStringLiteral("<invoke name=\"f\" returntype=\"javascript\"><arguments><true/><number>3</number>"
                            "<string><![CDATA[s]]></string></arguments></invoke>"));
    // The name is escaped as an attribute, so a quote in it becomes &quot;.
    QCOMPARE(InvokeDocument::request("a\"b", nullptr),
             QStringLiteral("<invoke name=\"a&quot;b\" returntype=\"javascript\"><arguments></arguments></invoke>"));
}

// Whatever the string, the document stays well-formed and a movie reads
// the string back whole.
void tst_InvokeDocument::stringsSurviveTheWayBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "hello";
    QTest::newRow("markup") << "<a href=\"x\">&amp;</a>";
    QTest::newRow("marker later with markup") << "x[CDATA[<y>&";
    QTest::newRow("section end") << "x]]>y]]>";
    // Carriage returns must come back as they were, although an XML reader normalises raw ones in
    // text to line feeds.
    QTest::newRow("carriage returns") << "a\r\nb\rc]]>";
    QTest::newRow("carriage return and marker") << "x[CDATA[\r";
}

void tst_InvokeDocument::stringsSurviveTheWayBack()
{
    QFETCH(QString, text);
    QXmlStreamReader reader(InvokeDocument::stringValue(text));
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.readElementText(), text);
    // Confirms the whole document parsed cleanly, not only that the text matched.
    QVERIFY(!reader.hasError());
}

QTEST_MAIN(tst_InvokeDocument)
#include "tst_invokedocument.moc"
