/*
 * Hosts the Welcome movie and links it to the suite's applications. The constructor loads the
 * container movie, registers the names the movie may call, starts the pod player and a background
 * content download, and sets a time limit for the movie to report that it is ready. The movie then
 * drives the widget through those slots: dragging the window by its top band, sizing and showing
 * the window, launch requests and preferences. callMovie sends calls back to the movie. Launch
 * requests go through launchTarget, which turns a code into a web page or a script sent to an
 * application, while a LaunchTracker's signals update the movie or show errors.
 */
#include "welcome/welcomewidget.h"

#include "localization/zstringlookup.h"
#include "platform/windowpublisher.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "settings/startupapp.h"
#include "settings/webaddresses.h"
#include "ui/launchersettingsdlg.h"
#include "ui/launchhelpers.h"
#include "ui/ptlaunchercustomwindowwidget.h"
#include "ui/systemmove.h"
#include "welcome/accountcache.h"
#include "welcome/launchcodes.h"
#include "welcome/moviefiles.h"
#include "welcome/ptcontentdownloadbgthread.h"
#include "welcome/quennellog.h"
#include "welcome/statusnotification.h"
#include "welcome/welcomekinemocontainer.h"
#include "welcome/welcomelogging_p.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The one settings key that quickLaunchApp reads and slotSetQuickLaunchApp writes, under the same
// settings path, so the two stay in step.
const char QuickLaunchAppKey[] = "QuickLaunchApp";

// Three catalogue path keys, checked in this order; a path under any one of them is enough.
QStringList syncCatalogKeys()
{
    return {QStringLiteral("ZAV9SyncCatalogPath"), QStringLiteral("ZAV8SyncCatalogPath"),
            QStringLiteral("CurrentSyncCatalogPath")};
}

bool hasSyncCatalog()
{
    PtSettingsCU settings(QStringLiteral("software\\velmor\\Orvane"));
    for (const QString &key : syncCatalogKeys()) {
        // A missing key reads as an empty string and so counts as no catalogue; the loop returns
        // at the first key that holds a path.
        if (!settings.value(key).toString().isEmpty())
            return true;
    }
    return false;
}

} // namespace

