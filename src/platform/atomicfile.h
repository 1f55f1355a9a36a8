#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QLockFile;

namespace Platform {

// Replaces the file with bytes, whole or not at all: readers see the old
// content or the new, and a write that fails (a full disk, a file-size
// limit, a folder without room for the new file) leaves the old file as it
// was. The failure is logged with the file's name and the system's reason,
// which *error receives as well.
bool ReplaceFile(const QString &path, QByteArrayView bytes, QString *error = nullptr);

// Takes the lock that writers of the file hold beside it ("FILE.lock", the
// one QSettings takes too), so that they queue; null when it cannot be had.
// A lock older than a write takes is a dead writer's and is taken over.
std::unique_ptr<QLockFile> LockForWriting(const QString &path);

} // namespace Platform
