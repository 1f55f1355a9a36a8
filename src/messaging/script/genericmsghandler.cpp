/*
 * Delivers a reply to the script object that sent the message. It looks up the named callback on
 * that object, wraps the reply as a new live object through the engine's bridge, and runs the
 * callback under the bridge's message time limit. The outcome's code and UTF-8 text become the
 * handler's result.
 */
#include "messaging/script/genericmsghandler.h"

#include "messaging/script/scriptclassbridge.h"
#include "messaging/script/scripttext.h"

namespace ScObjects {

ConfluoLiveObject::GenericMsgHandler::GenericMsgHandler(ScriptClassBridge *bridge, QJSValue sender, QString callback)
    : m_bridge(bridge)
    , m_sender(std::move(sender))
    , m_callback(std::move(callback))
{ }

quint32 ConfluoLiveObject::GenericMsgHandler::handle(Confluo::Message &reply, SoString *result)
{
    // QPointer reads null once the bridge, a child of the script engine, is destroyed, so a late
    // reply gets an error instead of a call into a dead engine.
    if (!m_bridge) {
        *result = "the script engine of the sender is gone";
        return RaVuve::ScriptError;
    }
    // The callback is looked up by name when the reply arrives, so if the script replaced it after
    // sending, the replacement is the one called.
    const QJSValue callback = m_sender.property(m_callback);
    // The script may have dropped its callback since it sent.
    if (!callback.isCallable())
        return RaVuve::NoError;
    const QJSValue replyObject = m_bridge->wrap(std::make_shared<ConfluoLiveObject>(reply));
    const ScriptClassBridge::Outcome outcome = m_bridge->invokeForMessage(callback, m_sender, {replyObject});
    *result = ScriptText::toMessage(outcome.text);
    return quint32(outcome.code);
}

} // namespace ScObjects
