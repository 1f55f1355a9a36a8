// The Welcome Screen's content download: the manifest, the folder helpers,
// and the download pass against our membership library, configured
// through its content source in a private machine root.
#include "killedwriter.h"
#include "testroot.h"

#include "localization/currentlocale.h"
#include "membership/dmsabi.h"
#include "platform/machinepaths.h"
#include "settings/installinfo.h"
#include "welcome/contentfolders.h"
#include "welcome/directorytree.h"
#include "welcome/dynamiccontent.h"
#include "welcome/podmanifest.h"
#include "welcome/ptcontentdownloadbgthread.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, so comparisons fail instead of aborting the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first; true only when every byte was written.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What an item's files hold, so a test can tell which version is on disk.
QByteArray podBytes(const QString &base, const QString &version, const char *kind)
{
    // For example podBytes("Older", "2.0", "swf") is "Older 2.0 swf", so a file's content tells
    // which version and which kind is on disk.
    return QStringLiteral("%1 %2 %3").arg(base, version, QLatin1String(kind)).toUtf8();
}

// Written as a number into the item's state= line, 0 for withdrawn and 1 for available.
enum ItemState { Withdrawn = 0, Available = 1 };
enum DownloadBehaviour { Downloads, FailsToDownload };

} // namespace

class tst_ContentDownload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void manifestRoundTrip();
    void manifestReading_data();
    void manifestReading();
    void emptyManifestLeavesTheFile();
    void manifestWriterKilledAtRandomKeepsEveryLine();
    void removeTreeKeepsWhatLinksPointTo();
    void copyTreeReplacesFiles();

    void passDownloadsOnlyWhatChanged();
    void withdrawnItemLosesFilesAndLine();
    void failedDownloadLeavesTheItem();
    void leftoverStagingIsRemovedFirst();
    void plantedStagingFolderIsNeverUsed();
    void membershipOffUsesTheNonMemberSet();
    void destroyingDuringAPassKeepsWhatItDid();

private:
    QString sourceFolder() const;
    // An item our library serves; its files are named fileBase, by default
    // the name.
    void addSourceItem(const char *category, const QString &name, const QString &version, ItemState state = Available,
                       DownloadBehaviour behaviour = Downloads, const QString &fileBase = {});
    // Pod files and a manifest line as an earlier download left them.
    void installPod(const QString &podsFolder, const QString &name, const QString &version);
    void runPass(bool membershipOn);
    QStringList sourceLog() const;

    std::unique_ptr<TestRoot> m_root;
};

void tst_ContentDownload::init()
{
    m_root = std::make_unique<TestRoot>();
    // DMS_LIBRARY names the library build the pass is to use; the dms.ini written next makes it
    // log its calls to dms.log in the content source, which sourceLog reads back.
    qputenv("DRAVIA_DMS_LIBRARY", DMS_LIBRARY);
    QVERIFY(writeFile(sourceFolder() + "/dms.ini", "log=dms.log\n"));
}

void tst_ContentDownload::cleanup()
{
    m_root.reset();
}

QString tst_ContentDownload::sourceFolder() const
{
    // Under the machine's common app data, so inside the test's private machine root.
    return Platform::MachinePaths::commonAppData() + "/Velmor/DMS/ContentSource";
}

void tst_ContentDownload::addSourceItem(const char *category, const QString &name, const QString &version,
                                        ItemState state, DownloadBehaviour behaviour, const QString &fileBase)
{
    const QString folder = sourceFolder() + '/' + category + '/' + name;
    const QString base = fileBase.isEmpty() ? name : fileBase;
    // The first arg() fills %1 to %3, the next ones %4 and %5; a withdrawn item that downloads
    // gets state=0 and failDownload=0.
    const QString ini = QStringLiteral("name=%1\nfileBase=%2\nversion=%3\nstate=%4\nfailDownload=%5\n")
                            .arg(name, base, version)
                            .arg(int(state))
                            .arg(behaviour == FailsToDownload ? 1 : 0);
    QVERIFY(writeFile(folder + "/item.ini", ini.toUtf8()));
    QVERIFY(writeFile(folder + '/' + base + ".swf", podBytes(base, version, "swf")));
    QVERIFY(writeFile(folder + '/' + base + ".metadata.xml", podBytes(base, version, "xml")));
}

