#pragma once

#include <QString>

#include <cstdint>

namespace Platform {

// The product version stamped into an executable at build time, in the
// four 16-bit words of a version resource.
struct VersionResource
{
    uint16_t major;
    uint16_t minor;
    uint16_t build;
    uint16_t revision;
};

// The running executable's stamped version; all four numbers are 0 when the
// executable carries no stamp.
VersionResource executableVersion();

} // namespace Platform
