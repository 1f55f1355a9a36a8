#pragma once

#include "launcher/startupmessaging.h"
#include "ui/ptlaunchercustomwindowwidget.h"

namespace LauncherWindow {
class LauncherApp;
}

// The launcher's start-up sequence on an application object, from its
// folders to the end of the Welcome Screen. Returns the process's exit
// code: the event loop's result after the Welcome Screen, 0 on every other
// end (another launcher runs, a direct start is done, chrome files are
// missing).
int RunLauncher(LauncherWindow::LauncherApp &app, const StartupMessaging &messaging,
                const PtLauncherCustomWindowWidget::ContentFactory &makeContent);

// The welcome caption that names the instance mutexes.
QString WelcomeCaption();
