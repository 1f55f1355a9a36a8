/*
 * Gives a fresh-installation snapshot: only the two hosts are set, every other field keeps its
 * default.
 */
#include "welcome/accountsnapshot.h"

#include "launcher/launchhelpers.h"

#include <QUrl>

AccountSnapshot AccountSnapshot::load()
{
    AccountSnapshot account;
    account.accountServerHost = QStringLiteral("accounts.velmor.example");
    account.commerceServerHost = QUrl(MakerWebSite()).host();
    return account;
}
