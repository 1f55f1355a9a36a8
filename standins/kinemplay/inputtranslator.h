#pragma once

#include "player/kinemoabi.h"

#include <QElapsedTimer>
#include <QPointF>

class QObject;
class QWindow;

// Turns the host's input event records into Qt mouse and key events for
// the movie's scene. Key records carry no modifier state, so it is kept
// here from the modifier keys' own down and up records.
class InputTranslator
{
public:
    InputTranslator();

    // Key and character events go to `keyTarget` when there is one, else
    // to the scene's focus item.
    void deliver(QWindow *scene, QObject *keyTarget, const TZRInputEvent &event);
    // Focus went elsewhere: keys held now will not report their release.
    void releaseAll();

private:
    void deliverMouse(QWindow *scene, const TZRInputEvent &event);
    void deliverKey(QObject *target, const TZRInputEvent &event);
    void deliverCharacter(QObject *target, char16_t unit);

    Qt::KeyboardModifiers m_modifiers;
    Qt::MouseButtons m_buttons;
    char16_t m_highSurrogate = 0;
    QElapsedTimer m_clock;
};
