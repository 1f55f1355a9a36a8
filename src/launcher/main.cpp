/*
 * Entry point of the launcher process. A lone --help or --version is answered on standard output.
 * Otherwise it sets up debug output, the activation token, the application object and the dialog
 * and input hooks, then hands control to RunLauncher. The messaging operations it passes are plain
 * functions wired into a StartupMessaging. The content factory builds the Welcome widget for the
 * launcher window and makes it the receiver of status texts.
 */
#include "launcher/connectorinstalledproducts.h"
#include "launcher/inputplayback.h"
#include "launcher/launcherapp.h"
#include "launcher/startup.h"
#include "messaging/component/launchermessaging.h"
#include "messaging/component/launchernotifications.h"
#include "platform/activationtoken.h"
#include "platform/debugoutput.h"
#include "settings/productinfo.h"
#include "ui/dialogautodismiss.h"
#include "welcome/welcomewidget.h"

#include <cstdio>
#include <cstring>

namespace {

const char Help[] = "Usage: dravia-launcher [FILE]...\n"
                    "  or:  dravia-launcher -nosublaunch\n"
                    "Starts the Ombrex Dravia Editor or Organizer, or shows the Welcome Screen.\n"
                    "\n"
                    "Without FILEs the start-up choice made on the Welcome Screen decides which of\n"
                    "the three comes up. FILEs are opened in the Organizer when it is the start-up\n"
                    "choice and in the Editor otherwise; arguments that are not existing files are\n"
                    "ignored. When a launcher is already running, it is brought forward instead.\n"
                    "\n"
                    "Options:\n"
                    "  -nosublaunch  show the Welcome Screen whatever the start-up choice; only as\n"
                    "                the first argument, and the others are then ignored\n"
                    "  --help        print this help and exit\n"
                    "  --version     print the version and exit\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application object exists, so without a display;
    // only as the sole argument, since any other argument may be a file.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Help, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        // The version text comes from the product information and is converted for printf with
        // qPrintable.
        std::printf("dravia-launcher %s\n", qPrintable(ProductInfo::ProductVersionText()));
        return 0;
    }
    Platform::installDebugOutput();
    // The token is read from the environment here, before the application object exists.
    // BringWindowForward later passes it along when asking for another window to come forward.
    Platform::ActivationToken::captureFromEnvironment();
    LauncherWindow::LauncherApp app(argc, argv);
    InstallDialogAutoDismiss();
    InstallInputPlayback();
    // The country decision asks the store which products are installed.
    ConnectorInstalledProducts installedProducts;
    // Only the address is registered. installedProducts lives on main's stack, so it stays valid
    // while RunLauncher runs and ends when main returns.
    InstalledProducts::setInstance(&installedProducts);
    // An operation left unset would count as unavailable; all six are filled here.
    StartupMessaging messaging;
    messaging.init = initMessaging;
    messaging.shutdown = shutdownMessaging;
    messaging.pump = pumpMessaging;
    messaging.sendToEditor = sendToEditor;
    messaging.sendToOrganizer = sendToOrganizer;
    messaging.flushOutgoing = flushOutgoing;
    // The factory's int argument is not used. The Welcome widget is parented to the launcher
    // window, which owns and deletes it.
    return RunLauncher(app, messaging, [](PtLauncherCustomWindowWidget *window, int) {
        auto *welcome = new WelcomeWidget(window);
        // Status texts from the Editor and the Organizer go to the Welcome Screen.
        LauncherNotifications::setInstance(welcome);
        return welcome;
    });
}
