/*
 * Moves messages from each context's mailslot stream into its incoming queue, then dispatches them
 * one at a time to registered handlers. receiveIncoming fills the queue under the context's
 * receive lock. processIncoming counts the message, dispatches it, settles handler callbacks for
 * terminal replies, and then settles time-out watches or sends the Processed status. pump works on
 * the current context for one serial number, while pumpLibrary walks every context and can also
 * retry their outgoing queues. The counter processedMessages is shared by all contexts of the
 * process.
 */
#include "messaging/pump.h"

#include "messaging/confluocontext.h"
#include "messaging/forwarding.h"
#include "messaging/messageglobals.h"
#include "messaging/messagetypes.h"
#include "messaging/messaginglogging_p.h"
#include "messaging/queuework.h"
#include "messaging/sendpath.h"
#include "messaging/threadvalues.h"

#include <QScopeGuard>

#include <atomic>

namespace ScObjects {

using namespace Confluo;
using ConfluoData::ThreadValues;
using Forwarding::Channel;

namespace {

// Serial under which the catch-all Scriptane handler is looked up, standing for any serial number.
constexpr quint32 AnySerial = 0xFFFFFFFF;

std::atomic<quint64> processedMessages{0};

// A Scriptane message with no body and none of received, result or error set carries nothing to
// dispatch, so dispatch treats it as handled without calling a handler.
bool isEmptyScript(const Message &message)
{
    return message.type == MessageType::Scriptane && message.body.isEmpty() && message.received == Message::Absent
        && message.result == Message::Absent && message.error == Message::Absent;
}

// False when the message was refused for its digest.
bool dispatch(ConfluoContext &context, Message &message)
{
    if (isEmptyScript(message))
        return true;
    // With digest checks on, a message without a valid digest gets a Rejected error reply through
    // the send path and no handler runs. processIncoming then skips settling its callbacks.
    if (ConfluoData::MessageGlobals::instance().verifyDigests() && message.hasNoValidDigest()) {
        qCWarning(lcMessaging) << SendError::Rejected << message.sender;
        sendError(message, SendError::Rejected, SendError::RejectedCode, Confluo::ErrorReply::ThroughSendPath);
        return false;
    }
    HandlerRegistry &handlers = context.handlers();
    // A handler bound to this type and serial number comes first; otherwise the Scriptane handler
    // registered for AnySerial takes the message. With neither, the message still counts as
    // dispatched.
    auto handler = handlers.find(message.type, message.serialNumber);
    const bool bound = handler != nullptr;
    if (!handler)
        handler = handlers.find(MessageType::Scriptane, AnySerial);
    if (!handler)
        return true;
    SoString result;
    const quint32 code = handler->handle(message, &result);
    // A zero code sends the handler's result back; any other code sends an Error status carrying
    // the result text and that code.
    if (code == 0)
        sendResult(message, result);
    else
        sendStatus(message, MessageType::Error, {result, code});
    // Only a handler bound to this serial is removed after its one use; the catch-all handler
    // stays registered.
    if (bound)
        handlers.remove(message.type, message.serialNumber);
    return true;
}

// The first result, error or time-out settles a request: no callback of it
// waits any longer.
bool isTerminalReply(const Message &message)
{
    return message.type.startsWith(MessageType::Result) || message.type.startsWith(MessageType::Error)
        || message.type.startsWith(MessageType::Timeout);
}

// Replies and time-outs settle the watch of their serial number.
void settle(ConfluoContext &context, const Message &message)
{
    struct Outcome
    {
        QByteArrayView type;
        QByteArrayView forwarded;
    };
    // A Processed, Error or Timeout message ends the watch of its serial and is forwarded with its
    // own label. Any other message except Ignore gets a Processed status back instead.
    static constexpr Outcome outcomes[] = {{MessageType::Processed, "handled: Processed"},
                                           {MessageType::Error, "handled: error"},
                                           {MessageType::Timeout, "handled: time out"}};
    for (const Outcome &outcome : outcomes) {
        if (message.type.startsWith(outcome.type)) {
            context.data().timeoutWatches.remove(message.serialNumber);
            CONFLUO_TRACE("PROCESSED CLEANUP", message);
            Forwarding::forward(Channel::Messages, context, outcome.forwarded);
            return;
        }
    }
    if (message.type != MessageType::Ignore) {
        sendStatus(message, MessageType::Processed);
        // A forwarded copy is not forwarded again, so that two applications
        // that receive each other's copies do not feed each other.
        if (message.type != MessageType::Log)
            Forwarding::forward(Channel::Messages, context, "processed");
    }
}

} // namespace

bool receiveIncoming(ConfluoContext &context)
{
    InterAppStream *stream = context.stream();
    if (!stream)
        return false;
    SoLock &receiving = context.data().receiveLock;
    // Held until return, so two threads cannot read the stream at once and interleave messages in
    // the queue. The scope guard unlocks on every exit path.
    receiving.lock();
    const auto unlock = qScopeGuard([&receiving] { receiving.unlock(); });
    bool any = false;
    // Keeps reading for as long as the stream reports pending data and poll succeeds; each poll
    // may yield several messages.
    while (stream->hasPending() && stream->poll()) {
        for (auto &message : Message::readAll(stream->take())) {
            any = true;
            // Ignore messages still make the result true, but they are dropped without a Received
            // status.
            if (message->type == MessageType::Ignore)
                continue;
            CONFLUO_TRACE("RECEIVED", *message);
            sendStatus(*message, MessageType::Received);
            context.data().incoming.append(std::move(message));
        }
    }
    return any;
}

void processIncoming(ConfluoContext &context, std::unique_ptr<Message> message)
{
    // A null message or one without a target is dropped and not counted.
    if (!message || message->target.isEmpty())
        return;
    CONFLUO_TRACE("PROCESSED INCOMING MESSAGE", *message);
    processedMessages.fetch_add(1, std::memory_order_relaxed);
    // Callbacks waiting on a serial are settled only when the reply is terminal and was not
    // refused for its digest.
    if (dispatch(context, *message) && isTerminalReply(*message))
        context.handlers().settleSerial(message->serialNumber, message->sender);
    settle(context, *message);
}

quint64 processedCount()
{
    return processedMessages.load(std::memory_order_relaxed);
}

bool pump(quint32 serial, bool process)
{
    const auto context = ConfluoContext::current();
    if (!context)
        return false;
    receiveIncoming(*context);
    if (!process)
        return false;
    // Pulls only the message of that serial out of the queue; null when none waits, and then
    // nothing is processed.
    auto message = context->data().incoming.take(serial);
    if (!message)
        return false;
    processIncoming(*context, std::move(message));
    return true;
}

bool pumpLibrary(PumpMode mode)
{
    ThreadValues &values = ThreadValues::instance();
    // The status reads Pumping while contexts are being worked on, and is set back to Idle at the
    // end.
    values.setValue(ThreadValues::Status.toByteArray(), ThreadValues::Pumping.toByteArray());
    bool done = false;
    for (const auto &context : ConfluoContext::all()) {
        done |= receiveIncoming(*context);
        if (int(mode) & int(PumpMode::Process)) {
            // Only what waits now: handlers may send to this very context.
            for (auto &message : context->data().incoming.takeAll()) {
                processIncoming(*context, std::move(message));
                done = true;
            }
        }
        if (int(mode) & int(PumpMode::Send)) {
            // Counts as work when the outgoing queue held anything before the retry, whether or
            // not it was sent.
            done |= !context->data().outgoing.isEmpty();
            QueueWork::retryOutgoing(*context);
        }
    }
    values.setValue(ThreadValues::Status.toByteArray(), ThreadValues::Idle.toByteArray());
    return done;
}

} // namespace ScObjects
