#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <memory>

class QQuickWindow;
class SceneRenderControl;

// A Qt Quick scene rendered by the software renderer in an offscreen
// window. A frame is rendered only when the scene changed; its changed
// pixels go into the host's bottom-up target, and the rectangles that
// cover them are reported. A still scene costs nothing: no timer runs.
class MovieScene : public QObject
{
    Q_OBJECT
public:
    MovieScene();
    ~MovieScene() override;

    QQuickWindow *window() const { return m_window.get(); }

    // The host's pixels: `size` pixels of 32 bits, rows bottom-up, with
    // `pixelRatio` pixels to the scene's unit and `units` the scene's size.
    void setTarget(uchar *bits, QSize size, int bytesPerRow, qreal pixelRatio, QSize units);
    void clearTarget();
    bool hasTarget() const { return m_targetBits != nullptr; }

    // The host's widget took or lost the keyboard focus. On focusIn() the
    // scene takes the focus of the application's focus window, the host's.
    void focusIn();
    void focusOut();

Q_SIGNALS:
    void frameDelivered(const QList<QRect> &changed);

private:
    void scheduleFrame();
    void renderFrame();

    std::unique_ptr<SceneRenderControl> m_control;
    std::unique_ptr<QQuickWindow> m_window;
    QImage m_frame;
    uchar *m_targetBits = nullptr;
    int m_targetBytesPerRow = 0;
    // The target is new: every pixel is compared, not only the repainted ones.
    bool m_fullFrameNeeded = true;
    bool m_needsSync = true;
    QTimer m_frameTimer;
};
