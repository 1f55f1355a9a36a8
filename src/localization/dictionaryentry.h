#pragma once

#include "localization/byterunkey.h"

#include <QString>

#include <memory>

namespace tekvane_private {

// One key with its translation in a bucket chain, linked to the next entry
// of the same bucket.
class DictionaryEntry : public ByteRunKey
{
public:
    DictionaryEntry(QByteArrayView key, const QString &value)
        : ByteRunKey(key, OwnCopy)
        , value(value)
    { }

    QString value;
    std::unique_ptr<DictionaryEntry> next;
};

} // namespace tekvane_private
