/*
 * Reads the body of a version 1 binary dictionary. ReadVersion1Dictionary picks the 1.0 layout
 * when minor is 0 and the later layout otherwise. Both layouts check bucket numbers, then read
 * entries in file order through storeEntry, which decodes each value by the header's value
 * encoding. The first problem records an issue and stops the body, and entries stored before it
 * remain in the dictionary.
 */
#include "localization/binarydictionaryreader_p.h"

#include "localization/bytecursor_p.h"
#include "localization/dictionaryhash.h"
#include "localization/multibyteencoding.h"
#include "localization/zstringdictionary_p.h"

namespace tekvane_private {

namespace {

// Version 1 files are always in the machine's byte order.
class Version1Body
{
public:
    // valueEncoding chooses the value decoding: 0 means raw 16-bit units, 1 means UTF-8, and any
    // other value means the system code page.
    Version1Body(ByteCursor &cursor, uint8_t valueEncoding, ZStringDictionaryPrivate &dictionary)
        : m_cursor(cursor)
        , m_valueEncoding(valueEncoding)
        , m_dictionary(dictionary)
    { }

    bool readVersion10();
    bool readVersion15();

private:
    bool readEntry(uint64_t keyLength, uint64_t valueLength);
    bool readLengthPrefixedEntry(uint64_t *size);
    bool storeEntry(QByteArrayView key, QByteArrayView valueBytes);
    bool decodeValue(QByteArrayView bytes, QString *value);
    bool checkBucket(uint16_t bucket);
    bool fail(const QString &message);

