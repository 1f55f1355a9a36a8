/*
 * Carries out the widget side of the runtime contract: the host callbacks the runtime calls, and
 * the Qt events that feed them. The runtime draws into `dib`, a bitmap sized in device pixels.
 * blitRect copies changed rows into `backBuffer`, and paintEvent draws from that buffer through
 * render(). ensureBitmapMatches keeps both buffers at pixelSize() and gives the runtime a new
 * render target when the size or density changes. Calls in both directions travel as UTF-8 invoke
 * documents. CallAppFunction parses and dispatches the movie's requests, and callFunction sends a
 * request to the movie and frees its answer through the runtime's allocator.
 */
#include "player/qtkinemoplayer.h"
#include "player/bottomupbitmap.h"
#include "player/invokedocument.h"
#include "player/kinemoplayeraccessible.h"
#include "player/playerlogging_p.h"
#include "player/qtkinemoparser.h"

#include "platform/applicationinstance.h"

#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

#include <cstdlib>
#include <cstring>

namespace {
// Registering during static initialization lets KPCursor travel as a queued signal argument before
// any player exists.
const int kpCursorType = qRegisterMetaType<KPCursor>("KPCursor");
} // namespace

QtKinemoPlayer::QtKinemoPlayer(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    Q_UNUSED(kpCursorType);
    // The widget paints its whole area from the back buffer, so Qt need not clear it first.
    setAttribute(Qt::WA_NoSystemBackground);
    // Tracking delivers move events even when no button is pressed, so hovering reaches the movie.
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("KinemoPlayer"));
    // Without a runtime the widget just shows its background.
    initialize(Platform::applicationInstance());
    setAttribute(Qt::WA_InputMethodEnabled);
    // Before any movie is built, so that its controls are known as the
    // movie's from the start.
    KinemoPlayerAccessible::installFactory();
    // Null when there is no runtime or it has no accessible scene entry.
    sceneRoot = attachAccessibleScene(this);
}

QtKinemoPlayer::~QtKinemoPlayer()
{
    // The player record is destroyed before the bitmap that was handed to the runtime as its
    // render target is freed.
    destroyPlayer();
    dib.reset();
    backBuffer.reset();
}

int QtKinemoPlayer::loadMovie(int a, const QString &path, int b)
{
    QString location = path;
    if (!QUrl(path).scheme().toLower().contains(QLatin1String("http")))
        location.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The temporary UTF-8 buffer lives until the end of this full expression, which covers the
    // call.
    return TZRKinemoPlayerInstance::loadMovie(a, location.toUtf8().constData(), b);
}

QSize QtKinemoPlayer::movieSize() const
{
    return QSize(preferredWidth, preferredHeight);
}

QString QtKinemoPlayer::callFunction(const char *name, const QList<QVariant> *args)
{
    const QByteArray request = InvokeDocument::request(name, args).toUtf8();
    char *result = nullptr;
    callMovieFunction(request.constData(), &result);
    const QString answer = QString::fromUtf8(result);
    // The runtime allocated the answer, so it goes back through the host free entry. A null result
    // gives an empty string.
    freeRuntimeBlock(result);
    return answer;
}

namespace {

// The widget's units to the movie's pixels and back: on a high-density
// screen the movie has more pixels than the widget has units.
QRectF pixelsOf(const QRect &units, qreal ratio)
{
    // At ratio 2, the unit rect (10,20 30×40) becomes the pixel rect (20,40 60×80).
    return QRectF(QPointF(units.topLeft()) * ratio, QSizeF(units.size()) * ratio);
}

QRect unitsOf(const QRect &pixels, qreal ratio)
{
    // toAlignedRect rounds outwards. At ratio 2, the pixel rect (3,3 3×3) is (1.5,1.5 1.5×1.5) in
    // units and becomes (1,1 2×2).
    return QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio).toAlignedRect();
}

} // namespace

