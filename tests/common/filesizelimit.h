#pragma once

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

// Starts the process as if its disk were full beyond bytes: no file it
// writes can grow past that size, and a write past it fails with EFBIG
// instead of killing it with SIGXFSZ.
inline void LimitFileSize(QProcess &process, rlim_t bytes)
{
    process.setChildProcessModifier([bytes] {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
}

struct LimitedRun
{
    int exitCode = -1;
    QString debugOutput; // what the program wrote to stderr
};

// Runs the program to its end with its files limited to bytes.
inline LimitedRun RunWithFileSizeLimit(const QString &program, const QStringList &arguments, rlim_t bytes)
{
    QProcess process;
    LimitFileSize(process, bytes);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}
