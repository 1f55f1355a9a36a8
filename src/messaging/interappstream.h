#pragma once

#include "messaging/mailslotinterappstream.h"

#include <memory>

namespace ScObjects {

// The stream class the library creates, with the ways of getting one.
class InterAppStream : public MailslotInterAppStream
{
public:
    static constexpr QByteArrayView defaultSpecifier = "interappstream-1.0";
    static constexpr int maxInstances = 8;

    using MailslotInterAppStream::MailslotInterAppStream;

    // The stream that this process reads. When the specifier's mailslot is
    // taken and the specifier names no instance, instances 1 to 8 are tried
    // and the first free one is used (see specifier()). Null when no
    // mailslot could be had or the specifier is empty.
    static std::unique_ptr<InterAppStream> openOwnStream(const SoString &specifier);

    // True when no process owns the specifier's mailslot, that is, when the
    // application of that specifier is not running.
    static bool probe(const SoString &specifier, NameScope scope);

    // The process's stream for messages that belong to no context, opened
    // on first use for "interappstream-1.0" (with an instance when that is
    // taken); check isOpen().
    static InterAppStream *defaultStream();
    // Closes the default stream, when the library shuts down.
    static void releaseDefaultStream();
};

} // namespace ScObjects
