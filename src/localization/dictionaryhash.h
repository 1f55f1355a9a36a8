#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace tekvane_private {

// The number of hash buckets of every dictionary, in memory and in files.
inline constexpr uint32_t DictionaryBucketCount = 1021;

// The dictionary hash of a key: about five bytes sampled evenly over the
// key, h = (byte + h * 32) mod modulus. Bytes count as unsigned. Files store
// the bucket of each key, so writers and readers must agree on it exactly.
uint32_t DictionaryHash(QByteArrayView key, uint32_t modulus = DictionaryBucketCount);

} // namespace tekvane_private
