/*
 * Serializes a dictionary into a binary file image in memory, then writes it to the device in one
 * call. Entries are collected and sorted by key. They are then laid out as a header, key and value
 * run tables, the key and value blobs, the hash buckets and an extra section. FileBytes stores
 * every number in the requested byte order, and the header's swap flag tells readers how to decode
 * them.
 */
#include "localization/dictionarywriter.h"

#include "localization/binarydictionaryreader_p.h"
#include "localization/dictionaryhash.h"
#include "localization/zstringdictionary.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace tekvane_private {

namespace {

struct Entry
{
    QByteArray key;
    QString value;
    QString extra;
};

// Accumulates the file image; each number is converted to the target byte order before it is
// appended.
class FileBytes
{
public:
    explicit FileBytes(bool bigEndian)
        : m_bigEndian(bigEndian)
    { }

    template<typename T> void number(T value)
    {
        const T stored = m_bigEndian ? qToBigEndian(value) : qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char *>(&stored), sizeof stored);
    }
    void bytes(QByteArrayView data) { m_bytes.append(data.data(), data.size()); }
    void units(QStringView text)
    {
        for (QChar c : text)
            number<uint16_t>(c.unicode());
    }
    const QByteArray &result() const { return m_bytes; }

private:
    bool m_bigEndian;
    QByteArray m_bytes;
};

// A table of runs in a blob: all offsets, then all lengths (bytes).
void writeRuns(FileBytes &file, const QList<uint32_t> &lengths)
{
    // Lengths 3 and 5 give offsets 0 and 3, followed by lengths 3 and 5; offsets are stored as 32
    // bits, lengths as 16.
    uint32_t offset = 0;
    for (uint32_t length : lengths) {
        file.number<uint32_t>(offset);
        offset += length;
    }
    for (uint32_t length : lengths)
        file.number<uint16_t>(uint16_t(length));
}

bool collectEntries(const ZStringDictionary &dictionary, std::vector<Entry> *entries, QString *error)
{
    bool fits = true;
    // Every entry is checked and collected, so *error names the last problem found.
    dictionary.forEachEntry([&](QByteArrayView key, QStringView value, QStringView extra) {
        // A file with a keyless entry would not read back as a dictionary.
        if (key.isEmpty()) {
            *error = QStringLiteral("an entry has no key");
            fits = false;
        }
        if (key.size() > std::numeric_limits<uint16_t>::max() || value.size() > std::numeric_limits<int16_t>::max()
            || extra.size() > std::numeric_limits<int16_t>::max()) {
            *error = QStringLiteral("entry %1 is too long for a dictionary").arg(QString::fromLatin1(key));
            fits = false;
        }
        entries->push_back({key.toByteArray(), value.toString(), extra.toString()});
    });
    // Sorting by key fixes the global indices, and with them the order of indices within each
    // bucket.
    std::sort(entries->begin(), entries->end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    return fits;
}

} // namespace

bool WriteZStringDictionary(const ZStringDictionary &dictionary, QIODevice *device,
                            const DictionaryWriteOptions &options, QString *error)
{
    std::vector<Entry> entries;
    if (!collectEntries(dictionary, &entries, error))
        return false;
    const uint32_t count = uint32_t(entries.size());

    FileBytes file(options.bigEndian);
    file.bytes(BinaryMagic);
    file.number<uint8_t>(ZStringDictionary::LibraryMajorVersion);
    file.number<uint8_t>(ZStringDictionary::LibraryMinorVersion);
    file.number<uint8_t>(0); // values are UTF-16 units
    // Bit 0: numbers in the reverse of the machine's byte order.
    file.number<uint8_t>(options.bigEndian != (QSysInfo::ByteOrder == QSysInfo::BigEndian) ? 1 : 0);
    file.number<uint32_t>(uint32_t(options.localeName.size()));
    file.bytes(options.localeName);

    QByteArray keyBlob;
    QString valueBlob;
    QString extraBlob;
    std::map<uint16_t, QList<uint32_t>> buckets;
    QList<uint32_t> extraIndices;
    QList<uint32_t> keyLengths;
    QList<uint32_t> valueLengths;
    QList<uint32_t> extraLengths;
    for (uint32_t i = 0; i < count; ++i) {
        keyBlob += entries[i].key;
        valueBlob += entries[i].value;
        keyLengths.append(uint32_t(entries[i].key.size()));
        valueLengths.append(uint32_t(entries[i].value.size() * 2));
        // DictionaryHash returns less than 1021, so the bucket fits in 16 bits; std::map keeps the
        // buckets in ascending order.
        buckets[uint16_t(DictionaryHash(entries[i].key))].append(i);
        if (!entries[i].extra.isEmpty()) {
            extraIndices.append(i);
            extraBlob += entries[i].extra;
            extraLengths.append(uint32_t(entries[i].extra.size() * 2));
        }
    }
    if (keyBlob.size() > std::numeric_limits<uint32_t>::max() / 2
        || valueBlob.size() > std::numeric_limits<int32_t>::max() / 2) {
        *error = QStringLiteral("dictionary too large");
        return false;
    }

    file.number<uint32_t>(0); // base index
    file.number<uint8_t>('Y');
    file.number<uint32_t>(count);
    file.number<uint32_t>(count);
    file.number<uint32_t>(uint32_t(buckets.size()));
    file.number<uint32_t>(uint32_t(keyBlob.size()));
    // Value sizes are written in bytes, two per UTF-16 unit.
    file.number<uint32_t>(uint32_t(valueBlob.size() * 2));
    writeRuns(file, keyLengths);
    writeRuns(file, valueLengths);
    file.bytes(keyBlob);
    file.units(valueBlob);
    // Buckets are written as three runs: the bucket numbers, their entry counts, then each
    // bucket's entry indices in turn.
    for (const auto &bucket : buckets)
        file.number<uint16_t>(bucket.first);
    for (const auto &bucket : buckets)
        file.number<uint32_t>(uint32_t(bucket.second.size()));
    for (const auto &bucket : buckets) {
        for (uint32_t index : bucket.second)
            file.number<uint32_t>(index);
    }

    file.number<uint32_t>(uint32_t(extraIndices.size()));
    // Only entries with a nonempty extra are listed, by their index; with none, the section is the
    // zero count alone.
    if (!extraIndices.isEmpty()) {
        file.number<uint32_t>(uint32_t(extraBlob.size() * 2));
        for (uint32_t index : extraIndices)
            file.number<uint32_t>(index);
        writeRuns(file, extraLengths);
        file.units(extraBlob);
    }

    // The whole image goes out in one write; a count other than its size fails the call with the
    // device's error string.
    if (device->write(file.result()) != file.result().size()) {
        *error = device->errorString();
        return false;
    }
    return true;
}

} // namespace tekvane_private
