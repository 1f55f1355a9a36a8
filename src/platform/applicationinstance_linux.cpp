#include "platform/applicationinstance.h"

#include <dlfcn.h>

namespace Platform {

void *applicationInstance()
{
    // The main program is always loaded; RTLD_NOLOAD only looks it up.
    static void *const handle = ::dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    static int fallback = 0;
    return handle ? handle : &fallback;
}

} // namespace Platform
