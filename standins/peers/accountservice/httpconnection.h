#pragma once

#include "httprequestreader.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// One client connection: reads a single request (see HttpRequestReader),
// hands it on through requestReady(), writes one response and closes. A
// request the reader refuses is answered with its 4xx/5xx status here.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxHeadBytes = HttpRequestReader::MaxHeadBytes;
    static constexpr qsizetype MaxBodyBytes = HttpRequestReader::MaxBodyBytes;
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
    void refuse(int status, const QByteArray &why);
    void finishWriting();

    QTcpSocket *m_socket;
    QString m_peer;
    QTimer m_timeout;
    HttpRequestReader m_reader;
    bool m_answered = false;
    bool m_writeShut = false;
};
