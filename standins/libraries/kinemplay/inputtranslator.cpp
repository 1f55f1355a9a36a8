/*
 * Converts host input records into Qt mouse and key events sent synchronously to the scene window.
 * It keeps the state the records lack: the modifiers held (from the Shift, Ctrl and Alt key
 * records), whether the left button is down, and a pending high surrogate from character records.
 * Timestamps come from a clock started at construction. releaseAll clears the held state.
 */
#include "inputtranslator.h"

#include "player/virtualkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Maps the three modifier key codes to Qt modifiers. Any other key gives none and so leaves the
// modifier state unchanged.
Qt::KeyboardModifier modifierOfKey(int virtualKey)
{
    switch (virtualKey) {
    case 0x10:
        return Qt::ShiftModifier;
    case 0x11:
        return Qt::ControlModifier;
    case 0x12:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

InputTranslator::InputTranslator()
{
    m_clock.start();
}

void InputTranslator::deliver(QWindow *scene, const TZRInputEvent &event)
{
    // Character records carry their UTF-16 unit in x. Other codes are dropped.
    switch (event.code) {
    case TZRInputEvent::MouseDown:
    case TZRInputEvent::MouseUp:
    case TZRInputEvent::MouseMove:
        deliverMouse(scene, event);
        break;
    case TZRInputEvent::KeyDown:
    case TZRInputEvent::KeyUp:
        deliverKey(scene, event);
        break;
    case TZRInputEvent::Character:
        deliverCharacter(scene, char16_t(event.x));
        break;
    default:
        break;
    }
}

void InputTranslator::releaseAll()
{
    m_modifiers = Qt::NoModifier;
    m_buttons = Qt::NoButton;
    m_highSurrogate = 0;
}

// Only the left button is tracked: a down record presses it and an up record releases it. Moves
// carry the current button state.
void InputTranslator::deliverMouse(QWindow *scene, const TZRInputEvent &event)
{
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    if (event.code == TZRInputEvent::MouseDown) {
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        m_buttons = Qt::LeftButton;
    } else if (event.code == TZRInputEvent::MouseUp) {
        // A release without a press (the press went to another window)
        // would confuse the scene's grabbers.
        if (!m_buttons)
            return;
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        m_buttons = Qt::NoButton;
    }
    const QPointF at(event.x, event.y);
    QMouseEvent mouse(type, at, at, scene->mapToGlobal(at), button, m_buttons, m_modifiers);
    mouse.setTimestamp(quint64(m_clock.elapsed()));
    QCoreApplication::sendEvent(scene, &mouse);
}

// A modifier is added before its own press event and removed only after its release event. So
// Shift down arrives with Shift already set, and Shift up still carries it.
void InputTranslator::deliverKey(QWindow *scene, const TZRInputEvent &event)
{
    const bool down = event.code == TZRInputEvent::KeyDown;
    const Qt::KeyboardModifier modifier = modifierOfKey(event.x);
    if (down)
        m_modifiers |= modifier;
    const Qt::Key key = VirtualKeys::toQtKey(event.x);
    QKeyEvent keyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key, m_modifiers);
    QCoreApplication::sendEvent(scene, &keyEvent);
    if (!down)
        m_modifiers &= ~modifier;
}

// A high surrogate is held until the next unit. A low surrogate without one is dropped, and any
// other unit clears the pending one. For example, U+1F600 arrives as 0xD83D then 0xDE00 and is
// sent as one two-unit string.
void InputTranslator::deliverCharacter(QWindow *scene, char16_t unit)
{
    if (QChar::isHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    QString text;
    if (QChar::isLowSurrogate(unit)) {
        if (!m_highSurrogate)
            return;
        const QChar pair[] = {QChar(m_highSurrogate), QChar(unit)};
        text = QString(pair, 2);
    } else {
        text = QString(QChar(unit));
    }
    m_highSurrogate = 0;
    // Control characters come with their key down already (Backspace,
    // Enter, Ctrl+letter); typing them again would act twice.
    if (unit < 0x20 || unit == 0x7F)
        return;
    // Text arrives already composed: Ctrl and Alt (AltGr) took part in it.
    const Qt::KeyboardModifiers modifiers = m_modifiers & Qt::ShiftModifier;
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, modifiers, text);
    QCoreApplication::sendEvent(scene, &typed);
}
