// The movie's membership account events. Each change reads the account
// cache afresh, changes it and writes it back; the suite's other
// applications hear of sign-ins, sign-outs and account updates.
#include "welcome/welcomewidget.h"

#include "messaging/scriptliteral.h"
#include "welcome/accountcache.h"
#include "welcome/accountresult.h"
#include "welcome/welcomekinemocontainer.h"

namespace {

bool succeeded(const AccountResult &result, const char *action)
{
    return result.value(action) == QLatin1String("success");
}

// The values that a sign-in and the account page both report.
void takeUser(AccountCache &account, const AccountResult &result)
{
    account.setUserName(result.value("user_name"));
    account.setFirstName(result.value("first_name"));
}

} // namespace

void WelcomeWidget::slotSigninEvent(QString result)
{
    const AccountResult signin(result);
    AccountCache account;
    const bool signedIn = succeeded(signin, "signin");
    if (signedIn) {
        takeUser(account, signin);
        account.setUserId(signin.value("user_id"));
        // After the user name: a ticket vector may be completed with it.
        account.setTicketVector(signin.value("ticket_vector"));
        account.setDownloadPreference(signin.value("download_pref") == QLatin1String("true"));
        account.setSessionId(signin.value("session_id"));
        account.setAccountServerHost(signin.value("tibbo_server_url"));
        account.setCommerceServerHost(signin.value("kelvo_server_url"));
        account.setPremium(signin.value("account_type_info") == QLatin1String("premium"));
    }
    account.setRememberMe(signedIn);
    account.save();
    sendDMSNotificationToClients(signedIn ? QStringLiteral("SignedInEvent") : QStringLiteral("SignedOutEvent"));
}

// Signing up signs nobody in; the sign-in that follows it reports.
void WelcomeWidget::slotSignupEvent(QString)
{ }

void WelcomeWidget::slotForgetMeEvent(QString)
{
    AccountCache account;
    account.setRememberMe(false);
    account.setSessionId(QString());
    account.save();
    sendDMSNotificationToClients(QStringLiteral("SignedOutEvent"));
    callMovie("logout");
}

void WelcomeWidget::slotServerUrlChangedEvent(QString result)
{
    const AccountResult servers(result);
    AccountCache account;
    account.setAccountServerHost(servers.value("tibbo_server_url"));
    account.setCommerceServerHost(servers.value("kelvo_server_url"));
    account.save();
}

void WelcomeWidget::slotMyAccountEvent(QString result)
{
    const AccountResult page(result);
    if (!succeeded(page, "myAccount"))
        return;
    AccountCache account;
    takeUser(account, page);
    account.setTicketVector(page.value("ticket_vector"));
    account.setDownloadPreference(page.value("download_pref") == QLatin1String("true"));
    account.save();
    sendDMSNotificationToClients(QStringLiteral("AccountUpdateEvent"));
}

void WelcomeWidget::slotCacheLoginInformationToRegistry(QString memberShipType, QString memberShipDuration)
{
    AccountCache account;
    account.setMembershipType(memberShipType);
    account.setMembershipDuration(memberShipDuration);
    account.save();
}

void WelcomeWidget::slotSetLastAccountCreateAttemptDate(QString date)
{
    callMovie("WS_setLastAccountCreateAttemptDate", {date});
    AccountCache account;
    account.setLastAccountCreateAttemptDate(date);
    account.save();
}

// Every running client hears of the event, in this order; one that cannot
// be reached does not keep it from the others.
void WelcomeWidget::sendDMSNotificationToClients(QString message)
{
    const QString script
        = QStringLiteral("DMSUserEventNotify(%1);").arg(ScObjects::ScriptStringLiteral(message, QLatin1Char('\'')));
    for (const SuiteApplication client : AllSuiteApplications) {
        if (applications->isRunning(client))
            (void)applications->notify(client, script);
    }
}
