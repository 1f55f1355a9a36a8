/*
 * Brings up the RaVuve and DiDozede script libraries, one engine with the messaging classes
 * registered on it, and the contexts that tests add, then takes them down in reverse order:
 * contexts, then the engine, then the libraries. registered holds the result of class
 * registration, and the constructor goes on either way, so callers check it. addContext registers
 * each context globally, so removeContexts reaches every registered context and also clears the
 * current one.
 */
#pragma once

#include "messaging/confluocontext.h"
#include "messaging/script/confluoliveobjectfactory.h"

#include "scriptcore/didozede/engine.h"
#include "scriptcore/didozede/initterm.h"
#include "scriptcore/ravuve/initterm.h"

#include <QTest>

// The script libraries, one engine with the messaging classes, and the
// contexts that tests register, all undone at the end.
class ScriptFixture
{
public:
    ScriptFixture()
    {
        RaVuve::InitTerm::init();
        DiDozede::InitTerm::init();
        engine = DiDozede::Engine::createEngine(0x10000);
        registered = ScObjects::ConfluoLiveObjectFactory::registerClasses(engine.get());
    }
    ~ScriptFixture()
    {
        removeContexts();
        // The engine goes while both libraries are still initialised, the reverse of the
        // constructor's order.
        engine.reset();
        DiDozede::InitTerm::exit();
        RaVuve::InitTerm::exit();
    }

    std::shared_ptr<ScObjects::ConfluoContext> addContext(const QByteArray &specifier)
    {
        auto context = std::make_shared<ScObjects::ConfluoContext>(specifier);
        ScObjects::ConfluoContext::registerContext(context);
        context->setSetUp(true);
        return context;
    }

    static void removeContexts()
    {
        for (const auto &context : ScObjects::ConfluoContext::all())
            ScObjects::ConfluoContext::unregisterContext(context.get());
        ScObjects::ConfluoContext::setCurrent(nullptr);
    }

    // The value of a script that must not fail, as text.
    QString value(const QString &script)
    {
        const DiDozede::Engine::Evaluation evaluation = engine->evaluate(script);
        if (evaluation.error != 0)
            qWarning() << "script failed:" << evaluation.error << evaluation.errorMessage << script;
        // A failed script yields the fixed text "<error>", which lets data rows expect a failure
        // as an ordinary result.
        return evaluation.error == 0 ? evaluation.result.toString() : QStringLiteral("<error>");
    }

    std::unique_ptr<DiDozede::Engine> engine;
    bool registered = false;
};
