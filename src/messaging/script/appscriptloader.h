#pragma once

#include "messaging/sostring.h"

#include <QString>

namespace DiDozede {
class Engine;
}

namespace ScObjects::AppScriptLoader {

// The folder of the applications' startup scripts.
QString folder();
// The script file of the target: the first that exists of its full
// specifier, its name with version and its bare name, each as ".jsx" and
// then ".jsxbin". Empty when there is none.
QString scriptFor(const SoString &target);
// Runs the target's script in the engine; false when there is none or it
// failed.
bool run(DiDozede::Engine *engine, const SoString &target);

} // namespace ScObjects::AppScriptLoader
