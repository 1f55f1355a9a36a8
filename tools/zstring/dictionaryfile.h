#pragma once

#include <QString>

namespace tekvane_private {
class ZStringDictionary;
}

// Reads a dictionary file in any form into dictionary and prints every
// problem found on standard error, naming the file and the line or offset.
// False when the file cannot be read or its content is malformed.
bool ReadDictionaryFile(const QString &path, tekvane_private::ZStringDictionary *dictionary);

// Prints the dictionary's problems as ReadDictionaryFile does.
void PrintDictionaryIssues(const QString &path, const tekvane_private::ZStringDictionary &dictionary);
