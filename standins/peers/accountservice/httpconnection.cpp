#include "httpconnection.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace {

// After a response the client gets this long to stop sending before the
// connection is cut: closing with its bytes unread would reset the
// connection and could lose the response on the way.
constexpr int LingerMs = 2000;

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_peer(socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort()))
{
    socket->setParent(this);
    // Bounds what a client can make the service hold at any moment.
    socket->setReadBufferSize(MaxHeadBytes + MaxBodyBytes + 4);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (m_answered) {
            m_socket->abort();
            deleteLater();
        } else {
            refuse(408, "the request did not arrive in time");
        }
    });
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_answered && m_socket->bytesToWrite() == 0)
            finishWriting();
    });
    m_timeout.start(RequestTimeoutMs);
    // Bytes may have arrived before the signals were connected.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::readAvailable, Qt::QueuedConnection);
}

void HttpConnection::readAvailable()
{
    if (m_answered) {
        m_socket->readAll();
        return;
    }
    const int status = m_reader.append(m_socket->read(MaxHeadBytes + MaxBodyBytes + 4 - m_reader.bufferedBytes()));
    if (status == 200) {
        m_timeout.stop();
        Q_EMIT requestReady(m_reader.request());
    } else if (status != 0) {
        refuse(status, m_reader.rejection());
    }
}

void HttpConnection::refuse(int status, const QByteArray &why)
{
    Q_EMIT refused(status, m_reader.request().method, m_reader.request().path, why);
    respond(status, "text/plain; charset=utf-8", reasonPhrase(status) + ": " + why + '\n');
}

void HttpConnection::respond(int status, const QByteArray &contentType, const QByteArray &body,
                             const QList<QPair<QByteArray, QByteArray>> &extraHeaders)
{
    if (m_answered)
        return;
    m_answered = true;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    response += "Content-Type: " + contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &[name, value] : extraHeaders)
        response += name + ": " + value + "\r\n";
    response += "Cache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
    m_socket->write(response);
    m_timeout.start(LingerMs);
}

void HttpConnection::finishWriting()
{
    // Half-closed: the client reads the end of the response while its own
    // bytes still drain here.
    if (!m_writeShut) {
        m_writeShut = true;
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    }
}

QByteArray HttpConnection::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}
