#pragma once

#include <QHash>
#include <QObject>
#include <QTcpServer>

class AccountStore;
class HttpConnection;
struct Account;
struct HttpRequest;
struct Ticket;

// The account endpoints over HTTP on the loopback interface: each request
// is answered with a result document (see main.cpp) and logged to stderr.
class AccountService : public QObject
{
    Q_OBJECT
public:
    // More at once are turned away: the service is for one launcher.
    static constexpr int MaxConnections = 64;

    // The path at which the launcher's upgrade window asks for its loader.
    static constexpr char LoaderPath[] = "/dravia-content/9.0/kelvo_swf_loader/KelvoSwfLoader.swf";

    AccountService(AccountStore &store, const QString &commerceHost, QObject *parent = nullptr);

    // Served at LoaderPath; without one that path is not found.
    void setLoaderDocument(const QByteArray &document) { m_loader = document; }

    // 0 takes any free port.
    bool listen(quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }
    // Where the service is reached, "http://127.0.0.1:<port>".
    QString baseAddress() const;

private:
    struct Reply
    {
        int status = 200;
        QByteArray body;    // a result document, or the reason of an error status
        QByteArray outcome; // for the log
    };

    void accept();
    void serve(HttpConnection *connection, const HttpRequest &request);
    Reply signIn(const QHash<QString, QString> &fields);
    Reply signUp(const QHash<QString, QString> &fields);
    Reply myAccount(const QHash<QString, QString> &fields);
    Reply upgrade(const QHash<QString, QString> &fields);
    // The account and the ticket that a user name and ticket vector name;
    // null when they do not match.
    const Ticket *presentedTicket(const QString &userName, const QString &vector, const Account **account) const;
    QString ticketVector(const Account &account, const Ticket &ticket) const;

    QTcpServer m_server;
    AccountStore &m_store;
    QString m_commerceHost;
    QByteArray m_loader;
    int m_connections = 0;
};
