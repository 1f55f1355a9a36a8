#pragma once

#include <QList>
#include <QString>

// The script line that declares the files to open:
//   var a = new Array ('/x/y.jpg','/x/z.jpg');
// Each path is a single-quoted script string with its native separators
// turned into '/', and escaped so that the array holds exactly that path.
QString BuildFileArrayScript(const QList<QString> &files);

// The files of a command line: with "-noSubLaunch" (any letter case) as the
// first argument none, and subLaunch becomes false; otherwise every
// argument after the program's name that names an existing file or
// folder, in order, made absolute against the working folder.
QList<QString> CommandLineFiles(const QStringList &arguments, bool *subLaunch);
