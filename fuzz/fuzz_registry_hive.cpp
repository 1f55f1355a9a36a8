// A hive file in the registry-export format. A text that parses without
// error is written again, and the written text parses to the same hive.

#include "common/fuzzsupport.h"

#include "platform/registryhive.h"

using namespace Platform;

namespace {

bool holdsLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

// A hive is written as UTF-8, which has no form for a lone surrogate in a
// key path or a value name (a text read from a UTF-16 file may hold one).
bool namesFitUtf8(const RegistryHive &hive)
{
    for (const RegistryHive::Key *key : hive.keys()) {
        if (holdsLoneSurrogate(key->path))
            return false;
        for (const RegistryValue &value : key->values) {
            if (holdsLoneSurrogate(value.name))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = Fuzz::bytes(data, size).toByteArray();
    const Hive hive = text.toUpper().contains("HKEY_LOCAL_MACHINE") ? Hive::LocalMachine : Hive::CurrentUser;
    RegistryHive first(hive);
    if (!first.parse(text) || !namesFitUtf8(first))
        return 0;

    const QByteArray written = first.toText();
    RegistryHive second(hive);
    FUZZ_CHECK(second.parse(written));
    FUZZ_CHECK(second == first);
    return 0;
}
