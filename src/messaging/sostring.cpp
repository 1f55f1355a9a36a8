/*
 * Reads and writes the number and hexadecimal forms of wire text.
 */
#include "messaging/sostring.h"

namespace ScObjects {

void appendNumber(SoString &text, quint64 number)
{
    // The cast keeps only the low 32 bits, so 4294967297 (2^32 + 1) is written as 1.
    text.append(QByteArray::number(quint32(number)));
}

quint32 readNumber(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    quint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Reading saturates: as soon as the value passes 0xFFFFFFFF it stops, so 99999999999 reads
        // as 4294967295.
        value = value * 10 + quint64(text[i] - '0');
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return quint32(value);
}

SoString hexWithoutPadding(QByteArrayView bytes)
{
    SoString text;
    text.reserve(bytes.size() * 2);
    // Without padding, bytes 0x0A and 0xFF give "AFF".
    for (const char byte : bytes)
        text.append(QByteArray::number(uchar(byte), 16).toUpper());
    return text;
}

} // namespace ScObjects
