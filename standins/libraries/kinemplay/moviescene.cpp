#include "moviescene.h"
#include "framedelivery.h"
#include "movieaccessibility.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QtQuick/private/qquickrendercontrol_p.h>
#include <QtQuick/private/qquickwindow_p.h>
#include <QtQuick/private/qsgsoftwarerenderer_p.h>

// Qt Quick lets the root of a scene take the keyboard focus only while the
// application's focus window is the scene's window or the window the scene
// is shown in; it asks the render control's private side which that is
// (not renderWindow(), which would also move the scene's cursors to that
// window, away from where the runtime reads them for the host). The host's
// widget sits in the focus window whenever it hands the scene the focus.
class SceneRenderControlPrivate : public QQuickRenderControlPrivate
{
public:
    using QQuickRenderControlPrivate::QQuickRenderControlPrivate;

    bool isRenderWindow(const QWindow *window) override { return window && window == shownIn; }

    QPointer<QWindow> shownIn;
};

class SceneRenderControl : public QQuickRenderControl
{
public:
    SceneRenderControl()
        : QQuickRenderControl(*new SceneRenderControlPrivate(this))
    { }

    void takeFocus(QQuickWindow *scene)
    {
        static_cast<SceneRenderControlPrivate *>(QObjectPrivate::get(this))->shownIn = QGuiApplication::focusWindow();
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(scene, &focusIn);
    }
};

namespace {

// The renderer reports in scene units; the frame is compared in pixels,
// every pixel a unit touches included.
QRegion toPixels(const QRegion &units, qreal pixelRatio)
{
    if (pixelRatio == 1)
        return units;
    QRegion pixels;
    for (const QRect &rect : units)
        pixels += QRectF(QPointF(rect.topLeft()) * pixelRatio, QSizeF(rect.size()) * pixelRatio).toAlignedRect();
    return pixels;
}

} // namespace

MovieScene::MovieScene()
    : m_control(std::make_unique<SceneRenderControl>())
    , m_window(std::make_unique<QQuickWindow>(m_control.get()))
{
    // The software renderer needs no graphics context, so the render
    // control is used without initialize().
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(0);
    connect(&m_frameTimer, &QTimer::timeout, this, &MovieScene::renderFrame);
    connect(m_control.get(), &QQuickRenderControl::sceneChanged, this, [this] {
        m_needsSync = true;
        scheduleFrame();
    });
    connect(m_control.get(), &QQuickRenderControl::renderRequested, this, &MovieScene::scheduleFrame);
}

MovieScene::~MovieScene()
{
    m_frameTimer.stop();
    MovieAccessibility::detach(m_window.get());
    // The window belongs to the render control and goes first.
    m_window.reset();
}

void MovieScene::setTarget(uchar *bits, QSize size, int bytesPerRow, qreal pixelRatio, QSize units)
{
    m_targetBits = bits;
    m_targetBytesPerRow = bytesPerRow;
    m_frame = QImage(size, QImage::Format_RGB32);
    m_frame.fill(m_window->color());
    // The software renderer scales by the image's ratio; the scene keeps
    // its units.
    m_frame.setDevicePixelRatio(pixelRatio);
    m_window->setGeometry(QRect(QPoint(), units));
    m_window->contentItem()->setSize(units);
    QQuickRenderTarget target = QQuickRenderTarget::fromPaintDevice(&m_frame);
    target.setDevicePixelRatio(pixelRatio);
    m_window->setRenderTarget(target);
    m_needsSync = true;
    m_fullFrameNeeded = true;
    scheduleFrame();
}

void MovieScene::focusIn()
{
    m_control->takeFocus(m_window.get());
}

void MovieScene::focusOut()
{
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(m_window.get(), &focusOut);
}

void MovieScene::clearTarget()
{
    m_targetBits = nullptr;
    m_targetBytesPerRow = 0;
}

void MovieScene::scheduleFrame()
{
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

void MovieScene::renderFrame()
{
    // Without a target the frame waits; setTarget() asks for it again.
    if (!m_targetBits || m_frame.isNull())
        return;
    m_control->polishItems();
    m_control->beginFrame();
    if (m_needsSync) {
        m_control->sync();
        m_needsSync = false;
    }
    m_control->render();
    m_control->endFrame();
    // The software renderer knows what it repainted; only there can the
    // frame differ from the target. A first frame, or another renderer,
    // is compared whole.
    const auto *renderer
        = dynamic_cast<const QSGSoftwareRenderer *>(QQuickWindowPrivate::get(m_window.get())->renderer);
    const QRegion repainted = renderer && !m_fullFrameNeeded
        ? toPixels(renderer->flushRegion(), m_frame.devicePixelRatio())
        : QRegion(m_frame.rect());
    m_fullFrameNeeded = false;
    const QList<QRect> changed = deliverChangedPixels(m_frame, m_targetBits, m_targetBytesPerRow, repainted);
    if (!changed.isEmpty())
        Q_EMIT frameDelivered(changed);
}
