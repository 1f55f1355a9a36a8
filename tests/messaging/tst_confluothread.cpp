// The messaging thread across processes: starting targets, control pings
// and a load of messages from two senders to a receiver that starts late,
// or that is killed in the middle of it and started again.
#include "peerprocess.h"
#include "testconnector.h"
#include "testroot.h"

#include "capsstore.h"
#include "messaging/confluocontext.h"
#include "messaging/confluosetupthread.h"
#include "messaging/controlping.h"
#include "messaging/diagnosticstree.h"
#include "messaging/forwarding.h"
#include "messaging/librarydiagnostics.h"
#include "messaging/messagetypes.h"
#include "messaging/pump.h"
#include "messaging/sendpath.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <numeric>

using namespace ScObjects;
using namespace ScObjects::Confluo;

namespace {

QHash<QByteArray, QByteArray> nodeValues(const DiagnosticsTree &tree)
{
    QHash<QByteArray, QByteArray> values;
    for (const DiagnosticsNode &node : DiagnosticsTree::parse(tree.text()))
        values.insert(node.path, node.value);
    return values;
}

} // namespace

class tst_ConfluoThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void launchesTargetAndDeliversOnceRunning();
    void controlPings_data();
    void controlPings();
    void bringToFrontAsksTheTarget();
    void allRunningAppsAreAskedInTurn();
    void forwardReceiversRegisterThemselvesOnly();
    void tenThousandMessagesFromTwoSenders();
    void receiverKilledMidStreamGetsTheRestOnRestart();

private:
    QString peerPath() const { return QCoreApplication::applicationDirPath() + QLatin1String("/confluo_peer"); }
    // Makes the peer the target's application; started by a sender, it only idles.
    void registerIdlingTarget(const QString &specifier);
    // The message numbers the receiver got, by sender, until count in all or
    // until nothing more comes.
    static QHash<QByteArray, QList<int>> receivedBySender(PeerProcess &receiver, int count);

    TestRoot m_root;
    std::shared_ptr<ConfluoContext> m_own;
};

void tst_ConfluoThread::initTestCase()
{
    ConfluoConnector::setCurrent(std::make_shared<TestConnector>(CFConnectorAppInfoList{
        TestConnector::record("launchpeer-1.0", peerPath()), TestConnector::record("everypeer-1.0", peerPath())}));
    ConfluoSetupThread setup("threadtest-1.0", {QStringLiteral("tst_confluothread")});
    m_own = setup.setUp();
    QVERIFY(m_own);
    QCOMPARE(m_own->specifier(), QByteArray("threadtest-1.0"));
}

void tst_ConfluoThread::cleanupTestCase()
{
    ConfluoSetupThread::shutDown();
    m_own.reset();
}

void tst_ConfluoThread::launchesTargetAndDeliversOnceRunning()
{
    QByteArray result;
    Message message;
    message.target = "launchpeer-1.0";
    message.body = "hello across";
    message.request = "Result";
    message.serialNumber = m_own->serials().take();
    m_own->handlers().add("Result", message.serialNumber,
                          std::make_shared<FunctionMsgHandler>([&result](Message &reply, SoString *) {
                              result = reply.body;
                              return quint32(0);
                          }));
    const auto quit = qScopeGuard([] {
        Message bye;
        bye.target = "launchpeer-1.0";
        bye.body = "quit";
        send(bye, Launch::Never, 0, {});
    });
    // Synchronous: waits for the start, then for the result.
    QVERIFY(send(message, Confluo::Launch::IfNotRunning, 20, {}));
    QCOMPARE(result, QByteArray("hello across"));
    QVERIFY(m_own->data().outgoing.isEmpty());
    QVERIFY(ConfluoConnector::current()->launchedProcessId("launchpeer-1.0") > 0);
}

