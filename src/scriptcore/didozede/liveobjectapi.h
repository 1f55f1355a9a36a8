#pragma once

#include "scriptcore/ravuve/liveobject.h"

namespace DiDozede {

namespace LiveObjectAPI {

// The global object of the calling thread's engine, or null without one.
RaVuve::LiveObject *getGlobalObject();

} // namespace LiveObjectAPI
} // namespace DiDozede
