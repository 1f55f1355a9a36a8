#pragma once

#include "messaging/msghandler.h"

#include <memory>

namespace DiDozede {
class Engine;
}

namespace ScObjects {

class ConfluoContext;
class ScriptClassBridge;

// Registers the messaging script classes with engines and keeps the reply
// handlers that scripts leave with contexts, by engine, so that an engine
// that goes away takes its waiting callbacks with it.
class ConfluoLiveObjectFactory
{
public:
    // Gives the engine the class "Confluo" and the URL class. False
    // without an engine or when they are registered there already.
    static bool registerClasses(DiDozede::Engine *engine);

    // Registers handler with the context for replies of that type and
    // serial number from peer, on behalf of a script of the bridge's engine.
    static void bindHandler(ScriptClassBridge *bridge, const std::shared_ptr<ConfluoContext> &context,
                            const SoString &type, quint32 serial, const SoString &peer,
                            std::shared_ptr<Confluo::MsgHandler> handler);
    // How many replies the scripts of the engine still wait for.
    static int pendingResponses(ScriptClassBridge *bridge);
};

} // namespace ScObjects
