#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace ScObjects {

// The messaging library's string: counted bytes, UTF-8 where it is text.
using SoString = QByteArray;

// Appends a number the way the wire writes numbers: unsigned 32-bit
// decimal, so a 64-bit value contributes only its low 32 bits.
void appendNumber(SoString &text, quint64 number);

// Reads an unsigned decimal number after optional leading blanks, up to the
// first byte that is not a digit. No digits read as 0; a value too large
// for 32 bits reads as 0xFFFFFFFF.
quint32 readNumber(QByteArrayView text);

// Each byte as upper-case hexadecimal without zero padding, concatenated:
// the form of the user identities and of message digests.
SoString hexWithoutPadding(QByteArrayView bytes);

} // namespace ScObjects
