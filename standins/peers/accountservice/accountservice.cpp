/*
 * Serves a small HTTP account service on localhost. A QTcpServer hands each socket to an
 * HttpConnection, and every parsed request reaches serve(). serve() picks an endpoint by path,
 * requires POST with a form body, and calls signIn, signUp, myAccount or upgrade. Each endpoint
 * checks its fields with required(), changes a copy of an Account from AccountStore, writes it
 * back with replace() or add(), and answers with a Reply whose body is an XML <result> document. A
 * GET of the loader path is answered separately. Every answer, and every request HttpConnection
 * refuses, is logged as one line.
 */
#include "accountservice.h"

#include "accountstore.h"
#include "formbody.h"
#include "httpconnection.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QXmlStreamWriter>

Q_LOGGING_CATEGORY(lcAccountService, "dravia.accountservice")

namespace {

constexpr int MinPasswordLength = 6;
// Used only for the expiry line of the ticket vector, counted from the ticket's issue time.
constexpr int TicketLifetimeDays = 365;
const char TicketFormat[] = "DTV1";

using Fields = QHash<QString, QString>;
using Values = QList<QPair<const char *, QString>>;

// <result> with one child element per value, in the given order.
QByteArray resultDocument(const Values &values)
{
    QByteArray document;
    // No XML declaration is written, only the element. The values {{"signin", "failure"}} give
    // <result><signin>failure</signin></result>, and writeTextElement escapes the text.
    QXmlStreamWriter writer(&document);
    writer.writeStartElement(QStringLiteral("result"));
    for (const auto &[name, value] : values)
        writer.writeTextElement(QLatin1String(name), value);
    writer.writeEndElement();
    return document;
}

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A field the request must carry: present, not blank, within maxLength
// characters, on one line unless multiLine. Empty with *error otherwise.
QString required(const Fields &fields, const char *name, int maxLength, QByteArray *error, bool multiLine = false)
{
    // An absent field reads as an empty string and is reported as missing. Each failing call
    // overwrites *error, so after several calls it names the last field that failed. maxLength
    // counts QString units.
    const QString value = fields.value(QLatin1String(name));
    if (value.trimmed().isEmpty())
        *error = QByteArray("missing field ") + name;
    else if (value.size() > maxLength)
        *error = QByteArray("field ") + name + " is too long";
    else if (!multiLine && (value.contains(u'\n') || value.contains(u'\r') || value.contains(u'\t')))
        *error = QByteArray("field ") + name + " must be one line";
    else
        return value;
    return {};
}

bool isFormContent(const QByteArray &contentType)
{
    // A request without Content-Type is accepted as a form. Parameters such as "; charset=UTF-8"
    // and letter case are ignored.
    return contentType.isEmpty()
        || contentType.split(';').first().trimmed().toLower() == "application/x-www-form-urlencoded";
}

QString randomToken()
{
    const quint64 high = QRandomGenerator::system()->generate64();
    const quint64 low = QRandomGenerator::system()->generate64();
    // Two 64-bit values from the system generator, each written as 16 zero-padded hex digits, make
    // a 32-character token.
    return QStringLiteral("%1%2").arg(high, 16, 16, QLatin1Char('0')).arg(low, 16, 16, QLatin1Char('0'));
}

} // namespace

