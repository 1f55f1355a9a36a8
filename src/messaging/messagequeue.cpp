/*
 * Keeps owned messages oldest first in a vector, and each operation holds the queue's lock for its
 * whole run. Lookups by serial or target also lock each message briefly while reading its field.
 * take, takeAll and the remove calls move messages out or destroy them, while snapshot copies
 * them.
 */
#include "messaging/messagequeue.h"

#include <algorithm>

namespace ScObjects::ConfluoData {

using Confluo::Message;

namespace {

// Reads the serial under the message's own lock, so a thread writing the message cannot race this
// read.
quint32 serialOf(const Message &message)
{
    const ObjectLock lock(message);
    return message.serialNumber;
}

} // namespace

void MessageQueue::append(MessagePtr message)
{
    // A null message is dropped, not queued.
    if (!message)
        return;
    const ObjectLock lock(*this);
    m_messages.push_back(std::move(message));
}

void MessageQueue::prepend(std::vector<MessagePtr> messages)
{
    const ObjectLock lock(*this);
    // Inserted as one block at the front, so the given order stays ahead of the messages already
    // waiting.
    m_messages.insert(m_messages.begin(), std::make_move_iterator(messages.begin()),
                      std::make_move_iterator(messages.end()));
}

MessageQueue::MessagePtr MessageQueue::take(quint32 serial)
{
    const ObjectLock lock(*this);
    const auto it = std::find_if(m_messages.begin(), m_messages.end(), [serial](const MessagePtr &message) {
        // AnySerial matches the first element without reading its serial. Otherwise the oldest
        // message with that serial wins, even when several share it.
        return serial == AnySerial || serialOf(*message) == serial;
    });
    if (it == m_messages.end())
        return nullptr;
    MessagePtr message = std::move(*it);
    m_messages.erase(it);
    return message;
}

std::vector<MessageQueue::MessagePtr> MessageQueue::takeAll()
{
    const ObjectLock lock(*this);
    return std::exchange(m_messages, {});
}

int MessageQueue::remove(quint32 serial)
{
    const ObjectLock lock(*this);
    // Every match goes, not only the first, and the rest keep their order.
    return int(std::erase_if(m_messages, [serial](const MessagePtr &message) { return serialOf(*message) == serial; }));
}

bool MessageQueue::isEmpty() const
{
    const ObjectLock lock(*this);
    return m_messages.empty();
}

qsizetype MessageQueue::size() const
{
    const ObjectLock lock(*this);
    return qsizetype(m_messages.size());
}

bool MessageQueue::hasSerial(quint32 serial) const
{
    const ObjectLock lock(*this);
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [serial](const MessagePtr &message) { return serialOf(*message) == serial; });
}

namespace {

bool isFor(const Confluo::Message &message, QByteArrayView target)
{
    const ObjectLock messageLock(message);
    // A target that differs only in letter case counts as the same target.
    return message.target.compare(target, Qt::CaseInsensitive) == 0;
}

} // namespace

bool MessageQueue::hasTarget(QByteArrayView target) const
{
    const ObjectLock lock(*this);
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [target](const MessagePtr &message) { return isFor(*message, target); });
}

int MessageQueue::removeTarget(QByteArrayView target)
{
    const ObjectLock lock(*this);
    return int(std::erase_if(m_messages, [target](const MessagePtr &message) { return isFor(*message, target); }));
}

std::vector<MessageQueue::MessagePtr> MessageQueue::snapshot() const
{
    const ObjectLock lock(*this);
    std::vector<MessagePtr> copies;
    copies.reserve(m_messages.size());
    for (const MessagePtr &message : m_messages)
        copies.push_back(std::make_unique<Message>(*message));
    return copies;
}

} // namespace ScObjects::ConfluoData