void tst_ContentDownload::installPod(const QString &podsFolder, const QString &name, const QString &version)
{
    // podsFolder must end with '/' because names are appended directly, as PodsFolder returns it.
    QVERIFY(writeFile(podsFolder + name + ".swf", podBytes(name, version, "swf")));
    QVERIFY(writeFile(podsFolder + name + ".metadata.xml", podBytes(name, version, "xml")));
    // Read, modify, write, so items installed earlier keep their lines.
    PodManifest manifest = ReadPodManifest(podsFolder + "manifest.txt");
    manifest[name.toStdString()] = version.toStdString();
    QVERIFY(WritePodManifest(podsFolder + "manifest.txt", manifest));
}

void tst_ContentDownload::runPass(bool membershipOn)
{
    {
        // The thread object lives in its own scope and is destroyed before the log is checked.
        PtContentDownloadBgThread thread(membershipOn);
        thread.start();
        QVERIFY(thread.wait(60000));
    }
    // Every content manager the pass opened, and the one shutting down
    // asked for, is released.
    const QStringList log = sourceLog();
    QVERIFY2(log.contains("shutdown"), qPrintable(log.join('\n')));
    QCOMPARE(log.count("close content-manager"), log.count("open content-manager"));
}

QStringList tst_ContentDownload::sourceLog() const
{
    // SkipEmptyParts drops the empty piece after the final line feed.
    return QString::fromUtf8(readAll(sourceFolder() + "/dms.log")).split('\n', Qt::SkipEmptyParts);
}

// The manifest.

void tst_ContentDownload::manifestRoundTrip()
{
    const QString path = m_root->filePath("manifest.txt");
    // Byte order puts upper case first.
    const PodManifest manifest{{"b", "2.0"}, {"Z", "7"}, {"a", "1.0"}};
    QVERIFY(WritePodManifest(path, manifest));
    QCOMPARE(readAll(path), QByteArray("Z 7\na 1.0\nb 2.0\n"));
    QCOMPARE(ReadPodManifest(path), manifest);
}

void tst_ContentDownload::manifestReading_data()
{
    // Reading splits the text into tokens at any white space and pairs them in order as name and
    // version.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PodManifest>("expected");
    QTest::newRow("empty") << QByteArray() << PodManifest{};
    QTest::newRow("odd token count drops the last")
        << QByteArray("a 1\nb 2\nc\n") << PodManifest{{"a", "1"}, {"b", "2"}};
    // When a name repeats, its first version is kept and later ones are ignored.
    QTest::newRow("a repeated name keeps its first version")
        << QByteArray("a 1\nb 2\na 3\n") << PodManifest{{"a", "1"}, {"b", "2"}};
    QTest::newRow("any white space separates")
        << QByteArray("  a\t1\r\n\nb   \n 2") << PodManifest{{"a", "1"}, {"b", "2"}};
}

void tst_ContentDownload::manifestReading()
{
    QFETCH(QByteArray, text);
    QFETCH(PodManifest, expected);
    const QString path = m_root->filePath("manifest.txt");
    QVERIFY(writeFile(path, text));
    QCOMPARE(ReadPodManifest(path), expected);
}

void tst_ContentDownload::emptyManifestLeavesTheFile()
{
    const QString path = m_root->filePath("manifest.txt");
    // An empty manifest reports success but creates no file and leaves an existing file untouched;
    // a missing file reads as empty.
    QVERIFY(WritePodManifest(path, {}));
    QVERIFY(!QFile::exists(path));
    QVERIFY(writeFile(path, "a 1\n"));
    QVERIFY(WritePodManifest(path, {}));
    QCOMPARE(readAll(path), QByteArray("a 1\n"));
    QVERIFY(ReadPodManifest(m_root->filePath("missing.txt")).empty());
}

// The folder helpers.

// Hundreds of writers killed at random moments: the manifest always reads
// back whole, with the old or the new counter.
void tst_ContentDownload::manifestWriterKilledAtRandomKeepsEveryLine()
{
    const QString path = m_root->filePath("manifest.txt");
    uint32_t last = 0;
    // The helper's manifest-forever command is started 200 times and killed at random moments;
    // each new writer starts from last + 1, so a lost or torn write would show as a short manifest
    // or a smaller counter.
    KillWriterRepeatedly(
        WELCOME_HELPER,
        [&] {
            return QStringList{"manifest-forever", path, QString::number(last + 1)};
        },
        200,
        [&] {
            const PodManifest manifest = ReadPodManifest(path);
            // Only before the first successful write may the file be absent or empty.
            if (manifest.empty())
                return; // killed before its first write
            // 502 entries: "fixed", "counter" and the rest the helper writes; any fewer means a
            // partial file.
            QCOMPARE(manifest.size(), size_t(502));
            QCOMPARE(manifest.at("fixed"), std::string("1.0"));
            const uint32_t now = std::stoul(manifest.at("counter"));
            // The counter may stay the same when a writer is killed before writing, but must never
            // go back.
            QVERIFY2(now >= last, qPrintable(QStringLiteral("%1 after %2").arg(now).arg(last)));
            last = now;
        });
    // At least one writer must have got a manifest written for the test to mean anything.
    QVERIFY(last > 0);
}

