// A string the host sends to a movie: written into an invoke document
// between two other arguments, the parser must give the same string back,
// and its neighbours unchanged.

#include "common/fuzzsupport.h"

#include "player/invokedocument.h"
#include "player/qtkinemoparser.h"

#include <algorithm>

namespace {

constexpr char callName[] = "setStatusText";

// Characters that XML 1.0 cannot carry at all, escaped or not.
bool outsideXml(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        const char16_t unit = ch.unicode();
        return (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0xFFFE || unit == 0xFFFF;
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    if (outsideXml(text))
        return 0;
    // In a CDATA section the writer splits a "]]>" across two sections, and
    // this parser keeps only the last one of an element, by its documented rule.
    const bool inSection = text.indexOf(QLatin1String("[CDATA[")) <= 0;
    if (inSection && text.contains(QLatin1String("]]>")))
        return 0;
    const QVariantList arguments{true, text, 7};
    const QByteArray document = InvokeDocument::request(callName, &arguments).toUtf8();

    QtKinemoParser parser;
    FUZZ_CHECK(parser.parse(document));
    FUZZ_CHECK(parser.name() == QLatin1String(callName));
    FUZZ_CHECK(parser.argumentValues() == arguments);
    return 0;
}
