// Scripts that send and receive messages through "Confluo" objects, between
// two messaging contexts of this process and one engine.
#include "scriptfixture.h"
#include "testroot.h"

#include "messaging/confluoconnector.h"
#include "messaging/message.h"
#include "messaging/pump.h"
#include "messaging/script/scriptanehandler.h"
#include "messaging/script/scriptclassbridge.h"

using namespace ScObjects;

namespace {

// Passed as the serial both to the peer's incoming-queue take and to handler registration.
constexpr quint32 AnySerial = 0xFFFFFFFF;

// A script that sends body to the peer, with the given extra statements
// before the send.
QString sendScript(const QString &setup, const QString &sendCall = QStringLiteral("cf.send()"))
{
    // setup runs after the default body is set and before the send, so rows can replace body or
    // type; wrapping the send in String() makes value() return "true" or "false".
    return QStringLiteral("var cf = new Confluo(); cf.target = 'scriptpeer-1.0'; cf.body = 'hello';") + setup
        + QStringLiteral(" String(") + sendCall + QLatin1Char(')');
}

} // namespace

// Two contexts of this process: scriptown-1.0 as the current sender and scriptpeer-1.0 as the
// target of sendScript. A sent message waits in the peer's incoming queue until takeAtPeer removes
// it or pumpLibrary processes it.
class tst_ConfluoScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void requestFollowsCallbacks_data();
    void requestFollowsCallbacks();
    void backslashesDoubledForScripts_data();
    void backslashesDoubledForScripts();
    void replyReachesCallbackWithResult();
    void scriptErrorBecomesErrorReply();
    void runawayBodyIsStopped_data();
    void runawayBodyIsStopped();
    void synchronousSendWaitsForCallbacks_data();
    void synchronousSendWaitsForCallbacks();
    void sendArgumentsAreChecked_data();
    void sendArgumentsAreChecked();
    void timeoutMustBeAFiniteNumber_data();
    void timeoutMustBeAFiniteNumber();
    void headersReadAndWrite();
    void textCrossesAsUtf8();
    void receivedMessageOutlivesItsProcessing();
    void sendWithoutContextFails();
    void engineGoneReleasesCallbacks();
    void membersEnumerate_data();
    void membersEnumerate();

private:
    // The message that the peer's incoming queue holds, taken from it.
    std::unique_ptr<Confluo::Message> takeAtPeer();
    void installReceiver(const QString &onReceive);

    TestRoot m_root;
    std::unique_ptr<ScriptFixture> m_fixture;
    std::shared_ptr<ConfluoContext> m_own;
    std::shared_ptr<ConfluoContext> m_peer;
};

void tst_ConfluoScript::init()
{
    m_fixture = std::make_unique<ScriptFixture>();
    QVERIFY(m_fixture->registered);
    m_own = m_fixture->addContext("scriptown-1.0");
    m_peer = m_fixture->addContext("scriptpeer-1.0");
    // The own context is current, so sends leave as scriptown-1.0, which the reply "from
    // scriptown-1.0" confirms.
    ConfluoContext::setCurrent(m_own);
}

void tst_ConfluoScript::cleanup()
{
    // The context pointers go before the fixture, whose destructor then unregisters the contexts
    // and resets the engine.
    m_own.reset();
    m_peer.reset();
    m_fixture.reset();
}

std::unique_ptr<Confluo::Message> tst_ConfluoScript::takeAtPeer()
{
    // Empty when nothing arrived, so bool() of it tells whether a send went out.
    return m_peer->data().incoming.take(AnySerial);
}

void tst_ConfluoScript::installReceiver(const QString &onReceive)
{
    // The peer's Scriptane handler, for any serial, runs this engine's Confluo.onReceive on
    // arriving messages; the trailing 'ok' shows the assignment did not fail.
    m_peer->handlers().add("Scriptane", AnySerial,
                           std::make_shared<ConfluoLiveObject::ScriptaneHandler>(m_fixture->engine.get()));
    QCOMPARE(m_fixture->value(QStringLiteral("Confluo.onReceive = ") + onReceive + QStringLiteral("; 'ok'")),
             QStringLiteral("ok"));
}

