#pragma once

#include "messaging/sostring.h"

#include <QList>
#include <QMap>

namespace ScObjects {

// One installed application as the product configuration store describes
// it: its text values under the store's record keys ("ExecutablePath",
// "DisplayName", ...), and what the connector learns at run time.
struct CFConnectorAppInfo
{
    SoString specifier;              // as registered, lower case
    QMap<SoString, SoString> values; // record key -> text
    QList<SoString> groups;          // "name/version" of each group it is in
    bool launched = false;           // started by this connector
    qint64 processId = 0;            // of the instance this connector started
    quint64 processStartTime = 0;    // tells that process from a later one

    SoString value(QByteArrayView key) const { return values.value(key.toByteArray()); }
    // A value of the "1"/"true"/"yes" kind.
    bool flag(QByteArrayView key) const;

    friend bool operator==(const CFConnectorAppInfo &, const CFConnectorAppInfo &) = default;
};

using CFConnectorAppInfoList = QList<CFConnectorAppInfo>;

// A named, versioned set of specifiers.
struct CFConnectorGroup
{
    SoString name;
    SoString version;
    QList<SoString> members;

    friend bool operator==(const CFConnectorGroup &, const CFConnectorGroup &) = default;
};

} // namespace ScObjects
