#include "platform/debugoutput.h"

#include "platform/secretredaction.h"

#include <QFile>
#include <QMutex>

#include <fcntl.h>
#include <unistd.h>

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

} // namespace

void debugOutput(const QByteArray &text)
{
    // Traces carry whole account documents; their secrets stay out.
    const QByteArray utf8 = redactSecrets(text);
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    writeAll(STDERR_FILENO, utf8);
    const QByteArray logFile = qgetenv("DRAVIA_DEBUG_LOG");
    if (logFile.isEmpty())
        return;
    // O_APPEND keeps lines of several processes sharing one log whole.
    const int fd = ::open(logFile.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAll(fd, utf8);
    ::close(fd);
}

void debugOutput(const QString &text)
{
    debugOutput(text.toUtf8());
}

} // namespace Platform
