/*
 * Hashes a key by folding sampled bytes modulo the bucket count.
 */
#include "localization/dictionaryhash.h"

namespace tekvane_private {

uint32_t DictionaryHash(QByteArrayView key, uint32_t modulus)
{
    const qsizetype length = key.size();
    // Length 12 gives step 2, sampling six bytes.
    const qsizetype step = qMax<qsizetype>(1, length / 5);
    uint32_t h = 0;
    for (qsizetype i = 0; i < length; i += step)
        h = (uint32_t(uint8_t(key[i])) + h * 32) % modulus;
    return h;
}

} // namespace tekvane_private
