/*
 * Keeps, per channel, the list of processes that asked for copies, in one static mutex-guarded
 * table, and writes copies to them. addReceiver() and removeReceiver() edit a list under the lock.
 * receivers() and forward() work on a copy taken under the lock, so forward() writes without
 * holding the mutex and can call removeReceiver() as it goes.
 */
#include "messaging/forwarding.h"

#include "messaging/clock.h"
#include "messaging/confluocontext.h"
#include "messaging/message.h"
#include "messaging/messagetypes.h"

#include <mutex>

namespace ScObjects::Confluo::Forwarding {

namespace {

struct Receiver
{
    SoString specifier;
    qint64 process = 0;
};

struct Receivers
{
    std::mutex mutex;
    // Indexed by the Channel value; the three lists match the three enumerators.
    QList<Receiver> lists[3];
};

Receivers &state()
{
    static Receivers receivers;
    return receivers;
}

QList<Receiver> receiversOf(Channel channel)
{
    Receivers &receivers = state();
    const std::lock_guard locker(receivers.mutex);
    return receivers.lists[int(channel)];
}

} // namespace

void addReceiver(Channel channel, const SoString &specifier, qint64 process)
{
    Receivers &receivers = state();
    const std::lock_guard locker(receivers.mutex);
    QList<Receiver> &list = receivers.lists[int(channel)];
    // Adding a specifier again replaces its entry, so each specifier appears once, at the end,
    // with the newest process id; an empty specifier only removes.
    list.removeIf([&](const Receiver &receiver) { return receiver.specifier == specifier; });
    if (!specifier.isEmpty())
        list.append({specifier, process});
}

void removeReceiver(Channel channel, const SoString &specifier)
{
    Receivers &receivers = state();
    const std::lock_guard locker(receivers.mutex);
    receivers.lists[int(channel)].removeIf([&](const Receiver &receiver) { return receiver.specifier == specifier; });
}

QList<SoString> receivers(Channel channel)
{
    QList<SoString> specifiers;
    for (const Receiver &receiver : receiversOf(channel))
        specifiers.append(receiver.specifier);
    return specifiers;
}

void forward(Channel channel, ConfluoContext &context, QByteArrayView text)
{
    InterAppStream *stream = context.stream();
    if (!stream)
        return;
    for (const Receiver &receiver : receiversOf(channel)) {
        // The receiver is dropped from the shared list, but the copy being looped over is
        // unaffected.
        if (!InterAppStream::isOwnedBy(receiver.specifier, receiver.process)) {
            removeReceiver(channel, receiver.specifier);
            continue;
        }
        Message copy;
        copy.type = MessageType::Log.toByteArray();
        copy.target = receiver.specifier;
        copy.sender = context.specifier();
        // Each copy takes a fresh serial number from the context.
        copy.serialNumber = context.serials().take();
        copy.timestamp = Clock::now();
        copy.body = text.toByteArray();
        SoString wire;
        // A copy that cannot be encoded is skipped, and the result of the write is ignored.
        if (copy.toText(&wire))
            stream->write(receiver.specifier, wire);
    }
}

} // namespace ScObjects::Confluo::Forwarding
