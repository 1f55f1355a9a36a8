#pragma once

namespace DiDozede {

// Lifetime of the script engine library: init() after the script core's
// init(), exit() before the script core's exit() and after every engine
// is destroyed.
namespace InitTerm {

// False when the script core is not initialized.
bool init();
// False, and the library stays up, while an engine exists.
bool exit();
bool isInitialized();

} // namespace InitTerm
} // namespace DiDozede
