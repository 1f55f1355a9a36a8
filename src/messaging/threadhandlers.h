#pragma once

#include "messaging/forwarding.h"
#include "messaging/sostring.h"

namespace ScObjects {

class ConfluoThread;

namespace Confluo {
class Message;
}

// Answers a control request ("ping") that reached the messaging thread.
// Runs on the messaging thread.
class ThreadMsgHandler
{
public:
    explicit ThreadMsgHandler(ConfluoThread &thread)
        : m_thread(thread)
    { }
    virtual ~ThreadMsgHandler() = default;
    // The answer to a request for this handler's name; a long answer goes
    // to *body and the answer is then "SEE BODY".
    virtual SoString answer(const Confluo::Message &request, SoString *body) = 0;

protected:
    ConfluoThread &m_thread;
};

// "MAIN": takes every message of the control mailslot; runs the named
// handler, reads or sets a named value, and sends the answer back.
class ThreadMainMsgHandler : public ThreadMsgHandler
{
public:
    using ThreadMsgHandler::ThreadMsgHandler;
    SoString answer(const Confluo::Message &request, SoString *body) override;
    // Handles one message of the control mailslot, written by the process
    // askerProcess as the system tells it (0 when unknown).
    void handle(const Confluo::Message &message, qint64 askerProcess);

private:
    qint64 m_askerProcess = 0;
};

// "LAUNCHED": a target we started says it runs; its launch parameters are
// no longer kept for it.
class ThreadLaunchedMsgHandler : public ThreadMsgHandler
{
public:
    using ThreadMsgHandler::ThreadMsgHandler;
    SoString answer(const Confluo::Message &request, SoString *body) override;
};

// "DIAGNOSTICS": the flat diagnostics tree of this process.
class ThreadDiagnosticsMsgHandler : public ThreadMsgHandler
{
public:
    using ThreadMsgHandler::ThreadMsgHandler;
    SoString answer(const Confluo::Message &request, SoString *body) override;
};

// "INFO": context, thread, connector and message settings in brief.
class ThreadInfoMsgHandler : public ThreadMsgHandler
{
public:
    using ThreadMsgHandler::ThreadMsgHandler;
    SoString answer(const Confluo::Message &request, SoString *body) override;
};

// "FWDMESSAGES", "FWDLOGS", "FWDERRORS": "NAME=..." registers the asker
// as a receiver of the channel; "NAME" lists the receivers. An asker
// registers itself only: the mailslot that receives the copies must belong
// to the process that asked, and not to this one.
class ThreadForwardMsgHandler : public ThreadMsgHandler
{
public:
    ThreadForwardMsgHandler(ConfluoThread &thread, Confluo::Forwarding::Channel channel)
        : ThreadMsgHandler(thread)
        , m_channel(channel)
    { }
    SoString answer(const Confluo::Message &request, SoString *body) override;
    // False, with nothing registered, when the asker is not the owner of
    // the receiving mailslot.
    bool addReceiver(const SoString &specifier, qint64 askerProcess);

private:
    Confluo::Forwarding::Channel m_channel;
};

// "BRINGTOFRONT": raises the application's main window.
class ThreadBringToFrontMsgHandler : public ThreadMsgHandler
{
public:
    using ThreadMsgHandler::ThreadMsgHandler;
    SoString answer(const Confluo::Message &request, SoString *body) override;
};

} // namespace ScObjects
