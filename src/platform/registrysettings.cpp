/*
 * Makes QSettings over a hive behave case-insensitively: each key or group passed to the
 * overriding methods is first rewritten by resolvedKey to the spelling already stored, then handed
 * to the QSettings base. settingsFile picks the file once, at construction.
 */
#include "platform/registrysettings.h"

#include "platform/atomicfile.h"
#include "platform/registrysettingsformat.h"
#include "platform/registrystore.h"

#include <QFileInfo>

namespace Platform {

namespace {

// Returns the first candidate equal to name ignoring case, or an empty string when none is.
QString matching(const QStringList &candidates, const QString &name)
{
    for (const QString &candidate : candidates) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return QString();
}

// The file the settings live in: the user's overlay of the per-machine hive
// where the machine's file denies writing (made, so that it is read).
QString settingsFile(Hive hive)
{
    if (hive != Hive::LocalMachine)
        return hiveFile(hive);
    const QString overlay = RegistryStore::overlayHiveFile();
    if (overlay.isEmpty())
        return hiveFile(hive);
    if (!QFileInfo::exists(overlay)) {
        ReplaceFile(overlay, RegistryHive(hive).toText());
    }
    return overlay;
}

} // namespace

RegistrySettings::RegistrySettings(Hive hive, QObject *parent)
    : QSettings(settingsFile(hive), registrySettingsFormat(), parent)
    , m_hive(hive)
{ }

RegistrySettings::~RegistrySettings() = default;

QString RegistrySettings::resolvedKey(const QString &key) const
{
    const QStringList parts
        = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Walking the groups changes the current group, and restores it.
    auto *self = const_cast<RegistrySettings *>(this);
    QStringList resolved;
    qsizetype depth = 0;
    bool exists = true;
    // Example: with Software/Velmor stored, "software\\velmor\\NewKey" resolves to Software, then
    // Velmor, then keeps NewKey because nothing matches it, giving "Software/Velmor/NewKey".
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        QString stored;
        // Once a part is missing its descendants cannot exist, so later parts skip the lookup and
        // keep their given spelling.
        if (exists) {
            // Only the last part may be a value name, so only it is also matched against child
            // keys.
            stored = matching(last ? childKeys() + childGroups() : childGroups(), parts[i]);
            exists = !stored.isEmpty();
        }
        resolved.append(exists ? stored : parts[i]);
        if (!last && exists) {
            // The base beginGroup is called directly because this class's beginGroup would resolve
            // through this method again.
            self->QSettings::beginGroup(stored);
            ++depth;
        }
    }
    while (depth-- > 0)
        self->QSettings::endGroup();
    return resolved.join(QLatin1Char('/'));
}

void RegistrySettings::beginGroup(const QString &prefix)
{
    QSettings::beginGroup(resolvedKey(prefix));
}

QVariant RegistrySettings::value(const QString &key, const QVariant &defaultValue) const
{
    return QSettings::value(resolvedKey(key), defaultValue);
}

void RegistrySettings::setValue(const QString &key, const QVariant &value)
{
    QSettings::setValue(resolvedKey(key), value);
}

bool RegistrySettings::contains(const QString &key) const
{
    return QSettings::contains(resolvedKey(key));
}

void RegistrySettings::remove(const QString &key)
{
    QSettings::remove(resolvedKey(key));
}

} // namespace Platform
