/*
 * Wraps a byte run as a hash item, hashed with DictionaryHash and compared byte by byte.
 */
#include "localization/byterunkey.h"

#include "localization/dictionaryhash.h"

namespace tekvane_private {

ByteRunKey::ByteRunKey(QByteArrayView bytes, Storage storage)
    : m_bytes(storage == OwnCopy ? bytes.toByteArray() : QByteArray::fromRawData(bytes.data(), bytes.size()))
{ }

uint32_t ByteRunKey::hash(uint32_t modulus) const
{
    return DictionaryHash(m_bytes, modulus);
}

bool ByteRunKey::equals(const HashItem &other) const
{
    // Items that are not ByteRunKeys, or derived from one, compare unequal.
    const auto *key = dynamic_cast<const ByteRunKey *>(&other);
    return key && QByteArrayView(key->m_bytes) == QByteArrayView(m_bytes);
}

} // namespace tekvane_private
