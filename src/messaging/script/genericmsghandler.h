#pragma once

#include "messaging/msghandler.h"
#include "messaging/script/confluoliveobject.h"

#include <QJSValue>
#include <QPointer>

namespace ScObjects {

class ScriptClassBridge;

// Bound to one reply type and serial number of a message that a script
// sent: wraps the reply in a new "Confluo" object and calls the callback
// (for example "onResult") of the sending script object with it.
class ConfluoLiveObject::GenericMsgHandler : public Confluo::MsgHandler
{
public:
    GenericMsgHandler(ScriptClassBridge *bridge, QJSValue sender, QString callback);

    quint32 handle(Confluo::Message &reply, SoString *result) override;

private:
    QPointer<ScriptClassBridge> m_bridge;
    QJSValue m_sender;
    QString m_callback;
};

} // namespace ScObjects
