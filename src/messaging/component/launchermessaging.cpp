/*
 * Runs the launcher's side of the suite's messaging. initMessaging starts the script libraries,
 * creates one script engine and sets up a messaging context; all three live in a single
 * process-wide state until shutdownMessaging takes them down in reverse order. Everything else
 * maps a suite application to its resolved specifier through the current connector, then asks
 * whether the application runs, is installed or is idle, sends it a message or a script, brings it
 * to the front, or pumps and flushes the outgoing queue. Calls that need the engine or the context
 * check for them first and then do nothing or answer NotStarted.
 */
#include "messaging/component/launchermessaging.h"

#include "messaging/component/launchercomponent.h"
#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/confluosetupthread.h"
#include "messaging/controlping.h"
#include "messaging/handlerregistry.h"
#include "messaging/message.h"
#include "messaging/pump.h"
#include "messaging/script/confluoliveobjectfactory.h"
#include "messaging/script/scriptanehandler.h"
#include "messaging/scriptliteral.h"
#include "messaging/sendpath.h"
#include "scriptcore/didozede/engine.h"
#include "scriptcore/didozede/initterm.h"
#include "scriptcore/ravuve/initterm.h"
#include "settings/productinfo.h"

#include <QCoreApplication>
#include <QThread>

using namespace ScObjects;

namespace {

struct MessagingState
{
    // Runs received scripts and the scripts built by EditorScriptTemplate; null before
    // initMessaging.
    std::unique_ptr<DiDozede::Engine> engine;
    // Shared, so flushOutgoing can keep the context alive while it waits.
    std::shared_ptr<ConfluoContext> context;
    // The pause between flush passes; setFlushSleep replaces it so tests need not really sleep.
    std::function<void(int)> flushSleep = [](int ms) { QThread::msleep(ulong(ms)); };
};

MessagingState &state()
{
    // A function-local static is built on first use, so no order of global construction matters.
    static MessagingState instance;
    return instance;
}

// Specifiers are resolved before use, so the installed locale is filled in.
QByteArray resolved(const QByteArray &specifier)
{
    return ConfluoConnector::current()->resolve(specifier);
}

bool isStarted()
{
    // Both must exist: an initMessaging that fails at the context step leaves the engine set
    // without a context.
    return state().context && state().engine;
}

} // namespace

QString MessagingResult::errorString() const
{
    switch (m_error) {
    case NoError:
        break;
    case ScriptLibrariesFailed:
        return QStringLiteral("the script libraries cannot be started");
    case ScriptEngineFailed:
        return QStringLiteral("the script engine cannot be created");
    case ContextFailed:
        return QStringLiteral("the launcher's messaging context cannot be set up");
    case NotStarted:
        return QStringLiteral("messaging is not started");
    case CannotLaunch:
        return QStringLiteral("the target could not be launched");
    case CannotSend:
        return QStringLiteral("the message could not be sent");
    case NotLaunchable:
        return QStringLiteral("only the Editor and the Organizer are started with a script");
    }
    // Reached for NoError and for any value outside the enum.
    return QString();
}

MessagingResult initMessaging()
{
    MessagingState &messaging = state();
    if (!RaVuve::InitTerm::init() || !DiDozede::InitTerm::init())
        return MessagingResult::ScriptLibrariesFailed;
    messaging.engine = DiDozede::Engine::createEngine(0x10000);
    if (!messaging.engine || !ConfluoLiveObjectFactory::registerClasses(messaging.engine.get()))
        return MessagingResult::ScriptEngineFailed;

    // The launcher is started by the user, never by a connector: its
    // messaging identity is its own whatever its command line says.
    const QByteArray launcher = QByteArray("zavlauncher-") + ProductInfo::FixedVersion;
    // The identity comes from the fixed version, so it does not depend on the command line, which
    // is ignored for identity.
    ConfluoSetupThread setup(resolved(launcher), QCoreApplication::arguments(),
                             ConfluoSetupThread::CommandLineIdentity::Ignored);
    messaging.context = setup.setUp();
    if (!messaging.context)
        return MessagingResult::ContextFailed;
    messaging.context->handlers().add("Scriptane", Confluo::HandlerRegistry::AnySerial,
                                      std::make_shared<ConfluoLiveObject::ScriptaneHandler>(messaging.engine.get()));
    // The installed onReceive evaluates a received message's body as script in this engine and
    // returns its value.
    messaging.engine->evaluate(QStringLiteral("Confluo.onReceive = function(cf) { return eval (cf.body);}"));
    messaging.engine->globalObject()->addComponent(RaVuve::fourCC("live"),
                                                   std::make_unique<Confluo::LauncherComponent>());
    return MessagingResult::NoError;
}

