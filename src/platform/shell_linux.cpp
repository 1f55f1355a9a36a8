#include "platform/shell.h"

#include "platform/process.h"

#include <QFileInfo>

namespace Platform::Shell {

bool open(const QString &target, const QStringList &parameters)
{
    if (target.isEmpty())
        return false;
    const QFileInfo file(target);
    // A local path that is not there cannot be opened, by any handler.
    if (target.startsWith(QLatin1Char('/')) && !file.exists())
        return false;
    if (file.isFile() && file.isExecutable())
        return Process::startDetached({target, parameters, file.absolutePath(), false, false}).isValid();
    const QString opener = qEnvironmentVariable("DRAVIA_OPENER", QStringLiteral("xdg-open"));
    return Process::startDetached({opener, QStringList{target} + parameters, QString(), false, false}).isValid();
}

bool runHidden(const QString &program, const QStringList &arguments)
{
    return Process::startDetached({program, arguments, QString(), false, true}).isValid();
}

} // namespace Platform::Shell
