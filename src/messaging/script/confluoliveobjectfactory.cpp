/*
 * Registers the script classes and tracks reply handlers per engine bridge in one process-wide
 * table guarded by a mutex. Bindings hold weak references to context and handler, so the table
 * keeps neither alive. A binding counts as waiting only while its context still has that very
 * handler registered under its type and serial. The first binding for a bridge connects the
 * bridge's engine-gone signal to releaseEngine, which drops that engine's bindings and unregisters
 * the handlers still waiting. Settled bindings are pruned on each bindHandler.
 */
#include "messaging/script/confluoliveobjectfactory.h"

#include "messaging/confluocontext.h"
#include "messaging/script/confluoclassobject.h"
#include "messaging/script/confluoliveobject.h"
#include "messaging/script/scriptclassbridge.h"
#include "messaging/script/urlobject.h"

#include <QMultiHash>
#include <QMutex>
#include <QSet>

namespace ScObjects {

namespace {

struct Binding
{
    std::weak_ptr<ConfluoContext> context;
    SoString type;
    quint32 serial = 0;
    std::weak_ptr<Confluo::MsgHandler> handler;

    // Still registered: the reply has not come yet.
    std::shared_ptr<ConfluoContext> waitingContext() const
    {
        auto owner = context.lock();
        const auto registered = owner ? owner->handlers().find(type, serial) : nullptr;
        // Comparing with the bound handler keeps another handler that later took the same type and
        // serial from counting as ours. An expired handler locks to null and so never matches.
        return registered && registered == handler.lock() ? owner : nullptr;
    }
};

// The engines that wait for replies, with their handlers.
struct Waiting
{
    QMutex mutex;
    QMultiHash<const ScriptClassBridge *, Binding> bindings;
    QSet<const ScriptClassBridge *> watched;
};

Waiting &waiting()
{
    // Created on first use and shared by all engines.
    static Waiting instance;
    return instance;
}

void releaseEngine(const ScriptClassBridge *bridge)
{
    QList<Binding> released;
    {
        const QMutexLocker lock(&waiting().mutex);
        // Bindings are collected under the table mutex and unregistered after it is released, so
        // the context's handler table is never touched while that mutex is held.
        released = waiting().bindings.values(bridge);
        waiting().bindings.remove(bridge);
        waiting().watched.remove(bridge);
    }
    for (const Binding &binding : released) {
        // Only bindings still waiting are removed, so a handler that has since taken the same type
        // and serial stays registered.
        if (const auto context = binding.waitingContext())
            context->handlers().remove(binding.type, binding.serial);
    }
}

} // namespace

bool ConfluoLiveObjectFactory::registerClasses(DiDozede::Engine *engine)
{
    ScriptClassBridge *bridge = ScriptClassBridge::forEngine(engine);
    // An engine without a bridge gets no classes.
    if (!bridge)
        return false;
    const bool confluo
        = bridge->defineClass(ConfluoLiveObject::scriptClassName(), ConfluoLiveObject::instanceMembers(),
                              std::make_shared<ConfluoClassObject>(),
                              [](const QList<RaVuve::Variant> &) { return std::make_shared<ConfluoLiveObject>(); });
    // The URL class is registered only when "Confluo" was defined, because && stops at the first
    // false.
    return confluo && URLObjectFactory::registerClass(*bridge);
}

void ConfluoLiveObjectFactory::bindHandler(ScriptClassBridge *bridge, const std::shared_ptr<ConfluoContext> &context,
                                           const SoString &type, quint32 serial, const SoString &peer,
                                           std::shared_ptr<Confluo::MsgHandler> handler)
{
    {
        const QMutexLocker lock(&waiting().mutex);
        // Settled bindings are dropped as new ones come.
        for (auto it = waiting().bindings.begin(); it != waiting().bindings.end();) {
            // Drops every binding whose reply has come or whose context or handler is gone.
            it = it->waitingContext() ? std::next(it) : waiting().bindings.erase(it);
        }
        if (!waiting().watched.contains(bridge)) {
            waiting().watched.insert(bridge);
            // The set makes the connection once per bridge. releaseEngine takes the bridge out of
            // it, so a later bridge at the same address connects again.
            QObject::connect(bridge, &ScriptClassBridge::signalEngineGone, [bridge] { releaseEngine(bridge); });
        }
        waiting().bindings.insert(bridge, Binding{context, type, serial, handler});
    }
    // The handler is moved here only after the binding has taken its weak reference.
    context->handlers().add(type, serial, std::move(handler), peer);
}

int ConfluoLiveObjectFactory::pendingResponses(ScriptClassBridge *bridge)
{
    const QMutexLocker lock(&waiting().mutex);
    int pending = 0;
    // A QMultiHash keeps the values of one key together, so walking from constFind while the key
    // matches visits every binding of this bridge.
    for (auto it = waiting().bindings.constFind(bridge); it != waiting().bindings.cend() && it.key() == bridge; ++it)
        pending += it->waitingContext() ? 1 : 0;
    return pending;
}

} // namespace ScObjects
