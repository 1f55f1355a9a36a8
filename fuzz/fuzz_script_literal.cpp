// Texts quoted into scripts for other applications: the literal, in either
// quote, evaluates to exactly the text.

#include "common/fuzzsupport.h"

#include "messaging/scriptliteral.h"

#include <QJSEngine>

#include <sanitizer/lsan_interface.h>

namespace {

QJSEngine *engine = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    Fuzz::ensureApplication();
    // One engine for every input: making one costs far more than a run. It
    // lives as long as the process, so its memory is no leak.
    const __lsan::ScopedDisabler livesAsLongAsTheProcess;
    engine = new QJSEngine;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Bytes that are not UTF-8 become replacement characters, so the text
    // is always valid UTF-16.
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    for (const QChar quote : {QLatin1Char('\''), QLatin1Char('"')}) {
        // In parentheses, as in the calls the literals are put into; alone at
        // the start of a script a literal could be taken for a directive.
        // The engine keeps its garbage-collected heap from input to input,
        // which is no leak of the literal's.
        const __lsan::ScopedDisabler keepsHeap;
        const QJSValue value
            = engine->evaluate(QLatin1Char('(') + ScObjects::ScriptStringLiteral(text, quote) + QLatin1Char(')'));
        FUZZ_CHECK(value.isString());
        FUZZ_CHECK(value.toString() == text);
    }
    return 0;
}
