#pragma once

#include "player/kinemocallregistry.h"
#include "player/tzrkinemoplayerinstance.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

class BottomUpBitmap;

// The widget that shows one movie. The runtime draws windowless into a
// bottom-up pixel buffer owned by the widget and asks it to blit the
// rectangles it changed; the widget copies them into its back buffer and
// repaints just those. Mouse, key and focus events go to the runtime as
// input event records, keys as Windows virtual-key and character codes.
//
// The widget also carries the external-interface calls: movies call the
// host functions registered here by name, and callFunction() calls a
// function of the movie.
class QtKinemoPlayer : public QWidget, public TZRKinemoPlayerInstance
{
    Q_OBJECT
public:
    explicit QtKinemoPlayer(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~QtKinemoPlayer() override;

    // Loads a movie from a local path or an http(s) address. Local paths
    // reach the runtime with '\' as the separator. Returns the runtime's
    // result, 2 without a runtime.
    virtual int loadMovie(int a, const QString &path, int b);
    // The movie size the runtime announced; invalid (-1 × -1) before that.
    virtual QSize movieSize() const;
    // Calls a function of the movie and returns its answer unparsed (empty
    // when there is none). `args` may be null.
    virtual QString callFunction(const char *name, const QList<QVariant> *args);
    // Draws `rect` of the back buffer onto `painter` at the same place.
    virtual void render(QPainter *painter, const QRect &rect);
    using QWidget::render;
    using QWidget::setCursor;

    // The colour shown where the movie has not drawn (also the runtime's
    // request); returns 0.
    int setBackgroundColor(int red, int green, int blue) override;

    // Makes `name` callable by the movie: the call reaches `slotName` of
    // `receiver`. `returnPrototype` is invalid for slots without a result,
    // else a bool, int or QString of the slot's return type.
    void registerCallback(const QString &name, QObject *receiver, const QString &slotName, QVariant returnPrototype);
    void unregisterCallback(const QString &name, QObject *receiver, const QString &slotName);
    // Calls from the movie being dispatched right now.
    int callDepth() const { return callbacks.callDepth(); }

    // Confines the movies loaded from now on: they may read below these
    // folders and reach these origins (besides their own place), nothing
    // else. With neither, a movie reaches nothing beyond its own place.
    void setConfinement(const QStringList &folders, const QStringList &origins);
    // The root of the movie's accessible tree; null without a runtime that
    // exposes one.
    QObject *accessibleScene() const { return sceneRoot; }
    // When set, every call from the movie is written to the debug output.
    void setTraceCalls(bool on) { traceCalls = on; }
    bool tracesCalls() const { return traceCalls; }

Q_SIGNALS:
    void cursorChangeRequest(KPCursor cursor);

protected:
    int getSize(int *width, int *height) override;
    int blitRect(int x, int y, int width, int height) override;
    int repaintRect(int top, int left, int bottom, int right) override;
    int movieSizeChanged(int width, int height) override;
    int setCursor(KPCursor cursor) override;
    TZRWord windowHandle() override;
    void *bitmapHandle() override;
    int trace(const char *text) override;
    int notify2(TZRWord a, TZRWord b) override;
    bool queryFlag() override;
    int logText(const char *text, TZRWord word) override;
    int CallAppFunction(const char *requestUtf8, char **result) override;
    int notify1(TZRWord a) override;
    int query0() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Tab belongs to the movie, not to the widget focus chain.
    bool focusNextPrevChild(bool next) override;

private:
    // The movie's pixels: on a high-density screen more than the widget's
    // units, which the runtime hears as the client size.
    QSize pixelSize() const;
    void makeBackBuffer();
    bool ensureBitmapMatches();
    void sendInput(int code, int x, int y = 0);
    void sendCharacters(const QString &text);

    bool traceCalls = false;
    QPointer<QObject> sceneRoot;
    // The runtime's question for the confinement is answered with these;
    // empty: the movie is not confined.
    QByteArray confinementGrants;
    int preferredWidth = -1;
    int preferredHeight = -1;
    std::unique_ptr<QImage> backBuffer;
    std::unique_ptr<BottomUpBitmap> dib;
    TZRRenderTarget renderTarget;
    KinemoCallRegistry callbacks;
};
