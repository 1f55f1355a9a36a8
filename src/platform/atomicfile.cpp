#include "platform/atomicfile.h"

#include "platform/debugoutput.h"

#include <QSaveFile>

namespace Platform {

bool ReplaceFile(const QString &path, QByteArrayView bytes, QString *error)
{
    QSaveFile file(path);
    // A failed write is remembered by the file, and commit() then discards it.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit())
        return true;
    const QString why = file.errorString();
    file.cancelWriting();
    qCWarning(lcPlatform).noquote() << QStringLiteral("could not write %1: %2").arg(path, why);
    if (error)
        *error = why;
    return false;
}

} // namespace Platform
