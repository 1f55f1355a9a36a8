#pragma once

#include <QString>

// The process-wide folders, set once by start-up and read everywhere else.
// Each ends in '/': setting one appends it when missing.
namespace LauncherFolders {

QString applicationFolder();
QString assetsFolder();
// Always assetsFolder() + "bitmaps/".
QString bitmapsFolder();
QString localesFolder();

void setApplicationFolder(const QString &folder);
// Also sets the bitmaps folder.
void setAssetsFolder(const QString &folder);
void setLocalesFolder(const QString &folder);

} // namespace LauncherFolders
