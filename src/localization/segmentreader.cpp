/*
 * Reads one version 2 segment from a byte cursor and appends it to a dictionary's fast array.
 * SegmentReader::read parses the parts in their fixed file order: header, key and value tables and
 * blobs, bucket records, then extra data. It then blanks entries that point outside their blobs
 * and places the segment after the entries already held. A fatal problem reports an issue ending
 * in "the segment is not loaded" and returns false before anything reaches the dictionary.
 * Recoverable problems only add a note, and the faulty part is dropped or zeroed.
 */
#include "localization/binarydictionaryreader_p.h"

#include "localization/bytecursor_p.h"
#include "localization/zstringdictionary_p.h"

#include <limits>

namespace tekvane_private {

namespace {

// Collects one segment and its bucket records while reading. place() moves both into the
// dictionary only after every check has passed; m_segment is moved out at that point.
class SegmentReader
{
public:
    SegmentReader(ByteCursor &cursor, ZStringDictionaryPrivate &dictionary)
        : m_cursor(cursor)
        , m_dictionary(dictionary)
    { }

    bool read();

private:
    bool readTables();
    bool readBucketRecords(uint32_t recordCount);
    bool readExtraData();
    void dropBrokenEntries();
    bool place();
    bool fail(const QString &message);
    void note(const QString &message);

