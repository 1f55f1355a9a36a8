/*
 * Runs the single background messaging thread of the process. The thread opens a control stream
 * under the own specifier with the suffix "thread" and waits until the context is set up. It then
 * loops: each pass answers control messages through the MAIN handler, drains every registered
 * context's incoming stream, and retries that context's outgoing queue. Between passes it sleeps
 * on the watched descriptors. A static mutex-guarded slot holds at most one thread, and start,
 * stop and wake go through that slot. Ping counts, pump timing and the bring-to-front callback sit
 * under the object lock.
 */
#include "messaging/confluothread.h"

#include "messaging/clock.h"
#include "messaging/confluocontext.h"
#include "messaging/controlping.h"
#include "messaging/message.h"
#include "messaging/pump.h"
#include "messaging/queuework.h"
#include "messaging/specifier.h"
#include "messaging/threadhandlers.h"

#include <QDateTime>
#include <mutex>

namespace ScObjects {

using Confluo::Forwarding::Channel;

namespace {

// Poll step while waiting for the context's setup to finish.
constexpr int setupStepMs = 10;

struct ProcessThread
{
    std::mutex mutex;
    std::shared_ptr<ConfluoThread> thread;
};

ProcessThread &processThreadState()
{
    static ProcessThread state;
    return state;
}

} // namespace

ConfluoThread::ConfluoThread(std::shared_ptr<ConfluoContext> context)
    : m_context(std::move(context))
{
    // Handlers are keyed by name; handler() returns null for any name not inserted here.
    m_handlers.insert("MAIN", std::make_shared<ThreadMainMsgHandler>(*this));
    m_handlers.insert("LAUNCHED", std::make_shared<ThreadLaunchedMsgHandler>(*this));
    m_handlers.insert("DIAGNOSTICS", std::make_shared<ThreadDiagnosticsMsgHandler>(*this));
    m_handlers.insert("INFO", std::make_shared<ThreadInfoMsgHandler>(*this));
    m_handlers.insert("FWDMESSAGES", std::make_shared<ThreadForwardMsgHandler>(*this, Channel::Messages));
    m_handlers.insert("FWDLOGS", std::make_shared<ThreadForwardMsgHandler>(*this, Channel::Logs));
    m_handlers.insert("FWDERRORS", std::make_shared<ThreadForwardMsgHandler>(*this, Channel::Errors));
    m_handlers.insert("BRINGTOFRONT", std::make_shared<ThreadBringToFrontMsgHandler>(*this));
}

ConfluoThread::~ConfluoThread()
{
    stop();
}

SoString ConfluoThread::controlSpecifier(const SoString &specifier)
{
    // An invalid specifier gives an empty control specifier.
    Confluo::Specifier parts(specifier, Confluo::Specifier::ForResolution);
    if (!parts.isValid())
        return {};
    parts.setSuffix("thread");
    return parts.toString();
}

bool ConfluoThread::openControlStream()
{
    const ObjectLock lock(*this);
    // Opened at most once. Both startProcessThread and run call this, and the second call reuses
    // the stream.
    if (!m_control)
        m_control = InterAppStream::openOwnStream(controlSpecifier(m_context->specifier()));
    return m_control != nullptr;
}

void ConfluoThread::run()
{
    if (!openControlStream())
        return; // the context works on without background delivery
    // Stop is checked too, so a stop requested before setup finishes still ends the thread.
    while (!m_stop && !m_context->isSetUp())
        sleep(setupStepMs);
    while (!m_stop) {
        pumpOnce();
        sleep(pumpIntervalMs, watchedDescriptors());
    }
}

void ConfluoThread::stop()
{
    // The flag is set before wake(), so the loop sees it at its next check after waking.
    m_stop = true;
    wake();
    waitFinished();
}

SoString ConfluoThread::ownSpecifier() const
{
    const ObjectLock lock(*this);
    return m_control ? m_control->specifier() : SoString();
}

ThreadMsgHandler *ConfluoThread::handler(QByteArrayView name) const
{
    return m_handlers.value(name.toByteArray()).get();
}

bool ConfluoThread::sendControl(const SoString &target, const SoString &text)
{
    const ObjectLock lock(*this);
    return m_control && m_control->send(target, text);
}

QList<int> ConfluoThread::watchedDescriptors() const
{
    const ObjectLock lock(*this);
    QList<int> descriptors;
    // Covers the control stream plus each context that has a stream; contexts without a stream add
    // nothing.
    if (m_control)
        descriptors.append(m_control->descriptor());
    for (const auto &context : ConfluoContext::all()) {
        if (InterAppStream *stream = context->stream())
            descriptors.append(stream->descriptor());
    }
    return descriptors;
}

void ConfluoThread::pumpOnce()
{
    // Holds the object lock for the whole pass.
    const ObjectLock lock(*this);
    answerControl();
    for (const auto &context : ConfluoContext::all()) {
        receiveIncoming(*context);
        QueueWork::retryOutgoing(*context);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A moving average that gives the newest interval a weight of 1/8. For example, an average of
    // 80 ms and a new interval of 160 ms give (80*7+160)/8 = 90 ms. The first pass only records
    // its time.
    if (m_lastPumpMs)
        m_averageIntervalMs = (m_averageIntervalMs * 7 + (now - m_lastPumpMs)) / 8;
    m_lastPumpMs = now;
}

void ConfluoThread::answerControl()
{
    if (!m_control)
        return;
    auto *main = static_cast<ThreadMainMsgHandler *>(handler("MAIN"));
    while (m_control->hasPending() && m_control->poll()) {
        const qint64 asker = m_control->lastSenderProcess();
        // take() may hold several messages. Each one goes to MAIN together with the sending
        // process id read before it.
        for (const auto &message : Confluo::Message::readAll(m_control->take()))
            main->handle(*message, asker);
    }
}

void ConfluoThread::recordPing(const SoString &asker, const SoString &key)
{
    const ObjectLock lock(*this);
    ++m_pings.answered;
    m_pings.lastAsker = asker;
    m_pings.lastKey = key;
    m_pings.lastAt = Clock::now();
}

ConfluoThread::PingData ConfluoThread::pingData() const
{
    const ObjectLock lock(*this);
    return m_pings;
}

qint64 ConfluoThread::averagePumpInterval() const
{
    const ObjectLock lock(*this);
    return m_averageIntervalMs;
}

qint64 ConfluoThread::lastPumpAgo() const
{
    const ObjectLock lock(*this);
    // -1 until the first pass has run.
    return m_lastPumpMs ? QDateTime::currentMSecsSinceEpoch() - m_lastPumpMs : -1;
}

void ConfluoThread::setBringToFront(std::function<void(const QByteArray &)> raise)
{
    const ObjectLock lock(*this);
    m_raise = std::move(raise);
}

bool ConfluoThread::bringToFront(const QByteArray &activationToken)
{
    // False when no raise callback is set. The callback runs while the object lock is held.
    const ObjectLock lock(*this);
    if (!m_raise)
        return false;
    m_raise(activationToken);
    return true;
}

std::shared_ptr<ConfluoThread> ConfluoThread::processThread()
{
    ProcessThread &state = processThreadState();
    const std::lock_guard locker(state.mutex);
    return state.thread;
}

void ConfluoThread::startProcessThread(std::shared_ptr<ConfluoContext> context)
{
    // Made outside the process mutex: the thread's own lock is taken under
    // it elsewhere only the other way round.
    auto thread = std::make_shared<ConfluoThread>(std::move(context));
    thread->openControlStream();
    {
        ProcessThread &state = processThreadState();
        const std::lock_guard locker(state.mutex);
        // When a thread is already registered, the new one is discarded without being started.
        if (state.thread)
            return;
        state.thread = thread;
    }
    // Started only after the slot holds it, so processThread() can already return it.
    thread->start();
}

void ConfluoThread::stopProcessThread()
{
    std::shared_ptr<ConfluoThread> thread;
    {
        ProcessThread &state = processThreadState();
        const std::lock_guard locker(state.mutex);
        // Moving the pointer out empties the slot, so a second stop finds nothing to stop.
        thread = std::move(state.thread);
    }
    // Stopped here, outside the mutex, whoever holds the last reference.
    if (thread)
        thread->stop();
}

void ConfluoThread::wakeProcessThread()
{
    // Does nothing when no thread is registered.
    if (const auto thread = processThread())
        thread->wake();
}

} // namespace ScObjects
