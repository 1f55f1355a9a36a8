#include "launcher/commandlinefiles.h"

#include <QFile>
#include <QFileInfo>

QList<QString> CommandLineFiles(const QStringList &arguments, bool *subLaunch)
{
    *subLaunch = true;
    if (arguments.size() > 1 && arguments[1].toLower() == QLatin1String("-nosublaunch")) {
        *subLaunch = false;
        return {};
    }
    QList<QString> files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Absolute against our working folder: the application that opens
        // the file works in a folder of its own.
        if (QFile::exists(arguments[i]))
            files.append(QFileInfo(arguments[i]).absoluteFilePath());
    }
    return files;
}
