#pragma once

#include <QString>

#include <cstdint>

namespace tekvane_private {

// Error codes of the dictionary library: four-character codes whose bytes
// spell the code from the most significant byte.
enum DictionaryError : uint32_t {
    NoDictionaryError = 0,
    ConversionFailedError = 0x6875683F, // 'huh?': bytes that the multibyte encoding rejects
    BufferTooSmallError = 0x42554646,   // 'BUFF': an output buffer that is too small
};

// One problem found while reading a dictionary. Text dictionaries name the
// line, binary ones the byte offset where the problem was found.
struct DictionaryIssue
{
    uint32_t code = NoDictionaryError;
    qint64 line = 0;    // 1-based; 0 when not a text line
    qint64 offset = -1; // -1 when not a binary position
    QString message;

    // "line 3: message", "offset 24: message" or the message alone.
    QString toString() const;
};

} // namespace tekvane_private
