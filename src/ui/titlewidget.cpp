/*
 * A title bar that paints its tile, its end images, an optional icon and the caption, with the
 * icon and caption dimmed while the bar is inactive. Its close button closes the owner. A press
 * first offers the drag to the window system. When that fails, press, move and release events move
 * the parent by the mouse's travel in screen coordinates.
 */
#include "ui/titlewidget.h"

#include "localization/zstringlookup.h"
#include "ui/launcherpixmaps.h"
#include "ui/launcherstatebutton.h"
#include "ui/systemmove.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

const QColor TitleWidget::ActiveTextColour(240, 240, 240);
const QColor TitleWidget::InactiveTextColour(192, 192, 192);

TitleWidget::TitleWidget(const LauncherPixmaps &frame, const QString &caption, QWidget *owner,
                         const QString &objectName, int iconIndex, bool hideCloseButton)
    : PtCustomWidgetBase(frame, owner, objectName)
    , m_leftImage(LauncherPixmaps::FrameUpperLeft)
    , m_rightImage(LauncherPixmaps::FrameUpperRight)
    , m_tileImage(LauncherPixmaps::FrameTop)
    , m_caption(caption)
    , m_iconIndex(iconIndex)
{
    // A negative index means no icon; the dimmed copy is made once here rather than on each paint.
    if (iconIndex >= 0) {
        m_icon = frame.image(iconIndex);
        m_dimmedIcon = dimmedImage(m_icon);
    }
    setFixedHeight(frame.imageSize(m_leftImage).height());
    setMouseTracking(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    if (!hideCloseButton) {
        m_closeButton = new LauncherStateButton(this, LauncherPixmaps::CloseNormal, LauncherPixmaps::ClosePressed,
                                                LauncherPixmaps::CloseHover);
        m_closeButton->setObjectName(QStringLiteral("mainwindow.closebutton"));
        m_closeButton->setToolTip(ZStringToQString("$$$/PtMainWindow/Close=Close"));
        // Without an owner the button is built but closes nothing.
        if (owner)
            connect(m_closeButton, qOverload<>(&PtLabel::signalClicked), owner, &QWidget::close);
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        column->addSpacing(1);
        column->addStretch();
        column->addWidget(m_closeButton);
        column->addStretch();
        row->addLayout(column);
    }
    row->addSpacing(6);
}

void TitleWidget::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QImage TitleWidget::dimmedImage(const QImage &image)
{
    if (image.depth() != 32 || !image.hasAlphaChannel())
        return image;
    QImage dimmed = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dimmed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(dimmed.scanLine(y));
        for (int x = 0; x < dimmed.width(); ++x) {
            const QRgb pixel = line[x];
            const uint alpha = qAlpha(pixel);
            if (alpha == 0) {
                // Fully transparent pixels become transparent black, whatever colour they held.
                line[x] = 0;
                continue;
            }
            // The weighted channels are shifted right by 22 bits into a grey level; white (255,
            // 255, 255) gives 255.
            const uint grey
                = (qGreen(pixel) * 2484419u + qRed(pixel) * 1263155u + qBlue(pixel) * 463114u + 8192u) >> 22;
            const uint scaled = alpha * 102u;
            // A rounded division of alpha times 102 by 255: alpha 255 gives 26010, plus 128 is
            // 26138, plus 26138 >> 8 = 102 is 26240, and 26240 >> 8 = 102.
            const uint newAlpha = (scaled + 128u + ((scaled + 128u) >> 8)) >> 8;
            line[x] = qRgba(int(grey), int(grey), int(grey), int(newAlpha));
        }
    }
    return dimmed;
}

void TitleWidget::mousePressEvent(QMouseEvent *event)
{
    PtCustomWidgetBase::mousePressEvent(event);
    // The base class has already emitted signalMouseDown; a press with only the right button held
    // starts no drag.
    if (event->buttons() == Qt::RightButton)
        return;
    // When the window system takes the drag, m_dragging stays false and the move events below do
    // nothing.
    if (StartSystemMove(parentWidget()))
        return;
    m_dragging = true;
    // Screen positions: the bar moves with the window while dragging, so
    // positions within it would lag behind the mouse.
    m_pressMouse = event->globalPosition().toPoint();
    m_pressWindow = parentWidget() ? parentWidget()->pos() : pos();
}

void TitleWidget::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    if (!m_dragging || !parentWidget())
        return;
    // The new position is the window's position at press plus the mouse's travel: pressed at (500,
    // 300) with the window at (100, 50), the mouse at (520, 310) puts the window at (120, 60).
    parentWidget()->move(m_pressWindow + (event->globalPosition().toPoint() - m_pressMouse));
}

void TitleWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    PtCustomWidgetBase::mouseReleaseEvent(event);
}

void TitleWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), QPixmap::fromImage(frame().image(m_tileImage)));
    painter.drawImage(0, 0, frame().image(m_leftImage));
    painter.drawImage(width() - frame().imageSize(m_rightImage).width(), 0, frame().image(m_rightImage));
    painter.setFont(QFont(QStringLiteral("Corvin Web Pro"), 10, QFont::Normal));
    if (m_iconIndex >= 0)
        drawIcon(painter);
    drawCaption(painter);
}

void TitleWidget::drawIcon(QPainter &painter)
{
    painter.drawImage(9, 5, m_active ? m_icon : m_dimmedIcon);
}

void TitleWidget::drawCaption(QPainter &painter)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int x = m_iconIndex >= 0 ? 30 : 9;
    // Centres the text box and adds half the descent: height 30, font height 16, ascent 13 and
    // descent 3 give 7 + 13 + 1 = 21.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent() + metrics.descent() / 2;
    painter.setPen(m_active ? ActiveTextColour : InactiveTextColour);
    painter.drawText(x, baseline, m_caption);
}
