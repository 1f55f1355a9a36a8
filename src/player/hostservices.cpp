/*
 * Supplies the callbacks that the runtime reaches through host service slots. Each callback turns
 * the player record it receives into a call on that record's owning instance. forward holds the
 * shared checks for a null record and a missing owner, and returns the given fallback codes. The
 * two handle queries do these checks themselves. writeEntries stores each callback at its slot
 * index. Several entries answer fixed values without touching any owner.
 */
#include "player/hostservices_p.h"
#include "player/tzrkinemoplayerinstance.h"

#include <cstdlib>

namespace HostServices {

namespace {

// Calls `operation` on the record's owner, or answers for a missing one.
template<typename Operation>
int forward(TZRPlayerRecord *record, Operation operation, int nullRecord = NullRecord, int noOwner = NoOwner)
{
    // The defaults are 2 and 4. queryFlag and logText pass 0 for both cases instead.
    if (!record)
        return nullRecord;
    if (!record->owner)
        return noOwner;
    return operation(*record->owner);
}

int freeBlock(void *block)
{
    // Answers 0 whether or not a block was given. Blocks are expected to come from the malloc
    // stored in Allocate.
    if (block)
        std::free(block);
    return 0;
}

int getClientSize(TZRPlayerRecord *record, int *width, int *height)
{
    return forward(record, [&](TZRKinemoPlayerInstance &owner) { return owner.getSize(width, height); });
}

int blitRect(TZRPlayerRecord *record, int x, int y, int width, int height)
{
    return forward(record, [&](TZRKinemoPlayerInstance &owner) { return owner.blitRect(x, y, width, height); });
}

int repaintRect(TZRPlayerRecord *record, int a, int b, int c, int d)
{
    return forward(record, [&](TZRKinemoPlayerInstance &owner) { return owner.repaintRect(a, b, c, d); });
}

int setBackgroundColor(TZRPlayerRecord *record, int red, int green, int blue)
{
    return forward(record, [&](TZRKinemoPlayerInstance &owner) { return owner.setBackgroundColor(red, green, blue); });
}

int movieSizeChanged(TZRPlayerRecord *record, int width, int height)
{
    return forward(record, [&](TZRKinemoPlayerInstance &owner) {
        // The size is stored as unsigned before the owner's handler runs, so the handler sees the
        // new values. A negative size wraps to a very large number.
        owner.movieWidth = unsigned(width);
        owner.movieHeight = unsigned(height);
        return owner.movieSizeChanged(width, height);
    });
}

int setCursor(TZRPlayerRecord *record, int cursor)
{
    // The raw int is converted to KPCursor as it is, with no range check here.
    return forward(record, [&](TZRKinemoPlayerInstance &owner) { return owner.setCursor(KPCursor(cursor)); });
}

TZRWord windowHandle(TZRPlayerRecord *record)
{
    // A handle query answers 0 or null for both missing cases, instead of the codes 2 and 4.
    if (!record || !record->owner)
        return 0;
    return record->owner->windowHandle();
}

void *bitmapHandle(TZRPlayerRecord *record)
{
    if (!record || !record->owner)
        return nullptr;
    return record->owner->bitmapHandle();
}

int trace(TZRPlayerRecord *record, const char *text)
{
    return forward(record, [&](TZRKinemoPlayerInstance &owner) {
        // Whatever the owner does with the text, the runtime gets 0.
        owner.trace(text);
        return 0;
    });
}

int notify2(TZRPlayerRecord *record, TZRWord a, TZRWord b)
{
    return forward(record, [&](TZRKinemoPlayerInstance &owner) {
        owner.notify2(a, b);
        return 0;
    });
}

int queryFlag(TZRPlayerRecord *record)
{
    // Both missing cases answer 0, the same as a flag that is not set.
    return forward(
        record, [](TZRKinemoPlayerInstance &owner) { return int(owner.queryFlag()); }, 0, 0);
}

int unsupported(TZRPlayerRecord *record)
{
    // These slots still tell a null record (2) and a missing owner (4) apart; they answer 0
    // otherwise.
    return forward(record, [](TZRKinemoPlayerInstance &) { return 0; });
}

int logText(TZRPlayerRecord *record, const char *text, TZRWord word)
{
    return forward(
        record, [&](TZRKinemoPlayerInstance &owner) { return owner.logText(text, word); }, 0, 0);
}

void noOp(TZRPlayerRecord *)
{ }

int callAppFunction(TZRPlayerRecord *record, const char *request, char **result)
{
    return forward(record, [&](TZRKinemoPlayerInstance &owner) {
        // The owner's outcome reaches the runtime only through `result`; this callback itself
        // answers 0.
        owner.CallAppFunction(request, result);
        return 0;
    });
}

// Ignores the record and writes 0 through the pointer when one is given.
int queryValue(TZRPlayerRecord *, TZRWord *value)
{
    if (value)
        *value = 0;
    return 0;
}

int queryBoolean(TZRPlayerRecord *)
{
    return 0;
}

} // namespace

void writeEntries(TZRHostServices *table)
{
    using namespace KinemoHost;
    // Only indices 1 to 25 are written, so slot 0 and slots 26 to 38 keep their earlier contents.
    TZREntry *entries = table->entries;
    // The explicit type picks the AllocateFn signature for std::malloc. This pairs with Free,
    // which releases blocks through std::free.
    entries[Allocate] = kinemoSlot<AllocateFn>(&std::malloc);
    entries[Free] = kinemoSlot(&freeBlock);
    entries[GetClientSize] = kinemoSlot(&getClientSize);
    entries[BlitRect] = kinemoSlot(&blitRect);
    entries[RepaintRect] = kinemoSlot(&repaintRect);
    entries[SetBackgroundColor] = kinemoSlot(&setBackgroundColor);
    entries[MovieSizeChanged] = kinemoSlot(&movieSizeChanged);
    entries[SetCursor] = kinemoSlot(&setCursor);
    entries[GetWindowHandle] = kinemoSlot(&windowHandle);
    entries[GetBitmapHandle] = kinemoSlot(&bitmapHandle);
    entries[Trace] = kinemoSlot(&trace);
    entries[Notify2] = kinemoSlot(&notify2);
    entries[QueryFlag] = kinemoSlot(&queryFlag);
    // Seven slots, 14 to 20 inclusive, share the same callback.
    for (int index = FirstUnsupported; index <= LastUnsupported; ++index)
        entries[index] = kinemoSlot(&unsupported);
    entries[LogText] = kinemoSlot(&logText);
    entries[NoOp] = kinemoSlot(&noOp);
    entries[CallAppFunction] = kinemoSlot(&callAppFunction);
    entries[QueryValue] = kinemoSlot(&queryValue);
    entries[QueryBoolean] = kinemoSlot(&queryBoolean);
}

} // namespace HostServices
