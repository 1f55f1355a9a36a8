/*
 * Works out how a target is opened on Linux and starts the program detached; openCommand chooses
 * it, open and runHidden hand it to Process::startDetached.
 */
#include "platform/shell.h"

#include "platform/process.h"

#include <QFileInfo>

namespace Platform::Shell {

ProcessStart openCommand(const QString &target, const QStringList &parameters)
{
    if (target.isEmpty())
        return {};
    const QFileInfo file(target);
    // A local path that is not there cannot be opened, by any handler.
    if (target.startsWith(QLatin1Char('/')) && !file.exists())
        return {};
    if (file.isFile() && file.isExecutable())
        return {target, parameters, file.absolutePath(), false, false};
    // The environment may name another opener; xdg-open is the default.
    const QString opener = qEnvironmentVariable("DRAVIA_OPENER", QStringLiteral("xdg-open"));
    return {opener, QStringList{target} + parameters, QString(), false, false};
}

bool open(const QString &target, const QStringList &parameters)
{
    const ProcessStart command = openCommand(target, parameters);
    return !command.program.isEmpty() && Process::startDetached(command).isValid();
}

bool runHidden(const QString &program, const QStringList &arguments)
{
    return Process::startDetached({.program = program, .arguments = arguments, .hidden = true}).isValid();
}

} // namespace Platform::Shell
