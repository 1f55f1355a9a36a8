/*
 * The default scoped entry points ignore the scope and fall through to the live object's plain
 * get, put and call, so subclasses override only members that need the script side.
 */
#include "messaging/script/scriptliveobject.h"

namespace ScObjects {

int ScriptLiveObject::scriptGet(ScriptScope &, RaVuve::PropertyID id, RaVuve::Variant *result)
{
    return get(id, result);
}

int ScriptLiveObject::scriptPut(ScriptScope &, RaVuve::PropertyID id, const RaVuve::Variant &value)
{
    return put(id, value);
}

int ScriptLiveObject::scriptCall(ScriptScope &, RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments,
                                 RaVuve::Variant *result)
{
    return call(id, arguments, result);
}

} // namespace ScObjects
