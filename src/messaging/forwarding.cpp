#include "messaging/forwarding.h"

#include "messaging/clock.h"
#include "messaging/confluocontext.h"
#include "messaging/message.h"
#include "messaging/messagetypes.h"

#include <mutex>

namespace ScObjects::Confluo::Forwarding {

namespace {

struct Receivers
{
    std::mutex mutex;
    QList<SoString> lists[3];
};

Receivers &state()
{
    static Receivers receivers;
    return receivers;
}

} // namespace

void addReceiver(Channel channel, const SoString &specifier)
{
    Receivers &receivers = state();
    const std::lock_guard locker(receivers.mutex);
    QList<SoString> &list = receivers.lists[int(channel)];
    if (!specifier.isEmpty() && !list.contains(specifier))
        list.append(specifier);
}

void removeReceiver(Channel channel, const SoString &specifier)
{
    Receivers &receivers = state();
    const std::lock_guard locker(receivers.mutex);
    receivers.lists[int(channel)].removeAll(specifier);
}

QList<SoString> receivers(Channel channel)
{
    Receivers &receivers = state();
    const std::lock_guard locker(receivers.mutex);
    return receivers.lists[int(channel)];
}

void forward(Channel channel, ConfluoContext &context, QByteArrayView text)
{
    InterAppStream *stream = context.stream();
    if (!stream)
        return;
    for (const SoString &receiver : receivers(channel)) {
        Message copy;
        copy.type = MessageType::Log.toByteArray();
        copy.target = receiver;
        copy.sender = context.specifier();
        copy.serialNumber = context.serials().take();
        copy.timestamp = Clock::now();
        copy.body = text.toByteArray();
        SoString wire;
        if (copy.toText(&wire) && stream->write(receiver, wire) == InterAppStream::WriteResult::NotRunning)
            removeReceiver(channel, receiver);
    }
}

} // namespace ScObjects::Confluo::Forwarding
