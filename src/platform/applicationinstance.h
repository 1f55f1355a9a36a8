#pragma once

namespace Platform {

// The running program's own module handle, the handle that components
// loaded at run time are told they belong to. Never null.
void *applicationInstance();

} // namespace Platform
