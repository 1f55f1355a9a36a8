/*
 * Forwards every scripted get, put and call to a shared target and reports the target's class
 * name, so the bridge wraps a proxy with the target's prototype.
 */
#include "messaging/script/proxyobject.h"

namespace ScObjects {

// The target's property table is copied, so the bridge's lookup of member ids on the proxy finds
// the same entries.
ProxyObject::ProxyObject(std::shared_ptr<ScriptLiveObject> target)
    : ScriptLiveObject(target->properties().entries())
    , m_target(std::move(target))
{ }

QString ProxyObject::className() const
{
    return m_target->className();
}

int ProxyObject::scriptGet(ScriptScope &scope, RaVuve::PropertyID id, RaVuve::Variant *result)
{
    return forward(m_target->scriptGet(scope, id, result));
}

int ProxyObject::scriptPut(ScriptScope &scope, RaVuve::PropertyID id, const RaVuve::Variant &value)
{
    return forward(m_target->scriptPut(scope, id, value));
}

int ProxyObject::scriptCall(ScriptScope &scope, RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments,
                            RaVuve::Variant *result)
{
    return forward(m_target->scriptCall(scope, id, arguments, result));
}

int ProxyObject::forward(int code)
{
    // The target's pending error replaces the proxy's because the bridge checks the object it
    // called, which is the proxy.
    const Error error = m_target->takeError();
    if (error.code != RaVuve::NoError)
        setError(error.code, error.id, error.message, RaVuve::PendingError::Replace);
    return code;
}

} // namespace ScObjects
