#pragma once

class QWidget;

// Hands the drag of a frameless window, from the press that began it, to
// the window system: on Wayland a window cannot place itself, and on X11
// the window manager then moves it as it moves any window. False where the
// platform cannot (offscreen, an X server without a window manager); the
// caller then moves the window itself.
bool StartSystemMove(QWidget *window);
