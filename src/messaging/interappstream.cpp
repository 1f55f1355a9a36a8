/*
 * Opens the process's own mailslot streams and keeps one default stream, created on first use, in
 * function-local static state guarded by a mutex. openOwnStream() tries the specifier as given
 * first. Only when that mailslot is taken and the specifier names no instance does it try numbered
 * instances from 1 to maxInstances. defaultStream() uses openOwnStream() and, failing that, keeps
 * a closed stream, so it returns a non-null pointer until releaseDefaultStream() resets it.
 */
#include "messaging/interappstream.h"

#include "messaging/specifier.h"

#include <mutex>

namespace ScObjects {

namespace {

struct DefaultStream
{
    std::mutex mutex;
    std::unique_ptr<InterAppStream> stream;
};

DefaultStream &defaultStreamState()
{
    static DefaultStream state;
    return state;
}

} // namespace

std::unique_ptr<InterAppStream> InterAppStream::openOwnStream(const SoString &specifier)
{
    if (specifier.isEmpty())
        return nullptr;
    auto stream = std::make_unique<InterAppStream>(specifier, BaseInterAppStream::PerUserName);
    if (stream->isOpen())
        return stream;
    // Keep the specifier's letter case; only the instance is put in.
    Confluo::Specifier numbered(specifier, Confluo::Specifier::ForResolution);
    // An invalid specifier, or one that already names an instance, cannot be numbered, so the
    // search ends here.
    if (!numbered.isValid() || !numbered.instance().isEmpty())
        return nullptr;
    for (int instance = 1; instance <= maxInstances; ++instance) {
        // Each try builds the specifier anew with that instance; the first stream that opens wins,
        // e.g. instance 3 when 1 and 2 are held.
        numbered.setInstance(QByteArray::number(instance));
        stream = std::make_unique<InterAppStream>(numbered.toString(), BaseInterAppStream::PerUserName);
        if (stream->isOpen())
            return stream;
    }
    return nullptr;
}

bool InterAppStream::probe(const SoString &specifier, NameScope scope)
{
    const InterAppStream stream(specifier, scope);
    return stream.isOpen();
}

InterAppStream *InterAppStream::defaultStream()
{
    DefaultStream &state = defaultStreamState();
    const std::lock_guard locker(state.mutex);
    if (!state.stream) {
        const SoString specifier = defaultSpecifier.toByteArray();
        state.stream = openOwnStream(specifier);
        if (!state.stream) // every instance taken: a closed stream, as for any taken name
            state.stream = std::make_unique<InterAppStream>(specifier, BaseInterAppStream::PerUserName);
    }
    // The pointer stays valid only until releaseDefaultStream() resets the stream.
    return state.stream.get();
}

void InterAppStream::releaseDefaultStream()
{
    DefaultStream &state = defaultStreamState();
    const std::lock_guard locker(state.mutex);
    state.stream.reset();
}

} // namespace ScObjects
