#include "launcher/productinfo.h"
#include "launcher/ptsettings.h"
#include "launcher/startupapp.h"
#include "platform/debugoutput.h"
#include "services/filemonitorservice.h"

#include <QApplication>

// The start-up steps that exist so far: the folders, the startup
// preference and the first launch on this machine.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Platform::debugOutput(QCoreApplication::applicationDirPath().toUtf8() + '\n');

    uint32_t startupApp = StartupWelcomeScreen;
    ReadStartupApp(&startupApp);
    Platform::debugOutput(QStringLiteral("startup application: %1\n").arg(startupApp));

    PtSettingsLM firstLaunch(ProductInfo::FirstLaunchPath());
    if (!firstLaunch.contains(QStringLiteral("FirstLaunch"))) {
        StartFileMonitorService();
        firstLaunch.setValue(QStringLiteral("FirstLaunch"), QString());
        firstLaunch.sync();
    }
    return 0;
}
