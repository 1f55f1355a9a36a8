#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

namespace tekvane_private {

// Reads numbers, byte runs and UTF-16 units from untrusted bytes. Every read
// checks what is left first, so counts and lengths from a file can never
// reach past its end or make the reader allocate more than the file holds.
class ByteCursor
{
public:
    explicit ByteCursor(QByteArrayView data, qsizetype position = 0)
        : m_data(data)
        , m_position(position)
    { }

    // Numbers and units stored in the reverse of the machine's byte order.
    void setSwapped(bool swapped) { m_swapped = swapped; }

    qsizetype position() const { return m_position; }
    qsizetype remaining() const { return m_data.size() - m_position; }

    bool readU8(uint8_t *value);
    bool readU16(uint16_t *value);
    bool readU32(uint32_t *value);
    bool readBytes(uint64_t count, QByteArrayView *bytes);
    bool readU16Array(uint64_t count, QList<uint16_t> *values);
    bool readU32Array(uint64_t count, QList<uint32_t> *values);
    // Reads byteCount bytes as UTF-16 units; an odd last byte is skipped.
    bool readUnits(uint64_t byteCount, QString *units);

private:
    template<typename T> bool readNumber(T *value);
    template<typename T> bool readArray(uint64_t count, QList<T> *values);

    QByteArrayView m_data;
    qsizetype m_position;
    bool m_swapped = false;
};

} // namespace tekvane_private
