/*
 * Every press emits all three press overloads. Clicks, right clicks and releases count only when
 * the button comes up inside the label.
 */
#include "ui/ptlabel.h"

#include <QMouseEvent>

PtLabel::PtLabel(int index, QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_index(index)
{ }

void PtLabel::emitPress(QMouseEvent *event)
{
    Q_EMIT signalMousePress();
    Q_EMIT signalMousePress(event);
    Q_EMIT signalMousePress(m_index, event);
}

void PtLabel::mousePressEvent(QMouseEvent *event)
{
    emitPress(event);
}

void PtLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label, after dragging away, emits nothing at all.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton) {
        Q_EMIT signalClicked();
        Q_EMIT signalClicked(m_index);
        Q_EMIT signalClicked(this);
    } else if (event->button() == Qt::RightButton) {
        Q_EMIT signalRightClicked(m_index);
    }
    Q_EMIT signalMouseRelease(m_index, event);
}

void PtLabel::mouseMoveEvent(QMouseEvent *event)
{
    // Left plus another button emits nothing.
    if (event->buttons() == Qt::LeftButton)
        Q_EMIT signalMouseMove(m_index, event);
}

void PtLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier))
        return;
    // Shift double clicks are dropped, and a Ctrl double click counts as one more press instead of
    // a double click.
    if (event->modifiers() & Qt::ControlModifier) {
        emitPress(event);
        return;
    }
    Q_EMIT signalMouseDoubleClicked(m_index);
    Q_EMIT signalMouseDoubleClicked(m_index, event);
}
