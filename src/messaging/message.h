#pragma once

#include "messaging/solockable.h"
#include "messaging/sostring.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace ScObjects::Confluo {

// A custom header of a message. Names compare byte for byte.
struct Header
{
    SoString name;
    SoString value;

    friend bool operator==(const Header &, const Header &) = default;
};

// An inter-application message and its wire text.
//
// The wire text is a block of "Name:value" lines, each ended by a line
// feed, an empty line, and the body; only "Content-Length" delimits the
// body, so a buffer may carry several messages back to back. A message is
// filled and read under its own lock; a caller that reads and then writes
// fields holds an ObjectLock across both.
class Message : public SoLockable
{
public:
    // The value of a legacy status field that is not present.
    static constexpr quint32 Absent = 0xFFFFFFFF;

    // A new message: type "Scriptane", version "2.05", stamped now.
    Message();
    // Copies every field and re-adds the headers in list order (so the
    // copy lists them the other way round); an empty type becomes
    // "Scriptane".
    Message(const Message &other);
    Message &operator=(const Message &other);

    SoString target;     // the receiver's specifier
    SoString sender;     // the sender's specifier
    quint64 timeout = 0; // seconds from timestamp; 0 = never
    SoString type;
    SoString request;          // "Response-Request": status words wanted back
    quint64 timestamp = 0;     // seconds since 1970-01-01 UTC
    quint32 contentLength = 0; // as read from the wire
    quint32 serialNumber = 0;  // 0 = not numbered yet
    quint32 received = Absent; // legacy status fields
    quint32 result = Absent;
    quint32 error = Absent;
    SoString body;
    SoString version;
    // After reading: "NODIGEST", "" (valid digest) or "REJECTED".
    SoString digestStatus;

    // The custom headers, newest first.
    QList<Header> headers() const;
    // The value of the custom header of that name, if there is one.
    std::optional<SoString> header(QByteArrayView name) const;
    // Replaces the value of an existing header, or adds a new one in front.
    // An empty name is ignored.
    void setHeader(const SoString &name, const SoString &value);
    void removeAllHeaders();

    // The wire text, signed when the process adds digests. Fails when the
    // target or the sender is empty, or when a field or header would not
    // survive the line format (a line feed in it, a colon in a header name, a
    // header named like a field in a version without escapes).
    bool toText(SoString *text) const;

    // Fills the message from the start of text and returns the offset just
    // behind it: behind its body and the line feeds that follow. Never reads
    // outside text; a body shorter than its "Content-Length" takes what is
    // there.
    qsizetype fromText(QByteArrayView text);

    // Every message of a buffer that holds them back to back, as one read
    // of a mailslot may.
    static std::vector<std::unique_ptr<Message>> readAll(QByteArrayView text);

    bool isStandardType() const;
    // True when the digest was rejected or there was none to check.
    bool hasNoValidDigest() const;

private:
    void clearForReading();

    // Oldest first, with an index by name, so that a message with many
    // headers is filled in linear time.
    QList<Header> m_headers;
    QHash<SoString, qsizetype> m_headerIndex;
};

} // namespace ScObjects::Confluo
