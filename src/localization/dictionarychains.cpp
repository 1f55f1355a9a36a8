/*
 * Keeps entries in singly linked chains, one per bucket, and finds a key by walking the chain of
 * its bucket. Probes borrow the caller's bytes, while stored entries own a copy.
 */
#include "localization/dictionarychains.h"

namespace tekvane_private {

DictionaryChains::~DictionaryChains()
{
    // clear() frees the chains one entry at a time.
    clear();
}

void DictionaryChains::store(QByteArrayView key, const QString &value)
{
    const ByteRunKey probe(key, ByteRunKey::Borrowed);
    // Walking by a pointer to the link lets the loop stop on the empty tail link, where a new
    // entry is attached.
    std::unique_ptr<DictionaryEntry> *link = &m_heads[probe.hash(DictionaryBucketCount)];
    for (; *link; link = &(*link)->next) {
        if ((*link)->equals(probe)) {
            (*link)->value = value;
            return;
        }
    }
    *link = std::make_unique<DictionaryEntry>(key, value);
    // Only new keys count; replacing a value leaves the count as it was.
    ++m_count;
}

const DictionaryEntry *DictionaryChains::find(QByteArrayView key) const
{
    const ByteRunKey probe(key, ByteRunKey::Borrowed);
    for (const DictionaryEntry *entry = m_heads[probe.hash(DictionaryBucketCount)].get(); entry;
         entry = entry->next.get()) {
        if (entry->equals(probe))
            return entry;
    }
    return nullptr;
}

bool DictionaryChains::remove(QByteArrayView key)
{
    const ByteRunKey probe(key, ByteRunKey::Borrowed);
    for (std::unique_ptr<DictionaryEntry> *link = &m_heads[probe.hash(DictionaryBucketCount)]; *link;
         link = &(*link)->next) {
        if ((*link)->equals(probe)) {
            // Moving the entry out before its successor is spliced in keeps the rest of the chain
            // alive, and the entry is freed at scope end with an empty next.
            std::unique_ptr<DictionaryEntry> removed = std::move(*link);
            *link = std::move(removed->next);
            --m_count;
            return true;
        }
    }
    return false;
}

void DictionaryChains::clear()
{
    // Unlinks one entry at a time: a long chain must not recurse in destructors.
    for (std::unique_ptr<DictionaryEntry> &head : m_heads) {
        while (head)
            head = std::move(head->next);
    }
    m_count = 0;
}

void DictionaryChains::forEach(const std::function<void(const DictionaryEntry &)> &visit) const
{
    for (const std::unique_ptr<DictionaryEntry> &head : m_heads) {
        for (const DictionaryEntry *entry = head.get(); entry; entry = entry->next.get())
            visit(*entry);
    }
}

} // namespace tekvane_private
