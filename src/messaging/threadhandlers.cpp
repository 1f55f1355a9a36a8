/*
 * Answers control pings that arrive on the messaging thread's mailslot. handle() drops anything
 * but a ping with a request key, records it with the thread, then asks answer() for the reply
 * text. answer() picks one of three cases from the key: "NAME=value" registers the asker with a
 * forwarding handler of that name or else sets a thread value, a bare handler name runs that
 * handler, and any other name reads a thread value. handle() then sends the text back to the
 * sender along with the request's body, or with the long answer that a handler wrote there.
 */
#include "messaging/threadhandlers.h"

#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/confluothread.h"
#include "messaging/controlping.h"
#include "messaging/interappstream.h"
#include "messaging/librarydiagnostics.h"
#include "messaging/message.h"
#include "messaging/messageglobals.h"
#include "messaging/specifier.h"
#include "messaging/threadvalues.h"
#include "platform/activationtoken.h"

namespace ScObjects {

using Confluo::Message;
using ConfluoData::ThreadValues;
using namespace ControlPing;

namespace {

// The asker's application specifier, without instance and suffix.
SoString askerSpecifier(const Message &request)
{
    // Clearing instance and suffix makes every instance and mailslot of one application map to the
    // same key.
    Confluo::Specifier asker(request.sender);
    asker.setInstance({});
    asker.setSuffix({});
    return asker.toString();
}

} // namespace

void ThreadMainMsgHandler::handle(const Message &message, qint64 askerProcess)
{
    if (message.type != PingType)
        return;
    // A ping without a request key gets no reply, which also keeps answers from being answered
    // again.
    const SoString key = message.header(EchoRequest).value_or(SoString());
    if (key.isEmpty())
        return; // a running check, or an answer that nobody here waits for
    // This must be stored before answer() runs, because the forwarding case reads it there to
    // check who owns the receiving mailslot.
    m_askerProcess = askerProcess;
    m_thread.recordPing(message.sender, key);
    // The copy starts as the request's body; a handler that answers "SEE BODY" overwrites it, and
    // every other answer sends it back unchanged.
    SoString body = message.body;
    const SoString text = answer(message, &body);
    // An empty answer, for example a stored value that is empty, sends nothing; the reply also
    // needs the context for its serial number.
    if (text.isEmpty() || !m_thread.context())
        return;
    // The answer carries the request's body back (the asker pairs them by
    // it), or the long answer for "SEE BODY".
    Message reply;
    reply.type = PingType.toByteArray();
    reply.target = message.sender;
    reply.sender = m_thread.ownSpecifier();
    reply.serialNumber = m_thread.context()->serials().take();
    reply.body = body;
    // The request header goes back empty, so a handle() that receives this reply returns at the
    // empty-key check instead of answering it.
    reply.setHeader(EchoRequest.toByteArray(), {});
    reply.setHeader(EchoResponse.toByteArray(), text);
    SoString wire;
    // If the reply cannot be turned into text, nothing is sent and the asker gets no answer.
    if (reply.toText(&wire))
        m_thread.sendControl(reply.target, wire);
}

SoString ThreadMainMsgHandler::answer(const Message &request, SoString *body)
{
    const SoString key = request.header(EchoRequest).value_or(SoString());
    ThreadValues &values = ThreadValues::instance();
    // "FWDLOGS=x" gives the name "FWDLOGS" and "STATUS=BUSY" stores "BUSY" under "STATUS". In the
    // forwarding case the part after '=' is ignored, because the receiver is always the request's
    // sender.
    const qsizetype equals = key.indexOf('=');
    if (equals >= 0) {
        const SoString name = key.left(equals);
        if (auto *forward = dynamic_cast<ThreadForwardMsgHandler *>(m_thread.handler(name)))
            return forward->addReceiver(request.sender, m_askerProcess) ? NoError.toByteArray()
                                                                        : InvalidSpec.toByteArray();
        values.setValue(name, key.mid(equals + 1));
        return NoError.toByteArray();
    }
    // "MAIN" is never handed to a handler; it falls through to the value lookup below.
    if (key != "MAIN") {
        if (ThreadMsgHandler *named = m_thread.handler(key))
            return named->answer(request, body);
    }
    // A name that matches neither a handler nor a value gets Undefined, so the asker always has a
    // non-empty answer for it.
    const SoString value = values.value(key);
    return value.isNull() ? Undefined.toByteArray() : value;
}

SoString ThreadLaunchedMsgHandler::answer(const Message &request, SoString *)
{
    // The key has the form "LAUNCHPARAMS:<asker>", with the asker's instance and suffix stripped,
    // so any instance of the launched application clears it.
    ThreadValues::instance().remove(SoString(ThreadValues::LaunchParams.toByteArray() + ':' + askerSpecifier(request)));
    return "LAUNCHED";
}

SoString ThreadDiagnosticsMsgHandler::answer(const Message &, SoString *body)
{
    *body = LibraryDiagnostics::tree().text();
    return SeeBody.toByteArray();
}

SoString ThreadInfoMsgHandler::answer(const Message &, SoString *body)
{
    const auto &globals = ConfluoData::MessageGlobals::instance();
    const auto context = m_thread.context();
    *body = "context=" + (context ? context->specifier() : SoString()) + '\n' + "thread=" + m_thread.ownSpecifier()
        + '\n' + "status=" + ThreadValues::instance().value(ThreadValues::Status) + '\n' + "connector="
        + ConfluoConnector::current()->name() + '\n' + "authentication=" + (globals.addDigests() ? "ON" : "OFF") + '\n'
        + "digest=" + (globals.verifyDigests() ? "ON" : "OFF") + '\n';
    return SeeBody.toByteArray();
}

SoString ThreadForwardMsgHandler::answer(const Message &, SoString *)
{
    // With two receivers the answer reads "a,b"; with none it is Undefined.
    const QList<SoString> receivers = Confluo::Forwarding::receivers(m_channel);
    return receivers.isEmpty() ? Undefined.toByteArray() : receivers.join(',');
}

bool ThreadForwardMsgHandler::addReceiver(const SoString &specifier, qint64 askerProcess)
{
    // Forwarded copies go to the application, not to its control mailslot.
    Confluo::Specifier receiver(specifier);
    // Only the suffix is cleared; the instance stays, so copies go to that one running instance.
    receiver.setSuffix({});
    const SoString name = receiver.toString();
    // Three cases are refused: a malformed name, a name that a context of this process answers to,
    // and a mailslot that the asking process does not own.
    if (!receiver.isValid() || ConfluoContext::find(name) || !InterAppStream::isOwnedBy(name, askerProcess))
        return false;
    Confluo::Forwarding::addReceiver(m_channel, name, askerProcess);
    return true;
}

SoString ThreadBringToFrontMsgHandler::answer(const Message &request, SoString *)
{
    // A token that is missing or malformed becomes empty, so only a well-formed token ever reaches
    // bringToFront().
    QByteArray token = request.header(ActivationTokenHeader).value_or(SoString());
    if (!Platform::ActivationToken::isWellFormed(token))
        token.clear();
    return m_thread.bringToFront(token) ? NoError.toByteArray() : Undefined.toByteArray();
}

} // namespace ScObjects