WelcomeWidget::WelcomeWidget(QWidget *parent, SuiteApplications *suite, const MembershipStatus &membershipStatus)
    : QLabel(parent)
    , applications(suite)
    , membership(membershipStatus)
{
    // With no suite passed in, the widget makes and owns a MessagingSuiteApplications, and
    // applications points into ownApplications for the widget's whole life.
    if (!applications) {
        ownApplications = std::make_unique<MessagingSuiteApplications>();
        applications = ownApplications.get();
    }
    setObjectName(QStringLiteral("WelcomeWidget"));
    usageLog = std::make_unique<QuennelLog>();
    // The tracker is given the same applications pointer and is parented to this widget; its
    // launching signal calls the movie function named for that application, with the launching
    // flag as the only argument.
    launches = new LaunchTracker(applications, this);
    connect(launches, &LaunchTracker::signalLaunching, this, [this](SuiteApplication application, bool launching) {
        callMovie(LaunchNamesOf(application).launchingFunction, {launching});
    });
    connect(launches, &LaunchTracker::signalReady, this, &WelcomeWidget::bringLauncherToFront);
    connect(launches, &LaunchTracker::signalFailed, this,
            [this](SuiteApplication application) { ShowLaunchError(parentWidget(), application); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    container = new WelcomeKinemoContainer(this);
    // A fixed size policy, because slotShowWindow and slotResizePlayer set the container's size
    // explicitly.
    container->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    container->setAttribute(Qt::WA_NoSystemBackground);
    // Files dragged onto the movie reach this widget, which asks the movie
    // which tile they are over.
    setAcceptDrops(true);
    // The filter lets eventFilter see the movie's paint events for the start-up timing.
    container->installEventFilter(this);
    connect(container, &QtKinemoPlayer::cursorChangeRequest, this, &WelcomeWidget::slotKinemoCursorChange);
    layout->addWidget(container);

    updateRequired = membership.updateRequired;
    // membershipDisabled starts true and is cleared only when membership is on and no update is
    // required; the content download is later given its inverse.
    if (!membership.updateRequired && membership.membershipOn)
        membershipDisabled = false;

    // If the container movie fails to load, the window is shown and the alert-and-quit is queued
    // on a zero timer, so it runs after the constructor returns. The early return skips the
    // callbacks, the pod player and the content download, which leaves podPlayer and
    // contentDownload null.
    if (!loadMovieFile(container, QStringLiteral("WelcomeScreenContainer.swf"))) {
        showFrameWindow();
        QTimer::singleShot(0, this, &WelcomeWidget::slotShowMissingFilesAlertAndQuit);
        return;
    }
    registerContainerCallbacks();
    // A movie that loads but never says it is ready (a document that fails
    // while it builds, a module it lacks) leaves nothing to see: the user
    // gets the missing-files message instead of a launcher without window.
    QTimer::singleShot(movieReadyBoundMs, this, [this] {
        // Only containerInitialized is checked, so once that flag is set the fallback does nothing
        // when the 15 s bound elapses.
        if (containerInitialized)
            return;
        qCInfo(lcWelcome).noquote() << "WelcomeWidget: the Welcome movie did not start";
        showFrameWindow();
        slotShowMissingFilesAlertAndQuit();
    });
    // createPodPlayer queues its own alert-and-quit if the pod movie fails to load; the content
    // download starts either way.
    createPodPlayer();
    contentDownload = new PtContentDownloadBgThread(!membershipDisabled, this);
    contentDownload->start();
}

WelcomeWidget::~WelcomeWidget()
{
    // The shared notifications instance is cleared only if it still points at this widget, so
    // another instance registered in its place is left alone.
    if (LauncherNotifications::instance() == this)
        LauncherNotifications::setInstance(nullptr);
}

void WelcomeWidget::registerContainerCallbacks()
{
    // Each row maps a function name the movie calls to a slot of this class, named by string, so
    // renaming a slot declared in the header needs the same change here.
    static const struct
    {
        const char *name;
        const char *slot;
    } rows[] = {
        {"WelcomeScreen_ContainerInitialized", "slotKinemoInit"},
        {"WelcomeScreen_ContainerShowWindow", "slotShowWindow"},
        {"WelcomeScreen_RequestAppClose", "slotKinemoRequestAppClose"},
        {"WelcomeScreen_SetPodGeometry", "slotWelcomeScreen_SetPodGeometry"},
        {"dynamicPodContainer_initModel", "slotDynamicPodContainer_initModel"},
        {"WelcomeScreenHost_showPod", "slotWelcomeScreenHost_showPod"},
        {"WelcomeScreen_MouseDownInDragger", "slotKinemoMouseDownEvent"},
        {"WelcomeScreen_MouseUpInDragger", "slotKinemoMouseUpEvent"},
        {"WelcomeScreen_MouseMoveInDragger", "slotKinemoMouseMoveEvent"},
        {"WelcomeScreen_UpdateStartupApp", "slotKinemoUpdateStartupApp"},
        {"WelcomeScreen_RequestOrganizer", "slotKinemoRequestOrganizer"},
        {"WelcomeScreen_RequestEditor", "slotKinemoRequestEditor"},
        {"WelcomeScreen_RequestCreate", "slotKinemoRequestCreate"},
        {"WelcomeScreen_RequestSharing", "slotKinemoRequestSharing"},
        {"WelcomeScreen_RequestBackupSettings", "slotKinemoRequestBackupSettings"},
        {"WelcomeScreen_RequestCreativeZoneLaunch", "slotKinemoRequestCreativeZoneLaunch"},
        {"invokeAction", "slotInvokeAction"},
        {"signinEventHandler", "slotSigninEvent"},
        {"signupEventHandler", "slotSignupEvent"},
        {"forgetMeEventHandler", "slotForgetMeEvent"},
        {"serverUrlChangedEventHandler", "slotServerUrlChangedEvent"},
        {"myAccountEventHandler", "slotMyAccountEvent"},
        {"WelcomeScreen_SafeToQuit", "slotKinemoRequestSafeToQuit"},
        {"WS_CacheLoginInformationToRegistry", "slotCacheLoginInformationToRegistry"},
        {"WSSetQuickLaunchApp", "slotSetQuickLaunchApp"},
        {"WelcomeScreen_DropTargetChanged", "slotDropTargetChanged"},
        {"WelcomeScreenSetHiddenByAlert", "slotWelcomeScreenSetHiddenByAlert"},
        {"WSLaunchUpgradeAccount", "slotLaunchUpgradeAccount"},
        {"WSLaunchUpgradeToPlusAccount", "slotLaunchUpgradeToPlusAccount"},
        {"slotResizePlayer", "slotResizePlayer"},
        {"slotOpenSettingsDialog", "slotOpenSettingsDialog"},
        {"dumpQuennelLog", "slotDumpQuennelLog"},
        {"setLastAccountCreateAttemptDate", "slotSetLastAccountCreateAttemptDate"},
    };
    // These rows are all registered with an empty QVariant; only the focus callback below is given
    // a value, false.
    for (const auto &row : rows)
        container->registerCallback(QLatin1String(row.name), this, QLatin1String(row.slot), QVariant());
    // The movie hears whether the pod took the focus.
    container->registerCallback(QStringLiteral("WelcomeScreen_FocusPod"), this, QStringLiteral("slotFocusPod"),
                                QVariant(false));
}

void WelcomeWidget::callMovie(const char *name, const QList<QVariant> &arguments)
{
    // The arguments are passed by address; when the list is left out, the call carries none.
    container->callFunction(name, &arguments);
}

void WelcomeWidget::showFrameWindow()
{
    // Shows the top-level window, not just this widget, since showsWindowItself returns true.
    window()->show();
}

void WelcomeWidget::closeFrameWindow()
{
    window()->close();
}

bool WelcomeWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only paints of the movie while it is visible count. The event always goes on to QLabel's
    // filter, so nothing is swallowed.
    if (watched == container && event->type() == QEvent::Paint && container->isVisible())
        noteFramePainted();
    return QLabel::eventFilter(watched, event);
}

// Benchmarks and process tests time the start-up by these lines: the first
// frame, and the last of the start-up's frames (the movie's drawings done,
// its texts and pods in place), once no other has followed for a while.
void WelcomeWidget::noteFramePainted()
{
    // Restarted on every paint, so it always measures the time since the latest frame.
    lastFramePainted.start();
    // After the first frame, each paint restarts the single-shot timer, so it fires only after 200
    // ms with no paint. For example, paints at 0, 50 and 120 ms make it fire at 320 ms and log
    // about 200 ms.
    if (firstFrameReported) {
        if (startupFramesSettle)
            startupFramesSettle->start();
        return;
    }
    firstFrameReported = true;
    qCInfo(lcWelcome).noquote() << "WelcomeWidget: first frame painted";
    startupFramesSettle = new QTimer(this);
    startupFramesSettle->setSingleShot(true);
    startupFramesSettle->setInterval(startupFramesSettleMs);
    connect(startupFramesSettle, &QTimer::timeout, this, [this] {
        qCInfo(lcWelcome).noquote()
            << QStringLiteral("WelcomeWidget: complete frame painted %1 ms ago").arg(lastFramePainted.elapsed());
        // The timer is deleted and the QPointer nulled, so later paints only restart
        // lastFramePainted and the settle line is logged once.
        startupFramesSettle->deleteLater();
        startupFramesSettle = nullptr;
    });
    startupFramesSettle->start();
}

// Dragging the window by the movie's top band.

void WelcomeWidget::slotKinemoMouseDownEvent(int globalX, int globalY)
{
    // Every press is reported to the tracker, including presses outside the band and on the close
    // box.
    launches->noteClick();
    QWidget *frame = window();
    const QPoint global(globalX, globalY);
    // The close box and the pod rectangle are tested in window coordinates.
    const QPoint inWindow = frame->mapFromGlobal(global);
    if (podPlayer && podPlayer->isVisible() && podRect.contains(inWindow))
        logMessagePodEvent(currentPodFileName, QStringLiteral("click"));
    // A press is in the band when its row within the window, counted from 1, is at most
    // draggerHeight. With the window at y 100 and a height of 30, globalY 129 drags and 130 does
    // not. The close box is excluded so that it stays clickable.
    if (!closeBox.contains(inWindow) && globalY - frame->pos().y() + 1 <= draggerHeight) {
        // When the platform's own move starts, no manual tracking is needed; otherwise the press
        // point and the window position are kept for the moves that follow.
        if (StartSystemMove(frame))
            return;
        dragging = true;
        pressGlobal = global;
        windowStart = frame->pos();
    }
}

void WelcomeWidget::slotKinemoMouseMoveEvent(int globalX, int globalY)
{
    if (dragging)
        window()->move(windowStart + QPoint(globalX, globalY) - pressGlobal);
}

void WelcomeWidget::slotKinemoMouseUpEvent()
{
    // Any release ends dragging, whether or not a drag was under way.
    dragging = false;
}

void WelcomeWidget::slotKinemoCursorChange(KPCursor cursor)
{
    Qt::CursorShape shape;
    // Only the values 0, 2, 3 and 4 change the cursor; any other value returns and leaves both
    // players' cursors as they were.
    switch (int(cursor)) {
    case 0:
        shape = Qt::ArrowCursor;
        break;
    case 2:
    case 3:
        shape = Qt::PointingHandCursor;
        break;
    case 4:
        shape = Qt::IBeamCursor;
        break;
    default:
        return;
    }
    container->setCursor(shape);
    // The pod player, when it exists, takes the same cursor as the movie.
    if (podPlayer)
        podPlayer->setCursor(shape);
}

// Size and showing.

void WelcomeWidget::slotResize(int width, int height)
{
    setFixedSize(width, height);
}

void WelcomeWidget::slotResizePlayer(int height)
{
    // The container keeps its width and takes the height less 3, and this widget fixes its own
    // size to match: a height of 484 gives a container 481 high.
    container->setFixedSize(container->width(), height - 3);
    setFixedSize(container->size());
}

int WelcomeWidget::quickLaunchApp() const
{
    PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
    // An absent key reads as 0, which slotShowWindow treats as no quick launch.
    return settings.value(QLatin1String(QuickLaunchAppKey), 0).toInt();
}

void WelcomeWidget::slotShowWindow(bool success)
{
    // The stored quick launch: 1 the Organizer, 2 the Editor.
    const int quickLaunch = quickLaunchApp();
    // Only 1 and 2 act, and only when that application is not already running; the movie is told
    // of the choice first.
    if (quickLaunch == 1 || quickLaunch == 2) {
        const SuiteApplication application = quickLaunch == 1 ? SuiteApplication::Organizer : SuiteApplication::Editor;
        if (!applications->isRunning(application)) {
            callMovie("WSHostSetQuickLaunchApp", {quickLaunch});
            // The request is queued, so it runs after the window has been sized and shown below.
            QTimer::singleShot(0, this, [this, application] { requestApplication(application); });
            // The tracker's flag is true for the Editor and false for the Organizer.
            launches->noteQuickLaunch(application == SuiteApplication::Editor);
        }
    }
    // The window opens in the middle of the work area.
    if (auto *frame = qobject_cast<PtLauncherCustomWindowWidget *>(window()))
        frame->setCentering(true);
    QSize size = container->movieSize();
    // Movies made for the small screen report 375; the screen shows 481.
    if (size.height() == 375)
        size.setHeight(481);
    // Fixed, not just resized: the layout would shrink it to its size hint.
    container->setFixedSize(size);
    setFixedSize(container->size());
    container->show();
    // The keyboard starts on the movie, not on the pod over it.
    container->setFocus();
    showFrameWindow();
    // The alerts are queued, so they run after the window is shown. When both are due, the
    // missing-files alert comes first because it was queued first.
    if (!success)
        QTimer::singleShot(0, this, &WelcomeWidget::slotShowMissingFilesAlert);
    if (updateRequired)
        QTimer::singleShot(0, this, &WelcomeWidget::slotShowUpdateRequiredAlert);
}

void WelcomeWidget::slotShowMissingFilesAlert()
{
    // The frame window is the message's parent.
    ShowMissingFilesMessage(window());
}

void WelcomeWidget::slotShowMissingFilesAlertAndQuit()
{
    slotShowMissingFilesAlert();
    // The window closes once the message call returns.
    closeFrameWindow();
}

void WelcomeWidget::slotShowUpdateRequiredAlert()
{
    QMessageBox box(QMessageBox::Warning,
                    ZStringToQString("$$$/LauncherMain/SubLaunchUpdateRequiredCaption=Update Required"),
                    ZStringToQString("$$$/LauncherWindow/UpdateRequireBody=Dravia membership services require an "
                                     "update to Ombrex Dravia. Please update Dravia using the Velmor Update Manager "
                                     "(Help>Updates...) or by checking the Velmor website at ")
                        + MakerWebSite() + QLatin1Char('.'),
                    QMessageBox::NoButton, window());
    // One role for both keeps Update first on every desktop, and leaves the
    // box without an escape button.
    QPushButton *update = box.addButton(ZStringToQString("$$$/PtZString/Update=Update"), QMessageBox::ActionRole);
    box.addButton(ZStringToQString("$$$/PtZString/Cancel=Cancel"), QMessageBox::ActionRole);
    box.setDefaultButton(update);
    // exec runs the box modally; only the Update button opens the web page, and any other way out
    // does nothing.
    box.exec();
    if (box.clickedButton() == update)
        OpenUrl(window(), MakerWebSite() + QLatin1String("/go/zav_backcompatible"), UrlFailure::Reported);
}

// Requests.

void WelcomeWidget::launchTarget(int code)
{
    // The code is kept even when its action does nothing, and lastLaunchTarget reports it.
    launchTargetCode = code;
    const LaunchAction action = LaunchActionFor(code);
    // A web page is opened from this widget, with failures reported; no application is involved.
    if (action.kind == LaunchAction::WebPage) {
        OpenUrl(this, action.url, UrlFailure::Reported);
        return;
    }
    // Kinds other than web page and script end here.
    if (action.kind != LaunchAction::Script)
        return;
    // requestApplication registers the request with the tracker before calling here, so the
    // tracker knows of the start that it marks as failed.
    if (!applications->send(action.application, action.script)) {
        // The screen must not keep showing a start that will never report.
        launches->requestFailed(action.application);
        ShowLaunchError(parentWidget(), action.application);
        return;
    }
    // Only actions with the flush flag push the outgoing queue at once.
    if (action.flush)
        applications->flushOutgoing();
}

// The tile of the Editor or the Organizer: a full edit, or the catalogue.
void WelcomeWidget::requestApplication(SuiteApplication application)
{
    // Editor maps to LaunchFullEdit; anything else maps to LaunchOrganize.
    const int code = application == SuiteApplication::Editor ? LaunchFullEdit : LaunchOrganize;
    // A running application is brought forward and the launcher window closes, with no code sent
    // and no request tracked.
    if (applications->isRunning(application)) {
        applications->bringToFront(application);
        closeFrameWindow();
        return;
    }
    // The request is tracked before launchTarget, which may report a failure straight away.
    launches->request(application);
    launchTarget(code);
}

void WelcomeWidget::slotKinemoRequestOrganizer()
{
    requestApplication(SuiteApplication::Organizer);
}

void WelcomeWidget::slotKinemoRequestEditor()
{
    requestApplication(SuiteApplication::Editor);
}

void WelcomeWidget::slotKinemoRequestBackupSettings()
{
    // With the Organizer running, the sync intro code is sent whether or not a catalogue exists;
    // the Organizer then comes forward and the window closes.
    if (applications->isRunning(SuiteApplication::Organizer)) {
        launchTarget(LaunchSyncIntro);
        applications->bringToFront(SuiteApplication::Organizer);
        closeFrameWindow();
        return;
    }
    launches->request(SuiteApplication::Organizer);
    // With the Organizer not running, the sync intro is sent only when one of the catalogue keys
    // holds a path; otherwise the plain organize code is sent.
    launchTarget(hasSyncCatalog() ? LaunchSyncIntro : LaunchOrganize);
}

void WelcomeWidget::slotKinemoRequestCreate()
{
    launchTarget(LaunchCreate);
}

void WelcomeWidget::slotKinemoRequestSharing()
{
    launchTarget(LaunchShare);
}

void WelcomeWidget::slotKinemoRequestCreativeZoneLaunch()
{
    // The premium flag comes from a newly constructed account cache.
    LaunchInspirationBrowser(this, AccountCache().premium());
}

void WelcomeWidget::slotInvokeAction(QString action)
{
    // A code of 0 means the action has no launch code, and nothing happens.
    if (const int code = LaunchCodeForAction(action))
        launchTarget(code);
}

void WelcomeWidget::slotKinemoRequestAppClose()
{
    closeFrameWindow();
}

void WelcomeWidget::slotKinemoRequestSafeToQuit()
{
    closeFrameWindow();
}

void WelcomeWidget::slotQuitOnOrvaneNoReply()
{
    // The logged-out callback is removed, then all of this object's signal connections are cut
    // before the window closes.
    container->unregisterCallback(QStringLiteral("loggedOut"), this, QStringLiteral("slotQuitOnOrvaneNoReply"));
    disconnect();
    closeFrameWindow();
}

// Preferences.

void WelcomeWidget::slotKinemoUpdateStartupApp(int startupApp)
{
    // The movie's int is cast to uint32_t, so a negative number wraps to a large unsigned value.
    WriteStartupApp(uint32_t(startupApp));
}

void WelcomeWidget::slotSetQuickLaunchApp(int appStr)
{
    PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
    settings.setValue(QLatin1String(QuickLaunchAppKey), appStr);
    // sync writes the value now, so the next quickLaunchApp read sees it.
    settings.sync();
}

void WelcomeWidget::slotOpenSettingsDialog()
{
    LauncherSettingsDlg::editQuickLaunchApp(this);
}

void WelcomeWidget::slotDumpQuennelLog(QString text)
{
    // usageLog is created in the constructor before any movie loads, so it is never null here.
    usageLog->write(text);
}
