/*
 * Gives assistive tools a view of the player widget in which the movie's accessible tree is one
 * extra child, placed after the widget's ordinary children. A factory, installed once per process,
 * creates this interface for player widgets. Every child query then asks scene() for the movie's
 * root, which is null when the player has none, so counts, indices, hit tests and focus fall back
 * to plain widget behaviour.
 */
#include "player/kinemoplayeraccessible.h"

#include "player/qtkinemoplayer.h"

namespace {

QAccessibleInterface *playerFactory(const QString &className, QObject *object)
{
    // Only objects of this class that are widgets get this interface. For anything else it returns
    // null, so QAccessible goes on to its other factories.
    if (className == QLatin1String("QtKinemoPlayer") && object && object->isWidgetType())
        return new KinemoPlayerAccessible(static_cast<QtKinemoPlayer *>(object));
    return nullptr;
}

} // namespace

KinemoPlayerAccessible::KinemoPlayerAccessible(QtKinemoPlayer *player)
    : QAccessibleWidget(player, QAccessible::Client)
{ }

void KinemoPlayerAccessible::installFactory()
{
    // A function-local static runs the lambda once, so each new player can call this and the
    // factory is still installed only once.
    static const bool installed = [] {
        QAccessible::installFactory(playerFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface *KinemoPlayerAccessible::scene() const
{
    // Asked while the widget is being destroyed, it is a player no more.
    auto *player = qobject_cast<QtKinemoPlayer *>(object());
    QObject *root = player ? player->accessibleScene() : nullptr;
    return root ? QAccessible::queryAccessibleInterface(root) : nullptr;
}

// The movie comes after the widget's own children.
int KinemoPlayerAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + (scene() ? 1 : 0);
}

QAccessibleInterface *KinemoPlayerAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    // With two widget children, index 2 is the movie and index 3 or higher gives null.
    return index == widgets ? scene() : nullptr;
}

int KinemoPlayerAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    QAccessibleInterface *movie = scene();
    if (movie && child == movie)
        return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface *KinemoPlayerAccessible::childAt(int x, int y) const
{
    if (QAccessibleInterface *widgetChild = QAccessibleWidget::childAt(x, y))
        return widgetChild;
    QAccessibleInterface *movie = scene();
    return movie && movie->rect().contains(x, y) ? movie : nullptr;
}

QAccessibleInterface *KinemoPlayerAccessible::focusChild() const
{
    QAccessibleInterface *movie = scene();
    if (QAccessibleInterface *control = movie ? movie->focusChild() : nullptr)
        return control;
    return QAccessibleWidget::focusChild();
}
