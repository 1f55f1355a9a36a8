#pragma once

#include "platform/registryhive.h"

#include <functional>

namespace Platform {

// Reading and writing the hive files shared by all processes. A write is a
// read-modify-write under the hive's exclusive lock (the same lock file that
// the registry settings format uses) followed by an atomic replace, so
// concurrent writers lose nothing and a writer killed mid-way leaves the
// previous file intact.
namespace RegistryStore {

enum class Result { Ok, AccessDenied, Malformed, Failed };

// Loads the hive; a missing file is an empty hive. On a malformed file the
// hive keeps what could be read and Malformed is returned.
Result load(Hive hive, RegistryHive *out, QString *error = nullptr);

// Applies edit to the current content and stores the result when edit
// returns true. A hive file the user may not write gives AccessDenied and
// leaves it untouched; a malformed file is never overwritten.
Result modify(Hive hive, const std::function<bool(RegistryHive &)> &edit);

// True when the file exists and its permission bits deny writing to this
// user. The bits are honoured even for the superuser, like a read-only
// attribute.
bool isReadOnlyFile(const QString &path);

} // namespace RegistryStore
} // namespace Platform
