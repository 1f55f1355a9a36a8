#pragma once

#include "messaging/solockable.h"

#include <QtGlobal>

namespace ScObjects::ConfluoData {

// The process-wide message settings, off until a connector is selected,
// and the serial number taken last (shown by diagnostics).
class MessageGlobals : public SoLockable
{
public:
    static MessageGlobals &instance();

    // Check the digest of every message read ("Digest").
    bool verifyDigests() const;
    void setVerifyDigests(bool on);
    // Sign every message written ("Authentication").
    bool addDigests() const;
    void setAddDigests(bool on);

    quint32 lastSerialNumber() const;
    void setLastSerialNumber(quint32 number);

private:
    MessageGlobals() = default;

    bool m_verifyDigests = false;
    bool m_addDigests = false;
    quint32 m_lastSerialNumber = 0;
};

} // namespace ScObjects::ConfluoData