void tst_ConfluoThread::controlPings_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::newRow("status") << QByteArray("STATUS") << QList<QByteArray>{"IDLE", "PUMPING"};
    QTest::newRow("default key") << QByteArray() << QList<QByteArray>{"IDLE", "PUMPING"};
    QTest::newRow("unknown value") << QByteArray("NOSUCHVALUE") << QList<QByteArray>{"UNDEFINED"};
    QTest::newRow("set a value") << QByteArray("COLOR=blue") << QList<QByteArray>{"NOERROR"};
    QTest::newRow("launched") << QByteArray("LAUNCHED") << QList<QByteArray>{"LAUNCHED"};
    QTest::newRow("diagnostics") << QByteArray("DIAGNOSTICS") << QList<QByteArray>{"SEE BODY"};
}

void tst_ConfluoThread::controlPings()
{
    QFETCH(QByteArray, key);
    QFETCH(QList<QByteArray>, answers);
    PeerProcess peer({QStringLiteral("-specifier"), QStringLiteral("pingpeer-1.0")});
    QCOMPARE(peer.waitForLine("OWN"), QByteArray("OWN pingpeer-1.0"));

    const ControlPing::Answer answer = ControlPing::ask("pingpeer-1.0", key, 5);
    QVERIFY2(answers.contains(answer.text), answer.text.constData());
    // The asking side's diagnostics tell what it asked and how it went.
    const auto asked = nodeValues(LibraryDiagnostics::tree());
    QVERIFY2(
        QRegularExpression("^in 5 secs at \\d\\d:\\d\\d:\\d\\d$").match(asked.value("/thread/ping/timeout")).hasMatch(),
        asked.value("/thread/ping/timeout").constData());
    const QByteArray expected = (key.isEmpty() ? QByteArray("STATUS") : key) + " of pingpeer-1.0: ";
    QVERIFY2(asked.value("/thread/ping/asked").startsWith(QByteArray(expected + answer.text + " in ")),
             asked.value("/thread/ping/asked").constData());
    if (key == "COLOR=blue")
        QCOMPARE(ControlPing::ask("pingpeer-1.0", "COLOR", 5).text, QByteArray("blue"));
    if (key == "DIAGNOSTICS") {
        const auto nodes = DiagnosticsTree::parse(answer.body);
        QVERIFY(!nodes.isEmpty());
        QCOMPARE(nodes.first().path, QByteArray("/instances"));
        const bool namesPeer = std::any_of(nodes.begin(), nodes.end(), [](const DiagnosticsNode &node) {
            return node.path.endsWith("/name") && node.value == "pingpeer-1.0";
        });
        QVERIFY(namesPeer);
    }
}

void tst_ConfluoThread::bringToFrontAsksTheTarget()
{
    PeerProcess peer({QStringLiteral("-specifier"), QStringLiteral("frontpeer-1.0")});
    QCOMPARE(peer.waitForLine("OWN"), QByteArray("OWN frontpeer-1.0"));
    QVERIFY(ConfluoConnector::current()->bringToFront("frontpeer-1.0"));
    QCOMPARE(peer.waitForLine("RAISED"), QByteArray("RAISED"));
    // Nobody to ask: left alone.
    QVERIFY(!ConfluoConnector::current()->bringToFront("nobodyhere-1.0"));
    QCOMPARE(ControlPing::ask("nobodyhere-1.0", "STATUS", 1).text, ControlPing::NotRunning.toByteArray());
}

void tst_ConfluoThread::allRunningAppsAreAskedInTurn()
{
    PeerProcess peer({QStringLiteral("-specifier"), QStringLiteral("everypeer-1.0")});
    QCOMPARE(peer.waitForLine("OWN"), QByteArray("OWN everypeer-1.0"));
    // The peer that an earlier test started may still be ending: look for this one.
    int answered = -1;
    const auto answers = ControlPing::askAllRunning("STATUS", 5, &answered);
    const auto found = std::find_if(answers.begin(), answers.end(),
                                    [](const auto &answer) { return answer.first == "everypeer-1.0"; });
    QVERIFY(found != answers.end());
    QVERIFY2(found->second.text == "IDLE" || found->second.text == "PUMPING", found->second.text.constData());
    QVERIFY(answered >= 1);
    // By name, as scripts and the tool ask: one line per running target.
    const ControlPing::Answer every = ControlPing::ask(ControlPing::AllRunningApps.toByteArray(), "STATUS", 5);
    QCOMPARE(every.text, ControlPing::SeeBody.toByteArray());
    QVERIFY2(QRegularExpression("(^|\n)everypeer-1.0=(IDLE|PUMPING)\n").match(QString::fromUtf8(every.body)).hasMatch(),
             every.body.constData());
}

