#pragma once

#include "messaging/msghandler.h"
#include "messaging/solockable.h"

#include <QList>

#include <memory>

namespace ScObjects::Confluo {

// The handlers of a context, keyed by message type and serial number. A
// handler registered for AnySerial takes every message of its type; one
// registered for a serial number is removed once it has handled it.
class HandlerRegistry : public SoLockable
{
public:
    static constexpr quint32 AnySerial = 0xFFFFFFFF;

    struct Entry
    {
        SoString type;
        quint32 serial = AnySerial;
        std::shared_ptr<MsgHandler> handler;
        // The target of the request whose replies the handler waits for;
        // empty when not known.
        SoString peer;
    };

    // Replaces a handler registered for the same type and serial number.
    void add(const SoString &type, quint32 serial, std::shared_ptr<MsgHandler> handler, const SoString &peer = {});
    // The handler for exactly that type and serial number.
    std::shared_ptr<MsgHandler> find(QByteArrayView type, quint32 serial) const;
    void remove(QByteArrayView type, quint32 serial);
    // Removes every handler bound to that serial number of a request to
    // peer (and those whose peer is not known). Serial numbers are each
    // process's own, so a reply from another peer settles nothing here.
    void settleSerial(quint32 serial, const SoString &peer);
    bool hasSerial(quint32 serial) const;
    QList<Entry> entries() const;

private:
    QList<Entry> m_entries;
};

} // namespace ScObjects::Confluo
