#pragma once

#include "localization/dictionaryentry.h"
#include "localization/dictionaryhash.h"

#include <array>
#include <functional>

namespace tekvane_private {

// The entries of a dictionary read from a text file or a version 1 binary
// file: one chain of entries per hash bucket, in the order they were read.
class DictionaryChains
{
public:
    DictionaryChains() = default;
    ~DictionaryChains();
    DictionaryChains(const DictionaryChains &) = delete;
    DictionaryChains &operator=(const DictionaryChains &) = delete;

    // Adds the entry, or replaces the value of the entry with the same key.
    void store(QByteArrayView key, const QString &value);
    const DictionaryEntry *find(QByteArrayView key) const;
    bool remove(QByteArrayView key);
    void clear();

    qsizetype count() const { return m_count; }
    void forEach(const std::function<void(const DictionaryEntry &)> &visit) const;

private:
    std::array<std::unique_ptr<DictionaryEntry>, DictionaryBucketCount> m_heads;
    qsizetype m_count = 0;
};

} // namespace tekvane_private
