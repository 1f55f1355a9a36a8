/*
 * Loads the cached account from one current-user settings key on construction, and save() writes
 * it all back. Both server hosts fall back to defaults when missing or empty. The user name, first
 * name and ticket vector pass through the platform's text protection on the way in and out, and
 * flags are stored as 1 or 0. setTicketVector() may append the user name, and setMembershipType()
 * sets the premium flag.
 */
#include "welcome/accountcache.h"

#include "platform/dataprotection.h"
#include "settings/ptsettings.h"
#include "settings/webaddresses.h"
#include "welcome/welcomelogging_p.h"

#include <QUrl>

namespace {

// Every value below is read and written under this one key.
const char CacheKey[] = "software\\velmor\\Orvane";

const char AccountServerValue[] = "ServerDomainName";
const char CommerceServerValue[] = "KelvoServerDomainName";
const char UseSslValue[] = "UseSSL";
const char UserNameValue[] = "UserName";
const char FirstNameValue[] = "UserFirstName";
const char TicketVectorValue[] = "EncryptedTicketVector";
const char UserIdValue[] = "UserId";
const char DownloadPreferenceValue[] = "DownloadPref";
const char RememberMeValue[] = "RememberMe";
const char VerifiedValue[] = "Verified";
const char MergedContactsValue[] = "MergedContacts";
const char SessionIdValue[] = "SessionId";
const char PremiumValue[] = "AccountSettingsValue";
const char MembershipTypeValue[] = "MembershipType";
const char LastDynamicPodValue[] = "LastDynamicPodFileName";
const char MembershipDurationValue[] = "MembershipDuration";
const char LastCreateAttemptValue[] = "LastAccountCreateAttemptDate";

QString text(const PtSettingsCU &settings, const char *name)
{
    return settings.value(QLatin1String(name)).toString();
}

bool flag(const PtSettingsCU &settings, const char *name)
{
    // A missing value reads as false; the 1 or 0 written by setFlag reads back as true or false.
    return settings.value(QLatin1String(name), false).toBool();
}

QString sealedText(const PtSettingsCU &settings, const char *name)
{
    const QByteArray blob = settings.value(QLatin1String(name)).toByteArray();
    // An empty or missing value gives an empty string without calling unprotectText.
    return blob.isEmpty() ? QString() : Platform::unprotectText(blob);
}

void setText(PtSettingsCU &settings, const char *name, const QString &value)
{
    settings.setValue(QLatin1String(name), value);
}

void setFlag(PtSettingsCU &settings, const char *name, bool value)
{
    settings.setValue(QLatin1String(name), value ? 1 : 0);
}

// A text that cannot be sealed is stored empty rather than in the clear.
void setSealedText(PtSettingsCU &settings, const char *name, const QString &value)
{
    settings.setValue(QLatin1String(name), Platform::protectText(value));
}

} // namespace

AccountCache::AccountCache()
{
    const PtSettingsCU settings{QLatin1String(CacheKey)};
    m_accountServerHost = text(settings, AccountServerValue);
    // A stored empty host is replaced by the default, so save() writes the default back.
    if (m_accountServerHost.isEmpty())
        m_accountServerHost = AccountServerHost();
    m_commerceServerHost = text(settings, CommerceServerValue);
    // The commerce default is only the host part of the maker's web address.
    if (m_commerceServerHost.isEmpty())
        m_commerceServerHost = QUrl(MakerWebSite()).host();
    // UseSSL is kept as text, not read as a flag.
    m_useSsl = text(settings, UseSslValue);
    m_userName = sealedText(settings, UserNameValue);
    m_firstName = sealedText(settings, FirstNameValue);
    m_ticketVector = sealedText(settings, TicketVectorValue);
    m_userId = text(settings, UserIdValue);
    m_downloadPreference = flag(settings, DownloadPreferenceValue);
    m_rememberMe = flag(settings, RememberMeValue);
    m_verified = flag(settings, VerifiedValue);
    m_mergedContacts = flag(settings, MergedContactsValue);
    m_sessionId = text(settings, SessionIdValue);
    m_premium = flag(settings, PremiumValue);
    m_membershipType = text(settings, MembershipTypeValue);
    m_lastDynamicPodFileName = text(settings, LastDynamicPodValue);
    m_membershipDuration = text(settings, MembershipDurationValue);
    m_lastAccountCreateAttemptDate = text(settings, LastCreateAttemptValue);
}

bool AccountCache::save() const
{
    PtSettingsCU settings{QLatin1String(CacheKey)};
    setText(settings, AccountServerValue, m_accountServerHost);
    setText(settings, CommerceServerValue, m_commerceServerHost);
    setText(settings, UseSslValue, m_useSsl);
    // The three protected values and the user id are trimmed before writing; the other texts go
    // out as they are.
    setSealedText(settings, UserNameValue, m_userName.trimmed());
    setSealedText(settings, FirstNameValue, m_firstName.trimmed());
    setSealedText(settings, TicketVectorValue, m_ticketVector.trimmed());
    setText(settings, UserIdValue, m_userId.trimmed());
    setFlag(settings, DownloadPreferenceValue, m_downloadPreference);
    setFlag(settings, RememberMeValue, m_rememberMe);
    setFlag(settings, VerifiedValue, m_verified);
    setFlag(settings, MergedContactsValue, m_mergedContacts);
    setText(settings, SessionIdValue, m_sessionId);
    setFlag(settings, PremiumValue, m_premium);
    setText(settings, MembershipTypeValue, m_membershipType);
    setText(settings, LastDynamicPodValue, m_lastDynamicPodFileName);
    setText(settings, MembershipDurationValue, m_membershipDuration);
    setText(settings, LastCreateAttemptValue, m_lastAccountCreateAttemptDate);
    // sync() writes the changes out, so status() reports whether writing succeeded; on failure the
    // file name is logged.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qCInfo(lcWelcome).noquote()
        << QStringLiteral("AccountCache: the account could not be written to %1").arg(settings.fileName());
    return false;
}

void AccountCache::setTicketVector(const QString &vector)
{
    m_ticketVector = vector;
    if (vector.isEmpty())
        return;
    // A vector of five lines is completed with the user it belongs to.
    if (vector.split(QLatin1Char('\n')).size() == 5)
        m_ticketVector += QLatin1Char('\n') + m_userName;
}

void AccountCache::setMembershipType(const QString &type)
{
    m_membershipType = type;
    // The comparison ignores case, so "premium" also sets the flag; any other value, including
    // empty, clears it.
    m_premium = type.toUpper() == QLatin1String("PREMIUM");
}
