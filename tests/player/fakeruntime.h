#pragma once

#include "player/kinemoabi.h"

#include <QByteArray>
#include <QLibrary>
#include <QStringList>

// The recording runtime of fakeruntime/, reached through its exports. The
// host loads it by its path; this handle shares the one loaded copy.
struct FakeRuntime
{
    QLibrary library{QStringLiteral(FAKE_RUNTIME)};

    template<typename Fn> Fn get(const char *name) { return reinterpret_cast<Fn>(library.resolve(name)); }
    QStringList &calls() { return *get<QStringList *(*)()>("FakeRuntime_calls")(); }
    TZRHostServices *host() { return get<TZRHostServices *(*)()>("FakeRuntime_host")(); }
    TZRPlayerRecord *lastRecord() { return get<TZRPlayerRecord *(*)()>("FakeRuntime_lastRecord")(); }
    const TZRRenderTarget &lastTarget() { return *get<const TZRRenderTarget *(*)()>("FakeRuntime_lastTarget")(); }
    QByteArray lastText() { return *get<const QByteArray *(*)()>("FakeRuntime_lastText")(); }
    void setAnswer(const char *answer) { get<void (*)(const char *)>("FakeRuntime_setAnswer")(answer); }

    template<typename Fn> Fn hostEntry(int index) { return kinemoEntry<Fn>(host()->entries[index]); }
};
