// The pod player: a second movie over the Welcome movie's pod area.
#include "welcome/welcomewidget.h"

#include "welcome/accountcache.h"
#include "welcome/dynamiccontent.h"
#include "welcome/moviefiles.h"
#include "welcome/welcomekinemocontainer.h"

#include <QTimer>

void WelcomeWidget::createPodPlayer()
{
    // The player is a child of this widget and stays hidden until the movie gives the pod
    // geometry.
    auto *player = new QtKinemoPlayer(this);
    player->hide();
    // Pods come from elsewhere: they may read their own folder and reach
    // no network.
    player->setConfinement({PodsFolder(true), PodsFolder(false)}, {});
    // On failure the player is deleted and podPlayer stays null, so every pod slot does nothing;
    // the alert-and-quit is queued on a zero timer.
    if (!loadMovieFile(player, QStringLiteral("PodPlayer.swf"))) {
        delete player;
        QTimer::singleShot(0, this, &WelcomeWidget::slotShowMissingFilesAlertAndQuit);
        return;
    }
    podPlayer = player;
    // Callbacks are registered only once the pod movie has loaded.
    podPlayer->registerCallback(QStringLiteral("PodPlayer_resize"), this, QStringLiteral("slotPodPlayer_resize"),
                                QVariant());
    podPlayer->registerCallback(QStringLiteral("PodPlayer_Created"), this, QStringLiteral("slotPodPlayer_Created"),
                                QVariant());
    podPlayer->registerCallback(QStringLiteral("PodEventDispatched"), this, QStringLiteral("slotPodEventDispatched"),
                                QVariant());
    podPlayer->registerCallback(QStringLiteral("PodPlayer_KeyboardLeaves"), this,
                                QStringLiteral("slotPodKeyboardLeaves"), QVariant());
    podPlayer->registerCallback(QStringLiteral("WS_SetCurrentDynamicPodFileName"), this,
                                QStringLiteral("slotSetCurrentDynamicPodFileName"), QVariant());
    // The pod player's cursor requests go to the same slot as the movie's, so both show the same
    // cursor.
    connect(podPlayer, &QtKinemoPlayer::cursorChangeRequest, this, &WelcomeWidget::slotKinemoCursorChange);
}

void WelcomeWidget::logMessagePodEvent(const QString &podFileName, const QString &event)
{
    // Until a pod has been named, clicks on it are not logged.
    if (!podFileName.isEmpty())
        callMovie("logMessagePodEvent", {podFileName, event});
}

// Kept in the account cache: the next start tells the movie which pod was
// shown last.
void WelcomeWidget::slotSetCurrentDynamicPodFileName(QString podFileName)
{
    AccountCache account;
    account.setLastDynamicPodFileName(podFileName);
    account.save();
    // Kept so that slotKinemoMouseDownEvent can log clicks against the pod currently shown.
    currentPodFileName = podFileName;
    callMovie("logMessagePodEvent", {podFileName, QStringLiteral("view")});
}

void WelcomeWidget::slotDynamicPodContainer_initModel(QString modelData)
{
    if (podPlayer) {
        const QList<QVariant> arguments{modelData};
        podPlayer->callFunction("dynamicPodContainer_initModel", &arguments);
    }
}

void WelcomeWidget::slotPodEventDispatched(QString type, QString otherData)
{
    callMovie("WelcomeScreen_PodEventDispatched", {type, otherData});
}

// The keyboard walks from the Welcome movie into the pod player and back:
// two movies, one Tab order.
bool WelcomeWidget::slotFocusPod(bool forward)
{
    if (!podPlayer || !podPlayer->isVisible())
        return false;
    // The pod's reply is a string; anything but that exact value leaves the focus where it is.
    if (podPlayer->callFunction("PodPlayer_TakeFocus", nullptr) != QLatin1String("<true/>"))
        return false;
    podPlayer->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void WelcomeWidget::slotPodKeyboardLeaves(QString direction)
{
    // "previous" gives the movie back-tab focus; any other direction gives tab focus.
    container->setFocus(direction == QLatin1String("previous") ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    callMovie("WelcomeScreen_KeyboardFromPod", {direction});
}

void WelcomeWidget::slotWelcomeScreen_SetPodGeometry(int x, int y, int width, int height)
{
    if (!podPlayer)
        return;
    // QRect's corners are inclusive: x 10, y 20, width 100, height 50 give right 109 and bottom
    // 69, a 100 by 50 area.
    podRect = QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1));
    podPlayer->setGeometry(podRect);
    // Requests to show the pod are ignored until this flag is set.
    podGeometryKnown = true;
    podPlayer->show();
}

void WelcomeWidget::slotPodPlayer_resize(int width, int height)
{
    if (podPlayer)
        podPlayer->resize(width, height);
}

void WelcomeWidget::slotPodPlayer_Created()
{
    podPlayerCreated = true;
    runStartupBatch();
}

void WelcomeWidget::slotWelcomeScreenHost_showPod(bool bShow)
{
    // Before the geometry is known, show and hide requests are ignored, so the pod never appears
    // at a default position.
    if (podPlayer && podGeometryKnown)
        podPlayer->setVisible(bShow);
}

void WelcomeWidget::slotshowPod()
{
    slotWelcomeScreenHost_showPod(true);
}
