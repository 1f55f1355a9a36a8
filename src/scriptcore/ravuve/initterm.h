#pragma once

namespace RaVuve {

// Lifetime of the script core library: init() before any other call of the
// script libraries, exit() last, after the script engine library's exit().
namespace InitTerm {

bool init();
// False, and the core stays up, while the script engine library is still
// initialized.
bool exit();
bool isInitialized();

} // namespace InitTerm
} // namespace RaVuve
