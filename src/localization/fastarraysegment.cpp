/*
 * Stores a segment's entries as parallel lists of offsets and lengths into three blobs: bytes for
 * keys, and UTF-16 text for values and extras, whose offsets and lengths are counted in bytes and
 * halved into units when read. Appending fills the list slots first and copies the key bytes last,
 * so a value that does not fit leaves the segment as it was. No call here shrinks a blob: kill
 * only zeroes lengths, and setValue adds the new text at the blob's end, so a replaced value's old
 * units stay in valueBlob unused.
 */
#include "localization/fastarraysegment.h"

#include <limits>

namespace tekvane_private {

namespace {

bool inside(uint64_t offset, uint64_t length, uint64_t size)
{
    // Compares length with the room left after offset instead of comparing offset + length with
    // size, so the test cannot wrap: offset 10, length 5, size 12 gives 5 <= 2, which is false.
    return offset <= size && length <= size - offset;
}

QStringView unitsAt(const QString &blob, uint32_t byteOffset, uint16_t byteLength)
{
    // Byte offsets and lengths are halved into UTF-16 units, so an odd byte length drops its last
    // byte.
    return QStringView(blob).sliced(byteOffset / 2, byteLength / 2);
}

bool fitsOffset(qsizetype blobBytes)
{
    return uint64_t(blobBytes) <= std::numeric_limits<uint32_t>::max();
}

} // namespace

QByteArrayView FastArraySegment::key(uint32_t local) const
{
    if (!hasKeys)
        return {};
    return QByteArrayView(keyBlob).sliced(keyOffsets.at(local), keyLengths.at(local));
}

QStringView FastArraySegment::value(uint32_t local) const
{
    return unitsAt(valueBlob, valueOffsets.at(local), valueLengths.at(local));
}

QStringView FastArraySegment::extra(uint32_t local) const
{
    // Only some entries carry extra data, so its lists are searched linearly and the first
    // position with that local index wins.
    for (qsizetype i = 0; i < extraIndices.size(); ++i) {
        if (extraIndices.at(i) == local)
            return unitsAt(extraBlob, extraOffsets.at(i), extraLengths.at(i));
    }
    return {};
}

bool FastArraySegment::setValue(uint32_t local, QStringView value)
{
    const qsizetype bytes = value.size() * 2;
    // The second test is on the byte position where the new text would end, so both the stored
    // offset and offset plus length fit in 32 bits.
    if (bytes > std::numeric_limits<uint16_t>::max() || !fitsOffset((valueBlob.size() + value.size()) * 2))
        return false;
    valueOffsets[local] = uint32_t(valueBlob.size() * 2);
    valueLengths[local] = uint16_t(bytes);
    valueBlob.append(value);
    return true;
}

bool FastArraySegment::append(QByteArrayView key, QStringView value)
{
    if (key.size() > std::numeric_limits<uint16_t>::max() || !fitsOffset(keyBlob.size() + key.size()))
        return false;
    keyOffsets.append(uint32_t(keyBlob.size()));
    keyLengths.append(uint16_t(key.size()));
    valueOffsets.append(0);
    valueLengths.append(0);
    // If the value does not fit, the four slots pushed above are popped again, so every list keeps
    // entryCount elements and keyBlob is untouched.
    if (!setValue(entryCount, value)) {
        keyOffsets.removeLast();
        keyLengths.removeLast();
        valueOffsets.removeLast();
        valueLengths.removeLast();
        return false;
    }
    keyBlob.append(key.data(), key.size());
    ++entryCount;
    ++liveCount;
    return true;
}

void FastArraySegment::kill(uint32_t local)
{
    if (hasKeys)
        keyLengths[local] = 0;
    valueLengths[local] = 0;
    for (qsizetype i = 0; i < extraIndices.size(); ++i) {
        if (extraIndices.at(i) == local)
            extraLengths[i] = 0;
    }
    --liveCount;
}

bool FastArraySegment::rangesValid(uint32_t local) const
{
    if (hasKeys && !inside(keyOffsets.at(local), keyLengths.at(local), uint64_t(keyBlob.size())))
        return false;
    // Values are read as whole UTF-16 units, so they must start on a unit.
    return valueOffsets.at(local) % 2 == 0
        && inside(valueOffsets.at(local), valueLengths.at(local), uint64_t(valueBlob.size()) * 2);
}

} // namespace tekvane_private
