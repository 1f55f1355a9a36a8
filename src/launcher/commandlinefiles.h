#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files of a command line: with "-noSubLaunch" (any letter case) as the
// first argument none, and subLaunch becomes false; otherwise every
// argument after the program's name that names an existing file or
// folder, in order, made absolute against the working folder.
QList<QString> CommandLineFiles(const QStringList &arguments, bool *subLaunch);
