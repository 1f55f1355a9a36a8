/*
 * Maps keys to entries spread over segments that share one global index space: entry i of a
 * segment has global index baseIndex + i. A KeyIndex over full key hashes names candidate global
 * indices, and m_locations caches where each entry's key and value lie. segmentOf finds an index's
 * owner by a binary search over the bases. appendSegment and set both extend m_total and refresh
 * the locations, which keeps segments, locations and index in step.
 */
#include "localization/fastarray.h"

#include <algorithm>
#include <cstring>

namespace tekvane_private {

void FastArray::appendSegment(FastArraySegment segment, const QList<BucketRecord> &buckets)
{
    if (segment.liveCount == 0)
        return;
    // When the store already holds entries, older live entries that share a key with this
    // segment's live ones are removed first, so the newer segment wins.
    if (m_live > 0 && segment.hasKeys) {
        for (uint32_t i = 0; i < segment.entryCount; ++i) {
            if (segment.isLive(i))
                remove(segment.key(i));
        }
    }
    if (segment.hasKeys) {
        for (const BucketRecord &record : buckets) {
            for (uint32_t local : record.localIndices) {
                // The local bound guards against record indices that point past the segment.
                if (local < segment.entryCount && segment.isLive(local))
                    m_index.insert(KeyIndex::hashOf(segment.key(local)), segment.baseIndex + local);
            }
        }
    }
    m_total = segment.baseIndex + segment.entryCount;
    m_live += segment.liveCount;
    const uint32_t base = segment.baseIndex;
    m_segments.push_back(std::move(segment));
    // Locations are filled in for the new range only; earlier ones are left as they are.
    m_locations.resize(m_total);
    for (uint32_t index = base; index < m_total; ++index)
        locate(index);
    // Later additions must not take indices before this segment's.
    m_runTimeSegment.reset();
}

const FastArraySegment *FastArray::segmentOf(uint32_t index, uint32_t *local) const
{
    if (index >= m_total)
        return nullptr;
    // Bases grow with the running sum of entry counts, so the owner is the
    // last segment whose base is not above the index.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), index,
                               [](uint32_t i, const FastArraySegment &s) { return i < s.baseIndex; });
    // With bases 0 and 50, index 70 steps back to the segment at 50 and gets local 20; a local at
    // or past that segment's entry count yields null.
    if (it == m_segments.begin())
        return nullptr;
    --it;
    *local = index - it->baseIndex;
    return *local < it->entryCount ? &*it : nullptr;
}

FastArraySegment *FastArray::segmentOf(uint32_t index, uint32_t *local)
{
    return const_cast<FastArraySegment *>(std::as_const(*this).segmentOf(index, local));
}

void FastArray::locate(uint32_t index)
{
    uint32_t local = 0;
    const FastArraySegment *segment = segmentOf(index, &local);
    if (!segment)
        return;
    EntryLocation &location = m_locations[index];
    // The segment is stored as a position in m_segments, so it stays valid when the vector
    // reallocates.
    location.segment = uint32_t(segment - m_segments.data());
    location.keyOffset = segment->hasKeys ? segment->keyOffsets.at(local) : 0;
    location.keyLength = segment->hasKeys ? segment->keyLengths.at(local) : 0;
    location.valueOffset = segment->valueOffsets.at(local);
    location.valueLength = segment->valueLengths.at(local);
}

std::optional<uint32_t> FastArray::findEntry(QByteArrayView key, const FastArraySegment **segment,
                                             uint32_t *local) const
{
    return m_index.find(KeyIndex::hashOf(key), [&](uint32_t index) {
        *segment = segmentOf(index, local);
        // Hashes can collide, so each candidate is checked for liveness and an exact key match;
        // the out-parameters are set for every candidate checked.
        return *segment && (*segment)->isLive(*local) && (*segment)->key(*local) == key;
    });
}

std::optional<uint32_t> FastArray::find(QByteArrayView key) const
{
    const FastArraySegment *segment = nullptr;
    uint32_t local = 0;
    return findEntry(key, &segment, &local);
}

