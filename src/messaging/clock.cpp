/*
 * Gives the messaging library's time from a replaceable function, or else from the system clock in
 * whole seconds.
 */
#include "messaging/clock.h"

#include <QDateTime>

#include <atomic>

namespace ScObjects::Clock {

namespace {
std::atomic<Source> s_source{nullptr};
}

quint64 now()
{
    // The atomic lets a test swap the source while another thread reads the time.
    if (const Source source = s_source.load())
        return source();
    return quint64(QDateTime::currentSecsSinceEpoch());
}

void setSource(Source source)
{
    s_source = source;
}

} // namespace ScObjects::Clock
