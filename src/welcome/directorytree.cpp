#include "welcome/directorytree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Hidden and special entries count too: file browsers leave "Thumbs.db"
// and dot files behind, and a folder keeping one could not be removed.
constexpr QDir::Filters AllEntries = QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The replacement appears whole or not at all, so a reader of the target
// folder never sees half a file.
bool copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        // A read-only file in the way: it is replaced, not kept.
        if (!QFile::remove(target) || !out.open(QIODevice::WriteOnly))
            return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 count = in.read(buffer, sizeof buffer);
        if (count < 0)
            return false; // the save file is discarded
        if (count == 0)
            break;
        if (out.write(buffer, count) != count)
            return false;
    }
    return out.commit();
}

} // namespace

void RemoveDirectoryTree(const QString &folderPath)
{
    // Without a trailing separator, so that a link is seen as a link.
    const QString path = QDir::cleanPath(folderPath);
    const QFileInfo folder(path);
    if (folder.isSymLink()) {
        QFile::remove(path);
        return;
    }
    if (!folder.isDir())
        return;
    const QDir dir(path);
    for (const QFileInfo &entry : dir.entryInfoList(AllEntries)) {
        if (entry.isDir() && !entry.isSymLink())
            RemoveDirectoryTree(entry.filePath());
        else
            QFile::remove(entry.filePath()); // a link goes, what it points to stays
    }
    dir.rmdir(path);
}

bool CopyDirectoryTree(const QString &source, const QString &target, const QString &listedSuffix)
{
    bool complete = QDir().mkpath(target);
    const QDir from(source);
    const QDir to(target);
    // Only files and folders: reading a pipe or a device could block forever.
    const QDir::Filters copied = QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    const QFileInfoList entries = from.entryInfoList(copied);
    const auto listed = [&listedSuffix](const QFileInfo &entry) {
        return !listedSuffix.isEmpty() && entry.isFile()
            && entry.fileName().endsWith(listedSuffix, Qt::CaseInsensitive);
    };
    for (const QFileInfo &entry : entries) {
        if (listed(entry))
            QFile::remove(to.filePath(entry.fileName()));
    }
    for (const bool listedPass : {false, true}) {
        for (const QFileInfo &entry : entries) {
            if (listed(entry) != listedPass)
                continue;
            const QString copy = to.filePath(entry.fileName());
            complete = (entry.isDir() ? CopyDirectoryTree(entry.filePath(), copy, listedSuffix)
                                      : copyFile(entry.filePath(), copy))
                && complete;
        }
    }
    return complete;
}
