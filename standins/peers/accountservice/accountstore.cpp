/*
 * Keeps the service's accounts in memory and mirrors them to one JSON file. load() reads the whole
 * file through fromJson and refuses it on the first malformed account or on a user name repeated
 * in any case. add() and replace() build a changed copy, have write() serialize every account
 * through toJson and commit it, and keep the copy only once the commit succeeds. The static
 * helpers salt and hash passwords, compare them, and issue and look up tickets on an Account the
 * caller holds, so their changes reach the file only through a later add() or replace().
 */
#include "accountstore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cctype>

namespace {

// Fills bytes/4 random 32-bit words directly into the array, so bytes should be a multiple of
// four; the 16 used here is four words, returned as 32 lowercase hex characters.
QByteArray randomHex(int bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), bytes / 4);
    return random.toHex();
}

// Hashes the salt's raw bytes, not its hex text, followed by the password's UTF-8 bytes; the
// result is 64 lowercase hex characters, the length fromJson demands of a stored hash.
QByteArray hashOf(const QByteArray &saltHex, const QString &password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::fromHex(saltHex));
    hash.addData(password.toUtf8());
    return hash.result().toHex();
}

// Compares in time independent of where the texts differ.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Texts of different lengths return at once; equal-length ones are scanned to the end, ORing
    // every byte difference into one value.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool isHex(const QString &text)
{
    // A character outside Latin-1 becomes 0 through toLatin1 and so fails isxdigit; an empty text
    // counts as not hex.
    for (const QChar c : text) {
        if (!isxdigit(c.toLatin1()))
            return false;
    }
    return !text.isEmpty();
}

QJsonObject toJson(const Account &account)
{
    QJsonArray tickets;
    for (const Ticket &ticket : account.tickets) {
        // Issue times are written in UTC ISO form, which fromJson's Qt::ISODate parse reads back.
        tickets.append(QJsonObject{{"token", ticket.token}, {"issued", ticket.issued.toUTC().toString(Qt::ISODate)}});
    }
    return QJsonObject{
        {"user_name", account.userName},
        {"first_name", account.firstName},
        {"last_name", account.lastName},
        {"user_id", account.userId},
        {"premium", account.premium},
        {"membership_duration", account.membershipDuration},
        {"email_pref", account.emailPreference},
        {"download_pref", account.downloadPreference},
        {"password",
         QJsonObject{{"salt", QString::fromLatin1(account.salt)},
                     {"sha256", QString::fromLatin1(account.passwordHash)}}},
        {"tickets", tickets},
    };
}

// Reads one account; the reason why not in *error.
bool fromJson(const QJsonValue &value, Account *account, QString *error)
{
    if (!value.isObject()) {
        *error = QStringLiteral("an account is not an object");
        return false;
    }
    const QJsonObject object = value.toObject();
    const auto text = [&](const char *name) { return object.value(QLatin1String(name)).toString(); };
    // Trimmed so that find(), which trims its argument, matches the stored name.
    account->userName = text("user_name").trimmed();
    if (account->userName.isEmpty()) {
        *error = QStringLiteral("an account has no user_name");
        return false;
    }
    account->firstName = text("first_name");
    account->lastName = text("last_name");
    account->userId = text("user_id");
    account->premium = object.value(QLatin1String("premium")).toBool(false);
    // A file without durations gives premium accounts the usual year.
    account->membershipDuration = object.value(QLatin1String("membership_duration"))
                                      .toString(account->premium ? QStringLiteral("1 year") : QStringLiteral("none"));
    account->emailPreference = object.value(QLatin1String("email_pref")).toBool(false);
    // Missing flags take the same defaults as Account: no e-mail, downloads on.
    account->downloadPreference = object.value(QLatin1String("download_pref")).toBool(true);

    const QJsonValue password = object.value(QLatin1String("password"));
    // A plain-text password is salted and hashed here with a fresh random salt, so each load gives
    // a new salt; the file keeps the plain text until an add() or replace() rewrites it through
    // toJson.
    if (password.isString() && !password.toString().isEmpty()) {
        AccountStore::setPassword(*account, password.toString());
    } else {
        const QString salt = password.toObject().value(QLatin1String("salt")).toString();
        const QString hash = password.toObject().value(QLatin1String("sha256")).toString();
        if (!isHex(salt) || !isHex(hash) || hash.size() != 64) {
            *error = QStringLiteral("account \"%1\" has no usable password").arg(account->userName);
            return false;
        }
        // Lowercased because hashOf produces lowercase hex and passwordMatches compares bytes
        // exactly; an uppercase hash in the file would otherwise never match.
        account->salt = salt.toLatin1().toLower();
        account->passwordHash = hash.toLatin1().toLower();
    }

    for (const QJsonValue &entry : object.value(QLatin1String("tickets")).toArray()) {
        const Ticket ticket{
            entry.toObject().value(QLatin1String("token")).toString(),
            QDateTime::fromString(entry.toObject().value(QLatin1String("issued")).toString(), Qt::ISODate)};
        // One ticket without a hex token or a valid ISO issue time refuses the whole account, and
        // load() then refuses the whole file.
        if (!isHex(ticket.token) || !ticket.issued.isValid()) {
            *error = QStringLiteral("account \"%1\" has a malformed ticket").arg(account->userName);
            return false;
        }
        account->tickets.append(ticket);
    }
    return true;
}

} // namespace

