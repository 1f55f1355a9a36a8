#pragma once

#include "messaging/sostring.h"

namespace ScObjects::ShellToolWrapper {

// The path of the wrapper of a shell tool: the tool's path with its
// extension replaced by ".sh" (or ".sh" appended when that would be the
// tool itself).
QString wrapperPath(const QString &toolPath);

// Writes, beside the tool, an executable shell script that runs the tool
// with up to nine of its arguments; its path, or an empty string when it
// could not be written.
SoString write(const SoString &toolPath);

} // namespace ScObjects::ShellToolWrapper
