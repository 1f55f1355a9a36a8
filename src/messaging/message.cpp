/*
 * Implements a lockable message whose custom headers are kept in insertion order with a
 * name-to-position index. Copying first gathers the source's fields and headers into a local under
 * the source's lock. Only then does it take the destination's lock and assign. headers() reverses
 * the stored order, so readers see the newest header first.
 */
#include "messaging/message.h"

#include "messaging/clock.h"
#include "messaging/messagetypes.h"

namespace ScObjects::Confluo {

Message::Message()
    : type(MessageType::Scriptane.toByteArray())
    , timestamp(Clock::now())
    , version("2.05")
{ }

Message::Message(const Message &other)
    : SoLockable()
{
    *this = other;
}

Message &Message::operator=(const Message &other)
{
    if (this == &other)
        return *this;
    // Copied through a value, so that the two locks are never held together.
    QList<Header> otherHeaders;
    // A full local Message carries the fields across; it has its own lock, so only one of the two
    // real messages is locked at a time.
    Message fields;
    {
        const ObjectLock lock(other);
        otherHeaders = other.headers();
        fields.target = other.target;
        fields.sender = other.sender;
        fields.timeout = other.timeout;
        fields.type = other.type;
        fields.request = other.request;
        fields.timestamp = other.timestamp;
        fields.contentLength = other.contentLength;
        fields.serialNumber = other.serialNumber;
        fields.received = other.received;
        fields.result = other.result;
        fields.error = other.error;
        fields.body = other.body;
        fields.version = other.version;
        fields.digestStatus = other.digestStatus;
    }
    const ObjectLock lock(*this);
    target = fields.target;
    sender = fields.sender;
    timeout = fields.timeout;
    // An empty type, as clearForReading() leaves, comes out as Scriptane.
    type = fields.type.isEmpty() ? MessageType::Scriptane.toByteArray() : fields.type;
    request = fields.request;
    timestamp = fields.timestamp;
    contentLength = fields.contentLength;
    serialNumber = fields.serialNumber;
    received = fields.received;
    result = fields.result;
    error = fields.error;
    body = fields.body;
    version = fields.version;
    digestStatus = fields.digestStatus;
    // Cleared first so that the copy holds exactly the source's headers rather than a merge with
    // its old ones.
    removeAllHeaders();
    for (const Header &header : std::as_const(otherHeaders))
        setHeader(header.name, header.value);
    return *this;
}

QList<Header> Message::headers() const
{
    const ObjectLock lock(*this);
    // Reverse iterators turn the oldest-first storage into newest first: setting A and then B
    // lists [B, A].
    return QList<Header>(m_headers.crbegin(), m_headers.crend());
}

std::optional<SoString> Message::header(QByteArrayView name) const
{
    const ObjectLock lock(*this);
    const auto it = m_headerIndex.constFind(name.toByteArray());
    if (it == m_headerIndex.constEnd())
        return std::nullopt;
    // The index holds positions in m_headers. These stay valid because headers are only appended
    // or cleared all at once, never removed singly.
    return m_headers.at(*it).value;
}

void Message::setHeader(const SoString &name, const SoString &value)
{
    if (name.isEmpty())
        return;
    const ObjectLock lock(*this);
    const auto it = m_headerIndex.constFind(name);
    if (it != m_headerIndex.constEnd()) {
        // An existing name keeps its position, so changing a value does not reorder the headers.
        m_headers[*it].value = value;
        return;
    }
    // The position is taken before the append: the third header added gets index 2.
    m_headerIndex.insert(name, m_headers.size());
    m_headers.append(Header{name, value});
}

void Message::removeAllHeaders()
{
    const ObjectLock lock(*this);
    m_headers.clear();
    m_headerIndex.clear();
}

bool Message::isStandardType() const
{
    const ObjectLock lock(*this);
    return Confluo::isStandardType(type);
}

bool Message::hasNoValidDigest() const
{
    const ObjectLock lock(*this);
    return digestStatus == "REJECTED" || digestStatus == "NODIGEST";
}

// Leaves timestamp, version and digestStatus as they were; every other field is reset.
void Message::clearForReading()
{
    removeAllHeaders();
    timeout = 0;
    contentLength = 0;
    serialNumber = 0;
    received = result = error = Absent;
    target.clear();
    sender.clear();
    type.clear();
    request.clear();
    body.clear();
}

} // namespace ScObjects::Confluo
