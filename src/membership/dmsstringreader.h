#pragma once

#include "membership/dmsabi.h"

#include <QString>

#include <string>

namespace DMS {

// Reads the text of a string value (of either side): asks for the size
// without a buffer, allocates, asks again and takes the text up to its
// terminating zero, never reading past the allocation whatever sizes the
// value reports. A value that grows between the two calls is asked again,
// a few times. False, with text untouched, when the value gives no text.
bool ReadStringValue(Dms::Object *value, std::string *text);

// The text as UTF-8; empty when the value gives none.
QString StringValueText(Dms::Object *value);

// The most a string value may claim to hold; larger claims are refused
// rather than allocated.
inline constexpr uint32_t MaxStringValueBytes = 16u << 20;

} // namespace DMS
