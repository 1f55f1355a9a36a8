/*
 * Picks a reader for a text dictionary and tracks the line numbers its subclasses report.
 */
#include "localization/dictionaryreader.h"

#include "localization/multibytereader.h"
#include "localization/unicodereader.h"

#include <cstring>

namespace tekvane_private {

DictionaryReader::~DictionaryReader() = default;

std::unique_ptr<DictionaryReader> DictionaryReader::create(QByteArrayView data, MultibyteEncoding encoding)
{
    if (data.size() >= 2) {
        char16_t first;
        // Read in machine order, so 0xFEFF is a mark of this machine's byte order and 0xFFFE one
        // of the other order; the mark itself is stripped.
        std::memcpy(&first, data.data(), 2);
        if (first == 0xFEFF)
            return std::make_unique<UnicodeReader>(data.sliced(2));
        if (first == 0xFFFE)
            return std::make_unique<ByteSwapUnicodeReader>(data.sliced(2));
    }
    return std::make_unique<MultibyteReader>(data, encoding);
}

void DictionaryReader::finishLine(std::optional<char32_t> terminator, bool empty)
{
    // The empty line between CR and LF belongs to the same line break.
    const bool crLfTail = terminator == U'\n' && empty && m_lastTerminator == U'\r';
    m_lineNumber = crLfTail ? m_nextLineNumber - 1 : m_nextLineNumber;
    if (terminator && !crLfTail)
        ++m_nextLineNumber;
    m_lastTerminator = terminator;
}

} // namespace tekvane_private