// A receiver of forwarded copies registers itself, never another process;
// once it has gone, forwarding to it costs nothing and it is forgotten.
void tst_ConfluoThread::forwardReceiversRegisterThemselvesOnly()
{
    using Forwarding::Channel;
    PeerProcess victim({QStringLiteral("-specifier"), QStringLiteral("fwdvictim-1.0")});
    QCOMPARE(victim.waitForLine("OWN"), QByteArray("OWN fwdvictim-1.0"));

    // A request that names another process as its sender is refused.
    Message forged;
    forged.type = ControlPing::PingType.toByteArray();
    forged.target = "threadtest-1.0#thread";
    forged.sender = "fwdvictim-1.0";
    forged.setHeader(ControlPing::EchoRequest.toByteArray(), "FWDMESSAGES=1");
    SoString wire;
    QVERIFY(forged.toText(&wire));
    QVERIFY(InterAppStream("forger-1.0", InterAppStream::PerUserName).send(forged.target, wire));
    QCOMPARE(ControlPing::ask("threadtest-1.0", "FWDMESSAGES", 5).text, ControlPing::Undefined.toByteArray());

    // A process that asks for itself is registered.
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QLatin1String("/confluo"),
               {QStringLiteral("ping"), QStringLiteral("threadtest-1.0"), QStringLiteral("FWDMESSAGES=1")});
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.readAllStandardOutput(), QByteArray("NOERROR\n"));
    QCOMPARE(Forwarding::receivers(Channel::Messages).size(), 1);
    QVERIFY(Forwarding::receivers(Channel::Messages).first().startsWith("interappstream"));

    // The tool has ended: the next forward finds its mailslot gone.
    Message work;
    work.target = "threadtest-1.0";
    work.body = "work";
    QVERIFY(send(work, Launch::Never, 0, {}));
    pumpLibrary(PumpMode::ProcessAndSend);
    QVERIFY(Forwarding::receivers(Channel::Messages).isEmpty());
    const quint64 processed = processedCount();
    for (int i = 0; i < 5; ++i)
        pumpLibrary(PumpMode::ProcessAndSend);
    QCOMPARE(processedCount(), processed);
    QVERIFY(m_own->data().incoming.isEmpty());
}

void tst_ConfluoThread::registerIdlingTarget(const QString &specifier)
{
    const CapsStore store(CapsStore::machineRoot());
    QVERIFY(store.exists() || store.create());
    QCOMPARE(store.setValue("/velmor/confluo/" + specifier + '/', QStringLiteral("ExecutablePath"), peerPath()),
             CAPS_OK);
}

QHash<QByteArray, QList<int>> tst_ConfluoThread::receivedBySender(PeerProcess &receiver, int count)
{
    QHash<QByteArray, QList<int>> bySender;
    for (int received = 0; received < count; ++received) {
        const QByteArray line = receiver.waitForLine("GOT", 10000);
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3)
            break;
        bySender[parts[1]].append(parts[2].toInt());
    }
    return bySender;
}

