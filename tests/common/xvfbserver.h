#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An X server of the test's own, with a display number it picked.
class Xvfb
{
public:
    Xvfb()
    {
        const QString program = QStandardPaths::findExecutable("Xvfb");
        if (program.isEmpty()) {
            m_why = "Xvfb is not installed";
            return;
        }
        // With -displayfd the server names its display once it is ready.
        m_server.start(program, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!m_server.waitForReadyRead(20000)) {
            m_why = "Xvfb did not start";
            return;
        }
        m_display = ":" + QString::fromLatin1(m_server.readAllStandardOutput().trimmed());
    }
    ~Xvfb()
    {
        // Asked to end, the server removes its socket and lock file.
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    QString display() const { return m_display; }
    QString why() const { return m_why; }

private:
    QProcess m_server;
    QString m_display;
    QString m_why;
};
