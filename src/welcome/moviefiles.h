#pragma once

#include <QString>

class QtKinemoPlayer;

// Where a movie of the installation lies: the application folder's
// "Required" folder, else the current locale's "application_swfs" folder.
// The first path is returned when neither holds the file.
QString MovieFilePath(const QString &fileName);

// Loads a movie of the installation into player, with every call from the
// movie traced. False when the file exists in neither place, or when the
// player runtime cannot play it (or is not there at all).
bool loadMovieFile(QtKinemoPlayer *player, const QString &fileName);
