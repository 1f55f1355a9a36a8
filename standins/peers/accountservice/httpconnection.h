#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// One HTTP/1.x request as the connection read it.
struct HttpRequest
{
    QByteArray method;
    QByteArray path;                       // without the query
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// One client connection: reads a single request within fixed limits, hands
// it on through requestReady(), writes one response and closes. Whatever
// breaks the limits or the grammar is answered with its 4xx/5xx status
// here, so the service only ever sees well-formed requests.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxHeadBytes = 16 * 1024;
    static constexpr qsizetype MaxBodyBytes = 16 * 1024;
    static constexpr int MaxHeaderCount = 64;
    static constexpr int RequestTimeoutMs = 10'000;

    // Takes the socket over; deletes itself once the connection is done.
    explicit HttpConnection(QTcpSocket *socket, QObject *parent = nullptr);

    QString peer() const { return m_peer; }

    void respond(int status, const QByteArray &contentType, const QByteArray &body,
                 const QList<QPair<QByteArray, QByteArray>> &extraHeaders = {});

    static QByteArray reasonPhrase(int status);

Q_SIGNALS:
    void requestReady(const HttpRequest &request);
    // A request refused before it reached the service, for the log; method
    // and path are empty when they could not be read.
    void refused(int status, const QByteArray &method, const QByteArray &path, const QByteArray &why);

private:
    void readAvailable();
    // 0 while more is needed, else the status the reading ends with: 200
    // for a complete request, an error status with m_rejection saying why.
    int parse();
    int parseHead(QByteArrayView head);
    int reject(int status, const QByteArray &why);
    void refuse(int status, const QByteArray &why);
    void finishWriting();

    QTcpSocket *m_socket;
    QString m_peer;
    QTimer m_timeout;
    QByteArray m_buffer;
    HttpRequest m_request;
    bool m_headDone = false;
    qsizetype m_bodyLength = 0;
    QByteArray m_rejection;
    bool m_answered = false;
    bool m_writeShut = false;
};
