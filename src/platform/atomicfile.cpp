#include "platform/atomicfile.h"

#include "platform/debugoutput.h"

#include <QLockFile>
#include <QSaveFile>

namespace Platform {

bool ReplaceFile(const QString &path, QByteArrayView bytes, QString *error)
{
    QSaveFile file(path);
    // A write cut short by a full disk returns fewer bytes instead of an error.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit())
        return true;
    const QString why = file.errorString();
    file.cancelWriting();
    qCWarning(lcPlatform).noquote() << QStringLiteral("could not write %1: %2").arg(path, why);
    if (error)
        *error = why;
    return false;
}

std::unique_ptr<QLockFile> LockForWriting(const QString &path)
{
    // Writes take milliseconds: an older lock belongs to a writer that died,
    // possibly before it could say who it was, and must not hold the others up.
    constexpr int staleLockMs = 2000;
    auto lock = std::make_unique<QLockFile>(path + QLatin1String(".lock"));
    lock->setStaleLockTime(staleLockMs);
    if (!lock->lock())
        return nullptr;
    return lock;
}

} // namespace Platform
