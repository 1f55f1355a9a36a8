/*
 * Hands an unclaimed message to the script. It finds onReceive on the global Confluo constructor,
 * wraps the message behind a proxy, and runs onReceive with the constructor as this under the
 * message time limit. The outcome's code and text become the result.
 */
#include "messaging/script/scriptanehandler.h"

#include "messaging/script/proxyobject.h"
#include "messaging/script/scriptclassbridge.h"
#include "messaging/script/scripttext.h"

#include <QJSEngine>

namespace ScObjects {

ConfluoLiveObject::ScriptaneHandler::ScriptaneHandler(DiDozede::Engine *engine)
    : m_bridge(ScriptClassBridge::forEngine(engine))
{ }

quint32 ConfluoLiveObject::ScriptaneHandler::handle(Confluo::Message &message, SoString *result)
{
    if (!m_bridge) {
        *result = "the script engine is gone";
        return RaVuve::ScriptError;
    }
    const QJSValue confluo = m_bridge->jsEngine()->globalObject().property(scriptClassName());
    const QJSValue onReceive = confluo.property(QStringLiteral("onReceive"));
    if (!onReceive.isCallable()) {
        *result = "Confluo.onReceive is not a function";
        return RaVuve::ScriptError;
    }
    // The proxy reports its target's class name, so wrap gives it the Confluo prototype.
    auto received = std::make_shared<ProxyObject>(std::make_shared<ConfluoLiveObject>(message));
    const ScriptClassBridge::Outcome outcome
        = m_bridge->invokeForMessage(onReceive, confluo, {m_bridge->wrap(received)});
    *result = ScriptText::toMessage(outcome.text);
    return quint32(outcome.code);
}

} // namespace ScObjects
