#pragma once

#include <QByteArray>

class QProcessEnvironment;

// The token with which the desktop lets a process take the focus: the
// XDG activation token on Wayland (XDG_ACTIVATION_TOKEN), the startup
// notification id on X11 (DESKTOP_STARTUP_ID). A process that hands its
// work to another one hands its token along, so that the compositor or
// window manager lets the other one come forward.
namespace Platform::ActivationToken {

// Keeps the token this process was started with. Called first in main:
// the window system connection takes it from the environment.
void captureFromEnvironment();
// The token captured, empty when there was none.
QByteArray startToken();
// Gives a process this one starts the token, under the name it came by: a
// launcher that never shows a window of its own passes the permission on
// to the application it starts.
void passTo(QProcessEnvironment *environment);
// Printable ASCII without blanks, at most 512 bytes: what desktops issue,
// and what may travel in a request line.
bool isWellFormed(const QByteArray &token);

} // namespace Platform::ActivationToken