void tst_ConfluoScript::requestFollowsCallbacks_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("request");

    // The request words come in a fixed order, Received Timeout Launched, whatever order they were
    // set in. A non-function value counts as unset, a custom type counts only onResult with its
    // name appended and not the plain onError, and a callback on the prototype counts.
    const QString f = QStringLiteral(" = function (m) {};");
    QTest::newRow("none") << QString() << QByteArray();
    QTest::newRow("result only") << "cf.onResult" + f << QByteArray("Result");
    QTest::newRow("result and error") << "cf.onResult" + f + "cf.onError" + f << QByteArray("Result Error");
    QTest::newRow("fixed order") << "cf.onLaunched" + f + "cf.onTimeout" + f + "cf.onReceived" + f
                                 << QByteArray("Received Timeout Launched");
    QTest::newRow("not a function") << QStringLiteral("cf.onResult = 'text';") << QByteArray();
    QTest::newRow("custom type wants its name")
        << "cf.type = 'Foo'; cf.onResultFoo" + f + "cf.onError" + f << QByteArray("Result");
    QTest::newRow("inherited callback") << "Confluo.prototype.onError" + f << QByteArray("Error");
}

void tst_ConfluoScript::requestFollowsCallbacks()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, request);

    QCOMPARE(m_fixture->value(sendScript(setup)), QStringLiteral("true"));
    const auto arrived = takeAtPeer();
    QVERIFY(arrived);
    // The send path adds its own "Processed" to any request.
    QByteArray words = arrived->request;
    // Removing the trailing "Processed" leaves only the words that the callbacks caused.
    if (words.endsWith("Processed"))
        words.chop(int(qstrlen("Processed")));
    QCOMPARE(words, request);
}

void tst_ConfluoScript::backslashesDoubledForScripts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("arrives");

    // The script's 'a\\b' is a body with one backslash: with the default or an emptied type it
    // arrives with two, with any other type unchanged.
    QTest::newRow("default type") << QString() << QByteArray("a\\\\b");
    QTest::newRow("emptied type") << QStringLiteral("cf.type = '';") << QByteArray("a\\\\b");
    QTest::newRow("custom type") << QStringLiteral("cf.type = 'Foo';") << QByteArray("a\\b");
    QTest::newRow("other standard type") << QStringLiteral("cf.type = 'Log';") << QByteArray("a\\b");
}

void tst_ConfluoScript::backslashesDoubledForScripts()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, arrives);

    QCOMPARE(m_fixture->value(sendScript(type + QStringLiteral("cf.body = 'a\\\\b';"))), QStringLiteral("true"));
    const auto arrived = takeAtPeer();
    QVERIFY(arrived);
    QCOMPARE(arrived->body, arrives);
    // The script's own object keeps what the script wrote.
    QCOMPARE(m_fixture->value(QStringLiteral("cf.body")), QStringLiteral("a\\b"));
}

void tst_ConfluoScript::replyReachesCallbackWithResult()
{
    // The receiver's return value becomes the body of the Result reply.
    installReceiver(QStringLiteral("function (cf) { return 'got ' + cf.body + ' from ' + cf.sender; }"));
    // seen records whether onResult runs with the sending object as this.
    QCOMPARE(m_fixture->value(sendScript(QStringLiteral(
                 "var reply = null; cf.onResult = function (m) { reply = m; seen = this === cf; }; var seen;"))),
             QStringLiteral("true"));
    QVERIFY(pumpLibrary(PumpMode::ProcessAndSend)); // the peer answers
    pumpLibrary(PumpMode::ProcessAndSend);          // the answer comes back
    QCOMPARE(m_fixture->value(QStringLiteral("reply.body")), QStringLiteral("got hello from scriptown-1.0"));
    QCOMPARE(m_fixture->value(QStringLiteral("reply.type + ' ' + (reply instanceof Confluo) + ' ' + seen")),
             QStringLiteral("Result true true"));
    // The result callback is no longer pending once it has run.
    QCOMPARE(m_fixture->value(QStringLiteral("Confluo.pendingResponses")), QStringLiteral("0"));
}

