// A helper process for the welcome tests' fault injection. Every mode ends
// on its own after a timeout, so nothing is left running when a test fails
// early.
#include "platform/debugoutput.h"
#include "welcome/accountcache.h"
#include "welcome/podmanifest.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

const int TimeoutMs = 60000;

// Rewrites the manifest without end: the items of bulk, "fixed 1.0", and
// "counter" counting up from start, so that a kill lands mid-write.
int manifestForever(const QString &path, uint32_t start)
{
    PodManifest manifest{{"fixed", "1.0"}};
    for (int i = 0; i < 500; ++i)
        manifest.emplace("bulk" + std::to_string(i), std::string(40, 'v'));
    std::puts("writing");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    for (uint32_t i = start; timer.elapsed() < TimeoutMs; ++i) {
        manifest["counter"] = std::to_string(i);
        WritePodManifest(path, manifest);
    }
    return 0;
}

// Saves the account cache with a user name of size bytes: exit status 3
// when it could not be stored.
int saveAccount(int size)
{
    AccountCache account;
    account.setUserName(QString(size, QLatin1Char('u')));
    return account.save() ? 0 : 3;
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("manifest-forever"))
        return manifestForever(args.value(2), args.value(3).toUInt());
    if (mode == QLatin1String("save-account"))
        return saveAccount(args.value(2).toInt());
    return 2;
}
