/*
 * Parses one HTTP/1.x request from bytes that arrive in pieces. append() adds to a buffer and
 * parse() looks for the blank line ending the head; parseHead() checks the request line and header
 * fields into m_request and sets the expected body length, after which later calls only wait for
 * that many body bytes. Each call returns 0 for more data, 200 for a complete request, or an error
 * status whose reason reject() keeps.
 */
#include "httprequestreader.h"

#include <QList>

namespace {

constexpr qsizetype MaxTargetBytes = 2048;

// The token characters of the HTTP standard; a space, a colon or a byte above 0x7f is not one.
bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Bytes below 0x20 and DEL count; bytes above 0x7f pass, and a tab passes only when allowed, as in
// header values.
bool hasControlCharacters(QByteArrayView text, bool tabAllowed)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(tabAllowed && c == '\t')) || byte == 0x7f)
            return true;
    }
    return false;
}

bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

int HttpRequestReader::append(QByteArrayView bytes)
{
    m_buffer.append(bytes);
    return parse();
}

int HttpRequestReader::parse()
{
    if (!m_headDone) {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        // Without the blank line yet, more than MaxHeadBytes buffered is refused rather than
        // waited on.
        if (headEnd < 0) {
            if (m_buffer.size() > MaxHeadBytes)
                return reject(431, "the request head is too large");
            return 0;
        }
        // A whole head may arrive in one read, so its length is checked here too.
        if (headEnd > MaxHeadBytes)
            return reject(431, "the request head is too large");
        if (const int status = parseHead(QByteArrayView(m_buffer).first(headEnd)))
            return status;
        // Drops the head and its blank line so the buffer starts at the body.
        m_buffer.remove(0, headEnd + 4);
        m_headDone = true;
    }
    if (m_buffer.size() < m_bodyLength)
        return 0;
    // One request per connection: whatever follows its body is not read.
    m_request.body = m_buffer.left(m_bodyLength);
    return 200;
}

int HttpRequestReader::parseHead(QByteArrayView head)
{
    const QList<QByteArrayView> lines = [&] {
        QList<QByteArrayView> split;
        qsizetype start = 0;
        while (true) {
            const qsizetype end = head.indexOf("\r\n", start);
            split.append(head.sliced(start, (end < 0 ? head.size() : end) - start));
            if (end < 0)
                return split;
            start = end + 2;
        }
    }();

    // Exactly one space between three parts: a doubled space gives an empty extra part and is
    // refused.
    const QList<QByteArray> parts = lines.first().toByteArray().split(' ');
    if (parts.size() != 3)
        return reject(400, "malformed request line");
    const QByteArray &method = parts[0];
    const QByteArray &target = parts[1];
    const QByteArray &version = parts[2];
    if (!isToken(method) || method.size() > 16)
        return reject(400, "malformed method");
    if (!target.startsWith('/') || hasControlCharacters(target, false))
        return reject(400, "malformed request target");
    if (target.size() > MaxTargetBytes)
        return reject(414, "the request target is too long");
    // Method and path are kept before the version is checked, so a version refusal can still
    // report them.
    m_request.method = method;
    const qsizetype query = target.indexOf('?');
    m_request.path = query < 0 ? target : target.left(query);
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return version.startsWith("HTTP/") ? reject(505, "unsupported HTTP version")
                                           : reject(400, "malformed HTTP version");

    if (lines.size() - 1 > MaxHeaderCount)
        return reject(431, "too many header fields");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // Folded lines are obsolete and a classic smuggling vector.
        if (colon <= 0 || !isToken(line.first(colon)))
            return reject(400, "malformed header field");
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (hasControlCharacters(value, true))
            return reject(400, "control characters in a header field");
        const QByteArray name = line.first(colon).toByteArray().toLower();
        // Names are lowercased, so "Host" and "host" collide; a repeated Content-Length or Host
        // must be identical, and other repeats are joined, as "Accept: a" and "Accept: b" into "a,
        // b".
        const auto existing = m_request.headers.constFind(name);
        if (existing == m_request.headers.cend()) {
            m_request.headers.insert(name, value.toByteArray());
        } else if (name == "content-length" || name == "host") {
            if (*existing != value)
                return reject(400, "conflicting " + name + " fields");
        } else {
            m_request.headers[name] += ", " + value.toByteArray();
        }
    }

    // Any Transfer-Encoding is refused, so the body length comes only from Content-Length.
    if (m_request.headers.contains("transfer-encoding"))
        return reject(501, "transfer codings are not supported; send Content-Length");
    const auto length = m_request.headers.constFind("content-length");
    if (length == m_request.headers.cend()) {
        if (m_request.method == "POST")
            return reject(411, "Content-Length is required");
        m_bodyLength = 0;
        return 0;
    }
    // At most nine digits and no sign, so the value stays below 10^9 before the MaxBodyBytes
    // check; "+5" or "-1" is malformed.
    if (!isDigits(*length) || length->size() > 9)
        return reject(400, "malformed Content-Length");
    m_bodyLength = length->toLongLong();
    if (m_bodyLength > MaxBodyBytes)
        return reject(413, "the body is too large");
    return 0;
}

// Returns the status so callers can return reject(...) directly.
int HttpRequestReader::reject(int status, const QByteArray &why)
{
    m_rejection = why;
    return status;
}
