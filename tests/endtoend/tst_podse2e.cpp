// The launcher's content pods across starts, with our membership library
// serving the demo's content source: the first start downloads the pods in
// the background, the next shows them without downloading again, and a pod
// withdrawn at the source leaves the machine on the start after.
#include "testroot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class tst_PodsE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void podsArriveShowAndLeave();

private:
    // Runs the launcher until its debug output of this run (m_runLog) has
    // every text in wanted, then ends it: the window stays open as long as
    // no one closes it, and what the test waits for is written by then.
    void runLauncherUntil(const QList<QByteArray> &wanted);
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

void tst_PodsE2E::runLauncherUntil(const QList<QByteArray> &wanted)
{
    const qsizetype start = debugLog().size();
    QProcess launcher;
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

QTEST_MAIN(tst_PodsE2E)
#include "tst_podse2e.moc"
