#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

// A process we started. The start time tells it apart from a later
// process that happens to get the same id.
struct StartedProcess
{
    qint64 pid = 0;
    quint64 startTime = 0;

    bool isValid() const { return pid > 0; }
};

struct ProcessStart
{
    QString program;
    QStringList arguments;
    QString workingFolder;
    // The program is asked to start minimized without taking the focus
    // (DRAVIA_START_BACKGROUND=1 in its environment).
    bool background = false;
    // Standard output and error go nowhere instead of being passed on.
    bool hidden = false;
};

namespace Process {

// Starts a detached process that outlives us and is never our zombie.
// Returns an invalid record when the program could not be started.
StartedProcess startDetached(const ProcessStart &start);

// This process, with its start time.
StartedProcess self();

// True while the process runs; a process that ended (zombie or reaped) or
// whose id now belongs to another process is not running.
bool isRunning(const StartedProcess &process);

// Splits a command line the way the system's command-line splitter does:
// blanks separate arguments, double quotes group, and backslashes escape
// quotes only when they precede one.
QStringList splitCommandLine(const QString &commandLine);

} // namespace Process
} // namespace Platform
