// The real Welcome movies in the Welcome widget, in the locale that
// WELCOME_LOCALE names: idle and while the Editor is launching. The
// pictures go to the build folder's "screenshots" for review. Run with
// QT_SCALE_FACTOR=2, the screen is drawn with twice the pixels.
#include "finerblocks.h"
#include "platform/debugoutput.h"
#include "testroot.h"

#include "localization/currentlocale.h"
#include "localization/preferreduilanguages.h"
#include "localization/zstringlookup.h"
#include "settings/launcherfolders.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "welcome/dynamiccontent.h"
#include "welcome/welcomekinemocontainer.h"
#include "welcome/welcomewidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>

#include <memory>

namespace {

class ApplicationsNotRunning : public SuiteApplications
{
public:
    bool isRunning(SuiteApplication) override { return false; }
    std::unique_ptr<IdleQuestion> askIdle(SuiteApplication) override { return nullptr; }
    void bringToFront(SuiteApplication) override { }
    bool send(SuiteApplication, const QString &script) override
    {
        sent.append(script);
        return true;
    }
    void flushOutgoing() override { }
    QStringList sent;
};

// Enough different colours tell a drawn screen from an empty one.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

class tst_WelcomeScreenshots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void idleAndLaunching();

private:
    QByteArray debugLog() const;
    void save(QWidget *window, const QString &state);

    TestRoot m_root;
    QString m_locale;
};

void tst_WelcomeScreenshots::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
    m_locale = QString::fromLatin1(WELCOME_LOCALE);
    qputenv("DRAVIA_DEBUG_LOG", m_root.filePath("debug.log").toUtf8());
    // The build installs every shipped language pack: the preferred
    // language chooses among them.
    LocaleUtil::SetPreferredUILanguagesOverride(m_locale.toUtf8().replace('_', '-'));
    const QString application = QCoreApplication::applicationDirPath();
    LauncherFolders::setApplicationFolder(application);
    LauncherFolders::setAssetsFolder(application + "/Assets/");
    LauncherFolders::setLocalesFolder(application + "/Assets/locale/");
    QCOMPARE(LocaleUtil::CurrentLocale(), m_locale);
    if (m_locale != "en_us") {
        QVERIFY(LoadZStringDictionary(LocaleUtil::DictionaryPath(LauncherFolders::localesFolder(), m_locale),
                                      LocaleUtil::CurrentLocaleIndex(), DictionaryLoad::SkipEnUs));
    }

    // The sample pods stand in the pods folder as a download would leave them.
    const QString pods = PodsFolder(true);
    QVERIFY(QDir().mkpath(pods));
    const QDir samples(application + "/Pods");
    QVERIFY(!samples.entryList(QDir::Files).isEmpty());
    for (const QString &name : samples.entryList(QDir::Files))
        QVERIFY(QFile::copy(samples.filePath(name), pods + name));
}

QByteArray tst_WelcomeScreenshots::debugLog() const
{
    QFile log(m_root.filePath("debug.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void tst_WelcomeScreenshots::save(QWidget *window, const QString &state)
{
    const QImage image = window->grab().toImage();
    QVERIFY2(colourCount(image) > 50, qPrintable(state + ": the screen looks empty"));
    const qreal ratio = window->devicePixelRatioF();
    QCOMPARE(image.size(), window->size() * ratio);
    if (ratio >= 2) {
        const int finer = FinerBlocks(image);
        QVERIFY2(finer > 20000, qPrintable(QString("%1: %2 blocks finer than 1×").arg(state).arg(finer)));
    }
    QVERIFY(QDir().mkpath(SCREENSHOT_DIR));
    const QString suffix = ratio > 1 ? QString("@%1x").arg(ratio) : QString();
    const QString file = QDir(SCREENSHOT_DIR).filePath(QString("welcome-%1-%2%3.png").arg(m_locale, state, suffix));
    QVERIFY(image.save(file));
    qInfo("%s", qPrintable(file));
}

void tst_WelcomeScreenshots::idleAndLaunching()
{
    ApplicationsNotRunning applications;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto *welcome = new WelcomeWidget(&window, &applications);
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(welcome);

    // The movie shows the window itself once it is ready, and the pod player
    // tells which pod it shows.
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(800, 480));
    QTRY_VERIFY_WITH_TIMEOUT(debugLog().contains("WS_SetCurrentDynamicPodFileName"), 10000);
    QTest::qWait(300);
    save(&window, "idle");

    welcome->slotKinemoRequestEditor();
    QCOMPARE(applications.sent, QStringList{"new_file('full');"});
    welcome->notification("editor:Loading");
    QTRY_VERIFY(debugLog().contains("EditorSplashStatus: Loading"));
    QTest::qWait(300);
    save(&window, "launching");
}

QTEST_MAIN(tst_WelcomeScreenshots)
#include "tst_welcomescreenshots.moc"
