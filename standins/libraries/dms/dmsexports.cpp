// The library's three exports.

#include "contentmanager.h"
#include "contentsource.h"
#include "libraryinterface.h"

#include <type_traits>

// Exports these functions with C names and default visibility, so they can be looked up by name in
// the loaded library.
#define DMS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool refused(const char *entryPoint)
{
    // Rereads dms.ini on each call, so a test can make one entry point fail between two calls.
    return ContentSource::config().failingEntryPoints.contains(QLatin1String(entryPoint));
}

Dms::Result libraryInterface(Dms::Object **out, uint32_t version, const char *origin)
{
    if (!out)
        return Dms::ErrorResult;
    *out = nullptr;
    // The origin is both the name that failEntryPoints is checked against and the label given to
    // the interface. A wrong version fails and leaves out null.
    if (version != Dms::LibraryInterfaceVersion || refused(origin))
        return Dms::ErrorResult;
    *out = LibraryInterface::create(QLatin1String(origin));
    return Dms::Ok;
}

} // namespace

DMS_EXPORT Dms::Result GetDMSLibraryInterface(Dms::Object **out, uint32_t version)
{
    return libraryInterface(out, version, "library");
}

DMS_EXPORT Dms::Result GetDMSLibraryInterface2(Dms::Object **out, uint32_t version)
{
    return libraryInterface(out, version, "library2");
}

DMS_EXPORT Dms::Result GetDMSContentMgrInterface(Dms::Object **out)
{
    if (!out)
        return Dms::ErrorResult;
    *out = nullptr;
    if (refused("content"))
        return Dms::ErrorResult;
    *out = ContentManager::create();
    return Dms::Ok;
}

// Keeps the exported signatures identical to the Dms function pointer types; any mismatch stops
// the build.
static_assert(std::is_same_v<decltype(&GetDMSLibraryInterface), Dms::GetLibraryInterfaceFn>);
static_assert(std::is_same_v<decltype(&GetDMSLibraryInterface2), Dms::GetLibraryInterfaceFn>);
static_assert(std::is_same_v<decltype(&GetDMSContentMgrInterface), Dms::GetContentManagerFn>);
