#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Platform {

// Value types as the registry numbers them.
enum RegistryType : uint32_t {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
    RegDwordBigEndian = 5,
    RegLink = 6,
    RegMultiSz = 7,
    RegQword = 11,
};

// The two hives the system uses.
enum class Hive { CurrentUser, LocalMachine };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
QString hiveName(Hive hive);
// Accepts the long names and HKCU/HKLM, in any letter case.
bool hiveFromName(const QString &name, Hive *hive);
// The file the hive is kept in.
QString hiveFile(Hive hive);

// One named, typed value. The data are the raw bytes as the registry keeps
// them: strings as UTF-16LE with their terminator, numbers little-endian.
// The type is reported but never enforced.
struct RegistryValue
{
    QString name; // empty for a key's unnamed default value
    uint32_t type = RegNone;
    QByteArray data;

    static RegistryValue fromString(const QString &name, const QString &text, uint32_t type = RegSz);
    static RegistryValue fromDword(const QString &name, uint32_t number);
    static RegistryValue fromQword(const QString &name, uint64_t number);
    static RegistryValue fromMultiString(const QString &name, const QStringList &texts);

    // The data read as UTF-16LE text up to the first terminator.
    QString text() const;
    // The data of a multi-string value, split at its terminators.
    QStringList texts() const;

    friend bool operator==(const RegistryValue &, const RegistryValue &) = default;
};

// Encodes text as UTF-16LE bytes followed by a two-byte terminator.
QByteArray utf16Data(const QString &text);

} // namespace Platform

Q_DECLARE_METATYPE(Platform::RegistryValue)
