#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace tekvane_private {

class ByteCursor;
class ZStringDictionaryPrivate;

// The first bytes of every binary dictionary.
inline constexpr QByteArrayView BinaryMagic("ZString Binary Format");

// Reads a binary dictionary (data starts with BinaryMagic).
void ReadBinaryDictionary(QByteArrayView data, ZStringDictionaryPrivate &dictionary);

// The bodies after the header. Each stops at the first problem, keeping the
// entries read before it; a version 2 segment is kept whole or not at all.
bool ReadVersion1Dictionary(ByteCursor &cursor, uint8_t minor, uint8_t valueEncoding,
                            ZStringDictionaryPrivate &dictionary);
bool ReadVersion2Segment(ByteCursor &cursor, ZStringDictionaryPrivate &dictionary);

} // namespace tekvane_private
