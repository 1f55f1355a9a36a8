// A helper process for the platform tests. Every mode ends on its own after
// a timeout, so nothing is left running when a test fails early.
#include "platform/debugoutput.h"
#include "platform/namedmutex.h"
#include "platform/privateprofile.h"
#include "platform/registrykey.h"
#include "platform/registrysettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include <cstdio>

using namespace Platform;

namespace {

const int TimeoutMs = 60000;

// Writes count values named prefix0..prefixN-1 through the raw API.
int writeRaw(const QString &prefix, int count)
{
    RegistryKey key;
    if (RegistryKey::create(Hive::CurrentUser, QStringLiteral("Software\\Stress"), KeyWrite, &key) != RegSuccess)
        return 1;
    for (int i = 0; i < count; ++i) {
        const QByteArray data = utf16Data(QStringLiteral("value %1").arg(i));
        if (key.setValue(prefix + QString::number(i), RegSz, data.constData(), uint32_t(data.size())) != RegSuccess)
            return 1;
    }
    return 0;
}

// The same through QSettings, syncing after every value.
int writeSettings(const QString &prefix, int count)
{
    RegistrySettings settings(Hive::CurrentUser);
    for (int i = 0; i < count; ++i) {
        settings.setValue(QStringLiteral("Software/Stress/") + prefix + QString::number(i), i);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return 1;
    }
    return 0;
}

// Writes bulky values without end, so that a kill lands mid-write.
int writeForever()
{
    RegistryKey key;
    if (RegistryKey::create(Hive::CurrentUser, QStringLiteral("Software\\Bulk"), KeyWrite, &key) != RegSuccess)
        return 1;
    const QByteArray bulk(64 * 1024, 'x');
    std::puts("writing");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; timer.elapsed() < TimeoutMs; ++i)
        key.setValue(QStringLiteral("v%1").arg(i % 50), RegBinary, bulk.constData(), uint32_t(bulk.size()));
    return 0;
}

// Counts up from start without end in one value of the user's hive, or of
// an INI file when one is named, with bulk beside it, so that a kill lands
// mid-write.
int countForever(uint32_t start, const QString &iniFile)
{
    RegistryKey key;
    if (iniFile.isEmpty()
        && RegistryKey::create(Hive::CurrentUser, QStringLiteral("Software\\Count"), KeyWrite, &key) != RegSuccess)
        return 1;
    const QByteArray bulk(16 * 1024, 'x');
    std::puts("counting");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    for (uint32_t i = start; timer.elapsed() < TimeoutMs; ++i) {
        if (iniFile.isEmpty()) {
            key.setValue(QStringLiteral("bulk"), RegBinary, bulk.constData(), uint32_t(bulk.size()));
            key.setValue(QStringLiteral("counter"), RegDword, &i, 4);
        } else {
            PrivateProfile::writeString(iniFile, QStringLiteral("Count"), QStringLiteral("bulk"),
                                        QString::fromLatin1(bulk));
            PrivateProfile::writeString(iniFile, QStringLiteral("Count"), QStringLiteral("counter"),
                                        QString::number(i));
        }
    }
    return 0;
}

// Writes one value of size bytes into the user's hive, or into an INI file
// when one is named: exit status 3 when it could not be stored.
int writeBulk(int size, const QString &iniFile)
{
    const QByteArray bulk(size, 'y');
    if (!iniFile.isEmpty())
        return PrivateProfile::writeString(iniFile, QStringLiteral("Count"), QStringLiteral("bulk"),
                                           QString::fromLatin1(bulk))
            ? 0
            : 3;
    RegistryKey key;
    if (RegistryKey::create(Hive::CurrentUser, QStringLiteral("Software\\Count"), KeyWrite, &key) != RegSuccess)
        return 3;
    return key.setValue(QStringLiteral("bulk"), RegBinary, bulk.constData(), uint32_t(bulk.size())) == RegSuccess ? 0
                                                                                                                  : 3;
}

// Takes the mutex, says so and holds it until killed or timed out.
int holdMutex(const QString &name)
{
    NamedMutex mutex(name);
    std::puts(mutex.tryLock() ? "owned" : "busy");
    std::fflush(stdout);
    QThread::msleep(TimeoutMs);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("write-raw"))
        return writeRaw(args.value(2), args.value(3).toInt());
    if (mode == QLatin1String("write-settings"))
        return writeSettings(args.value(2), args.value(3).toInt());
    if (mode == QLatin1String("write-forever"))
        return writeForever();
    if (mode == QLatin1String("count-forever"))
        return countForever(args.value(2).toUInt(), args.value(3));
    if (mode == QLatin1String("write-bulk"))
        return writeBulk(args.value(2).toInt(), args.value(3));
    if (mode == QLatin1String("hold-mutex"))
        return holdMutex(args.value(2));
    return 2;
}
