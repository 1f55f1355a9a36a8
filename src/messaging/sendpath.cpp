/*
 * Carries a message from its sender's context to its target. The message goes straight into the
 * incoming queue of a context in this process, into the target's mailslot through the context's
 * stream, or into the outgoing queue that the messaging thread works through, with the target
 * started first when the caller allows it. send() numbers, stamps and serializes the message under
 * its lock, then works only on a snapshot while it routes, launches and waits. Status and error
 * replies are built by makeStatusReply and go back through send() with launching off, or straight
 * into a local incoming queue.
 */
#include "messaging/sendpath.h"

#include "messaging/clock.h"
#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/confluothread.h"
#include "messaging/interappstream.h"
#include "messaging/messagetypes.h"
#include "messaging/messaginglogging_p.h"
#include "messaging/pump.h"
#include "messaging/specifier.h"
#include "messaging/waitlimit.h"

#include <QDeadlineTimer>
#include <QThread>

namespace ScObjects::Confluo {

namespace {

// A queued target gets up to 300 seconds to be running before the handler wait starts, checked
// every 100 ms.
constexpr int waitForTargetMs = 300 * 1000;
constexpr int waitStepMs = 100;
constexpr quint64 defaultWatchSeconds = 60;

// A status field counts as set when it is not Absent. An empty Scriptane message that still
// carries one is therefore still sent.
bool hasLegacyStatus(const Message &message)
{
    return message.received != Message::Absent || message.result != Message::Absent || message.error != Message::Absent;
}

bool headerIs(const Message &message, QByteArrayView name, QByteArrayView value)
{
    const auto header = message.header(name);
    return header && *header == value;
}

// A copy in the incoming queue of a context here, with the "Received" that
// the sender asked for.
void deliverLocally(ConfluoContext &target, const Message &message)
{
    // The target context gets its own copy, so later changes to the snapshot do not reach it.
    target.data().incoming.append(std::make_unique<Message>(message));
    if (!requestsStatus(message, MessageType::Received))
        return;
    // The Received reply swaps target and sender and carries the serial number both as its own and
    // in received, so the sender can pair it with what it sent.
    auto received = std::make_unique<Message>();
    received->type = MessageType::Received.toByteArray();
    received->target = message.sender;
    received->sender = message.target;
    received->serialNumber = message.serialNumber;
    received->received = message.serialNumber;
    // A sender in this process gets the reply directly; any other sender gets it through send()
    // without launching anything.
    if (const auto senderContext = ConfluoContext::find(message.sender))
        senderContext->data().incoming.append(std::move(received));
    else
        send(*received, Launch::Never, 0, {});
}

void queueTimeoutWatch(ConfluoContext &context, const Message &message)
{
    // The watch is an Ignore message addressed back to the sender that asks for Timeout. It keeps
    // the original serial number and timestamp so that it can be matched to the message it
    // watches.
    auto watch = std::make_unique<Message>();
    watch->type = MessageType::Ignore.toByteArray();
    watch->request = MessageType::Timeout.toByteArray();
    watch->serialNumber = message.serialNumber;
    watch->target = message.sender;
    watch->sender = message.target;
    watch->timestamp = message.timestamp;
    // A message without a timeout (0) is watched for 60 seconds; one with a timeout is watched one
    // second beyond it, so 30 gives 31.
    watch->timeout = message.timeout ? message.timeout + 1 : defaultWatchSeconds;
    context.data().timeoutWatches.append(std::move(watch));
}

// Queued: behind messages that wait for the target; Full: the target runs
// but has no room now.
enum class Route { Written, Queued, Full, NotRunning, TooLarge };

// Writes the text into the target's mailslot, never waiting for room; or,
// when messages for the target wait in the queue or it has no room now,
// queues the message behind them, under the same lock, so that nothing
// written meanwhile can overtake it.
Route writeOrQueue(ConfluoContext &context, const Message &message, const SoString &text)
{
    // The size is checked before the lock is taken, so an oversize text is never queued.
    if (text.size() > InterAppStream::maxMessageSize)
        return Route::TooLarge;
    ConfluoData::MessageQueue &outgoing = context.data().outgoing;
    // The lock on the outgoing queue spans the check, the write and the append, so a message that
    // another thread queues for this target cannot slip between them.
    const ObjectLock lock(outgoing);
    if (!context.stream())
        return Route::NotRunning;
    Route route = Route::Queued;
    // Only a target with nothing waiting in the queue is written directly. Otherwise route stays
    // Queued and the message goes behind the others.
    if (!outgoing.hasTarget(message.target)) {
        switch (context.stream()->write(message.target, text)) {
        case InterAppStream::WriteResult::Written:
            return Route::Written;
        case InterAppStream::WriteResult::TooLarge:
            return Route::TooLarge;
        case InterAppStream::WriteResult::NotRunning:
            return Route::NotRunning;
        case InterAppStream::WriteResult::Full:
        case InterAppStream::WriteResult::Failed: // the target runs; retried on the next pass
            route = Route::Full;
            break;
        }
    }
    // Queued and Full both end here with the message appended, to be written later by the
    // messaging thread.
    outgoing.append(std::make_unique<Message>(message));
    return route;
}

// Starts the target unless it runs; false, with the error reply sent, when
// it cannot be started.
bool launchUnlessRunning(const Message &message, const SoString &launchParams)
{
    const auto connector = ConfluoConnector::current();
    if (connector->isRunning(message.target))
        return true;
    CONFLUO_TRACE("LAUNCHING TARGET", message);
    if (connector->launchTarget(message.target, launchParams, false))
        return true;
    // IntoLocalQueue puts the error straight into the sender's incoming queue when the sender is a
    // context of this process.
    sendError(message, SendError::NotLaunched, SendError::SendPathCode, Confluo::ErrorReply::IntoLocalQueue);
    return false;
}

// The synchronous part of a send: the target's start, then every handler
// of the message's serial number.
bool waitForHandlers(ConfluoContext &context, const Message &message, bool queued, int waitSeconds)
{
    if (queued) {
        const auto connector = ConfluoConnector::current();
        // A queued target is first given time to be running, because its handlers cannot answer
        // before then.
        const QDeadlineTimer running = WaitLimit::clamp(QDeadlineTimer(waitForTargetMs));
        while (!running.hasExpired() && !connector->isRunning(message.target))
            QThread::msleep(waitStepMs);
    }
    const QDeadlineTimer answered = WaitLimit::clamp(QDeadlineTimer(qint64(waitSeconds) * 1000));
    // Each pass pumps the library so that replies are processed and their handlers leave. It
    // sleeps only while the serial number is still registered, so a wait that has just finished
    // returns without the extra 100 ms.
    while (context.handlers().hasSerial(message.serialNumber)) {
        if (answered.hasExpired())
            return false;
        pumpLibrary(PumpMode::ProcessAndSend);
        if (context.handlers().hasSerial(message.serialNumber))
            QThread::msleep(waitStepMs);
    }
    return true;
}

} // namespace

std::shared_ptr<ConfluoContext> contextForSender(const SoString &sender)
{
    // An empty or unknown sender falls back to the current context, which can be null; callers
    // check for that.
    if (!sender.isEmpty()) {
        if (auto context = ConfluoContext::find(sender))
            return context;
    }
    return ConfluoContext::current();
}

bool send(Message &message, Launch launch, int waitSeconds, const SoString &launchParams)
{
    const auto context = contextForSender(message.sender);
    SoString text;
    {
        const ObjectLock lock(message);
        // An empty Scriptane message with no status fields has nothing to carry, so it counts as
        // sent.
        if (message.type == MessageType::Scriptane && message.body.isEmpty() && !hasLegacyStatus(message))
            return true;
    }
    // The target is checked before any numbering, so an invalid target uses up no serial number.
    if (!Specifier(message.target).isValid()) {
        sendError(message, SendError::InvalidSpecifier, SendError::SendPathCode, Confluo::ErrorReply::IntoLocalQueue);
        return false;
    }
    {
        const ObjectLock lock(message);
        // A Timeout message whose TIMEOUT_DETECTOR header is SENDER goes no further and counts as
        // success.
        if (message.type == MessageType::Timeout && headerIs(message, TimeoutDetector, DetectorSender))
            return true;
        // The serial number and the sender are filled in only when they are missing, so a message
        // sent again keeps its number.
        if (context && message.serialNumber == 0)
            message.serialNumber = context->serials().take();
        if (context && message.sender.isEmpty())
            message.sender = context->specifier();
        message.timestamp = Clock::now();
        // Processed is added when the caller asked for any status, or asked for none but has a
        // handler waiting on this serial number. Ignore and Debug messages never get it, and it is
        // never added twice.
        if (message.type != MessageType::Ignore) {
            const bool wanted
                = message.request.isEmpty() ? (context && context->handlers().hasSerial(message.serialNumber)) : true;
            if (wanted && message.type != MessageType::Debug && !message.request.contains(MessageType::Processed))
                message.request.append(MessageType::Processed);
        }
        // The text is made under the same lock as the field updates, so it matches them.
        if (!message.toText(&text)) {
            qCWarning(lcMessaging) << SendError::CannotStream;
            sendError(message, SendError::CannotStream, SendError::SendPathCode, Confluo::ErrorReply::IntoLocalQueue);
            return false;
        }
    }
    // From here on only the snapshot is used, so no message lock is held while writing, launching
    // or waiting.
    const Message snapshot = message;
    CONFLUO_TRACE("SEND", snapshot);

    const auto local = ConfluoContext::find(snapshot.target);
    // A target that is a context here is always delivered locally. Without a sending context
    // nothing can be written or queued, and that is treated as NotRunning.
    const Route route = local ? Route::Written : context ? writeOrQueue(*context, snapshot, text) : Route::NotRunning;
    if (local) {
        deliverLocally(*local, snapshot);
    } else if (route == Route::TooLarge) {
        qCWarning(lcMessaging) << SendError::TooLarge << text.size() << "bytes for" << snapshot.target;
        sendError(snapshot, SendError::TooLarge, SendError::SendPathCode, Confluo::ErrorReply::IntoLocalQueue);
        return false;
    } else if (route == Route::NotRunning) {
        if (launch == Launch::Never) {
            sendError(snapshot, SendError::LaunchingSuppressed, SendError::SendPathCode,
                      Confluo::ErrorReply::IntoLocalQueue);
            return false;
        }
        // Once the target has been started, the message joins the outgoing queue rather than being
        // written at once.
        if (!launchUnlessRunning(snapshot, launchParams))
            return false;
        // Without a sending context there is no outgoing queue to hold the message.
        if (!context)
            return false;
        context->data().outgoing.append(std::make_unique<Message>(snapshot));
    } else if (route == Route::Queued && launch == Launch::IfNotRunning
               && !launchUnlessRunning(snapshot, launchParams)) {
        // Queued behind messages for a target that has ended since: it is
        // started again, and when that fails this message goes no further.
        context->data().outgoing.take(snapshot.serialNumber);
        return false;
    }
    // Every route that did not fail and did not deliver left it queued.
    const bool queued = route != Route::Written;
    // The messaging thread is woken so that it handles the newly queued message.
    if (queued) {
        CONFLUO_TRACE("ENQUEUED OUTGOING MESSAGE", snapshot);
        ConfluoThread::wakeProcessThread();
    }

    // A timeout watch is queued for messages that request Timeout, unless their TIMEOUT_DETECTOR
    // header is TARGET.
    if (context && requestsStatus(snapshot, MessageType::Timeout)
        && !headerIs(snapshot, TimeoutDetector, DetectorTarget))
        queueTimeoutWatch(*context, snapshot);

    // Without a context there are no registered handlers to wait for, so the send is done at once.
    if (waitSeconds > 0 && context)
        return waitForHandlers(*context, snapshot, queued, waitSeconds);
    return true;
}

bool sendStatus(const Message &message, QByteArrayView statusWord, const StatusReplyContent &content)
{
    // The reply goes out from the context of the answered message's target, which is the side that
    // received it.
    const auto context = contextForSender(message.target);
    if (!context)
        return false;
    auto reply = makeStatusReply(message, statusWord, content, context->specifier(), context->serials());
    // A null reply means the status was not requested, and that is not a failure.
    if (!reply)
        return true;
    return send(*reply, Launch::Never, 0, {});
}

bool sendResult(const Message &message, const SoString &text)
{
    return sendStatus(message, MessageType::Result, {text, 0});
}

bool sendError(const Message &message, QByteArrayView text, quint32 code, ErrorReply delivery)
{
    // The work is done on a copy, so the sender and request added here do not change the caller's
    // message.
    Message asked = message;
    {
        const ObjectLock lock(asked);
        // An error about an error goes nowhere, so that two parties that
        // cannot reach each other do not bounce errors forever.
        if (asked.type.startsWith(MessageType::Error))
            return false;
        // A missing sender is taken from the current context. With none, there is nobody to report
        // to and the result is false.
        if (asked.sender.isEmpty()) {
            if (const auto current = ConfluoContext::current())
                asked.sender = current->specifier();
        }
        if (asked.sender.isEmpty())
            return false;
        // Error is added to the request because makeStatusReply answers only requested statuses;
        // this makes sure the reply is always built.
        if (!asked.request.contains(MessageType::Error))
            asked.request.append(MessageType::Error);
    }
    const auto context = contextForSender(asked.target);
    // With no context, the serial number comes from a local counter that starts at 1.
    Confluo::SerialCounter fallback;
    const SoString own = context ? context->specifier() : SoString();
    auto reply = makeStatusReply(asked, MessageType::Error, {text.toByteArray(), code}, own,
                                 context ? context->serials() : fallback);
    if (!reply)
        return false;
    // A reply to a local context skips send() altogether; a reply to any other target still goes
    // through it.
    if (delivery == ErrorReply::IntoLocalQueue) {
        if (const auto local = ConfluoContext::find(reply->target)) {
            local->data().incoming.append(std::move(reply));
            return true;
        }
    }
    return send(*reply, Launch::Never, 0, {});
}

} // namespace ScObjects::Confluo
