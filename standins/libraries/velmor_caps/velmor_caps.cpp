/*
 * Implements the exported C functions on top of CapsStore. Each open call allocates a
 * CapsSessionData holding a store on the machine root, and records the pointer in a process-wide
 * set. Every other call first looks its handle up in that set under a mutex, so an unknown or
 * closed handle gives CAPS_INVALID_ARGUMENT and is not dereferenced. copyOut() carries the
 * size-query and too-small rules shared by every list and value function.
 */
#include "velmor_caps.h"

#include "capsstore.h"

#include <QMutex>
#include <QSet>

#include <cstring>

struct CapsSessionData
{
    CapsStore store;
};

namespace {

QMutex sessionsMutex;
QSet<CapsSession> &liveSessions()
{
    static QSet<CapsSession> sessions;
    return sessions;
}

// A session handle is trusted only while it is open.
const CapsStore *storeOf(CapsSession session)
{
    const QMutexLocker locker(&sessionsMutex);
    // The store is reached through the handle only after the set confirms that the handle is open.
    return liveSessions().contains(session) ? &session->store : nullptr;
}

int openSession(CapsSession *session, bool needsDomains)
{
    if (!session)
        return CAPS_INVALID_ARGUMENT;
    CapsStore store(CapsStore::machineRoot());
    // pcd sessions need the domains folder to exist. caps sessions open without it, and their
    // payload listings then come back empty.
    if (needsDomains && !store.exists())
        return CAPS_NOT_FOUND;
    *session = new CapsSessionData{store};
    const QMutexLocker locker(&sessionsMutex);
    liveSessions().insert(*session);
    return CAPS_OK;
}

int closeSession(CapsSession session)
{
    {
        const QMutexLocker locker(&sessionsMutex);
        // remove() fails for a handle that was never opened or is already closed, so a second
        // close is refused rather than deleting twice.
        if (!liveSessions().remove(session))
            return CAPS_INVALID_ARGUMENT;
    }
    // Deleted after the handle has left the set, so no later lookup can return it.
    delete session;
    return CAPS_OK;
}

int copyOut(const QByteArray &bytes, char *buffer, uint32_t *size)
{
    if (!size)
        return CAPS_INVALID_ARGUMENT;
    const uint32_t available = *size;
    *size = uint32_t(bytes.size());
    if (!buffer)
        return CAPS_OK;
    // For example, the value "ab" needs 3 bytes. With *size 2 the call returns
    // CAPS_BUFFER_TOO_SMALL, *size becomes 3, and nothing is copied.
    if (available < uint32_t(bytes.size()))
        return CAPS_BUFFER_TOO_SMALL;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return CAPS_OK;
}

int copyText(const QString &text, char *buffer, uint32_t *size)
{
    // The terminating NUL is counted in the size.
    return copyOut(text.toUtf8() + '\0', buffer, size);
}

int copyList(const QStringList &names, char *buffer, uint32_t *size)
{
    QByteArray bytes;
    for (const QString &name : names)
        bytes += name.toUtf8() + '\0';
    // The extra NUL ends the list. Names {"a", "bc"} become a, NUL, b, c, NUL, NUL: 6 bytes. An
    // empty list is one NUL byte.
    return copyOut(bytes + '\0', buffer, size);
}

QString text(const char *utf8)
{
    // A null pointer becomes a null QString. For a key, remove() takes that as a request to remove
    // the whole domain.
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

template<typename Query> int listing(CapsSession session, char *buffer, uint32_t *size, Query query)
{
    const CapsStore *store = storeOf(session);
    if (!store)
        return CAPS_INVALID_ARGUMENT;
    QStringList names;
    // A failing query returns its own code and leaves the buffer and *size untouched.
    const CapsResult result = query(*store, &names);
    return result == CAPS_OK ? copyList(names, buffer, size) : result;
}

template<typename Query> int valueOf(CapsSession session, char *buffer, uint32_t *size, Query query)
{
    const CapsStore *store = storeOf(session);
    if (!store)
        return CAPS_INVALID_ARGUMENT;
    QString value;
    const CapsResult result = query(*store, &value);
    return result == CAPS_OK ? copyText(value, buffer, size) : result;
}

int timeOf(CapsSession session, int64_t *time, qint64 (CapsStore::*stamp)() const)
{
    const CapsStore *store = storeOf(session);
    if (!store || !time)
        return CAPS_INVALID_ARGUMENT;
    *time = (store->*stamp)();
    return CAPS_OK;
}

} // namespace

int pcdOpenSessionNoCreate(CapsSession *session)
{
    return openSession(session, true);
}

int pcdCloseSession(CapsSession session)
{
    return closeSession(session);
}

int pcdGetDomainDataSubdomains(CapsSession session, const char *domain, char *buffer, uint32_t *size)
{
    return listing(session, buffer, size,
                   [&](const CapsStore &store, QStringList *names) { return store.subdomains(text(domain), names); });
}

int pcdGetDomainDataKeys(CapsSession session, const char *domain, char *buffer, uint32_t *size)
{
    return listing(session, buffer, size,
                   [&](const CapsStore &store, QStringList *names) { return store.keys(text(domain), names); });
}

int pcdGetDomainData(CapsSession session, const char *domain, const char *key, char *buffer, uint32_t *size)
{
    return valueOf(session, buffer, size,
                   [&](const CapsStore &store, QString *value) { return store.value(text(domain), text(key), value); });
}

int pcdSetDomainData(CapsSession session, const char *domain, const char *key, const char *value)
{
    const CapsStore *store = storeOf(session);
    // A null value is refused here. A null domain or key becomes a null QString and is refused by
    // the store's own checks.
    if (!store || !value)
        return CAPS_INVALID_ARGUMENT;
    return store->setValue(text(domain), text(key), text(value));
}

int pcdRemoveDomainData(CapsSession session, const char *domain, const char *key)
{
    const CapsStore *store = storeOf(session);
    if (!store)
        return CAPS_INVALID_ARGUMENT;
    // A null key removes the whole domain, which the store refuses for "/".
    return store->remove(text(domain), text(key));
}

int pcdGetLastModTime(CapsSession session, int64_t *time)
{
    return timeOf(session, time, &CapsStore::lastModified);
}

int capsOpenSession(CapsSession *session)
{
    return openSession(session, false);
}

int capsCloseSession(CapsSession session)
{
    return closeSession(session);
}

int capsGetPayloads(CapsSession session, char *buffer, uint32_t *size)
{
    return listing(session, buffer, size,
                   [&](const CapsStore &store, QStringList *names) { return store.payloads(QString(), names); });
}

int capsGetCollectionPayloads(CapsSession session, const char *collection, char *buffer, uint32_t *size)
{
    const QString name = text(collection);
    // Refused here because CapsStore::payloads() reads an empty collection as all collections.
    if (name.isEmpty())
        return CAPS_INVALID_ARGUMENT;
    return listing(session, buffer, size,
                   [&](const CapsStore &store, QStringList *names) { return store.payloads(name, names); });
}

int capsGetPayloadDataKeys(CapsSession session, const char *payload, char *buffer, uint32_t *size)
{
    return listing(session, buffer, size,
                   [&](const CapsStore &store, QStringList *names) { return store.payloadKeys(text(payload), names); });
}

int capsGetPayloadData(CapsSession session, const char *payload, const char *key, char *buffer, uint32_t *size)
{
    return valueOf(session, buffer, size, [&](const CapsStore &store, QString *value) {
        return store.payloadValue(text(payload), text(key), value);
    });
}

int capsGetLastModTime(CapsSession session, int64_t *time)
{
    return timeOf(session, time, &CapsStore::payloadsLastModified);
}
