/*
 * Helpers shared by the launcher's windows: the remembered main window, web addresses from
 * settings with built-in fallbacks, and ways to open an address or start applications, with error
 * boxes when that fails. Each address getter reads its setting on every call, and an empty setting
 * means the fallback. CommerceContentServer also validates what it reads. OpenUrl watches its
 * opener process, so an opener that fails soon after starting is reported too.
 */
#include "launcher/launchhelpers.h"

#include "launcher/ptsettings.h"
#include "localization/zstringlookup.h"
#include "platform/debugoutput.h"
#include "platform/machinepaths.h"
#include "platform/shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace {

const char WebSettingsPath[] = "SOFTWARE\\Velmor\\Ombrex Dravia\\9.0\\Web";

QPointer<QWidget> &mainWindow()
{
    // A QPointer, so MainWindow returns null once the window is destroyed instead of a dangling
    // pointer.
    static QPointer<QWidget> window;
    return window;
}

QString webSetting(const char *name, const QString &fallback)
{
    // Read under the Web settings key on every call; nothing is cached.
    PtSettingsLM settings{QLatin1String(WebSettingsPath)};
    const QString value = settings.value(QLatin1String(name)).toString();
    return value.isEmpty() ? fallback : value;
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

QString MakerWebSite()
{
    return webSetting("Site", QStringLiteral("https://www.velmor.example"));
}

namespace {

// "localhost", "::1", or a dotted address in 127.0.0.0/8; a name that merely
// begins with "127." is another machine.
bool isLoopbackHost(const QString &host)
{
    const QString lower = host.toLower();
    if (lower == QLatin1String("localhost") || lower == QLatin1String("::1") || lower == QLatin1String("[::1]"))
        return true;
    const QStringList parts = lower.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        return ok && value <= 255 && !part.startsWith(QLatin1Char('+'));
    });
}

} // namespace

QString CommerceContentServer()
{
    const QString fallback = QStringLiteral("https://content.velmor.example");
    const QString configured = webSetting("CommerceContentServer", fallback).trimmed();
    if (configured.isEmpty())
        return fallback;
    const bool hasScheme = configured.contains(QLatin1String("://"));
    const QUrl url(hasScheme ? configured : QLatin1String("https://") + configured, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare host followed by a path, such as "server/x", is refused, and so are queries and
    // fragments in either form.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.hasQuery() || url.hasFragment() || (!hasScheme && !url.path().isEmpty())) {
        Platform::debugOutput(QStringLiteral("Web setting CommerceContentServer \"%1\" is neither a host name "
                                             "nor an http(s) address; using %2\n")
                                  .arg(configured, fallback));
        return fallback;
    }
    // The loader runs in the launcher: it comes over https, or from this machine.
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host())) {
        Platform::debugOutput(QStringLiteral("Web setting CommerceContentServer \"%1\" is plain http to another "
                                             "machine; using %2\n")
                                  .arg(configured, fallback));
        return fallback;
    }
    QString address = url.toString(QUrl::FullyEncoded);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString AccountServerHost()
{
    return webSetting("AccountServer", QStringLiteral("accounts.velmor.example"));
}

QString MakerTutorialPage()
{
    return webSetting("TutorialURL", MakerWebSite() + QLatin1String("/go/zav_tutorials"));
}

QString InspirationBrowserDownloadUrl()
{
    return webSetting("InspirationBrowserDownload", MakerWebSite() + QLatin1String("/go/zav_inspirationbrowser"));
}

void ShowLaunchError(QWidget *parentWindow, LaunchApplication application)
{
    const QString text = application == LaunchApplication::Organizer
        ? ZStringToQString("$$$/LauncherWindow/OrgIACerror=There was a problem launching the Organizer. Please "
                           "re-install Ombrex Dravia to fix this problem.")
        : ZStringToQString("$$$/LauncherWindow/EdtIACerror=There was a problem launching the Editor. Please "
                           "re-install Ombrex Dravia to fix this problem.");
    QMessageBox box(QMessageBox::Warning,
                    ZStringToQString("$$$/LauncherMain/SubLaunchErrorCaption=Error Launching Application"), text,
                    QMessageBox::NoButton, parentWindow);
    box.addButton(QMessageBox::Ok);
    box.setDefaultButton(static_cast<QPushButton *>(nullptr));
    box.exec();
    // The parent is shown again after the box closes, even if it was hidden before.
    if (parentWindow)
        parentWindow->show();
}

namespace {

// An opener that ends badly within 10 seconds of its start counts as having failed to open the
// address.
constexpr qint64 openerFailureWindowMs = 10000;

void showBrowserError(QWidget *widget)
{
    QMessageBox box(QMessageBox::Warning,
                    ZStringToQString("$$$/LauncherUtils/BrowserErrorCaption=Error Launching Browser"),
                    ZStringToQString("$$$/LauncherUtils/BrowserError=Could not launch browser. Please ensure that "
                                     "your browser is properly configured and try again."),
                    QMessageBox::NoButton, widget);
    box.addButton(okText(), QMessageBox::AcceptRole);
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.exec();
}

} // namespace

bool OpenUrl(QWidget *widget, const QString &url, bool showError)
{
    // Pending events are handled first, since waitForStarted below blocks the event loop.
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
    // A QPointer, because the error box may come long after the widget closed; a null owner gives
    // a box with no parent.
    const QPointer<QWidget> owner(widget);
    QElapsedTimer running;
    running.start();
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, owner, showError, running](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        // An opener fails at once; one that ran the browser until now and
        // ends badly is no failure to open, and long past the click.
        const bool failedToOpen = (code != 0 || status != QProcess::NormalExit) && !running.hasExpired(openerFailureWindowMs);
        if (failedToOpen && showError)
            showBrowserError(owner);
    });
    // An empty program means no opener was found; it fails the same way as an opener that cannot
    // start.
    if (!command.program.isEmpty()) {
        opener->start();
        if (opener->waitForStarted())
            return true;
    }
    // Deleted directly: the process never started, so finished never comes and the lambda's
    // deleteLater would not run.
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
    const QStringList parameters{QStringLiteral("home"), premium ? QStringLiteral("sl_2") : QStringLiteral("sl_1"),
                                 QStringLiteral("app_all"), QStringLiteral("9.0")};
    // A false result from Shell::open is taken to mean the browser is absent, so the user is
    // offered the download page.
    if (Platform::Shell::open(InspirationBrowserPath(), parameters))
        return;
    // A start that fails means the browser is not installed.
    const auto answer = QMessageBox::warning(
        MainWindow(), ZStringToQString("$$$/main/AppNameLongDravia=Dravia Organizer"),
        ZStringToQString("$$$/InspirationPod/CreativeZoneNotInstalledMsg=The Dravia Inspiration Browser is not "
                         "installed. Would you like to install it now?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The download page opens with showError false, so a failing opener shows no second box.
    if (answer == QMessageBox::Yes)
        OpenUrl(MainWindow(), InspirationBrowserDownloadUrl(), false);
}