    ByteCursor &m_cursor;
    ZStringDictionaryPrivate &m_dictionary;
    FastArraySegment m_segment;
    QList<FastArray::BucketRecord> m_buckets;
    // The base index as stored in the file; place() accepts it only when it is 0 or equal to the
    // number of entries already held.
    uint32_t m_fileBase = 0;
    // The live count as stored in the file; it is only compared against the recount in
    // dropBrokenEntries().
    uint32_t m_fileLiveCount = 0;
};

bool SegmentReader::fail(const QString &message)
{
    // The suffix marks every fatal message, which distinguishes it from notes that leave the
    // segment loadable.
    m_dictionary.binaryIssue(m_cursor.position(), message + QStringLiteral("; the segment is not loaded"));
    return false;
}

void SegmentReader::note(const QString &message)
{
    m_dictionary.binaryIssue(m_cursor.position(), message);
}

bool SegmentReader::read()
{
    uint8_t keysFlag = 0;
    uint32_t recordCount = 0;
    if (!m_cursor.readU32(&m_fileBase) || !m_cursor.readU8(&keysFlag))
        return fail(QStringLiteral("segment header cut short"));
    // Only 'Y' and 'N' are accepted; any other byte stops the segment before the counts are read.
    if (keysFlag != 'Y' && keysFlag != 'N')
        return fail(QStringLiteral("keys flag is neither Y nor N"));
    m_segment.hasKeys = keysFlag == 'Y';
    // The header order is base, keys flag, entry count, live count, then record count.
    if (!m_cursor.readU32(&m_segment.entryCount) || !m_cursor.readU32(&m_fileLiveCount)
        || !m_cursor.readU32(&recordCount))
        return fail(QStringLiteral("segment header cut short"));
    // Each step starts where the previous one stopped, so the order must follow the file.
    // Short-circuiting stops at the first fatal step, before place() could change the dictionary.
    if (!readTables() || !readBucketRecords(recordCount) || !readExtraData())
        return false;
    dropBrokenEntries();
    return place();
}

bool SegmentReader::readTables()
{
    const uint32_t count = m_segment.entryCount;
    uint32_t keyBlobSize = 0;
    uint32_t valueBlobSize = 0;
    // The key blob size is present only in segments with keys; keyless segments begin directly
    // with the value blob size.
    if ((m_segment.hasKeys && !m_cursor.readU32(&keyBlobSize)) || !m_cursor.readU32(&valueBlobSize))
        return fail(QStringLiteral("blob sizes cut short"));
    if (m_segment.hasKeys
        && (!m_cursor.readU32Array(count, &m_segment.keyOffsets)
            || !m_cursor.readU16Array(count, &m_segment.keyLengths)))
        return fail(QStringLiteral("key table cut short"));
    if (!m_cursor.readU32Array(count, &m_segment.valueOffsets)
        || !m_cursor.readU16Array(count, &m_segment.valueLengths))
        return fail(QStringLiteral("value table cut short"));
    QByteArrayView keys;
    if (m_segment.hasKeys && !m_cursor.readBytes(keyBlobSize, &keys))
        return fail(QStringLiteral("key blob cut short"));
    // The key bytes are copied out of the cursor's view; for a keyless segment keyBlob stays
    // empty.
    m_segment.keyBlob = keys.toByteArray();
    if (!m_cursor.readUnits(valueBlobSize, &m_segment.valueBlob))
        return fail(QStringLiteral("value blob cut short"));
    // valueBlobSize counts bytes while the blob holds 16-bit units, so an odd size loses its last
    // byte and only draws a note.
    if (valueBlobSize % 2 != 0)
        note(QStringLiteral("value blob of odd size"));
    return true;
}

bool SegmentReader::readBucketRecords(uint32_t recordCount)
{
    // Keyless segments carry no bucket records, so recordCount is read but not used for them.
    if (!m_segment.hasKeys)
        return true;
    QList<uint16_t> bucketNumbers;
    QList<uint32_t> counts;
    // All bucket numbers come first, then all counts, then each record's index list in turn.
    if (!m_cursor.readU16Array(recordCount, &bucketNumbers) || !m_cursor.readU32Array(recordCount, &counts))
        return fail(QStringLiteral("bucket records cut short"));
    for (uint32_t i = 0; i < recordCount; ++i) {
        FastArray::BucketRecord record{bucketNumbers.at(i), {}};
        // The index list is read even for a bucket that is then dropped, so the cursor stays
        // aligned with the next record.
        if (!m_cursor.readU32Array(counts.at(i), &record.localIndices))
            return fail(QStringLiteral("bucket entry indices cut short"));
        if (record.bucket >= DictionaryBucketCount) {
            note(QStringLiteral("bucket number %1 out of range").arg(record.bucket));
            continue;
        }
        const qsizetype before = record.localIndices.size();
        // Indices at or past entryCount are removed. For example, with entryCount 3 the list 0,3,2
        // becomes 0,2 and a note is recorded.
        record.localIndices.removeIf([this](uint32_t local) { return local >= m_segment.entryCount; });
        if (record.localIndices.size() != before)
            note(QStringLiteral("bucket %1 names entries past the segment's end").arg(record.bucket));
        m_buckets.append(std::move(record));
    }
    return true;
}

bool SegmentReader::readExtraData()
{
    uint32_t count = 0;
    if (!m_cursor.readU32(&count))
        return fail(QStringLiteral("extra data count cut short"));
    // A zero count means no blob size, arrays or blob follow.
    if (count == 0)
        return true;
    uint32_t blobSize = 0;
    if (!m_cursor.readU32(&blobSize) || !m_cursor.readU32Array(count, &m_segment.extraIndices)
        || !m_cursor.readU32Array(count, &m_segment.extraOffsets)
        || !m_cursor.readU16Array(count, &m_segment.extraLengths)
        || !m_cursor.readUnits(blobSize, &m_segment.extraBlob))
        return fail(QStringLiteral("extra data cut short"));
    for (uint32_t i = 0; i < count; ++i) {
        // The end is computed in 64 bits so that offset plus length cannot wrap. The blob size is
        // doubled because offsets and lengths count bytes while extraBlob holds 16-bit units.
        const uint64_t end = uint64_t(m_segment.extraOffsets.at(i)) + m_segment.extraLengths.at(i);
        // A bad item is zeroed instead of failing the segment. For example, offset 6 with length 4
        // over a 4-unit blob ends at byte 10, which is past 8, so the item is zeroed.
        if (m_segment.extraIndices.at(i) >= m_segment.entryCount || m_segment.extraOffsets.at(i) % 2 != 0
            || end > uint64_t(m_segment.extraBlob.size()) * 2) {
            note(QStringLiteral("extra data %1 out of range").arg(i));
            m_segment.extraOffsets[i] = 0;
            m_segment.extraLengths[i] = 0;
        }
    }
    return true;
}

void SegmentReader::dropBrokenEntries()
{
    uint32_t live = 0;
    for (uint32_t i = 0; i < m_segment.entryCount; ++i) {
        // A broken entry keeps its slot with zero lengths and offset, so the indices of later
        // entries and the bucket records stay correct.
        if (!m_segment.rangesValid(i)) {
            note(QStringLiteral("entry %1 points outside its blobs").arg(i));
            if (m_segment.hasKeys)
                m_segment.keyLengths[i] = 0;
            m_segment.valueOffsets[i] = 0;
            m_segment.valueLengths[i] = 0;
        }
        if (m_segment.isLive(i))
            ++live;
    }
    // The recount is what gets kept; a file value that differs only draws a note.
    if (live != m_fileLiveCount)
        note(QStringLiteral("live count %1 in the file, %2 entries live").arg(m_fileLiveCount).arg(live));
    m_segment.liveCount = live;
}

bool SegmentReader::place()
{
    const uint32_t total
        = m_dictionary.usesFastArray() ? m_dictionary.fastArray.entryTotal() : uint32_t(m_dictionary.chains.count());
    // A base of 0 is accepted whatever is already held; any other base must equal the current
    // total. For example, 120 entries held and a file base of 100 fails. Either way the segment is
    // rebased to total.
    if (total > 0 && m_fileBase != 0 && m_fileBase != total)
        return fail(QStringLiteral("base index %1 does not follow the %2 entries held").arg(m_fileBase).arg(total));
    m_segment.baseIndex = total;
    // The check runs in 64 bits so that base plus entryCount cannot pass the 32-bit index range
    // unnoticed.
    if (uint64_t(total) + m_segment.entryCount > std::numeric_limits<uint32_t>::max())
        return fail(QStringLiteral("too many entries"));
    // This is the first change to the dictionary. Chain entries move into the fast array, the
    // version becomes the library's, and then the segment and its buckets are appended.
    m_dictionary.switchToFastArray();
    m_dictionary.fastArray.appendSegment(std::move(m_segment), m_buckets);
    return true;
}

} // namespace

bool ReadVersion2Segment(ByteCursor &cursor, ZStringDictionaryPrivate &dictionary)
{
    // A fresh reader per call keeps no state from one segment to the next.
    return SegmentReader(cursor, dictionary).read();
}

} // namespace tekvane_private
