#pragma once

#include <QStringList>

// The commands of the zstring tool. Each takes its own arguments and
// returns the process exit code: 0 done, 1 unreadable or malformed input
// (or output that cannot be written), 2 wrong arguments.
int RunCompile(const QStringList &arguments);
int RunDump(const QStringList &arguments);
int RunLookup(const QStringList &arguments);

// Prints "zstring: " and the message on standard error.
void PrintError(const QString &message);