void shutdownMessaging()
{
    MessagingState &messaging = state();
    // Teardown runs in the reverse order of initMessaging: the setup thread stops before the
    // context goes, and the engine goes before the libraries it runs on are exited.
    ConfluoSetupThread::shutDown();
    messaging.context.reset();
    messaging.engine.reset();
    DiDozede::InitTerm::exit();
    RaVuve::InitTerm::exit();
}

void pumpMessaging()
{
    if (state().context)
        pumpLibrary(PumpMode::ProcessAndSend);
}

void setFlushSleep(const std::function<void(int)> &sleep)
{
    state().flushSleep = sleep;
}

void flushOutgoing()
{
    // This copy of the pointer keeps the context alive through the waits, even if the shared state
    // is reset meanwhile.
    const std::shared_ptr<ConfluoContext> context = state().context;
    if (!context)
        return;
    pumpLibrary(PumpMode::Send);
    // The first pass runs at once, followed by at most 240 more passes 250 ms apart, so a queue
    // that never drains is given up after about 60 seconds.
    for (int tries = 0; tries < 240 && !context->data().outgoing.isEmpty(); ++tries) {
        state().flushSleep(250);
        pumpLibrary(PumpMode::Send);
    }
}

QByteArray clientSpecifier(SuiteApplication application)
{
    return resolved(ApplicationSpecifier(application));
}

bool isApplicationRunning(SuiteApplication application)
{
    return ConfluoConnector::current()->isRunning(clientSpecifier(application));
}

bool isApplicationInstalled(SuiteApplication application)
{
    const std::shared_ptr<ConfluoConnector> connector = ConfluoConnector::current();
    const QByteArray specifier = clientSpecifier(application);
    // An application counts as installed only with both a store record and a non-empty executable
    // path.
    return connector->findAppInfo(specifier).has_value() && !connector->getAppPath(specifier).isEmpty();
}

bool isApplicationIdle(SuiteApplication application)
{
    // An application is idle only when the STATUS ping answers exactly "IDLE"; any other answer
    // counts as not idle.
    return ControlPing::ask(clientSpecifier(application), "STATUS", ControlPing::defaultWaitSeconds).text == "IDLE";
}

MessagingResult sendToApplication(SuiteApplication application, const QString &text)
{
    // Only the Editor and the Organizer may be launched by a message; other applications are
    // refused before anything is queued.
    if (application != SuiteApplication::Editor && application != SuiteApplication::Organizer)
        return MessagingResult::NotLaunchable;
    if (!isStarted())
        return MessagingResult::NotStarted;
    Confluo::Message message;
    message.target = clientSpecifier(application);
    message.body = text.toUtf8();
    // A target that can be neither reached nor started is a failed start,
    // which the callers report to the user.
    if (!Confluo::send(message, Confluo::Launch::IfNotRunning, 0, "-nostartupscreen"))
        return MessagingResult::CannotLaunch;
    return MessagingResult::NoError;
}

bool bringApplicationToFront(SuiteApplication application, const QByteArray &activationToken)
{
    return ConfluoConnector::current()->bringToFront(clientSpecifier(application), activationToken);
}

