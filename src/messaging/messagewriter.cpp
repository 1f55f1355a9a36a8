// Message::toText: the wire text of a message.

#include "messaging/clock.h"
#include "messaging/message.h"
#include "messaging/messagedigest.h"
#include "messaging/messageglobals.h"
#include "messaging/messagetypes.h"
#include "messaging/peruseridentity.h"

namespace ScObjects::Confluo {

namespace {

void appendLine(SoString &text, QByteArrayView name, QByteArrayView value)
{
    text.append(name).append(':').append(value).append('\n');
}

void appendNumberLine(SoString &text, QByteArrayView name, quint64 number)
{
    text.append(name).append(':');
    appendNumber(text, number);
    text.append('\n');
}

// A line feed would end the line early and let the rest of a value pass
// for header lines of its own.
bool fitsOnLine(QByteArrayView text)
{
    return !text.contains('\n');
}

} // namespace

bool Message::toText(SoString *out) const
{
    const ObjectLock lock(*this);
    if (target.isEmpty() || sender.isEmpty())
        return false;
    const QList<Header> custom = headers();
    for (const QByteArrayView field : {QByteArrayView(version), QByteArrayView(target), QByteArrayView(sender),
                                       QByteArrayView(type), QByteArrayView(request)}) {
        if (!fitsOnLine(field))
            return false;
    }
    // Versions 1.0 and 2.0 have no escape: a header named like a field would be
    // read as that field, so such a message cannot be written at all.
    const bool escape = escapesReservedNames(version);
    for (const Header &header : custom) {
        if (!fitsOnLine(header.name) || header.name.contains(':') || !fitsOnLine(header.value))
            return false;
        if (!escape && clashesWithWireLine(header.name))
            return false;
    }

    SoString text;
    text.reserve(256 + body.size());
    appendLine(text, HeaderName::Version, version);
    appendLine(text, HeaderName::Target, target);
    appendLine(text, HeaderName::Sender, sender);
    appendLine(text, HeaderName::SenderId, processIdentity());
    if (timeout != 0)
        appendNumberLine(text, HeaderName::Timeout, timeout);
    if (!type.isEmpty())
        appendLine(text, HeaderName::Type, type);
    if (!request.isEmpty())
        appendLine(text, HeaderName::ResponseRequest, request);
    for (const Header &header : custom) {
        // The reader strips one prefix, so a name that has one keeps it by getting another.
        if (escape && (clashesWithWireLine(header.name) || header.name.startsWith(HeaderName::EscapePrefix)))
            appendLine(text, SoString(HeaderName::EscapePrefix.toByteArray() + header.name), header.value);
        else
            appendLine(text, header.name, header.value);
    }
    text.append(HeaderName::Timestamp).append(": ");
    appendNumber(text, Clock::now());
    text.append('\n');
    appendNumberLine(text, HeaderName::SerialNumber, serialNumber);
    if (received != Absent)
        appendNumberLine(text, HeaderName::Received, received);
    if (result != Absent)
        appendNumberLine(text, HeaderName::Result, result);
    if (error != Absent)
        appendNumberLine(text, HeaderName::Error, error);
    appendNumberLine(text, HeaderName::ContentLength, quint64(body.size()));
    text.append('\n');
    text.append(body);

    if (ConfluoData::MessageGlobals::instance().addDigests()) {
        SoString signedText;
        appendLine(signedText, HeaderName::Md5, messageDigest(text));
        text.prepend(signedText);
    }
    *out = text;
    return true;
}

} // namespace ScObjects::Confluo
