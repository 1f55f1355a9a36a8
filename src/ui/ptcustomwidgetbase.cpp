/*
 * Frame pieces for the custom dialogs. Each piece fills its background with FrameColour through
 * its palette and turns button presses and releases into signals. It draws from a LauncherPixmaps
 * held by reference, which must outlive the piece. The side strip repeats its tile downwards, and
 * the bottom strip tiles its image over the whole strip.
 */
#include "ui/ptcustomwidgetbase.h"

#include "ui/launcherpixmaps.h"

#include <QPainter>

const QColor PtCustomWidgetBase::FrameColour(60, 60, 60);

PtCustomWidgetBase::PtCustomWidgetBase(const LauncherPixmaps &frame, QWidget *owner, const QString &objectName)
    : QWidget(owner)
    , m_frame(frame)
{
    setObjectName(objectName);
    QPalette palette = this->palette();
    // With autofill on, the background brush is painted before paintEvent, so any area the images
    // leave uncovered or transparent shows FrameColour.
    palette.setBrush(backgroundRole(), QBrush(FrameColour, Qt::SolidPattern));
    setPalette(palette);
    setAutoFillBackground(true);
}

PtCustomWidgetBase::~PtCustomWidgetBase() = default;

void PtCustomWidgetBase::mousePressEvent(QMouseEvent *)
{
    Q_EMIT signalMouseDown();
}

void PtCustomWidgetBase::mouseReleaseEvent(QMouseEvent *)
{
    Q_EMIT signalMouseUp();
}

SideWidget::SideWidget(const LauncherPixmaps &frame, Side side, QWidget *owner, const QString &objectName)
    : PtCustomWidgetBase(frame, owner, objectName)
    , m_isLeft(side == Left)
{
    setFixedWidth(frame.imageSize(LauncherPixmaps::FrameLeft).width());
}

void SideWidget::paintEvent(QPaintEvent *)
{
    const int index = m_isLeft ? LauncherPixmaps::FrameLeft : LauncherPixmaps::FrameRight;
    const int tileHeight = frame().imageSize(index).height();
    // A zero tile height would keep y at 0 and never end the loop, so nothing is drawn.
    if (tileHeight <= 0)
        return;
    QPainter painter(this);
    for (int y = 0; y < height(); y += tileHeight)
        painter.drawImage(0, y, frame().image(index));
}

BottomWidget::BottomWidget(const LauncherPixmaps &frame, QWidget *owner, const QString &objectName)
    : PtCustomWidgetBase(frame, owner, objectName)
{
    setFixedHeight(frame.imageSize(LauncherPixmaps::FrameBottom).height());
}

void BottomWidget::paintEvent(QPaintEvent *)
{
    // The corner images belong to a window with chrome, which this system never shows.
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), QPixmap::fromImage(frame().image(LauncherPixmaps::FrameBottom)));
}
