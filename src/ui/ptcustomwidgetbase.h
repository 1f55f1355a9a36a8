#pragma once

#include <QWidget>

class LauncherPixmaps;

// A painted frame piece: it draws with the chrome images and fills its
// background with the frame colour.
class PtCustomWidgetBase : public QWidget
{
    Q_OBJECT
public:
    static const QColor FrameColour;

    PtCustomWidgetBase(const LauncherPixmaps &frame, QWidget *owner, const QString &objectName);
    ~PtCustomWidgetBase() override;

Q_SIGNALS:
    // Any button pressed or released on the piece; a dialog may pass them on.
    void signalMouseDown();
    void signalMouseUp();

protected:
    const LauncherPixmaps &frame() const { return m_frame; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const LauncherPixmaps &m_frame;
};

// The strip on the left or right of a dialog: its tile repeated downwards.
class SideWidget : public PtCustomWidgetBase
{
    Q_OBJECT
public:
    enum Side { Left, Right };
    SideWidget(const LauncherPixmaps &frame, Side side, QWidget *owner, const QString &objectName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isLeft;
};

// The strip below a dialog's content: its tile over the whole strip.
class BottomWidget : public PtCustomWidgetBase
{
    Q_OBJECT
public:
    BottomWidget(const LauncherPixmaps &frame, QWidget *owner, const QString &objectName);

protected:
    void paintEvent(QPaintEvent *event) override;
};
