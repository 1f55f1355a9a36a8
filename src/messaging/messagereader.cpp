// Message::fromText: reading a message from the wire. The text comes from
// other processes and is never trusted: every slice is bounded by the text.

#include "messaging/clock.h"
#include "messaging/message.h"
#include "messaging/messagedigest.h"
#include "messaging/messageglobals.h"
#include "messaging/messagetypes.h"

namespace ScObjects::Confluo {

qsizetype Message::fromText(QByteArrayView text)
{
    const ObjectLock lock(*this);
    version = "1.0"; // a text without a version line is a version-1.0 text
    // Only a message whose target is already set is cleared before reading, so a fresh message
    // skips that work.
    if (!target.isEmpty())
        clearForReading();
    // Stays NODIGEST unless a digest line is read while verification is on. It then becomes empty
    // on a match or REJECTED on a mismatch.
    digestStatus = "NODIGEST";

    // Starts from the default 1.0 and is recomputed at each version line, so it governs only the
    // headers after that line.
    bool escaping = escapesReservedNames(version);
    bool timestampRead = false;
    bool digestRead = false;
    SoString receivedDigest;
    qsizetype signedStart = 0;
    qsizetype bodyStart = -1;

    qsizetype pos = 0;
    while (pos < text.size()) {
        // A line runs to the next line feed, or to the end of the text when there is none. The
        // feed itself is not part of the line.
        qsizetype lineEnd = text.indexOf('\n', pos);
        const qsizetype next = lineEnd < 0 ? text.size() : lineEnd + 1;
        if (lineEnd < 0)
            lineEnd = text.size();
        const QByteArrayView line = text.sliced(pos, lineEnd - pos);
        pos = next;
        // The first empty line ends the headers and the body starts right after it. Without one,
        // bodyStart stays -1 and there is no body.
        if (line.isEmpty()) {
            bodyStart = pos;
            break;
        }
        const qsizetype colon = line.indexOf(':');
        // A line without a colon is all name, with an empty value. The value is not trimmed, so a
        // space after the colon stays in it.
        const QByteArrayView name = colon < 0 ? line : line.first(colon);
        const QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);

        if (name == HeaderName::LegacyVersion) {
            // The legacy line carries a bare version, which is stored with the prefix:
            // "Version:2.0" gives the version "@CF>2.0".
            version = "@CF>" + value.toByteArray();
            escaping = escapesReservedNames(version);
        } else if (name == HeaderName::Version) {
            version = value.toByteArray();
            escaping = escapesReservedNames(version);
        } else if (name == HeaderName::Sender) {
            sender = value.toByteArray();
        } else if (name == HeaderName::Target) {
            target = value.toByteArray();
        } else if (name == HeaderName::Type) {
            type = value.toByteArray();
        } else if (name == HeaderName::ResponseRequest) {
            request = value.toByteArray();
        } else if (name == HeaderName::Timeout) {
            timeout = readNumber(value);
        } else if (name == HeaderName::Timestamp) {
            timestamp = readNumber(value);
            timestampRead = true;
        } else if (name == HeaderName::ContentLength) {
            contentLength = readNumber(value);
        } else if (name == HeaderName::SerialNumber) {
            serialNumber = readNumber(value);
        } else if (name == HeaderName::Received) {
            received = readNumber(value);
        } else if (name == HeaderName::Result) {
            result = readNumber(value);
        } else if (name == HeaderName::Error) {
            error = readNumber(value);
        } else if (name == HeaderName::Digest || (name == HeaderName::Md5 && !digestRead)) {
            receivedDigest = value.toByteArray();
            digestRead = true;
            signedStart = pos;
        } else if (name != HeaderName::Md5) {
            QByteArrayView headerName = name;
            // One escape prefix is stripped, and only in escaping versions: "@HDR>Type" becomes a
            // custom header named "Type" instead of setting the Type field.
            if (escaping && headerName.startsWith(HeaderName::EscapePrefix))
                headerName = headerName.sliced(HeaderName::EscapePrefix.size());
            setHeader(headerName.toByteArray(), value.toByteArray());
        }
    }

    // Only the byte count delimits the body; a short text gives what is there.
    qsizetype bodyEnd = pos;
    if (bodyStart >= 0) {
        const qsizetype available = text.size() - bodyStart;
        // For example, a Content-Length of 100 with 40 bytes after the blank line gives a 40-byte
        // body ending at the text's end.
        const qsizetype length = qMin<qsizetype>(qsizetype(contentLength), available);
        body = text.sliced(bodyStart, length).toByteArray();
        bodyEnd = bodyStart + length;
    }

    if (digestRead && ConfluoData::MessageGlobals::instance().verifyDigests()) {
        // Headers before the digest line are outside the signed span. It runs from the line after
        // the digest to the end of the body.
        const QByteArrayView signedText = text.sliced(signedStart, bodyEnd - signedStart);
        // A mismatch only marks the status. The message is still filled and returned.
        digestStatus = messageDigest(signedText) == receivedDigest ? SoString("") : SoString("REJECTED");
    }

    pos = bodyEnd;
    // Line feeds after the body are consumed, so the next read in readAll starts at a header line.
    while (pos < text.size() && text[pos] == '\n')
        ++pos;

    // A message with a timeout but no Timestamp line is timed from the moment it is read.
    if (timeout > 0 && !timestampRead)
        timestamp = Clock::now();

    // Legacy status fields become the type, and their number the serial.
    if (type != "debug") {
        const struct
        {
            quint32 *field;
            QByteArrayView word;
        } legacy[] = {{&received, MessageType::Received}, {&result, MessageType::Result}, {&error, MessageType::Error}};
        for (const auto &status : legacy) {
            // Each status field that is present moves into the serial number and is cleared. When
            // several are present, the last of Received, Result and Error wins for both serial and
            // type.
            if (*status.field == Absent)
                continue;
            serialNumber = *status.field;
            *status.field = Absent;
            if (type != status.word) {
                const bool custom = !Confluo::isStandardType(type);
                // A custom type keeps its name after the status word: type "Foo" with "Received:7"
                // gives type "ReceivedFoo" and serial 7. A standard type is replaced outright.
                type = status.word.toByteArray() + (custom ? type : SoString());
            }
        }
    }
    // The number of bytes consumed from this text, counting the trailing line feeds.
    return pos;
}

std::vector<std::unique_ptr<Message>> Message::readAll(QByteArrayView text)
{
    std::vector<std::unique_ptr<Message>> messages;
    qsizetype pos = 0;
    // Splits concatenated messages, and each message gets the rest of the text as its input.
    while (pos < text.size()) {
        auto message = std::make_unique<Message>();
        pos += message->fromText(text.sliced(pos)); // always at least one byte
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace ScObjects::Confluo
