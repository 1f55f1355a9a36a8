/*
 * Builds and searches a property table whose entries each have a non-empty name and an identifier
 * that no other entry has. Entries come from a table given to the constructor or one at a time,
 * and identifier 0 draws a fresh one from LiveBase. Lookups scan the list in order.
 */
#include "scriptcore/ravuve/livepropertymanager.h"

#include "scriptcore/ravuve/livebase.h"

namespace RaVuve {

QStringList PropertyEntry::argumentTypes() const
{
    QStringList types;
    // "boolean,timeout:number,launchParams:string" gives ["number", "string"]: the leading item
    // has no colon and is skipped.
    const QStringList parts = signature.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon >= 0) // an item without a name is the result type
            types.append(part.mid(colon + 1).trimmed());
    }
    return types;
}

LivePropertyManager::LivePropertyManager(const QList<PropertyEntry> &table)
{
    for (const PropertyEntry &entry : table) {
        const bool added = registerProperty(entry);
        // Checked only in debug builds; elsewhere a clashing entry is dropped.
        Q_ASSERT_X(added, "LivePropertyManager", "property table has clashing entries");
        Q_UNUSED(added);
    }
}

bool LivePropertyManager::registerProperty(const PropertyEntry &entry)
{
    if (entry.name.isEmpty() || find(entry.name) || (entry.id != 0 && find(entry.id)))
        return false;
    PropertyEntry added = entry;
    if (added.id == 0)
        added.id = LiveBase::getNextID();
    // Appending may reallocate, so pointers from find() should not be kept across registrations.
    m_entries.append(added);
    return true;
}

const PropertyEntry *LivePropertyManager::find(const QString &name) const
{
    for (const PropertyEntry &entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

const PropertyEntry *LivePropertyManager::find(PropertyID id) const
{
    for (const PropertyEntry &entry : m_entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace RaVuve