AccountService::AccountService(AccountStore &store, const QString &commerceHost, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_commerceHost(commerceHost)
{
    connect(&m_server, &QTcpServer::newConnection, this, &AccountService::accept);
}

bool AccountService::listen(quint16 port, QString *error)
{
    // Bound to the loopback address only, so only clients on this machine can connect.
    if (m_server.listen(QHostAddress::LocalHost, port))
        return true;
    *error = m_server.errorString();
    return false;
}

QString AccountService::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

namespace {

// One line per request, as web servers log them.
void logRequest(const HttpConnection *connection, const QByteArray &method, const QByteArray &path, int status,
                const QByteArray &outcome)
{
    // The path is cut to 200 bytes, so a very long request line gives a log line of bounded
    // length.
    qCInfo(lcAccountService).noquote() << QStringLiteral("%1 \"%2 %3\" %4 %5")
                                              .arg(connection->peer(), QString::fromUtf8(method),
                                                   QString::fromUtf8(path.left(200)), QString::number(status),
                                                   QString::fromUtf8(outcome));
}

} // namespace

void AccountService::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Connections over the limit are aborted at once, without being counted.
        if (m_connections >= MaxConnections) {
            qCInfo(lcAccountService).noquote()
                << QStringLiteral("too many connections, %1 turned away").arg(socket->peerAddress().toString());
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        auto *connection = new HttpConnection(socket, this);
        // The count drops on destroyed(), so each way a connection can end gives its slot back.
        connect(connection, &QObject::destroyed, this, [this] { --m_connections; });
        connect(connection, &HttpConnection::requestReady, this,
                [this, connection](const HttpRequest &request) { serve(connection, request); });
        connect(connection, &HttpConnection::refused, this,
                [connection](int status, const QByteArray &method, const QByteArray &path, const QByteArray &why) {
                    // A refusal can come before the request line is read, so an empty method or
                    // path is logged as "-".
                    logRequest(connection, method.isEmpty() ? "-" : method, path.isEmpty() ? "-" : path, status, why);
                });
    }
}

void AccountService::serve(HttpConnection *connection, const HttpRequest &request)
{
    Reply reply;
    // Maps the path to a member-function pointer. nullptr means there is no endpoint, which is
    // answered with 404 below.
    const auto endpoint = [&]() -> Reply (AccountService::*)(const Fields &) {
        if (request.path == "/signin")
            return &AccountService::signIn;
        if (request.path == "/signup")
            return &AccountService::signUp;
        if (request.path == "/myaccount")
            return &AccountService::myAccount;
        if (request.path == "/upgrade")
            return &AccountService::upgrade;
        return nullptr;
    }();
    // The loader is answered before the POST checks, only on GET and only when m_loader holds
    // text.
    if (request.path == LoaderPath && request.method == "GET" && !m_loader.isEmpty()) {
        connection->respond(200, "text/plain; charset=utf-8", m_loader);
        logRequest(connection, "GET", LoaderPath, 200, "loader");
        return;
    }
    QList<QPair<QByteArray, QByteArray>> extraHeaders;
    Fields fields;
    QByteArray error;
    // The checks run in order: an unknown path gives 404, a wrong method 405 with an Allow header,
    // a wrong content type 415, and an unparsable form 400. Only then does the endpoint run.
    if (!endpoint) {
        reply = {404, "no such endpoint", "no such endpoint"};
    } else if (request.method != "POST") {
        reply = {405, "only POST", "only POST"};
        extraHeaders.append(qMakePair(QByteArray("Allow"), QByteArray("POST")));
    } else if (!isFormContent(request.headers.value("content-type"))) {
        reply = {415, "send application/x-www-form-urlencoded", "not a form"};
    } else if (!FormBody::parse(request.body, &fields, &error)) {
        reply = {400, "malformed form: " + error, "malformed form: " + error};
    } else {
        reply = (this->*endpoint)(fields);
    }

    // Only a 200 carries the XML document. Any other status gets one plain-text line: the status's
    // reason phrase, then the body, such as ": only POST" for 405.
    if (reply.status == 200)
        connection->respond(200, "application/xml; charset=utf-8", reply.body);
    else
        connection->respond(reply.status, "text/plain; charset=utf-8",
                            HttpConnection::reasonPhrase(reply.status) + ": " + reply.body + '\n', extraHeaders);
    // The log gets Reply.outcome, which can differ from the body sent; on a failed write, for
    // example, it holds the store's own error text.
    logRequest(connection, request.method, request.path, reply.status, reply.outcome);
}

