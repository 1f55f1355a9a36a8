/*
 * Runs the launcher's messaging component inside the test process. initTestCase starts it with a
 * recording notification sink and registers a peer context, which sends scripts to the launcher's
 * specifier. sendFromPeer queues one message, adds Result and Error handlers on the peer keyed by
 * that message's serial number, and pumps messaging so the request and any reply are both handled.
 * Other tests register applications, refresh the connector, and check sends to the Editor, the
 * Organizer and a sync agent, the flush retry count, and how EditorScriptTemplate quotes scripts.
 * The peer and the component live for the whole run; the sink and m_results are reset before each
 * test.
 */
#include "capstool.h"
#include "messaging/component/launchermessaging.h"
#include "messaging/component/launchernotifications.h"
#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/handlerregistry.h"
#include "messaging/message.h"
#include "messaging/msghandler.h"
#include "messaging/sendpath.h"
#include "testroot.h"

#include <QFile>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>

using namespace ScObjects;

namespace {

// Records each call instead of showing anything, so tests can compare what the component routed
// where.
class RecordingNotifications : public LauncherNotifications
{
public:
    void notification(const QString &text) override { notifications.append(text); }
    void membershipEvent(const QString &text) override { events.append(text); }
    void bringLauncherToFront() override { ++raised; }

    QStringList notifications;
    QStringList events;
    int raised = 0;
};

} // namespace

// The launcher's messaging component in one process: a peer context sends
// it scripts, as the Editor does.
class tst_LauncherMessaging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void routesNotifications_data();
    void routesNotifications();
    void testerAnswersWhateverItIsGiven();
    void flushReturnsAtOnceWhenNothingWaits();
    void flushGivesUpAfter240Tries();
    void startsTheEditorAndHearsItReport();
    void seesProductsInstalledMeanwhile();
    void editorScriptKeepsTheScriptIntact_data();
    void editorScriptKeepsTheScriptIntact();
    void scriptsReachOnlyRunningClients();

private:
    void sendFromPeer(const QByteArray &body, const QByteArray &request = {});

    TestRoot m_root;
    RecordingNotifications m_notifications;
    // Held as a shared pointer for registerContext; cleanupTestCase unregisters and releases it
    // before messaging shuts down.
    std::shared_ptr<ConfluoContext> m_peer;
    // Reply bodies from the peer's handlers; bodies of Error replies are prefixed with "error: ".
    QStringList m_results;
};

void tst_LauncherMessaging::initTestCase()
{
    // The sink is set before initMessaging and cleared only after shutdownMessaging, so it spans
    // the component's whole lifetime in this process.
    LauncherNotifications::setInstance(&m_notifications);
    const MessagingResult started = initMessaging();
    QVERIFY2(started, qPrintable(started.errorString()));
    // initMessaging must have registered the launcher under this specifier, because sendFromPeer
    // targets it.
    QVERIFY(ConfluoContext::find("zavlauncher-9.0"));
    m_peer = std::make_shared<ConfluoContext>("zaveditorpeer-9.0");
    ConfluoContext::registerContext(m_peer);
}

void tst_LauncherMessaging::cleanupTestCase()
{
    ConfluoContext::unregisterContext(m_peer.get());
    m_peer.reset();
    shutdownMessaging();
    LauncherNotifications::setInstance(nullptr);
}

void tst_LauncherMessaging::init()
{
    // Assigning a fresh object empties both lists and the raise count, while the instance
    // registered in initTestCase keeps the same address.
    m_notifications = {};
    m_results.clear();
}

void tst_LauncherMessaging::sendFromPeer(const QByteArray &body, const QByteArray &request)
{
    Confluo::Message message;
    message.target = "zavlauncher-9.0";
    message.sender = m_peer->specifier();
    message.body = body;
    message.request = request;
    // Never launches anything, since the launcher's context already runs in this process.
    QVERIFY(Confluo::send(message, Confluo::Launch::Never, 0, {}));
    // The reply is dispatched by the serial number the send gave the message.
    m_peer->handlers().add("Result", message.serialNumber,
                           std::make_shared<Confluo::FunctionMsgHandler>([this](Confluo::Message &reply, SoString *) {
                               m_results.append(QString::fromUtf8(reply.body));
                               return 0u;
                           }));
    m_peer->handlers().add("Error", message.serialNumber,
                           std::make_shared<Confluo::FunctionMsgHandler>([this](Confluo::Message &reply, SoString *) {
                               m_results.append("error: " + QString::fromUtf8(reply.body));
                               return 0u;
                           }));
    // A fixed five rounds carry the script to the launcher and any reply back to the peer.
    // routesNotifications checks its results straight afterwards, without waiting.
    for (int i = 0; i < 5; ++i)
        pumpMessaging();
}

