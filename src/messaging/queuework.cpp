/*
 * Walks a context's outgoing queue and time-out watches, removing what has expired and writing
 * what can be sent. retryOutgoing holds the outgoing queue's lock for the whole pass. It first
 * expires both queues, then tries each message on the stream and restamps the ones that stay.
 * stamp records the first queued time in a QUEUESTAMP header, so the wait limit counts from then
 * even though timestamp is refreshed on each retry.
 */
#include "messaging/queuework.h"

#include "messaging/clock.h"
#include "messaging/confluocontext.h"
#include "messaging/forwarding.h"
#include "messaging/messagetypes.h"
#include "messaging/messaginglogging_p.h"
#include "messaging/sendpath.h"

#include <QSet>

namespace ScObjects::QueueWork {

using Confluo::Message;
using ConfluoData::MessageQueue;

namespace {

constexpr QByteArrayView QueueStamp = "QUEUESTAMP";

// A timeout of 0 means the message never expires. Example: timestamp 100 and timeout 30 expire
// once now reaches 130.
bool hasExpired(const Message &message, quint64 now)
{
    const ObjectLock lock(message);
    return message.timeout != 0 && now >= message.timestamp + message.timeout;
}

void notifyTimeout(ConfluoContext &context, const Message &expired, bool isWatch)
{
    CONFLUO_TRACE("REMOVING MSG - NOTIFYING SENDER", expired);
    const auto detector = expired.header(Confluo::TimeoutDetector);
    // No reply when the message did not ask for a Timeout status, or when it already carries the
    // sender-detector mark this function sets on its own replies, so a time-out reply never causes
    // another.
    if (!Confluo::requestsStatus(expired, Confluo::MessageType::Timeout)
        || (detector && *detector == Confluo::DetectorSender))
        return;
    Message asked = expired;
    if (isWatch) // a watch stands for the message, with target and sender swapped
        std::swap(asked.target, asked.sender);
    auto reply
        = Confluo::makeStatusReply(asked, Confluo::MessageType::Timeout, {}, context.specifier(), context.serials());
    if (!reply)
        return;
    reply->setHeader(Confluo::TimeoutDetector.toByteArray(), Confluo::DetectorSender.toByteArray());
    // The reply goes straight into the incoming queue of the local context that owns its target;
    // when no context of this process has that name, it is dropped here.
    if (const auto local = ConfluoContext::find(reply->target))
        local->data().incoming.append(std::move(reply));
    if (expired.type != Confluo::MessageType::Debug)
        Confluo::Forwarding::forward(Confluo::Forwarding::Channel::Messages, context, "timed out");
}

void expireQueue(ConfluoContext &context, MessageQueue &queue, bool isWatch)
{
    const quint64 now = Clock::now();
    std::vector<MessageQueue::MessagePtr> staying;
    // Survivors go back to the front in their old order, ahead of anything queued meanwhile.
    for (auto &message : queue.takeAll()) {
        if (hasExpired(*message, now))
            notifyTimeout(context, *message, isWatch);
        else
            staying.push_back(std::move(message));
    }
    queue.prepend(std::move(staying));
}

// Keeps a message waiting, or, once it has waited the queue limit, lets it
// expire at the next check.
void stamp(Message &message, quint64 now)
{
    const ObjectLock lock(message);
    // The first stamp copies timestamp into the header; later passes read it back, so queued stays
    // the original enqueue time.
    quint64 queued = message.timestamp;
    if (const auto header = message.header(QueueStamp))
        queued = header->toULongLong();
    else
        message.setHeader(QueueStamp.toByteArray(), QByteArray::number(queued));
    // Example with limit 600 and queued 1000: at now 1500, timestamp becomes 1500 and the message
    // keeps waiting. At now 1600, timestamp returns to 1000 and timeout becomes 1 or is capped at
    // 599, so hasExpired holds at the next check.
    if (now < queued + queueLimitSeconds) {
        message.timestamp = now;
        return;
    }
    message.timestamp = queued;
    if (message.timeout == 0)
        message.timeout = 1;
    else if (message.timeout >= queueLimitSeconds)
        message.timeout = queueLimitSeconds - 1;
}

} // namespace

void expireMessages(ConfluoContext &context)
{
    expireQueue(context, context.data().outgoing, false);
    expireQueue(context, context.data().timeoutWatches, true);
}

void retryOutgoing(ConfluoContext &context)
{
    MessageQueue &queue = context.data().outgoing;
    // The whole pass holds the queue, so that a send of the application
    // cannot slip past a message that is being retried.
    const ObjectLock lock(queue);
    expireMessages(context);
    InterAppStream *stream = context.stream();
    QSet<SoString> failed;
    std::vector<MessageQueue::MessagePtr> staying;
    const quint64 now = Clock::now();
    for (auto &message : queue.takeAll()) {
        SoString text;
        // A message that cannot be turned into text, or any message when the context has no
        // stream, is dropped from the queue without a reply.
        if (!stream || !message->toText(&text))
            continue; // nothing can ever send it
        // Targets are lower-cased, so failures of the same target are grouped regardless of case.
        const SoString target = message->target.toLower();
        // After one failed write to a target, its later messages are not tried in this pass, which
        // keeps them in order behind the failed one.
        if (!failed.contains(target)) {
            const auto written = stream->write(target, text);
            if (written == InterAppStream::WriteResult::Written) {
                CONFLUO_TRACE("SEND ENQUEUED MESSAGE", *message);
                continue;
            }
            // A message too large to send will never fit, so an error reply is queued locally and
            // the message is dropped rather than retried.
            if (written == InterAppStream::WriteResult::TooLarge) {
                Confluo::sendError(*message, Confluo::SendError::TooLarge, Confluo::SendError::SendPathCode,
                                   Confluo::ErrorReply::IntoLocalQueue);
                continue;
            }
            failed.insert(target);
        }
        stamp(*message, now);
        CONFLUO_TRACE("REQUEUED MESSAGE", *message);
        staying.push_back(std::move(message));
    }
    // Messages queued by the application meanwhile go behind the old ones.
    queue.prepend(std::move(staying));
}

} // namespace ScObjects::QueueWork
