#pragma once

#include "messaging/solockable.h"

#include <QtGlobal>

namespace ScObjects::Confluo {

// Hands out the serial numbers of a messaging context. The number taken
// last is also kept process-wide for diagnostics.
class SerialCounter : public SoLockable
{
public:
    explicit SerialCounter(quint32 first = 1);

    // Returns the counter and increments it. 0 (not numbered) and
    // 0xFFFFFFFF (any message) are never handed out; the count wraps past them.
    quint32 take();

private:
    quint32 m_next;
};

} // namespace ScObjects::Confluo
