#include "messaging/script/scriptanehandler.h"

#include "messaging/messaginglogging_p.h"
#include "messaging/script/proxyobject.h"
#include "messaging/script/scriptclassbridge.h"
#include "messaging/script/scripttext.h"

#include <QJSEngine>

namespace ScObjects {

ConfluoLiveObject::ScriptaneHandler::ScriptaneHandler(DiDozede::Engine *engine)
    : m_bridge(ScriptClassBridge::forEngine(engine))
{
}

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
    auto received = std::make_shared<ProxyObject>(std::make_shared<ConfluoLiveObject>(message));
    m_watchdog.arm(m_bridge->jsEngine());
    const ScriptClassBridge::Outcome outcome
        = m_bridge->invoke(onReceive, confluo, { m_bridge->wrap(received) });
    if (m_watchdog.disarm()) {
        const QString text = QStringLiteral("ERROR: the script ran longer than %1 ms and was stopped")
                                 .arg(m_watchdog.limit().count());
        qCWarning(lcMessaging).noquote() << text << "(message #" << message.serialNumber << "from" << message.sender
                                         << ")";
        *result = ScriptText::toMessage(text);
        return RaVuve::ScriptError;
    }
    *result = ScriptText::toMessage(outcome.text);
    return quint32(outcome.code);
}

} // namespace ScObjects
