#pragma once

#include "ui/ptcustomwidgetbase.h"

#include <QImage>
#include <QPoint>

class LauncherStateButton;

// The title bar of a custom dialog: painted ends and tile, an optional icon
// (dimmed while the window is inactive), the caption, a close button, and
// dragging of the window.
class TitleWidget : public PtCustomWidgetBase
{
    Q_OBJECT
public:
    static const QColor ActiveTextColour;
    static const QColor InactiveTextColour;

    TitleWidget(const LauncherPixmaps &frame, const QString &caption, QWidget *owner, const QString &objectName,
                int iconIndex, bool hideCloseButton);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isDragging() const { return m_dragging; }
    LauncherStateButton *closeButton() const { return m_closeButton; }

    // The icon as an inactive window shows it: grey, at 40 % of its opacity.
    static QImage dimmedImage(const QImage &image);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    virtual void drawIcon(QPainter &painter);
    virtual void drawCaption(QPainter &painter);

private:
    int m_leftImage;
    int m_rightImage;
    int m_tileImage;
    QString m_caption;
    bool m_active = true;
    QImage m_icon;
    QImage m_dimmedIcon;
    int m_iconIndex;
    bool m_dragging = false;
    QPoint m_pressMouse;
    QPoint m_pressWindow;
    LauncherStateButton *m_closeButton = nullptr;
};
