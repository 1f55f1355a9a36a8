// The send path, the queues and the time-outs inside one process: two
// contexts talk to each other, and targets that do not run are stand-ins
// that only idle, so every check is about what this process does.
#include "fixedclock.h"
#include "testconnector.h"
#include "testroot.h"

#include "messaging/confluocontext.h"
#include "messaging/messagetypes.h"
#include "messaging/pump.h"
#include "messaging/queuework.h"
#include "messaging/sendpath.h"

#include <QCoreApplication>
#include <QTest>

using namespace ScObjects;
using namespace ScObjects::Confluo;

namespace {

// Fixed starting time for FixedClock; tests step the clock forward from it in whole seconds, so
// start + 31 is one second past a 30-second time-out.
constexpr quint64 start = 1700000000;

// The context is registered and marked set up so that send can find it and hand it messages in
// this process. Registration is global, so cleanup must unregister it before init registers the
// same specifier again.
std::shared_ptr<ConfluoContext> addContext(const QByteArray &specifier)
{
    auto context = std::make_shared<ConfluoContext>(specifier);
    ConfluoContext::registerContext(context);
    context->setSetUp(true);
    return context;
}

// Only target, body and request are set. send fills in the sender and serial number, and a test
// sets the time-out itself when it needs one.
Message messageTo(const QByteArray &target, const QByteArray &body, const QByteArray &request = {})
{
    Message message;
    message.target = target;
    message.body = body;
    message.request = request;
    return message;
}

// Turns a queue into "type:body" strings so one QCOMPARE checks both order and content. A receipt
// with an empty body shows as "Received:". The queue keeps its messages, so later snapshots still
// see them.
QList<QByteArray> typesIn(ConfluoData::MessageQueue &queue)
{
    QList<QByteArray> types;
    for (const auto &message : queue.snapshot())
        types.append(message->type + ':' + message->body);
    return types;
}

} // namespace

// Every test sends from m_own. m_peer is a second context in the same process that stands in for a
// receiving application.
class tst_ConfluoSend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase once, then init before and cleanup after each test slot. Each
    // _data slot supplies the rows for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void ownSpecifierIsDeliveredWithoutMailslot();
    void sendErrors_data();
    void sendErrors();
    void emptyScriptIsNotSent();
    void processedCancelsTimeoutWatch_data();
    void processedCancelsTimeoutWatch();
    void queuedMessageExpiresAfterQueueLimit_data();
    void queuedMessageExpiresAfterQueueLimit();
    void secondMessageQueuesBehindFirst();
    void statusReplyQueuesBehindWaitingMessages();
    void tooLargeFailsAtOnce_data();
    void tooLargeFailsAtOnce();
    void fullTargetKeepsMessagesQueuedInOrder();
    void queuedMessagesOfATargetCanBeDropped();
    void handlerResultGoesBack();
    void terminalReplySettlesOnlyItsOwnRequest();

private:
    // Gives the path the idler script is written to.
    TestRoot m_root;
    // Path of the idler script; init makes it the executable of idletarget-1.0.
    QString m_idler;
    std::shared_ptr<ConfluoContext> m_own;
    std::shared_ptr<ConfluoContext> m_peer;
};

void tst_ConfluoSend::initTestCase()
{
    // A target that runs but never opens its mailslot, so messages to it queue.
    m_idler = m_root.filePath(QStringLiteral("idler.sh"));
    QFile script(m_idler);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nsleep 20\n");
    script.close();
    // The owner must have execute permission, or starting idletarget-1.0 would fail the way
    // broken-1.0 does.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
}

void tst_ConfluoSend::init()
{
    // A fresh connector for each test knows two records: idletarget-1.0 starts the idler, and
    // broken-1.0 names a program that cannot start. Any other specifier, such as nowhere-1.0, has
    // no record.
    ConfluoConnector::setCurrent(std::make_shared<TestConnector>(CFConnectorAppInfoList{
        TestConnector::record("idletarget-1.0", m_idler), TestConnector::record("broken-1.0", "/nonexistent/app")}));
    m_own = addContext("sendtest-1.0");
    m_peer = addContext("sendpeer-1.0");
    // send uses the current context as the sender, which is why replies and errors land in m_own.
    ConfluoContext::setCurrent(m_own);
}

void tst_ConfluoSend::cleanup()
{
    // Unregisters every registered context, not just the two made in init, so nothing carries over
    // into the next test.
    for (const auto &context : ConfluoContext::all())
        ConfluoContext::unregisterContext(context.get());
    m_own.reset();
    m_peer.reset();
    ConfluoConnector::setCurrent(nullptr);
}

