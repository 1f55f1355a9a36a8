// A request to the account service, as the bytes of a connection. However
// the bytes are split on their way, the reader ends the same: with the same
// status and, for a complete request, the same request. A form body the
// service would read is checked too: re-encoded, it reads as the same fields.
//
// Input: one byte of chunk size, then the bytes of the connection.

#include "common/fuzzsupport.h"

#include "formbody.h"
#include "httprequestreader.h"

#include <QUrl>

namespace {

// What the connection hands the reader, at most chunk bytes at a time and
// never more than its read buffer takes: the status the reading ended with.
int feed(HttpRequestReader &reader, QByteArrayView bytes, qsizetype chunk)
{
    constexpr qsizetype readLimit = HttpRequestReader::MaxHeadBytes + HttpRequestReader::MaxBodyBytes + 4;
    int status = 0;
    qsizetype position = 0;
    while (status == 0 && position < bytes.size()) {
        const qsizetype take = qMin(qMin(chunk, readLimit - reader.bufferedBytes()), bytes.size() - position);
        if (take <= 0)
            break; // the connection waits for room that never comes, and times out
        status = reader.append(bytes.sliced(position, take));
        position += take;
    }
    return status;
}

bool sameRequest(const HttpRequest &a, const HttpRequest &b)
{
    return a.method == b.method && a.path == b.path && a.headers == b.headers && a.body == b.body;
}

void checkFormBody(QByteArrayView body)
{
    QHash<QString, QString> fields;
    QByteArray error;
    if (!FormBody::parse(body, &fields, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    QByteArray encoded;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    QHash<QString, QString> again;
    FUZZ_CHECK(FormBody::parse(encoded, &again, &error));
    FUZZ_CHECK(again == fields);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = 1 + data[0] % 32;
    const QByteArrayView bytes = Fuzz::bytes(data + 1, size - 1);

    HttpRequestReader whole;
    const int status = feed(whole, bytes, bytes.size() + 1);
    HttpRequestReader pieces;
    FUZZ_CHECK(feed(pieces, bytes, chunk) == status);
    if (status != 200) {
        FUZZ_CHECK(status == 0 || (status >= 400 && status < 600 && !whole.rejection().isEmpty()));
        return 0;
    }
    FUZZ_CHECK(sameRequest(pieces.request(), whole.request()));
    const HttpRequest &request = whole.request();
    FUZZ_CHECK(request.body.size() == request.headers.value("content-length", "0").toLongLong());
    checkFormBody(request.body);
    return 0;
}
