/*
 * Routes every Qt log message through one handler. Each message becomes a single redacted line,
 * which is written to standard error and, for the system's own categories, appended to the file
 * named by the environment. After writing, a fatal message aborts the process.
 */
#include "platform/debugoutput.h"

#include "platform/secretredaction.h"

#include <QMutex>

#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPlatform, "dravia.platform")

namespace Platform {

namespace {

void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

QByteArray line(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QByteArray text = message.toUtf8();
    if (text.endsWith('\n'))
        text.chop(1);
    // Info lines and the "default" category stay bare; every other message is prefixed, e.g.
    // "dravia.platform: could not write …".
    if (type != QtInfoMsg && context.category && qstrcmp(context.category, "default") != 0)
        text.prepend(QByteArray(context.category) + ": ");
    // Traces carry whole account documents; their secrets stay out.
    return redactSecrets(text + '\n');
}

bool isOwnCategory(const QMessageLogContext &context)
{
    // Only categories that start with the system's own prefix go to the log file; messages from
    // Qt's categories reach standard error only.
    return context.category && qstrncmp(context.category, "dravia.", 7) == 0;
}

void writeDebugOutput(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray text = line(type, context, message);
    // The mutex keeps lines written by different threads from interleaving.
    static QMutex mutex;
    {
        const QMutexLocker locker(&mutex);
        writeAll(STDERR_FILENO, text);
        // The variable is read again for each message, and the file is opened and closed each
        // time, so setting it later takes effect at once.
        const QByteArray logFile = qgetenv("DRAVIA_DEBUG_LOG");
        if (!logFile.isEmpty() && isOwnCategory(context)) {
            // O_APPEND keeps lines of several processes sharing one log whole.
            const int fd = ::open(logFile.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) {
                writeAll(fd, text);
                ::close(fd);
            }
        }
    }
    // The abort comes after both writes, so the fatal line is already out when the process ends.
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void installDebugOutput()
{
    qInstallMessageHandler(writeDebugOutput);
}

} // namespace Platform
