#pragma once

#include "messaging/msghandler.h"
#include "messaging/script/confluoliveobject.h"

#include <QPointer>

namespace DiDozede {
class Engine;
}

namespace ScObjects {

class ScriptClassBridge;

// Registered for type "Scriptane" and any serial number, it takes every
// message that no other handler claims: the message goes, as a "Confluo"
// object behind a proxy, to "Confluo.onReceive" of the engine; the text
// form of what that returns is the message's result, and what it throws
// becomes an error with the script's message. Any process of the user can
// send a body, so it runs under the bridge's time limit for messages.
class ConfluoLiveObject::ScriptaneHandler : public Confluo::MsgHandler
{
public:
    // The engine must have the script classes registered.
    explicit ScriptaneHandler(DiDozede::Engine *engine);

    quint32 handle(Confluo::Message &message, SoString *result) override;

private:
    QPointer<ScriptClassBridge> m_bridge;
};

} // namespace ScObjects
