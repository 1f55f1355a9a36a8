// The launcher's content pods across starts, with our membership library
// serving the demo's content source: the first start downloads the pods in
// the background, the next shows them without downloading again, and a pod
// withdrawn at the source leaves the machine on the start after. A launcher
// killed in the middle of a download, or short of disk space, never leaves a
// pod half in place.
#include "filesizelimit.h"
#include "testroot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

class tst_PodsE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void podsArriveShowAndLeave();
    void launcherKilledMidDownloadNeverShowsHalfAPod();
    void fullDiskKeepsThePodsThatWereThere();

private:
    // Runs the launcher until its debug output of this run (m_runLog) has
    // every text in wanted, then ends it: the window stays open as long as
    // no one closes it, and what the test waits for is written by then.
    void runLauncherUntil(const QList<QByteArray> &wanted, rlim_t fileSizeLimit = RLIM_INFINITY);
    // Gives every pod of the source the version, stamped into both of its
    // files, and a movie file of about movieBytes.
    void publishVersion(const QString &version, qsizetype movieBytes);
    // Every pod the Welcome Screen would list has both files, of one version:
    // the version of each listed pod, by file base.
    QMap<QString, QString> listedPods();
    QByteArray debugLog() const;
    QStringList downloads() const;
    QString sourceFolder() const { return m_root.filePath("ProgramData/Velmor/DMS/ContentSource"); }
    QString podsFolder() const
    {
        return m_root.filePath("ProgramData/Velmor/Ombrex Dravia/9.0/Locale/en_us/Welcome Screen Pods/");
    }

    TestRoot m_root;
    QByteArray m_runLog;
};

void tst_PodsE2E::initTestCase()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRAVIA_AUTO_DISMISS_DIALOGS", "1");
    qputenv("DRAVIA_SERVICE_CONTROL", "true");
    qputenv("DRAVIA_DEBUG_LOG", m_root.filePath("debug.log").toUtf8());
    qputenv("LANGUAGE", "en_US");
    qputenv("LC_ALL", "C.UTF-8");
    // The library beside the launcher, as installed.
    qunsetenv("DRAVIA_DMS_LIBRARY");
    qunsetenv("DRAVIA_INPUT_PLAYBACK");

    const QDir source(CONTENT_SOURCE);
    QDirIterator files(CONTENT_SOURCE, QDir::Files, QDirIterator::Subdirectories);
    int copied = 0;
    while (files.hasNext()) {
        const QString relative = source.relativeFilePath(files.next());
        const QString target = sourceFolder() + '/' + relative;
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(QFile::copy(files.filePath(), target));
        ++copied;
    }
    QVERIFY(copied > 0);
}

void tst_PodsE2E::runLauncherUntil(const QList<QByteArray> &wanted, rlim_t fileSizeLimit)
{
    const qsizetype start = debugLog().size();
    QProcess launcher;
    if (fileSizeLimit != RLIM_INFINITY)
        LimitFileSize(launcher, fileSizeLimit);
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(LAUNCHER);
    QVERIFY(launcher.waitForStarted());
    const auto allThere = [&] {
        const QByteArray log = debugLog().mid(start);
        for (const QByteArray &text : wanted) {
            if (!log.contains(text))
                return false;
        }
        return true;
    };
    const bool seen = QTest::qWaitFor(allThere, 60000);
    launcher.kill();
    launcher.waitForFinished();
    m_runLog = debugLog().mid(start);
    QVERIFY2(seen, m_runLog.right(3000).constData());
}

