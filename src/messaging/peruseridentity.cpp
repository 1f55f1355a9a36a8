/*
 * Gives each registry value name one identity per process. get caches whatever load returns, under
 * a mutex. load reads or creates the identity inside one registry modification, so the check and
 * the write happen together. processIdentity builds the sender name from the process id.
 */
#include "messaging/peruseridentity.h"

#include "messaging/messaginglogging_p.h"
#include "platform/registrystore.h"

#include <QCoreApplication>
#include <QHash>
#include <QRandomGenerator>
#include <mutex>

#include <array>

namespace ScObjects {

namespace {

const QString registryPath = QStringLiteral("Software\\Velmor\\IAC");

// Stored text that is empty or longer than 40 characters is treated as absent and replaced.
bool isUsable(const QString &identity)
{
    return !identity.isEmpty() && identity.size() <= 40;
}

SoString newIdentity()
{
    // Four 32-bit words from the system generator give 16 random bytes, which hexWithoutPadding
    // turns into text.
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return hexWithoutPadding(QByteArrayView(reinterpret_cast<const char *>(words.data()), sizeof(words)));
}

} // namespace

SoString PerUserIdentity::get(const QString &valueName)
{
    static std::mutex mutex;
    static QHash<QString, SoString> cache;
    // The lock covers both the lookup and the load, so two threads asking for the same name at
    // once run load only once.
    const std::lock_guard locker(mutex);
    auto it = cache.find(valueName);
    if (it == cache.end())
        it = cache.insert(valueName, load(valueName));
    return *it;
}

SoString PerUserIdentity::load(const QString &valueName)
{
    QString identity;
    const auto result = Platform::RegistryStore::modify(Platform::Hive::CurrentUser, [&](Platform::RegistryHive &hive) {
        const Platform::RegistryValue *stored = hive.value(registryPath, valueName);
        if (stored && isUsable(stored->text())) {
            identity = stored->text();
            // The lambda returns false when it leaves the hive unchanged and true after setValue
            // has written a new identity.
            return false;
        }
        identity = QString::fromLatin1(newIdentity());
        hive.setValue(registryPath, Platform::RegistryValue::fromString(valueName, identity));
        return true;
    });
    if (result != Platform::RegistryStore::Result::Ok)
        qCInfo(lcMessaging).noquote()
            << QStringLiteral("Confluo: cannot keep the identity %1 in the registry").arg(valueName);
    // Even when the registry cannot keep it, the process still gets an identity, though other
    // processes will not share it.
    if (identity.isEmpty()) // the hive could not even be read
        identity = QString::fromLatin1(newIdentity());
    return identity.toUtf8();
}

SoString processIdentity()
{
    SoString identity("localhost:win");
    appendNumber(identity, quint64(QCoreApplication::applicationPid()));
    return identity;
}

} // namespace ScObjects
