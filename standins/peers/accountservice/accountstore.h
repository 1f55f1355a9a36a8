#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// A sign-in the service handed out: the token travels in the ticket vector
// and lets the account page be changed later without the password.
struct Ticket
{
    QString token;
    QDateTime issued;
};

struct Account
{
    QString userName;
    QString firstName;
    QString lastName;
    QString userId;
    bool premium = false;
    // How long the membership runs, as the service tells it ("1 year");
    // "none" for a basic account.
    QString membershipDuration;
    bool emailPreference = false;
    bool downloadPreference = true;
    QByteArray salt;         // hex
    QByteArray passwordHash; // hex SHA-256 of the salt's bytes and the password in UTF-8
    QList<Ticket> tickets;   // oldest first
};

// The service's accounts: one JSON file, read whole by load() and written
// whole and atomically after every change. The file's shape:
//   {"accounts": [{"user_name": "pat", "first_name": "Pat", "last_name": "",
//     "user_id": "100001", "premium": false, "membership_duration": "none",
//     "email_pref": false,
//     "download_pref": true, "password": {"salt": "…", "sha256": "…"},
//     "tickets": [{"token": "…", "issued": "2024-01-31T10:00:00Z"}]}]}
// A fixture may give "password" as plain text and leave out user_id,
// tickets and the flags; they are filled in on loading. Passwords are
// salted and hashed so that the file does not show them; this is a test
// stand-in, not a place for real credentials.
class AccountStore
{
public:
    static constexpr int MaxTickets = 8;

    explicit AccountStore(const QString &path);

    QString path() const { return m_path; }

    // A missing file holds no accounts. A malformed one is refused, with
    // the reason in *error, and never overwritten.
    bool load(QString *error);

    // User names compare without regard to case.
    const Account *find(const QString &userName) const;

    // Both change the store only once the file took the change.
    bool add(const Account &account, QString *error);
    bool replace(const Account &account, QString *error);

    // One above the highest numeric user id in use, from 100001.
    QString nextUserId() const;

    static void setPassword(Account &account, const QString &password);
    static bool passwordMatches(const Account &account, const QString &password);
    // Adds a fresh ticket, dropping the oldest beyond MaxTickets.
    static Ticket issueTicket(Account &account);
    static const Ticket *findTicket(const Account &account, const QString &token);

private:
    bool write(const QList<Account> &accounts, QString *error) const;

    QString m_path;
    QList<Account> m_accounts;
};
