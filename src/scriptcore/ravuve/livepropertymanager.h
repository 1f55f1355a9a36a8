#pragma once

#include "scriptcore/ravuve/errors.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace RaVuve {

// What a property is; Hidden is a flag on top of the kind and keeps the
// property out of enumeration.
enum PropertyKind : quint8 {
    ReadWrite = 1,
    ReadOnly = 2,
    Method = 3,
    KindMask = 0x7F,
    Hidden = 0x80,
};

// One entry of a property table. The signature lists the result type of a
// method first (optional) and then its arguments as name:type, separated
// by commas: "boolean,timeout:number,launchParams:string".
struct PropertyEntry
{
    QString name;
    PropertyID id = 0;
    quint8 kind = ReadWrite;
    QString signature;

    quint8 baseKind() const { return kind & KindMask; }
    bool isHidden() const { return kind & Hidden; }
    bool isMethod() const { return baseKind() == Method; }
    // The declared argument types, in order ("number", "string", "any"...).
    QStringList argumentTypes() const;
};

// The property table of a live object or component.
class LivePropertyManager
{
public:
    LivePropertyManager() = default;
    // Registers every entry of the table; clashing entries are a mistake.
    explicit LivePropertyManager(const QList<PropertyEntry> &table);

    // Adds one entry. An entry with identifier 0 gets a fresh identifier.
    // False when the name or the identifier is registered already.
    bool registerProperty(const PropertyEntry &entry);

    const PropertyEntry *find(const QString &name) const;
    const PropertyEntry *find(PropertyID id) const;
    const QList<PropertyEntry> &entries() const { return m_entries; }

private:
    QList<PropertyEntry> m_entries;
};

} // namespace RaVuve
