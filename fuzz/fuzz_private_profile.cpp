// An INI file read with the private-profile rules. The input is the file,
// followed by a section of our own that must still be found whole after
// whatever the input holds.

#include "common/fuzzsupport.h"

#include "platform/privateprofile.h"

using Platform::PrivateProfile::readString;

namespace {

const QString missing = QStringLiteral("\x01missing");
const QByteArray probeSection = "\n[FuzzProbe]\r\n  Probe = \"probe value\" \n";

QString &iniPath()
{
    static QString path;
    return path;
}

// A value read from the file is a piece of it; anything else is the default.
void checkRead(const QString &fileText, const QString &section, const QString &key, int bufferSize)
{
    const QString value = readString(iniPath(), section, key, missing, bufferSize);
    FUZZ_CHECK(value.size() <= qMax(0, bufferSize - 1));
    FUZZ_CHECK(value == missing.left(qMax(0, bufferSize - 1)) || fileText.contains(value));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    // The overlay of machine-wide files is looked for under the machine root.
    Fuzz::useScratchMachineRoot();
    iniPath() = Fuzz::scratchPath(QStringLiteral("profile.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = Fuzz::bytes(data, size);
    const QByteArray file = input.toByteArray() + probeSection;
    Fuzz::writeFile(iniPath(), file);
    const QString inputText = QString::fromUtf8(input);
    const QString fileText = QString::fromUtf8(file);

    // What the launcher reads.
    checkRead(fileText, QStringLiteral("ZAVInformation"), QStringLiteral("LauncherLaunchCount"), 1024);
    checkRead(fileText, QStringLiteral("ZAVInformation"), QStringLiteral("Country"), 1024);
    // A section named by the input's first line and a key by its second,
    // read into a buffer as large as the input's length says.
    const QStringList lines = inputText.split(QLatin1Char('\n'));
    const QString section = lines.value(0).trimmed().remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString key = lines.value(1).section(QLatin1Char('='), 0, 0);
    checkRead(fileText, section, key, int(size % 64));

    if (!inputText.contains(QLatin1String("FuzzProbe"), Qt::CaseInsensitive))
        FUZZ_CHECK(readString(iniPath(), QStringLiteral("fuzzprobe"), QStringLiteral("PROBE"), missing)
                   == QLatin1String("probe value"));
    return 0;
}
