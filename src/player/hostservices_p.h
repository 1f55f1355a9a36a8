#pragma once

#include "player/kinemoabi.h"

// The host callbacks the runtime reaches through the host service table.
// Each reads the owning instance from the record it is given, so one
// table serves every player. A null record answers 2, a record without
// owner 4 (the handle and flag queries answer 0 instead).
namespace HostServices {

enum Result : int {
    NullRecord = 2,
    NoOwner = 4,
};

// Writes entries 1 to 25; the others are left as they are.
void writeEntries(TZRHostServices *table);

} // namespace HostServices
