#pragma once

#include <QtGlobal>

namespace ScObjects {

// The time of the messaging library, in seconds since 1970-01-01 UTC. Tests
// replace the source to step through time-outs without waiting.
namespace Clock {

using Source = quint64 (*)();

quint64 now();
// A null source restores the system clock.
void setSource(Source source);

} // namespace Clock
} // namespace ScObjects
