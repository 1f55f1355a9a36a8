/*
 * Implements the script class instance that wraps one Message. Property reads and writes map to
 * message fields under the message's lock, and the send, sendResult and pump calls act on it.
 * Sending takes a serial from the sender's context and builds the request from the reply callbacks
 * the script object defines ("on" plus reply word plus any custom type). It binds one handler per
 * callback through the factory and then passes a copy to the messaging layer. Sender, request and
 * timestamp are then copied back from that copy, so later reads see what went out.
 */
#include "messaging/script/confluoliveobject.h"

#include "messaging/confluocontext.h"
#include "messaging/messagetypes.h"
#include "messaging/pump.h"
#include "messaging/script/confluoliveobjectfactory.h"
#include "messaging/script/genericmsghandler.h"
#include "messaging/script/headerobject.h"
#include "messaging/script/scriptclassbridge.h"
#include "messaging/script/scripttext.h"
#include "messaging/sendpath.h"

namespace ScObjects {

using namespace Confluo;
using RaVuve::PropertyEntry;
using RaVuve::Variant;

namespace {

// The replies a script can ask for, in the order the request lists them.
constexpr QByteArrayView replyWords[]
    = {MessageType::Received, MessageType::Result, MessageType::Error, MessageType::Timeout, MessageType::Launched};

// Maps the four string members to the message field they stand for. Any other id gives null, so
// get and put fall through to Timeout and then to the base class.
SoString *textField(Message &message, RaVuve::PropertyID id)
{
    switch (id) {
    case ConfluoLiveObject::Sender:
        return &message.sender;
    case ConfluoLiveObject::Target:
        return &message.target;
    case ConfluoLiveObject::Type:
        return &message.type;
    case ConfluoLiveObject::Body:
        return &message.body;
    default:
        return nullptr;
    }
}

} // namespace

const QString &ConfluoLiveObject::scriptClassName()
{
    static const QString name = QStringLiteral("Confluo");
    return name;
}

const QList<PropertyEntry> &ConfluoLiveObject::instanceMembers()
{
    static const QList<PropertyEntry> members = {
        {QStringLiteral("sender"), Sender, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("target"), Target, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("timeout"), Timeout, RaVuve::ReadWrite, QStringLiteral("number")},
        {QStringLiteral("type"), Type, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("body"), Body, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("headers"), Headers, RaVuve::ReadOnly, QStringLiteral("ConfluoHeaders")},
        {QStringLiteral("send"), Send, RaVuve::Method, QStringLiteral("boolean,timeout:number,launchParams:string")},
        {QStringLiteral("sendResult"), SendResult, RaVuve::Method, QStringLiteral("boolean,result:any")},
        {QStringLiteral("pump"), Pump, RaVuve::Method, QStringLiteral("boolean")},
    };
    return members;
}

ConfluoLiveObject::ConfluoLiveObject()
    : ScriptLiveObject(instanceMembers())
{ }

ConfluoLiveObject::ConfluoLiveObject(const Message &message)
    : ScriptLiveObject(instanceMembers())
    , m_message(message)
{ }

QString ConfluoLiveObject::className() const
{
    return scriptClassName();
}

int ConfluoLiveObject::get(RaVuve::PropertyID id, Variant *result)
{
    // The message's own lock is held while reading, so a field is not read halfway through a put
    // or the serial and type update in send.
    const ObjectLock lock(m_message);
    if (const SoString *text = textField(m_message, id)) {
        result->setString(ScriptText::fromMessage(*text));
        return RaVuve::NoError;
    }
    if (id == Timeout) {
        result->setInteger(qint64(m_message.timeout));
        return RaVuve::NoError;
    }
    return ScriptLiveObject::get(id, result);
}

int ConfluoLiveObject::put(RaVuve::PropertyID id, const Variant &value)
{
    const ObjectLock lock(m_message);
    if (SoString *text = textField(m_message, id)) {
        *text = ScriptText::toMessage(value.toString());
        return RaVuve::NoError;
    }
    if (id == Timeout) {
        qint64 seconds = 0;
        // A value scanInteger cannot read is rejected with a pending error, and the old timeout is
        // kept.
        if (!value.scanInteger(&seconds)) {
            setError(RaVuve::WrongArgumentType, id, QStringLiteral("timeout must be a finite number"),
                     RaVuve::PendingError::Replace);
            return RaVuve::WrongArgumentType;
        }
        // Zero and negative seconds both store 0, so -5 becomes 0 and 30 stays 30.
        m_message.timeout = seconds > 0 ? quint64(seconds) : 0;
        return RaVuve::NoError;
    }
    return ScriptLiveObject::put(id, value);
}

int ConfluoLiveObject::call(RaVuve::PropertyID id, const QList<Variant> &arguments, Variant *result)
{
    // An empty scope has no bridge, so a send made through this path finds no callbacks and goes
    // out with an empty request.
    ScriptScope noScript;
    return scriptCall(noScript, id, arguments, result);
}

int ConfluoLiveObject::scriptGet(ScriptScope &scope, RaVuve::PropertyID id, Variant *result)
{
    // Wrapping the header object needs the engine's bridge. Without one, Headers goes to get,
    // which passes it on to the base class.
    if (id != Headers || !scope.bridge)
        return get(id, result);
    // shared_from_this makes the header object hold this instance, and with it the m_message it
    // points into. This requires the instance to be owned by a shared_ptr.
    scope.objectResult = scope.bridge->wrapHeaders(std::make_shared<HeaderObject>(shared_from_this(), &m_message));
    return RaVuve::NoError;
}

int ConfluoLiveObject::scriptCall(ScriptScope &scope, RaVuve::PropertyID id, const QList<Variant> &arguments,
                                  Variant *result)
{
    const auto argument
        = [&arguments](int index) { return index < arguments.size() ? arguments.at(index) : Variant(); };
    switch (id) {
    case Send: {
        qint64 wait = 0;
        const Variant waitArgument = argument(0);
        // An undefined or null wait means 0 and does not wait. Any other value must scan as an
        // integer.
        const bool noWait = waitArgument.isUndefined() || waitArgument.type() == Variant::Type::Null;
        if (!noWait && !waitArgument.scanInteger(&wait)) {
            setError(RaVuve::WrongArgumentType, id, QStringLiteral("send: the wait must be a finite number"),
                     RaVuve::PendingError::Replace);
            return RaVuve::WrongArgumentType;
        }
        const Variant params = argument(1);
        // The wait is clamped to the int range, so -3 becomes 0 and 5e10 becomes INT_MAX. Missing
        // launch parameters go as an empty string.
        result->setBool(send(scope, int(qBound<qint64>(0, wait, qint64(INT_MAX))),
                             params.isUndefined() ? SoString() : ScriptText::toMessage(params.toString())));
        return RaVuve::NoError;
    }
    case SendResult: {
        const Message answered = m_message;
        result->setBool(Confluo::sendResult(answered, ScriptText::toMessage(argument(0).toString())));
        return RaVuve::NoError;
    }
    case Pump:
        // Runs one pump in ProcessAndSend mode and returns its result to the script as a boolean.
        result->setBool(pumpLibrary(PumpMode::ProcessAndSend));
        return RaVuve::NoError;
    default:
        return ScriptLiveObject::call(id, arguments, result);
    }
}

bool ConfluoLiveObject::send(ScriptScope &scope, int waitSeconds, const SoString &launchParams)
{
    Message outgoing;
    std::shared_ptr<ConfluoContext> context;
    {
        const ObjectLock lock(m_message);
        // Without a context for the sender nothing is sent and false is returned. The type and
        // serial are then left unchanged.
        context = contextForSender(m_message.sender);
        if (!context)
            return false;
        // An empty type defaults to Scriptane, and this is stored in the instance as well as in
        // the copy.
        if (m_message.type.isEmpty())
            m_message.type = MessageType::Scriptane.toByteArray();
        // Every send takes a fresh serial from the context. Reply handlers are bound under that
        // serial, and it is kept in m_message.
        m_message.serialNumber = context->serials().take();
        // The rest works on a copy, so the lock is not held while callbacks are bound or while
        // Confluo::send may wait up to waitSeconds.
        outgoing = m_message;
    }
    // Script bodies travel with their backslashes doubled, as the suite's
    // receivers expect.
    if (outgoing.type == MessageType::Scriptane)
        outgoing.body.replace("\\", "\\\\");

    // A standard type adds nothing to the reply types. A custom type T makes each reply type the
    // reply word followed by T, and its callback "on" followed by that.
    const SoString customType = outgoing.isStandardType() ? SoString() : outgoing.type;
    SoString request;
    // Only words whose callback the script object defines as a function enter the request. They
    // are joined with single spaces in replyWords order, so callbacks for Result and Error alone
    // give those two words in that order.
    for (const QByteArrayView word : replyWords) {
        const SoString replyType = word.toByteArray() + customType;
        const QString callback = QStringLiteral("on") + ScriptText::fromMessage(replyType);
        if (!scope.bridge || !scope.self.property(callback).isCallable())
            continue;
        if (!request.isEmpty())
            request.append(' ');
        request.append(word);
        // One handler per callback, bound under the reply type and the outgoing serial for replies
        // from the target.
        auto handler = std::make_shared<GenericMsgHandler>(scope.bridge, scope.self, callback);
        ConfluoLiveObjectFactory::bindHandler(scope.bridge, context, replyType, outgoing.serialNumber, outgoing.target,
                                              handler);
    }
    outgoing.request = request;

    // Launch::IfNotRunning is passed to Confluo::send.
    const bool sent = Confluo::send(outgoing, Confluo::Launch::IfNotRunning, waitSeconds, launchParams);
    // Only sender, request and timestamp are copied back. The doubled backslashes stay in the sent
    // copy, so the script reads its body as it wrote it.
    const ObjectLock lock(m_message);
    m_message.sender = outgoing.sender;
    m_message.request = outgoing.request;
    m_message.timestamp = outgoing.timestamp;
    return sent;
}

} // namespace ScObjects
