/*
 * Reads fixed-width numbers, byte runs and UTF-16 units from one byte view at a moving position,
 * and swaps the byte order of every number and unit after setSwapped(true). Each read checks the
 * bytes left before it touches them. A failed read returns false and leaves the position
 * unchanged.
 */
#include "localization/bytecursor_p.h"

#include <QtEndian>

#include <cstring>

namespace tekvane_private {

template<typename T> bool ByteCursor::readNumber(T *value)
{
    if (remaining() < qsizetype(sizeof(T)))
        return false;
    T raw;
    // memcpy rather than a cast, because the position need not be aligned for T.
    std::memcpy(&raw, m_data.data() + m_position, sizeof(T));
    m_position += sizeof(T);
    *value = m_swapped ? qbswap(raw) : raw;
    return true;
}

template<typename T> bool ByteCursor::readArray(uint64_t count, QList<T> *values)
{
    // Dividing the bytes left avoids the overflow that count * sizeof(T) could cause; once this
    // check passes, none of the readNumber calls below can fail.
    if (count > uint64_t(remaining()) / sizeof(T))
        return false;
    values->resize(qsizetype(count));
    for (T &value : *values)
        readNumber(&value);
    return true;
}

bool ByteCursor::readU8(uint8_t *value)
{
    return readNumber(value);
}

bool ByteCursor::readU16(uint16_t *value)
{
    return readNumber(value);
}

bool ByteCursor::readU32(uint32_t *value)
{
    return readNumber(value);
}

bool ByteCursor::readBytes(uint64_t count, QByteArrayView *bytes)
{
    if (count > uint64_t(remaining()))
        return false;
    *bytes = m_data.sliced(m_position, qsizetype(count));
    m_position += qsizetype(count);
    return true;
}

bool ByteCursor::readU16Array(uint64_t count, QList<uint16_t> *values)
{
    return readArray(count, values);
}

bool ByteCursor::readU32Array(uint64_t count, QList<uint32_t> *values)
{
    return readArray(count, values);
}

bool ByteCursor::readUnits(uint64_t byteCount, QString *units)
{
    QByteArrayView bytes;
    if (!readBytes(byteCount, &bytes))
        return false;
    // The position has already moved past all byteCount bytes, an odd last byte included.
    units->resize(bytes.size() / 2);
    char16_t *out = reinterpret_cast<char16_t *>(units->data());
    for (qsizetype i = 0; i < units->size(); ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes.data() + 2 * i, 2);
        out[i] = m_swapped ? qbswap(unit) : unit;
    }
    return true;
}

} // namespace tekvane_private