void discardQueued(SuiteApplication application)
{
    // Drops the messages still queued for the target, so a later pump or flush does not deliver
    // them.
    if (const std::shared_ptr<ConfluoContext> context = state().context)
        context->data().outgoing.removeTarget(clientSpecifier(application));
}

MessagingResult sendScriptIfRunning(SuiteApplication application, const QString &text)
{
    if (!isStarted())
        return MessagingResult::NotStarted;
    const QByteArray target = clientSpecifier(application);
    // A target that is not running is not an error here: nothing is sent and NoError comes back.
    if (!ConfluoConnector::current()->isRunning(target))
        return MessagingResult::NoError;
    Confluo::Message message;
    message.target = target;
    message.body = text.toUtf8();
    // The target is never launched, so one that stopped after the check makes the send fail with
    // CannotSend.
    if (!Confluo::send(message, Confluo::Launch::Never, 0, {}))
        return MessagingResult::CannotSend;
    return MessagingResult::NoError;
}

bool isEditorRunning()
{
    return isApplicationRunning(SuiteApplication::Editor);
}

bool isOrganizerRunning()
{
    return isApplicationRunning(SuiteApplication::Organizer);
}

bool isKinetraRunning()
{
    return isApplicationRunning(SuiteApplication::Kinetra);
}

bool isSyncAgentRunning()
{
    return isApplicationRunning(SuiteApplication::SyncAgent);
}

bool isEditorInstalled()
{
    return isApplicationInstalled(SuiteApplication::Editor);
}

bool isKinetraInstalled()
{
    return isApplicationInstalled(SuiteApplication::Kinetra);
}

bool isEditorIdle()
{
    return isApplicationIdle(SuiteApplication::Editor);
}

bool isOrganizerIdle()
{
    return isApplicationIdle(SuiteApplication::Organizer);
}

MessagingResult sendToEditor(const QString &text)
{
    return sendToApplication(SuiteApplication::Editor, text);
}

MessagingResult sendToOrganizer(const QString &text)
{
    return sendToApplication(SuiteApplication::Organizer, text);
}

bool bringEditorToFront()
{
    return bringApplicationToFront(SuiteApplication::Editor);
}

bool bringOrganizerToFront()
{
    return bringApplicationToFront(SuiteApplication::Organizer);
}

QString getEditorPath()
{
    return QString::fromUtf8(ConfluoConnector::current()->getAppPath(clientSpecifier(SuiteApplication::Editor)));
}

QString EditorScriptTemplate(const QString &editorSpecifier, const QString &script)
{
    // Both texts become proper string literals: a quote or a backslash in
    // the script must not end the literal and run as script here.
    return QStringLiteral("var cf = new Confluo();cf.target = %1;cf.body = %2;"
                          "cf.onResult = function( msg ) { return eval(msg.body); }cf.send();")
        .arg(ScriptStringLiteral(editorSpecifier, QLatin1Char('"')), ScriptStringLiteral(script, QLatin1Char('"')));
}

void sendScriptToEditor(const QString &script)
{
    // The script is evaluated here: it sends the text to the Editor through a Confluo object, and
    // its onResult evaluates the Editor's answer in this engine too.
    if (!state().engine || !isEditorRunning())
        return;
    state().engine->evaluate(
        EditorScriptTemplate(QString::fromUtf8(clientSpecifier(SuiteApplication::Editor)), script));
}

void notifyEditorSnackInstalled()
{
    sendScriptToEditor(QStringLiteral("notification('snackInstalled');"));
}

void sendToSyncAgent(const QString &command)
{
    // The agent must already be running, so a stopped agent is normally left stopped despite the
    // IfNotRunning launch mode below.
    if (!state().context || !isSyncAgentRunning())
        return;
    Confluo::Message message;
    message.target = clientSpecifier(SuiteApplication::SyncAgent);
    message.type = "Organizer_Trigger_Sync";
    message.body = command.toUtf8();
    Confluo::send(message, Confluo::Launch::IfNotRunning, 0, {});
}

void restartSyncAgent()
{
    sendToSyncAgent(QStringLiteral("RESTART"));
}
