// The pods folder's manifest.txt: whatever it holds, the manifest read from
// it is written and read back unchanged.

#include "common/fuzzsupport.h"

#include "welcome/podmanifest.h"

namespace {

QString &readPath()
{
    static QString path;
    return path;
}

QString &writtenPath()
{
    static QString path;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    readPath() = Fuzz::scratchPath(QStringLiteral("manifest.txt"));
    writtenPath() = Fuzz::scratchPath(QStringLiteral("written-manifest.txt"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::writeFile(readPath(), Fuzz::bytes(data, size));
    const PodManifest manifest = ReadPodManifest(readPath());
    if (manifest.empty())
        return 0; // an empty manifest leaves the file as it is
    QFile::remove(writtenPath());
    FUZZ_CHECK(WritePodManifest(writtenPath(), manifest));
    FUZZ_CHECK(ReadPodManifest(writtenPath()) == manifest);
    return 0;
}
