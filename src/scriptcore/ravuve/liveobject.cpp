/*
 * Holds owned components keyed by code, refuses null or duplicate adds, and runs a subclass hook
 * after each insertion.
 */
#include "scriptcore/ravuve/liveobject.h"

namespace RaVuve {

LiveObject::~LiveObject() = default;

bool LiveObject::addComponent(PropertyID code, std::unique_ptr<LiveComponent> component)
{
    if (!component || m_components.count(code))
        return false;
    LiveComponent *added = component.get();
    m_components.emplace(code, std::move(component));
    // Run after insertion so the hook can already find the component through component().
    componentAdded(code, added);
    return true;
}

LiveComponent *LiveObject::component(PropertyID code) const
{
    const auto it = m_components.find(code);
    return it == m_components.end() ? nullptr : it->second.get();
}

void LiveObject::componentAdded(PropertyID, LiveComponent *)
{ }

} // namespace RaVuve
