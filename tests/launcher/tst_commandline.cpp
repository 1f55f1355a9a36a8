#include "launcher/commandlinefiles.h"
#include "launcher/forwardedfiles.h"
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
    void forwardedFilesReadBackOrAreRefused_data();
    void forwardedFilesReadBackOrAreRefused();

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

// What another launcher hands over: paths that may hold any character but
// NUL come back as they were sent; relative paths, things that do not exist
// and messages of another kind are not taken.
void tst_CommandLine::forwardedFilesReadBackOrAreRefused_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("files");
    const QString odd = m_root.filePath("line\nfeed 'quote' ü.jpg");
    const QString plain = m_root.filePath("plain.jpg");
    for (const QString &path : {odd, plain}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QTest::newRow("two files, one with a line feed and quotes")
        << ForwardedFiles::encode({odd, plain}) << true << QStringList{odd, plain};
    QTest::newRow("no files") << ForwardedFiles::encode({}) << true << QStringList{};
    QTest::newRow("relative and missing paths are left out")
        << ForwardedFiles::encode({"plain.jpg", m_root.filePath("absent.jpg"), "", plain}) << true
        << QStringList{plain};
    QTest::newRow("a path without its end") << ForwardedFiles::encode({plain}).chopped(1) << false << QStringList{};
    QTest::newRow("another format") << QByteArray("dravia-launcher files 2\n") + plain.toUtf8() + '\0' << false
                                    << QStringList{};
    QTest::newRow("empty") << QByteArray() << false << QStringList{};
    QTest::newRow("bytes that are not UTF-8")
        << ForwardedFiles::encode({}) + QByteArray("\xff\xfe/\x80", 4) + '\0' << true << QStringList{};
}

void tst_CommandLine::forwardedFilesReadBackOrAreRefused()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, taken);
    QFETCH(QStringList, files);
    const std::optional<QList<QString>> decoded = ForwardedFiles::decode(message);
    QCOMPARE(decoded.has_value(), taken);
    if (taken)
        QCOMPARE(*decoded, files);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