void tst_ConfluoSend::ownSpecifierIsDeliveredWithoutMailslot()
{
    // The mixed case still reaches m_own, so specifiers are matched without regard to case. The
    // request asks for a receipt.
    Message message = messageTo("SendTest-1.0", "hello", "Received");
    QVERIFY(send(message, Confluo::Launch::Never, 0, {}));
    // A serial number is assigned only on a real send; emptyScriptIsNotSent sees it stay 0.
    QVERIFY(message.serialNumber != 0);
    QCOMPARE(message.sender, QByteArray("sendtest-1.0"));
    // Nothing went through the mailslot; the copy and its receipt are queued.
    QVERIFY(!m_own->stream()->hasPending());
    // Because sender and target are the same context, both the copy and the receipt end up in
    // m_own's incoming queue, the copy first.
    QCOMPARE(typesIn(m_own->data().incoming), (QList<QByteArray>{"Scriptane:hello", "Received:"}));
    // The receipt names the message it confirms through its received field.
    const auto received = m_own->data().incoming.snapshot().back()->received;
    QCOMPARE(received, message.serialNumber);
}

// Every row fails with the same SendPathCode, so only the error body tells the cases apart.
void tst_ConfluoSend::sendErrors_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("allowLaunch");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<quint32>("code");

    // The record exists, but Launch::Never forbids starting it.
    QTest::newRow("launching suppressed") << QByteArray("idletarget-1.0") << false
                                          << SendError::LaunchingSuppressed.toByteArray() << SendError::SendPathCode;
    // No record is known for this specifier, so nothing can be started.
    QTest::newRow("not installed") << QByteArray("nowhere-1.0") << true << SendError::NotLaunched.toByteArray()
                                   << SendError::SendPathCode;
    // A record exists, but its program is missing, which gives the same error as having no record.
    QTest::newRow("start fails") << QByteArray("broken-1.0") << true << SendError::NotLaunched.toByteArray()
                                 << SendError::SendPathCode;
    // A 256-byte specifier is rejected before any lookup.
    QTest::newRow("invalid specifier") << QByteArray(256, 'x') << true << SendError::InvalidSpecifier.toByteArray()
                                       << SendError::SendPathCode;
    // This specifier passes the checks but cannot be written to the stream, so it gets
    // CannotStream rather than InvalidSpecifier.
    QTest::newRow("line feed in target") << QByteArray("bad\ntarget") << true << SendError::CannotStream.toByteArray()
                                         << SendError::SendPathCode;
}

void tst_ConfluoSend::sendErrors()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, allowLaunch);
    QFETCH(QByteArray, body);
    QFETCH(quint32, code);

    Message message = messageTo(target, "body");
    QVERIFY(!send(message, allowLaunch ? Launch::IfNotRunning : Launch::Never, 0, {}));
    // Exactly one error, back to this context, whatever the request said.
    const auto incoming = m_own->data().incoming.snapshot();
    QCOMPARE(incoming.size(), size_t(1));
    QCOMPARE(incoming[0]->type, QByteArray("Error"));
    QCOMPARE(incoming[0]->body, body);
    // The error code travels as decimal text in a header.
    QCOMPARE(incoming[0]->header(HeaderName::ErrorCode), std::optional<SoString>(QByteArray::number(code)));
    QVERIFY(m_own->data().outgoing.isEmpty());
}

void tst_ConfluoSend::emptyScriptIsNotSent()
{
    // An empty body counts as success but delivers nothing and takes no serial number.
    Message message = messageTo("sendpeer-1.0", "");
    QVERIFY(send(message, Confluo::Launch::Never, 0, {}));
    QVERIFY(m_peer->data().incoming.isEmpty());
    QCOMPARE(message.serialNumber, 0u);
}

void tst_ConfluoSend::processedCancelsTimeoutWatch_data()
{
    QTest::addColumn<bool>("peerProcesses");
    QTest::newRow("processed in time") << true;
    QTest::newRow("never processed") << false;
}

