#pragma once

#include <QStringView>

namespace tekvane_private {

class DictionaryReader;
class ZStringDictionaryPrivate;

// Reads the text form: one ZString per line, optionally in double quotes;
// later lines replace earlier ones with the same key.
void ReadTextDictionary(DictionaryReader &reader, ZStringDictionaryPrivate &dictionary);

// The part of a line that holds the entry: between the first double quote
// that no backslash precedes and the next such quote (or the end of the
// line); the whole line when it has no such quote.
QStringView EntryTextOfLine(QStringView line);

} // namespace tekvane_private
