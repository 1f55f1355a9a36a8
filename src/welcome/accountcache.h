#pragma once

#include <QString>

// The user's membership account as the Welcome Screen keeps it between
// starts: one record under HKCU\software\velmor\Orvane, read whole when
// constructed and written whole by save(). Nothing keeps one between
// events: whoever changes it makes a fresh one, changes it and saves.
// The user name, first name and ticket vector are stored sealed so that
// only this user can read them back (Platform::protectText).
class AccountCache
{
public:
    AccountCache();

    // Writes every field. False, with the reason in the debug output, when
    // the hive refused the write.
    bool save() const;

    // Empty hosts read as the configured defaults (see launchhelpers.h).
    QString accountServerHost() const { return m_accountServerHost; }
    void setAccountServerHost(const QString &host) { m_accountServerHost = host; }
    QString commerceServerHost() const { return m_commerceServerHost; }
    void setCommerceServerHost(const QString &host) { m_commerceServerHost = host; }

    QString userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &name) { m_firstName = name; }
    QString userId() const { return m_userId; }
    void setUserId(const QString &id) { m_userId = id; }
    QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString &id) { m_sessionId = id; }

    // Lines separated by line feeds. A vector of exactly five lines is
    // completed with the current user name as its sixth.
    QString ticketVector() const { return m_ticketVector; }
    void setTicketVector(const QString &vector);

    bool downloadPreference() const { return m_downloadPreference; }
    void setDownloadPreference(bool on) { m_downloadPreference = on; }
    bool rememberMe() const { return m_rememberMe; }
    void setRememberMe(bool on) { m_rememberMe = on; }
    bool premium() const { return m_premium; }
    void setPremium(bool on) { m_premium = on; }

    // Also sets premium: exactly for the type "premium" in any case.
    QString membershipType() const { return m_membershipType; }
    void setMembershipType(const QString &type);
    QString membershipDuration() const { return m_membershipDuration; }
    void setMembershipDuration(const QString &duration) { m_membershipDuration = duration; }

    QString lastDynamicPodFileName() const { return m_lastDynamicPodFileName; }
    void setLastDynamicPodFileName(const QString &name) { m_lastDynamicPodFileName = name; }
    QString lastAccountCreateAttemptDate() const { return m_lastAccountCreateAttemptDate; }
    void setLastAccountCreateAttemptDate(const QString &date) { m_lastAccountCreateAttemptDate = date; }

private:
    QString m_accountServerHost;
    QString m_commerceServerHost;
    // Kept for the membership services; this widget does not change them.
    QString m_useSsl;
    bool m_verified = false;
    bool m_mergedContacts = false;

    QString m_userName;
    QString m_firstName;
    QString m_ticketVector;
    QString m_userId;
    bool m_downloadPreference = false;
    bool m_rememberMe = false;
    QString m_sessionId;
    bool m_premium = false;
    QString m_membershipType;
    QString m_lastDynamicPodFileName;
    QString m_membershipDuration;
    QString m_lastAccountCreateAttemptDate;
};
