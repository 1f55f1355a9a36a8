/*
 * Gives callers without an engine pointer the global object of the calling thread's current
 * engine.
 */
#include "scriptcore/didozede/liveobjectapi.h"

#include "scriptcore/didozede/engine.h"

namespace DiDozede::LiveObjectAPI {

RaVuve::LiveObject *getGlobalObject()
{
    Engine *engine = Engine::getCurrent();
    return engine ? engine->globalObject() : nullptr;
}

} // namespace DiDozede::LiveObjectAPI
