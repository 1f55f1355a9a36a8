/*
 * Supplies defaults for live objects: every property access fails with UnknownProperty until
 * overridden, each object holds one pending error, and property identifiers are handed out unique.
 */
#include "scriptcore/ravuve/livebase.h"

#include <atomic>

namespace RaVuve {

LiveBase::LiveBase(const QList<PropertyEntry> &table)
    : m_properties(table)
{ }

LiveBase::~LiveBase() = default;

int LiveBase::get(PropertyID, Variant *)
{
    return UnknownProperty;
}

int LiveBase::put(PropertyID, const Variant &)
{
    return UnknownProperty;
}

int LiveBase::call(PropertyID, const QList<Variant> &, Variant *)
{
    return UnknownProperty;
}

void LiveBase::setError(int code, PropertyID id, const QString &error, PendingError pending)
{
    // With Keep the first error of a call stands; Replace overwrites it.
    if (m_error.code != NoError && pending == PendingError::Keep)
        return;
    m_error = Error{code, id, error};
}

LiveBase::Error LiveBase::takeError()
{
    return std::exchange(m_error, Error());
}

PropertyID LiveBase::getNextID()
{
    // Below 0x01000000 no four-character code of printable characters lies.
    static std::atomic<PropertyID> next{0x10000};
    // The atomic post-increment gives distinct identifiers across threads.
    return next++;
}

} // namespace RaVuve
