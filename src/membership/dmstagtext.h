#pragma once

#include "membership/dmsabi.h"

#include <QString>

namespace DMS {

// A tag as its four characters ("erro"); a code whose bytes are not all
// printable as 0x followed by eight hex digits.
QString TagText(uint32_t tag);

// A result for diagnostics: "0", a tag's four characters, or the number.
QString ResultText(Dms::Result result);

} // namespace DMS
