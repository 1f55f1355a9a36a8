#pragma once

#include "messaging/script/scriptliveobject.h"

#include <memory>

namespace ScObjects {

// Stands for another live object: reads, writes and calls go to it. The
// script handler hands received messages to scripts through one.
class ProxyObject : public ScriptLiveObject
{
public:
    explicit ProxyObject(std::shared_ptr<ScriptLiveObject> target);

    ScriptLiveObject *target() const { return m_target.get(); }

    QString className() const override;
    int scriptGet(ScriptScope &scope, RaVuve::PropertyID id, RaVuve::Variant *result) override;
    int scriptPut(ScriptScope &scope, RaVuve::PropertyID id, const RaVuve::Variant &value) override;
    int scriptCall(ScriptScope &scope, RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments,
                   RaVuve::Variant *result) override;

private:
    // The target's error becomes the proxy's, so that the script sees it.
    int forward(int code);

    std::shared_ptr<ScriptLiveObject> m_target;
};

} // namespace ScObjects
