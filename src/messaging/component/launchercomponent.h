#pragma once

#include "scriptcore/ravuve/livebase.h"

namespace ScObjects::Confluo {

// The launcher's script functions, added to its engine's global object
// under "live": "tester", "DMSUserEventNotify" and "notification".
class LauncherComponent : public RaVuve::LiveComponent
{
public:
    LauncherComponent();

    int call(RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments, RaVuve::Variant *result) override;
};

} // namespace ScObjects::Confluo
