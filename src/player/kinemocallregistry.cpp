/*
 * Maps movie call names to receiver slots and invokes the first live entry through Qt's
 * meta-object system. Registering a matching pair again reactivates it instead of adding a
 * duplicate. Unregistering only marks entries. The purge runs at once when no dispatch is in
 * progress, and otherwise when the outermost dispatch ends. dispatch raises the depth, and a scope
 * guard lowers it again on every return path.
 */
#include "player/kinemocallregistry.h"
#include "player/invokedocument.h"
#include "player/playerlogging_p.h"
#include "player/qtkinemoparser.h"

#include <QMetaObject>
#include <QScopeGuard>

#include <array>

namespace {

bool isReturnType(const QVariant &prototype)
{
    const int type = prototype.typeId();
    // These three types are the only accepted result types; any other prototype is dropped and the
    // entry is registered without a result.
    return type == QMetaType::Bool || type == QMetaType::Int || type == QMetaType::QString;
}

} // namespace

bool KinemoCallRegistry::matches(const Callback &callback, QObject *receiver, const QString &slotName)
{
    return callback.receiver == receiver && callback.slotName == slotName;
}

void KinemoCallRegistry::registerCallback(const QString &name, QObject *receiver, const QString &slotName,
                                          const QVariant &returnPrototype)
{
    // find gives the first entry with the name, and the loop walks every entry with that key,
    // newest first.
    for (auto it = callbacks.find(name); it != callbacks.end() && it.key() == name; ++it) {
        if (matches(*it, receiver, slotName)) {
            // A reactivated entry keeps its earlier return prototype, and the new one is ignored.
            it->active = true;
            return;
        }
    }
    QVariant prototype = returnPrototype;
    if (prototype.isValid() && !isReturnType(prototype)) {
        qCWarning(lcPlayer) << "callback" << name << "cannot return" << prototype.typeName()
                            << "- registered without a result";
        prototype = QVariant();
    }
    callbacks.insert(name, Callback{receiver, slotName, prototype, true});
}

void KinemoCallRegistry::unregisterCallback(const QString &name, QObject *receiver, const QString &slotName)
{
    for (auto it = callbacks.find(name); it != callbacks.end() && it.key() == name; ++it) {
        if (matches(*it, receiver, slotName))
            it->active = false;
    }
    // Outside a dispatch the purge is immediate. It also drops entries whose receiver was
    // destroyed.
    if (depth == 0)
        removeInactive();
}

void KinemoCallRegistry::removeInactive()
{
    callbacks.removeIf([](const auto &entry) { return !entry.value().active || !entry.value().receiver; });
}

std::optional<QString> KinemoCallRegistry::dispatch(const QtKinemoParser &call)
{
    ++depth;
    // Entries unregistered during the call, by its slot or by nested calls,
    // go once the outermost call is over.
    const auto finish = qScopeGuard([&] {
        if (--depth == 0)
            removeInactive();
    });

    const QString name = call.name();
    auto found = callbacks.end();
    for (auto it = callbacks.find(name); it != callbacks.end() && it.key() == name; ++it) {
        // An entry whose receiver is gone is skipped here but stays in the map until the next
        // purge.
        if (it->active && it->receiver) {
            found = it;
            break;
        }
    }
    if (found == callbacks.end())
        return std::nullopt;

    // Copied out: the slot may register or unregister entries meanwhile.
    QObject *const receiver = found->receiver;
    // Copied because the slot may register or unregister entries, which can invalidate `found`.
    const QByteArray slot = found->slotName.toUtf8();
    QVariant result = found->returnPrototype;

    // Slots left unfilled keep a nameless QGenericArgument, which invokeMethod takes as the end of
    // the argument list.
    std::array<QGenericArgument, 10> args;
    const QList<QGenericArgument> parsed = call.argumentList();
    std::copy(parsed.cbegin(), parsed.cend(), args.begin());

    // Without a prototype the caller gets nullopt, the same answer as for an unknown name.
    if (!result.isValid()) {
        QMetaObject::invokeMethod(receiver, slot.constData(), Qt::DirectConnection, args[0], args[1], args[2], args[3],
                                  args[4], args[5], args[6], args[7], args[8], args[9]);
        return std::nullopt;
    }
    // The return value is written into the prototype's own storage. If the call fails, the
    // prototype's value remains; for example, a prototype of false gives "<false/>".
    QMetaObject::invokeMethod(receiver, slot.constData(), Qt::DirectConnection,
                              QGenericReturnArgument(result.typeName(), result.data()), args[0], args[1], args[2],
                              args[3], args[4], args[5], args[6], args[7], args[8], args[9]);
    return InvokeDocument::value(result);
}
