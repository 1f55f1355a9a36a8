/*
 * Splits a byte buffer into decoded lines, one per nextLine call, and stops for good at the end of
 * the data or after the first decoding error.
 */
#include "localization/multibytereader.h"

#include "localization/dictionaryerror.h"

namespace tekvane_private {

MultibyteReader::MultibyteReader(QByteArrayView data, MultibyteEncoding encoding)
    : m_data(data)
    , m_decoder(CreateMultibyteDecoder(encoding))
{ }

std::optional<QString> MultibyteReader::nextLine()
{
    if (m_position >= m_data.size() || error())
        return std::nullopt;
    const qsizetype start = m_position;
    std::optional<char32_t> terminator;
    while (m_position < m_data.size()) {
        const char c = m_data[m_position++];
        // A zero byte ends the line as a line break does.
        if (c == '\n' || c == '\r' || c == '\0') {
            terminator = char32_t(uchar(c));
            break;
        }
    }
    // The terminator is left out of the line; a last line with no terminator keeps all its bytes,
    // and data ending in a terminator yields no trailing empty line. In "\r\n" the line ends at
    // '\r' and the '\n' is left for the next call.
    const QByteArrayView bytes = m_data.sliced(start, m_position - start - (terminator ? 1 : 0));
    finishLine(terminator, bytes.isEmpty());
    QString line = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        // Once the error is set, the check at the top makes every later call return nothing.
        setError(ConversionFailedError);
        return std::nullopt;
    }
    return line;
}

} // namespace tekvane_private