void tst_ContentDownload::removeTreeKeepsWhatLinksPointTo()
{
    const QString outside = m_root->filePath("outside");
    QVERIFY(writeFile(outside + "/keep.swf", "keep"));
    const QString tree = m_root->filePath("tree");
    QVERIFY(writeFile(tree + "/a.swf", "a"));
    QVERIFY(writeFile(tree + "/thumbs.db", "thumbnails"));
    QVERIFY(writeFile(tree + "/.hidden", "dot"));
    QVERIFY(writeFile(tree + "/sub/deeper/b.swf", "b"));
    QVERIFY(writeFile(tree + "/sub/thumbs.db", "thumbnails"));
    // Links inside the tree, to a folder and to a file outside it, are removed as links without
    // following them.
    QVERIFY(QFile::link(outside, tree + "/sub/linked-folder"));
    QVERIFY(QFile::link(outside + "/keep.swf", tree + "/linked-file"));

    // A trailing slash on the path is accepted; hidden files and thumbs.db go too.
    RemoveDirectoryTree(tree + '/');
    QVERIFY(!QFileInfo::exists(tree));
    QCOMPARE(readAll(outside + "/keep.swf"), QByteArray("keep"));

    // The folder itself a link: the link goes, the folder it names stays.
    QVERIFY(QFile::link(outside, tree));
    // When the path itself is a link, only the link is removed.
    RemoveDirectoryTree(tree);
    QVERIFY(!QFileInfo(tree).isSymLink());
    QCOMPARE(readAll(outside + "/keep.swf"), QByteArray("keep"));

    RemoveDirectoryTree(m_root->filePath("missing")); // nothing to do
}

void tst_ContentDownload::copyTreeReplacesFiles()
{
    const QString source = m_root->filePath("source");
    QVERIFY(writeFile(source + "/a.swf", "new a"));
    QVERIFY(writeFile(source + "/sub/b.swf", "new b"));
    QVERIFY(QFile::link(m_root->filePath("elsewhere"), source + "/link"));
    const QString target = m_root->filePath("target/nested");
    QVERIFY(writeFile(target + "/a.swf", "old a"));
    // Read-only, as a user or a backup tool may leave it.
    QVERIFY(QFile::setPermissions(target + "/a.swf", QFile::ReadOwner));
    QVERIFY(writeFile(target + "/c.swf", "mine"));

    QVERIFY(CopyDirectoryTree(source, target));
    QCOMPARE(readAll(target + "/a.swf"), QByteArray("new a"));
    QCOMPARE(readAll(target + "/sub/b.swf"), QByteArray("new b"));
    QCOMPARE(readAll(target + "/c.swf"), QByteArray("mine"));
    // Source links are skipped: neither a link nor a file appears in the target.
    QVERIFY(!QFileInfo(target + "/link").exists() && !QFileInfo(target + "/link").isSymLink());

    const QString fresh = m_root->filePath("fresh/folder");
    // A missing target, nested folders included, is created.
    QVERIFY(CopyDirectoryTree(source, fresh));
    QCOMPARE(readAll(fresh + "/sub/b.swf"), QByteArray("new b"));

    // A folder where a file goes: the rest is copied, and the copy reports
    // that it is incomplete.
    const QString blocked = m_root->filePath("blocked");
    // A folder where a.swf should go blocks that one file; the rest is copied and the call returns
    // false.
    QVERIFY(QDir().mkpath(blocked + "/a.swf"));
    QVERIFY(!CopyDirectoryTree(source, blocked));
    QCOMPARE(readAll(blocked + "/sub/b.swf"), QByteArray("new b"));
}

// The download pass.

