#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace tekvane_private {

// One run of entries of a FastArray: a version 2 file's segment, or a
// segment of entries added at run time. Offsets index the blobs; lengths
// are in bytes. Entry i of the segment has the global index baseIndex + i.
struct FastArraySegment
{
    uint32_t entryCount = 0;
    uint32_t liveCount = 0;
    uint32_t baseIndex = 0;
    bool hasKeys = true;

    QList<uint32_t> keyOffsets;
    QList<uint16_t> keyLengths;
    QList<uint32_t> valueOffsets; // bytes into valueBlob
    QList<uint16_t> valueLengths;
    QList<uint32_t> extraIndices; // local entry indices that carry extra data
    QList<uint32_t> extraOffsets;
    QList<uint16_t> extraLengths;

    QByteArray keyBlob; // keys are bytes, never swapped
    QString valueBlob;  // UTF-16 units in the machine's order
    QString extraBlob;

    // An entry is live unless its key was removed; keyless segments are all live.
    bool isLive(uint32_t local) const { return !hasKeys || keyLengths.at(local) != 0; }
    QByteArrayView key(uint32_t local) const;
    QStringView value(uint32_t local) const;
    QStringView extra(uint32_t local) const;

    // Replaces or appends; false when the text does not fit the 16-bit
    // lengths or the 32-bit offsets.
    bool setValue(uint32_t local, QStringView value);
    bool append(QByteArrayView key, QStringView value);
    // Empties the entry's key, value and extra data and lowers the live count.
    void kill(uint32_t local);

    // The entry's ranges lie inside the blobs.
    bool rangesValid(uint32_t local) const;
};

} // namespace tekvane_private
