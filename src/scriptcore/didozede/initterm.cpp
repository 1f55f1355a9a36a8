/*
 * Keeps an atomic flag for the engine library, which comes up only after the script core and goes
 * down only once no engine remains.
 */
#include "scriptcore/didozede/initterm.h"

#include "scriptcore/didozede/engine.h"
#include "scriptcore/ravuve/initterm.h"

#include <atomic>

namespace DiDozede::InitTerm {

namespace {
std::atomic<bool> initialized{false};
}

bool init()
{
    if (!RaVuve::InitTerm::isInitialized())
        return false;
    initialized = true;
    return true;
}

bool exit()
{
    if (Engine::liveEngines() > 0)
        return false;
    initialized = false;
    return true;
}

bool isInitialized()
{
    return initialized;
}

} // namespace DiDozede::InitTerm
