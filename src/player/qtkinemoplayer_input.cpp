#include "player/qtkinemoplayer.h"
#include "player/virtualkeys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

// Input reaches the runtime the way window messages would: buttons alike,
// key down and up with virtual-key codes, typed text as UTF-16 character
// codes after the key down that produced it.

void QtKinemoPlayer::sendInput(int code, int x, int y)
{
    const TZRInputEvent record{code, x, y};
    sendEvent(&record);
}

void QtKinemoPlayer::sendCharacters(const QString &text)
{
    for (const QChar unit : text)
        sendInput(TZRInputEvent::Character, unit.unicode());
}

void QtKinemoPlayer::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    sendInput(TZRInputEvent::MouseDown, at.x(), at.y());
}

void QtKinemoPlayer::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    sendInput(TZRInputEvent::MouseUp, at.x(), at.y());
}

void QtKinemoPlayer::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    sendInput(TZRInputEvent::MouseMove, at.x(), at.y());
}

void QtKinemoPlayer::keyPressEvent(QKeyEvent *event)
{
    if (const int virtualKey = VirtualKeys::fromQtKey(event->key(), event->modifiers()))
        sendInput(TZRInputEvent::KeyDown, virtualKey);
    sendCharacters(event->text());
    event->accept();
}

void QtKinemoPlayer::keyReleaseEvent(QKeyEvent *event)
{
    // A held key repeats its key down only, as the system does.
    if (!event->isAutoRepeat()) {
        if (const int virtualKey = VirtualKeys::fromQtKey(event->key(), event->modifiers()))
            sendInput(TZRInputEvent::KeyUp, virtualKey);
    }
    event->accept();
}

void QtKinemoPlayer::inputMethodEvent(QInputMethodEvent *event)
{
    sendCharacters(event->commitString());
    event->accept();
}

void QtKinemoPlayer::focusInEvent(QFocusEvent *)
{
    // The control in focus shows it, and assistive tools hear of it, before
    // the first key.
    focusGained();
}

void QtKinemoPlayer::focusOutEvent(QFocusEvent *)
{
    focusLost();
}

bool QtKinemoPlayer::focusNextPrevChild(bool next)
{
    if (hasPlayer())
        return false;
    return QWidget::focusNextPrevChild(next);
}
