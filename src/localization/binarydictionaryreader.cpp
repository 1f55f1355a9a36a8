/*
 * Reads the header of a binary string dictionary after its magic bytes, then passes the body to
 * the version 1 or version 2 reader. Header and version problems are reported to the dictionary
 * with a byte offset, and they end the read.
 */
#include "localization/binarydictionaryreader_p.h"

#include "localization/bytecursor_p.h"
#include "localization/zstringdictionary_p.h"

namespace tekvane_private {

void ReadBinaryDictionary(QByteArrayView data, ZStringDictionaryPrivate &dictionary)
{
    ByteCursor cursor(data, BinaryMagic.size());
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t valueEncoding = 0;
    uint8_t flags = 0;
    // The flags byte is present only when both major is 2 or more and minor is 1 or more. A 2.0
    // header has none and keeps flags at 0, while a 2.3 header reads one.
    if (!cursor.readU8(&major) || !cursor.readU8(&minor) || !cursor.readU8(&valueEncoding)
        || (major >= 2 && minor >= 1 && !cursor.readU8(&flags))) {
        dictionary.binaryIssue(cursor.position(), QStringLiteral("header cut short"));
        return;
    }
    // Accepted versions are 1.0, 1.5 and 2.0 to 2.127. A 3.x header is read in full and then
    // refused here.
    const bool knownVersion = (major == 1 && (minor == 0 || minor == 5)) || (major == 2 && minor < 128);
    if (!knownVersion) {
        dictionary.binaryIssue(BinaryMagic.size(),
                               QStringLiteral("unsupported format version %1.%2").arg(major).arg(minor));
        return;
    }
    if (major == 1) {
        // The version is recorded only when the dictionary does not use its fast array.
        if (!dictionary.usesFastArray()) {
            dictionary.major = major;
            dictionary.minor = minor;
        }
        ReadVersion1Dictionary(cursor, minor, valueEncoding, dictionary);
        return;
    }
    // Flag bit 0 turns on byte swapping for the reads that follow, starting with the locale name's
    // length.
    cursor.setSwapped(flags & 1);
    uint32_t nameLength = 0;
    QByteArrayView name;
    if (!cursor.readU32(&nameLength) || !cursor.readBytes(nameLength, &name)) {
        dictionary.binaryIssue(cursor.position(), QStringLiteral("locale name cut short"));
        return;
    }
    dictionary.localeName = name.toByteArray();
    ReadVersion2Segment(cursor, dictionary);
}

} // namespace tekvane_private
