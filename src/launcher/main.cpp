#include "launcher/connectorinstalledproducts.h"
#include "launcher/inputplayback.h"
#include "launcher/launcherapp.h"
#include "launcher/startup.h"
#include "messaging/component/launchermessaging.h"
#include "messaging/component/launchernotifications.h"
#include "platform/debugoutput.h"
#include "ui/dialogautodismiss.h"
#include "welcome/welcomewidget.h"

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    LauncherWindow::LauncherApp app(argc, argv);
    InstallDialogAutoDismiss();
    InstallInputPlayback();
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
    return RunLauncher(app, messaging, [](PtLauncherCustomWindowWidget *window, int) {
        auto *welcome = new WelcomeWidget(window);
        // Status texts from the Editor and the Organizer go to the Welcome Screen.
        LauncherNotifications::setInstance(welcome);
        return welcome;
    });
}
