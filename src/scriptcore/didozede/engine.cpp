/*
 * Creates engines that wrap a QJSEngine, tracks them and evaluates scripts in them. A new engine
 * becomes its thread's current engine through a thread-local pointer, and a process-wide atomic
 * count lets the library's shutdown refuse while any engine exists. Evaluation yields either the
 * script's value as a Variant or an error code and message.
 */
#include "scriptcore/didozede/engine.h"

#include "scriptcore/didozede/globalobject_p.h"
#include "scriptcore/didozede/initterm.h"
#include "scriptcore/didozede/scriptbridge_p.h"

#include <QJSEngine>
#include <QThread>

#include <atomic>

namespace DiDozede {

namespace {
thread_local Engine *t_current = nullptr;
std::atomic<int> s_liveEngines{0};
} // namespace

// Members are built in declaration order, so the bridge gets an already built engine and the
// global object an already built bridge; reordering them breaks this.
struct Engine::Private
{
    explicit Private(quint32 engineType)
        : type(engineType)
        , bridge(&js)
        , global(&bridge)
    { }

    quint32 type;
    QJSEngine js;
    ScriptBridge bridge;
    GlobalObject global;
};

std::unique_ptr<Engine> Engine::createEngine(quint32 type)
{
    if (!InitTerm::isInitialized())
        return nullptr;
    std::unique_ptr<Engine> engine(new Engine(type));
    t_current = engine.get();
    return engine;
}

Engine *Engine::getCurrent()
{
    return t_current;
}

int Engine::liveEngines()
{
    return s_liveEngines;
}

Engine::Engine(quint32 type)
    : d(std::make_unique<Private>(type))
{
    ++s_liveEngines;
}

Engine::~Engine()
{
    Q_ASSERT_X(d->js.thread() == QThread::currentThread(), "Engine", "destroyed on another thread");
    if (t_current == this)
        t_current = nullptr;
    // The engine is torn down before the count drops, so InitTerm::exit() cannot succeed while its
    // script engine still exists.
    d.reset();
    --s_liveEngines;
}

quint32 Engine::type() const
{
    return d->type;
}

Engine::Evaluation Engine::evaluate(const QString &script, const QString &fileName)
{
    Evaluation evaluation;
    QStringList exceptionStack;
    const QJSValue value = d->js.evaluate(script, fileName, 1, &exceptionStack);
    // A thrown value that is no Error object shows only in the stack.
    if (exceptionStack.isEmpty() && !value.isError()) {
        evaluation.result = ScriptBridge::fromScript(value);
        return evaluation;
    }
    // Bridge failures carry their code in number; a read-only write, for example, gives 25. A
    // missing or non-positive number becomes ScriptError.
    const QJSValue number = value.property(QStringLiteral("number"));
    const int code = number.isNumber() ? number.toInt() : 0;
    evaluation.error = code > 0 ? code : RaVuve::ScriptError;
    evaluation.errorMessage = value.isError() ? value.property(QStringLiteral("message")).toString() : value.toString();
    return evaluation;
}

RaVuve::LiveObject *Engine::globalObject() const
{
    return &d->global;
}

QJSEngine *Engine::jsEngine() const
{
    return &d->js;
}

} // namespace DiDozede
