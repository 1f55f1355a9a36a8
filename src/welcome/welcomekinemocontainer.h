#pragma once

#include "player/qtkinemoplayer.h"

class WelcomeWidget;

// The player of the Welcome movie. Its mouse events reach the Welcome
// widget first (for dragging the window by the movie's top band), then the
// movie.
class WelcomeKinemoContainer : public QtKinemoPlayer
{
    Q_OBJECT
public:
    explicit WelcomeKinemoContainer(WelcomeWidget *welcome);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    WelcomeWidget *m_welcome;
};