void tst_ConfluoScript::scriptErrorBecomesErrorReply()
{
    // A thrown error reaches the sender as an Error reply whose body is the error message and
    // whose Error-Code header is "1"; onResult would overwrite failure with 'wrong'.
    installReceiver(QStringLiteral("function (cf) { throw new Error('no such command ' + cf.body); }"));
    QCOMPARE(
        m_fixture->value(sendScript(QStringLiteral("var failure = null; cf.onError = function (m) { failure = m; };"
                                                   "cf.onResult = function (m) { failure = 'wrong'; };"))),
        QStringLiteral("true"));
    // As above: the first pump lets the peer answer, the second brings the answer back.
    pumpLibrary(PumpMode::ProcessAndSend);
    pumpLibrary(PumpMode::ProcessAndSend);
    QCOMPARE(m_fixture->value(QStringLiteral("failure.body")), QStringLiteral("no such command hello"));
    QCOMPARE(m_fixture->value(QStringLiteral("failure.headers['Error-Code']")), QStringLiteral("1"));
}

// Any process of the user may send a body; one that never ends is stopped
// with an error reply, and the engine serves the next message.
void tst_ConfluoScript::runawayBodyIsStopped_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("endless loop") << QStringLiteral("loop");
    // A wait that the script starts ends with its time too.
    QTest::newRow("long synchronous send") << QStringLiteral("wait");
}

void tst_ConfluoScript::runawayBodyIsStopped()
{
    QFETCH(QString, body);
    // 'loop' never returns; 'wait' sends synchronously, with argument 600, to the own context,
    // which has no receiver and never answers; any other body returns 'fine'.
    installReceiver(QStringLiteral(
        "function (cf) { if (cf.body == 'loop') for (;;);"
        " if (cf.body == 'wait') { var c = new Confluo(); c.target = 'scriptown-1.0'; c.body = 'unanswered';"
        " c.onResult = function (m) {}; c.send(600); } return 'fine'; }"));
    ScriptClassBridge *bridge = ScriptClassBridge::forEngine(m_fixture->engine.get());
    // A short limit that both bodies reach; the expected error text names the 300 ms.
    bridge->setMessageTimeLimit(std::chrono::milliseconds(300));
    const QString callbacks = QStringLiteral("var answer = null; cf.onError = function (m) { answer = m; };"
                                             "cf.onResult = function (m) { answer = m; };");
    QCOMPARE(m_fixture->value(sendScript(callbacks + QStringLiteral("cf.body = '%1';").arg(body))),
             QStringLiteral("true"));
    pumpLibrary(PumpMode::ProcessAndSend);
    // The first pump runs the body at the peer until it is stopped and sends the Error; the second
    // delivers it to the own context.
    pumpLibrary(PumpMode::ProcessAndSend);
    QCOMPARE(m_fixture->value(QStringLiteral("answer.type + ': ' + answer.body")),
             QStringLiteral("Error: ERROR: the script ran longer than 300 ms and was stopped"));

    // The engine still evaluates after the stop.
    QCOMPARE(m_fixture->value(QStringLiteral("6 * 7")), QStringLiteral("42"));
    // A generous limit again, so that a slow machine does not stop this one.
    bridge->setMessageTimeLimit(ScriptClassBridge::defaultMessageTimeLimit);
    // At the default limit, an ordinary body is answered with 'fine' as a Result.
    QCOMPARE(m_fixture->value(sendScript(callbacks)), QStringLiteral("true"));
    pumpLibrary(PumpMode::ProcessAndSend);
    pumpLibrary(PumpMode::ProcessAndSend);
    QCOMPARE(m_fixture->value(QStringLiteral("answer.type + ': ' + answer.body")), QStringLiteral("Result: fine"));
}

