#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

namespace ScObjects {

// Stops a script that runs too long. While armed, an evaluation that passes
// the limit is interrupted from the watchdog's own thread (the script
// engine allows that from any thread); disarming clears the interruption so
// that the engine runs scripts again. Arming inside an armed evaluation
// (a script that pumps and so runs a nested one) keeps the outer deadline.
class EvaluationWatchdog
{
public:
    explicit EvaluationWatchdog(std::chrono::milliseconds limit);
    ~EvaluationWatchdog();
    EvaluationWatchdog(const EvaluationWatchdog &) = delete;
    EvaluationWatchdog &operator=(const EvaluationWatchdog &) = delete;

    std::chrono::milliseconds limit() const { return m_limit; }
    void setLimit(std::chrono::milliseconds limit);

    void arm(QJSEngine *engine);
    // True when the evaluation was interrupted for running past the limit.
    bool disarm();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    std::chrono::milliseconds m_limit;
    std::chrono::steady_clock::time_point m_deadline;
    QJSEngine *m_engine = nullptr;
    int m_depth = 0;
    bool m_fired = false;
    bool m_stop = false;
};

} // namespace ScObjects