void tst_ContentDownload::passDownloadsOnlyWhatChanged()
{
    // Installed Same 1.0 and Older 1.0 against source versions 1.0, 2.0 and 3: only items whose
    // version differs or that are missing are downloaded.
    const QString pods = PodsFolder(true);
    installPod(pods, "Same", "1.0");
    installPod(pods, "Older", "1.0");
    addSourceItem("wspd", "Same", "1.0");
    addSourceItem("wspd", "Older", "2.0");
    addSourceItem("wspd", "Fresh", "3");

    runPass(true);
    const QStringList log = sourceLog();
    QVERIFY(!log.contains("download wspd Same"));
    QVERIFY(!log.contains("note wspd Same"));
    // The library hears that a download starts before it is asked for it.
    QVERIFY(log.indexOf("note wspd Older") >= 0);
    QVERIFY(log.indexOf("note wspd Older") < log.indexOf("download wspd Older"));
    QVERIFY(log.contains("download wspd Fresh"));
    QCOMPARE(readAll(pods + "Older.swf"), podBytes("Older", "2.0", "swf"));
    QCOMPARE(readAll(pods + "Fresh.metadata.xml"), podBytes("Fresh", "3", "xml"));
    // The manifest is rewritten with the new versions and stays sorted.
    QCOMPARE(readAll(pods + "manifest.txt"), QByteArray("Fresh 3\nOlder 2.0\nSame 1.0\n"));
    // The staging folder is removed once the pass is done.
    QVERIFY(!QFileInfo::exists(ContentStagingFolder()));

    // Nothing changed since: nothing is downloaded.
    runPass(true);
    // The log accumulates across passes, so the count stays at the two downloads from the first
    // pass.
    QCOMPARE(sourceLog().filter(QRegularExpression("^download")).size(), 2);
}

void tst_ContentDownload::withdrawnItemLosesFilesAndLine()
{
    const QString pods = PodsFolder(true);
    installPod(pods, "Kept", "1");
    installPod(pods, "Gone", "1");
    // Files are named by the file base, which need not be the name.
    QVERIFY(writeFile(pods + "GoneFiles.swf", "x"));
    QVERIFY(writeFile(pods + "GoneFiles.metadata.xml", "x"));
    addSourceItem("wspd", "Kept", "1");
    // A withdrawn item loses the files named by its file base and its manifest line; files named
    // after its name stay.
    addSourceItem("wspd", "Gone", "1", Withdrawn, Downloads, "GoneFiles");

    runPass(true);
    QCOMPARE(readAll(pods + "manifest.txt"), QByteArray("Kept 1\n"));
    QVERIFY(!QFile::exists(pods + "GoneFiles.swf"));
    QVERIFY(!QFile::exists(pods + "GoneFiles.metadata.xml"));
    QVERIFY(QFile::exists(pods + "Gone.swf")); // not the item's files
    QVERIFY(QFile::exists(pods + "Kept.swf"));
    QVERIFY(sourceLog().filter(QRegularExpression("^download")).isEmpty());
}

void tst_ContentDownload::failedDownloadLeavesTheItem()
{
    const QString pods = PodsFolder(true);
    installPod(pods, "Broken", "1");
    addSourceItem("wspd", "Broken", "2", Available, FailsToDownload);
    addSourceItem("wspd", "NeverThere", "1", Available, FailsToDownload);
    addSourceItem("wspd", "Fine", "1");
    // Downloaded, but its movie cannot take its place.
    addSourceItem("wspd", "Blocked", "1");
    // A folder at Blocked.swf stops the downloaded movie from being placed, so Blocked gets no
    // manifest line.
    QVERIFY(QDir().mkpath(pods + "Blocked.swf"));

    runPass(true);
    const QStringList log = sourceLog();
    QVERIFY(log.contains("download-failed wspd Broken"));
    QVERIFY(log.contains("download-failed wspd NeverThere"));
    QVERIFY(log.contains("download wspd Blocked"));
    // The pass goes on after a failure.
    QVERIFY(log.contains("download wspd Fine"));
    // Broken keeps its old line and files, while NeverThere and Blocked get none; only items
    // placed in full are listed.
    QCOMPARE(readAll(pods + "manifest.txt"), QByteArray("Broken 1\nFine 1\n"));
    QCOMPARE(readAll(pods + "Broken.swf"), podBytes("Broken", "1", "swf"));
    QVERIFY(!QFile::exists(pods + "NeverThere.swf"));
}

