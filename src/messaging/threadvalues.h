#pragma once

#include "messaging/solockable.h"
#include "messaging/sostring.h"

#include <QMap>

namespace ScObjects::ConfluoData {

// The named values of the process's messaging thread ("STATUS",
// "LAUNCHPARAMS", ...), which control pings read and set. They live apart
// from the thread so that the library pump and the connector can set them
// whether or not a thread runs.
class ThreadValues : public SoLockable
{
public:
    static constexpr QByteArrayView Status = "STATUS";
    static constexpr QByteArrayView LaunchParams = "LAUNCHPARAMS";
    static constexpr QByteArrayView Pumping = "PUMPING";
    static constexpr QByteArrayView Idle = "IDLE";

    static ThreadValues &instance();

    // The value, or a null string when there is none.
    SoString value(QByteArrayView name) const;
    void setValue(const SoString &name, const SoString &value);
    void remove(QByteArrayView name);
    QMap<SoString, SoString> all() const;

private:
    ThreadValues();
    QMap<SoString, SoString> m_values;
};

} // namespace ScObjects::ConfluoData