QByteArray tst_PodsE2E::debugLog() const
{
    QFile log(m_root.filePath("debug.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// The downloads our library served, from its log.
QStringList tst_PodsE2E::downloads() const
{
    QFile log(sourceFolder() + "/dms.log");
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split('\n').filter(QRegularExpression("^download"));
}

void tst_PodsE2E::podsArriveShowAndLeave()
{
    const QByteArray passDone("content download: wspd done");
    runLauncherUntil({passDone});
    QStringList served = downloads();
    served.sort();
    QCOMPARE(served, (QStringList{"download wspd FindPhotos", "download wspd PhotoBook", "download wspd QuickFixes"}));
    QFile manifest(podsFolder() + "manifest.txt");
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QCOMPARE(manifest.readAll(), QByteArray("FindPhotos 1.0\nPhotoBook 1.0\nQuickFixes 1.0\n"));
    manifest.close();
    for (const char *base : {"FindPhotos", "PhotoBook", "QuickFixes"}) {
        QVERIFY(QFile::exists(podsFolder() + base + ".swf"));
        QVERIFY(QFile::exists(podsFolder() + base + ".metadata.xml"));
    }

    // The pods on disk are shown; nothing is fetched again.
    runLauncherUntil({passDone, "WS_SetCurrentDynamicPodFileName"});
    QCOMPARE(downloads().size(), 3);
    const QRegularExpression shownPod("WS_SetCurrentDynamicPodFileName.*<string>(\\w+)\\.metadata\\.xml</string>");
    const QString shown = shownPod.match(QString::fromUtf8(m_runLog)).captured(1);
    QVERIFY2(QStringList({"FindPhotos", "PhotoBook", "QuickFixes"}).contains(shown), qPrintable(shown));

    QFile item(sourceFolder() + "/wspd/PhotoBook/item.ini");
    QVERIFY(item.open(QIODevice::ReadWrite));
    const QByteArray description = item.readAll();
    QVERIFY(description.contains("state=1"));
    QVERIFY(item.resize(0));
    item.write(QByteArray(description).replace("state=1", "state=0"));
    item.close();
    runLauncherUntil({passDone});
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QCOMPARE(manifest.readAll(), QByteArray("FindPhotos 1.0\nQuickFixes 1.0\n"));
    QVERIFY(!QFile::exists(podsFolder() + "PhotoBook.swf"));
    QVERIFY(!QFile::exists(podsFolder() + "PhotoBook.metadata.xml"));
    QVERIFY(QFile::exists(podsFolder() + "FindPhotos.swf"));
    QCOMPARE(downloads().size(), 3);
}

void tst_PodsE2E::publishVersion(const QString &version, qsizetype movieBytes)
{
    const QDir category(sourceFolder() + "/wspd");
    for (const QString &base : category.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString item = category.filePath(base) + '/';
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write(item + "item.ini",
                      QStringLiteral("name=%1\nfileBase=%1\nversion=%2\nstate=1\n").arg(base, version).toUtf8()));
        QFile movie(QStringLiteral(POD_ASSETS "/%1.swf").arg(base));
        QFile metadata(QStringLiteral(POD_ASSETS "/%1.metadata.xml").arg(base));
        QVERIFY(movie.open(QIODevice::ReadOnly) && metadata.open(QIODevice::ReadOnly));
        QByteArray movieText = movie.readAll() + "\n// version " + version.toUtf8() + "\n";
        const QByteArray padding = "// " + QByteArray(76, 'p') + "\n";
        while (movieText.size() < movieBytes)
            movieText += padding;
        QVERIFY(write(item + base + ".swf", movieText));
        QVERIFY(
            write(item + base + ".metadata.xml", metadata.readAll() + "<!-- version " + version.toUtf8() + " -->\n"));
    }
}

QMap<QString, QString> tst_PodsE2E::listedPods()
{
    static const QRegularExpression movieStamp("\n// version (\\S+)\n");
    static const QRegularExpression metadataStamp("<!-- version (\\S+) -->");
    QMap<QString, QString> pods;
    for (const QString &listed : QDir(podsFolder()).entryList({"*.xml"}, QDir::Files)) {
        const QString base = listed.left(listed.indexOf('.'));
        QFile metadata(podsFolder() + listed);
        QFile movie(podsFolder() + base + ".swf");
        if (!metadata.open(QIODevice::ReadOnly) || !movie.open(QIODevice::ReadOnly)) {
            QTest::qFail(qPrintable(base + ": listed, without its movie"), __FILE__, __LINE__);
            return {};
        }
        const QString metadataVersion = metadataStamp.match(QString::fromUtf8(metadata.readAll())).captured(1);
        const QString movieVersion = movieStamp.match(QString::fromUtf8(movie.readAll())).captured(1);
        if (metadataVersion != movieVersion) {
            QTest::qFail(qPrintable(QStringLiteral("%1: metadata of version %2 with a movie of version %3")
                                        .arg(base, metadataVersion, movieVersion)),
                         __FILE__, __LINE__);
            return {};
        }
        pods.insert(base, metadataVersion);
    }
    return pods;
}

// The launcher killed at random moments while it puts downloaded pods in
// place: whatever it left, the Welcome Screen lists only whole pods, and
// the next start completes the download.
void tst_PodsE2E::launcherKilledMidDownloadNeverShowsHalfAPod()
{
    QDir(podsFolder()).removeRecursively();
    for (int round = 1; round <= 12 && !QTest::currentTestFailed(); ++round) {
        const QString version = QStringLiteral("2.%1").arg(round);
        publishVersion(version, 4 * 1024 * 1024);
        const qsizetype served = downloads().size();
        QProcess launcher;
        launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        launcher.start(LAUNCHER);
        QVERIFY(launcher.waitForStarted());
        // Our library has the pod in the staging folder; the launcher copies
        // it from there next.
        QVERIFY(QTest::qWaitFor([&] { return downloads().size() > served; }, 60000));
        QThread::usleep(QRandomGenerator::global()->bounded(40000));
        launcher.kill();
        launcher.waitForFinished();
        const QMap<QString, QString> pods = listedPods();
        for (auto it = pods.cbegin(); it != pods.cend(); ++it)
            QVERIFY2(it.value().startsWith("2."), qPrintable(it.key() + ' ' + it.value()));
    }
    if (QTest::currentTestFailed())
        return;
    runLauncherUntil({"content download: wspd done"});
    const QMap<QString, QString> pods = listedPods();
    QCOMPARE(pods.keys(), (QStringList{"FindPhotos", "PhotoBook", "QuickFixes"}));
    for (const QString &version : pods)
        QCOMPARE(version, QString("2.12"));
}

// Without room for a new version, the download fails visibly and the pods
// that were there stay, whole and listed.
void tst_PodsE2E::fullDiskKeepsThePodsThatWereThere()
{
    QDir(podsFolder()).removeRecursively();
    publishVersion("3.0", 0);
    runLauncherUntil({"content download: wspd done"});
    QCOMPARE(listedPods().size(), 3);
    QFile manifest(podsFolder() + "manifest.txt");
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    const QByteArray manifestBefore = manifest.readAll();
    manifest.close();

    publishVersion("3.1", 4 * 1024 * 1024);
    runLauncherUntil({"content download: wspd done"}, 1024 * 1024);
    QVERIFY2(m_runLog.contains("did not download") || m_runLog.contains("could not be put"),
             m_runLog.right(3000).constData());
    QVERIFY2(m_runLog.contains("3 failed"), m_runLog.right(3000).constData());
    const QMap<QString, QString> pods = listedPods();
    QCOMPARE(pods.keys(), (QStringList{"FindPhotos", "PhotoBook", "QuickFixes"}));
    for (const QString &version : pods)
        QCOMPARE(version, QString("3.0"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QCOMPARE(manifest.readAll(), manifestBefore);
}

QTEST_MAIN(tst_PodsE2E)
#include "tst_podse2e.moc"
