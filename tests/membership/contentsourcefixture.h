#pragma once

#include "platform/machinepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The stand-in library's content source in the test's machine root: its
// configuration, its items and the log it keeps of what it was asked.
namespace ContentSourceFixture {

inline QString folder()
{
    return Platform::MachinePaths::commonAppData() + QStringLiteral("/Velmor/DMS/ContentSource");
}

inline bool writeFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = folder() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// dms.ini with the given lines, and a fresh log.
inline bool configure(const QByteArray &lines)
{
    QFile::remove(folder() + QStringLiteral("/dms.log"));
    return writeFile(QStringLiteral("dms.ini"), lines + "\nlog=dms.log\n");
}

inline void clear()
{
    QDir(folder()).removeRecursively();
}

inline QStringList logLines()
{
    QFile file(folder() + QStringLiteral("/dms.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace ContentSourceFixture
