// The upgrade-account window: the Welcome movie asks for it, the loader

#include "welcome/welcomelogging_p.h"
// movie in it reports back here, and the Welcome movie hears when the window
// shows and when the upgrade is done.
#include "welcome/welcomewidget.h"

#include "player/qtkinemoplayer.h"
#include "welcome/accountcache.h"
#include "welcome/welcomekinemocontainer.h"

#include <QTimer>

namespace {

// A window that a newer request replaces goes away: left alone it would
// stay on screen, and its loader would report to the newer window's slots.
void retire(KelvoCheckoutSwfPlayer *window)
{
    if (!window)
        return;
    window->hide();
    window->deleteLater();
}

} // namespace

void WelcomeWidget::slotLaunchUpgradeAccount(int workflowType)
{
    retire(upgradePlayer);
    upgradePlayer = new KelvoCheckoutSwfPlayer(QString(), this);
    upgradePlayer->workflowType = workflowType;
}

void WelcomeWidget::slotLaunchUpgradeToPlusAccount(QString productOID, QString userName)
{
    retire(upgradePlayer);
    upgradePlayer = new KelvoCheckoutSwfPlayer(productOID, this);
    upgradePlayer->workflowType = 2;
    AccountCache account;
    account.setUserName(userName);
    account.save();
}

void WelcomeWidget::slotRemoteSWFInitialized()
{
    qCInfo(lcWelcome).noquote() << "Remote SWF is initialzed...";
    if (upgradePlayer)
        upgradePlayer->sendAccountInfo();
}

void WelcomeWidget::slotShowMe()
{
    if (!upgradePlayer)
        return;
    upgradePlayer->setGeometry(10, 30, 947, 559);
    upgradePlayer->show();
    upgradePlayer->activateWindow();
    upgradePlayer->player->setFocus();
    callMovie("CheckoutSwfLoaded");
}

void WelcomeWidget::slotDoneWithUpgrade()
{
    callMovie("WSUpgradeDone");
    if (!upgradePlayer)
        return;
    upgradePlayer->hide();
    // Not now: the loader's call into this slot is still running. Only the
    // finished window goes; a newer one requested meanwhile stays.
    const QPointer<KelvoCheckoutSwfPlayer> finished = upgradePlayer;
    QTimer::singleShot(0, this, [this, finished] {
        if (finished && finished == upgradePlayer)
            slotResetRemotePlayer();
    });
}

void WelcomeWidget::slotResetRemotePlayer()
{
    delete upgradePlayer.data();
    upgradePlayer = nullptr;
}

void WelcomeWidget::slotWelcomeScreenSetHiddenByAlert()
{
    callMovie("SetHiddenByAlert");
}
