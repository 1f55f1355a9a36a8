/*
 * Holds the script core's atomic initialized flag. init() always succeeds, and exit() refuses
 * while the engine library is still up.
 */
#include "scriptcore/ravuve/initterm.h"

#include "scriptcore/didozede/initterm.h"

#include <atomic>

namespace RaVuve::InitTerm {

namespace {
std::atomic<bool> initialized{false};
}

bool init()
{
    initialized = true;
    return true;
}

bool exit()
{
    if (DiDozede::InitTerm::isInitialized())
        return false;
    initialized = false;
    return true;
}

bool isInitialized()
{
    return initialized;
}

} // namespace RaVuve::InitTerm