AccountService::Reply AccountService::signIn(const Fields &fields)
{
    QByteArray error;
    const QString userName = required(fields, "user_name", 128, &error);
    const QString password = required(fields, "password", 256, &error);
    if (!error.isEmpty())
        return {400, error, error};
    const Account *found = m_store.find(userName);
    // The same answer whether the user is unknown or the password wrong.
    if (!found || !AccountStore::passwordMatches(*found, password))
        return {200, resultDocument({{"signin", QStringLiteral("failure")}}), "signin failure"};

    // The stored account is copied, issueTicket() is given the copy, and replace() writes the copy
    // back, so what issueTicket records on it is kept. A failed write answers 500, and no ticket
    // is handed out.
    Account account = *found;
    const Ticket ticket = AccountStore::issueTicket(account);
    QString why;
    if (!m_store.replace(account, &why))
        return {500, "the accounts file cannot be written", why.toUtf8()};
    // session_id is a fresh random token on each sign-in and is not kept here.
    return {200,
            resultDocument({
                {"signin", QStringLiteral("success")},
                {"user_name", account.userName},
                {"first_name", account.firstName},
                {"last_name", account.lastName},
                {"email_pref", trueOrFalse(account.emailPreference)},
                {"user_id", account.userId},
                {"ticket_vector", ticketVector(account, ticket)},
                {"download_pref", trueOrFalse(account.downloadPreference)},
                {"session_id", randomToken()},
                {"tibbo_server_url", baseAddress()},
                {"kelvo_server_url", m_commerceHost},
                {"account_type_info", account.premium ? QStringLiteral("premium") : QStringLiteral("basic")},
                {"membership_duration", account.membershipDuration},
            }),
            "signin success (" + account.userName.toUtf8() + ")"};
}

AccountService::Reply AccountService::signUp(const Fields &fields)
{
    QByteArray error;
    Account account;
    // All three required fields are read before the error is checked, so the error names the last
    // of them that failed. Names are stored trimmed; the password is kept as sent.
    account.firstName = required(fields, "first_name", 64, &error).trimmed();
    account.userName = required(fields, "user_name", 128, &error).trimmed();
    const QString password = required(fields, "password", 256, &error);
    // last_name is optional and cut to 64 characters rather than refused. email_pref is true only
    // for the exact text "true".
    account.lastName = fields.value(QStringLiteral("last_name")).trimmed().left(64);
    account.emailPreference = fields.value(QStringLiteral("email_pref")) == QLatin1String("true");
    if (!error.isEmpty())
        return {400, error, error};
    // Refusals the client can act on are 200 answers with a reason element, not HTTP errors.
    const auto failure = [](const char *reason) {
        return Reply{200, resultDocument({{"signup", QStringLiteral("failure")}, {"reason", QLatin1String(reason)}}),
                     QByteArray("signup failure: ") + reason};
    };
    // Six characters is the minimum, so "abcde" gives the reason "password".
    if (password.size() < MinPasswordLength)
        return failure("password");
    if (m_store.find(account.userName))
        return failure("exists");

    account.userId = m_store.nextUserId();
    AccountStore::setPassword(account, password);
    QString why;
    if (!m_store.add(account, &why))
        return {500, "the accounts file cannot be written", why.toUtf8()};
    return {200,
            resultDocument({
                {"signup", QStringLiteral("success")},
                {"user_name", account.userName},
                {"first_name", account.firstName},
                {"last_name", account.lastName},
                {"user_id", account.userId},
            }),
            "signup success (" + account.userName.toUtf8() + ")"};
}

