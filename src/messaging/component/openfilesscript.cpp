/*
 * Turns a list of paths into script text. The file array is built first, then the call that
 * matches the target is appended.
 */
#include "messaging/component/openfilesscript.h"

#include "messaging/scriptliteral.h"

#include <QDir>
#include <QStringList>

QString BuildFileArrayScript(const QList<QString> &files)
{
    QStringList entries;
    for (const QString &file : files)
        entries.append(ScObjects::ScriptStringLiteral(QDir::fromNativeSeparators(file), QLatin1Char('\'')));
    // With an empty list this gives "var a = new Array ();".
    return QLatin1String("var a = new Array (") + entries.join(QLatin1Char(',')) + QLatin1String(");");
}

QString OpenFilesScript(bool organizer, const QList<QString> &files)
{
    if (!organizer)
        return BuildFileArrayScript(files) + QLatin1String("new_file('full',a);");
    // Only the Organizer has a form without files; an empty list sent to the Editor still produces
    // an empty array followed by new_file.
    if (files.isEmpty())
        return QStringLiteral("open('organizeTab', 'requestFromWS');");
    return BuildFileArrayScript(files) + QLatin1String("import_files(a);");
}
