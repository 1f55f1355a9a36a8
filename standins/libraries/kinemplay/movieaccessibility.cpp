#include "movieaccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace {

// The host's widget of each scene that has one.
QHash<const QQuickWindow *, QPointer<QObject>> &hosts()
{
    static QHash<const QQuickWindow *, QPointer<QObject>> attached;
    return attached;
}

QAccessibleInterface *hostInterface(const QQuickWindow *scene)
{
    QObject *host = scene ? hosts().value(scene) : nullptr;
    return host ? QAccessible::queryAccessibleInterface(host) : nullptr;
}

// The scene on the screen: the host draws it at its widget's top left.
QRect sceneScreenRect(const QQuickWindow *scene)
{
    QAccessibleInterface *host = hostInterface(scene);
    return host ? QRect(host->rect().topLeft(), scene->size()) : QRect();
}

bool hasAccessiblePart(QQuickItem *item)
{
    return QQuickItemPrivate::get(item)->isAccessible;
}

// The items with an Accessible part below `item`, through those without.
void collectAccessible(QQuickItem *item, QList<QQuickItem *> *found)
{
    for (QQuickItem *child : item->childItems()) {
        if (hasAccessiblePart(child))
            found->append(child);
        else
            collectAccessible(child, found);
    }
}

// The accessible item that holds `item`, or the item itself.
QAccessibleInterface *nearestAccessible(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (hasAccessiblePart(item))
            return QAccessible::queryAccessibleInterface(item);
    }
    return nullptr;
}

// The scene's root: a pane under the host's widget, over the movie's
// top-level controls.
class MovieSceneAccessible : public QAccessibleObject
{
public:
    explicit MovieSceneAccessible(QQuickWindow *scene)
        : QAccessibleObject(scene)
    { }

    QWindow *window() const override
    {
        QAccessibleInterface *host = parent();
        return host ? host->window() : nullptr;
    }
    QAccessibleInterface *parent() const override { return hostInterface(scene()); }
    int childCount() const override { return int(items().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> children = items();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(items().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The topmost first: the last painted.
        const QList<QQuickItem *> children = items();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            QAccessibleInterface *child = QAccessible::queryAccessibleInterface(*it);
            if (!child || child->state().invisible || !child->rect().contains(x, y))
                continue;
            return child;
        }
        return nullptr;
    }
    // The control with the focus, also while the host's widget has not
    // handed the scene the keyboard yet: it gets it on the first key.
    QAccessibleInterface *focusChild() const override
    {
        QQuickItem *focused = scene()->activeFocusItem();
        if (!focused) {
            for (QQuickItem *scope = scene()->contentItem(); scope; scope = scope->scopedFocusItem())
                focused = scope;
        }
        return focused && focused != scene()->contentItem() ? nearestAccessible(focused) : nullptr;
    }
    QRect rect() const override { return sceneScreenRect(scene()); }
    QAccessible::Role role() const override { return QAccessible::Pane; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        QAccessibleInterface *host = parent();
        state.invisible = !host || host->state().invisible;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }

private:
    QQuickWindow *scene() const { return static_cast<QQuickWindow *>(object()); }
    QList<QQuickItem *> items() const
    {
        QList<QQuickItem *> found;
        if (scene()->contentItem())
            collectAccessible(scene()->contentItem(), &found);
        return found;
    }
};

// A movie control. Qt Quick's own interface places it by its scene's
// window; the scene is never shown, so the place and the window are the
// host's. A control that says it is busy (its "busy" property) is so.
// Items of a scene without a host are left as Qt Quick has them.
class MovieItemAccessible : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QWindow *window() const override
    {
        QAccessibleInterface *host = hostInterface(item()->window());
        return host ? host->window() : QAccessibleQuickItem::window();
    }
    QRect rect() const override
    {
        QQuickItem *control = item();
        QQuickWindow *scene = control->window();
        if (!hostInterface(scene))
            return QAccessibleQuickItem::rect();
        if (!control->isVisible() || qFuzzyIsNull(control->opacity()))
            return {};
        const QRect origin = sceneScreenRect(scene);
        QSizeF size = control->size();
        if (size.isEmpty())
            size = QSizeF(control->implicitWidth(), control->implicitHeight());
        return QRect(origin.topLeft() + control->mapToScene(QPointF()).toPoint(), size.toSize());
    }
    QAccessibleInterface *parent() const override
    {
        if (!hostInterface(item()->window()))
            return QAccessibleQuickItem::parent();
        if (QAccessibleInterface *holder = nearestAccessible(item()->parentItem()))
            return holder;
        return QAccessible::queryAccessibleInterface(item()->window());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        state.busy = item()->property("busy").toBool();
        if (!hostInterface(item()->window()))
            return state;
        const QRect place = rect();
        const QWindow *shownIn = window();
        state.invisible = place.isNull() || !shownIn || !shownIn->isVisible();
        state.offscreen = !sceneScreenRect(item()->window()).intersects(place);
        // Focused as the screen shows it: the scene's focus, in the host's.
        QAccessibleInterface *scene = QAccessible::queryAccessibleInterface(item()->window());
        state.focused = scene && scene->focusChild() == this && hostInterface(item()->window())->state().focused;
        return state;
    }
};

QAccessibleInterface *movieAccessibleFactory(const QString &, QObject *object)
{
    if (auto *scene = qobject_cast<QQuickWindow *>(object))
        return hosts().contains(scene) ? new MovieSceneAccessible(scene) : nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    // Asked while the movie is built, before the item is in its scene.
    if (item && hasAccessiblePart(item))
        return new MovieItemAccessible(item);
    return nullptr;
}

} // namespace

namespace MovieAccessibility {

QObject *attach(QQuickWindow *scene, QObject *host)
{
    // Asked before Qt Quick's own factory, which comes with its library.
    static const bool installed = [] {
        QAccessible::installFactory(movieAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (!scene || !host)
        return nullptr;
    hosts().insert(scene, host);
    return scene;
}

void detach(QQuickWindow *scene)
{
    hosts().remove(scene);
}

} // namespace MovieAccessibility
