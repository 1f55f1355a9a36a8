/*
 * Checks redactSecrets on logged text. Each data row pairs an input with the exact bytes expected
 * back, and the single test function compares the two. Values of secret-looking keys become
 * [redacted] in XML elements, escaped XML, form fields, quoted pairs, JSON, escaped JSON and
 * CDATA. Other keys, the bytes around a secret and text with no secret stay as they were.
 */
#include "platform/secretredaction.h"

#include <QTest>

using Platform::redactSecrets;

class tst_SecretRedaction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows cover each way a secret can appear. Values of ticket_vector, session_id, password,
    // token and ticket are replaced, while user_name, remember, user and n keep theirs.
    void secretValuesAreRedacted_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        // The line break inside the value does not end it, so AB, the line break and CD all become
        // one [redacted].
        QTest::newRow("element")
            << QByteArray("<result><ticket_vector>AB\nCD</ticket_vector><user_name>pat</user_name>")
            << QByteArray("<result><ticket_vector>[redacted]</ticket_vector><user_name>pat</user_name>");
        QTest::newRow("escaped document in a trace")
            << QByteArray(
                   "<string>&lt;session_id&gt;s3cr3t&lt;/session_id&gt;&lt;signin&gt;success&lt;/signin&gt;</string>")
            << QByteArray("<string>&lt;session_id&gt;[redacted]&lt;/session_id&gt;&lt;signin&gt;success&lt;/"
                          "signin&gt;</string>");
        QTest::newRow("escaped, several lines") << QByteArray("&lt;ticket_vector&gt;a\nb\nc&lt;/ticket_vector&gt;")
                                                << QByteArray("&lt;ticket_vector&gt;[redacted]&lt;/ticket_vector&gt;");
        QTest::newRow("form fields") << QByteArray("user_name=pat&password=letmein&remember=1")
                                     << QByteArray("user_name=pat&password=[redacted]&remember=1");
        // Quoted values keep their quotes and lose the whole quoted text, spaces included. The
        // capital P shows that the key matches regardless of case.
        QTest::newRow("quoted") << QByteArray("Password=\"a b\" token='x y'")
                                << QByteArray("Password=\"[redacted]\" token='[redacted]'");
        // The escaped quote inside the JSON string does not end the value, so the whole of q, the
        // escaped quote and w are redacted as one value.
        QTest::newRow("json") << QByteArray("{\"session_id\": \"q\\\"w\", \"user\": \"pat\"}")
                              << QByteArray("{\"session_id\": \"[redacted]\", \"user\": \"pat\"}");
        // Only the CDATA body is replaced, so the section markers stay around [redacted].
        QTest::newRow("character data") << QByteArray("<ticket><![CDATA[a<b]]></ticket>")
                                        << QByteArray("<ticket><![CDATA[[redacted]]]></ticket>");
        QTest::newRow("json number") << QByteArray("{\"session_id\": 12345, \"n\": 1}")
                                     << QByteArray("{\"session_id\": [redacted], \"n\": 1}");
        QTest::newRow("escaped json") << QByteArray("&quot;token&quot;: &quot;abc&quot;, &quot;u&quot;")
                                      << QByteArray("&quot;token&quot;: &quot;[redacted]&quot;, &quot;u&quot;");
        QTest::newRow("escaped attribute")
            << QByteArray("ticket=&quot;a b&quot; x") << QByteArray("ticket=&quot;[redacted]&quot; x");
        // The bytes before and after the secret pass through untouched even though they are not
        // plain text.
        QTest::newRow("other bytes kept")
            << QByteArray("\xe9\xff password=x \xc3\xa9") << QByteArray("\xe9\xff password=[redacted] \xc3\xa9");
        QTest::newRow("nothing secret") << QByteArray("WelcomeScreen: launched, the session begins\n")
                                        << QByteArray("WelcomeScreen: launched, the session begins\n");
        // Input that is not valid UTF-8 and holds no secret comes back byte for byte.
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe plain") << QByteArray("\xff\xfe plain");
    }

    void secretValuesAreRedacted()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        // The comparison is on byte arrays, so any change in spacing or in surrounding bytes fails
        // the row.
        QCOMPARE(redactSecrets(text), expected);
    }
};

QTEST_GUILESS_MAIN(tst_SecretRedaction)
#include "tst_secretredaction.moc"
