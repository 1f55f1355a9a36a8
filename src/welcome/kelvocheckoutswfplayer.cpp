#include "welcome/kelvocheckoutswfplayer.h"

#include "localization/zstringlookup.h"
#include "player/qtkinemoplayer.h"
#include "settings/productinfo.h"
#include "settings/webaddresses.h"
#include "welcome/accountcache.h"
#include "welcome/membershipstatus.h"
#include "welcome/welcomelogging_p.h"
#include "welcome/welcomewidget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTimer>

namespace {

const char LoaderPath[] = "/dravia-content/%1/kelvo_swf_loader/KelvoSwfLoader.swf";
constexpr QSize WindowSize(930, 530);

} // namespace

KelvoCheckoutSwfPlayer::KelvoCheckoutSwfPlayer(const QString &productOID, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , productOID(productOID)
{
    setObjectName(QStringLiteral("KelvoCheckoutSwfPlayer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(WindowSize);
    setWindowTitle(ZStringToQString("$$$/UpgradeAccount/UpgradeAccountTitle=Upgrade Account"));

    player = new QtKinemoPlayer(this);
    player->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    player->setAttribute(Qt::WA_NoSystemBackground);
    player->setPlayerMode(3);
    // The loader comes from the commerce server, and may reach that alone.
    player->setConfinement({}, {});
    player->loadMovie(0, loaderAddress(), 1);

    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

    // Again now that the player exists, so that it starts at the window's size.
    resize(WindowSize);
    player->setBackgroundColor(50, 50, 50);

    // The loader reports to the Welcome widget, which owns this window.
    player->registerCallback(QStringLiteral("DoneWithUpgrade"), parent, QStringLiteral("slotDoneWithUpgrade"),
                             QVariant());
    player->registerCallback(QStringLiteral("RemoteSWFInitialized"), parent, QStringLiteral("slotRemoteSWFInitialized"),
                             QVariant());
    player->registerCallback(QStringLiteral("ShowMe"), parent, QStringLiteral("slotShowMe"), QVariant());

    show();
    layout->addWidget(player);
    QTimer::singleShot(loaderBoundMs, this, [this] {
        if (!loaderReported)
            showUnreachable();
    });
}

void KelvoCheckoutSwfPlayer::showUnreachable()
{
    qCInfo(lcWelcome).noquote() << QStringLiteral("Upgrade: the loader at %1 did not report in").arg(loaderAddress());
    unreachable = new QLabel(
        ZStringToQString("$$$/UpgradeAccount/ServerUnreachable=The upgrade page cannot be reached right now. Check "
                         "your internet connection and try again later."),
        this);
    unreachable->setAlignment(Qt::AlignCenter);
    unreachable->setWordWrap(true);
    unreachable->setStyleSheet(QStringLiteral("color: white; background: rgb(50, 50, 50); font-size: 16px;"));
    unreachable->setGeometry(rect());
    unreachable->show();
    unreachable->raise();
    // The window may not have been shown yet: the loader shows it when ready.
    show();
}

QString KelvoCheckoutSwfPlayer::loaderAddress()
{
    return CommerceContentServer() + QString::fromLatin1(LoaderPath).arg(QLatin1String(ProductInfo::FixedVersion));
}

void KelvoCheckoutSwfPlayer::sendAccountInfo()
{
    loaderReported = true;
    // Late, but there: the loader takes the window back.
    delete unreachable;
    unreachable = nullptr;
    const auto call
        = [this](const char *name, const QList<QVariant> &arguments) { player->callFunction(name, &arguments); };
    // The membership state the Welcome widget was built with; asked afresh
    // only for a window without one.
    const auto *welcome = qobject_cast<const WelcomeWidget *>(parentWidget());
    const QString clientId
        = welcome ? welcome->membershipStatus().effectiveClientId() : QueryMembershipStatus().effectiveClientId();

    const AccountCache account;
    // A blank host is as good as none: the loader then keeps its own.
    if (!account.accountServerHost().trimmed().isEmpty())
        call("WelcomeScreenHost_setTibboServerURL", {account.accountServerHost()});
    call("setClientId", {clientId});
    call("setUserName", {account.userName(), productOID, workflowType});
    call("WelcomeScreenHost_setTicketVector", {account.ticketVector()});
}
