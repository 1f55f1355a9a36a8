// A ZString dictionary in text form (UTF-16 with a byte-order mark, or
// multibyte text), read from memory.

#include "common/dictionarycheck.h"

#include "localization/binarydictionaryreader_p.h"
#include "localization/multibyteencoding.h"

using namespace tekvane_private;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    // As the dictionary tool reads the files it writes; the user's locale
    // must not decide what an input means.
    SetDefaultMultibyteEncoding(MultibyteEncoding::Utf8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text = Fuzz::bytes(data, size);
    if (text.startsWith(BinaryMagic))
        return 0; // the binary forms have a target of their own
    ZStringDictionary dictionary;
    Fuzz::readDictionary(dictionary, text);
    FUZZ_CHECK(dictionary.majorVersion() == 0);
    // Entries of a text dictionary live in hash chains the reader built.
    dictionary.forEachEntry([&dictionary](QByteArrayView key, QStringView value, QStringView) {
        const std::optional<QStringView> found = dictionary.find(key);
        FUZZ_CHECK(found && *found == value);
    });
    Fuzz::checkDictionary(dictionary, size % 2 == 1);
    return 0;
}
