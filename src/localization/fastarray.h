#pragma once

#include "localization/dictionaryhash.h"
#include "localization/fastarraysegment.h"
#include "localization/keyindex.h"

#include <functional>
#include <optional>
#include <vector>

namespace tekvane_private {

// The store of version 2 dictionaries: an ordered list of segments with
// consecutive global indices, and one hash index over all of them. Entries
// added at run time go into segments of their own, at most 100 entries each.
// Files keep their own bucket of each key; the index in memory uses a full
// hash of the key instead, as the files' hash samples only a few bytes.
class FastArray
{
public:
    static constexpr uint32_t RunTimeSegmentSize = 100;

    // A bucket of the index as a segment stores it: local entry indices.
    struct BucketRecord
    {
        uint16_t bucket = 0;
        QList<uint32_t> localIndices;
    };

    // The next global index, counting removed entries too.
    uint32_t entryTotal() const { return m_total; }
    qsizetype liveCount() const { return m_live; }
    qsizetype segmentCount() const { return qsizetype(m_segments.size()); }

    // Appends a segment (its baseIndex already decided) with its bucket
    // records, which name the entries the segment indexes; a segment without
    // live entries is dropped. Live entries whose keys the store already
    // holds replace the older entries.
    void appendSegment(FastArraySegment segment, const QList<BucketRecord> &buckets);

    std::optional<uint32_t> find(QByteArrayView key) const;
    // The value of the live entry with this key, found in one walk.
    std::optional<QStringView> findValue(QByteArrayView key) const;
    bool isLive(uint32_t index) const;
    QByteArrayView keyAt(uint32_t index) const;
    QStringView valueAt(uint32_t index) const;
    QStringView extraAt(uint32_t index) const;

    // Replaces the value of a live entry with this key or adds an entry;
    // false when the key or value is too long for the format.
    bool set(QByteArrayView key, QStringView value);
    bool remove(QByteArrayView key);
    bool removeAt(uint32_t index);
    void clear();

    // Visits the live entries in global index order.
    void forEachLive(const std::function<void(uint32_t index)> &visit) const;

private:
    // The live entry with this key: its global index, segment and local index.
    std::optional<uint32_t> findEntry(QByteArrayView key, const FastArraySegment **segment, uint32_t *local) const;
    const FastArraySegment *segmentOf(uint32_t index, uint32_t *local) const;
    FastArraySegment *segmentOf(uint32_t index, uint32_t *local);
    // Brings the entry's location up to date with its segment.
    void locate(uint32_t index);

    // Where an entry's key and value lie, in one record, so that a lookup
    // reads one place rather than the segment's four parallel arrays. A
    // removed entry, or one without a key, has a key length of 0.
    struct EntryLocation
    {
        uint32_t keyOffset = 0;
        uint32_t valueOffset = 0; // bytes into the segment's valueBlob
        uint16_t keyLength = 0;
        uint16_t valueLength = 0;
        uint32_t segment = 0;
    };

    std::vector<FastArraySegment> m_segments;
    std::vector<EntryLocation> m_locations; // by global index
    KeyIndex m_index;
    uint32_t m_total = 0;
    qsizetype m_live = 0;
    std::optional<size_t> m_runTimeSegment;
};

} // namespace tekvane_private
