#pragma once

#include "membership/dmsabi.h"

#include <QString>

// What the launcher asks of the membership services library.

// False only when the library answers that it is incompatible with this
// suite; an absent or failing library counts as compatible.
bool IsDMSLibraryCompatible();

// True when DisableDMSFeatures is 1 under the Editor's product key and
// either is 1 under the video product's key too or the video product is
// not installed (HKLM; a missing value reads as 0).
bool AreDMSFeaturesDisabled();

// The client identifier the library gives; empty when it gives none.
QString GetDMSClientId();

// Opens a content manager into *owner, which then holds its one reference,
// and tells it the product ("zav"), the user's locale and the launcher's
// major version ("9.0"). False, with *owner null, when there is none.
bool OpenContentManager(Dms::Object **owner);

// Asks a content manager of the library to stop its work.
void ShutDownContentManager();
