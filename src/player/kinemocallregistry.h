#pragma once

#include <QMultiMap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class QtKinemoParser;

// The host functions a movie may call by name: each name leads to a slot of
// a receiver. Several entries may share a name; the one registered last is
// found first. Unregistering during a call only marks the entry, so that a
// slot may unregister itself while it runs; marked entries go once no call
// is being dispatched any more.
class KinemoCallRegistry
{
public:
    struct Callback
    {
        QPointer<QObject> receiver;
        QString slotName;
        // Invalid when the slot gives no result; else a bool, int or QString.
        QVariant returnPrototype;
        bool active = true;
    };

    void registerCallback(const QString &name, QObject *receiver, const QString &slotName,
                          const QVariant &returnPrototype);
    void unregisterCallback(const QString &name, QObject *receiver, const QString &slotName);

    // Invokes the first active entry for the parsed call. Returns the slot's
    // result as an invoke value when the entry has a return prototype.
    std::optional<QString> dispatch(const QtKinemoParser &call);

    // Calls being dispatched right now (a slot may call into the movie,
    // which may call the host again).
    int callDepth() const { return depth; }
    // Entries held, marked ones included.
    int size() const { return int(callbacks.size()); }

private:
    static bool matches(const Callback &callback, QObject *receiver, const QString &slotName);
    void removeInactive();

    QMultiMap<QString, Callback> callbacks;
    int depth = 0;
};
