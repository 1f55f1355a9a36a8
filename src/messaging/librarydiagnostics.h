#pragma once

#include "messaging/diagnosticstree.h"

namespace ScObjects::LibraryDiagnostics {

// The library version that diagnostics report.
inline constexpr QByteArrayView LibraryVersion = "4.1.23";

// The whole state of the process's messaging: every context with its
// queues and handlers, the messaging thread, the connector's targets.
DiagnosticsTree tree();

// The same as a report for people.
SoString report();

} // namespace ScObjects::LibraryDiagnostics
