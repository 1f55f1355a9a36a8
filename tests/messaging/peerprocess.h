#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

// A confluo_peer process that the test started; killed when the object
// goes, so that a failing check leaves nothing running.
class PeerProcess
{
public:
    explicit PeerProcess(const QStringList &arguments)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QLatin1String("/confluo_peer"));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~PeerProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits for a line that starts with prefix; the line, or empty.
    QByteArray waitForLine(QByteArrayView prefix, int ms = 15000)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                m_lines.append(line);
                if (line.startsWith(prefix))
                    return line;
            }
            if (m_process.state() == QProcess::NotRunning)
                break;
            m_process.waitForReadyRead(50);
        }
        return {};
    }
    // Every line read so far.
    const QList<QByteArray> &lines() const { return m_lines; }
    bool waitForFinished(int ms) { return m_process.waitForFinished(ms); }
    // Ends it at once with SIGKILL, as a crash would.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QList<QByteArray> m_lines;
};
