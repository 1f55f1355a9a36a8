#include "platform/process.h"

#include "platform/activationtoken.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>

namespace Platform::Process {

namespace {

// Fields of /proc/<pid>/stat after the command name: the state (field 3)
// and the start time in clock ticks since boot (field 22).
bool readStat(qint64 pid, char *state, quint64 *startTime)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    // The command name may hold blanks and parentheses; it ends at the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return false;
    *state = fields[0][0];
    bool ok = false;
    *startTime = fields[19].toULongLong(&ok);
    return ok;
}

} // namespace

StartedProcess startDetached(const ProcessStart &start)
{
    QProcess process;
    process.setProgram(start.program);
    process.setArguments(start.arguments);
    process.setWorkingDirectory(start.workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // One started to stay in the background has no business with the focus.
    if (start.background)
        environment.insert(QStringLiteral("DRAVIA_START_BACKGROUND"), QStringLiteral("1"));
    else
        ActivationToken::passTo(&environment);
    process.setProcessEnvironment(environment);
    if (start.hidden) {
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    StartedProcess started;
    if (!process.startDetached(&started.pid))
        return {};
    char state = 0;
    if (!readStat(started.pid, &state, &started.startTime))
        started.startTime = 0; // already gone; isRunning() says so
    return started;
}

StartedProcess self()
{
    StartedProcess own{QCoreApplication::applicationPid(), 0};
    char state = 0;
    readStat(own.pid, &state, &own.startTime);
    return own;
}

bool isRunning(const StartedProcess &process)
{
    if (!process.isValid())
        return false;
    if (::kill(pid_t(process.pid), 0) != 0 && errno != EPERM)
        return false;
    char state = 0;
    quint64 startTime = 0;
    if (!readStat(process.pid, &state, &startTime))
        return false;
    return state != 'Z' && state != 'X' && startTime == process.startTime;
}

QStringList splitCommandLine(const QString &commandLine)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool hasArgument = false;
    const qsizetype size = commandLine.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = commandLine[i];
        if (ch == QLatin1Char('\\')) {
            qsizetype slashes = 0;
            while (i < size && commandLine[i] == QLatin1Char('\\')) {
                ++slashes;
                ++i;
            }
            if (i < size && commandLine[i] == QLatin1Char('"')) {
                // 2n backslashes and a quote: n backslashes, the quote toggles;
                // 2n+1: n backslashes and a literal quote.
                current += QString(slashes / 2, QLatin1Char('\\'));
                if (slashes % 2) {
                    current += QLatin1Char('"');
                } else {
                    inQuotes = !inQuotes;
                }
            } else {
                current += QString(slashes, QLatin1Char('\\'));
                --i;
            }
            hasArgument = true;
        } else if (ch == QLatin1Char('"')) {
            // A doubled quote inside quotes stands for one quote.
            if (inQuotes && i + 1 < size && commandLine[i + 1] == QLatin1Char('"')) {
                current += QLatin1Char('"');
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            hasArgument = true;
        } else if ((ch == QLatin1Char(' ') || ch == QLatin1Char('\t')) && !inQuotes) {
            if (hasArgument)
                arguments.append(current);
            current.clear();
            hasArgument = false;
        } else {
            current += ch;
            hasArgument = true;
        }
    }
    if (hasArgument)
        arguments.append(current);
    return arguments;
}

} // namespace Platform::Process
