/*
 * Drives the account service as a child process for tests. run() and addUser() run it to
 * completion, and start() launches it on a free port and waits for its listening line to learn the
 * address. The destructor stops the process, and account() reads the accounts file directly.
 */
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// dravia-account-service run from the test with its own accounts file. The
// including test names the service's program in ACCOUNT_SERVICE.
class AccountService
{
public:
    explicit AccountService(const QString &accountsFile)
        : m_accountsFile(accountsFile)
    { }
    ~AccountService() { stop(); }

    // Returns the exit code, or -1 when the program does not finish within 10 seconds or does not
    // exit normally.
    static int run(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(ACCOUNT_SERVICE), arguments);
        if (!process.waitForFinished(10000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    int addUser(const QStringList &values) const
    {
        return run(QStringList{QStringLiteral("--accounts"), m_accountsFile, QStringLiteral("--add-user")} + values);
    }

    bool start()
    {
        // Port 0 lets the service take any free port, which start() then reads from the listening
        // line.
        m_process.start(QStringLiteral(ACCOUNT_SERVICE),
                        {QStringLiteral("--accounts"), m_accountsFile, QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--commerce-host"), QStringLiteral("shop.test")});
        if (!m_process.waitForStarted(5000))
            return false;
        static const QRegularExpression listening(QStringLiteral("^listening on (http://127\\.0\\.0\\.1:(\\d+))$"));
        QElapsedTimer clock;
        clock.start();
        // Reads stdout line by line for up to 10 seconds and stops early if the process exits;
        // stderr is read separately by log().
        while (clock.elapsed() < 10000 && m_process.state() == QProcess::Running) {
            if (!m_process.canReadLine()) {
                m_process.waitForReadyRead(100);
                continue;
            }
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_process.readLine()).trimmed());
            if (match.hasMatch()) {
                m_address = match.captured(1);
                // The address and the port are set only here, so they stay empty and 0 when
                // start() fails.
                m_port = quint16(match.captured(2).toUInt());
                return true;
            }
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Asks the process to end first, and kills it only if it has not finished within 5
        // seconds.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    QString address() const { return m_address; }
    quint16 port() const { return m_port; }
    // Everything the service logged so far.
    QString log()
    {
        // Reading stderr consumes it, so the text is accumulated to keep everything logged since
        // the start.
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log;
    }

    QJsonObject account(const QString &userName) const
    {
        QFile file(m_accountsFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Returns the first account with that user name, or an empty object when the file is
        // missing or has no match.
        for (const QJsonValue &account : QJsonDocument::fromJson(file.readAll())["accounts"].toArray()) {
            if (account["user_name"].toString() == userName)
                return account.toObject();
        }
        return {};
    }

private:
    QString m_accountsFile;
    QProcess m_process;
    QString m_address;
    quint16 m_port = 0;
    QString m_log;
};
