#include "launcher/filearrayscript.h"
#include "testroot.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

// The files named on the launcher's command line.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void relativeFileArgumentsBecomeAbsolute();

private:
    TestRoot m_root;
};

// "dravia-launcher photo.jpg" from a shell: the Editor works in a folder of
// its own, so it must get the whole path.
void tst_CommandLine::relativeFileArgumentsBecomeAbsolute()
{
    const QString saved = QDir::currentPath();
    const auto restore = qScopeGuard([&saved] { QDir::setCurrent(saved); });
    QVERIFY(QDir().mkpath(m_root.filePath("shots")));
    QVERIFY(QDir::setCurrent(m_root.filePath("shots")));
    QFile photo(m_root.filePath("shots/photo.jpg"));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    bool subLaunch = false;
    const QList<QString> files
        = CommandLineFiles({"dravia-launcher", "photo.jpg", "../shots/./photo.jpg", "absent.jpg"}, &subLaunch);
    QVERIFY(subLaunch);
    const QString absolute = QFileInfo(photo).absoluteFilePath();
    QCOMPARE(files, (QList<QString>{absolute, absolute}));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