void tst_ConfluoSend::processedCancelsTimeoutWatch()
{
    QFETCH(bool, peerProcesses);
    FixedClock clock(start);
    Message message = messageTo("sendpeer-1.0", "work", "Timeout");
    // A 30-second time-out together with a Timeout request makes send keep a watch in the sender's
    // data.
    message.timeout = 30;
    QVERIFY(send(message, Confluo::Launch::Never, 0, {}));
    QCOMPARE(m_own->data().timeoutWatches.size(), 1);
    // send adds Processed to the request. The peer's Processed reply is what lets the watch end
    // before its time-out.
    QVERIFY(message.request.contains("Processed"));

    if (peerProcesses) {
        // The peer processes it, which sends "Processed" back; our pump settles the watch.
        processIncoming(*m_peer, m_peer->data().incoming.take());
        QCOMPARE(typesIn(m_own->data().incoming), QList<QByteArray>{"Processed:"});
        processIncoming(*m_own, m_own->data().incoming.take());
        QVERIFY(m_own->data().timeoutWatches.isEmpty());
    }
    // One second past the 30-second time-out. An unsettled watch now turns into a Timeout message,
    // and a settled one leaves nothing.
    clock.set(start + 31);
    QueueWork::expireMessages(*m_own);
    QVERIFY(m_own->data().timeoutWatches.isEmpty());
    const auto incoming = m_own->data().incoming.snapshot();
    if (peerProcesses) {
        QVERIFY(incoming.empty());
    } else {
        QCOMPARE(incoming.size(), size_t(1));
        QCOMPARE(incoming[0]->type, QByteArray("Timeout"));
        QCOMPARE(incoming[0]->serialNumber, message.serialNumber);
        // The Timeout comes back to the sender and carries the serial of the message that timed
        // out.
        QCOMPARE(incoming[0]->target, QByteArray("sendtest-1.0"));
    }
}

void tst_ConfluoSend::queuedMessageExpiresAfterQueueLimit_data()
{
    QTest::addColumn<quint64>("timeout");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("no time-out") << quint64(0) << QByteArray();
    // Even with its own long time-out, the message is expected to end at the queue limit.
    QTest::newRow("long time-out, timeout asked") << quint64(5000) << QByteArray("Timeout");
}

void tst_ConfluoSend::queuedMessageExpiresAfterQueueLimit()
{
    QFETCH(quint64, timeout);
    QFETCH(QByteArray, request);
    FixedClock clock(start);
    Message message = messageTo("idletarget-1.0", "late", request);
    message.timeout = timeout;
    // The idler starts but never opens a mailslot, so the message waits in outgoing.
    QVERIFY(send(message, Confluo::Launch::IfNotRunning, 0, {}));
    QCOMPARE(m_own->data().outgoing.size(), 1);

    // One second short of the limit, a retry keeps the message queued.
    clock.set(start + QueueWork::queueLimitSeconds - 1);
    QueueWork::retryOutgoing(*m_own);
    QCOMPARE(m_own->data().outgoing.size(), 1);
    clock.set(start + QueueWork::queueLimitSeconds);
    // Expiry works in two steps: the retry marks the message and expireMessages removes it.
    // Calling expireMessages first would find nothing marked.
    QueueWork::retryOutgoing(*m_own); // stamps it to expire
    QueueWork::expireMessages(*m_own);
    QVERIFY(m_own->data().outgoing.isEmpty());
    // Only a message that asked for Timeout tells its sender that it expired.
    if (!request.isEmpty()) {
        const auto types = typesIn(m_own->data().incoming);
        QVERIFY2(types.contains("Timeout:"), types.join(' ').constData());
    }
}

void tst_ConfluoSend::secondMessageQueuesBehindFirst()
{
    Message first = messageTo("idletarget-1.0", "first");
    Message second = messageTo("idletarget-1.0", "second");
    QVERIFY(send(first, Launch::IfNotRunning, 0, {}));
    // The target's mailslot now exists: the second must still wait its turn.
    auto target = std::make_unique<InterAppStream>("idletarget-1.0", InterAppStream::PerUserName);
    QVERIFY(target->isOpen());
    QVERIFY(send(second, Launch::IfNotRunning, 0, {}));
    // Sending second directly would overtake first, which is still queued, so it queues behind it.
    QVERIFY(!target->hasPending());
    QCOMPARE(typesIn(m_own->data().outgoing), (QList<QByteArray>{"Scriptane:first", "Scriptane:second"}));

    // A single retry drains the queue in order once the mailslot exists.
    QueueWork::retryOutgoing(*m_own);
    QVERIFY(m_own->data().outgoing.isEmpty());
    QList<QByteArray> bodies;
    // poll and take return whatever has arrived; readAll splits that into messages.
    while (target->poll()) {
        for (const auto &message : Message::readAll(target->take()))
            bodies.append(message->body);
    }
    QCOMPARE(bodies, (QList<QByteArray>{"first", "second"}));
}

