#pragma once

#include <QByteArray>

class QWidget;

// Taking the focus with the desktop's permission, and handing it on.
namespace Platform {

// Makes the next activation of `window` use the token: Qt's Wayland client
// gives XDG_ACTIVATION_TOKEN to the compositor when a window asks to be
// activated; on X11 the time stamp of a startup id ("…_TIME<stamp>")
// becomes the time of the activation, which the window manager weighs
// against the user's last action. An empty token changes nothing.
void ActivateWithToken(QWidget *window, const QByteArray &token);

// A token for another application that this one asks to come forward
// right after the user acted here: on X11 a startup id stamped with the
// time of the user's last input to this process, on Wayland one the
// compositor issues for that input. Empty where there is none to be had.
QByteArray TokenForHandOver();

} // namespace Platform
