#pragma once

#include "platform/registryvalue.h"

#include <QList>
#include <QMap>
#include <QString>

namespace Platform {

// The content of one hive in memory, and its text form (the registry
// export format, "Windows Registry Editor Version 5.00"). Key paths and
// value names compare case-insensitively and keep the case they were first
// given in. Paths are relative to the hive and separated by backslashes.
class RegistryHive
{
public:
    struct Key
    {
        QString path;
        QList<RegistryValue> values;
    };

    explicit RegistryHive(Hive hive = Hive::CurrentUser);

    Hive hive() const { return m_hive; }

    // Parses a hive's text form. On malformed input, keeps every entry read
    // before and after the bad line, sets *error to "line N: reason" and
    // returns false.
    bool parse(const QByteArray &text, QString *error = nullptr);
    QByteArray toText() const;

    // Removes doubled and outer separators: "\A\\B\" becomes "A\B".
    static QString normalizedPath(const QString &path);

    const Key *key(const QString &path) const;
    // Creates the key and every missing parent, as creating a registry key does.
    Key &ensureKey(const QString &path);
    // Removes the key with all its subkeys; false when it did not exist.
    bool removeKey(const QString &path);

    const RegistryValue *value(const QString &path, const QString &name) const;
    void setValue(const QString &path, const RegistryValue &value);
    bool removeValue(const QString &path, const QString &name);

    // Every key, parents before children.
    QList<const Key *> keys() const;
    QStringList childKeyNames(const QString &path) const;

    bool operator==(const RegistryHive &other) const;

private:
    Hive m_hive;
    QMap<QString, Key> m_keys; // by lower-cased path
};

} // namespace Platform
