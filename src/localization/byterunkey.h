#pragma once

#include "localization/hashitem.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tekvane_private {

// A dictionary key: a run of bytes, either an owned copy or borrowed from
// the caller (who keeps the bytes alive for the key's lifetime). Keys are
// equal when they have the same length and the same bytes.
class ByteRunKey : public HashItem
{
public:
    enum Storage { Borrowed, OwnCopy };
    ByteRunKey(QByteArrayView bytes, Storage storage);

    QByteArrayView bytes() const { return m_bytes; }

    uint32_t hash(uint32_t modulus) const override;
    bool equals(const HashItem &other) const override;

private:
    QByteArray m_bytes;
};

} // namespace tekvane_private
