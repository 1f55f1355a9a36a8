/*
 * Runs one background pass over a content category: lists its items through the membership
 * library's content manager, compares each item's version with the folder's manifest, downloads
 * changed items into a staging folder and copies them into place, and deletes the files of
 * withdrawn items. run opens the manager and picks the category, downloadCategory loads the
 * manifest and counts updateItem's outcomes, and the manifest is written after a complete pass or
 * by the destructor when the pass stopped early.
 */
#include "welcome/ptcontentdownloadbgthread.h"

#include "membership/cstringvalue.h"
#include "membership/dmslistreader.h"
#include "membership/dmsobjectref.h"
#include "membership/dmsstringreader.h"
#include "membership/dmstagtext.h"
#include "membership/membershipservices.h"
#include "welcome/contentfolders.h"
#include "welcome/directorytree.h"
#include "welcome/dynamiccontent.h"
#include "welcome/welcomelogging_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

const char ManifestName[] = "manifest.txt";

// A name or version the manifest can hold: one token of its "name version"
// lines.
bool isManifestToken(const std::string &text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            return false;
    }
    return true;
}

// A file base names files inside the category's folder, never elsewhere.
bool isPlainFileBase(const QString &base)
{
    // Example: "pod1" passes, while "../pod1" and "a/b" fail on the slash.
    return !base.isEmpty() && base != QLatin1String(".") && base != QLatin1String("..")
        && !base.contains(QLatin1Char('/')) && !base.contains(QChar(0));
}

void report(const QString &text)
{
    qCInfo(lcWelcome).noquote() << QLatin1String("content download: ") + text;
}

QString text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The string value an item hands out from one of its slots, and its text.
bool itemString(Dms::Object *content, int slot, DMS::ObjectRef *value, std::string *out)
{
    // The caller keeps value alive after the text is read; updateItem later passes the name value
    // object itself to the download call.
    if (Dms::call<Dms::GetItemStringFn>(content, slot, value->receive()) != Dms::Ok || !*value) {
        value->abandon();
        return false;
    }
    return DMS::ReadStringValue(value->get(), out);
}

bool isPodsCategory(uint32_t category)
{
    return category == Dms::WelcomePodsTag || category == Dms::NonMemberPodsTag;
}

void removeIfPresent(const QString &path)
{
    // QFileInfo::exists follows symbolic links, so a dangling link reads as absent; the isSymLink
    // test lets such a link be removed too.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        QFile::remove(path);
}

} // namespace

PtContentDownloadBgThread::PtContentDownloadBgThread(bool on, QObject *parent)
    : QThread(parent)
    , membershipOn(on)
    , podsDir(PodsFolder(on))
    , movieDir(ApplicationMoviesFolder(on))
    , stagingDir(ContentStagingFolder())
{ }

PtContentDownloadBgThread::~PtContentDownloadBgThread()
{
    // A pass stops after the item it is on; what it finished is kept below.
    requestInterruption();
    // wait blocks until run returns, so the worker thread no longer touches the manifests or
    // contentManager below.
    wait();
    // A finished pass has already written its manifest; an unfinished one writes what it recorded
    // so far. An empty manifest, as when the pass never started, leaves the file alone.
    if (!podsPassDone) {
        WritePodManifest(podsDir + QLatin1String(ManifestName), podsManifest);
        podsManifest.clear();
    }
    if (!moviesPassDone) {
        WritePodManifest(movieDir + QLatin1String(ManifestName), movieManifest);
        movieManifest.clear();
    }
    if (contentManager) {
        ShutDownContentManager();
        Dms::call<Dms::ReleaseFn>(contentManager, Dms::ReleaseSlot);
        contentManager = nullptr;
    }
}

void PtContentDownloadBgThread::run()
{
    // The pointer is reset so the destructor neither shuts down nor releases a manager that was
    // never opened.
    if (!OpenContentManager(&contentManager)) {
        contentManager = nullptr;
        return;
    }
    downloadCategory(membershipOn ? Dms::WelcomePodsTag : Dms::NonMemberPodsTag);
}

