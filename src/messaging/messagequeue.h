#pragma once

#include "messaging/message.h"

#include <memory>
#include <vector>

namespace ScObjects::ConfluoData {

// An ordered list of owned messages, oldest first. Every operation holds
// the queue's lock, so the messaging thread and the application's thread
// may share one queue.
class MessageQueue : public SoLockable
{
public:
    using MessagePtr = std::unique_ptr<Confluo::Message>;
    // The serial number that stands for any message.
    static constexpr quint32 AnySerial = 0xFFFFFFFF;

    void append(MessagePtr message);
    // Puts messages back in front of the queue, in their order.
    void prepend(std::vector<MessagePtr> messages);
    // The message with that serial number, or the oldest one for
    // AnySerial; null when there is none.
    MessagePtr take(quint32 serial = AnySerial);
    // Every message, which leaves the queue empty.
    std::vector<MessagePtr> takeAll();
    // Removes every message with that serial number; how many went.
    int remove(quint32 serial);
    // Removes every message for that target; how many went.
    int removeTarget(QByteArrayView target);

    bool isEmpty() const;
    qsizetype size() const;
    bool hasSerial(quint32 serial) const;
    // Whether a message for that target waits (targets compare without
    // regard to letter case, as mailslot names do).
    bool hasTarget(QByteArrayView target) const;
    // Copies, for diagnostics and tests.
    std::vector<MessagePtr> snapshot() const;

private:
    std::vector<MessagePtr> m_messages;
};

} // namespace ScObjects::ConfluoData
