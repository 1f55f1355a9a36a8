#pragma once

// The calling contract between the host and the player runtime library:
// the two function tables, the player record, the render-target descriptor
// and the input event record. Both sides compile this header, so every
// record here crosses a library boundary: the field order is binding and
// the fields take their natural 64-bit alignment (checked below).

#include <cstddef>
#include <cstdint>

class QObject;
class TZRKinemoPlayerInstance;

// A machine word as the tables carry it.
using TZRWord = std::intptr_t;

// Every table slot holds a plain function pointer of this generic type; a
// caller converts it back to the entry's real signature (see kinemoEntry).
using TZREntry = void (*)();

// The runtime's handle of one player: allocated by the host, owned by the
// runtime once registered. Host callbacks read `owner` to find their target.
struct TZRPlayerRecord
{
    std::uint32_t zero = 0;
    TZRKinemoPlayerInstance *owner = nullptr;
};
static_assert(offsetof(TZRPlayerRecord, zero) == 0);
static_assert(offsetof(TZRPlayerRecord, owner) == 8);
static_assert(sizeof(TZRPlayerRecord) == 16);

// The host service table (39 words), filled by the host.
struct TZRHostServices
{
    TZREntry entries[39] = {};
};
static_assert(sizeof(TZRHostServices) == 39 * sizeof(void *));

// The runtime function table (219 words), filled by the runtime.
struct TZRPlayerFunctions
{
    TZREntry entries[219] = {};
};
static_assert(sizeof(TZRPlayerFunctions) == 219 * sizeof(void *));

// Where the runtime draws: 32-bit pixels, rows stored bottom-up.
struct TZRRenderTarget
{
    std::uint32_t reserved0 = 0;
    std::uint32_t reserved1 = 0;
    void *bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 32;
    std::int32_t bytesPerRow = 0;
    std::uint8_t flag = 1;
    std::uint32_t format = 7;
};
static_assert(offsetof(TZRRenderTarget, reserved0) == 0);
static_assert(offsetof(TZRRenderTarget, reserved1) == 4);
static_assert(offsetof(TZRRenderTarget, bits) == 8);
static_assert(offsetof(TZRRenderTarget, width) == 16);
static_assert(offsetof(TZRRenderTarget, height) == 20);
static_assert(offsetof(TZRRenderTarget, bitsPerPixel) == 24);
static_assert(offsetof(TZRRenderTarget, bytesPerRow) == 28);
static_assert(offsetof(TZRRenderTarget, flag) == 32);
static_assert(offsetof(TZRRenderTarget, format) == 36);
static_assert(sizeof(TZRRenderTarget) == 40);

