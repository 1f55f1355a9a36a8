#pragma once

class QWidget;

// What the Welcome Screen window needs of the widget it holds.
class LauncherWindowContent
{
public:
    virtual ~LauncherWindowContent() = default;

    virtual QWidget *contentWidget() = 0;
    // Asked when the window is about to close; false keeps it open.
    virtual bool mayCloseWindow() = 0;
    // True when the content shows the window once it is ready; otherwise
    // start-up shows it at once.
    virtual bool showsWindowItself() const { return false; }
};
