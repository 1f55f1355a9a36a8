/*
 * Turns a location from the host into a URL and fetches its bytes. Local files are read at once
 * with QFile; http(s) addresses go through a QNetworkAccessManager made on first use. fetch()
 * aborts any pending download first, and m_pending marks the one reply whose finish may still emit
 * arrived() or failed(). Both paths refuse documents above maxDocumentSize. whyNotQml() checks
 * fetched bytes on its own.
 */
#include "moviesource.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

MovieSource::MovieSource(QObject *parent)
    : QObject(parent)
{ }

QUrl MovieSource::urlOf(const QString &location)
{
    const QUrl url(location);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url;
    if (scheme == QLatin1String("file"))
        return url;
    // Anything else is taken as a local path, with backslashes turned into slashes, so
    // "movies\a.qml" becomes the file URL of "movies/a.qml".
    QString path = location;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl::fromLocalFile(path);
}

QString MovieSource::whyNotQml(const QByteArray &document)
{
    if (document.trimmed().isEmpty())
        return QStringLiteral("the document is empty");
    if (document.contains('\0'))
        return QStringLiteral("it holds binary data, not a QML document");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(document);
    if (utf8.hasError())
        return QStringLiteral("it is not UTF-8 text, so not a QML document");
    return {};
}

void MovieSource::fetch(const QString &location)
{
    // A superseded download ends quietly.
    if (QNetworkReply *superseded = m_pending) {
        // m_pending is cleared before abort(), because abort() emits finished at once, and the
        // handler must then see the reply as superseded and stay quiet.
        m_pending = nullptr;
        superseded->abort();
    }
    const QUrl url = urlOf(location);
    if (url.isLocalFile())
        fetchLocal(url);
    else
        fetchRemote(url);
}

void MovieSource::fetchLocal(const QUrl &url)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        Q_EMIT failed(url, file.errorString());
        return;
    }
    // Checked after open() but before readAll(), so an oversized file is never read into memory.
    if (file.size() > maxDocumentSize) {
        Q_EMIT failed(url, QStringLiteral("the document is larger than %1 bytes").arg(maxDocumentSize));
        return;
    }
    Q_EMIT arrived(file.readAll(), url);
}

void MovieSource::fetchRemote(const QUrl &url)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    m_pending = reply;
    // Stops a download once it passes the limit. The abort then ends in finished() with an error,
    // which is reported through failed() while this reply is still pending.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxDocumentSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        // deleteLater() comes first so that superseded and failed replies are freed as well.
        reply->deleteLater();
        if (reply != m_pending)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            Q_EMIT failed(url, reply->errorString());
            return;
        }
        Q_EMIT arrived(reply->readAll(), url);
    });
}
