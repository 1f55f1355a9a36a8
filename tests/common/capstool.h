#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

// Runs the product configuration store's tool, which the build puts beside
// the test programs; true when it succeeded.
inline bool RunCapsTool(const QStringList &arguments)
{
    QProcess caps;
    caps.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dravia-caps"), arguments);
    return caps.waitForFinished(10000) && caps.exitStatus() == QProcess::NormalExit && caps.exitCode() == 0;
}

// Registers an application of the suite with the program that starts it.
inline bool RegisterApplication(const QString &specifier, const QString &executable)
{
    return RunCapsTool({QStringLiteral("register"), specifier, QStringLiteral("--exe"), executable});
}
