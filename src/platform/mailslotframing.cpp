/*
 * Encodes and checks the datagram framing of mailslot messages: attachedHeader writes the size
 * header, frameOf classifies a received datagram by its size and descriptor count, and
 * attachedMessageSize accepts an announced size only within the mailslot limit and the memory
 * file.
 */
#include "platform/mailslotframing.h"

#include "platform/mailslot.h"

#include <QtEndian>

namespace Platform::MailslotFraming {

QByteArray attachedHeader(quint64 messageSize)
{
    QByteArray header(attachedHeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint64>(messageSize, header.data());
    return header;
}

Frame frameOf(qsizetype datagramSize, qsizetype descriptorCount)
{
    if (descriptorCount == 0)
        return Frame::Inline;
    if (descriptorCount == 1 && datagramSize == attachedHeaderSize)
        return Frame::Attached;
    return Frame::Malformed;
}

std::optional<qsizetype> attachedMessageSize(QByteArrayView datagram, qint64 fileSize)
{
    if (datagram.size() != attachedHeaderSize)
        return std::nullopt;
    const quint64 announced = qFromLittleEndian<quint64>(datagram.data());
    // An announced size of 100 with a 64-byte file, or any negative file size, yields nothing.
    if (announced > quint64(Mailslot::maxMessageSize) || fileSize < 0 || quint64(fileSize) < announced)
        return std::nullopt;
    return qsizetype(announced);
}

} // namespace Platform::MailslotFraming
