/*
 * Tests makeStatusReply, which answers a message with a status word only when that message asked
 * for it, and SerialCounter, which hands out serial numbers. Every row builds the same answered
 * message and a counter starting at 500. It then checks whether a reply came back and, if so, its
 * addressing, type, serial number, body and headers. The counter tests cover counting up, skipping
 * the reserved top value and zero, and recording the last number taken in MessageGlobals.
 */
#include "messaging/messageglobals.h"
#include "messaging/serialcounter.h"
#include "messaging/statusreply.h"

#include <QTest>

using ScObjects::SoString;
using ScObjects::Confluo::Header;
using ScObjects::Confluo::Message;
using ScObjects::Confluo::SerialCounter;
using ScObjects::Confluo::StatusReplyContent;
using ScObjects::ConfluoData::MessageGlobals;

class tst_StatusReply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Columns: the status sent; the answered message's request, version, type and target; then
    // whether a reply is expected and its type, serial and sender.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("answeredTarget");
        QTest::addColumn<bool>("replied");
        QTest::addColumn<QByteArray>("replyType");
        QTest::addColumn<quint32>("replySerial");
        QTest::addColumn<QByteArray>("replySender");

        // A reply is made only when the request contains the status word, even run together as in
        // "ReceivedProcessed", and never for "Launched". With a version, the answered serial 42 is
        // reused; "Foo" is appended to "Result", while "Scriptane" and "Debug" give the bare
        // status. Without a version, the type is kept and the counter's 500 is used. Without a
        // target, the sender becomes "me".
        QTest::newRow("received") << QByteArray("Received") << QByteArray("Received") << QByteArray("2.05")
                                  << QByteArray("Scriptane") << QByteArray("editor") << true << QByteArray("Received")
                                  << 42u << QByteArray("editor");
        QTest::newRow("not asked for") << QByteArray("Received") << QByteArray("Result Error") << QByteArray("2.05")
                                       << QByteArray("Scriptane") << QByteArray("editor") << false << QByteArray() << 0u
                                       << QByteArray();
        QTest::newRow("nothing asked") << QByteArray("Processed") << QByteArray() << QByteArray("2.05")
                                       << QByteArray("Scriptane") << QByteArray("editor") << false << QByteArray() << 0u
                                       << QByteArray();
        QTest::newRow("words run together") << QByteArray("Processed") << QByteArray("ReceivedProcessed")
                                            << QByteArray("2.05") << QByteArray("Scriptane") << QByteArray("editor")
                                            << true << QByteArray("Processed") << 42u << QByteArray("editor");
        QTest::newRow("custom type appended")
            << QByteArray("Result") << QByteArray("Result") << QByteArray("2.05") << QByteArray("Foo")
            << QByteArray("editor") << true << QByteArray("ResultFoo") << 42u << QByteArray("editor");
        QTest::newRow("timeout") << QByteArray("Timeout") << QByteArray("Timeout") << QByteArray("1.0")
                                 << QByteArray("Debug") << QByteArray("editor") << true << QByteArray("Timeout") << 42u
                                 << QByteArray("editor");
        QTest::newRow("error") << QByteArray("Error") << QByteArray("Error") << QByteArray("2.05")
                               << QByteArray("Scriptane") << QByteArray("editor") << true << QByteArray("Error") << 42u
                               << QByteArray("editor");
        QTest::newRow("no version: type kept, fresh number")
            << QByteArray("Error") << QByteArray("Error") << QByteArray() << QByteArray("Foo") << QByteArray("editor")
            << true << QByteArray("Foo") << 500u << QByteArray("editor");
        QTest::newRow("no target: own specifier")
            << QByteArray("Received") << QByteArray("Received") << QByteArray("2.05") << QByteArray("Scriptane")
            << QByteArray() << true << QByteArray("Received") << 42u << QByteArray("me");
        QTest::newRow("not a status word")
            << QByteArray("Launched") << QByteArray("Launched") << QByteArray("2.05") << QByteArray("Scriptane")
            << QByteArray("editor") << false << QByteArray() << 0u << QByteArray();
    }

    void replies()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, answeredTarget);
        QFETCH(bool, replied);
        QFETCH(QByteArray, replyType);
        QFETCH(quint32, replySerial);
        QFETCH(QByteArray, replySender);

        Message answered;
        answered.target = answeredTarget;
        answered.sender = "launcher";
        answered.serialNumber = 42;
        answered.request = request;
        answered.version = version;
        answered.type = type;
        // The timeout, request, body and header are set so the checks can show which of them the
        // reply clears or carries over.
        answered.timeout = 30;
        answered.body = "script()";
        answered.setHeader("X-Keep", "1");
        SerialCounter counter(500);

        // The content's text becomes the body of Result and Error replies, and its number, 59,
        // becomes Error-Code.
        const auto reply
            = ScObjects::Confluo::makeStatusReply(answered, status, StatusReplyContent{"text", 59}, "me", counter);
        // An empty result means no reply is due, and the remaining checks are skipped for that
        // row.
        QCOMPARE(bool(reply), replied);
        if (!reply)
            return;
        // The reply is always addressed to the answered message's sender.
        QCOMPARE(reply->target, "launcher");
        QCOMPARE(reply->sender, replySender);
        QCOMPARE(reply->type, replyType);
        QCOMPARE(reply->serialNumber, replySerial);
        QVERIFY(reply->request.isEmpty());
        QCOMPARE(reply->timeout, 0u);

        // Result replies keep the answered headers, Error replies carry only Error-Code, and every
        // other status sends neither body nor headers.
        const QList<Header> copied{{"X-Keep", "1"}};
        if (status == "Result") {
            QCOMPARE(reply->body, "text");
            QCOMPARE(reply->headers(), copied);
        } else if (status == "Error") {
            QCOMPARE(reply->body, "text");
            QCOMPARE(reply->headers(), QList<Header>({{"Error-Code", "59"}}));
        } else {
            QVERIFY(reply->body.isEmpty());
            QVERIFY(reply->headers().isEmpty());
        }
    }

    // The first take() of a default counter gives 1, and each take() is recorded as
    // MessageGlobals' last serial number.
    void serialNumbersCountUpAndAreRecorded()
    {
        SerialCounter counter;
        QCOMPARE(counter.take(), 1u);
        QCOMPARE(counter.take(), 2u);
        QCOMPARE(MessageGlobals::instance().lastSerialNumber(), 2u);
    }

    void serialNumbersSkipTheirSpecialValues()
    {
        // 0xFFFFFFFE is still handed out; the next take skips 0xFFFFFFFF and 0 and gives 1, and a
        // counter made with 0 also starts at 1.
        SerialCounter counter(0xFFFFFFFE);
        QCOMPARE(counter.take(), 0xFFFFFFFEu);
        QCOMPARE(counter.take(), 1u); // neither "any message" nor "not numbered"
        QCOMPARE(SerialCounter(0).take(), 1u);
    }
};

QTEST_GUILESS_MAIN(tst_StatusReply)
#include "tst_statusreply.moc"
