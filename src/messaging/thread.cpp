/*
 * Runs body() on a std::thread and uses two non-blocking eventfds. One lets wake() end sleep()
 * early; the other signals that the body has finished, so waitFinished() can give up after
 * finishWaitMs instead of joining without limit. The destructor joins any thread still joinable.
 */
#include "messaging/thread.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace ScObjects {

namespace {

void setEvent(int fd)
{
    // Each write adds to the eventfd counter, so several wakes before a read collapse into a
    // single one.
    const eventfd_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

void resetEvent(int fd)
{
    // One read clears the whole counter; on an fd that is already clear, the non-blocking read
    // simply fails and that is ignored.
    eventfd_t value = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd, &value, sizeof value);
}

} // namespace

Thread::Thread()
    : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    , m_finishedFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{ }

Thread::~Thread()
{
    // A subclass stops its body before it goes; this only reaps the thread.
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_wakeFd);
    ::close(m_finishedFd);
}

bool Thread::start()
{
    // Fails when either eventfd could not be created or an earlier thread has not been joined yet.
    if (m_wakeFd < 0 || m_finishedFd < 0 || m_thread.joinable())
        return false;
    m_running = true;
    m_thread = std::thread([this] { body(); });
    return true;
}

void Thread::body()
{
    onStart();
    run();
    onExit();
    // The finished event is signalled only after onExit() has returned.
    m_running = false;
    setEvent(m_finishedFd);
}

bool Thread::waitFinished()
{
    if (!m_thread.joinable())
        return true;
    pollfd finished{m_finishedFd, POLLIN, 0};
    const QDeadlineTimer deadline(finishWaitMs);
    // poll is retried after signal interruptions with the time still left. A timeout leaves
    // revents empty, so the method returns false without joining.
    while (::poll(&finished, 1, int(deadline.remainingTime())) < 0 && errno == EINTR) { }
    if (!(finished.revents & POLLIN))
        return false;
    m_thread.join();
    return true;
}

bool Thread::sleep(int ms, const QList<int> &watched)
{
    QList<pollfd> waits{{m_wakeFd, POLLIN, 0}};
    for (const int fd : watched) {
        if (fd >= 0)
            waits.append({fd, POLLIN, 0});
    }
    // A timeout or poll error returns false.
    if (::poll(waits.data(), nfds_t(waits.size()), ms) <= 0)
        return false;
    // A watched fd that is readable without a wake also returns false, so true always means
    // wake(). The wake event is then reset so that the next sleep blocks again.
    if (waits[0].revents & POLLIN) {
        resetEvent(m_wakeFd);
        return true;
    }
    return false;
}

void Thread::wake()
{
    setEvent(m_wakeFd);
}

} // namespace ScObjects