AccountService::Reply AccountService::myAccount(const Fields &fields)
{
    QByteArray error;
    const QString userName = required(fields, "user_name", 128, &error);
    // ticket_vector is the one field allowed to span lines, because the vector is
    // newline-separated.
    const QString vector = required(fields, "ticket_vector", 1024, &error, true);
    // first_name is the value this endpoint changes; the other fields only identify the caller.
    const QString firstName = required(fields, "first_name", 64, &error).trimmed();
    if (!error.isEmpty())
        return {400, error, error};

    const Account *found = nullptr;
    // found is set even when the ticket check fails, but only a non-null ticket lets the change go
    // ahead.
    const Ticket *ticket = presentedTicket(userName, vector, &found);
    if (!ticket) {
        return {200, resultDocument({{"myAccount", QStringLiteral("failure")}, {"reason", QStringLiteral("ticket")}}),
                "myAccount failure: ticket"};
    }

    Account account = *found;
    account.firstName = firstName;
    // The ticket is copied out before replace() changes the store, so the answer does not depend
    // on what the pointer refers to afterwards.
    const Ticket presented = *ticket;
    QString why;
    if (!m_store.replace(account, &why))
        return {500, "the accounts file cannot be written", why.toUtf8()};
    return {200,
            resultDocument({
                {"myAccount", QStringLiteral("success")},
                {"user_name", account.userName},
                {"first_name", account.firstName},
                {"last_name", account.lastName},
                {"email_pref", trueOrFalse(account.emailPreference)},
                {"user_id", account.userId},
                {"ticket_vector", ticketVector(account, presented)},
                {"download_pref", trueOrFalse(account.downloadPreference)},
            }),
            "myAccount success (" + account.userName.toUtf8() + ")"};
}

const Ticket *AccountService::presentedTicket(const QString &userName, const QString &vector,
                                              const Account **account) const
{
    // The vector's second line names the user id, its third the ticket.
    const QStringList lines = vector.split(u'\n');
    const Account *found = m_store.find(userName);
    *account = found;
    // For "DTV1\n42\nT\n..." the user's id must be "42", and T is looked up among that account's
    // tickets. An unknown user, fewer than three lines or a different id all give nullptr. Only
    // the second and third lines are read here.
    return found && lines.size() >= 3 && lines[1].trimmed() == found->userId
        ? AccountStore::findTicket(*found, lines[2].trimmed())
        : nullptr;
}

// The demo's upgrade: a signed-in user takes one of the plans.
AccountService::Reply AccountService::upgrade(const Fields &fields)
{
    // The plan field is the key, and the stored membership_duration is the matching text, so plan
    // "year" stores "1 year".
    static const QHash<QString, QString> plans{{QStringLiteral("month"), QStringLiteral("1 month")},
                                               {QStringLiteral("year"), QStringLiteral("1 year")}};
    QByteArray error;
    const QString userName = required(fields, "user_name", 128, &error);
    const QString vector = required(fields, "ticket_vector", 1024, &error, true);
    const QString plan = required(fields, "plan", 16, &error);
    if (!error.isEmpty())
        return {400, error, error};
    // An unknown plan is a 400 before the ticket is checked.
    if (!plans.contains(plan))
        return {400, "no such plan", "no such plan"};
    const Account *found = nullptr;
    if (!presentedTicket(userName, vector, &found)) {
        return {200, resultDocument({{"upgrade", QStringLiteral("failure")}, {"reason", QStringLiteral("ticket")}}),
                "upgrade failure: ticket"};
    }
    Account account = *found;
    // Upgrading again keeps premium true and replaces the duration with the new plan's.
    account.premium = true;
    account.membershipDuration = plans.value(plan);
    QString why;
    if (!m_store.replace(account, &why))
        return {500, "the accounts file cannot be written", why.toUtf8()};
    return {200,
            resultDocument({{"upgrade", QStringLiteral("success")},
                            {"account_type_info", QStringLiteral("premium")},
                            {"membership_duration", account.membershipDuration}}),
            "upgrade success (" + account.userName.toUtf8() + ")"};
}

// Five lines: format, user id, ticket token, issued, expires. The launcher
// completes a five-line vector with the user name.
QString AccountService::ticketVector(const Account &account, const Ticket &ticket) const
{
    // Both times are written in UTC ISO form, the expiry exactly TicketLifetimeDays after the
    // issue time. presentedTicket() reads back only the second and third lines.
    const QDateTime issued = ticket.issued.toUTC();
    return QStringList{QLatin1String(TicketFormat), account.userId, ticket.token, issued.toString(Qt::ISODate),
                       issued.addDays(TicketLifetimeDays).toString(Qt::ISODate)}
        .join(u'\n');
}
