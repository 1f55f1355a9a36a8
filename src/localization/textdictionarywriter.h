#pragma once

#include <QString>

class QIODevice;

namespace tekvane_private {

class ZStringDictionary;

// Writes the dictionary's live entries as UTF-8 text, one "$$$key=value"
// line each, sorted by key and escaped so that reading the text with UTF-8
// as the multibyte encoding gives the same entries back. False with *error,
// writing nothing, when an entry cannot be written so (a key holding "=",
// a line break, a zero or an unescaped double quote; a value holding a zero
// or a lone surrogate) or the device refuses the bytes.
bool WriteTextDictionary(const ZStringDictionary &dictionary, QIODevice *device, QString *error);

} // namespace tekvane_private
