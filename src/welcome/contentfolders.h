#pragma once

#include <QString>

// Where the Welcome Screen's downloaded content goes, each ending in '/'.
// The pods folder is PodsFolder() in dynamiccontent.h.

// The movies the suite's applications show, for the user's locale when
// membership is on and shared by all locales when it is off.
QString ApplicationMoviesFolder(bool membershipOn);

// The scratch folder a download fills before its files are copied to their
// folder: "WelcomeScreen/" in the user's private scratch folder. Empty when
// there is no such folder: nothing may then be downloaded.
QString ContentStagingFolder();
