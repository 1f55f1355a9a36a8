/*
 * Runs the launcher from start to finish. It picks the asset and locale folders, loads the
 * dictionary and window images, then either claims the single instance or hands its files to the
 * running launcher. Once it runs, it opens an inbox for later launchers' files and starts
 * messaging. It then either sends its files straight to the Editor or Organizer and ends, or shows
 * the Welcome Screen until the event loop ends. Both ends take the closing mutex before the inbox
 * delivers what it still holds.
 */
#include "launcher/startup.h"

#include "launcher/commandlinefiles.h"
#include "launcher/forwardedfiles.h"
#include "launcher/launcherapp.h"
#include "launcher/launcherlogging_p.h"
#include "launcher/singleinstance.h"
#include "localization/currentlocale.h"
#include "localization/localetable.h"
#include "localization/missingfilesmessage.h"
#include "localization/zstringlookup.h"
#include "messaging/component/openfilesscript.h"
#include "platform/windowpublisher.h"
#include "services/filemonitorservice.h"
#include "settings/launcherfolders.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "settings/startupapp.h"
#include "ui/launcherpixmaps.h"
#include "ui/launcherwindowcontent.h"
#include "ui/launchhelpers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <memory>

namespace {

// How long a launcher keeps trying to hand its files over while another
// one runs (it may be starting, or on its way out), and how often.
constexpr int handOverTimeoutMs = 10000;
// With these values a hand-over is retried about every 50 ms for up to 10 seconds, plus whatever
// each claim attempt itself waits.
constexpr int handOverRetryMs = 50;

void chooseFolders()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    qCInfo(lcLauncher).noquote() << executableFolder;
    LauncherFolders::setApplicationFolder(executableFolder);
    const QString assets = executableFolder + QLatin1String("/Assets/");
    // An Assets folder beside the program marks the installed layout. Otherwise the folders come
    // from the source tree two levels up, with common assets in common/.
    if (QFileInfo::exists(assets)) {
        LauncherFolders::setAssetsFolder(assets);
        LauncherFolders::setLocalesFolder(assets + QLatin1String("locale/"));
    } else {
        const QString tree = executableFolder + QLatin1String("/../../assets/");
        LauncherFolders::setAssetsFolder(tree + QLatin1String("common/"));
        LauncherFolders::setLocalesFolder(tree + QLatin1String("locale/"));
    }
}

int localeIndex()
{
    const int index = LocaleUtil::CurrentLocaleIndex();
    // A negative index falls back to the en_US index.
    return index >= 0 ? index : LocaleUtil::EnUsLocaleIndex;
}

void loadDictionary()
{
    const QString locale = LocaleUtil::CurrentLocale();
    qCInfo(lcLauncher).noquote() << "main: locale" << locale;
    const QString path = LocaleUtil::DictionaryPath(LauncherFolders::localesFolder(), locale);
    if (LoadZStringDictionary(path, localeIndex(), DictionaryLoad::SkipEnUs))
        return;
    qCInfo(lcLauncher).noquote() << "main: dictionary file missing";
    // Start-up still goes on after this box is closed.
    const LocaleUtil::MissingFilesText message = LocaleUtil::MissingFilesMessage(localeIndex());
    QMessageBox box(QMessageBox::Critical, message.title, message.text, QMessageBox::NoButton);
    box.addButton(message.button, QMessageBox::AcceptRole);
    box.exec();
}

enum class InstanceClaim { Claimed, AnotherRuns, GaveUp };

// Whether start-up may go on; waits for a launcher that is closing.
InstanceClaim claimSingleInstance(const QString &caption, const QByteArray &key)
{
    const QByteArray name = caption.toUtf8();
    bool running = CheckAlreadyRunning(name, key, Activation::BringForward);
    if (!running)
        return InstanceClaim::Claimed;
    // A launcher that runs and is not leaving ends this one at once, without waiting.
    if (!IsPreviousInstanceClosing(caption))
        return InstanceClaim::AnotherRuns;
    // Waits in one-second steps, up to ten checks. Trace: after the tenth sleep remaining is 0, so
    // a check that then finds no launcher does not return early. The box is still shown, and the
    // result follows that last check.
    int remaining = 10000;
    while (remaining > 0) {
        QThread::msleep(1000);
        remaining -= 1000;
        running = CheckAlreadyRunning(name, key, Activation::BringForward);
        if (!running && remaining > 0)
            return InstanceClaim::Claimed;
    }
    QMessageBox box(QMessageBox::NoIcon, ZStringToQString("$$$/main/AppNameLongDravia=Dravia Organizer"),
                    ZStringToQString("$$$/main/AppAlreadyRunningAndHung=Ombrex Dravia is already running but is "
                                     "not responding. To open a new instance, you must first close the existing "
                                     "Ombrex Dravia process, or restart your system."),
                    QMessageBox::Ok);
    box.exec();
    return running ? InstanceClaim::GaveUp : InstanceClaim::Claimed;
}

