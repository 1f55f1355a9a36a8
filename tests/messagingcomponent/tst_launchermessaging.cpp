/*
 * Runs the launcher's messaging component inside the test process and drives it from a second
 * registered context that sends scripts and collects replies. A recorder stands in for
 * LauncherNotifications, so tests can check which notifications, membership events and raise
 * requests a script caused. init() clears the recorder and the collected results before each test.
 * Tests call pumpMessaging() repeatedly to move messages along. The flush tests replace the sleep
 * with a hook, so their retries run without waiting.
 */
#include "messaging/component/launchermessaging.h"
#include "messaging/component/launchernotifications.h"
#include "messaging/confluocontext.h"
#include "messaging/confluoconnector.h"
#include "messaging/handlerregistry.h"
#include "messaging/message.h"
#include "messaging/msghandler.h"
#include "messaging/sendpath.h"
#include "testroot.h"

#include <QJSEngine>
#include <QProcess>
#include <QTest>

using namespace ScObjects;

namespace {

// Records each call instead of showing anything, so tests compare exactly what arrived and how
// often the launcher was raised.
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
    void editorScriptKeepsTheScriptIntact_data();
    void editorScriptKeepsTheScriptIntact();

private:
    void sendFromPeer(const QByteArray &body, const QByteArray &request = {});

    TestRoot m_root;
    RecordingNotifications m_notifications;
    std::shared_ptr<ConfluoContext> m_peer;
    QStringList m_results;
};

// Installs the recorder, starts the component and checks that it registered the "zavlauncher-9.0"
// context; the peer context is registered beside it to send from.
void tst_LauncherMessaging::initTestCase()
{
    LauncherNotifications::setInstance(&m_notifications);
    initMessaging();
    QVERIFY(ConfluoContext::find("zavlauncher-9.0"));
    m_peer = std::make_shared<ConfluoContext>("zaveditorpeer-9.0");
    ConfluoContext::registerContext(m_peer);
}

// Undoes the setup in reverse order, with the notification instance cleared last.
void tst_LauncherMessaging::cleanupTestCase()
{
    ConfluoContext::unregisterContext(m_peer.get());
    m_peer.reset();
    shutdownMessaging();
    LauncherNotifications::setInstance(nullptr);
}

void tst_LauncherMessaging::init()
{
    // Assigning a default-built recorder resets both lists and the raise count.
    m_notifications = {};
    m_results.clear();
}

// Sends from the peer to the launcher, then adds Result and Error handlers on the peer for the
// serial number the send gave the message, then pumps five times; a failed QVERIFY returns from
// this helper only.
void tst_LauncherMessaging::sendFromPeer(const QByteArray &body, const QByteArray &request)
{
    Confluo::Message message;
    message.target = "zavlauncher-9.0";
    message.sender = m_peer->specifier();
    message.body = body;
    message.request = request;
    QVERIFY(Confluo::send(message, false, 0, {}));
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
    // Five pumps are enough for the notification scripts; the tester test keeps pumping for its
    // reply.
    for (int i = 0; i < 5; ++i)
        pumpMessaging();
}

void tst_LauncherMessaging::routesNotifications_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("notifications");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("raised");
    // "bringToFront" is handled by the component itself and only raises the launcher; other
    // notification text and DMSUserEventNotify events are passed on unchanged.
    QTest::newRow("bring to front is the component's own") << QByteArray("notification('editor:bringToFront');")
                                                           << QStringList{} << QStringList{} << 1;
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
    // Asking for "Result Error" lets either kind of reply reach m_results; the reply body is fixed
    // whatever arguments the script gives.
    sendFromPeer("tester({a: 1}, 42);", "Result Error");
    QVERIFY(QTest::qWaitFor([&] {
        pumpMessaging();
        return !m_results.isEmpty();
    }, 5000));
    QCOMPARE(m_results, QStringList{"response('YAHOOO!');"});
}

void tst_LauncherMessaging::flushReturnsAtOnceWhenNothingWaits()
{
    // With nothing queued, flushOutgoing() returns without calling the sleep hook at all.
    int sleeps = 0;
    setFlushSleep([&](int) { ++sleeps; });
    flushOutgoing();
    QCOMPARE(sleeps, 0);
}

void tst_LauncherMessaging::flushGivesUpAfter240Tries()
{
    // An Editor that starts but never joins messaging.
    QProcess caps;
    // Registers an editor record through the dravia-caps tool beside the test binary, with
    // "/bin/true" as its executable, and refreshes the connector, so the editor counts as
    // installed but never takes the script.
    caps.start(QCoreApplication::applicationDirPath() + "/dravia-caps",
               {"register", "zaveditor-9.0", "--exe", "/bin/true"});
    // The test is skipped when the tool does not finish within 10 s.
    if (!caps.waitForFinished(10000))
        QSKIP("dravia-caps is not beside the test");
    QVERIFY(ConfluoConnector::select("refresh"));

    QStringList waits;
    setFlushSleep([&](int milliseconds) { waits.append(QString::number(milliseconds)); });
    sendToEditor("new_file('full');");
    flushOutgoing();
    // The queued script is never taken, so the flush sleeps 240 times, the first for 250 ms,
    // before giving up.
    QCOMPARE(waits.size(), 240);
    QCOMPARE(waits.first(), QString("250"));
}

void tst_LauncherMessaging::editorScriptKeepsTheScriptIntact_data()
{
    QTest::addColumn<QString>("script");
    // The rows include quotes, backslashes, CR/LF and text that would close a string literal if it
    // were not escaped.
    QTest::newRow("plain") << "notification('snackInstalled');";
    QTest::newRow("double quotes") << "alert(\"hi\"); var x = \"\";";
    QTest::newRow("backslashes and breaks") << "a\\b\n\"c\\\"\"\r\n";
    QTest::newRow("breaking out") << "\"; evil(); \"";
}

void tst_LauncherMessaging::editorScriptKeepsTheScriptIntact()
{
    QFETCH(QString, script);
    // A stub Confluo whose send() records target and body replaces the real one; evil() throws, so
    // a row that escaped its string would fail the error check.
    QJSEngine engine;
    engine.evaluate("var sent = null;"
                    "function Confluo() {}"
                    "Confluo.prototype.send = function() { sent = {target: this.target, body: this.body}; };"
                    "function evil() { throw 'evil ran'; }");
    const QJSValue result = engine.evaluate(EditorScriptTemplate("zaveditor-9.0", script));
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    QCOMPARE(engine.evaluate("sent.target").toString(), QString("zaveditor-9.0"));
    // The body must equal the script exactly, so any escaping added by the template must have been
    // undone when the engine evaluated it.
    QCOMPARE(engine.evaluate("sent.body").toString(), script);
}

QTEST_GUILESS_MAIN(tst_LauncherMessaging)
#include "tst_launchermessaging.moc"
