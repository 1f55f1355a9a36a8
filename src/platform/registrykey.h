#pragma once

#include "platform/registryvalue.h"

#include <QString>

#include <cstdint>

namespace Platform {

// Result codes of the raw registry API, numbered as the system numbers them.
enum RegistryError : long {
    RegSuccess = 0,
    RegFileNotFound = 2,
    RegAccessDenied = 5,
    RegWriteFault = 29,
    RegInvalidParameter = 87,
    RegMoreData = 234,
    RegBadDatabase = 1009, // the hive file is malformed and is left as it is
};

// Access rights of an open key.
enum RegistryAccess : uint32_t {
    KeyQueryValue = 0x0001,
    KeySetValue = 0x0002,
    KeyCreateSubKey = 0x0004,
    KeyEnumerateSubKeys = 0x0008,
    KeyRead = 0x20019,
    KeyWrite = 0x20006,
    KeyAllAccess = 0xF003F,
};

// A raw registry key with the system's semantics: values are queried into
// the caller's buffer, a buffer that is too small fails, and the value's
// type is reported but not enforced. Every call reads or writes the hive
// file anew, so other processes' writes are seen at once.
class RegistryKey
{
public:
    RegistryKey() = default;

    // Opens an existing key; RegFileNotFound when it does not exist.
    static long open(Hive hive, const QString &path, uint32_t access, RegistryKey *key);
    // Opens the key, creating it and its parents when missing.
    static long create(Hive hive, const QString &path, uint32_t access, RegistryKey *key);
    // Removes a key with all its subkeys.
    static long removeTree(Hive hive, const QString &path);

    bool isOpen() const { return m_open; }
    void close() { m_open = false; }

    // Copies the value's data into buffer, which holds *size bytes, and sets
    // *size to the data's length and *type to its type. A null buffer only
    // reports the size; a buffer that is too small gives RegMoreData.
    long queryValue(const QString &name, uint32_t *type, void *buffer, uint32_t *size) const;
    long setValue(const QString &name, uint32_t type, const void *data, uint32_t size);
    long removeValue(const QString &name);

private:
    Hive m_hive = Hive::CurrentUser;
    QString m_path;
    uint32_t m_access = 0;
    bool m_open = false;
};

} // namespace Platform
