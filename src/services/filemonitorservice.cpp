#include "services/filemonitorservice.h"

#include "platform/shell.h"
#include "settings/productinfo.h"

#include <QString>

namespace {

const QString ServiceName = QStringLiteral("VelmorActiveFileMonitor") + QLatin1String(ProductInfo::FixedVersion);

} // namespace

void StartFileMonitorService()
{
    // The service manager can be replaced, for tests and for systems
    // without systemd; it takes systemctl's arguments.
    const QString control = qEnvironmentVariable("DRAVIA_SERVICE_CONTROL", QStringLiteral("systemctl"));
    const QString unit = ServiceName + QLatin1String(".service");
    // A start the user may not make is refused at once: no password prompt
    // comes up at the launcher's start.
    const QString noPrompt = QStringLiteral("--no-ask-password");
    Platform::Shell::runHidden(control, {noPrompt, QStringLiteral("enable"), unit});
    Platform::Shell::runHidden(control, {noPrompt, QStringLiteral("start"), unit});
}
