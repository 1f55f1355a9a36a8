#pragma once

#include "messaging/handlerregistry.h"
#include "messaging/interappstream.h"
#include "messaging/messagequeue.h"
#include "messaging/serialcounter.h"

#include <QList>

#include <memory>

namespace ScObjects {

namespace ConfluoData {

// What a context keeps to itself: its stream and its queues.
struct PrivateData
{
    std::unique_ptr<InterAppStream> stream; // null when no mailslot could be had
    MessageQueue incoming;
    MessageQueue outgoing;
    // Local "Ignore" messages that stand for the time-outs that senders
    // wait for; one expiring produces a "Timeout" status.
    MessageQueue timeoutWatches;
    // Held by whoever drains the mailslot, so that the messages of two
    // drains (the thread's and the application's pump) cannot interleave.
    SoLock receiveLock;
};

} // namespace ConfluoData

// One messaging participant of this process, named by its own specifier.
// The process keeps a list of the registered contexts and a current one;
// both the application's thread and the messaging thread use them, so
// they are handed out as shared pointers.
class ConfluoContext : public SoLockable
{
public:
    // A context for the specifier. With openStream, the specifier's
    // mailslot (or that of the first free instance) is opened and the
    // specifier becomes the one actually used.
    explicit ConfluoContext(const SoString &specifier, bool openStream = true);
    ~ConfluoContext();

    SoString specifier() const;
    Confluo::SerialCounter &serials() { return m_serials; }
    Confluo::HandlerRegistry &handlers() { return m_handlers; }
    ConfluoData::PrivateData &data() { return m_data; }
    InterAppStream *stream() { return m_data.stream.get(); }
    // Whether setup has finished; diagnostics title the queues by it.
    bool isSetUp() const;
    void setSetUp(bool setUp);

    static void registerContext(const std::shared_ptr<ConfluoContext> &context);
    static void unregisterContext(const ConfluoContext *context);
    static QList<std::shared_ptr<ConfluoContext>> all();
    // The registered context whose specifier is that one (letter case
    // aside), or null.
    static std::shared_ptr<ConfluoContext> find(QByteArrayView specifier);
    static std::shared_ptr<ConfluoContext> current();
    static void setCurrent(const std::shared_ptr<ConfluoContext> &context);

private:
    SoString m_specifier;
    Confluo::SerialCounter m_serials;
    Confluo::HandlerRegistry m_handlers;
    ConfluoData::PrivateData m_data;
    bool m_setUp = false;
};

} // namespace ScObjects
