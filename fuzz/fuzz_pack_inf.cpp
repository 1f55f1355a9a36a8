// A language pack's pack.inf. Read as it is, and again with lines of our
// own appended, which must count, as the last line of each kind does.

#include "common/fuzzsupport.h"

#include "localization/languagepack.h"

using LocaleUtil::LanguagePack;

namespace {

QString &packPath()
{
    static QString path;
    return path;
}

LanguagePack readPack(const QByteArray &content)
{
    Fuzz::writeFile(packPath(), content);
    LanguagePack pack;
    FUZZ_CHECK(LanguagePack::read(packPath(), &pack));
    FUZZ_CHECK(pack.packInfPath == packPath());
    return pack;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    packPath() = Fuzz::scratchPath(QStringLiteral("pack.inf"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size).toByteArray();
    const LanguagePack pack = readPack(input);
    if (!input.contains("localeid="))
        FUZZ_CHECK(pack.localeId.isEmpty());
    if (!input.contains("prefstring="))
        FUZZ_CHECK(pack.prefString.isEmpty());

    const LanguagePack appended = readPack(input + "\nlocaleid=1031\r\nprefstring=de_DE\n");
    FUZZ_CHECK(appended.localeId == QLatin1String("1031"));
    FUZZ_CHECK(appended.prefString == QLatin1String("de_DE"));
    return 0;
}
