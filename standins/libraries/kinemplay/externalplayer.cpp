// The runtime's one export and the entries of its function table.

#include "movieaccessibility.h"
#include "movieplayer.h"

#include <QGuiApplication>
#include <QHash>
#include <QQuickWindow>

namespace {

// Set by ExternalPlayer_Initialize and passed into each player's HostLink.
const TZRHostServices *hostServices = nullptr;

// A function-local static, so the map exists on first use. It maps each of the host's player
// records to the player created for it.
QHash<TZRPlayerRecord *, MoviePlayer *> &players()
{
    static QHash<TZRPlayerRecord *, MoviePlayer *> registered;
    return registered;
}

MoviePlayer *playerOf(TZRPlayerRecord *record)
{
    return players().value(record);
}

void startUp()
{
    // Every scene of this runtime renders in software, into host memory.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// A null or already registered record is ignored, so registering twice still creates only one
// player.
void registerPlayer(TZRPlayerRecord *record)
{
    if (record && !players().contains(record))
        players().insert(record, new MoviePlayer(HostLink(hostServices, record)));
}

// Unknown records are left untouched. For a registered one, the player is deleted before the
// record itself.
void destroyPlayer(TZRPlayerRecord *record)
{
    if (!players().contains(record))
        return;
    delete players().take(record);
    // The record became ours when the player was registered.
    delete record;
}

// Returns 0 when the event reached a player and 1 when there was no player or no event. loadMovie,
// setRenderTarget and callMovieFunction use the same 0/1 convention.
int deliverEvent(TZRPlayerRecord *record, const TZRInputEvent *event)
{
    MoviePlayer *player = playerOf(record);
    if (!player || !event)
        return 1;
    player->deliver(*event);
    return 0;
}

int loadMovie(TZRPlayerRecord *record, TZRWord, const char *location, TZRWord)
{
    MoviePlayer *player = playerOf(record);
    if (!player || !location)
        return 1;
    return player->load(QString::fromUtf8(location));
}

void focusLost(TZRPlayerRecord *record)
{
    if (MoviePlayer *player = playerOf(record))
        player->focusLost();
}

void focusGained(TZRPlayerRecord *record)
{
    if (MoviePlayer *player = playerOf(record))
        player->focusGained();
}

int setRenderTarget(TZRPlayerRecord *record, const TZRRenderTarget *target)
{
    MoviePlayer *player = playerOf(record);
    return player ? player->setRenderTarget(target) : 1;
}

void releaseRenderTarget(TZRPlayerRecord *record)
{
    if (MoviePlayer *player = playerOf(record))
        player->releaseRenderTarget();
}

// Accepted and ignored.
void bindApplication(TZRPlayerRecord *, void *)
{ }

void setPlayerMode(TZRPlayerRecord *record, int mode)
{
    if (MoviePlayer *player = playerOf(record))
        player->setMode(mode);
}

// *result is cleared first so every failure leaves it null. On success it holds whatever the
// player's callMovie returns.
int callMovieFunction(TZRPlayerRecord *record, const char *request, char **result)
{
    if (result)
        *result = nullptr;
    MoviePlayer *player = playerOf(record);
    if (!player || !result)
        return 1;
    *result = player->callMovie(request);
    return 0;
}

QObject *accessibleScene(TZRPlayerRecord *record, QObject *host)
{
    MoviePlayer *player = playerOf(record);
    return player ? MovieAccessibility::attach(player->scene().window(), host) : nullptr;
}

} // namespace

// Returns 1 when either pointer is null or the process has no QGuiApplication. Otherwise it stores
// the host services, fills the host's function table with this runtime's entries and returns 0.
// Entries not set here keep what the host put there.
extern "C" Q_DECL_EXPORT int ExternalPlayer_Initialize(TZRHostServices *host, TZRPlayerFunctions *functions)
{
    // Qt Quick needs the host's application object.
    if (!host || !functions || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1;
    hostServices = host;
    using namespace KinemoRuntime;
    TZREntry *entries = functions->entries;
    entries[RegisterPlayer] = kinemoSlot(&registerPlayer);
    entries[DestroyPlayer] = kinemoSlot(&destroyPlayer);
    entries[DeliverEvent] = kinemoSlot(&deliverEvent);
    entries[LoadMovie] = kinemoSlot(&loadMovie);
    entries[FocusLost] = kinemoSlot(&focusLost);
    entries[SetRenderTarget] = kinemoSlot(&setRenderTarget);
    entries[ReleaseRenderTarget] = kinemoSlot(&releaseRenderTarget);
    entries[BindApplication] = kinemoSlot(&bindApplication);
    entries[SetPlayerMode] = kinemoSlot(&setPlayerMode);
    entries[CallMovieFunction] = kinemoSlot(&callMovieFunction);
    entries[StartUp] = kinemoSlot(&startUp);
    entries[AccessibleScene] = kinemoSlot(&accessibleScene);
    entries[FocusGained] = kinemoSlot(&focusGained);
    return 0;
}
