#pragma once

#include "messaging/component/launchernotifications.h"
#include "player/kpcursor.h"
#include "ui/launcherwindowcontent.h"
#include "welcome/kelvocheckoutswfplayer.h"
#include "welcome/launchtracker.h"
#include "welcome/membershipstatus.h"
#include "welcome/suiteapplications.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>

class PtContentDownloadBgThread;
class QtKinemoPlayer;
class QTimer;
class QuennelLog;
class WelcomeKinemoContainer;
struct HostCall;

// The Welcome Screen: the content of the launcher's frameless window. It
// plays the Welcome movie and, over its pod area, the pod player; the
// movies call its slots by name, and it calls the movies' functions with
// texts, state and the launch status of the Editor and the Organizer.
class WelcomeWidget : public QLabel, public LauncherWindowContent, public LauncherNotifications
{
    Q_OBJECT
public:
    // applications and membership are for tests; by default the suite is
    // reached through messaging and membership is asked for.
    explicit WelcomeWidget(QWidget *parent, SuiteApplications *applications = nullptr,
                           const MembershipStatus &membership = QueryMembershipStatus());
    ~WelcomeWidget() override;

    QWidget *contentWidget() override { return this; }
    bool mayCloseWindow() override { return true; }
    bool showsWindowItself() const override { return true; }

    void notification(const QString &text) override;
    void membershipEvent(const QString &text) override;
    void bringLauncherToFront() override;

    // Issues a request by its launch code.
    void launchTarget(int code);

    WelcomeKinemoContainer *containerPlayer() const { return container; }
    QtKinemoPlayer *podPlayerWidget() const { return podPlayer; }
    KelvoCheckoutSwfPlayer *upgradeWindow() const { return upgradePlayer; }
    const MembershipStatus &membershipStatus() const { return membership; }
    bool isMembershipDisabled() const { return membershipDisabled; }
    bool isDragging() const { return dragging; }
    int lastLaunchTarget() const { return launchTargetCode; }

Q_SIGNALS:
    void signalWelcomeWidgetResized();

public Q_SLOTS:
    void slotKinemoMouseMoveEvent(int globalX, int globalY);
    void slotKinemoMouseDownEvent(int globalX, int globalY);
    void slotKinemoMouseUpEvent();
    void slotKinemoCursorChange(KPCursor cursor);
    void slotResize(int width, int height);
    void slotKinemoInit(bool app, int windowDraggerHeight, int closeBoxLeft, int closeBoxTop, int closeBoxRight,
                        int closeBoxBottom);
    void slotShowWindow(bool success);
    void slotShowMissingFilesAlert();
    void slotShowMissingFilesAlertAndQuit();
    void slotShowUpdateRequiredAlert();
    void slotInvokeAction(QString action);
    void slotKinemoRequestAppClose();
    void slotKinemoUpdateStartupApp(int startupApp);
    void slotSignupEvent(QString result);
    void slotSigninEvent(QString result);
    void slotForgetMeEvent(QString result);
    void slotServerUrlChangedEvent(QString result);
    void slotMyAccountEvent(QString result);
    void slotDoneWithUpgrade();
    void slotResetRemotePlayer();
    void slotRemoteSWFInitialized();
    void slotShowMe();
    void slotWelcomeScreenSetHiddenByAlert();
    void slotKinemoRequestOrganizer();
    void slotKinemoRequestEditor();
    void slotKinemoRequestCreate();
    void slotKinemoRequestSharing();
    void slotKinemoRequestBackupSettings();
    void slotKinemoRequestCreativeZoneLaunch();
    void slotSetQuickLaunchApp(int appStr);
    void slotDropTargetChanged(QString tile);
    void slotLaunchUpgradeAccount(int workflowType);
    void slotLaunchUpgradeToPlusAccount(QString productOID, QString userName);
    void slotResizePlayer(int height);
    void slotOpenSettingsDialog();
    void slotKinemoRequestSafeToQuit();
    void slotQuitOnOrvaneNoReply();
    void sendDMSNotificationToClients(QString message);
    void slotCacheLoginInformationToRegistry(QString memberShipType, QString memberShipDuration);
    void slotSetCurrentDynamicPodFileName(QString podFileName);
    void slotDynamicPodContainer_initModel(QString modelData);
    void slotWelcomeScreen_SetPodGeometry(int x, int y, int width, int height);
    void slotPodPlayer_resize(int width, int height);
    void slotPodPlayer_Created();
    void slotWelcomeScreenHost_showPod(bool bShow);
    void slotshowPod();
    void slotPodEventDispatched(QString type, QString otherData);
    bool slotFocusPod(bool forward);
    void slotPodKeyboardLeaves(QString direction);
    void slotPollOrganizer();
    void slotPollEditor();
    void slotDumpQuennelLog(QString text);
    void slotSetLastAccountCreateAttemptDate(QString);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void registerContainerCallbacks();
    void createPodPlayer();
    void callMovie(const char *name, const QList<QVariant> &arguments = {});
    void sendHostCalls(const QList<HostCall> &calls);
    void runStartupBatch();
    void showFrameWindow();
    void closeFrameWindow();
    void noteFramePainted();
    void showDropTargetAt(QPointF inMovie);
    void openDroppedFiles(const QList<QString> &files, const QString &tile);
    void requestApplication(SuiteApplication application);
    void launched(SuiteApplication application);
    void logMessagePodEvent(const QString &podFileName, const QString &event);
    int quickLaunchApp() const;

    std::unique_ptr<SuiteApplications> ownApplications;
    SuiteApplications *applications;
    MembershipStatus membership;

    WelcomeKinemoContainer *container = nullptr;
    QtKinemoPlayer *podPlayer = nullptr;
    // Brings the pods folder up to date for the next start.
    PtContentDownloadBgThread *contentDownload = nullptr;
    // The upgrade-account window while there is one.
    QPointer<KelvoCheckoutSwfPlayer> upgradePlayer;
    // How long the Welcome movie may take to report that it is ready.
    static constexpr int movieReadyBoundMs = 15000;
    bool containerInitialized = false;
    bool podPlayerCreated = false;
    int draggerHeight = 0;
    QRect closeBox;

    bool dragging = false;
    QPoint pressGlobal;
    QPoint windowStart;

    // The starts of the Editor and the Organizer that the user asked for.
    LaunchTracker *launches = nullptr;
    int launchTargetCode = 0;

    bool updateRequired = false;
    bool membershipDisabled = true;

    std::unique_ptr<QuennelLog> usageLog;

    QRect podRect;
    bool podGeometryKnown = false;
    QString currentPodFileName;

    bool firstFrameReported = false;
    // The tile files dragged over the screen would open in, as the movie
    // says: "organize", "edit" or empty.
    QString dropTile;
    QElapsedTimer lastFramePainted;
    QPointer<QTimer> startupFramesSettle;
    static constexpr int startupFramesSettleMs = 200;
};