// One input event for the runtime. Mouse events carry the position in
// widget coordinates; key events carry a Windows virtual-key code in `x`,
// character events a UTF-16 code unit in `x`.
struct TZRInputEvent
{
    enum Code : std::int32_t {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        KeyDown = 5,
        KeyUp = 6,
        Character = 7,
    };
    std::int32_t code = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
static_assert(offsetof(TZRInputEvent, code) == 0);
static_assert(offsetof(TZRInputEvent, x) == 4);
static_assert(offsetof(TZRInputEvent, y) == 8);
static_assert(sizeof(TZRInputEvent) == 12);

// Host service entries and their signatures. Entries 3 to 25 take the
// player record first; the two memory entries take none.
namespace KinemoHost {
// The host function that the runtime calls, through CallAppFunction, when
// it starts a movie: the answer confines the movie (one grant a line,
// "folder PATH" or "origin URL", or "none"); no answer leaves it free.
inline constexpr char ConfinementFunction[] = "kinemplay_confinement";

enum Entry : int {
    Allocate = 1,
    Free = 2,
    GetClientSize = 3,
    BlitRect = 4,
    RepaintRect = 5,
    SetBackgroundColor = 6,
    MovieSizeChanged = 7,
    SetCursor = 8,
    GetWindowHandle = 9,
    GetBitmapHandle = 10,
    Trace = 11,
    Notify2 = 12,
    QueryFlag = 13,
    FirstUnsupported = 14,
    LastUnsupported = 20,
    LogText = 21,
    NoOp = 22,
    CallAppFunction = 23,
    QueryValue = 24,
    QueryBoolean = 25,
};
using AllocateFn = void *(*)(std::size_t size);
using FreeFn = int (*)(void *block);
using GetClientSizeFn = int (*)(TZRPlayerRecord *, int *width, int *height);
using RectFn = int (*)(TZRPlayerRecord *, int, int, int, int);
using ColorFn = int (*)(TZRPlayerRecord *, int red, int green, int blue);
using SizeFn = int (*)(TZRPlayerRecord *, int width, int height);
using CursorFn = int (*)(TZRPlayerRecord *, int cursor);
using WindowHandleFn = TZRWord (*)(TZRPlayerRecord *);
using BitmapHandleFn = void *(*)(TZRPlayerRecord *);
using TraceFn = int (*)(TZRPlayerRecord *, const char *text);
using Notify2Fn = int (*)(TZRPlayerRecord *, TZRWord, TZRWord);
using RecordOnlyFn = int (*)(TZRPlayerRecord *);
using LogTextFn = int (*)(TZRPlayerRecord *, const char *text, TZRWord);
using NoOpFn = void (*)(TZRPlayerRecord *);
using CallAppFunctionFn = int (*)(TZRPlayerRecord *, const char *request, char **result);
using QueryValueFn = int (*)(TZRPlayerRecord *, TZRWord *value);
} // namespace KinemoHost

// Runtime entries the host calls and their signatures.
namespace KinemoRuntime {
enum Entry : int {
    RegisterPlayer = 2,
    DestroyPlayer = 3,
    DeliverEvent = 4,
    LoadMovie = 23,
    FocusLost = 39,
    SetRenderTarget = 52,
    ReleaseRenderTarget = 64,
    BindApplication = 67,
    SetPlayerMode = 80,
    CallMovieFunction = 85,
    StartUp = 87,
    // Optional: a runtime without it shows no controls to assistive tools.
    AccessibleScene = 90,
    // Optional: a runtime without it takes the focus on the next press or key.
    FocusGained = 91,
};
using RecordFn = void (*)(TZRPlayerRecord *);
using DeliverEventFn = int (*)(TZRPlayerRecord *, const TZRInputEvent *event);
using LoadMovieFn = int (*)(TZRPlayerRecord *, TZRWord a, const char *location, TZRWord b);
using SetRenderTargetFn = int (*)(TZRPlayerRecord *, const TZRRenderTarget *target);
using BindApplicationFn = void (*)(TZRPlayerRecord *, void *moduleInstance);
using SetPlayerModeFn = void (*)(TZRPlayerRecord *, int mode);
using CallMovieFunctionFn = int (*)(TZRPlayerRecord *, const char *request, char **result);
// Puts the movie's accessible tree under `host` (the host's widget) and
// returns the object whose accessible interface is its root; null when the
// runtime has none.
using AccessibleSceneFn = QObject *(*)(TZRPlayerRecord *, QObject *host);
using StartUpFn = void (*)();
// The library's one export; a non-zero result means failure.
using InitializeFn = int (*)(TZRHostServices *host, TZRPlayerFunctions *player);
inline constexpr char initializeSymbol[] = "ExternalPlayer_Initialize";
} // namespace KinemoRuntime

// Reads a table slot as the entry's real signature.
template<typename Fn> inline Fn kinemoEntry(TZREntry entry)
{
    return reinterpret_cast<Fn>(entry);
}

// Stores a function of any signature in a table slot.
template<typename Fn> inline TZREntry kinemoSlot(Fn function)
{
    return reinterpret_cast<TZREntry>(function);
}
