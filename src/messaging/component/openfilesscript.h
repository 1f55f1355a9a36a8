#pragma once

#include <QList>
#include <QString>

// The script that opens files in the Editor or imports them into the
// Organizer, whether they come from the command line, from another
// launcher or from a drop on the Welcome Screen. It declares the files
//   var a = new Array ('/x/y.jpg','/x/z.jpg');
// each path a single-quoted script string with its native separators
// turned into '/', escaped so that the array holds exactly that path; then
// "new_file('full',a);" for the Editor, "import_files(a);" for the
// Organizer, or "open('organizeTab', 'requestFromWS');" for an Organizer
// without files.
QString BuildFileArrayScript(const QList<QString> &files);
QString OpenFilesScript(bool organizer, const QList<QString> &files);
