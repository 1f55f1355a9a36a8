#pragma once

#include "scriptcore/ravuve/livebase.h"

#include <map>
#include <memory>

namespace RaVuve {

// A live object that can be extended with components, each under its own
// four-character code. The object owns its components.
class LiveObject : public LiveBase
{
public:
    using LiveBase::LiveBase;
    ~LiveObject() override;

    // False when a component is registered under that code already.
    bool addComponent(PropertyID code, std::unique_ptr<LiveComponent> component);
    LiveComponent *component(PropertyID code) const;

protected:
    // Called once the component is in place; the global object makes its
    // properties reachable from scripts here.
    virtual void componentAdded(PropertyID code, LiveComponent *component);

private:
    std::map<PropertyID, std::unique_ptr<LiveComponent>> m_components;
};

} // namespace RaVuve
