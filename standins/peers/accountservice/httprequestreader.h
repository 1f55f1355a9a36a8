#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

// One HTTP/1.x request as the connection read it.
struct HttpRequest
{
    QByteArray method;
    QByteArray path;                       // without the query
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// Reads one request from the bytes of a connection as they arrive, within
// fixed limits. Whatever breaks the limits or the grammar ends the reading
// with its 4xx/5xx status, so the service only ever sees well-formed
// requests. The bytes only; the socket stays with HttpConnection.
class HttpRequestReader
{
public:
    static constexpr qsizetype MaxHeadBytes = 16 * 1024;
    static constexpr qsizetype MaxBodyBytes = 16 * 1024;
    static constexpr int MaxHeaderCount = 64;

    // Takes more of the connection's bytes and reads on: 0 while more are
    // needed, 200 once request() is complete, else the status the reading
    // ends with, rejection() saying why. Whatever follows the request's body
    // is not read.
    int append(QByteArrayView bytes);

    const HttpRequest &request() const { return m_request; }
    const QByteArray &rejection() const { return m_rejection; }
    // The bytes taken and not yet read as part of the request.
    qsizetype bufferedBytes() const { return m_buffer.size(); }

private:
    int parse();
    int parseHead(QByteArrayView head);
    int reject(int status, const QByteArray &why);

    QByteArray m_buffer;
    HttpRequest m_request;
    bool m_headDone = false;
    qsizetype m_bodyLength = 0;
    QByteArray m_rejection;
};
