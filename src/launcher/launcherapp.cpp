/*
 * The launcher's application object sets the desktop file name and runs one 500 ms timer; each
 * tick of that timer calls the stored pump function.
 */
#include "launcher/launcherapp.h"

#include <QTimerEvent>

namespace LauncherWindow {

LauncherApp::LauncherApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Desktops match the window to the menu entry by it.
    setDesktopFileName(QStringLiteral("example.velmor.OmbrexDravia"));
}

LauncherApp::~LauncherApp() = default;

QString LauncherApp::applicationKey() const
{
    return QStringLiteral("zavlauncher");
}

void LauncherApp::startPumpTimer(const std::function<void()> &pump)
{
    m_pump = pump;
    m_timerId = startTimer(500);
}

void LauncherApp::timerEvent(QTimerEvent *event)
{
    // Ticks of any other timer on the application are ignored here, and an empty pump is never
    // called.
    if (event->timerId() != m_timerId || !m_pump)
        return;
    m_pump();
}

} // namespace LauncherWindow
