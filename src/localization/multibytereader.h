#pragma once

#include "localization/dictionaryreader.h"

#include <QStringDecoder>

namespace tekvane_private {

// Byte text, converted line by line. Lines end at LF, CR and zero bytes.
// Bytes that the encoding rejects end the input with ConversionFailedError.
class MultibyteReader : public DictionaryReader
{
public:
    MultibyteReader(QByteArrayView data, MultibyteEncoding encoding);

    std::optional<QString> nextLine() override;

private:
    QByteArrayView m_data;
    qsizetype m_position = 0;
    QStringDecoder m_decoder;
};

} // namespace tekvane_private
