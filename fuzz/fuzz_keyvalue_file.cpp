// The content source's item.ini and dms.ini. Read as they are, and again
// behind a line of our own: that line must be read, and must change
// nothing else.

#include "common/fuzzsupport.h"

#include "keyvaluefile.h"

namespace {

// What the library asks of its item.ini and dms.ini files.
const QStringList knownKeys{
    QStringLiteral("name"),     QStringLiteral("fileBase"),        QStringLiteral("version"),
    QStringLiteral("state"),    QStringLiteral("failDownload"),    QStringLiteral("compatible"),
    QStringLiteral("clientId"), QStringLiteral("failEntryPoints"), QStringLiteral("log"),
};
const QByteArray probeLine = "  FuzzProbe = probe value \n";

QString &filePath()
{
    static QString path;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    filePath() = Fuzz::scratchPath(QStringLiteral("item.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = Fuzz::bytes(data, size);
    Fuzz::writeFile(filePath(), input);
    const KeyValueFile plain(filePath());
    // Behind a byte-order mark, which only the start of a text may carry.
    const QByteArrayView bom("\xEF\xBB\xBF");
    const qsizetype start = input.startsWith(bom) ? bom.size() : 0;
    const QByteArray withProbe = input.first(start).toByteArray() + probeLine + input.sliced(start).toByteArray();
    Fuzz::writeFile(filePath(), withProbe);
    const KeyValueFile probed(filePath());

    if (withProbe.size() > KeyValueFile::MaxBytes) {
        // Too large to be configuration: nothing is read.
        FUZZ_CHECK(!probed.contains(QStringLiteral("fuzzprobe")));
        return 0;
    }
    for (const QString &key : knownKeys) {
        FUZZ_CHECK(probed.contains(key) == plain.contains(key));
        FUZZ_CHECK(probed.value(key, QStringLiteral("\x01")) == plain.value(key, QStringLiteral("\x01")));
        FUZZ_CHECK(probed.number(key, -7) == plain.number(key, -7));
    }
    // A later line of the same key replaces ours.
    if (!QString::fromUtf8(input).contains(QLatin1String("fuzzprobe"), Qt::CaseInsensitive))
        FUZZ_CHECK(probed.value(QStringLiteral("FUZZPROBE")) == QLatin1String("probe value"));
    return 0;
}