void tst_LauncherMessaging::routesNotifications_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("notifications");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("raised");
    // bringToFront is handled by the component itself and only raises the launcher; other
    // notification text passes through unchanged, and DMSUserEventNotify goes to membershipEvent.
    QTest::newRow("bring to front is the component's own")
        << QByteArray("notification('editor:bringToFront');") << QStringList{} << QStringList{} << 1;
    QTest::newRow("status goes to the Welcome Screen") << QByteArray("notification('launched_editor:ready');")
                                                       << QStringList{"launched_editor:ready"} << QStringList{} << 0;
    QTest::newRow("membership event") << QByteArray("DMSUserEventNotify('signed_in');") << QStringList{}
                                      << QStringList{"signed_in"} << 0;
}

void tst_LauncherMessaging::routesNotifications()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, notifications);
    QFETCH(QStringList, events);
    QFETCH(int, raised);
    sendFromPeer(body);
    QCOMPARE(m_notifications.notifications, notifications);
    QCOMPARE(m_notifications.events, events);
    QCOMPARE(m_notifications.raised, raised);
}

void tst_LauncherMessaging::testerAnswersWhateverItIsGiven()
{
    // The "Result Error" request asks for a reply; the tester returns the same fixed script
    // whatever arguments it gets.
    sendFromPeer("tester({a: 1}, 42);", "Result Error");
    // Keeps pumping for up to 5 s, because the reply may need more than sendFromPeer's five
    // rounds.
    QVERIFY(QTest::qWaitFor(
        [&] {
            pumpMessaging();
            return !m_results.isEmpty();
        },
        5000));
    QCOMPARE(m_results, QStringList{"response('YAHOOO!');"});
}

void tst_LauncherMessaging::flushReturnsAtOnceWhenNothingWaits()
{
    int sleeps = 0;
    // Replaces the real sleep, so the number of waits can be counted without actually waiting.
    setFlushSleep([&](int) { ++sleeps; });
    flushOutgoing();
    QCOMPARE(sleeps, 0);
}

void tst_LauncherMessaging::flushGivesUpAfter240Tries()
{
    // An Organizer that starts but never joins messaging.
    QVERIFY(RegisterApplication("zavorganizer-9.0", "/bin/true"));
    // Refreshes the connector so it sees the registration just made.
    QVERIFY(ConfluoConnector::select("refresh"));

    QStringList waits;
    setFlushSleep([&](int milliseconds) { waits.append(QString::number(milliseconds)); });
    // /bin/true exits at once and never joins messaging, so this message stays queued.
    QVERIFY(sendToOrganizer("open('organizeTab', 'requestFromWS');"));
    flushOutgoing();
    // If all 240 waits last 250 ms like the first, a real flush gives up after 240 × 250 = 60 000
    // ms.
    QCOMPARE(waits.size(), 240);
    QCOMPARE(waits.first(), QString("250"));
}

void tst_LauncherMessaging::startsTheEditorAndHearsItReport()
{
    // The launched application writes one JSON line per event to this journal, named through the
    // environment variable.
    const QString journalPath = m_root.filePath("editor.jsonl");
    qputenv("DRAVIA_SUITE_JOURNAL", journalPath.toUtf8());
    // Lets the launched application start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QVERIFY(RegisterApplication("zaveditor-9.0", QCoreApplication::applicationDirPath() + "/dravia-suite-app"));
    QVERIFY(ConfluoConnector::select("refresh"));
    QVERIFY(!isEditorRunning());

    // The Editor is not running, so this send has to start it before the script can arrive.
    QVERIFY(sendToEditor("new_file('full');"));
    // The stand-in reports its start-up with notification scripts.
    QVERIFY(QTest::qWaitFor(
        [&] {
            pumpMessaging();
            return m_notifications.notifications.contains("launched_editor:ready");
        },
        30000));
    // The start-up notification must come before the ready one.
    QCOMPARE(m_notifications.notifications.first(), QString("editor:Starting"));
    QVERIFY(isEditorRunning());

    QFile journal(journalPath);
    QList<QJsonObject> received;
    qint64 pid = 0;
    // Rereads the whole journal on each poll, because the application may still be writing; the
    // process id comes from its "started" entry.
    QVERIFY(QTest::qWaitFor(
        [&] {
            received.clear();
            if (journal.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : journal.readAll().split('\n')) {
                    const QJsonObject entry = QJsonDocument::fromJson(line).object();
                    if (entry.contains("body"))
                        received.append(entry);
                    if (entry.value("event").toString() == "started")
                        pid = qint64(entry.value("pid").toDouble());
                }
                journal.close();
            }
            return !received.isEmpty();
        },
        10000));
    auto stop = qScopeGuard([&] { ::kill(pid_t(pid), SIGKILL); });
    // Exactly one script entry shows the script was delivered once.
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().value("body").toString(), QString("new_file('full');"));
    QCOMPARE(received.first().value("result").toString(), QString("new_file(full)"));
    qunsetenv("DRAVIA_SUITE_JOURNAL");
}