// True when this launcher is the one to run. Otherwise its files, if any,
// went to the launcher that runs. One on its way out takes no more files,
// so the claim is tried again until one or the other succeeds.
bool claimOrHandOver(const QString &caption, const QByteArray &key, const QList<QString> &files)
{
    // The deadline covers the whole loop, including any waiting inside claimSingleInstance.
    const QDeadlineTimer deadline(handOverTimeoutMs);
    for (;;) {
        const InstanceClaim claim = claimSingleInstance(caption, key);
        if (claim == InstanceClaim::Claimed)
            return true;
        // With no files there is nothing to hand over, so finding a running launcher simply ends
        // this one.
        if (claim == InstanceClaim::GaveUp || files.isEmpty())
            return false;
        QString why;
        // A running launcher that refuses, such as one on its way out, is tried again. why keeps
        // the last reason for the log.
        if (ForwardedFiles::handToRunningLauncher(files, &why))
            return false;
        if (deadline.hasExpired()) {
            qCInfo(lcLauncher).noquote() << "main: the running launcher did not take the files:" << why;
            QMessageBox box(QMessageBox::Warning,
                            ZStringToQString("$$$/LauncherMain/SubLaunchErrorCaption=Error Launching Application"),
                            ZStringToQString("$$$/LauncherMain/FilesNotHandedOver=Ombrex Dravia is already running "
                                             "but did not take the files to open. Please open them again."),
                            QMessageBox::Ok);
            box.exec();
            return false;
        }
        QThread::msleep(handOverRetryMs);
    }
}

// Starts the Editor or the Organizer at once. Returns the name of the
// application whose start failed, empty when it was started or when the
// Welcome Screen is wanted instead (*done tells).
QString directStart(uint32_t startupApp, const QList<QString> &files, const StartupMessaging &messaging, bool *done)
{
    *done = false;
    // Example: with the Welcome Screen choice, files ["a.jpg"] start the Editor. The Organizer
    // choice starts the Organizer with or without files. The Welcome Screen choice without files
    // returns empty with *done false.
    const bool organizer = startupApp == StartupOrganizer;
    const bool editor = startupApp == StartupEditor || (startupApp == StartupWelcomeScreen && !files.isEmpty());
    if (!organizer && !editor)
        return QString();
    const auto &send = organizer ? messaging.sendToOrganizer : messaging.sendToEditor;
    // An empty send function counts as a failed send, so the application is named as failed just
    // as for a send that fails.
    if (!send || !send(OpenFilesScript(organizer, files))) {
        return organizer ? ZStringToQString("$$$/LauncherWindow/OrganizerCaption=%1 %2")
                               .arg(QLatin1String("Dravia Organizer"), QLatin1String(ProductInfo::FixedVersion))
                         : ZStringToQString("$$$/LauncherWindow/EditorCaption=Velmor Ombrex Dravia %1 (Editor)")
                               .arg(QLatin1String(ProductInfo::FixedVersion));
    }
    // Flushed before *done is set, since the caller returns right after a done start.
    if (messaging.flushOutgoing)
        messaging.flushOutgoing();
    *done = true;
    return QString();
}

void warnFailedStart(const QString &application)
{
    // The owner is never shown; it only gives the box the application icon when the images are
    // loaded.
    QWidget owner;
    if (gLauncherPixmaps)
        owner.setWindowIcon(QPixmap::fromImage(gLauncherPixmaps->image(LauncherPixmaps::AppIconMedium)));
    QMessageBox box(QMessageBox::Warning,
                    ZStringToQString("$$$/LauncherMain/SubLaunchErrorCaption=Error Launching Application"),
                    ZStringToQString("$$$/LauncherMain/SubLaunchErrorMsg=Could not launch %1. Launching the Welcome "
                                     "application.")
                        .arg(application),
                    QMessageBox::NoButton, &owner);
    box.addButton(ZStringToQString("$$$/LauncherUtils/OK=OK"), QMessageBox::AcceptRole);
    box.exec();
}

