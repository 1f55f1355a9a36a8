#pragma once

#include "scriptcore/ravuve/liveobject.h"

#include <QJSValue>

namespace ScObjects {

class ScriptClassBridge;

// What a native member sees of the script that uses it: the engine's
// bridge, the script object the member was reached through, and room for a
// result that is a script object rather than a scalar.
struct ScriptScope
{
    ScriptClassBridge *bridge = nullptr;
    QJSValue self;
    QJSValue objectResult; // when set, the member's result instead of the scalar one
};

// A live object of a script class. Scalar members go through the script
// core's get/put/call; the few members that need the script side (the
// sending object's callbacks, object-valued results) override the scoped
// entry points.
class ScriptLiveObject : public RaVuve::LiveObject
{
public:
    using RaVuve::LiveObject::LiveObject;

    // The name of the script class the object belongs to.
    virtual QString className() const = 0;

    virtual int scriptGet(ScriptScope &scope, RaVuve::PropertyID id, RaVuve::Variant *result);
    virtual int scriptPut(ScriptScope &scope, RaVuve::PropertyID id, const RaVuve::Variant &value);
    virtual int scriptCall(ScriptScope &scope, RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments,
                           RaVuve::Variant *result);
};

} // namespace ScObjects
