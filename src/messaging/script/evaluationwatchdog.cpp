/*
 * One thread, started on first arm, waits for the deadline of the outermost armed evaluation and
 * interrupts its engine once it passes. arm and disarm count nesting depth: only the first arm
 * sets engine and deadline, and only the last disarm clears the interruption. Calls must pair. A
 * disarm with nothing armed changes nothing and returns the current fired flag.
 */
#include "messaging/script/evaluationwatchdog.h"

#include <QJSEngine>

namespace ScObjects {

EvaluationWatchdog::EvaluationWatchdog(std::chrono::milliseconds limit)
    : m_limit(limit)
{ }

EvaluationWatchdog::~EvaluationWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        // stop is set under the lock and then notified, so run sees it and returns before join.
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void EvaluationWatchdog::setLimit(std::chrono::milliseconds limit)
{
    const std::lock_guard lock(m_mutex);
    // A new limit applies from the next outermost arm, not to a deadline already running.
    m_limit = limit;
}

void EvaluationWatchdog::arm(QJSEngine *engine)
{
    {
        const std::lock_guard lock(m_mutex);
        // A nested arm returns without notifying, keeping the outer deadline and engine.
        if (m_depth++ > 0)
            return;
        m_engine = engine;
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_fired = false;
        if (!m_thread.joinable()) // started on first use: most processes never need it
            m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

bool EvaluationWatchdog::disarm()
{
    const std::lock_guard lock(m_mutex);
    const bool fired = m_fired;
    if (m_depth > 0 && --m_depth == 0) {
        // Without this the engine would stay interrupted and refuse later scripts.
        if (m_fired)
            m_engine->setInterrupted(false);
        m_fired = false;
        m_engine = nullptr;
    }
    return fired;
}

void EvaluationWatchdog::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // With nothing armed or already fired, the thread waits for a change rather than firing
        // again.
        if (m_depth == 0 || m_fired) {
            m_changed.wait(lock);
            continue;
        }
        const auto deadline = m_deadline;
        m_changed.wait_until(lock, deadline);
        // The wakeup may be a notify, a spurious wake or a new arm. The thread fires only if the
        // same deadline is still armed and has really passed; otherwise the loop takes up the
        // current deadline.
        if (!m_stop && m_depth > 0 && !m_fired && m_deadline == deadline
            && std::chrono::steady_clock::now() >= deadline) {
            m_engine->setInterrupted(true);
            m_fired = true;
        }
    }
}

} // namespace ScObjects
