#pragma once

#include <QFrame>

class QMouseEvent;

// A frame that turns raw mouse events into a family of signals tagged with
// an index, so that one slot can serve several labels.
class PtLabel : public QFrame
{
    Q_OBJECT
public:
    explicit PtLabel(int index, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    int index() const { return m_index; }

Q_SIGNALS:
    void signalClicked();
    void signalClicked(int idx);
    void signalClicked(PtLabel *label);
    void signalRightClicked(int idx);
    void signalMousePress();
    void signalMousePress(QMouseEvent *pEvent);
    void signalMousePress(int idx, QMouseEvent *pEvent);
    void signalMouseRelease(int idx, QMouseEvent *pEvent);
    void signalMouseMove(int idx, QMouseEvent *e);
    void signalMouseDoubleClicked(int idx, QMouseEvent *e);
    void signalMouseDoubleClicked(int idx);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void emitPress(QMouseEvent *event);

    int m_index;
};
