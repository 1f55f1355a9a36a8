#pragma once

#include "scriptcore/ravuve/liveobject.h"

namespace DiDozede {

class ScriptBridge;

// An engine's global object: the properties of every component added to it
// become globals of the scripts that the engine runs.
class GlobalObject : public RaVuve::LiveObject
{
public:
    explicit GlobalObject(ScriptBridge *bridge);

protected:
    void componentAdded(RaVuve::PropertyID code, RaVuve::LiveComponent *component) override;

private:
    ScriptBridge *m_bridge;
};

} // namespace DiDozede
