/*
 * Builds the script line that declares the files to open, and picks the existing files out of a
 * command line.
 */
#include "launcher/filearrayscript.h"

#include "messaging/scriptliteral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString BuildFileArrayScript(const QList<QString> &files)
{
    QStringList entries;
    // The single-quoted literal is escaped so that it evaluates to exactly the path, whatever
    // quotes or backslashes the path holds.
    for (const QString &file : files)
        entries.append(ScObjects::ScriptStringLiteral(QDir::fromNativeSeparators(file), QLatin1Char('\'')));
    // With no files, the line is "var a = new Array ();", which declares an empty array.
    return QLatin1String("var a = new Array (") + entries.join(QLatin1Char(',')) + QLatin1String(");");
}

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