AccountStore::AccountStore(const QString &path)
    : m_path(path)
{ }

bool AccountStore::load(QString *error)
{
    // Cleared first, so a failed load leaves no accounts from an earlier load behind.
    m_accounts.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1: %2 at offset %3").arg(m_path, parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!document.isObject() || !document.object().value(QLatin1String("accounts")).isArray()) {
        *error = QStringLiteral("%1: no \"accounts\" array").arg(m_path);
        return false;
    }
    QList<Account> accounts;
    for (const QJsonValue &value : document.object().value(QLatin1String("accounts")).toArray()) {
        Account account;
        QString why;
        if (!fromJson(value, &account, &why)) {
            *error = QStringLiteral("%1: %2").arg(m_path, why);
            return false;
        }
        // Each new account is checked against those already read without regard to case, so "Pat"
        // and "pat" in one file refuse it.
        for (const Account &other : accounts) {
            if (other.userName.compare(account.userName, Qt::CaseInsensitive) == 0) {
                *error = QStringLiteral("%1: user \"%2\" is there twice").arg(m_path, account.userName);
                return false;
            }
        }
        accounts.append(account);
    }
    // Ids are filled in only once the whole list is in m_accounts, so nextUserId sees every
    // numeric id in the file, and each id handed out joins the list before the next is chosen.
    // Example: ids "100005" and none give the second account 100006. These ids reach the file only
    // with the next write.
    m_accounts = accounts;
    for (Account &account : m_accounts) {
        if (account.userId.isEmpty())
            account.userId = nextUserId();
    }
    return true;
}

// Returns a pointer into m_accounts; add(), replace() and load() assign a new list, so the pointer
// should not be kept past them.
const Account *AccountStore::find(const QString &userName) const
{
    for (const Account &account : m_accounts) {
        if (account.userName.compare(userName.trimmed(), Qt::CaseInsensitive) == 0)
            return &account;
    }
    return nullptr;
}

bool AccountStore::add(const Account &account, QString *error)
{
    // Goes through find(), so a name that differs only in case or surrounding spaces counts as
    // taken.
    if (find(account.userName)) {
        *error = QStringLiteral("user \"%1\" exists already").arg(account.userName);
        return false;
    }
    // Works on a copy so that a failed write leaves memory matching the file.
    QList<Account> changed = m_accounts;
    changed.append(account);
    if (!write(changed, error))
        return false;
    m_accounts = changed;
    return true;
}

bool AccountStore::replace(const Account &account, QString *error)
{
    QList<Account> changed = m_accounts;
    for (Account &existing : changed) {
        // Accounts are matched by user id, not name, so a changed user name still replaces the
        // right entry; an id found in no account fails without writing.
        if (existing.userId == account.userId) {
            existing = account;
            if (!write(changed, error))
                return false;
            m_accounts = changed;
            return true;
        }
    }
    *error = QStringLiteral("no account with user id %1").arg(account.userId);
    return false;
}

QString AccountStore::nextUserId() const
{
    // The floor of 100000 makes the first id 100001; non-numeric ids are skipped. Example: ids
    // "100003", "42" and "x" give 100004.
    qint64 highest = 100000;
    for (const Account &account : m_accounts) {
        bool numeric = false;
        const qint64 id = account.userId.toLongLong(&numeric);
        if (numeric)
            highest = qMax(highest, id);
    }
    return QString::number(highest + 1);
}

void AccountStore::setPassword(Account &account, const QString &password)
{
    // A new salt on every call, so setting the same password again gives a different hash.
    account.salt = randomHex(16);
    account.passwordHash = hashOf(account.salt, password);
}

bool AccountStore::passwordMatches(const Account &account, const QString &password)
{
    // Hashes the candidate with the account's stored salt and compares the two lowercase hex
    // texts.
    return sameBytes(hashOf(account.salt, password), account.passwordHash);
}

Ticket AccountStore::issueTicket(Account &account)
{
    const Ticket ticket{QString::fromLatin1(randomHex(16)), QDateTime::currentDateTimeUtc()};
    account.tickets.append(ticket);
    // Example: with eight tickets held, a ninth is appended and the loop drops the first, the
    // oldest, leaving eight.
    while (account.tickets.size() > MaxTickets)
        account.tickets.removeFirst();
    return ticket;
}

const Ticket *AccountStore::findTicket(const Account &account, const QString &token)
{
    // Each stored token is compared through sameBytes; the pointer returned points into
    // account.tickets and lives only as long as that list.
    for (const Ticket &ticket : account.tickets) {
        if (sameBytes(ticket.token.toLatin1(), token.toLatin1()))
            return &ticket;
    }
    return nullptr;
}

bool AccountStore::write(const QList<Account> &accounts, QString *error) const
{
    QJsonArray list;
    for (const Account &account : accounts)
        list.append(toJson(account));
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure at any step
    // leaves the previous file as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    file.write(QJsonDocument(QJsonObject{{"accounts", list}}).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}
