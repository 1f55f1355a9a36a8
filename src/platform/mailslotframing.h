#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// How a mailslot message travels in a datagram: a small one is the datagram
// itself; a larger one travels in an anonymous memory file whose descriptor
// the datagram carries, with the message size and nothing else, so that the
// size a mailslot carries does not depend on the system's socket buffers.
// The bytes only; sending and receiving stay with Mailslot.
namespace Platform::MailslotFraming {

// Messages up to this size travel inside the datagram, well within any
// system's default socket buffer.
inline constexpr qsizetype inlineLimit = 64 * 1024;
// The size of a datagram that announces a memory file.
inline constexpr qsizetype attachedHeaderSize = 8;

// The datagram that announces a message of messageSize bytes in a memory
// file: the size as a little-endian 64-bit number.
QByteArray attachedHeader(quint64 messageSize);

// How a datagram received whole is read, by its size and the number of
// descriptors that came with it.
enum class Frame {
    Inline,   // no descriptor: the datagram is the message
    Attached, // one descriptor and a header: the message is in the file
    Malformed,
};
Frame frameOf(qsizetype datagramSize, qsizetype descriptorCount);

// The size of the message that an Attached datagram announces, when a
// mailslot carries a message that large and a memory file of fileSize bytes
// holds it; nothing otherwise.
std::optional<qsizetype> attachedMessageSize(QByteArrayView datagram, qint64 fileSize);

} // namespace Platform::MailslotFraming