QSize QtKinemoPlayer::pixelSize() const
{
    const qreal ratio = devicePixelRatioF();
    // Each side is rounded on its own: a 101×50 widget at ratio 1.5 is 152×75 pixels.
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void QtKinemoPlayer::render(QPainter *painter, const QRect &rect)
{
    if (backBuffer)
        painter->drawImage(QRectF(rect), *backBuffer, pixelsOf(rect, backBuffer->devicePixelRatio()));
}

void QtKinemoPlayer::registerCallback(const QString &name, QObject *receiver, const QString &slotName,
                                      QVariant returnPrototype)
{
    callbacks.registerCallback(name, receiver, slotName, returnPrototype);
}

void QtKinemoPlayer::unregisterCallback(const QString &name, QObject *receiver, const QString &slotName)
{
    callbacks.unregisterCallback(name, receiver, slotName);
}

void QtKinemoPlayer::setConfinement(const QStringList &folders, const QStringList &origins)
{
    // The grants are never empty after this call: with no folders and no origins they read just
    // "none". With one folder F they read "none", a newline, then "folder F".
    QStringList grants{QStringLiteral("none")};
    for (const QString &folder : folders)
        grants.append(QLatin1String("folder ") + folder);
    for (const QString &origin : origins)
        grants.append(QLatin1String("origin ") + origin);
    confinementGrants = grants.join(QLatin1Char('\n')).toUtf8();
}

int QtKinemoPlayer::CallAppFunction(const char *requestUtf8, char **result)
{
    // Returns 0 in every case; only *result tells the runtime whether there was an answer.
    if (!requestUtf8)
        return 0;
    QtKinemoParser parser;
    const bool parsed = parser.parse(QByteArray(requestUtf8));
    // The runtime's own question is no call of the movie's; a movie may ask
    // it too, and learns no more.
    const bool confinement = parsed && parser.name() == QLatin1String(KinemoHost::ConfinementFunction);
    if (traceCalls && !confinement)
        qCInfo(lcPlayer).noquote() << "QtKinemoPlayer::CallAppFunction:" << QString::fromUtf8(requestUtf8);
    if (!parsed)
        return 0;
    // If no grants are stored, the confinement question gets no answer. Every other call gets
    // whatever the registry's dispatch returns, possibly nothing.
    const std::optional<QString> reply = confinement
        ? (confinementGrants.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(confinementGrants)))
        : callbacks.dispatch(parser);
    // Without an answer, *result is left untouched.
    if (!reply || !result)
        return 0;
    const QByteArray utf8 = reply->toUtf8();
    // The runtime frees the block with host entry 2, that is with free().
    if (auto *block = static_cast<char *>(std::malloc(size_t(utf8.size()) + 1))) {
        // Copies size() + 1 bytes, which includes the terminating zero that QByteArray keeps after
        // its data.
        std::memcpy(block, utf8.constData(), size_t(utf8.size()) + 1);
        *result = block;
    }
    return 0;
}

void QtKinemoPlayer::makeBackBuffer()
{
    // Recreated rather than resized: the old contents are dropped and the new buffer shows the
    // background colour until the runtime blits into it.
    backBuffer = std::make_unique<QImage>(pixelSize(), QImage::Format_RGB32);
    backBuffer->setDevicePixelRatio(devicePixelRatioF());
    backBuffer->fill(palette().color(backgroundRole()));
}

bool QtKinemoPlayer::ensureBitmapMatches()
{
    if (!hasPlayer() || !backBuffer)
        return false;
    const QSize pixels = pixelSize();
    // Both buffers already match, so the runtime keeps its current target.
    if (dib && dib->size() == pixels && backBuffer->size() == pixels)
        return true;
    // Moved to a screen of another density, the widget keeps its size.
    if (backBuffer->size() != pixels)
        makeBackBuffer();
    // The runtime lets go of the old bitmap before the next line replaces it.
    releaseRenderTarget();
    dib = std::make_unique<BottomUpBitmap>(pixels);
    // Zeroed first, so any field not set below starts at zero.
    renderTarget = TZRRenderTarget{};
    renderTarget.bits = dib->bits();
    renderTarget.width = dib->width();
    renderTarget.height = dib->height();
    renderTarget.bitsPerPixel = 32;
    renderTarget.bytesPerRow = dib->bytesPerRow();
    renderTarget.flag = renderTargetFlag ? 1 : 0;
    renderTarget.format = 7;
    setRenderTarget(&renderTarget);
    return true;
}

