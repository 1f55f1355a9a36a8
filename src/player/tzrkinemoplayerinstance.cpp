/*
 * Connects one player object to the runtime library through two function tables: host services
 * that the runtime calls, and player entries that the host calls. The first successful
 * initialize() in the process loads the library, fills the shared host table and lets the runtime
 * fill the player table. It then checks the required entries and starts the runtime. Every
 * instance copies both tables and registers its own record. While `record` is null, as after a
 * failed initialize or after destroyPlayer, each wrapper does nothing or returns NoPlayer. The
 * optional entries for focus gained and the accessible scene are checked before each call.
 */
#include "player/tzrkinemoplayerinstance.h"
#include "player/hostservices_p.h"
#include "player/playerlogging_p.h"
#include "player/runtimelibrary_p.h"

namespace {

// The result of loadMovie and the other calls when no record is registered.
constexpr int NoPlayer = 2;

// A runtime that reports success but leaves out an entry the host calls
// would crash the host later; such a runtime counts as failed.
bool hasRequiredEntries(const TZRPlayerFunctions &functions)
{
    using namespace KinemoRuntime;
    // FocusGained and AccessibleScene are not in this list; they are checked where they are
    // called.
    for (const int index : {RegisterPlayer, DestroyPlayer, DeliverEvent, LoadMovie, FocusLost, SetRenderTarget,
                            ReleaseRenderTarget, BindApplication, SetPlayerMode, CallMovieFunction, StartUp}) {
        if (!functions.entries[index])
            return false;
    }
    return true;
}

} // namespace

TZRKinemoPlayerInstance::TZRKinemoPlayerInstance() = default;

TZRKinemoPlayerInstance::~TZRKinemoPlayerInstance() = default;

void TZRKinemoPlayerInstance::fillHostServices(TZRHostServices *table)
{
    HostServices::writeEntries(table);
    hostServices = *table;
}

bool TZRKinemoPlayerInstance::initialize(void *application)
{
    RuntimeLibrary::ProcessTables &tables = RuntimeLibrary::processTables();
    // A failed attempt is not marked, so the next player tries to load the library again.
    if (!RuntimeLibrary::isInitialized()) {
        const KinemoRuntime::InitializeFn initializeRuntime = RuntimeLibrary::loadInitializeFunction();
        if (!initializeRuntime)
            return false;
        fillHostServices(&tables.hostServices);
        // A non-zero result is failure; the host table stays filled.
        if (initializeRuntime(&tables.hostServices, &tables.playerFunctions) != 0)
            return false;
        if (!hasRequiredEntries(tables.playerFunctions)) {
            qCWarning(lcPlayer) << "the player runtime left out entries the host calls";
            return false;
        }
        RuntimeLibrary::markInitialized();
        // Runs once per process, right after the player table passes the check.
        kinemoEntry<KinemoRuntime::StartUpFn>(tables.playerFunctions.entries[KinemoRuntime::StartUp])();
    }
    playerFunctions = tables.playerFunctions;
    // Every instance frees runtime blocks through its own copy, so later
    // instances need the host table as much as the first one.
    hostServices = tables.hostServices;

    // The record carries a pointer back to this instance for callbacks. It is stored in `record`
    // only after registration, so no wrapper uses it before the runtime knows it.
    auto *newRecord = new TZRPlayerRecord{0, this};
    runtimeEntry<KinemoRuntime::RecordFn>(KinemoRuntime::RegisterPlayer)(newRecord);
    record = newRecord;
    runtimeEntry<KinemoRuntime::BindApplicationFn>(KinemoRuntime::BindApplication)(record, application);
    runtimeEntry<KinemoRuntime::SetPlayerModeFn>(KinemoRuntime::SetPlayerMode)(record, 3);
    return true;
}

int TZRKinemoPlayerInstance::loadMovie(TZRWord a, const char *pathUtf8, TZRWord b)
{
    if (!record)
        return NoPlayer;
    return runtimeEntry<KinemoRuntime::LoadMovieFn>(KinemoRuntime::LoadMovie)(record, a, pathUtf8, b);
}

int TZRKinemoPlayerInstance::sendEvent(const void *event)
{
    if (!record)
        return 0;
    runtimeEntry<KinemoRuntime::DeliverEventFn>(KinemoRuntime::DeliverEvent)(record,
                                                                             static_cast<const TZRInputEvent *>(event));
    return 0;
}

void TZRKinemoPlayerInstance::reserved()
{ }

int TZRKinemoPlayerInstance::setPlayerMode(int mode)
{
    if (!record)
        return NoPlayer;
    runtimeEntry<KinemoRuntime::SetPlayerModeFn>(KinemoRuntime::SetPlayerMode)(record, mode);
    return 0;
}

int TZRKinemoPlayerInstance::setRenderTarget(const TZRRenderTarget *target)
{
    if (!record)
        return NoPlayer;
    return runtimeEntry<KinemoRuntime::SetRenderTargetFn>(KinemoRuntime::SetRenderTarget)(record, target);
}

void TZRKinemoPlayerInstance::releaseRenderTarget()
{
    if (record)
        runtimeEntry<KinemoRuntime::RecordFn>(KinemoRuntime::ReleaseRenderTarget)(record);
}

void TZRKinemoPlayerInstance::focusLost()
{
    if (record)
        runtimeEntry<KinemoRuntime::RecordFn>(KinemoRuntime::FocusLost)(record);
}

int TZRKinemoPlayerInstance::callMovieFunction(const char *request, char **result)
{
    if (!record)
        return NoPlayer;
    return runtimeEntry<KinemoRuntime::CallMovieFunctionFn>(KinemoRuntime::CallMovieFunction)(record, request, result);
}

void TZRKinemoPlayerInstance::focusGained()
{
    if (record && playerFunctions.entries[KinemoRuntime::FocusGained])
        runtimeEntry<KinemoRuntime::RecordFn>(KinemoRuntime::FocusGained)(record);
}

QObject *TZRKinemoPlayerInstance::attachAccessibleScene(QObject *host)
{
    if (!record || !playerFunctions.entries[KinemoRuntime::AccessibleScene])
        return nullptr;
    return runtimeEntry<KinemoRuntime::AccessibleSceneFn>(KinemoRuntime::AccessibleScene)(record, host);
}

void TZRKinemoPlayerInstance::freeRuntimeBlock(void *block)
{
    // If the host table has no free entry, the block is not freed.
    if (const TZREntry free = hostServices.entries[KinemoHost::Free])
        kinemoEntry<KinemoHost::FreeFn>(free)(block);
}

void TZRKinemoPlayerInstance::destroyPlayer()
{
    if (!record)
        return;
    TZRPlayerRecord *const released = record;
    // Cleared first, so every wrapper sees no player during and after DestroyPlayer.
    record = nullptr;
    // The runtime owns the record from now on; a late callback through it
    // finds no owner instead of an object being torn down.
    released->owner = nullptr;
    runtimeEntry<KinemoRuntime::RecordFn>(KinemoRuntime::DestroyPlayer)(released);
}
