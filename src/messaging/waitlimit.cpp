/*
 * Keeps a per-thread deadline that WaitLimit objects narrow for their own lifetime and restore
 * when they are destroyed.
 */
#include "messaging/waitlimit.h"

namespace ScObjects::Confluo {

namespace {
thread_local QDeadlineTimer t_limit(QDeadlineTimer::Forever);
} // namespace

WaitLimit::WaitLimit(QDeadlineTimer deadline)
    : m_previous(t_limit)
{
    // Clamping before storing means an inner limit can only shorten the current one: an inner 5 s
    // inside an outer 2 s stays 2 s.
    t_limit = clamp(deadline);
}

WaitLimit::~WaitLimit()
{
    t_limit = m_previous;
}

QDeadlineTimer WaitLimit::clamp(QDeadlineTimer wanted)
{
    return t_limit < wanted ? t_limit : wanted;
}

} // namespace ScObjects::Confluo
