#pragma once

#include "localization/dictionaryreader.h"

namespace tekvane_private {

// UTF-16 text in the machine's byte order. Lines end at LF, CR, U+2028 and
// U+2029; the input ends at its end or at a unit of value 0.
class UnicodeReader : public DictionaryReader
{
public:
    // data starts after the byte-order mark.
    explicit UnicodeReader(QByteArrayView data)
        : m_data(data)
    { }

    std::optional<QString> nextLine() override;

protected:
    // The next unit, or nothing at the end of the data.
    virtual std::optional<char16_t> readUnit();

private:
    QByteArrayView m_data;
    qsizetype m_position = 0;
    bool m_ended = false;
};

// UTF-16 text in the reverse of the machine's byte order.
class ByteSwapUnicodeReader : public UnicodeReader
{
public:
    using UnicodeReader::UnicodeReader;

protected:
    std::optional<char16_t> readUnit() override;
};

} // namespace tekvane_private
