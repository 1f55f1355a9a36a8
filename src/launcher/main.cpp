#include "launcher/connectorinstalledproducts.h"
#include "launcher/dialogautodismiss.h"
#include "launcher/launcherapp.h"
#include "launcher/placeholdercontent.h"
#include "launcher/startup.h"

int main(int argc, char *argv[])
{
    LauncherWindow::LauncherApp app(argc, argv);
    InstallDialogAutoDismiss();
    // The country decision asks the store which products are installed.
    ConnectorInstalledProducts installedProducts;
    InstalledProducts::setInstance(&installedProducts);
    // The messaging component is not part of the build yet: without it a
    // direct start of the Editor or the Organizer fails and the Welcome
    // Screen opens instead.
    const StartupMessaging messaging;
    return RunLauncher(app, messaging, [](PtLauncherCustomWindowWidget *window, int) {
        return new PlaceholderContent(window);
    });
}
