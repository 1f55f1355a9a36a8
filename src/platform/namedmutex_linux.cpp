#include "platform/namedmutex.h"

#include "platform/machinepaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

// One lock per name and process: flock() locks belong to an open file
// description, so every handle of a name shares the same descriptor, and
// ownership is counted per process as the system's mutexes count it per
// owner.
struct NamedMutex::Shared
{
    QString name;
    int fd = -1;
    int ownership = 0;
    QMutex mutex;

    ~Shared()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

QMutex registryMutex;
QHash<QString, std::weak_ptr<NamedMutex::Shared>> &openMutexes()
{
    static QHash<QString, std::weak_ptr<NamedMutex::Shared>> table;
    return table;
}

// Owned mutexes stay open until the process ends, like an owned handle.
QList<std::shared_ptr<NamedMutex::Shared>> &ownedMutexes()
{
    static QList<std::shared_ptr<NamedMutex::Shared>> owned;
    return owned;
}

} // namespace

QString NamedMutex::lockFilePath(const QString &name)
{
    const QString folder = MachinePaths::runtimeFolder();
    if (folder.isEmpty())
        return QString();
    // Readable where the name allows it, unique always.
    QString readable;
    for (const QChar ch : name.left(64)) {
        readable += (ch.isLetterOrNumber() && ch.unicode() < 0x80) || ch == QLatin1Char('-') || ch == QLatin1Char('.')
            ? ch
            : QLatin1Char('_');
    }
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QLatin1String("/mutex-") + readable + QLatin1Char('-') + QString::fromLatin1(digest)
        + QLatin1String(".lock");
}

NamedMutex::NamedMutex(const QString &name, Ownership ownership)
{
    const QString path = lockFilePath(name);
    {
        const QMutexLocker locker(&registryMutex);
        m_shared = openMutexes().value(path).lock();
        if (!m_shared) {
            m_shared = std::make_shared<Shared>();
            m_shared->name = name;
            // Close-on-exec: a started application must not inherit our locks.
            if (!path.isEmpty()) {
                m_shared->fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                openMutexes().insert(path, m_shared);
            }
        }
    }
    if (ownership == TryToOwn)
        tryLock();
}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::isValid() const
{
    return m_shared->fd >= 0;
}

bool NamedMutex::tryLock()
{
    if (!isValid())
        return false;
    const QMutexLocker locker(&m_shared->mutex);
    if (m_shared->ownership == 0) {
        if (::flock(m_shared->fd, LOCK_EX | LOCK_NB) != 0)
            return false;
        const QMutexLocker registryLocker(&registryMutex);
        ownedMutexes().append(m_shared);
    }
    ++m_shared->ownership;
    return true;
}

void NamedMutex::unlock()
{
    const QMutexLocker locker(&m_shared->mutex);
    if (m_shared->ownership == 0)
        return;
    if (--m_shared->ownership == 0) {
        ::flock(m_shared->fd, LOCK_UN);
        const QMutexLocker registryLocker(&registryMutex);
        ownedMutexes().removeOne(m_shared);
    }
}

bool NamedMutex::isOwned() const
{
    const QMutexLocker locker(&m_shared->mutex);
    return m_shared->ownership > 0;
}

} // namespace Platform
