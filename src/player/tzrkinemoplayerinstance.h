#pragma once

#include "player/kinemoabi.h"
#include "player/kpcursor.h"

// The host side of the contract with the player runtime library: it loads
// the library once per process, exchanges the two function tables with it,
// creates one runtime player per instance and receives the runtime's
// requests through the virtual operations below. It knows nothing of
// widgets or of what a movie says.
//
// Until initialize() has succeeded every runtime call is inert: forwarding
// methods that return a value return 2, the others do nothing.
class TZRKinemoPlayerInstance
{
public:
    TZRKinemoPlayerInstance();
    virtual ~TZRKinemoPlayerInstance();

    TZRKinemoPlayerInstance(const TZRKinemoPlayerInstance &) = delete;
    TZRKinemoPlayerInstance &operator=(const TZRKinemoPlayerInstance &) = delete;

    // Writes host entries 1 to 25 into the process-wide `table`, then copies
    // the whole table into this instance.
    virtual void fillHostServices(TZRHostServices *table);
    // Loads the runtime if no instance has done so yet, and creates this
    // instance's player. `application` is handed to the runtime as is.
    virtual bool initialize(void *application);

    // Requests from the runtime; results go back to it unchanged.
    virtual int getSize(int *width, int *height) = 0;
    virtual int blitRect(int x, int y, int width, int height) = 0;
    virtual int repaintRect(int a, int b, int c, int d) = 0;
    virtual int setBackgroundColor(int red, int green, int blue) = 0;
    virtual int movieSizeChanged(int width, int height) = 0;
    virtual int setCursor(KPCursor cursor) = 0;
    // The native window of the host. A widget deriving from this class
    // hides QWidget::windowHandle(); reach that through a QWidget pointer.
    virtual TZRWord windowHandle() = 0;
    virtual void *bitmapHandle() = 0;
    virtual int trace(const char *text) = 0;
    virtual int notify2(TZRWord a, TZRWord b) = 0;
    virtual bool queryFlag() = 0;
    virtual int logText(const char *text, TZRWord word) = 0;
    virtual int CallAppFunction(const char *requestUtf8, char **result) = 0;
    virtual int notify1(TZRWord a) = 0;
    virtual int query0() = 0;

    // Runtime entry 23; 2 without a player.
    virtual int loadMovie(TZRWord a, const char *pathUtf8, TZRWord b);
    // Runtime entry 4 with a TZRInputEvent; 0 without a player.
    virtual int sendEvent(const void *event);
    virtual void reserved();

    bool hasPlayer() const { return record != nullptr; }
    // Runtime entry 80; 2 without a player, else 0.
    int setPlayerMode(int mode);
    // The last movie size the runtime announced (0 × 0 before it did).
    unsigned movieWidth = 0;
    unsigned movieHeight = 0;

protected:
    // Runtime entries the widget side needs; each returns 2 (or does
    // nothing) without a player.
    int setRenderTarget(const TZRRenderTarget *target);
    void releaseRenderTarget();
    void focusLost();
    // Runtime entry 91, when the runtime has it.
    void focusGained();
    int callMovieFunction(const char *request, char **result);
    // Runtime entry 90, when the runtime has it; null otherwise.
    QObject *attachAccessibleScene(QObject *host);
    // Releases a block the runtime allocated with host entry 1.
    void freeRuntimeBlock(void *block);
    // Runtime entry 3; called once by the most derived destructor, which
    // must still be whole when the runtime lets go of the player.
    void destroyPlayer();

    // Copied into the render-target descriptor.
    bool renderTargetFlag = true;
    bool secondFlag = true;
    // The last value sent through runtime entry 88 (never sent here).
    bool lastEntry88Value = false;

private:
    template<typename Fn> Fn runtimeEntry(int index) const { return kinemoEntry<Fn>(playerFunctions.entries[index]); }

    TZRHostServices hostServices;
    TZRPlayerFunctions playerFunctions;
    // The runtime's handle of this player; null until initialize() succeeds.
    TZRPlayerRecord *record = nullptr;
};
