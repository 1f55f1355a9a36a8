#include "player/playerlogging_p.h"
#include "player/runtimelibrary_p.h"

#include <QCoreApplication>
#include <QLibrary>

namespace RuntimeLibrary {

namespace {
bool initialized = false;
} // namespace

ProcessTables &processTables()
{
    static ProcessTables tables;
    return tables;
}

bool isInitialized()
{
    return initialized;
}

void markInitialized()
{
    initialized = true;
}

QString libraryPath()
{
    const QString overridden = qEnvironmentVariable("DRAVIA_PLAYER_RUNTIME");
    if (!overridden.isEmpty())
        return overridden;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libkinemplay.so");
}

KinemoRuntime::InitializeFn loadInitializeFunction()
{
    // Deliberately never deleted: the runtime stays loaded until the end.
    auto *library = new QLibrary(libraryPath());
    if (!library->load()) {
        qCWarning(lcPlayer) << "cannot load the player runtime:" << library->errorString();
        delete library;
        return nullptr;
    }
    auto initialize = reinterpret_cast<KinemoRuntime::InitializeFn>(library->resolve(KinemoRuntime::initializeSymbol));
    if (!initialize)
        qCWarning(lcPlayer) << "the player runtime lacks" << KinemoRuntime::initializeSymbol;
    return initialize;
}

} // namespace RuntimeLibrary
