#pragma once

#include <QString>

namespace Platform {

// The system debug output that every subsystem writes its diagnostics to.
// The text is written as given (callers end their lines with a line feed)
// to standard error and, when DRAVIA_DEBUG_LOG names a file, appended to
// that file as well, so that tests can read the exact texts back. The
// values of secret fields never reach either (see redactSecrets()).
void debugOutput(const QString &text);
void debugOutput(const QByteArray &utf8);

} // namespace Platform