void tst_ConfluoScript::synchronousSendWaitsForCallbacks_data()
{
    QTest::addColumn<bool>("peerAnswers");
    QTest::addColumn<QString>("callbacks");
    QTest::addColumn<QString>("outcome");

    QTest::addColumn<QString>("pending"); // callbacks still registered afterwards

    const QString onResult = QStringLiteral("cf.onResult = function (m) { ran = m.body; };");
    // With an answer, send(2) returns true after onResult has stored the answer 42 in ran, and
    // nothing stays pending.
    QTest::newRow("answered") << true << onResult << QStringLiteral("true 42") << QStringLiteral("0");
    // A late answer may still come.
    QTest::newRow("never answered") << false << onResult << QStringLiteral("false none") << QStringLiteral("1");
    // The result settles the request: the error and time-out callbacks go
    // with it, and the wait ends at once.
    QTest::newRow("result settles the others")
        << true << onResult + QStringLiteral("cf.onError = function (m) {}; cf.onTimeout = function (m) {};")
        << QStringLiteral("true 42") << QStringLiteral("0");
    QTest::newRow("received then result") << true << onResult + QStringLiteral("cf.onReceived = function (m) {};")
                                          << QStringLiteral("true 42") << QStringLiteral("0");
}

void tst_ConfluoScript::synchronousSendWaitsForCallbacks()
{
    QFETCH(bool, peerAnswers);
    QFETCH(QString, callbacks);
    QFETCH(QString, outcome);
    QFETCH(QString, pending);

    // Without a receiver the peer never answers, so send(2) ends its wait unanswered and the
    // callback stays registered.
    if (peerAnswers)
        installReceiver(QStringLiteral("function (cf) { return 6 * 7; }"));
    const QString script = sendScript(QStringLiteral("var ran = 'none';") + callbacks, QStringLiteral("cf.send(2)"));
    // outcome is send's return value followed by what onResult stored in ran.
    QCOMPARE(m_fixture->value(script + QStringLiteral(" + ' ' + ran")), outcome);
    QCOMPARE(m_fixture->value(QStringLiteral("Confluo.pendingResponses")), pending);
    // Each pending response is one handler entry of the own context.
    QCOMPARE(m_own->handlers().entries().size(), pending.toInt());
}

void tst_ConfluoScript::sendArgumentsAreChecked_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("error");

    // A second argument that is not text, or a first argument that is text, infinite, NaN or as
    // large as 1e300, is refused with error 10; a text second argument or none is accepted.
    QTest::newRow("number") << QStringLiteral("0, 42") << 10;
    QTest::newRow("object") << QStringLiteral("0, {}") << 10;
    QTest::newRow("text timeout") << QStringLiteral("'5'") << 10;
    QTest::newRow("infinite wait") << QStringLiteral("1/0") << 10;
    QTest::newRow("NaN wait") << QStringLiteral("0/0") << 10;
    QTest::newRow("huge wait") << QStringLiteral("1e300") << 10;
    QTest::newRow("text") << QStringLiteral("0, '-x'") << 0;
    QTest::newRow("missing") << QStringLiteral("0") << 0;
}

void tst_ConfluoScript::sendArgumentsAreChecked()
{
    QFETCH(QString, arguments);
    QFETCH(int, error);

    // evaluate rather than value(), because the rows need the error code.
    const auto evaluation = m_fixture->engine->evaluate(sendScript({}, QStringLiteral("cf.send(%1)").arg(arguments)));
    QCOMPARE(evaluation.error, error);
    // A refused call sends nothing.
    QCOMPARE(bool(takeAtPeer()), error == 0);
}

