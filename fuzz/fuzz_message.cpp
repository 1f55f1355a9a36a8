// The messaging wire text: every message of a received buffer, written
// back and read again, must read as the same message.

#include "common/fuzzsupport.h"

#include "messaging/message.h"
#include "messaging/messageglobals.h"
#include "messaging/messagetypes.h"
#include "messaging/peruseridentity.h"

#include <algorithm>

using namespace ScObjects;
using ScObjects::Confluo::Header;
using ScObjects::Confluo::Message;
namespace HeaderName = ScObjects::Confluo::HeaderName;
namespace MessageType = ScObjects::Confluo::MessageType;

namespace {

// Custom headers by name. Their order is not part of a message: the writer
// lists the newest first, so every round trip reverses it. "Sender-ID" is
// left out, as the writer adds this process's own.
QList<Header> customHeaders(const Message &message)
{
    QList<Header> headers = message.headers();
    headers.removeIf([](const Header &header) { return header.name == HeaderName::SenderId; });
    std::sort(headers.begin(), headers.end(), [](const Header &a, const Header &b) { return a.name < b.name; });
    return headers;
}

// A message without a type is a Scriptane message; the writer leaves an
// empty type out.
SoString effectiveType(const Message &message)
{
    return message.type.isEmpty() ? MessageType::Scriptane.toByteArray() : message.type;
}

void checkRoundTrip(const Message &first)
{
    SoString text;
    if (!first.toText(&text))
        return; // no target or sender, or a field the line format cannot carry
    Message second;
    FUZZ_CHECK(second.fromText(text) == text.size());

    FUZZ_CHECK(second.version == first.version);
    FUZZ_CHECK(second.target == first.target);
    FUZZ_CHECK(second.sender == first.sender);
    FUZZ_CHECK(effectiveType(second) == effectiveType(first));
    FUZZ_CHECK(second.request == first.request);
    FUZZ_CHECK(second.timeout == first.timeout);
    FUZZ_CHECK(second.serialNumber == first.serialNumber);
    FUZZ_CHECK(second.received == first.received);
    FUZZ_CHECK(second.result == first.result);
    FUZZ_CHECK(second.error == first.error);
    // A body cut short by its text is written with the length it has.
    FUZZ_CHECK(second.body == first.body);
    FUZZ_CHECK(second.contentLength == quint32(first.body.size()));
    FUZZ_CHECK(customHeaders(second) == customHeaders(first));
    FUZZ_CHECK(second.header(HeaderName::SenderId) == first.header(HeaderName::SenderId).value_or(processIdentity()));
    // Written and read by the same user, the digest must hold.
    FUZZ_CHECK(second.digestStatus == "");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    // The digest key lives in the user's registry hive.
    Fuzz::useScratchMachineRoot();
    ConfluoData::MessageGlobals::instance().setVerifyDigests(true);
    ConfluoData::MessageGlobals::instance().setAddDigests(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const std::unique_ptr<Message> &message : Message::readAll(Fuzz::bytes(data, size)))
        checkRoundTrip(*message);
    return 0;
}
