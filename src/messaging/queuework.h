#pragma once

#include <QtGlobal>

namespace ScObjects {

class ConfluoContext;

// The messaging thread's work on the queues of one context.
namespace QueueWork {

// How long a message may wait in the outgoing queue, in seconds.
inline constexpr quint64 queueLimitSeconds = 600;

// Removes the messages of the outgoing queue and of the time-out watches
// whose time is up, sending the "Timeout" statuses that were asked for.
void expireMessages(ConfluoContext &context);

// Writes the queued outgoing messages whose targets take them, in order;
// a target that failed once is not tried again in the same pass. The rest
// stay queued, stamped, for at most queueLimitSeconds.
void retryOutgoing(ConfluoContext &context);

} // namespace QueueWork
} // namespace ScObjects
