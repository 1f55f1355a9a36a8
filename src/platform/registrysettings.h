#pragma once

#include "platform/registryvalue.h"

#include <QSettings>

namespace Platform {

// QSettings over one registry hive. Key paths and value names are
// case-insensitive, as in the registry: every key and group given here is
// resolved to the spelling already stored (QSettings itself compares
// case-sensitively), and new entries keep the case they are given in.
// Backslashes and slashes both separate keys.
class RegistrySettings : public QSettings
{
    Q_OBJECT
public:
    explicit RegistrySettings(Hive hive, QObject *parent = nullptr);
    ~RegistrySettings() override;

    Hive hive() const { return m_hive; }

    void beginGroup(const QString &prefix);
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    bool contains(const QString &key) const;
    void remove(const QString &key);

    // The stored spelling of a key relative to the current group; parts
    // that do not exist yet keep the given spelling.
    QString resolvedKey(const QString &key) const;

private:
    Hive m_hive;
};

} // namespace Platform
