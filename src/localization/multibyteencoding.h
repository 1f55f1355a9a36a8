#pragma once

#include <QStringDecoder>

namespace tekvane_private {

// How byte text without a byte-order mark is read: text dictionaries and
// version 1 values stored as multibyte text.
enum class MultibyteEncoding {
    SystemCodePage = 0, // the encoding of the user's locale
    Utf8 = 1,
};

// The library's default, initially SystemCodePage. Process-wide; tools that
// read files written in a known encoding set it before loading.
MultibyteEncoding DefaultMultibyteEncoding();
void SetDefaultMultibyteEncoding(MultibyteEncoding encoding);

// A stateless decoder for the encoding; it reports invalid bytes through hasError().
QStringDecoder CreateMultibyteDecoder(MultibyteEncoding encoding);

} // namespace tekvane_private
