#include "messaging/component/launchermessaging.h"

#include "didozede/engine.h"
#include "didozede/initterm.h"
#include "messaging/component/launchercomponent.h"
#include "messaging/confluocontext.h"
#include "messaging/confluoconnector.h"
#include "messaging/confluosetupthread.h"
#include "messaging/controlping.h"
#include "messaging/handlerregistry.h"
#include "messaging/message.h"
#include "messaging/pump.h"
#include "messaging/scriptliteral.h"
#include "messaging/script/confluoliveobjectfactory.h"
#include "messaging/script/scriptanehandler.h"
#include "messaging/sendpath.h"
#include "ravuve/initterm.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>

using namespace ScObjects;

namespace {

const char ProductVersion[] = "9.0";

struct MessagingState
{
    std::unique_ptr<DiDozede::Engine> engine;
    std::shared_ptr<ConfluoContext> context;
    std::function<void(int)> flushSleep = [](int ms) { QThread::msleep(ulong(ms)); };
};

MessagingState &state()
{
    static MessagingState instance;
    return instance;
}

QByteArray roleSpecifier(const char *prefix)
{
    return QByteArray(prefix) + ProductVersion;
}

// Specifiers are resolved before use, so the installed locale is filled in.
QByteArray resolved(const QByteArray &specifier)
{
    return ConfluoConnector::current()->resolve(specifier);
}

QByteArray editorSpecifier()
{
    return resolved(roleSpecifier("zaveditor-"));
}

QByteArray organizerSpecifier()
{
    return resolved(roleSpecifier("zavorganizer-"));
}

QByteArray kinetraSpecifier()
{
    return resolved(roleSpecifier("kinetradravia-"));
}

QByteArray syncAgentSpecifier()
{
    return resolved("draviasyncagent-3.0-en_us");
}

bool isRunning(const QByteArray &specifier)
{
    return ConfluoConnector::current()->isRunning(specifier);
}

bool isInstalled(const QByteArray &specifier)
{
    const std::shared_ptr<ConfluoConnector> connector = ConfluoConnector::current();
    return connector->findAppInfo(specifier).has_value() && !connector->getAppPath(specifier).isEmpty();
}

// Blocks up to the ping's wait: not for a thread that must stay responsive.
bool isIdle(const QByteArray &specifier)
{
    return ControlPing::ask(specifier, "STATUS", ControlPing::defaultWaitSeconds).text == "IDLE";
}

void requireStarted()
{
    if (!state().context || !state().engine)
        throw std::runtime_error("messaging is not started");
}

void sendScript(const QByteArray &target, const QString &text)
{
    requireStarted();
    Confluo::Message message;
    message.target = target;
    message.body = text.toUtf8();
    // A target that can be neither reached nor started is a failed start,
    // which the callers report to the user.
    if (!Confluo::send(message, true, 0, "-nostartupscreen"))
        throw std::runtime_error("the target could not be launched");
}

} // namespace

void initMessaging()
{
    MessagingState &messaging = state();
    if (!RaVuve::InitTerm::init() || !DiDozede::InitTerm::init())
        throw std::runtime_error("the script libraries cannot be started");
    messaging.engine = DiDozede::Engine::createEngine(0x10000);
    if (!messaging.engine || !ConfluoLiveObjectFactory::registerClasses(messaging.engine.get()))
        throw std::runtime_error("the script engine cannot be created");

    // The launcher is started by the user, never by a connector: its
    // messaging identity is its own whatever its command line says.
    ConfluoSetupThread setup(resolved(roleSpecifier("zavlauncher-")), QCoreApplication::arguments(),
                             ConfluoSetupThread::CommandLineIdentity::Ignored);
    messaging.context = setup.setUp();
    if (!messaging.context)
        throw std::runtime_error("the launcher's messaging context cannot be set up");
    messaging.context->handlers().add(
        "Scriptane", Confluo::HandlerRegistry::AnySerial,
        std::make_shared<ConfluoLiveObject::ScriptaneHandler>(messaging.engine.get()));
    messaging.engine->evaluate(QStringLiteral("Confluo.onReceive = function(cf) { return eval (cf.body);}"));
    messaging.engine->globalObject()->addComponent(RaVuve::fourCC("live"),
                                                   std::make_unique<Confluo::LauncherComponent>());
}

