// The bytes of the mailslot datagram framing. Any datagram, with any number
// of descriptors and a memory file of any size, is read as its frame says;
// an announcement that is accepted is the one the sender would write; and a
// message of any size the sender announces is accepted by its reader.
//
// Input: one byte of descriptor count, eight bytes of memory-file size,
// then the datagram.

#include "common/fuzzsupport.h"

#include "platform/mailslot.h"
#include "platform/mailslotframing.h"

#include <QtEndian>

#include <limits>

using namespace Platform;
using MailslotFraming::Frame;

namespace {

void checkDatagram(QByteArrayView datagram, qsizetype descriptors, qint64 fileSize)
{
    const Frame frame = MailslotFraming::frameOf(datagram.size(), descriptors);
    const Frame expected = descriptors == 0                                          ? Frame::Inline
        : descriptors == 1 && datagram.size() == MailslotFraming::attachedHeaderSize ? Frame::Attached
                                                                                     : Frame::Malformed;
    FUZZ_CHECK(frame == expected);

    const std::optional<qsizetype> size = MailslotFraming::attachedMessageSize(datagram, fileSize);
    if (size) {
        FUZZ_CHECK(*size <= Mailslot::maxMessageSize && *size <= fileSize);
        FUZZ_CHECK(MailslotFraming::attachedHeader(quint64(*size)) == datagram);
        // A larger file holds the message as well.
        if (fileSize < std::numeric_limits<qint64>::max())
            FUZZ_CHECK(MailslotFraming::attachedMessageSize(datagram, fileSize + 1) == size);
    } else if (fileSize < Mailslot::maxMessageSize) {
        // Refused for the file's size only if a file of the largest message
        // would take it, and then announcing more than this file holds.
        const std::optional<qsizetype> inLargest
            = MailslotFraming::attachedMessageSize(datagram, Mailslot::maxMessageSize);
        FUZZ_CHECK(!inLargest || *inLargest > fileSize);
    }
}

void checkAnnouncement(quint64 messageSize)
{
    const QByteArray header = MailslotFraming::attachedHeader(messageSize);
    FUZZ_CHECK(header.size() == MailslotFraming::attachedHeaderSize);
    FUZZ_CHECK(MailslotFraming::frameOf(header.size(), 1) == Frame::Attached);
    const bool carried = messageSize <= quint64(Mailslot::maxMessageSize);
    const qint64 exactFile = qint64(qMin<quint64>(messageSize, quint64(std::numeric_limits<qint64>::max())));
    const std::optional<qsizetype> size = MailslotFraming::attachedMessageSize(header, exactFile);
    FUZZ_CHECK(size.has_value() == carried);
    FUZZ_CHECK(!size || quint64(*size) == messageSize);
    if (messageSize > 0)
        FUZZ_CHECK(!MailslotFraming::attachedMessageSize(header, exactFile - 1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr qsizetype prefix = 1 + 8;
    if (size < size_t(prefix))
        return 0;
    const QByteArrayView input = Fuzz::bytes(data, size);
    const qsizetype descriptors = uchar(input[0]) % 4;
    const quint64 rawSize = qFromLittleEndian<quint64>(input.data() + 1);
    const qint64 fileSize = qint64(rawSize & 0x7FFFFFFFFFFFFFFFull);
    checkDatagram(input.sliced(prefix), descriptors, fileSize);
    checkAnnouncement(rawSize);
    // And the sizes next to the largest message a mailslot carries.
    checkAnnouncement(quint64(Mailslot::maxMessageSize) - 2 + (rawSize % 5));
    return 0;
}
