#pragma once

#include <QAccessibleWidget>

class QtKinemoPlayer;

// The player widget as assistive tools see it: its movie's controls, which
// the runtime exposes, hang below it like child widgets would.
class KinemoPlayerAccessible : public QAccessibleWidget
{
public:
    explicit KinemoPlayerAccessible(QtKinemoPlayer *player);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // Makes player widgets known to QAccessible; once per process.
    static void installFactory();

private:
    QAccessibleInterface *scene() const;
};