void tst_LauncherMessaging::seesProductsInstalledMeanwhile()
{
    // Nothing registered Kinetra before this point in the private root.
    QVERIFY(!isKinetraInstalled());
    QVERIFY(RegisterApplication("kinetradravia-9.0", "/opt/video"));
    // No refresh asked for: the connector notices the store's change itself.
    QVERIFY(isKinetraInstalled());
}

void tst_LauncherMessaging::editorScriptKeepsTheScriptIntact_data()
{
    QTest::addColumn<QString>("script");
    // The rows cover quotes, backslashes, CR/LF and a script that tries to close the quoted
    // literal and call evil.
    QTest::newRow("plain") << "notification('snackInstalled');";
    QTest::newRow("double quotes") << "alert(\"hi\"); var x = \"\";";
    QTest::newRow("backslashes and breaks") << "a\\b\n\"c\\\"\"\r\n";
    QTest::newRow("breaking out") << "\"; evil(); \"";
}

void tst_LauncherMessaging::editorScriptKeepsTheScriptIntact()
{
    QFETCH(QString, script);
    // Confluo.send here only records its target and body, and evil throws, so running evil turns
    // the result into an error.
    QJSEngine engine;
    engine.evaluate("var sent = null;"
                    "function Confluo() {}"
                    "Confluo.prototype.send = function() { sent = {target: this.target, body: this.body}; };"
                    "function evil() { throw 'evil ran'; }");
    const QJSValue result = engine.evaluate(EditorScriptTemplate("zaveditor-9.0", script));
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    QCOMPARE(engine.evaluate("sent.target").toString(), QString("zaveditor-9.0"));
    // The body must come back byte for byte, proving the template quoted the script as one
    // literal.
    QCOMPARE(engine.evaluate("sent.body").toString(), script);
}

void tst_LauncherMessaging::scriptsReachOnlyRunningClients()
{
    const QByteArray script = "DMSUserEventNotify('SignedInEvent');";
    QVERIFY(!isSyncAgentRunning());
    // Returns true even though no sync agent runs; received later shows that nothing was sent.
    QVERIFY(sendScriptIfRunning(SuiteApplication::SyncAgent, QString::fromUtf8(script)));

    // A sync agent joins messaging inside this process.
    auto agent = std::make_shared<ConfluoContext>("draviasyncagent-3.0-en_us");
    ConfluoContext::registerContext(agent);
    auto leave = qScopeGuard([&] { ConfluoContext::unregisterContext(agent.get()); });
    QByteArrayList received;
    // Catches Scriptane messages with any serial number, not just replies to one send.
    agent->handlers().add("Scriptane", Confluo::HandlerRegistry::AnySerial,
                          std::make_shared<Confluo::FunctionMsgHandler>([&](Confluo::Message &message, SoString *) {
                              received.append(message.body);
                              return 0u;
                          }));
    // Registering the context in this process is enough for the agent to count as running.
    QVERIFY(isSyncAgentRunning());
    QVERIFY(sendScriptIfRunning(SuiteApplication::SyncAgent, QString::fromUtf8(script)));
    QVERIFY(QTest::qWaitFor(
        [&] {
            pumpMessaging();
            return !received.isEmpty();
        },
        5000));
    // Only the one sent while it ran.
    for (int i = 0; i < 5; ++i)
        pumpMessaging();
    QCOMPARE(received, QByteArrayList{script});
}

QTEST_GUILESS_MAIN(tst_LauncherMessaging)
#include "tst_launchermessaging.moc"
