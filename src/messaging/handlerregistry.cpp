/*
 * Keeps a list of handler entries, each with a type, a serial number, a handler and a lowercased
 * peer, and takes the object's lock in every method. add() drops any entry with the same type and
 * serial before appending, and find() returns the first exact match. settleSerial() removes every
 * entry bound to a numbered serial whose peer is unknown or matches the replying peer.
 */
#include "messaging/handlerregistry.h"

namespace ScObjects::Confluo {

void HandlerRegistry::add(const SoString &type, quint32 serial, std::shared_ptr<MsgHandler> handler,
                          const SoString &peer)
{
    const ObjectLock lock(*this);
    // Removing first keeps at most one entry per type and serial pair, so find() can stop at its
    // first match.
    remove(type, serial);
    m_entries.append({type, serial, std::move(handler), peer.toLower()});
}

std::shared_ptr<MsgHandler> HandlerRegistry::find(QByteArrayView type, quint32 serial) const
{
    const ObjectLock lock(*this);
    for (const Entry &entry : m_entries) {
        if (entry.serial == serial && entry.type == type)
            return entry.handler;
    }
    return nullptr;
}

void HandlerRegistry::remove(QByteArrayView type, quint32 serial)
{
    const ObjectLock lock(*this);
    m_entries.removeIf([&](const Entry &entry) { return entry.serial == serial && entry.type == type; });
}

void HandlerRegistry::settleSerial(quint32 serial, const SoString &peer)
{
    if (serial == 0 || serial == AnySerial)
        return; // no request carries these
    // Lowercased to match the peer that add() stored, so a reply from "Editor" settles an entry
    // added for "editor".
    const SoString from = peer.toLower();
    const ObjectLock lock(*this);
    m_entries.removeIf(
        [&](const Entry &entry) { return entry.serial == serial && (entry.peer.isEmpty() || entry.peer == from); });
}

bool HandlerRegistry::hasSerial(quint32 serial) const
{
    const ObjectLock lock(*this);
    for (const Entry &entry : m_entries) {
        if (entry.serial == serial)
            return true;
    }
    return false;
}

QList<HandlerRegistry::Entry> HandlerRegistry::entries() const
{
    const ObjectLock lock(*this);
    return m_entries;
}

} // namespace ScObjects::Confluo