    ByteCursor &m_cursor;
    uint8_t m_valueEncoding;
    ZStringDictionaryPrivate &m_dictionary;
};

bool Version1Body::fail(const QString &message)
{
    // Unlike segment failures, these carry no suffix; the false return makes every caller stop
    // reading.
    m_dictionary.binaryIssue(m_cursor.position(), message);
    return false;
}

bool Version1Body::checkBucket(uint16_t bucket)
{
    // Entries are placed by their own hash; a bucket outside the table only
    // shows that the file is damaged.
    if (bucket < DictionaryBucketCount)
        return true;
    return fail(QStringLiteral("bucket number %1 out of range").arg(bucket));
}

bool Version1Body::decodeValue(QByteArrayView bytes, QString *value)
{
    // Encoding 0 copies the bytes as units first and reports an odd length only afterwards.
    if (m_valueEncoding == 0) {
        ByteCursor units(bytes);
        units.readUnits(uint64_t(bytes.size()), value);
        return bytes.size() % 2 == 0 || fail(QStringLiteral("UTF-16 value of odd length"));
    }
    QStringDecoder decoder
        = CreateMultibyteDecoder(m_valueEncoding == 1 ? MultibyteEncoding::Utf8 : MultibyteEncoding::SystemCodePage);
    *value = decoder.decode(bytes);
    if (!decoder.hasError())
        return true;
    // A conversion failure carries ConversionFailedError both as the issue code and as lastError,
    // unlike other binary issues, which carry NoDictionaryError.
    m_dictionary.lastError = ConversionFailedError;
    m_dictionary.addIssue({ConversionFailedError, 0, m_cursor.position(),
                           QStringLiteral("value bytes that the text encoding cannot convert")});
    return false;
}

bool Version1Body::readEntry(uint64_t keyLength, uint64_t valueLength)
{
    QByteArrayView key;
    QByteArrayView valueBytes;
    if (!m_cursor.readBytes(keyLength, &key) || !m_cursor.readBytes(valueLength, &valueBytes))
        return fail(QStringLiteral("entry cut short"));
    return storeEntry(key, valueBytes);
}

bool Version1Body::readLengthPrefixedEntry(uint64_t *size)
{
    uint32_t keyLength = 0;
    uint32_t valueLength = 0;
    QByteArrayView key;
    QByteArrayView valueBytes;
    // An entry here is key length, key bytes, value length, value bytes, so its size is 8 plus
    // both lengths. For example, a key of 5 and a value of 12 gives 25.
    if (!m_cursor.readU32(&keyLength) || !m_cursor.readBytes(keyLength, &key) || !m_cursor.readU32(&valueLength)
        || !m_cursor.readBytes(valueLength, &valueBytes))
        return fail(QStringLiteral("entry cut short"));
    *size = 8 + uint64_t(keyLength) + valueLength;
    return storeEntry(key, valueBytes);
}

bool Version1Body::storeEntry(QByteArrayView key, QByteArrayView valueBytes)
{
    QString value;
    if (!decodeValue(valueBytes, &value))
        return false;
    // store() refuses keys or texts beyond the active store's limits, and the refusal ends the
    // body.
    if (!m_dictionary.store(key, value))
        return fail(QStringLiteral("key or text too long for a dictionary"));
    return true;
}

bool Version1Body::readVersion10()
{
    uint16_t recordCount = 0;
    if (!m_cursor.readU16(&recordCount))
        return fail(QStringLiteral("record count cut short"));
    // Each record's second field is used as a byte offset that bounds the entries before the next
    // record; bucket numbers are only range-checked.
    QList<uint32_t> ends(recordCount);
    for (uint32_t &end : ends) {
        uint16_t bucket = 0;
        if (!m_cursor.readU16(&bucket) || !m_cursor.readU32(&end))
            return fail(QStringLiteral("bucket records cut short"));
        if (!checkBucket(bucket))
            return false;
    }
    // The running offset starts at the first record's offset and grows by entry sizes. For
    // example, ends 0,25,40 with entries of 25 and 15 bytes read one entry per gap. Nothing after
    // the last record's offset is read, and a single record reads nothing.
    uint64_t offset = ends.isEmpty() ? 0 : ends.first();
    for (qsizetype i = 0; i + 1 < ends.size(); ++i) {
        // An entry that runs past the next offset is accepted, and the next gap begins from the
        // larger running offset.
        while (offset < ends.at(i + 1)) {
            uint64_t size = 0;
            if (!readLengthPrefixedEntry(&size))
                return false;
            offset += size;
        }
    }
    return true;
}

bool Version1Body::readVersion15()
{
    uint32_t bucketCount = 0;
    QList<uint32_t> totals;
    if (!m_cursor.readU32(&bucketCount) || !m_cursor.readU32Array(bucketCount, &totals))
        return fail(QStringLiteral("bucket totals cut short"));
    uint32_t previous = 0;
    for (uint32_t total : totals) {
        // Totals are cumulative counts of lengths and must rise in even steps, because lengths
        // come in key and value pairs. For example, 0,4,6 passes, while 0,3 and 4,2 fail.
        if (total < previous || (total - previous) % 2 != 0)
            return fail(QStringLiteral("bucket totals out of order"));
        previous = total;
    }
    QList<uint32_t> lengths;
    QList<uint16_t> buckets;
    // The last total, held in previous, is the number of lengths; with no buckets it is 0 and no
    // entries are read.
    if (!m_cursor.readU32Array(previous, &lengths) || !m_cursor.readU16Array(bucketCount, &buckets))
        return fail(QStringLiteral("entry lengths cut short"));
    for (uint16_t bucket : buckets) {
        if (!checkBucket(bucket))
            return false;
    }
    // The totals are in order and even, so every pair lies inside lengths.
    for (qsizetype i = 0; i + 1 < lengths.size(); i += 2) {
        if (!readEntry(lengths.at(i), lengths.at(i + 1)))
            return false;
    }
    return true;
}

} // namespace

bool ReadVersion1Dictionary(ByteCursor &cursor, uint8_t minor, uint8_t valueEncoding,
                            ZStringDictionaryPrivate &dictionary)
{
    Version1Body body(cursor, valueEncoding, dictionary);
    return minor == 0 ? body.readVersion10() : body.readVersion15();
}

} // namespace tekvane_private
