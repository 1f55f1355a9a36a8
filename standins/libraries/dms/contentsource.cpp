/*
 * Reads the library's behaviour and content from files under folder() on every call, keeping
 * nothing between calls. config parses dms.ini into a LibraryConfig. items walks one category
 * folder, where each subfolder is one item described by its item.ini. download finds an item by
 * name through items and copies its two files. log rereads the config for every line, so turning
 * the log on or off takes effect with the next line.
 */
#include "contentsource.h"

#include "keyvaluefile.h"
#include "platform/machinepaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <mutex>

namespace ContentSource {

namespace {

// The two files that make up an item; download copies them in this order.
const QStringList podSuffixes = {QStringLiteral(".swf"), QStringLiteral(".metadata.xml")};

KeyValueFile libraryFile()
{
    return KeyValueFile(QDir(folder()).filePath(QStringLiteral("dms.ini")));
}

Compatibility compatibilityOf(const QString &text)
{
    // Only the exact text 0 means incompatible, and error in any letter case means failing.
    // Anything else, including an absent key, counts as compatible.
    if (text == QLatin1String("0"))
        return Compatibility::Incompatible;
    if (text.compare(QLatin1String("error"), Qt::CaseInsensitive) == 0)
        return Compatibility::Failing;
    return Compatibility::Compatible;
}

// A file base names two files in the destination folder: nothing that
// could lead out of it.
bool isPlainFileBase(const QByteArray &base)
{
    return !base.isEmpty() && !base.contains('/') && !base.contains('\\') && base != "." && base != "..";
}

// Writes through QSaveFile, so the target is replaced only on commit. Any early return before
// commit leaves an existing target file as it was.
bool copyWhole(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFile::NoError || out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

QString folder()
{
    return Platform::MachinePaths::commonAppData() + QLatin1String("/Velmor/DMS/ContentSource");
}

LibraryConfig config()
{
    const KeyValueFile file = libraryFile();
    LibraryConfig config;
    config.compatibility = compatibilityOf(file.value(QStringLiteral("compatible")));
    if (file.contains(QStringLiteral("clientId")))
        config.clientId = file.value(QStringLiteral("clientId")).toUtf8();
    // For example, "library, content|library2" splits into three names. The names are lowered, so
    // refused matches its lower-case entry point names whatever case dms.ini uses.
    static const QRegularExpression separators(QStringLiteral("[|,\\s]+"));
    config.failingEntryPoints
        = file.value(QStringLiteral("failEntryPoints")).toLower().split(separators, Qt::SkipEmptyParts);
    const QString log = file.value(QStringLiteral("log"));
    if (!log.isEmpty())
        config.logPath = QDir(folder()).absoluteFilePath(log);
    return config;
}

QString categoryFolderName(uint32_t category)
{
    QString name;
    // Reads the tag from its highest byte down, so 0x41424344 gives ABCD. A zero byte or
    // punctuation in any position gives an empty name.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((category >> shift) & 0xffu);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
        name += QLatin1Char(c);
    }
    return name;
}

QList<Item> items(uint32_t category)
{
    const QString categoryName = categoryFolderName(category);
    if (categoryName.isEmpty())
        return {};
    const QDir categoryDir(QDir(folder()).filePath(categoryName));
    QList<Item> found;
    // Entries are sorted by folder name, so the order of listing and iteration follows the
    // folders, not the names in item.ini.
    for (const QString &entry : categoryDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString itemFolder = categoryDir.filePath(entry);
        const KeyValueFile description(QDir(itemFolder).filePath(QStringLiteral("item.ini")));
        Item item;
        item.folder = itemFolder;
        item.name = description.value(QStringLiteral("name"), entry).toUtf8();
        item.fileBase = description.value(QStringLiteral("fileBase"), QString::fromUtf8(item.name)).toUtf8();
        item.version = description.value(QStringLiteral("version"), QStringLiteral("1")).toUtf8();
        item.state = description.number(QStringLiteral("state"), 1);
        item.failDownload = description.number(QStringLiteral("failDownload"), 0) != 0;
        found.append(item);
    }
    return found;
}

bool download(uint32_t category, const QByteArray &name, const QString &destination)
{
    const QString line = categoryFolderName(category) + QLatin1Char(' ') + QString::fromUtf8(name);
    // The first item whose name matches is the one used. An item with the same name in a later
    // folder is never downloaded.
    for (const Item &item : items(category)) {
        if (item.name != name)
            continue;
        // A failDownload item, a file base with a separator or a dot name, an empty destination,
        // or a folder that cannot be made all fail here before any file is copied.
        bool copied = !item.failDownload && isPlainFileBase(item.fileBase) && !destination.isEmpty()
            && QDir().mkpath(destination);
        QStringList written;
        for (const QString &suffix : podSuffixes) {
            const QString file = QString::fromUtf8(item.fileBase) + suffix;
            const QString target = QDir(destination).filePath(file);
            // Once one copy fails, copied stays false and the later suffixes are not copied.
            // written therefore holds only files that this call wrote.
            copied = copied && copyWhole(QDir(item.folder).filePath(file), target);
            if (copied)
                written.append(target);
        }
        // Both files or neither.
        if (!copied) {
            for (const QString &file : written)
                QFile::remove(file);
        }
        log((copied ? QLatin1String("download ") : QLatin1String("download-failed ")) + line);
        return copied;
    }
    // A name that matches no item, or an invalid category, is also logged as a failed download.
    log(QLatin1String("download-failed ") + line);
    return false;
}

void log(const QString &line)
{
    const QString path = config().logPath;
    if (path.isEmpty())
        return;
    // Within this process, the mutex keeps lines from concurrent calls from being interleaved.
    const std::lock_guard locker(logMutex());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace ContentSource
