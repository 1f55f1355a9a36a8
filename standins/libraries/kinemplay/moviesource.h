#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches a movie document from a local path (either separator) or an
// http(s) address. Local files arrive before fetch() returns; remote ones
// later. Either way the result is announced by arrived() or failed().
class MovieSource : public QObject
{
    Q_OBJECT
public:
    // Larger documents are refused rather than read.
    static constexpr qint64 maxDocumentSize = 16 * 1024 * 1024;

    explicit MovieSource(QObject *parent = nullptr);

    // The address of a location as the host gives it.
    static QUrl urlOf(const QString &location);
    // Empty when the bytes may be a QML document, else why they are not.
    static QString whyNotQml(const QByteArray &document);

    void fetch(const QString &location);

Q_SIGNALS:
    void arrived(const QByteArray &document, const QUrl &url);
    void failed(const QUrl &url, const QString &reason);

private:
    void fetchRemote(const QUrl &url);
    void fetchLocal(const QUrl &url);

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_pending;
};
