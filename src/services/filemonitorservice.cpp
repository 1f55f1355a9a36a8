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
    // without systemd.
    const QString control = qEnvironmentVariable("DRAVIA_SERVICE_CONTROL", QStringLiteral("systemctl"));
    const QString unit = ServiceName + QLatin1String(".service");
    Platform::Shell::runHidden(control, {QStringLiteral("enable"), unit});
    Platform::Shell::runHidden(control, {QStringLiteral("start"), unit});
}
