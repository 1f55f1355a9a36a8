#pragma once

class QObject;
class QQuickWindow;

// A movie's controls, as screen readers and other assistive tools see them:
// its Qt Quick items with an Accessible part, under the host's widget
// rather than under the scene's window, which is never shown. Rectangles
// are on the screen, where the host shows the movie.
namespace MovieAccessibility {

// Puts the scene under `host` (the host's widget) in the accessible tree
// and returns the object whose accessible interface is the scene's root.
QObject *attach(QQuickWindow *scene, QObject *host);
// The scene is going away.
void detach(QQuickWindow *scene);

} // namespace MovieAccessibility
