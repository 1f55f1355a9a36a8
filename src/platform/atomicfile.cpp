#include "platform/atomicfile.h"

#include "platform/debugoutput.h"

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

} // namespace Platform
