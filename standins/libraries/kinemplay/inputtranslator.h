#pragma once

#include "player/kinemoabi.h"

#include <QElapsedTimer>
#include <QPointF>

class QWindow;

// Turns the host's input event records into Qt mouse and key events for
// the movie's scene. Key records carry no modifier state, so it is kept
// here from the modifier keys' own down and up records.
class InputTranslator
{
public:
    InputTranslator();

    // Key and character events go to the scene's window, which hands them
    // to its active focus item.
    void deliver(QWindow *scene, const TZRInputEvent &event);
    // Focus went elsewhere: keys held now will not report their release.
    void releaseAll();

private:
    void deliverMouse(QWindow *scene, const TZRInputEvent &event);
    void deliverKey(QWindow *scene, const TZRInputEvent &event);
    void deliverCharacter(QWindow *scene, char16_t unit);

    Qt::KeyboardModifiers m_modifiers;
    Qt::MouseButtons m_buttons;
    char16_t m_highSurrogate = 0;
    QElapsedTimer m_clock;
};