// While a just-started application drains what waits for it, the receipts
// it asked for must follow in order, not get lost.
void tst_ConfluoSend::statusReplyQueuesBehindWaitingMessages()
{
    Message first = messageTo("idletarget-1.0", "first");
    QVERIFY(send(first, Launch::IfNotRunning, 0, {}));
    Message asked = messageTo("sendtest-1.0", "from the target", "Received Processed");
    asked.sender = "idletarget-1.0";
    // A serial number as if idletarget-1.0 had assigned it. The receipt must echo 41, not a serial
    // of our own.
    asked.serialNumber = 41;
    QVERIFY(sendStatus(asked, MessageType::Received));
    QVERIFY(m_own->data().incoming.isEmpty()); // no error
    // The receipt goes to idletarget-1.0, which already has a queued message, so it waits behind
    // first.
    QCOMPARE(typesIn(m_own->data().outgoing), (QList<QByteArray>{"Scriptane:first", "Received:"}));

    InterAppStream target("idletarget-1.0", InterAppStream::PerUserName);
    QueueWork::retryOutgoing(*m_own);
    QList<QByteArray> arrived;
    while (target.poll()) {
        for (const auto &message : Message::readAll(target.take()))
            arrived.append(message->type + ':' + QByteArray::number(message->serialNumber));
    }
    QCOMPARE(arrived, (QList<QByteArray>{"Scriptane:" + QByteArray::number(first.serialNumber), "Received:41"}));
}

void tst_ConfluoSend::tooLargeFailsAtOnce_data()
{
    QTest::addColumn<bool>("targetRuns");
    QTest::newRow("running target") << true;
    QTest::newRow("target to be started") << false;
}

void tst_ConfluoSend::tooLargeFailsAtOnce()
{
    QFETCH(bool, targetRuns);
    std::unique_ptr<InterAppStream> target;
    if (targetRuns)
        target = std::make_unique<InterAppStream>("idletarget-1.0", InterAppStream::PerUserName);
    // A body of maxMessageSize bytes on its own is refused before anything is queued or started.
    Message message = messageTo("idletarget-1.0", QByteArray(InterAppStream::maxMessageSize, 'x'));
    QVERIFY(!send(message, Confluo::Launch::IfNotRunning, 0, {}));
    // Its own error, nothing queued, nothing started.
    QVERIFY(m_own->data().outgoing.isEmpty());
    QCOMPARE(typesIn(m_own->data().incoming), QList<QByteArray>{"Error:" + SendError::TooLarge.toByteArray()});
    // Launching was allowed, yet the size check stops the send before any start.
    QVERIFY(!ConfluoConnector::current()->launchedProcessId("idletarget-1.0"));
}

// A target that stops reading fills its mailslot; sending to it neither
// waits nor fails, and what waits goes out in order once it reads again.
void tst_ConfluoSend::fullTargetKeepsMessagesQueuedInOrder()
{
    // The test owns this mailslot and reads it only in drain, so it fills up.
    InterAppStream target("fulltarget-1.0", InterAppStream::PerUserName);
    InterAppStream filler("filler-1.0", InterAppStream::PerUserName);
    int filled = 0;
    // The 5000 bound keeps the loop finite; the check below shows the slot filled before reaching
    // it.
    while (filled < 5000 && filler.send("fulltarget-1.0", "filler"))
        ++filled;
    QVERIFY(filled > 0 && filled < 5000);

    Message first = messageTo("fulltarget-1.0", "first");
    Message second = messageTo("fulltarget-1.0", "second");
    // The target is running and only full, so the message is queued rather than failed.
    QVERIFY(send(first, Launch::Never, 0, {}));
    QVERIFY(send(second, Launch::Never, 0, {}));
    QVERIFY(m_own->data().incoming.isEmpty());
    QCOMPARE(typesIn(m_own->data().outgoing), (QList<QByteArray>{"Scriptane:first", "Scriptane:second"}));
    QueueWork::retryOutgoing(*m_own); // still full: both stay
    QCOMPARE(m_own->data().outgoing.size(), 2);

    QList<QByteArray> bodies;
    const auto drain = [&] {
        while (target.poll()) {
            for (const auto &message : Message::readAll(target.take())) {
                if (!message->body.isEmpty()) // the filler is no message text
                    bodies.append(message->body);
            }
        }
    };
    // The first drain removes only the filler; nothing queued has gone out yet.
    drain();
    QVERIFY(bodies.isEmpty());
    // Now that there is room, one retry sends both messages in order.
    QueueWork::retryOutgoing(*m_own);
    QVERIFY(m_own->data().outgoing.isEmpty());
    drain();
    QCOMPARE(bodies, (QList<QByteArray>{"first", "second"}));
}

