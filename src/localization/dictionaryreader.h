#pragma once

#include "localization/multibyteencoding.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace tekvane_private {

// Reads a text dictionary line by line as UTF-16, whatever its encoding.
class DictionaryReader
{
public:
    virtual ~DictionaryReader();

    // The next line without its terminator; nothing at the end of the input
    // or after a conversion error.
    virtual std::optional<QString> nextLine() = 0;

    // The physical line number (from 1) of the last line returned; a CR LF
    // pair counts as one line break.
    qint64 lineNumber() const { return m_lineNumber; }
    // A DictionaryError code when reading stopped on an error, else 0.
    uint32_t error() const { return m_error; }

    // The reader for the data, chosen by its first 16-bit unit: a byte-order
    // mark selects the UTF-16 readers, anything else is multibyte text.
    static std::unique_ptr<DictionaryReader> create(QByteArrayView data, MultibyteEncoding encoding);

protected:
    // Records the line just read; no terminator means the end of the input.
    void finishLine(std::optional<char32_t> terminator, bool empty);
    void setError(uint32_t code) { m_error = code; }

private:
    qint64 m_lineNumber = 0;
    qint64 m_nextLineNumber = 1;
    std::optional<char32_t> m_lastTerminator;
    uint32_t m_error = 0;
};

} // namespace tekvane_private
