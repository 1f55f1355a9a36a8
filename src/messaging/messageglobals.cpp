/*
 * Holds the digest switches and the last serial number in one process-wide object. Every getter
 * and setter holds the object's own lock, so any thread may read or change them.
 */
#include "messaging/messageglobals.h"

namespace ScObjects::ConfluoData {

MessageGlobals &MessageGlobals::instance()
{
    // A function-local static is built on first use, and C++ makes that construction thread-safe.
    static MessageGlobals globals;
    return globals;
}

bool MessageGlobals::verifyDigests() const
{
    const ObjectLock lock(*this);
    return m_verifyDigests;
}

void MessageGlobals::setVerifyDigests(bool on)
{
    const ObjectLock lock(*this);
    m_verifyDigests = on;
}

bool MessageGlobals::addDigests() const
{
    const ObjectLock lock(*this);
    return m_addDigests;
}

void MessageGlobals::setAddDigests(bool on)
{
    const ObjectLock lock(*this);
    m_addDigests = on;
}

quint32 MessageGlobals::lastSerialNumber() const
{
    const ObjectLock lock(*this);
    return m_lastSerialNumber;
}

void MessageGlobals::setLastSerialNumber(quint32 number)
{
    const ObjectLock lock(*this);
    m_lastSerialNumber = number;
}

} // namespace ScObjects::ConfluoData
