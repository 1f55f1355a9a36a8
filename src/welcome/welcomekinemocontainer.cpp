/*
 * A player widget that passes mouse presses, moves and releases to its Welcome widget before the
 * player handles them itself; press and move pass global screen coordinates.
 */
#include "welcome/welcomekinemocontainer.h"

#include "welcome/welcomewidget.h"

#include <QMouseEvent>

WelcomeKinemoContainer::WelcomeKinemoContainer(WelcomeWidget *welcome)
    : QtKinemoPlayer(welcome)
    , m_welcome(welcome)
{ }

void WelcomeKinemoContainer::mousePressEvent(QMouseEvent *event)
{
    // Global rather than widget-local coordinates are passed, rounded from floating point to an
    // integer point.
    const QPoint global = event->globalPosition().toPoint();
    m_welcome->slotKinemoMouseDownEvent(global.x(), global.y());
    QtKinemoPlayer::mousePressEvent(event);
}

void WelcomeKinemoContainer::mouseReleaseEvent(QMouseEvent *event)
{
    m_welcome->slotKinemoMouseUpEvent();
    QtKinemoPlayer::mouseReleaseEvent(event);
}

void WelcomeKinemoContainer::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    m_welcome->slotKinemoMouseMoveEvent(global.x(), global.y());
    QtKinemoPlayer::mouseMoveEvent(event);
}
