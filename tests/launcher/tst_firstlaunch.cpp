#include "launcher/productinfo.h"
#include "launcher/ptsettings.h"
#include "testroot.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

// The first start on a machine has the file-monitor service enabled and then
// started; later starts leave it alone.
class tst_FirstLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void startsServiceOnce_data();
    void startsServiceOnce();

private:
    void runLauncher();
    QStringList serviceCalls(int expected);
    std::unique_ptr<TestRoot> m_root;
    QString m_log;
};

void tst_FirstLaunch::init()
{
    m_root.reset();
    m_root = std::make_unique<TestRoot>();
    m_log = m_root->filePath("service-control.log");
    const QString fake = m_root->filePath("service-control");
    QFile script(fake);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each call records its process id, so that the order of starting shows.
    script.write("#!/bin/sh\necho \"$$ $*\" >> \"" + m_log.toUtf8() + "\"\n");
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("DRAVIA_SERVICE_CONTROL", fake.toUtf8());
}

void tst_FirstLaunch::runLauncher()
{
    QProcess launcher;
    launcher.start(LAUNCHER, {"-noSubLaunch"});
    QVERIFY(launcher.waitForFinished(30000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
}

QStringList tst_FirstLaunch::serviceCalls(int expected)
{
    QFile log(m_log);
    QStringList lines;
    const bool arrived = QTest::qWaitFor([&] {
        if (!log.open(QIODevice::ReadOnly))
            return expected == 0;
        lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        log.close();
        return lines.size() >= expected;
    }, 10000);
    Q_UNUSED(arrived); // the comparison of the caller tells what came
    if (expected == 0)
        QTest::qWait(300); // nothing should come; give a stray call time to show
    if (log.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.section(' ', 0, 0).toLongLong() < b.section(' ', 0, 0).toLongLong();
    });
    for (QString &line : lines)
        line = line.section(' ', 1);
    return lines;
}

void tst_FirstLaunch::startsServiceOnce_data()
{
    QTest::addColumn<bool>("machineWritable");
    QTest::newRow("machine settings writable") << true;
    // Without the right to mark the first launch, every start is a first one.
    QTest::newRow("machine settings read-only") << false;
}

void tst_FirstLaunch::startsServiceOnce()
{
    QFETCH(bool, machineWritable);
    const QStringList calls{"enable VelmorActiveFileMonitor9.0.service", "start VelmorActiveFileMonitor9.0.service"};
    if (!machineWritable) {
        PtSettingsLM settings("SOFTWARE\\Velmor");
        settings.setValue("Installed", 1);
        settings.sync();
        QVERIFY(::chmod(QFile::encodeName(Platform::hiveFile(Platform::Hive::LocalMachine)).constData(), 0444) == 0);
    }

    runLauncher();
    QCOMPARE(serviceCalls(2), calls);
    PtSettingsLM firstLaunch(ProductInfo::FirstLaunchPath());
    QCOMPARE(firstLaunch.contains("FirstLaunch"), machineWritable);
    if (machineWritable)
        QCOMPARE(firstLaunch.value("FirstLaunch"), QVariant(QString()));

    QFile::remove(m_log);
    runLauncher();
    QCOMPARE(serviceCalls(machineWritable ? 0 : 2), machineWritable ? QStringList() : calls);
}

QTEST_GUILESS_MAIN(tst_FirstLaunch)
#include "tst_firstlaunch.moc"
