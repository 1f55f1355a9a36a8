#include "launcher/connectorinstalledproducts.h"
#include "launcher/dialogautodismiss.h"
#include "launcher/launcherapp.h"
#include "launcher/placeholdercontent.h"
#include "launcher/launchhelpers.h"
#include "launcher/startup.h"
#include "messaging/component/launchermessaging.h"
#include "messaging/component/launchernotifications.h"
#include "platform/windowpublisher.h"

namespace {

class RaisingNotifications : public LauncherNotifications
{
public:
    void notification(const QString &) override {}
    void membershipEvent(const QString &) override {}
    void bringLauncherToFront() override
    {
        if (QWidget *window = MainWindow())
            Platform::WindowPublisher::bringForward(window);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    LauncherWindow::LauncherApp app(argc, argv);
    InstallDialogAutoDismiss();
    // The country decision asks the store which products are installed.
    ConnectorInstalledProducts installedProducts;
    InstalledProducts::setInstance(&installedProducts);
    StartupMessaging messaging;
    messaging.init = initMessaging;
    messaging.shutdown = shutdownMessaging;
    messaging.pump = pumpMessaging;
    messaging.sendToEditor = sendToEditor;
    messaging.sendToOrganizer = sendToOrganizer;
    messaging.flushOutgoing = flushOutgoing;
    // Until the movie-based Welcome widget takes them, notifications only
    // raise the window when asked to.
    RaisingNotifications notifications;
    LauncherNotifications::setInstance(&notifications);
    return RunLauncher(app, messaging, [](PtLauncherCustomWindowWidget *window, int) {
        return new PlaceholderContent(window);
    });
}
