/*
 * Hands out serial numbers under the counter's own lock, mapping 0 and Message::Absent to 1 so
 * that neither is ever returned.
 */
#include "messaging/serialcounter.h"

#include "messaging/message.h"
#include "messaging/messageglobals.h"

namespace ScObjects::Confluo {

namespace {

quint32 usable(quint32 number)
{
    // After the highest usable number, m_next + 1 reaches Absent or overflows to 0, and both
    // restart the count at 1.
    return number == 0 || number == Message::Absent ? 1 : number;
}

} // namespace

SerialCounter::SerialCounter(quint32 first)
    : m_next(usable(first))
{ }

quint32 SerialCounter::take()
{
    const ObjectLock lock(*this);
    const quint32 number = m_next;
    m_next = usable(m_next + 1);
    ConfluoData::MessageGlobals::instance().setLastSerialNumber(number);
    return number;
}

} // namespace ScObjects::Confluo
