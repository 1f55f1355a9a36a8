// The movie's membership account and upgrade events. The account cache,
// the membership library and the upgrade window are not part of this build
// yet: these slots say so in the debug output and change nothing.
#include "welcome/welcomewidget.h"

#include "platform/debugoutput.h"
#include "welcome/welcomekinemocontainer.h"

namespace {

void notKept(const char *slot)
{
    Platform::debugOutput(QStringLiteral("WelcomeWidget: %1: membership accounts are not kept by this build\n")
                              .arg(QLatin1String(slot)));
}

} // namespace

void WelcomeWidget::slotSigninEvent(QString)
{
    notKept("slotSigninEvent");
}

void WelcomeWidget::slotSignupEvent(QString)
{
    notKept("slotSignupEvent");
}

void WelcomeWidget::slotForgetMeEvent(QString)
{
    notKept("slotForgetMeEvent");
}

void WelcomeWidget::slotServerUrlChangedEvent(QString)
{
    notKept("slotServerUrlChangedEvent");
}

void WelcomeWidget::slotMyAccountEvent(QString)
{
    notKept("slotMyAccountEvent");
}

void WelcomeWidget::slotCacheLoginInformationToRegistry(QString, QString)
{
    notKept("slotCacheLoginInformationToRegistry");
}

void WelcomeWidget::slotSetLastAccountCreateAttemptDate(QString date)
{
    callMovie("WS_setLastAccountCreateAttemptDate", {date});
    notKept("slotSetLastAccountCreateAttemptDate");
}

void WelcomeWidget::sendDMSNotificationToClients(QString)
{
    notKept("sendDMSNotificationToClients");
}

void WelcomeWidget::slotLaunchUpgradeAccount(int)
{
    notKept("slotLaunchUpgradeAccount");
}

void WelcomeWidget::slotLaunchUpgradeToPlusAccount(QString, QString)
{
    notKept("slotLaunchUpgradeToPlusAccount");
}

void WelcomeWidget::slotRemoteSWFInitialized()
{
    Platform::debugOutput(QByteArray("Remote SWF is initialzed...\n"));
}

void WelcomeWidget::slotShowMe()
{
    notKept("slotShowMe");
}

void WelcomeWidget::slotDoneWithUpgrade()
{
    notKept("slotDoneWithUpgrade");
}

void WelcomeWidget::slotResetRemotePlayer()
{
}

void WelcomeWidget::slotWelcomeScreenSetHiddenByAlert()
{
    callMovie("SetHiddenByAlert");
}
