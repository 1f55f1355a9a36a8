#pragma once

#include "membership/dmsabi.h"

#include <functional>

namespace DMS {

// Walks a list the library handed out: gets its iterator and visits every
// pair that Next gives, until "eEnd" or until visit answers false. Each
// pair and the iterator are released after use; visit AddRefs what it
// keeps. Answers 0 after a complete or stopped walk, else the failing
// call's result ("erro" for a list that never ends).
Dms::Result ForEachPair(Dms::Object *list, const std::function<bool(Dms::Object *key, Dms::Object *value)> &visit);

// The most pairs a walk takes before it gives the list up as endless.
inline constexpr int MaxListPairs = 100000;

} // namespace DMS
