/*
 * Holds one process-wide map of named values behind the object's lock, so any thread can read or
 * change it at any time. Only "STATUS" exists from the start, with the value "IDLE".
 */
#include "messaging/threadvalues.h"

namespace ScObjects::ConfluoData {

ThreadValues::ThreadValues()
{
    m_values.insert(Status.toByteArray(), Idle.toByteArray());
}

ThreadValues &ThreadValues::instance()
{
    // Built on first use; the language makes that first construction thread-safe.
    static ThreadValues values;
    return values;
}

SoString ThreadValues::value(QByteArrayView name) const
{
    const ObjectLock lock(*this);
    return m_values.value(name.toByteArray());
}

void ThreadValues::setValue(const SoString &name, const SoString &value)
{
    const ObjectLock lock(*this);
    m_values.insert(name, value);
}

void ThreadValues::remove(QByteArrayView name)
{
    const ObjectLock lock(*this);
    m_values.remove(name.toByteArray());
}

QMap<SoString, SoString> ThreadValues::all() const
{
    const ObjectLock lock(*this);
    // Returns a copy taken under the lock, so the caller can iterate it without holding the lock.
    return m_values;
}

} // namespace ScObjects::ConfluoData
