/*
 * Passes each component added to an engine's global object to the script bridge, which installs
 * its properties as script globals.
 */
#include "scriptcore/didozede/globalobject_p.h"

#include "scriptcore/didozede/scriptbridge_p.h"

namespace DiDozede {

GlobalObject::GlobalObject(ScriptBridge *bridge)
    : m_bridge(bridge)
{ }

void GlobalObject::componentAdded(RaVuve::PropertyID, RaVuve::LiveComponent *component)
{
    m_bridge->expose(component);
}

} // namespace DiDozede
