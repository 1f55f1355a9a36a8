#pragma once

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <functional>

// Starts the writer program rounds times, with the arguments arguments()
// gives then, kills it with SIGKILL at a random moment of its writing each
// time (once it has printed that it writes), and lets check look at what was
// stored. Stops at the first round whose check failed.
inline void KillWriterRepeatedly(const QString &program, const std::function<QStringList()> &arguments, int rounds,
                                 const std::function<void()> &check)
{
    for (int round = 0; round < rounds && !QTest::currentTestFailed(); ++round) {
        QProcess writer;
        writer.start(program, arguments());
        if (!writer.waitForReadyRead(10000)) {
            writer.kill();
            writer.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("the writer did not start writing (exit %1): %2")
                                 .arg(writer.exitCode())
                                 .arg(QString::fromLocal8Bit(writer.readAllStandardError()))));
        }
        QThread::usleep(QRandomGenerator::global()->bounded(30000));
        writer.kill();
        writer.waitForFinished();
        check();
    }
}
