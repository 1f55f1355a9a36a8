/*
 * Computes every file and folder location, either under the DRAVIA_ROOT folder or from XDG
 * variables and fixed system folders. root() reads the environment on each call, so every function
 * follows the current setting. temp, runtimeFolder and virtualStore first create any missing
 * parents with mkpath. They then pass the final folder through privateFolder, which returns empty
 * unless that folder ends up as a mode-0700 directory owned by the user.
 */
#include "platform/machinepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::MachinePaths {

namespace {

QString rooted(const QString &relative)
{
    return root() + QLatin1Char('/') + relative;
}

QString envOr(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString xdgConfigHome()
{
    return envOr("XDG_CONFIG_HOME", QDir::homePath() + QLatin1String("/.config"));
}

QString xdgDataHome()
{
    return envOr("XDG_DATA_HOME", QDir::homePath() + QLatin1String("/.local/share"));
}

// The folder, made with mode 0700 when it is not there; empty unless it is
// a real folder of this user (no link, no file) that only the user can use.
QString privateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // mkdir creates only the last level, and an existing entry is tolerated here because the
    // checks below decide whether to accept it.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat info
    { };
    // lstat does not follow links, so a symlink or file planted at the path fails, as does a
    // folder owned by another uid.
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return QString();
    // An existing folder with looser permissions, such as 0755, is narrowed to 0700. If chmod
    // fails, the folder is refused.
    if ((info.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0)
        return QString();
    return folder;
}

} // namespace

QString root()
{
    QString value = qEnvironmentVariable("DRAVIA_ROOT");
    // Trailing slashes are dropped but a lone "/" is kept, so "/srv/d//" becomes "/srv/d".
    while (value.size() > 1 && value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

QString currentUserHive()
{
    if (!root().isEmpty())
        return rooted(QStringLiteral("registry/HKEY_CURRENT_USER.reg"));
    return xdgConfigHome() + QLatin1String("/velmor/registry/HKEY_CURRENT_USER.reg");
}

QString localMachineHive()
{
    if (!root().isEmpty())
        return rooted(QStringLiteral("registry/HKEY_LOCAL_MACHINE.reg"));
    return QStringLiteral("/etc/velmor/registry/HKEY_LOCAL_MACHINE.reg");
}

QString userConfig()
{
    if (!root().isEmpty())
        return rooted(QStringLiteral("config"));
    return xdgConfigHome() + QLatin1String("/velmor");
}

QString commonAppData()
{
    if (!root().isEmpty())
        return rooted(QStringLiteral("ProgramData"));
    return QStringLiteral("/var/lib/velmor");
}

QString roamingAppData()
{
    if (!root().isEmpty())
        return rooted(QStringLiteral("AppData/Roaming"));
    return xdgDataHome();
}

QString programFiles()
{
    if (!root().isEmpty())
        return rooted(QStringLiteral("Program Files"));
    return QStringLiteral("/opt");
}

QString commonFiles()
{
    return programFiles() + QLatin1String("/Common Files");
}

QString temp()
{
    // Downloads are staged here: a folder in the shared temporary folder
    // could be made first, and filled, by another user.
    if (!root().isEmpty()) {
        // The root may not exist yet, and privateFolder would not create it.
        QDir().mkpath(root());
        return privateFolder(rooted(QStringLiteral("Temp")));
    }
    const QString cache = envOr("XDG_CACHE_HOME", QDir::homePath() + QLatin1String("/.cache"));
    QDir().mkpath(cache);
    return privateFolder(cache + QLatin1String("/velmor"));
}

QString runtimeFolder()
{
    QString folder;
    if (!root().isEmpty()) {
        folder = rooted(QStringLiteral("run"));
    } else {
        const QString xdgRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // Without XDG_RUNTIME_DIR the folder sits in the shared temporary folder, for example
        // "/tmp/velmor-1000". If another user created it first, the ownership check in
        // privateFolder returns empty.
        folder = xdgRuntime.isEmpty()
            ? QString(QDir::tempPath() + QLatin1String("/velmor-") + QString::number(getuid()))
            : QString(xdgRuntime + QLatin1String("/velmor"));
    }
    // Only the root case creates a parent; the XDG runtime folder is expected to exist already.
    if (!root().isEmpty())
        QDir().mkpath(root());
    return privateFolder(folder);
}

QString virtualStoreLocation()
{
    if (!root().isEmpty())
        return rooted(QStringLiteral("VirtualStore/")) + QString::number(getuid());
    return envOr("XDG_STATE_HOME", QDir::homePath() + QLatin1String("/.local/state"))
        + QLatin1String("/velmor/VirtualStore");
}

QString virtualStore()
{
    // Every folder of the user's own part is private: another user cannot
    // have made it, or put anything in it.
    const QString location = virtualStoreLocation();
    // Under the root the parent is the shared "VirtualStore" folder holding one folder per uid.
    // Otherwise it is the "velmor" folder in the state home.
    const QString parent = QFileInfo(location).path();
    // Under the root only the parent is created, since the shared folder holds other users'
    // folders. Otherwise the state home is created and the "velmor" folder is left to
    // privateFolder.
    if (!root().isEmpty())
        QDir().mkpath(parent);
    else
        QDir().mkpath(QFileInfo(parent).path());
    // Outside the root, "velmor" must itself be private before the store inside it is made.
    if (!root().isEmpty() || !privateFolder(parent).isEmpty())
        return privateFolder(location);
    return QString();
}

} // namespace Platform::MachinePaths