void shutdownMessaging()
{
    MessagingState &messaging = state();
    try {
        ConfluoSetupThread::shutDown();
        messaging.context.reset();
        messaging.engine.reset();
        DiDozede::InitTerm::exit();
        RaVuve::InitTerm::exit();
    } catch (...) {
    }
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
    const std::shared_ptr<ConfluoContext> context = state().context;
    if (!context)
        return;
    pumpLibrary(PumpMode::Send);
    for (int tries = 0; tries < 240 && !context->data().outgoing.isEmpty(); ++tries) {
        state().flushSleep(250);
        pumpLibrary(PumpMode::Send);
    }
}

bool isEditorRunning()
{
    return isRunning(editorSpecifier());
}

bool isOrganizerRunning()
{
    return isRunning(organizerSpecifier());
}

bool isKinetraRunning()
{
    return isRunning(kinetraSpecifier());
}

bool isSyncAgentRunning()
{
    return isRunning(syncAgentSpecifier());
}

bool isEditorInstalled()
{
    return isInstalled(editorSpecifier());
}

bool isKinetraInstalled()
{
    return isInstalled(kinetraSpecifier());
}

bool isEditorIdle()
{
    return isIdle(editorSpecifier());
}

bool isOrganizerIdle()
{
    return isIdle(organizerSpecifier());
}

void sendToEditor(const QString &text)
{
    sendScript(editorSpecifier(), text);
}

void sendToOrganizer(const QString &text)
{
    sendScript(organizerSpecifier(), text);
}

bool bringEditorToFront()
{
    return ConfluoConnector::current()->bringToFront(editorSpecifier());
}

bool bringOrganizerToFront()
{
    return ConfluoConnector::current()->bringToFront(organizerSpecifier());
}

QString getEditorPath()
{
    return QString::fromUtf8(ConfluoConnector::current()->getAppPath(editorSpecifier()));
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
    if (!state().engine || !isEditorRunning())
        return;
    state().engine->evaluate(EditorScriptTemplate(QString::fromUtf8(editorSpecifier()), script));
}

void notifyEditorSnackInstalled()
{
    sendScriptToEditor(QStringLiteral("notification('snackInstalled');"));
}

void sendToSyncAgent(const QString &command)
{
    if (!state().context || !isSyncAgentRunning())
        return;
    Confluo::Message message;
    message.target = syncAgentSpecifier();
    message.type = "Organizer_Trigger_Sync";
    message.body = command.toUtf8();
    Confluo::send(message, true, 0, {});
}

QByteArray clientSpecifier(ScriptClient client)
{
    switch (client) {
    case ScriptClient::Organizer:
        return organizerSpecifier();
    case ScriptClient::Editor:
        return editorSpecifier();
    case ScriptClient::Kinetra:
        return kinetraSpecifier();
    case ScriptClient::SyncAgent:
        break;
    }
    return syncAgentSpecifier();
}

void discardQueued(ScriptClient client)
{
    if (const std::shared_ptr<ConfluoContext> context = state().context)
        context->data().outgoing.removeTarget(clientSpecifier(client));
}

void sendScriptIfRunning(ScriptClient client, const QString &text)
{
    requireStarted();
    const QByteArray target = clientSpecifier(client);
    if (!isRunning(target))
        return;
    Confluo::Message message;
    message.target = target;
    message.body = text.toUtf8();
    if (!Confluo::send(message, false, 0, {}))
        throw std::runtime_error("the message could not be sent");
}

void restartSyncAgent()
{
    sendToSyncAgent(QStringLiteral("RESTART"));
}
