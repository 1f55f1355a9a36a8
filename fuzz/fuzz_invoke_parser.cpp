// An invoke document as a movie sends it to the host: whatever the bytes,
// the parser keeps at most nine arguments, each of a type a call can take,
// and every one of them can be read.

#include "common/fuzzsupport.h"

#include "player/qtkinemoparser.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QtKinemoParser parser;
    parser.parse(Fuzz::bytes(data, size).toByteArray());
    const QList<QGenericArgument> arguments = parser.argumentList();
    FUZZ_CHECK(arguments.size() <= QtKinemoParser::maxArguments);
    for (const QGenericArgument &argument : arguments) {
        const QByteArrayView type(argument.name());
        FUZZ_CHECK(type == "int" || type == "qreal" || type == "QString" || type == "bool");
    }
    // Reads every argument through the pointer a call would use.
    parser.argumentValues();
    return 0;
}
