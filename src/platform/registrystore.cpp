#include "platform/registrystore.h"
#include "platform/debugoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform::RegistryStore {

namespace {

Result readFile(const QString &path, RegistryHive *out, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return Result::Ok;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return Result::Failed;
    }
    QString reason;
    if (!out->parse(file.readAll(), &reason)) {
        if (error)
            *error = path + QLatin1String(": ") + reason;
        return Result::Malformed;
    }
    return Result::Ok;
}

} // namespace

bool isReadOnlyFile(const QString &path)
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    if (info.st_uid == geteuid())
        return !(info.st_mode & S_IWUSR);
    if (info.st_gid == getegid())
        return !(info.st_mode & S_IWGRP);
    return !(info.st_mode & S_IWOTH);
}

Result load(Hive hive, RegistryHive *out, QString *error)
{
    *out = RegistryHive(hive);
    return readFile(hiveFile(hive), out, error);
}

Result modify(Hive hive, const std::function<bool(RegistryHive &)> &edit)
{
    const QString path = hiveFile(hive);
    if (isReadOnlyFile(path))
        return Result::AccessDenied;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return Result::AccessDenied;
    // The same lock file as QSettings takes, so both kinds of writers queue.
    QLockFile lock(path + QLatin1String(".lock"));
    if (!lock.lock())
        return Result::AccessDenied;

    RegistryHive content(hive);
    QString error;
    const Result read = readFile(path, &content, &error);
    if (read != Result::Ok) {
        qCInfo(lcPlatform).noquote() << QStringLiteral("registry: not writing %1: %2").arg(path, error);
        return read;
    }
    if (!edit(content))
        return Result::Ok;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::AccessDenied;
    file.write(content.toText());
    return file.commit() ? Result::Ok : Result::Failed;
}

} // namespace Platform::RegistryStore