void tst_ConfluoScript::timeoutMustBeAFiniteNumber_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("timeout"); // as read back

    // 2.5 reads back as 2 and -4 as 0; infinity, NaN, 1e300 and text are refused with error 10.
    QTest::newRow("seconds") << QStringLiteral("30") << 0 << QStringLiteral("30");
    QTest::newRow("fraction") << QStringLiteral("2.5") << 0 << QStringLiteral("2");
    QTest::newRow("negative") << QStringLiteral("-4") << 0 << QStringLiteral("0");
    QTest::newRow("infinity") << QStringLiteral("1/0") << 10 << QStringLiteral("7");
    QTest::newRow("NaN") << QStringLiteral("0/0") << 10 << QStringLiteral("7");
    QTest::newRow("beyond 64 bits") << QStringLiteral("1e300") << 10 << QStringLiteral("7");
    QTest::newRow("not a number") << QStringLiteral("'soon'") << 10 << QStringLiteral("7");
}

void tst_ConfluoScript::timeoutMustBeAFiniteNumber()
{
    QFETCH(QString, value);
    QFETCH(int, error);
    QFETCH(QString, timeout);

    // Setting 7 first makes a refused value visible as an unchanged 7.
    QCOMPARE(m_fixture->value(QStringLiteral("var cf = new Confluo(); cf.timeout = 7; 'ok'")), QStringLiteral("ok"));
    const auto evaluation = m_fixture->engine->evaluate(QStringLiteral("cf.timeout = %1").arg(value));
    QCOMPARE(evaluation.error, error);
    // A refused value leaves the time-out as it was.
    QCOMPARE(m_fixture->value(QStringLiteral("String(cf.timeout)")), timeout);
}

void tst_ConfluoScript::headersReadAndWrite()
{
    // Color set twice keeps its last value, the number 7 arrives as the text "7", and an unset
    // header reads as undefined.
    QCOMPARE(m_fixture->value(sendScript(
                 QStringLiteral("cf.headers.Color = 'blue'; cf.headers['X-Id'] = 7; cf.headers.Color = 'red';"
                                "var absent = typeof cf.headers.Missing;"))),
             QStringLiteral("true"));
    // Object.keys is expected to list X-Id before Color, although Color was set first.
    QCOMPARE(m_fixture->value(QStringLiteral("absent + ' ' + cf.headers.Color + ' ' + Object.keys(cf.headers)")),
             QStringLiteral("undefined red X-Id,Color"));
    QCOMPARE(m_fixture->value(QStringLiteral("String(cf.headers)")), QStringLiteral("[object ConfluoHeaders]"));
    const auto arrived = takeAtPeer();
    QVERIFY(arrived);
    QCOMPARE(arrived->header("Color"), std::optional<QByteArray>("red"));
    QCOMPARE(arrived->header("X-Id"), std::optional<QByteArray>("7"));
    // Read-only members stay as they are.
    QCOMPARE(m_fixture->engine->evaluate(QStringLiteral("cf.headers = {}")).error, 25);
}

void tst_ConfluoScript::textCrossesAsUtf8()
{
    // Non-ASCII text with one character outside the basic plane: its QString size is 10 because
    // that character takes two UTF-16 units, and the receiver's cf.body.length must give the same
    // 10, so the reply reads text + "|10".
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \u20ac \U0001F600");
    installReceiver(QStringLiteral("function (cf) { return cf.body + '|' + cf.body.length; }"));
    QCOMPARE(m_fixture->value(sendScript(QStringLiteral("cf.body = '%1'; var back; cf.onResult = function (m) "
                                                        "{ back = m.body; };")
                                             .arg(text))),
             QStringLiteral("true"));
    // snapshot reads the queue without taking from it, so the message stays for the pumps below.
    const auto arrived = m_peer->data().incoming.snapshot();
    QCOMPARE(arrived.size(), 1);
    QCOMPARE(arrived.front()->body, text.toUtf8());
    pumpLibrary(PumpMode::ProcessAndSend);
    pumpLibrary(PumpMode::ProcessAndSend);
    QCOMPARE(m_fixture->value(QStringLiteral("back")), text + QLatin1Char('|') + QString::number(text.size()));
}

