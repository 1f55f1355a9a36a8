// A ZString dictionary in binary form, any version, read from memory. The
// input is what follows the format's magic, so that every input reaches
// the version bytes.

#include "common/dictionarycheck.h"

#include "localization/binarydictionaryreader_p.h"
#include "localization/multibyteencoding.h"

using namespace tekvane_private;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    // The text round trip reads back as UTF-8, whatever the user's locale.
    SetDefaultMultibyteEncoding(MultibyteEncoding::Utf8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray file = BinaryMagic.toByteArray();
    file.append(Fuzz::bytes(data, size));
    ZStringDictionary dictionary;
    Fuzz::readDictionary(dictionary, file);
    Fuzz::checkDictionary(dictionary, size % 2 == 1);
    return 0;
}
