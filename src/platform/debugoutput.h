#pragma once

#include <QLoggingCategory>

// The debug output that every subsystem writes its diagnostics to: Qt's
// messages through the logging categories ("dravia.<subsystem>").
namespace Platform {

// Makes Qt's message handler write the debug output: every message to
// standard error and, when DRAVIA_DEBUG_LOG names a file, the messages of
// the system's own categories appended to that file as well, so that tests
// read the same lines. An info message is one line of its text alone;
// other levels read "category: text". The values of secret fields never
// reach either (see redactSecrets()). Each program installs it first
// thing; a test program that reads the file installs it after the test
// runner has installed its own.
void installDebugOutput();

} // namespace Platform

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
