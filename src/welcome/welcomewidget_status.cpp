// The Welcome widget's calls into the movie at start and while the Editor
// or the Organizer starts.
#include "welcome/welcomewidget.h"

#include "localization/currentlocale.h"
#include "platform/windowpublisher.h"
#include "settings/inifile.h"
#include "settings/launcherfolders.h"
#include "settings/startupapp.h"
#include "welcome/accountcache.h"
#include "welcome/dynamiccontent.h"
#include "welcome/startupbatch.h"
#include "welcome/statusnotification.h"
#include "welcome/welcomekinemocontainer.h"

#include <QFile>
#include <QTimerEvent>

namespace {

QString credits()
{
    QFile file(LauncherFolders::applicationFolder() + QLatin1String("Required/credits.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

void WelcomeWidget::slotKinemoInit(bool, int windowDraggerHeight, int closeBoxLeft, int closeBoxTop, int closeBoxRight,
                                   int closeBoxBottom)
{
    draggerHeight = windowDraggerHeight;
    closeBox = QRect(QPoint(closeBoxLeft, closeBoxTop), QPoint(closeBoxRight, closeBoxBottom));
    containerInitialized = true;
    runStartupBatch();
}

void WelcomeWidget::sendHostCalls(const QList<HostCall> &calls)
{
    for (const HostCall &call : calls)
        callMovie(call.name.constData(), call.arguments);
}

// Sent once both movies have reported in, and again on every later report.
void WelcomeWidget::runStartupBatch()
{
    if (!containerInitialized || !podPlayerCreated)
        return;
    StartupBatchInput input;
    input.credits = credits();
    input.membershipDisabled = membershipDisabled;
    input.clientId = membership.effectiveClientId();
    input.locale = LocaleUtil::CurrentLocale();
    uint32_t startupApp = StartupWelcomeScreen;
    ReadStartupApp(&startupApp);
    input.startupApp = int(startupApp);
    input.launchCount = NextLaunchCount();
    input.quickLaunchApp = quickLaunchApp();
    const AccountCache account;
    input.dynamicContent = DynamicContentDocument(PodsFolder(!membershipDisabled), account.lastDynamicPodFileName());
    sendHostCalls(StartupBatch(input, account));
}

void WelcomeWidget::notification(const QString &text)
{
    const StatusNotification status = StatusNotification::parse(text);
    switch (status.kind) {
    case StatusNotification::Ignored:
        return;
    case StatusNotification::SplashStatus:
        callMovie(LaunchNamesOf(status.application).splashStatusFunction, {status.word});
        return;
    case StatusNotification::ForceQuit:
        closeFrameWindow();
        return;
    case StatusNotification::Other:
        bringLauncherToFront();
        return;
    case StatusNotification::Launched:
        launched(status.application);
        return;
    }
}

// An application reports that it has started: the user's request has been
// handed over, so the window closes unless the user went on using it.
void WelcomeWidget::launched(SuiteApplication application)
{
    switch (launches->launched(application)) {
    case LaunchTracker::WindowDecision::Close:
        closeFrameWindow();
        return;
    case LaunchTracker::WindowDecision::Keep:
        return;
    case LaunchTracker::WindowDecision::BringToFront:
        bringLauncherToFront();
        return;
    }
}

// Another application signed the user in: the movie learns the account
// from the cache (hosts only when set), then hears of the event itself.
void WelcomeWidget::membershipEvent(const QString &text)
{
    if (text == QLatin1String("SignedInEvent")) {
        const AccountCache account;
        if (!account.accountServerHost().isEmpty())
            callMovie("WelcomeScreenHost_setTibboServerURL", {account.accountServerHost()});
        if (!account.commerceServerHost().isEmpty())
            callMovie("WelcomeScreenHost_setKelvoServerURL", {account.commerceServerHost()});
        callMovie("WelcomScreenHost_setAccountInfo", AccountInfoArguments(account));
    }
    callMovie("WelcomeScreen_HandleDMSNotification", {text});
}

void WelcomeWidget::bringLauncherToFront()
{
    // A closed Welcome Screen stays closed.
    if (window()->isVisible())
        Platform::WindowPublisher::bringForward(window());
}

void WelcomeWidget::slotPollOrganizer()
{
    launches->poll(SuiteApplication::Organizer);
}

void WelcomeWidget::slotPollEditor()
{
    launches->poll(SuiteApplication::Editor);
}