int QtKinemoPlayer::blitRect(int x, int y, int w, int h)
{
    // In the target's pixels. Negative coordinates or sizes would copy
    // outside both buffers.
    const QSize pixels = pixelSize();
    // Returns 1 for a rectangle outside the target, such as x 90 and w 20 on a target 100 pixels
    // wide. The qint64 sums keep x + w from overflowing int.
    if (x < 0 || y < 0 || w < 0 || h < 0 || qint64(x) + w > pixels.width() || qint64(y) + h > pixels.height())
        return 1;
    // An empty rectangle or a missing bitmap is not an error, only nothing to copy.
    if (!ensureBitmapMatches() || !dib->bits() || w == 0 || h == 0)
        return 0;
    const QRect area(x, y, w, h);
    // Both buffers lag behind a size change that Qt has not delivered yet.
    if (!backBuffer->rect().contains(area) || !QRect(QPoint(), dib->size()).contains(area))
        return 0;
    const size_t rowBytes = size_t(w) * 4;
    for (int row = y; row < y + h; ++row)
        std::memcpy(backBuffer->scanLine(row) + qsizetype(x) * 4, dib->topDownRow(row) + qsizetype(x) * 4, rowBytes);
    // Only the copied area is scheduled for repainting, converted to widget units.
    update(unitsOf(area, backBuffer->devicePixelRatio()));
    return 0;
}

int QtKinemoPlayer::repaintRect(int top, int left, int bottom, int right)
{
    // In the target's pixels; bottom and right lie just outside the
    // rectangle. One that leaves the widget or is turned inside out is
    // ignored: Qt would read a negative size as "up to the edge".
    const QSize pixels = pixelSize();
    // With top 10 and bottom 5 the rectangle is inside out and ignored. With top 10 and bottom 10
    // it passes here but draws nothing.
    if (top < 0 || left < 0 || bottom < top || right < left || bottom > pixels.height() || right > pixels.width())
        return 0;
    // Runs even for an empty rectangle, so the buffers still follow the current size.
    ensureBitmapMatches();
    if (bottom > top && right > left)
        repaint(unitsOf(QRect(left, top, right - left, bottom - top), devicePixelRatioF()));
    return 0;
}

int QtKinemoPlayer::getSize(int *w, int *h)
{
    // Given in widget units, not pixels.
    if (w)
        *w = width();
    if (h)
        *h = height();
    return 0;
}

int QtKinemoPlayer::setBackgroundColor(int red, int green, int blue)
{
    QPalette colours = palette();
    colours.setBrush(QPalette::All, backgroundRole(),
                     QColor(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255), 255));
    setPalette(colours);
    // Without this, Qt would not fill the background with the palette brush.
    setAutoFillBackground(true);
    return 0;
}

int QtKinemoPlayer::movieSizeChanged(int w, int h)
{
    preferredWidth = w;
    preferredHeight = h;
    // Returns 1 only when both sides differ from the widget's. If either side matches, the buffers
    // are checked again and 0 is returned.
    if (w != width() && h != height())
        return 1;
    ensureBitmapMatches();
    return 0;
}

int QtKinemoPlayer::setCursor(KPCursor cursor)
{
    // The widget does not change its own cursor; whoever is connected to the signal decides.
    Q_EMIT cursorChangeRequest(cursor);
    return 0;
}

TZRWord QtKinemoPlayer::windowHandle()
{
    // winId() gives the widget a native window if it had none.
    return TZRWord(winId());
}

void *QtKinemoPlayer::bitmapHandle()
{
    // The bitmap object itself, null before the first render target is made.
    return dib.get();
}

int QtKinemoPlayer::trace(const char *text)
{
    if (text)
        qCInfo(lcPlayer).noquote() << QString::fromUtf8(text);
    return 0;
}

int QtKinemoPlayer::logText(const char *text, TZRWord)
{
    if (text)
        qCInfo(lcPlayer).noquote() << QString::fromUtf8(text);
    return 0;
}

int QtKinemoPlayer::notify2(TZRWord, TZRWord)
{
    return 0;
}

bool QtKinemoPlayer::queryFlag()
{
    return true;
}

int QtKinemoPlayer::notify1(TZRWord)
{
    return 0;
}

int QtKinemoPlayer::query0()
{
    return 0;
}

void QtKinemoPlayer::paintEvent(QPaintEvent *event)
{
    if (!backBuffer)
        return;
    // After a move to a screen of another density the widget size stays the same, so no resize
    // event renews the buffers.
    if (backBuffer->size() != pixelSize())
        ensureBitmapMatches();
    QPainter painter(this);
    render(&painter, event->rect());
}

void QtKinemoPlayer::resizeEvent(QResizeEvent *)
{
    // Without a runtime only the back buffer is made, and it shows the background colour.
    makeBackBuffer();
    ensureBitmapMatches();
}
