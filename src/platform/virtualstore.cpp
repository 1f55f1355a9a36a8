/*
 * Decides whether this user may write a machine-wide path and maps such a path into the user's
 * overlay folder. deniesWriting judges the nearest existing path by mode bits and access().
 * writablePath and readablePath combine it with overlayOf to pick the machine path or its overlay.
 */
#include "platform/virtualstore.h"

#include "platform/debugoutput.h"
#include "platform/machinepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform::VirtualStore {

namespace {

bool modeDenies(const struct stat &info)
{
    if (info.st_uid == geteuid())
        return !(info.st_mode & S_IWUSR);
    if (info.st_gid == getegid())
        return !(info.st_mode & S_IWGRP);
    return !(info.st_mode & S_IWOTH);
}

// The nearest path at or above path that exists.
QString nearestExisting(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    // Climbs to the parent until something exists, stopping at the root or an empty path.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/") && !existing.isEmpty())
        existing = QFileInfo(existing).path();
    return existing;
}

} // namespace

bool deniesWriting(const QString &path)
{
    const QByteArray existing = QFile::encodeName(nearestExisting(path));
    struct stat info
    { };
    // With nothing existing at all, or stat failing, writing counts as denied.
    if (existing.isEmpty() || ::stat(existing.constData(), &info) != 0)
        return true;
    // The mode bits must allow writing, even for the superuser, and access() must grant it too.
    return modeDenies(info) || ::access(existing.constData(), W_OK) != 0;
}

namespace {

QString mirrored(const QString &store, const QString &machinePath)
{
    // Mirrored below the overlay folder as it lies below the machine's root.
    const QString root = MachinePaths::root();
    QString relative = QDir::cleanPath(QFileInfo(machinePath).absoluteFilePath());
    // With root /r, /r/etc/h maps to the store plus /etc/h; a path outside the root keeps its
    // whole absolute path below the store.
    if (!root.isEmpty() && relative.startsWith(root + QLatin1Char('/')))
        relative = relative.mid(root.size());
    return store + (relative.startsWith(QLatin1Char('/')) ? relative : QLatin1Char('/') + relative);
}

} // namespace

QString overlayOf(const QString &machinePath)
{
    const QString store = MachinePaths::virtualStore();
    return store.isEmpty() ? QString() : mirrored(store, machinePath);
}

QString writablePath(const QString &machinePath)
{
    if (!deniesWriting(machinePath))
        return machinePath;
    const QString overlay = overlayOf(machinePath);
    // The folder is made first so deniesWriting judges that folder itself and not a parent.
    if (!overlay.isEmpty() && QDir().mkpath(QFileInfo(overlay).path()) && !deniesWriting(overlay))
        return overlay;
    qCWarning(lcPlatform).noquote() << QStringLiteral("cannot write %1, nor its overlay").arg(machinePath);
    return QString();
}

QString readablePath(const QString &machinePath)
{
    // A user who never wrote an overlay has none; nothing is made for reading.
    if (!QFileInfo::exists(MachinePaths::virtualStoreLocation()))
        return machinePath;
    const QString overlay = overlayOf(machinePath);
    return !overlay.isEmpty() && QFileInfo::exists(overlay) ? overlay : machinePath;
}

} // namespace Platform::VirtualStore