void tst_ConfluoThread::tenThousandMessagesFromTwoSenders()
{
    constexpr int perSender = 5000;
    registerIdlingTarget(QStringLiteral("loadrecv-1.0"));

    const QStringList sending = {QStringLiteral("--send"), QStringLiteral("loadrecv-1.0"), QString::number(perSender)};
    PeerProcess first(QStringList{QStringLiteral("-specifier"), QStringLiteral("loadsend-1.0")} + sending);
    PeerProcess second(QStringList{QStringLiteral("-specifier"), QStringLiteral("loadsend-2.0")} + sending);
    QVERIFY(!first.waitForLine("QUEUED 500").isEmpty());
    QVERIFY(!second.waitForLine("QUEUED 500").isEmpty());

    PeerProcess receiver({QStringLiteral("-specifier"), QStringLiteral("loadrecv-1.0")});
    QCOMPARE(receiver.waitForLine("OWN"), QByteArray("OWN loadrecv-1.0"));
    QCOMPARE(first.waitForLine("SENT", 50000), QByteArray("SENT"));
    QCOMPARE(second.waitForLine("SENT", 50000), QByteArray("SENT"));

    const QHash<QByteArray, QList<int>> bySender = receivedBySender(receiver, 2 * perSender);
    QList<int> expected(perSender);
    std::iota(expected.begin(), expected.end(), 1);
    QCOMPARE(bySender.value("loadsend-1.0"), expected);
    QCOMPARE(bySender.value("loadsend-2.0"), expected);
    // Nothing more: every message arrived exactly once.
    QVERIFY(receiver.waitForLine("GOT", 500).isEmpty());
}

// The receiver dies with SIGKILL while two senders stream 10,000 messages
// to it, and is started again. What the dead receiver had already been
// handed (its socket and its incoming queue) dies with it; every message
// after that arrives at the new one, once and in order per sender.
void tst_ConfluoThread::receiverKilledMidStreamGetsTheRestOnRestart()
{
    constexpr int perSender = 5000;
    registerIdlingTarget(QStringLiteral("killrecv-1.0"));
    const QStringList receiving = {QStringLiteral("-specifier"), QStringLiteral("killrecv-1.0")};
    auto firstReceiver = std::make_unique<PeerProcess>(receiving);
    QCOMPARE(firstReceiver->waitForLine("OWN"), QByteArray("OWN killrecv-1.0"));

    const QStringList sending = {QStringLiteral("--send"), QStringLiteral("killrecv-1.0"), QString::number(perSender)};
    PeerProcess first(QStringList{QStringLiteral("-specifier"), QStringLiteral("killsend-1.0")} + sending);
    PeerProcess second(QStringList{QStringLiteral("-specifier"), QStringLiteral("killsend-2.0")} + sending);
    const QHash<QByteArray, QList<int>> before = receivedBySender(*firstReceiver, 2000);
    firstReceiver->kill();
    // Whatever it printed before it died counts as received.
    const QHash<QByteArray, QList<int>> lastWords = receivedBySender(*firstReceiver, 2 * perSender);

    PeerProcess secondReceiver(receiving);
    QCOMPARE(secondReceiver.waitForLine("OWN"), QByteArray("OWN killrecv-1.0"));
    QCOMPARE(first.waitForLine("SENT", 50000), QByteArray("SENT"));
    QCOMPARE(second.waitForLine("SENT", 50000), QByteArray("SENT"));
    const QHash<QByteArray, QList<int>> after = receivedBySender(secondReceiver, 2 * perSender);

    for (const char *sender : {"killsend-1.0", "killsend-2.0"}) {
        const QList<int> early = before.value(sender) + lastWords.value(sender);
        const QList<int> late = after.value(sender);
        QVERIFY2(!late.isEmpty(), sender);
        // The dead receiver got the first ones in order, the new one every
        // later one in order, up to the last: nothing twice, no gaps.
        for (qsizetype i = 0; i < early.size(); ++i)
            QCOMPARE(early[i], int(i + 1));
        QVERIFY2(early.isEmpty() || late.first() > early.last(), sender);
        for (qsizetype i = 1; i < late.size(); ++i)
            QCOMPARE(late[i], late[i - 1] + 1);
        QCOMPARE(late.last(), perSender);
        qInfo("%s: %lld before the kill, %d lost with the receiver, %lld after", sender, qlonglong(early.size()),
              late.first() - int(early.size()) - 1, qlonglong(late.size()));
    }
    QVERIFY(secondReceiver.waitForLine("GOT", 500).isEmpty());
}

QTEST_GUILESS_MAIN(tst_ConfluoThread)
#include "tst_confluothread.moc"
