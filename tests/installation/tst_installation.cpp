// The installation the demo runs from: `cmake --install` lays out one
// product folder in a machine root's program files, and the launcher started
// from there finds its runtime libraries, assets and movies and shows the
// Welcome Screen.

#include "testroot.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

class tst_Installation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layout_data();
    void layout();
    void installedLauncherShowsTheWelcomeScreen();

private:
    std::unique_ptr<TestRoot> m_root;
    QString m_productFolder;
};

void tst_Installation::initTestCase()
{
    m_root = std::make_unique<TestRoot>();
    m_productFolder = m_root->filePath(QStringLiteral("Program Files/Velmor/Ombrex Dravia 9.0"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(
        QStringLiteral(CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), m_productFolder});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().right(3000).constData());
}

void tst_Installation::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("launcher") << "dravia-launcher" << true;
    QTest::newRow("player runtime") << "libkinemplay.so" << false;
    QTest::newRow("configuration store") << "libvelmor_caps.so" << false;
    QTest::newRow("suite stand-in") << "dravia-suite-app" << true;
    QTest::newRow("store tool") << "dravia-caps" << true;
    QTest::newRow("membership library") << "libdms.so" << false;
    QTest::newRow("registry tool") << "dravia-reg" << true;
    QTest::newRow("account service") << "dravia-account-service" << true;
    QTest::newRow("messaging tool") << "confluo" << true;
    QTest::newRow("dictionary tool") << "zstring" << true;
    QTest::newRow("Welcome movie") << "Required/WelcomeScreenContainer.swf" << false;
    QTest::newRow("pod player") << "Required/PodPlayer.swf" << false;
    QTest::newRow("credits") << "Required/credits.txt" << false;
    QTest::newRow("chrome images") << "Assets/bitmaps" << false;
    QTest::newRow("a compiled dictionary") << "Assets/locale/de_de/zstring.dct" << false;
}

void tst_Installation::layout()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(m_productFolder + QLatin1Char('/') + path);
    QVERIFY2(file.exists(), qPrintable(file.filePath()));
    if (executable)
        QVERIFY(file.isExecutable());
}

void tst_Installation::installedLauncherShowsTheWelcomeScreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("DRAVIA_SERVICE_CONTROL"), QStringLiteral("true"));
    env.insert(QStringLiteral("DRAVIA_AUTO_DISMISS_DIALOGS"), QStringLiteral("1"));
    // Nothing may come from the build folder.
    env.remove(QStringLiteral("DRAVIA_PLAYER_RUNTIME"));
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setReadChannel(QProcess::StandardError);
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.start(m_productFolder + QLatin1String("/dravia-launcher"), QStringList());
    auto end = qScopeGuard([&] {
        launcher.kill();
        launcher.waitForFinished();
    });

    const QByteArray frame = "WelcomeWidget: first frame painted\n";
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!output.contains(frame) && launcher.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 0))))
        output += launcher.readAllStandardError();
    QVERIFY2(output.contains(frame), output.right(3000).constData());
    // The launcher names the folder it runs from.
    const QByteArray folderLine = QFileInfo(m_productFolder).canonicalFilePath().toUtf8() + '\n';
    QVERIFY2(output.startsWith(folderLine) || output.contains(QByteArray('\n' + folderLine)), output.constData());
    QVERIFY2(!output.contains("cannot load"), output.constData());
    QVERIFY2(!output.contains("dictionary file missing"), output.constData());
    // Missing files would show a box.
    QVERIFY2(!output.contains("dialog:"), output.constData());
}

QTEST_GUILESS_MAIN(tst_Installation)
#include "tst_installation.moc"
