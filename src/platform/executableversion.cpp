#include "platform/executableversion.h"

// Defined only in stamped executables (cmake: dravia_stamp_version); a weak
// reference resolves to null everywhere else, which reads as "no resource".
extern "C" const Platform::VersionResource dravia_version_resource __attribute__((weak));

namespace Platform {

VersionResource executableVersion()
{
    if (&dravia_version_resource == nullptr)
        return {0, 0, 0, 0};
    return dravia_version_resource;
}

} // namespace Platform
