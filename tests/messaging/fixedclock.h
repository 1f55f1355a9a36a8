#pragma once

#include "messaging/clock.h"

// Puts the messaging clock at a known second for the life of the object.
class FixedClock
{
public:
    explicit FixedClock(quint64 now)
    {
        s_now = now;
        ScObjects::Clock::setSource([] { return s_now; });
    }
    ~FixedClock() { ScObjects::Clock::setSource(nullptr); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

    void set(quint64 now) { s_now = now; }

private:
    static inline quint64 s_now = 0;
};
