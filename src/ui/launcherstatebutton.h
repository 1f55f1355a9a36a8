#pragma once

#include "ui/ptlabel.h"

// A three-state image button (normal, pressed, hover) with an optional text
// to the left of its image. The images are indices into LauncherPixmaps.
class LauncherStateButton : public PtLabel
{
    Q_OBJECT
public:
    enum State { Normal = 0, Pressed = 1, Hover = 2 };

    // A hover image below 0 means none: the button then never hovers.
    LauncherStateButton(QWidget *parent, int normalImage, int pressedImage, int hoverImage);

    void setImages(int normal, int pressed, int hover);
    void setText(const QString &text);
    QString text() const { return m_text; }
    State state() const { return m_state; }
    bool hoverEnabled() const { return m_hoverEnabled; }

    void setNormal();
    void setPressed();
    void setHover();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void changeState(State state);

    State m_state = Normal;
    int m_normalImage = -1;
    int m_pressedImage = -1;
    int m_hoverImage = -1;
    bool m_hoverEnabled = false;
    QString m_text;
    int m_textWidth = 0;
    int m_imageWidth = 0;
};
