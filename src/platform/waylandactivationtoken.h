#pragma once

#include <QByteArray>

namespace Platform {

// Whether this process shows its windows through a Wayland compositor
// (Qt's "wayland" platform, or one of its variants such as "wayland-egl").
bool IsWaylandClient();

// Asks the Wayland compositor for an activation token (xdg-activation-v1)
// on behalf of the focused window and the user's last input to it, for
// another application to come forward with. Waits a short while at most,
// on a queue of its own, so Qt's events stay where they are. Empty when
// this is no Wayland client, the compositor offers no activation, or it
// does not answer in time.
QByteArray RequestWaylandActivationToken();

} // namespace Platform
