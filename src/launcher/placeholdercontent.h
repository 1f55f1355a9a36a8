#pragma once

#include "ui/launcherwindowcontent.h"

#include <QWidget>

// The Welcome Screen's content until the movie-based Welcome widget is
// part of the build: the caption, a line about it, and a Close button.
class PlaceholderContent : public QWidget, public LauncherWindowContent
{
    Q_OBJECT
public:
    explicit PlaceholderContent(QWidget *window);

    QWidget *contentWidget() override { return this; }
    bool mayCloseWindow() override { return true; }
};
