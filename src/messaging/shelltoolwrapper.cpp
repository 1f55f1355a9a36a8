/*
 * Writes a small sh script beside a shell tool that execs the tool with the script's arguments.
 * The script's path comes from wrapperPath, and the file is written through QSaveFile, so nothing
 * replaces the target path unless commit succeeds.
 */
#include "messaging/shelltoolwrapper.h"

#include <QFileInfo>
#include <QSaveFile>

namespace ScObjects::ShellToolWrapper {

namespace {

// A path as one word for the shell, whatever it holds.
QByteArray shellQuoted(const QString &path)
{
    QByteArray quoted = path.toUtf8();
    // Inside single quotes only the quote itself is special, so each ' becomes '\'' (close,
    // escaped quote, reopen); a'b becomes 'a'\''b'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

} // namespace

QString wrapperPath(const QString &toolPath)
{
    const QFileInfo tool(toolPath);
    QString path = tool.path() + QLatin1Char('/') + tool.completeBaseName() + QLatin1String(".sh");
    // A tool without an extension, or one already ending in .sh, gets .sh appended: /x/run becomes
    // /x/run.sh, /x/run.sh becomes /x/run.sh.sh, and /x/a.b.exe becomes /x/a.b.sh.
    if (tool.suffix().isEmpty() || path == toolPath)
        path = toolPath + QLatin1String(".sh");
    return path;
}

SoString write(const SoString &toolPath)
{
    const QString tool = QString::fromUtf8(toolPath);
    // Only a path that names an existing regular file gets a wrapper.
    if (tool.isEmpty() || !QFileInfo(tool).isFile())
        return {};
    const QString path = wrapperPath(tool);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // With more than nine arguments, the script keeps the first nine and passes those to the tool
    // through exec.
    file.write("#!/bin/sh\n"
               "# Runs the shell tool with up to nine arguments.\n"
               "if [ \"$#\" -gt 9 ]; then set -- \"$1\" \"$2\" \"$3\" \"$4\" \"$5\" \"$6\" \"$7\" \"$8\" \"$9\"; fi\n"
               "exec "
               + shellQuoted(tool) + " \"$@\"\n");
    // The permissions are set before commit, giving owner read, write and execute and group and
    // others read and execute.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                        | QFileDevice::ExeOther);
    if (!file.commit())
        return {};
    return path.toUtf8();
}

} // namespace ScObjects::ShellToolWrapper
