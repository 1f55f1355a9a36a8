/*
 * Implements raw key calls over RegistryStore without caching hive content: every call loads or
 * modifies the hive anew. A RegistryKey only remembers its hive, normalized path, access mask and
 * open flag, which open and create set. The value calls check the open flag and access bits before
 * touching the store. errorFor turns store results into the system's error numbers.
 */
#include "platform/registrykey.h"

#include "platform/registrystore.h"

#include <cstring>

namespace Platform {

namespace {

// Rejects any name holding a control character below 0x20, such as a tab or newline; an empty name
// passes.
bool validName(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x20; });
}

long errorFor(RegistryStore::Result result)
{
    // Each store result maps to its own code except Failed, which, like any value outside the
    // switch, ends as RegWriteFault.
    switch (result) {
    case RegistryStore::Result::Ok:
        return RegSuccess;
    case RegistryStore::Result::AccessDenied:
        return RegAccessDenied;
    case RegistryStore::Result::Malformed:
        return RegBadDatabase;
    case RegistryStore::Result::Failed:
        break;
    }
    return RegWriteFault;
}

} // namespace

long RegistryKey::open(Hive hive, const QString &path, uint32_t access, RegistryKey *key)
{
    // Opening only checks that the key exists; the access mask is stored unchecked and tested
    // later by each value call.
    RegistryHive content;
    RegistryStore::load(hive, &content);
    if (!content.key(path))
        return RegFileNotFound;
    *key = RegistryKey();
    key->m_hive = hive;
    key->m_path = RegistryHive::normalizedPath(path);
    key->m_access = access;
    key->m_open = true;
    return RegSuccess;
}

long RegistryKey::create(Hive hive, const QString &path, uint32_t access, RegistryKey *key)
{
    if (!validName(path))
        return RegInvalidParameter;
    // The callback reports no change when the key already exists, leaving the hive content as it
    // was.
    const auto result = RegistryStore::modify(hive, [&](RegistryHive &content) {
        if (content.key(path))
            return false;
        content.ensureKey(path);
        return true;
    });
    if (result != RegistryStore::Result::Ok)
        return errorFor(result);
    *key = RegistryKey();
    key->m_hive = hive;
    key->m_path = RegistryHive::normalizedPath(path);
    key->m_access = access;
    key->m_open = true;
    return RegSuccess;
}

long RegistryKey::removeTree(Hive hive, const QString &path)
{
    bool found = false;
    // found is captured by reference so the outcome inside the store call survives it, and it also
    // serves as the callback's changed flag.
    const auto result = RegistryStore::modify(hive, [&](RegistryHive &content) {
        found = content.removeKey(path);
        return found;
    });
    if (result != RegistryStore::Result::Ok)
        return errorFor(result);
    return found ? RegSuccess : RegFileNotFound;
}

long RegistryKey::queryValue(const QString &name, uint32_t *type, void *buffer, uint32_t *size) const
{
    if (!m_open)
        return RegInvalidParameter;
    if (!(m_access & KeyQueryValue))
        return RegAccessDenied;
    RegistryHive content;
    RegistryStore::load(m_hive, &content);
    if (!content.key(m_path))
        return RegFileNotFound; // removed by someone else since it was opened
    const RegistryValue *value = content.value(m_path, name);
    if (!value)
        return RegFileNotFound;
    if (type)
        *type = value->type;
    // Without a size pointer only the type can be reported, and a buffer with no size is a caller
    // error.
    if (!size)
        return buffer ? RegInvalidParameter : RegSuccess;
    const uint32_t needed = uint32_t(value->data.size());
    // Example: a 10-byte value queried with *size 4 sets *size to 10 and returns RegMoreData
    // without copying; a second call with *size 10 copies it.
    const uint32_t available = *size;
    *size = needed;
    if (!buffer)
        return RegSuccess;
    if (available < needed)
        return RegMoreData;
    std::memcpy(buffer, value->data.constData(), needed);
    return RegSuccess;
}

long RegistryKey::setValue(const QString &name, uint32_t type, const void *data, uint32_t size)
{
    // A zero size with null data is allowed and stores an empty value.
    if (!m_open || !validName(name) || (size > 0 && !data))
        return RegInvalidParameter;
    if (!(m_access & KeySetValue))
        return RegAccessDenied;
    const RegistryValue value{name, type, QByteArray(static_cast<const char *>(data), qsizetype(size))};
    const auto result = RegistryStore::modify(m_hive, [&](RegistryHive &content) {
        content.setValue(m_path, value);
        return true;
    });
    return errorFor(result);
}

long RegistryKey::removeValue(const QString &name)
{
    if (!m_open)
        return RegInvalidParameter;
    if (!(m_access & KeySetValue))
        return RegAccessDenied;
    bool found = false;
    const auto result = RegistryStore::modify(m_hive, [&](RegistryHive &content) {
        found = content.removeValue(m_path, name);
        return found;
    });
    if (result != RegistryStore::Result::Ok)
        return errorFor(result);
    return found ? RegSuccess : RegFileNotFound;
}

} // namespace Platform