std::optional<QStringView> FastArray::findValue(QByteArrayView key) const
{
    const EntryLocation *found = nullptr;
    m_index.find(KeyIndex::hashOf(key), [&](uint32_t index) {
        const EntryLocation &location = m_locations[index];
        // Uses only the cached location, with no segment search. An empty key is refused, because
        // keyless entries store length 0 and would otherwise match it.
        if (location.keyLength != key.size() || key.isEmpty())
            return false;
        const char *stored = m_segments[location.segment].keyBlob.constData() + location.keyOffset;
        if (std::memcmp(stored, key.data(), size_t(key.size())) != 0)
            return false;
        found = &location;
        return true;
    });
    if (!found)
        return std::nullopt;
    // Offsets and lengths are in bytes: valueOffset 10 and valueLength 6 give units 5 to 7.
    return QStringView(m_segments[found->segment].valueBlob).sliced(found->valueOffset / 2, found->valueLength / 2);
}

bool FastArray::isLive(uint32_t index) const
{
    uint32_t local = 0;
    const FastArraySegment *segment = segmentOf(index, &local);
    return segment && segment->isLive(local);
}

QByteArrayView FastArray::keyAt(uint32_t index) const
{
    uint32_t local = 0;
    const FastArraySegment *segment = segmentOf(index, &local);
    return segment ? segment->key(local) : QByteArrayView();
}

QStringView FastArray::valueAt(uint32_t index) const
{
    uint32_t local = 0;
    const FastArraySegment *segment = segmentOf(index, &local);
    return segment ? segment->value(local) : QStringView();
}

QStringView FastArray::extraAt(uint32_t index) const
{
    uint32_t local = 0;
    const FastArraySegment *segment = segmentOf(index, &local);
    return segment ? segment->extra(local) : QStringView();
}

bool FastArray::set(QByteArrayView key, QStringView value)
{
    if (const std::optional<uint32_t> index = find(key)) {
        uint32_t local = 0;
        if (!segmentOf(*index, &local)->setValue(local, value))
            return false;
        // Refreshes the cached location to the segment's current value offset and length.
        locate(*index);
        return true;
    }
    // A new run-time segment starts when none is open or the open one holds 100 entries; it takes
    // the next global index as its base.
    if (!m_runTimeSegment || m_segments[*m_runTimeSegment].entryCount >= RunTimeSegmentSize) {
        FastArraySegment segment;
        segment.baseIndex = m_total;
        m_segments.push_back(std::move(segment));
        m_runTimeSegment = m_segments.size() - 1;
    }
    FastArraySegment &segment = m_segments[*m_runTimeSegment];
    if (!segment.append(key, value))
        return false;
    // m_total is still the index of the entry just appended.
    m_index.insert(KeyIndex::hashOf(key), m_total);
    ++m_total;
    m_locations.resize(m_total);
    locate(m_total - 1);
    ++m_live;
    return true;
}

bool FastArray::remove(QByteArrayView key)
{
    const std::optional<uint32_t> index = find(key);
    return index && removeAt(*index);
}

bool FastArray::removeAt(uint32_t index)
{
    uint32_t local = 0;
    FastArraySegment *segment = segmentOf(index, &local);
    // Entries of keyless segments have no key to mark them removed.
    if (!segment || !segment->hasKeys || !segment->isLive(local))
        return false;
    segment->kill(local);
    // Refreshes the cached location so that findValue sees the change.
    locate(index);
    --m_live;
    return true;
}

void FastArray::clear()
{
    m_segments.clear();
    m_locations.clear();
    m_index.clear();
    m_total = 0;
    m_live = 0;
    // After clear, the next set starts a fresh run-time segment at index 0.
    m_runTimeSegment.reset();
}

void FastArray::forEachLive(const std::function<void(uint32_t index)> &visit) const
{
    // Segments are kept in base order, so live entries are visited in ascending global index.
    for (const FastArraySegment &segment : m_segments) {
        for (uint32_t i = 0; i < segment.entryCount; ++i) {
            if (segment.isLive(i))
                visit(segment.baseIndex + i);
        }
    }
}

} // namespace tekvane_private
