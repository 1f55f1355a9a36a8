// A recording stand-in for the player runtime: it fills the runtime table,
// logs every entry the host calls, and lets a test reach the host services
// the way a runtime would. "ExternalPlayer_Initialize" fails while
// FAKE_RUNTIME_FAIL is set.

#include "player/kinemoabi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>

namespace {

// The services table the host passed to ExternalPlayer_Initialize. It stays null until an
// initialisation succeeds, and callMovieFunction allocates its answer through it.
TZRHostServices *host = nullptr;
// Every call in order, which tests read and clear through FakeRuntime_calls.
QStringList calls;
// The record registered most recently, which tests pass to host entries. destroyPlayer clears it
// only when that same record is destroyed.
TZRPlayerRecord *lastRecord = nullptr;
TZRRenderTarget lastTarget;
QByteArray lastText;
QByteArray movieAnswer;
// Keeps "no answer" apart from an empty answer. When it is set, callMovieFunction hands back a
// null result; otherwise it copies movieAnswer.
bool answerIsNull = true;

void log(const QString &line)
{
    calls.append(line);
}

void startUp()
{
    log("startup");
}

void registerPlayer(TZRPlayerRecord *record)
{
    lastRecord = record;
    log("register");
}

void destroyPlayer(TZRPlayerRecord *record)
{
    log("destroy");
    if (lastRecord == record)
        lastRecord = nullptr;
    // The runtime frees the record here with delete, so the host cannot use it after the destroy
    // entry returns.
    delete record;
}

int deliverEvent(TZRPlayerRecord *, const TZRInputEvent *event)
{
    log(QStringLiteral("event %1 %2 %3").arg(event->code).arg(event->x).arg(event->y));
    return 0;
}

int loadMovie(TZRPlayerRecord *, TZRWord a, const char *location, TZRWord b)
{
    lastText = location;
    log(QStringLiteral("load %1 %2").arg(a).arg(b));
    // Returns 7, a value tests use to see that the host passes the runtime's result back
    // unchanged.
    return 7;
}

void focusLost(TZRPlayerRecord *)
{
    log("focuslost");
}

int setRenderTarget(TZRPlayerRecord *, const TZRRenderTarget *target)
{
    // The struct is copied so tests can read its fields after the call, but its bits pointer still
    // points into the host's buffer.
    lastTarget = *target;
    log(QStringLiteral("target %1x%2").arg(target->width).arg(target->height));
    return 0;
}

void releaseRenderTarget(TZRPlayerRecord *)
{
    log("release");
}

void bindApplication(TZRPlayerRecord *, void *instance)
{
    log(instance ? "bind" : "bind null");
}

void setPlayerMode(TZRPlayerRecord *, int mode)
{
    log(QStringLiteral("mode %1").arg(mode));
}

int callMovieFunction(TZRPlayerRecord *, const char *request, char **result)
{
    lastText = request;
    log("call");
    *result = nullptr;
    // The answer is copied with its terminating zero into memory from the host's Allocate service
    // rather than from the runtime's own allocator.
    if (!answerIsNull) {
        auto allocate = kinemoEntry<KinemoHost::AllocateFn>(host->entries[KinemoHost::Allocate]);
        *result = static_cast<char *>(allocate(size_t(movieAnswer.size()) + 1));
        std::memcpy(*result, movieAnswer.constData(), size_t(movieAnswer.size()) + 1);
    }
    return 0;
}

} // namespace

extern "C" Q_DECL_EXPORT int ExternalPlayer_Initialize(TZRHostServices *services, TZRPlayerFunctions *functions)
{
    log("initialize");
    // The call is logged before the failure check, so a failed attempt still appears as
    // "initialize" and leaves host and the table unset.
    if (qEnvironmentVariableIsSet("FAKE_RUNTIME_FAIL"))
        return 1;
    host = services;
    using namespace KinemoRuntime;
    // Each slot is filled by its KinemoRuntime index; slots not named here keep whatever the
    // caller put there.
    functions->entries[RegisterPlayer] = kinemoSlot(&registerPlayer);
    functions->entries[DestroyPlayer] = kinemoSlot(&destroyPlayer);
    functions->entries[DeliverEvent] = kinemoSlot(&deliverEvent);
    functions->entries[LoadMovie] = kinemoSlot(&loadMovie);
    functions->entries[FocusLost] = kinemoSlot(&focusLost);
    functions->entries[SetRenderTarget] = kinemoSlot(&setRenderTarget);
    functions->entries[ReleaseRenderTarget] = kinemoSlot(&releaseRenderTarget);
    functions->entries[BindApplication] = kinemoSlot(&bindApplication);
    functions->entries[SetPlayerMode] = kinemoSlot(&setPlayerMode);
    functions->entries[CallMovieFunction] = kinemoSlot(&callMovieFunction);
    functions->entries[StartUp] = kinemoSlot(&startUp);
    return 0;
}

// What the tests read and set.
extern "C" Q_DECL_EXPORT QStringList *FakeRuntime_calls()
{
    return &calls;
}
extern "C" Q_DECL_EXPORT TZRHostServices *FakeRuntime_host()
{
    return host;
}
extern "C" Q_DECL_EXPORT TZRPlayerRecord *FakeRuntime_lastRecord()
{
    return lastRecord;
}
extern "C" Q_DECL_EXPORT const TZRRenderTarget *FakeRuntime_lastTarget()
{
    return &lastTarget;
}
extern "C" Q_DECL_EXPORT const QByteArray *FakeRuntime_lastText()
{
    return &lastText;
}
extern "C" Q_DECL_EXPORT void FakeRuntime_setAnswer(const char *answer)
{
    answerIsNull = answer == nullptr;
    movieAnswer = answer ? QByteArray(answer) : QByteArray();
}
