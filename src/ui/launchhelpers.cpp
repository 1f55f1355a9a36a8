/*
 * Gives the launcher's shared actions: a process-wide main-window pointer, error and missing-files
 * boxes, opening URLs, and starting the Inspiration Browser. OpenUrl starts the platform's open
 * command as a detached QProcess. It reports a failure either at once, when the process cannot
 * start, or later from the process's finished signal. LaunchInspirationBrowser falls back to
 * OpenUrl for the download page. Its later boxes use MainWindow() as their parent.
 */
#include "ui/launchhelpers.h"

#include "localization/zstringlookup.h"
#include "platform/machinepaths.h"
#include "platform/shell.h"
#include "settings/productinfo.h"
#include "settings/webaddresses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

namespace {

// A QPointer, so MainWindow() gives null once the stored window has been destroyed instead of a
// dangling pointer.
QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

QString okText()
{
    return ZStringToQString("$$$/LauncherUtils/OK=OK");
}

} // namespace

QWidget *MainWindow()
{
    return mainWindow();
}

void SetMainWindow(QWidget *window)
{
    mainWindow() = window;
}

void ShowLaunchError(QWidget *parentWindow, SuiteApplication application)
{
    const QString text = application == SuiteApplication::Organizer
        ? ZStringToQString("$$$/LauncherWindow/OrgIACerror=There was a problem launching the Organizer. Please "
                           "re-install Ombrex Dravia to fix this problem.")
        : ZStringToQString("$$$/LauncherWindow/EdtIACerror=There was a problem launching the Editor. Please "
                           "re-install Ombrex Dravia to fix this problem.");
    // Built without buttons so that only the standard Ok is added below.
    QMessageBox box(QMessageBox::Warning,
                    ZStringToQString("$$$/LauncherMain/SubLaunchErrorCaption=Error Launching Application"), text,
                    QMessageBox::NoButton, parentWindow);
    box.addButton(QMessageBox::Ok);
    // Clears the default button that the box would otherwise pick itself.
    box.setDefaultButton(static_cast<QPushButton *>(nullptr));
    box.exec();
    // Shown again whether or not it was visible before the box.
    if (parentWindow)
        parentWindow->show();
}

namespace {

// An opener that ends badly within 10 seconds of being started counts as a failure to open.
constexpr qint64 openerFailureWindowMs = 10000;

void showBrowserError(QWidget *widget)
{
    QMessageBox box(QMessageBox::Warning,
                    ZStringToQString("$$$/LauncherUtils/BrowserErrorCaption=Error Launching Browser"),
                    ZStringToQString("$$$/LauncherUtils/BrowserError=Could not launch browser. Please ensure that "
                                     "your browser is properly configured and try again."),
                    QMessageBox::NoButton, widget);
    // A single translated OK, and no escape button is set.
    box.addButton(okText(), QMessageBox::AcceptRole);
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.exec();
}

} // namespace

bool OpenUrl(QWidget *widget, const QString &url, UrlFailure failure)
{
    // Silent still returns false on a failed start; it only suppresses the boxes.
    const bool showError = failure == UrlFailure::Reported;
    // Handles pending events before the open command is worked out and the process is started.
    QCoreApplication::processEvents();
    const Platform::ProcessStart command = Platform::Shell::openCommand(url);
    // Watched to its end, so that an opener that starts but fails (no
    // handler for the address) is reported too. It has no parent and is
    // not ended with us: an opener may run as long as the browser.
    auto *opener = new QProcess;
    opener->setProgram(command.program);
    opener->setArguments(command.arguments);
    opener->setWorkingDirectory(command.workingFolder);
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // Tracked with QPointer so the later box gets a null parent if the widget is destroyed before
    // the opener ends.
    const QPointer<QWidget> owner(widget);
    QElapsedTimer running;
    // Copied into the slot below, so elapsed time there is measured from this start.
    running.start();
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, owner, showError, running](int code, QProcess::ExitStatus status) {
                         // deleteLater, not delete, because the process is still emitting its own
                         // signal.
                         opener->deleteLater();
                         // An opener fails at once; one that ran the browser until now and
                         // ends badly is no failure to open, and long past the click.
                         const bool failedToOpen = (code != 0 || status != QProcess::NormalExit)
                             && !running.hasExpired(openerFailureWindowMs);
                         if (failedToOpen && showError)
                             showBrowserError(owner);
                     });
    // An empty program means there is no command for this URL, so it is treated like a failed
    // start.
    if (!command.program.isEmpty()) {
        opener->start();
        // A successful start returns true now; any later failure is reported only through the
        // finished slot.
        if (opener->waitForStarted())
            return true;
    }
    // This opener never ran, so it is deleted here and the error is shown directly.
    delete opener;
    if (showError)
        showBrowserError(widget);
    return false;
}

QString InspirationBrowserPath()
{
    return Platform::MachinePaths::programFiles()
        + QLatin1String("/Velmor/VavedivezezoZevovadirurUduvade/VavedivezezoZevovadirurUduvade.exe");
}

void LaunchInspirationBrowser(QWidget *widget, bool premium)
{
    Q_UNUSED(widget);
    QCoreApplication::processEvents();
    // The second argument is the only one that depends on premium; the fixed version is passed
    // last.
    const QStringList parameters{QStringLiteral("home"), premium ? QStringLiteral("sl_2") : QStringLiteral("sl_1"),
                                 QStringLiteral("app_all"), QLatin1String(ProductInfo::FixedVersion)};
    // Returns at once when the browser starts; nothing is shown.
    if (Platform::Shell::open(InspirationBrowserPath(), parameters))
        return;
    // A start that fails means the browser is not installed.
    const auto answer = QMessageBox::warning(
        MainWindow(), ZStringToQString("$$$/main/AppNameLongDravia=Dravia Organizer"),
        ZStringToQString("$$$/InspirationPod/CreativeZoneNotInstalledMsg=The Dravia Inspiration Browser is not "
                         "installed. Would you like to install it now?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Choosing No does nothing more. The download page is opened silently, so a failure there
    // shows no second box.
    if (answer == QMessageBox::Yes)
        OpenUrl(MainWindow(), InspirationBrowserDownloadUrl(), UrlFailure::Silent);
}

void ShowMissingFilesMessage(QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, ZStringToQString("$$$/main/AppNameLongDravia=Dravia Organizer"),
                    ZStringToQString("$$$/PtApplication/MissingFilesMessage=%1 cannot start or continue because of "
                                     "missing file(s). Please reinstall.")
                        .arg(QLatin1String("Ombrex Dravia")),
                    QMessageBox::NoButton, parent);
    box.addButton(ZStringToQString("$$$/PtZString/OK=OK"), QMessageBox::AcceptRole);
    // Clears the escape button, leaving the single OK.
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.exec();
}
