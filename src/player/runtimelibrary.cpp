#include "player/playerlogging_p.h"
#include "player/runtimelibrary_p.h"

#include "platform/machinepaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>

namespace RuntimeLibrary {

namespace {
bool initialized = false;

// Qt keeps compiled movies in a cache; ours lives in the user's private
// temporary folder (so no other user can plant a compiled movie there) and
// moves with the machine root. Qt reads the setting once, before the first
// movie is compiled.
void placeCompiledMovieCache()
{
    if (qEnvironmentVariableIsSet("QML_DISK_CACHE_PATH") || qEnvironmentVariableIsSet("QML_DISABLE_DISK_CACHE"))
        return;
    const QString temp = Platform::MachinePaths::temp();
    if (temp.isEmpty())
        qputenv("QML_DISABLE_DISK_CACHE", "1");
    else
        qputenv("QML_DISK_CACHE_PATH", QFile::encodeName(temp + QLatin1String("/qmlcache")));
}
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
    placeCompiledMovieCache();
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
