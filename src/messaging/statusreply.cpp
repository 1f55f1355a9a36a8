/*
 * Decides whether a message asked for a status and builds the reply for it, reading the answered
 * message under its lock.
 */
#include "messaging/statusreply.h"

#include "messaging/messagetypes.h"
#include "messaging/serialcounter.h"

namespace ScObjects::Confluo {

bool requestsStatus(const Message &message, QByteArrayView status)
{
    const ObjectLock lock(message);
    return message.request.contains(status);
}

std::unique_ptr<Message> makeStatusReply(const Message &answered, QByteArrayView status,
                                         const StatusReplyContent &content, const SoString &ownSpecifier,
                                         SerialCounter &counter)
{
    // Only these five words produce replies; any other word gives null even when the request
    // contains it.
    const bool known = status == MessageType::Received || status == MessageType::Processed
        || status == MessageType::Result || status == MessageType::Error || status == MessageType::Timeout;
    if (!known || !requestsStatus(answered, status))
        return nullptr;

    const ObjectLock lock(answered);
    const Message &snapshot = answered;
    // A result carries the answered message along; the others start afresh.
    auto reply = status == MessageType::Result ? std::make_unique<Message>(answered) : std::make_unique<Message>();
    reply->target = snapshot.sender;
    // When the answered message has no target, the replying context's own specifier becomes the
    // sender.
    reply->sender = snapshot.target.isEmpty() ? ownSpecifier : snapshot.target;
    // Request and timeout are cleared, so the reply itself asks for no status.
    reply->request.clear();
    reply->timeout = 0;
    // A message with a version gets a reply typed with the status word, followed by its own type
    // unless that type is standard, and the reply keeps its serial number. A message without a
    // version gets a reply that keeps its type and takes a new number from counter.
    if (!snapshot.version.isEmpty()) {
        reply->serialNumber = snapshot.serialNumber;
        reply->type = status.toByteArray();
        if (!isStandardType(snapshot.type))
            reply->type += snapshot.type;
    } else {
        reply->type = snapshot.type;
        reply->serialNumber = counter.take();
    }
    if (status == MessageType::Result) {
        reply->body = content.text;
    } else if (status == MessageType::Error) {
        reply->body = content.text;
        // The error code is written as decimal text, so the send path's code is 59.
        reply->setHeader(HeaderName::ErrorCode.toByteArray(), QByteArray::number(content.errorCode));
    }
    return reply;
}

} // namespace ScObjects::Confluo
