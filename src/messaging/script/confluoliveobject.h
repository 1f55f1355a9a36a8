#pragma once

#include "messaging/message.h"
#include "messaging/script/scriptliveobject.h"

#include <memory>

namespace ScObjects {

// The script side of one message, which it owns: an instance of the script
// class "Confluo". Scripts fill it and send it; received messages and
// replies reach scripts as instances too.
class ConfluoLiveObject : public ScriptLiveObject, public std::enable_shared_from_this<ConfluoLiveObject>
{
public:
    enum Member : RaVuve::PropertyID {
        Sender = 1,
        Target = 2,
        Timeout = 3,
        Type = 4,
        Body = 5,
        Headers = 6,
        Send = 101,
        SendResult = 102,
        Pump = 103,
    };

    static const QString &scriptClassName();
    static const QList<RaVuve::PropertyEntry> &instanceMembers();

    ConfluoLiveObject();
    explicit ConfluoLiveObject(const Confluo::Message &message);

    Confluo::Message &message() { return m_message; }

    QString className() const override;
    int get(RaVuve::PropertyID id, RaVuve::Variant *result) override;
    int put(RaVuve::PropertyID id, const RaVuve::Variant &value) override;
    int call(RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments, RaVuve::Variant *result) override;
    int scriptGet(ScriptScope &scope, RaVuve::PropertyID id, RaVuve::Variant *result) override;
    int scriptCall(ScriptScope &scope, RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments,
                   RaVuve::Variant *result) override;

    // Calls the sending script object's callback for one kind of reply.
    class GenericMsgHandler;
    // Runs every message that no other handler takes through the
    // "Confluo.onReceive" function of an engine.
    class ScriptaneHandler;

private:
    // Sends the message from a script whose object is self: the request is
    // made of the callbacks that self defines. With waitSeconds above 0,
    // true only when every callback ran in time.
    bool send(ScriptScope &scope, int waitSeconds, const SoString &launchParams);

    Confluo::Message m_message;
};

} // namespace ScObjects
