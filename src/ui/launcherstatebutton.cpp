/*
 * Draws an image button whose look follows a three-state machine driven by mouse events. The
 * button's fixed size comes from its normal image in LauncherPixmaps, widened to the left by any
 * text. Pressed can be entered only from Normal or Hover, and Hover only from Normal when a hover
 * image was given. Leaving the widget, or moving outside it, returns to Normal.
 */
#include "ui/launcherstatebutton.h"

#include "ui/launcherpixmaps.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Light grey for the label text, drawn over whatever is behind it.
const QColor TextColour(230, 230, 230);

} // namespace

LauncherStateButton::LauncherStateButton(QWidget *parent, int normalImage, int pressedImage, int hoverImage)
    : PtLabel(-1, parent)
{
    // Sets the widget's fixed size to the normal image, which the next line reads back as the
    // image width.
    setImages(normalImage, pressedImage, hoverImage);
    setFont(QFont(QStringLiteral("Corvin Web Pro"), 8, QFont::Normal));
    // The image width is fixed here; later setImages calls do not update it.
    m_imageWidth = width();
}

void LauncherStateButton::setImages(int normal, int pressed, int hover)
{
    m_normalImage = normal;
    m_pressedImage = pressed;
    // The size comes from the normal image only; the pressed and hover images are drawn at their
    // own size in the same place.
    const QSize size = gLauncherPixmaps->imageSize(normal);
    if (hover >= 0) {
        m_hoverImage = hover;
        // Mouse tracking delivers moves with no button held, which is what setHover needs.
        setMouseTracking(true);
        m_hoverEnabled = true;
    }
    setFixedSize(size);
    // A new image set always starts in Normal.
    if (m_state != Normal) {
        m_state = Normal;
        repaint();
    }
}

void LauncherStateButton::setText(const QString &text)
{
    m_text = text;
    if (!text.isEmpty()) {
        // The text's advance plus a 5-pixel gap. With text 40 wide and an image 20 wide, the
        // button becomes 65 wide.
        m_textWidth = fontMetrics().horizontalAdvance(text) + 5;
        setFixedWidth(m_imageWidth + m_textWidth);
    } else {
        setFixedWidth(m_imageWidth);
    }
}

void LauncherStateButton::changeState(State state)
{
    // Skipping an unchanged state avoids repainting on every mouse move.
    if (m_state == state)
        return;
    m_state = state;
    repaint();
}

void LauncherStateButton::setNormal()
{
    changeState(Normal);
}

void LauncherStateButton::setPressed()
{
    // A button that is already Pressed stays so.
    if (m_state == Normal || m_state == Hover)
        changeState(Pressed);
}

void LauncherStateButton::setHover()
{
    // Without a hover image there is nothing to show for it.
    if (m_state == Normal && m_hoverEnabled)
        changeState(Hover);
}

void LauncherStateButton::mousePressEvent(QMouseEvent *event)
{
    // Only the left button presses; other buttons are ignored.
    if (event->button() == Qt::LeftButton)
        setPressed();
}

void LauncherStateButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The button stays drawn pressed until the mouse moves or leaves.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT signalClicked();
}

void LauncherStateButton::mouseMoveEvent(QMouseEvent *event)
{
    // Moving outside while the left button is held also drops back to Normal.
    if (!rect().contains(event->position().toPoint())) {
        setNormal();
        return;
    }
    // Coming back inside with the left button still held shows Pressed again.
    if (event->buttons() == Qt::LeftButton)
        setPressed();
    else if (event->buttons() == Qt::NoButton && m_hoverEnabled)
        setHover();
}

void LauncherStateButton::leaveEvent(QEvent *event)
{
    // Pressed is left as it is on leave; only Hover falls back.
    if (m_hoverEnabled && m_state == Hover)
        changeState(Normal);
    PtLabel::leaveEvent(event);
}

void LauncherStateButton::paintEvent(QPaintEvent *)
{
    // Hover and Pressed use their images; every other state draws the normal one.
    const int image = m_state == Hover ? m_hoverImage : m_state == Pressed ? m_pressedImage : m_normalImage;
    QPainter painter(this);
    // The image is drawn at the right edge, leaving the text on the left.
    painter.drawImage(width() - m_imageWidth, 0, gLauncherPixmaps->image(image));
    if (!m_text.isEmpty()) {
        painter.setPen(TextColour);
        // The text baseline is at y = 12 from the top, starting at the left edge.
        painter.drawText(0, 12, m_text);
    }
}