void tst_ContentDownload::leftoverStagingIsRemovedFirst()
{
    const QString staging = ContentStagingFolder();
    // Leftovers from an earlier run, including thumbs.db and a subfolder, must not be copied into
    // the pods folder.
    QVERIFY(writeFile(staging + "Stale.swf", "stale"));
    QVERIFY(writeFile(staging + "thumbs.db", "thumbnails"));
    QVERIFY(writeFile(staging + "sub/Stale.metadata.xml", "stale"));
    addSourceItem("wspd", "Fresh", "1");

    runPass(true);
    const QString pods = PodsFolder(true);
    QVERIFY(QFile::exists(pods + "Fresh.swf"));
    QVERIFY(!QFile::exists(pods + "Stale.swf"));
    QVERIFY(!QFile::exists(pods + "thumbs.db"));
    QVERIFY(!QFileInfo::exists(pods + "sub"));
    QVERIFY(!QFileInfo::exists(staging));
}

// A staging folder that is not the user's own is never filled or copied
// from: the pass downloads nothing.
void tst_ContentDownload::plantedStagingFolderIsNeverUsed()
{
    // The machine's temp folder is replaced by a link to a folder holding a movie, so the staging
    // folder would not be the user's own.
    const QString scratch = Platform::MachinePaths::temp();
    QVERIFY(QDir(scratch).removeRecursively());
    const QString planted = m_root->filePath("planted");
    QVERIFY(writeFile(planted + "/WelcomeScreen/Evil.swf", "import QtQuick 2.0; Item {}"));
    QVERIFY(QFile::link(planted, scratch));
    addSourceItem("wspd", "Fresh", "1");

    runPass(true);
    const QString pods = PodsFolder(true);
    // With the staging location refused, nothing is downloaded or copied and the linked folder's
    // file is left as it was.
    QVERIFY(!QFile::exists(pods + "Evil.swf"));
    QVERIFY(!QFile::exists(pods + "Fresh.swf"));
    QVERIFY(sourceLog().filter(QRegularExpression("^download")).isEmpty());
    QVERIFY(QFile::exists(planted + "/WelcomeScreen/Evil.swf")); // and nothing of it was touched
}

void tst_ContentDownload::membershipOffUsesTheNonMemberSet()
{
    addSourceItem("wspd", "MemberPod", "1");
    addSourceItem("wsnp", "OpenPod", "1");

    // The probe is never started and is only asked for its pods folder.
    PtContentDownloadBgThread probe(false);
    const QString pods = probe.podsFolder();
    QCOMPARE(pods,
             ProductDataFolder(true, false, true) + "Locale/" + LocaleUtil::CurrentLocale()
                 + "/Welcome Screen Non-DMS Pods/");
    runPass(false);
    // Only the wsnp category is downloaded, and the member pods folder is never created.
    QCOMPARE(sourceLog().filter(QRegularExpression("^download")), QStringList{"download wsnp OpenPod"});
    QCOMPARE(readAll(pods + "manifest.txt"), QByteArray("OpenPod 1\n"));
    QVERIFY(QFile::exists(pods + "OpenPod.swf"));
    QVERIFY(!QFileInfo::exists(PodsFolder(true)));
}

void tst_ContentDownload::destroyingDuringAPassKeepsWhatItDid()
{
    // Enough items that the pass is still running when its owner goes.
    for (int i = 0; i < 60; ++i)
        addSourceItem("wspd", QStringLiteral("Pod%1").arg(i, 2, 10, QChar('0')), "1");
    const QString pods = PodsFolder(true);
    {
        // The thread is destroyed as soon as the first download is logged, while later items are
        // probably still pending.
        PtContentDownloadBgThread thread(true);
        thread.start();
        // Polls the log for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!sourceLog().filter(QRegularExpression("^download")).isEmpty(), 30000);
    }
    // Whatever got downloaded is in the manifest, and only that.
    QStringList downloaded = sourceLog().filter(QRegularExpression("^download wspd "));
    // Leaves the bare item names; the names are zero-padded (i = 7 gives "Pod07"), so string
    // sorting matches creation order.
    downloaded.replaceInStrings("download wspd ", "");
    QStringList listed;
    // The comparison with the sorted download list relies on the manifest yielding names in sorted
    // order; each listed item must also have its movie in place.
    for (const auto &[name, version] : ReadPodManifest(pods + "manifest.txt")) {
        listed.append(QString::fromStdString(name));
        QVERIFY(QFile::exists(pods + listed.last() + ".swf"));
    }
    downloaded.sort();
    QCOMPARE(listed, downloaded);
}

// Unlike the account cache test, this one runs with a full application object.
QTEST_MAIN(tst_ContentDownload)
#include "tst_contentdownload.moc"
