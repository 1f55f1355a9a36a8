#pragma once

#include <QString>

namespace tekvane_private {
class ZStringDictionary;
}

// The process-wide dictionary, created empty on first use and destroyed at exit.
tekvane_private::ZStringDictionary &TheZStringDictionary();

// A second dictionary consulted for keys the process-wide one lacks; null
// for none. The caller keeps it alive while it is registered.
void SetFallbackZStringDictionary(tekvane_private::ZStringDictionary *fallback);

// Whether the locale en_us, which needs no dictionary, reads one.
enum class DictionaryLoad { SkipEnUs, EvenForEnUs };

// Loads the dictionary file at path into the process-wide dictionary.
// With SkipEnUs, the locale en_us (localeIndex 58) reads nothing.
// False only when the file cannot be opened; broken content still loads
// what it can (see ZStringDictionary::isValid()).
bool LoadZStringDictionary(const QString &path, int localeIndex, DictionaryLoad load);

// The text of a ZString "$$$/Area/Key=Default text": the dictionary's
// translation of the key, else the unescaped default text; empty for a
// malformed ZString. A string without "=" is returned as it is. Thread-safe.
QString LookupZString(const char *zstring);

// LookupZString as a Qt string; the second form takes the ZString as a Qt string.
QString ZStringToQString(const char *zstring);
QString ZStringToQString(const QString &zstring);