void PtContentDownloadBgThread::downloadCategory(uint32_t category)
{
    if (!contentManager)
        return;
    const bool pods = isPodsCategory(category);
    const QString folder = pods ? podsDir : movieDir;
    PodManifest &manifest = pods ? podsManifest : movieManifest;
    const QString manifestPath = folder + QLatin1String(ManifestName);
    // The folder is created first so both the manifest and the copied files have a place; a
    // missing manifest reads as empty, so every listed item counts as new.
    QDir().mkpath(folder);
    manifest = ReadPodManifest(manifestPath);

    std::vector<DMS::ObjectRef> items;
    {
        // The block scope releases filter and list once the items are collected; each kept item
        // holds its own reference.
        DMS::ObjectRef filter(DMS::CStringValue::create(std::string()));
        DMS::ObjectRef list;
        const Dms::Result listed
            = Dms::call<Dms::GetItemsFn>(contentManager, Dms::GetItemsSlot, category, filter.get(), list.receive());
        // A failed listing leaves items empty, so the pass changes nothing and writes back the
        // manifest it read.
        if (listed != Dms::Ok || !list) {
            list.abandon();
            report(DMS::TagText(category) + QLatin1String(": no items: ") + DMS::ResultText(listed));
        } else {
            // The walk releases each pair; an item kept takes its own reference.
            DMS::ForEachPair(list.get(), [&items](Dms::Object *, Dms::Object *item) {
                if (item) {
                    Dms::call<Dms::AddRefFn>(item, Dms::AddRefSlot);
                    items.emplace_back(item);
                }
                return true;
            });
        }
    }

    // Without a staging folder the pass returns unfinished, so the destructor writes back the
    // manifest as it was read.
    if (stagingDir.isEmpty()) {
        report(QStringLiteral("%1: no private folder to stage downloads in, nothing downloaded")
                   .arg(DMS::TagText(category)));
        return;
    }
    // A folder left by an interrupted download would mix old files in.
    RemoveDirectoryTree(stagingDir);
    // One counter per ItemOutcome value, indexed by enum order; Unchanged is counted but not
    // reported.
    int counts[4] = {};
    for (const DMS::ObjectRef &item : items) {
        // Checked only between items, so an interruption waits for the current download and copy
        // to finish.
        if (isInterruptionRequested())
            return; // the destructor keeps the manifest as it stands
        ++counts[int(updateItem(category, item.get(), folder, manifest))];
    }
    RemoveDirectoryTree(stagingDir);
    WritePodManifest(manifestPath, manifest);
    (pods ? podsPassDone : moviesPassDone) = true;
    report(QStringLiteral("%1 done: %2 items, %3 downloaded, %4 withdrawn, %5 failed")
               .arg(DMS::TagText(category))
               .arg(items.size())
               .arg(counts[int(ItemOutcome::Downloaded)])
               .arg(counts[int(ItemOutcome::Withdrawn)])
               .arg(counts[int(ItemOutcome::Failed)]));
}

PtContentDownloadBgThread::ItemOutcome PtContentDownloadBgThread::updateItem(uint32_t category, Dms::Object *item,
                                                                             const QString &folder,
                                                                             PodManifest &manifest)
{
    DMS::ObjectRef content;
    // Any failure here counts the item as Failed and leaves the manifest untouched.
    if (Dms::call<Dms::QueryInterfaceFn>(item, Dms::QueryInterfaceSlot, Dms::ContentItemTag, content.receive())
            != Dms::Ok
        || !content) {
        content.abandon();
        return ItemOutcome::Failed;
    }
    DMS::ObjectRef nameValue;
    std::string name;
    int32_t state = 0;
    if (!itemString(content.get(), Dms::ItemNameSlot, &nameValue, &name)
        || Dms::call<Dms::GetStateFn>(content.get(), Dms::ItemStateSlot, &state) != Dms::Ok)
        return ItemOutcome::Failed;
    if (!isManifestToken(name)) {
        report(QStringLiteral("an item's name is not usable: \"%1\"").arg(text(name)));
        return ItemOutcome::Failed;
    }

    // A withdrawn item leaves the manifest first, so even when its files cannot be named or
    // removed it is no longer recorded as present.
    if (state == Dms::ItemWithdrawn) {
        manifest.erase(name);
        DMS::ObjectRef baseValue;
        std::string base;
        if (!itemString(content.get(), Dms::ItemFileBaseSlot, &baseValue, &base))
            return ItemOutcome::Failed;
        const QString fileBase = text(base);
        if (!isPlainFileBase(fileBase)) {
            report(QStringLiteral("withdrawn item %1 names no file of its folder: \"%2\"").arg(text(name), fileBase));
            return ItemOutcome::Failed;
        }
        removeIfPresent(folder + fileBase + QLatin1String(".swf"));
        removeIfPresent(folder + fileBase + QLatin1String(".metadata.xml"));
        return ItemOutcome::Withdrawn;
    }

    DMS::ObjectRef versionValue;
    std::string version;
    if (!itemString(content.get(), Dms::ItemVersionSlot, &versionValue, &version))
        return ItemOutcome::Failed;
    if (!isManifestToken(version)) {
        report(QStringLiteral("item %1 has no usable version: \"%2\"").arg(text(name), text(version)));
        return ItemOutcome::Failed;
    }
    // Example: the manifest holds pod1 at 3 and the item reports 3, so Unchanged and no download;
    // if it reports 4, the item is downloaded and 4 recorded.
    const auto known = manifest.find(name);
    if (known != manifest.end() && known->second == version)
        return ItemOutcome::Unchanged;

    // The note's result is not checked; it is sent before the staging folder is emptied and the
    // download starts.
    Dms::call<Dms::NoteFn>(content.get(), Dms::ItemNoteSlot, Dms::DownloadStartTag);
    // Each download starts empty: what a failed one left must not be copied.
    RemoveDirectoryTree(stagingDir);
    DMS::ObjectRef target(DMS::CStringValue::create(stagingDir.toUtf8().toStdString()));
    const Dms::Result downloaded
        = Dms::call<Dms::DownloadFn>(contentManager, Dms::DownloadSlot, category, nameValue.get(), target.get());
    if (downloaded != Dms::Ok) {
        report(QStringLiteral("item %1 version %2 did not download: %3")
                   .arg(text(name), text(version), DMS::ResultText(downloaded)));
        return ItemOutcome::Failed;
    }
    // Files only partly in place are not recorded: the next start tries again.
    // Meanwhile the Welcome Screen lists no pod whose files are half replaced.
    if (!CopyDirectoryTree(stagingDir, folder, PodListedSuffix)) {
        report(QStringLiteral("item %1 version %2 could not be put in %3").arg(text(name), text(version), folder));
        return ItemOutcome::Failed;
    }
    manifest[name] = version;
    return ItemOutcome::Downloaded;
}
