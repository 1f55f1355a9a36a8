#pragma once

#include "messaging/interappstream.h"
#include "messaging/thread.h"

#include <QMap>

#include <functional>
#include <memory>

namespace ScObjects {

class ConfluoContext;

namespace Confluo {
class Message;
}

class ThreadMsgHandler;

// The process's messaging thread. Every 100 ms, and at once when a mailslot
// it watches receives something or when it is woken, it answers control
// requests from its own control mailslot (the context's specifier with
// "#thread"), reads every context's mailslot into its incoming queue and
// retries its outgoing queue. It never processes incoming messages: that is
// the application's pump.
class ConfluoThread : public Thread
{
public:
    static constexpr int pumpIntervalMs = 100;

    explicit ConfluoThread(std::shared_ptr<ConfluoContext> context);
    ~ConfluoThread() override;

    // The control specifier of a specifier: application, instance, version
    // and locale, then "#thread".
    static SoString controlSpecifier(const SoString &specifier);

    // Opens the control mailslot; done before start() so that the thread
    // answers as soon as setup returns. False when no name could be had.
    bool openControlStream();
    void run() override;
    // Sets the stop flag, wakes the thread and waits for it.
    void stop();

    // The specifier of the control mailslot, once the thread has opened it.
    SoString ownSpecifier() const;
    std::shared_ptr<ConfluoContext> context() const { return m_context; }
    // The thread handler of that name ("MAIN", "DIAGNOSTICS", ...).
    ThreadMsgHandler *handler(QByteArrayView name) const;

    // Writes text to target through the control mailslot's stream.
    bool sendControl(const SoString &target, const SoString &text);

    // One pass: control requests, then every context's queues.
    void pumpOnce();
    // The control requests this thread has answered.
    struct PingData
    {
        quint64 answered = 0;
        SoString lastAsker;
        SoString lastKey;
        quint64 lastAt = 0; // seconds since 1970; 0 before the first
    };
    void recordPing(const SoString &asker, const SoString &key);
    PingData pingData() const;

    // Pump statistics, in milliseconds.
    qint64 averagePumpInterval() const;
    qint64 lastPumpAgo() const;

    // Called, on the messaging thread, when another application asks this
    // one to raise its main window, with the activation token it handed
    // over (empty when none came, or a malformed one).
    void setBringToFront(std::function<void(const QByteArray &activationToken)> raise);
    bool bringToFront(const QByteArray &activationToken = {});

    // The one thread of the process, as setup started it.
    static std::shared_ptr<ConfluoThread> processThread();
    static void startProcessThread(std::shared_ptr<ConfluoContext> context);
    static void stopProcessThread();
    // Ends the current sleep of the process's thread, if there is one.
    static void wakeProcessThread();

private:
    void answerControl();
    QList<int> watchedDescriptors() const;

    std::shared_ptr<ConfluoContext> m_context;
    std::unique_ptr<InterAppStream> m_control;
    std::atomic<bool> m_stop{false};
    QMap<SoString, std::shared_ptr<ThreadMsgHandler>> m_handlers;
    std::function<void(const QByteArray &)> m_raise;
    PingData m_pings;
    qint64 m_lastPumpMs = 0;
    qint64 m_averageIntervalMs = 0;
};

} // namespace ScObjects
