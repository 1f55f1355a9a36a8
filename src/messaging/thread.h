#pragma once

#include "messaging/solockable.h"

#include <QList>

#include <atomic>
#include <thread>

namespace ScObjects {

// A platform thread that is created suspended and started with start().
// Its body sleeps on a wake event, and on any descriptors it is given, so
// that both a wake() and arriving data end a sleep early.
class Thread : public SoLockable
{
public:
    static constexpr int finishWaitMs = 600000;

    Thread();
    virtual ~Thread();
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    // The body; runs between onStart() and onExit().
    virtual void run() = 0;
    // Waits at most finishWaitMs for the body to end; true when it ended.
    virtual bool waitFinished();
    virtual void onStart() { }
    virtual void onExit() { }
    // Sleeps at most ms milliseconds; a wake() or a readable descriptor of
    // watched ends the sleep early. Returns true when it was woken.
    virtual bool sleep(int ms, const QList<int> &watched = {});
    virtual void wake();
    // Starts the body once; false when the thread could not be created.
    virtual bool start();

    bool isRunning() const { return m_running.load(); }

private:
    void body();

    int m_wakeFd = -1;     // auto-reset: reading it clears it
    int m_finishedFd = -1; // set once the body has ended
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace ScObjects
