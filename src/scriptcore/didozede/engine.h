#pragma once

#include "scriptcore/ravuve/liveobject.h"
#include "scriptcore/ravuve/variant.h"

#include <QString>

#include <memory>

class QJSEngine;

namespace DiDozede {

// A script engine. Each engine belongs to the thread that created it and is
// that thread's current engine from then on, until it is destroyed or the
// thread creates another one.
class Engine
{
public:
    // The outcome of evaluating a script text: error 0 and the value of the
    // script, or the error's code and message.
    struct Evaluation
    {
        int error = RaVuve::NoError;
        RaVuve::Variant result;
        QString errorMessage;
    };

    // A new engine of the given type (the launcher's type is 0x10000), or
    // null when the script libraries are not initialized.
    static std::unique_ptr<Engine> createEngine(quint32 type);
    // The calling thread's engine, or null.
    static Engine *getCurrent();
    // How many engines exist in the process.
    static int liveEngines();

    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    quint32 type() const;

    // Runs the script text. An uncaught exception gives its "number" as the
    // error code when it has one, ScriptError otherwise.
    Evaluation evaluate(const QString &script, const QString &fileName = QString());

    // The global object; components added to it become global functions and
    // properties of scripts run in this engine.
    RaVuve::LiveObject *globalObject() const;

    // The underlying engine, for script classes that build on this one.
    QJSEngine *jsEngine() const;

private:
    explicit Engine(quint32 type);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace DiDozede