void tst_ConfluoScript::receivedMessageOutlivesItsProcessing()
{
    // The receiver keeps the message object in a global and answers at once with sendResult,
    // returning what that returns.
    installReceiver(QStringLiteral("function (cf) { kept = cf; return cf.sendResult('early'); }"));
    m_fixture->value(QStringLiteral("var kept;"));
    QCOMPARE(m_fixture->value(sendScript(QStringLiteral("var results = []; cf.onResult = function (m) "
                                                        "{ results.push(m.body); };"))),
             QStringLiteral("true"));
    // kept.type below shows that a send without a type goes out as Scriptane, the type under which
    // installReceiver registers the handler.
    pumpLibrary(PumpMode::ProcessAndSend);
    // The message was processed and destroyed; the script's object is its own.
    QCOMPARE(m_fixture->value(QStringLiteral("kept.body + ' ' + kept.type + ' ' + kept.target")),
             QStringLiteral("hello Scriptane scriptpeer-1.0"));
    pumpLibrary(PumpMode::ProcessAndSend);
    // Only the early result arrives, as one entry in results.
    QCOMPARE(m_fixture->value(QStringLiteral("results.join()")), QStringLiteral("early"));
}

void tst_ConfluoScript::sendWithoutContextFails()
{
    // With every context removed and none current, send returns false instead of failing the
    // script.
    ScriptFixture::removeContexts();
    QCOMPARE(m_fixture->value(sendScript({})), QStringLiteral("false"));
}

void tst_ConfluoScript::engineGoneReleasesCallbacks()
{
    // One pending callback, registered in the own context under the sent message's serial;
    // destroying the engine removes that registration.
    QCOMPARE(m_fixture->value(sendScript(QStringLiteral("cf.onResult = function (m) {};"))), QStringLiteral("true"));
    QCOMPARE(m_fixture->value(QStringLiteral("Confluo.pendingResponses")), QStringLiteral("1"));
    const auto arrived = takeAtPeer();
    QVERIFY(arrived);
    QVERIFY(m_own->handlers().hasSerial(arrived->serialNumber));
    m_fixture->engine.reset();
    QVERIFY(!m_own->handlers().hasSerial(arrived->serialNumber));
}

void tst_ConfluoScript::membersEnumerate_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("enumerated");

    const QString cls = QStringLiteral("Confluo");
    // Class members expected to show up in for-in.
    for (const char *name : {"appSpecifier", "appName", "launch", "isRunning", "pump", "getTargets", "ping",
                             "isInstalled", "updateConnectorCache", "loadAppScript"})
        QTest::addRow("class %s", name) << cls << QString::fromLatin1(name) << true;
    // Class members that exist but are not enumerated.
    for (const char *name : {"__log__", "__version__", "__esversion__", "__diagnostics__", "pendingResponses",
                             "getAppPath", "getPreferredApp", "supportsSNTK", "getOMVDictionaryType", "getInfo",
                             "getGroupForSpecifier", "getSpecifierForGroup"})
        QTest::addRow("class hidden %s", name) << cls << QString::fromLatin1(name) << false;
    const QString instance = QStringLiteral("new Confluo()");
    // Instance members, all expected to be enumerated.
    for (const char *name : {"sender", "target", "timeout", "type", "body", "headers", "send", "sendResult", "pump"})
        QTest::addRow("instance %s", name) << instance << QString::fromLatin1(name) << true;
}

void tst_ConfluoScript::membersEnumerate()
{
    QFETCH(QString, object);
    QFETCH(QString, member);
    QFETCH(bool, enumerated);

    // for-in tells whether the member is enumerated and 'in' whether it exists, so the second word
    // is true on every row.
    const QString script = QStringLiteral("(function (o) { var seen = false; for (var k in o) if (k === '%1') "
                                          "seen = true; return seen + ' ' + ('%1' in o); })(%2)")
                               .arg(member, object);
    QCOMPARE(m_fixture->value(script), QStringLiteral("%1 true").arg(enumerated ? "true" : "false"));
}

// QTEST_GUILESS_MAIN gives the slots a QCoreApplication; the .moc include is needed for the
// Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_ConfluoScript)
#include "tst_confluoscript.moc"
