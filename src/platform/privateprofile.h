#pragma once

#include <QString>

namespace Platform {

// INI files with the system's private-profile semantics: section and key
// names compare case-insensitively, values are taken as written (trimmed,
// one pair of enclosing quotes removed, nothing unescaped), and the first
// write creates the file. Writes are atomic and serialised between
// processes.
namespace PrivateProfile {

// Reads a value; at most bufferSize - 1 characters, like a read into a
// buffer of bufferSize characters. The default when the file, section or
// key is missing.
QString readString(const QString &file, const QString &section, const QString &key, const QString &defaultValue,
                   int bufferSize = 1024);

// Writes a value, creating file, section and key as needed. False when the
// file cannot be written, or when a name or the value holds a line break.
bool writeString(const QString &file, const QString &section, const QString &key, const QString &value);

} // namespace PrivateProfile
} // namespace Platform