void firstLaunch()
{
    // FirstLaunch in the machine settings marks that the file monitor service was started once.
    // Its value is an empty string, and only its presence matters.
    PtSettingsLM settings(ProductInfo::FirstLaunchPath());
    if (settings.contains(QStringLiteral("FirstLaunch")))
        return;
    StartFileMonitorService();
    settings.setValue(QStringLiteral("FirstLaunch"), QString());
    settings.sync();
}

} // namespace

QString WelcomeCaption()
{
    return ZStringToQString("$$$/LauncherWindow/AppCaption=Welcome - Ombrex Dravia %1")
        .arg(QLatin1String(ProductInfo::FixedVersion));
}

int RunLauncher(LauncherWindow::LauncherApp &app, const StartupMessaging &messaging,
                const PtLauncherCustomWindowWidget::ContentFactory &makeContent)
{
    chooseFolders();
    loadDictionary();
    QString missingFile;
    // Missing window images end start-up before any instance claim, with exit code 0.
    const std::unique_ptr<LauncherPixmaps> pixmaps = LauncherPixmaps::load(&missingFile);
    if (!pixmaps) {
        qCInfo(lcLauncher).noquote() << missingFile;
        ShowMissingFilesMessage(nullptr);
        return 0;
    }
    gLauncherPixmaps = pixmaps.get();
    // Declared after pixmaps, so it runs first on return and the global never points at freed
    // images.
    auto forgetPixmaps = qScopeGuard([] { gLauncherPixmaps = nullptr; });

    bool subLaunch = true;
    // With subLaunch false, the direct start below is skipped and the Welcome Screen comes up.
    const QList<QString> files = CommandLineFiles(app.arguments(), &subLaunch);
    const QString caption = WelcomeCaption();
    if (!claimOrHandOver(caption, app.applicationKey().toUtf8(), files))
        return 0;
    // Files a later launcher is given from now on come here, and go where
    // its own direct start would have sent them.
    ForwardedFilesInbox inbox;
    // Opened only after this launcher holds the instance mutex, so later launchers hand their
    // files to it.
    inbox.open();
    // The start-up choice is read again for each delivery, so a change made since start-up
    // applies. A failed start shows the same warning as at start-up.
    inbox.setHandler([&messaging](const QList<QString> &forwarded) {
        uint32_t preferred = StartupWelcomeScreen;
        ReadStartupApp(&preferred);
        bool done = false;
        const QString failedApplication = directStart(preferred, forwarded, messaging, &done);
        if (!failedApplication.isEmpty())
            warnFailedStart(failedApplication);
    });

    uint32_t startupApp = StartupWelcomeScreen;
    ReadStartupApp(&startupApp);
    if (messaging.init) {
        // Without messaging the launcher still shows the Welcome Screen; a
        // direct start then fails visibly, as any other failed start.
        const MessagingResult started = messaging.init();
        if (!started)
            qCInfo(lcLauncher).noquote()
                << QStringLiteral("main: messaging cannot start: %1").arg(started.errorString());
    }

    app.startPumpTimer(messaging.pump);

    QString failedApplication;
    if (subLaunch) {
        bool done = false;
        failedApplication = directStart(startupApp, files, messaging, &done);
        // The closing mutex is taken before the inbox closes. A launcher arriving now waits or
        // retries instead of treating this one as running, and files already in the inbox are then
        // passed on.
        if (done) {
            MarkInstanceClosing(caption);
            inbox.closeAndDeliver();
            return 0;
        }
    }
    // A failed direct start is reported first, and the Welcome Screen comes up instead.
    if (!failedApplication.isEmpty())
        warnFailedStart(failedApplication);

    firstLaunch();

    int result = 0;
    {
        // The window lives in this block so that it is withdrawn and cleared as main window before
        // it is destroyed.
        PtLauncherCustomWindowWidget window(int(startupApp), makeContent, QStringLiteral("zav_3_launcher_window"),
                                            false);
        SetMainWindow(&window);
        Platform::WindowPublisher::instance()->publish(&window, app.applicationKey());
        // Content that shows the window itself is left to do so.
        if (!window.content() || !window.content()->showsWindowItself())
            window.show();
        result = app.exec();
        MarkInstanceClosing(caption);
        inbox.closeAndDeliver();
        // Messaging shuts down only after the inbox has delivered, so late files can still be
        // sent.
        if (messaging.shutdown)
            messaging.shutdown();
        Platform::WindowPublisher::instance()->withdraw(&window);
        SetMainWindow(nullptr);
    }
    return result;
}