// A start that failed leaves nothing behind for a later start.
void tst_ConfluoSend::queuedMessagesOfATargetCanBeDropped()
{
    Message first = messageTo("idletarget-1.0", "first");
    Message second = messageTo("idletarget-1.0", "second");
    Message other = messageTo("fulltarget-1.0", "other");
    InterAppStream full("fulltarget-1.0", InterAppStream::PerUserName);
    InterAppStream filler("filler-1.0", InterAppStream::PerUserName);
    // Fills fulltarget-1.0 so that other also stays queued and removeTarget has a message to leave
    // alone.
    while (filler.send("fulltarget-1.0", "filler")) { }
    QVERIFY(send(first, Launch::IfNotRunning, 0, {}));
    QVERIFY(send(second, Launch::IfNotRunning, 0, {}));
    QVERIFY(send(other, Launch::Never, 0, {}));
    // The target is matched without regard to case; both idletarget-1.0 messages go and the count
    // is returned.
    QCOMPARE(m_own->data().outgoing.removeTarget("IdleTarget-1.0"), 2);
    QCOMPARE(typesIn(m_own->data().outgoing), QList<QByteArray>{"Scriptane:other"});
}

void tst_ConfluoSend::handlerResultGoesBack()
{
    // Registered on the peer for Scriptane with any serial. It fills the result text and returns 7
    // for the body "fail", which counts as failure.
    m_peer->handlers().add(MessageType::Scriptane.toByteArray(), HandlerRegistry::AnySerial,
                           std::make_shared<FunctionMsgHandler>([](Message &message, SoString *result) {
                               *result = "done:" + message.body;
                               return quint32(message.body == "fail" ? 7 : 0);
                           }));
    Message ok = messageTo("sendpeer-1.0", "job", "Result Error");
    Message failing = messageTo("sendpeer-1.0", "fail", "Result Error");
    QVERIFY(send(ok, Launch::Never, 0, {}));
    QVERIFY(send(failing, Launch::Never, 0, {}));
    // Each take() yields one message, so two calls handle ok and then failing, in that order.
    processIncoming(*m_peer, m_peer->data().incoming.take());
    processIncoming(*m_peer, m_peer->data().incoming.take());
    const auto replies = m_own->data().incoming.snapshot();
    QList<QByteArray> seen;
    for (const auto &reply : replies)
        seen.append(reply->type + ':' + reply->body + ':' + reply->header(HeaderName::ErrorCode).value_or("-"));
    // A zero return gives Result with no error code; 7 gives Error carrying that code and the same
    // result text. Both are followed by Processed.
    QCOMPARE(seen, (QList<QByteArray>{"Result:done:job:-", "Processed::-", "Error:done:fail:7", "Processed::-"}));
    // Replies carry the serial number of the request they answer.
    QCOMPARE(replies[0]->serialNumber, ok.serialNumber);
    QCOMPARE(replies[2]->serialNumber, failing.serialNumber);
}

// Serial numbers are each process's own: an error with the same number
// from someone else, or a reply that names every serial, settles nothing.
void tst_ConfluoSend::terminalReplySettlesOnlyItsOwnRequest()
{
    const auto idle = std::make_shared<FunctionMsgHandler>([](Message &, SoString *) { return quint32(0); });
    HandlerRegistry &handlers = m_own->handlers();
    // These two handlers wait for serial 7 from sendpeer-1.0, as they would after a request to it.
    // The Scriptane handler matches any serial and any sender.
    handlers.add("Result", 7, idle, "sendpeer-1.0");
    handlers.add("Timeout", 7, idle, "sendpeer-1.0");
    handlers.add(MessageType::Scriptane.toByteArray(), HandlerRegistry::AnySerial, idle);
    const auto reply = [](const QByteArray &type, const QByteArray &sender, quint32 serial) {
        auto message = std::make_unique<Message>();
        message->type = type;
        message->target = "sendtest-1.0";
        message->sender = sender;
        message->serialNumber = serial;
        message->body = "x";
        return message;
    };

    // Same serial, but from another application, so nothing is removed.
    processIncoming(*m_own, reply("Error", "otherapp-1.0", 7));
    // A reply whose serial matches every serial does not count as an answer to serial 7.
    processIncoming(*m_own, reply("Result", "otherapp-1.0", HandlerRegistry::AnySerial));
    QCOMPARE(handlers.entries().size(), 3);
    // An Error from the right sender, written in other case, settles both the Result and Timeout
    // handlers for serial 7.
    processIncoming(*m_own, reply("Error", "SendPeer-1.0", 7));
    QCOMPARE(handlers.entries().size(), 1);
    // The handler for any serial is not tied to one request, so it survives.
    QVERIFY(handlers.find(MessageType::Scriptane, HandlerRegistry::AnySerial));
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(tst_ConfluoSend)
#include "tst_confluosend.moc"
