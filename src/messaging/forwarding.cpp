#include "messaging/forwarding.h"

#include "messaging/confluocontext.h"
#include "messaging/messagetypes.h"
#include "messaging/sendpath.h"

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

QList<SoString> receivers(Channel channel)
{
    Receivers &receivers = state();
    const std::lock_guard locker(receivers.mutex);
    return receivers.lists[int(channel)];
}

void forward(Channel channel, ConfluoContext &context, QByteArrayView text)
{
    for (const SoString &receiver : receivers(channel)) {
        Message copy;
        copy.type = MessageType::Log.toByteArray();
        copy.target = receiver;
        copy.sender = context.specifier();
        copy.body = text.toByteArray();
        send(copy, false, 0, {});
    }
}

} // namespace ScObjects::Confluo::Forwarding
