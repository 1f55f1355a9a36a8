#pragma once

#include "platform/process.h"

#include <QString>
#include <QStringList>

namespace Platform {

namespace Shell {

// Performs "open" on a target: an executable file is started with the
// parameters; anything else (a URL or a document) goes to the desktop's
// default handler, xdg-open or the program that DRAVIA_OPENER names.
// True when the program or handler could be started.
bool open(const QString &target, const QStringList &parameters = {});

// The command that open() starts for a target; an empty program when the
// target cannot be opened at all.
ProcessStart openCommand(const QString &target, const QStringList &parameters = {});

// Runs a program hidden, without waiting for it or checking its result.
bool runHidden(const QString &program, const QStringList &arguments);

} // namespace Shell
} // namespace Platform
