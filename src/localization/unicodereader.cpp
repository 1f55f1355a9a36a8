/*
 * Splits UTF-16 bytes into lines one code unit at a time. The byte-swapping subclass overrides
 * only how a unit is read, so the line logic is shared.
 */
#include "localization/unicodereader.h"

#include <QtEndian>

#include <cstring>

namespace tekvane_private {

std::optional<char16_t> UnicodeReader::readUnit()
{
    if (m_data.size() - m_position < 2)
        return std::nullopt;
    char16_t unit;
    // memcpy reads the two bytes without relying on the alignment of the view's data.
    std::memcpy(&unit, m_data.data() + m_position, 2);
    m_position += 2;
    return unit;
}

std::optional<QString> UnicodeReader::nextLine()
{
    if (m_ended)
        return std::nullopt;
    QString line;
    while (true) {
        const std::optional<char16_t> unit = readUnit();
        // A zero unit, or a single leftover byte, ends the input. A final line with no terminator
        // is still returned, but an empty one is not.
        if (!unit || *unit == 0) {
            m_ended = true;
            if (line.isEmpty())
                return std::nullopt;
            finishLine(std::nullopt, false);
            return line;
        }
        if (*unit == u'\n' || *unit == u'\r' || *unit == 0x2028 || *unit == 0x2029) {
            finishLine(*unit, line.isEmpty());
            return line;
        }
        // Surrogate halves are appended unit by unit, so pairs pass through intact.
        line.append(QChar(*unit));
    }
}

std::optional<char16_t> ByteSwapUnicodeReader::readUnit()
{
    const std::optional<char16_t> unit = UnicodeReader::readUnit();
    // qbswap reverses the two bytes; for example, unit 0x0A00 becomes 0x000A, which is LF.
    return unit ? std::optional<char16_t>(qbswap(*unit)) : std::nullopt;
}

} // namespace tekvane_private
