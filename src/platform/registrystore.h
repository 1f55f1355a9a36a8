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
// hive keeps what could be read and Malformed is returned. The per-machine
// hive is read with the user's overlay values on top (see VirtualStore).
Result load(Hive hive, RegistryHive *out, QString *error = nullptr);

// Applies edit to the current content and stores the result when edit
// returns true. Where the user may not write the per-machine hive, the
// values that differ from the machine's go to the user's overlay hive; a
// value removed there that the machine has stays visible. A hive file that
// cannot be written gives AccessDenied and is left untouched; a malformed
// file is never overwritten.
Result modify(Hive hive, const std::function<bool(RegistryHive &)> &edit);

// The user's overlay of the per-machine hive, where writes go when the
// machine's file denies them; empty when the machine's file may be written.
QString overlayHiveFile();
// Every value of over set into base.
void mergeInto(RegistryHive &base, const RegistryHive &over);
// The values of hive that base lacks or holds differently, with the keys
// that hold them.
RegistryHive differenceFrom(const RegistryHive &hive, const RegistryHive &base);

// True when the file exists and its permission bits deny writing to this
// user. The bits are honoured even for the superuser, like a read-only
// attribute.
bool isReadOnlyFile(const QString &path);

} // namespace RegistryStore
} // namespace Platform
