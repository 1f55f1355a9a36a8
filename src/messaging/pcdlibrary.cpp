/*
 * Loads the configuration-store library at run time and wraps its C functions. Store sessions
 * cover domains, subdomains, keys and values, and payload sessions cover installer payloads. Every
 * list or text call goes through fetch, which asks for the size first and then fills a buffer.
 * When the library or any one function is missing, m_loaded stays false and every call fails or
 * returns zero without calling into the library. The search folder is a process-wide setting under
 * its own mutex, read when a PCDLibrary is constructed.
 */
#include "messaging/pcdlibrary.h"

#include "messaging/messaginglogging_p.h"

#include <QCoreApplication>
#include <QDir>
#include <mutex>

namespace ScObjects {

namespace {

// Result codes: only these two let fetch go on, and any other code ends it.
constexpr int Ok = 0;
constexpr int BufferTooSmall = 2;

using OpenFn = int (*)(void **);
using CloseFn = int (*)(void *);
using ListFn = int (*)(void *, const char *, char *, uint32_t *);
using ValueFn = int (*)(void *, const char *, const char *, char *, uint32_t *);
using SetFn = int (*)(void *, const char *, const char *, const char *);
using RemoveFn = int (*)(void *, const char *, const char *);
using TimeFn = int (*)(void *, int64_t *);
using AllFn = int (*)(void *, char *, uint32_t *);

struct Folder
{
    // Guards path, because setLibraryFolder and constructors may run on different threads.
    std::mutex mutex;
    QString path;
};

Folder &configuredFolder()
{
    static Folder folder;
    return folder;
}

const QString libraryName = QStringLiteral("libvelmor_caps.so");

// Calls a function that fills a buffer, first for the size.
template<typename Call> bool fetch(Call call, QByteArray *bytes)
{
    uint32_t size = 0;
    // The first call passes no buffer, so the library reports only the size it needs.
    int result = call(nullptr, &size);
    // At most three fills are tried, and any code other than the two above stops the loop at once.
    for (int attempt = 0; attempt < 3 && (result == Ok || result == BufferTooSmall); ++attempt) {
        bytes->resize(qsizetype(size));
        uint32_t capacity = size;
        result = call(bytes->data(), &capacity);
        if (result == Ok) {
            // capacity comes back as the bytes written. Keeping the smaller of it and size means a
            // larger report never reaches past the buffer.
            bytes->truncate(qsizetype(qMin(capacity, size)));
            return true;
        }
        size = capacity; // the store grew meanwhile
    }
    return false;
}

// A list of NUL-terminated names.
template<typename Call> bool fetchNames(bool loaded, Call call, QList<QByteArray> *names)
{
    QByteArray bytes;
    if (!loaded || !fetch(call, &bytes))
        return false;
    // The list is cleared only after a successful fetch, so on failure it keeps what the caller
    // passed in.
    names->clear();
    for (const QByteArray &name : bytes.split('\0')) {
        // Empty pieces from the terminating or doubled NULs are dropped.
        if (!name.isEmpty())
            names->append(name);
    }
    return true;
}

// One NUL-terminated text.
template<typename Call> bool fetchText(bool loaded, Call call, QByteArray *text)
{
    if (!loaded || !fetch(call, text))
        return false;
    *text = QByteArray(text->constData());
    return true;
}

} // namespace

struct PCDLibrary::Functions
{
    OpenFn pcdOpenSessionNoCreate = nullptr;
    CloseFn pcdCloseSession = nullptr;
    ListFn pcdGetDomainDataSubdomains = nullptr;
    ListFn pcdGetDomainDataKeys = nullptr;
    ValueFn pcdGetDomainData = nullptr;
    SetFn pcdSetDomainData = nullptr;
    RemoveFn pcdRemoveDomainData = nullptr;
    OpenFn capsOpenSession = nullptr;
    CloseFn capsCloseSession = nullptr;
    ListFn capsGetCollectionPayloads = nullptr;
    ListFn capsGetPayloadDataKeys = nullptr;
    ValueFn capsGetPayloadData = nullptr;
    AllFn capsGetPayloads = nullptr;
    TimeFn capsGetLastModTime = nullptr;
    TimeFn pcdGetLastModTime = nullptr;
};

PCDLibrary::PCDLibrary()
    : m_functions(new Functions)
{
    QStringList candidates;
    // Candidates are tried in order: the configured folder, then the application's directory (only
    // once a QCoreApplication exists), then the bare name left to the loader's search path. The
    // first one that loads wins.
    if (const QString folder = libraryFolder(); !folder.isEmpty())
        candidates.append(QDir(folder).filePath(libraryName));
    if (QCoreApplication::instance())
        candidates.append(QDir(QCoreApplication::applicationDirPath()).filePath(libraryName));
    candidates.append(libraryName);
    for (const QString &candidate : candidates) {
        m_library.setFileName(candidate);
        if (m_library.load())
            break;
    }
    if (!m_library.isLoaded()) {
        qCInfo(lcMessaging) << "no product configuration store:" << m_library.errorString();
        return;
    }
    Functions &f = *m_functions;
    // Casts each resolved address to the pointer type of its field. A null address counts as
    // missing.
    const auto resolve = [this](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(m_library.resolve(name));
        return function != nullptr;
    };
    // The && chain stops at the first missing function and leaves the later fields null. Every
    // wrapper checks m_loaded first, so none of them is called.
    m_loaded = resolve(f.pcdOpenSessionNoCreate, "pcdOpenSessionNoCreate")
        && resolve(f.pcdCloseSession, "pcdCloseSession")
        && resolve(f.pcdGetDomainDataSubdomains, "pcdGetDomainDataSubdomains")
        && resolve(f.pcdGetDomainDataKeys, "pcdGetDomainDataKeys") && resolve(f.pcdGetDomainData, "pcdGetDomainData")
        && resolve(f.pcdSetDomainData, "pcdSetDomainData") && resolve(f.pcdRemoveDomainData, "pcdRemoveDomainData")
        && resolve(f.capsOpenSession, "capsOpenSession") && resolve(f.capsCloseSession, "capsCloseSession")
        && resolve(f.capsGetCollectionPayloads, "capsGetCollectionPayloads")
        && resolve(f.capsGetPayloadDataKeys, "capsGetPayloadDataKeys")
        && resolve(f.capsGetPayloadData, "capsGetPayloadData") && resolve(f.capsGetPayloads, "capsGetPayloads")
        && resolve(f.capsGetLastModTime, "capsGetLastModTime") && resolve(f.pcdGetLastModTime, "pcdGetLastModTime");
    if (!m_loaded)
        qCWarning(lcMessaging) << "the product configuration store lacks functions:" << m_library.fileName();
}

PCDLibrary::~PCDLibrary()
{
    // The library stays mapped: unloading it under a running thread is not worth the risk.
    delete m_functions;
}

void PCDLibrary::setLibraryFolder(const QString &folder)
{
    Folder &state = configuredFolder();
    const std::lock_guard locker(state.mutex);
    state.path = folder;
}

QString PCDLibrary::libraryFolder()
{
    Folder &state = configuredFolder();
    const std::lock_guard locker(state.mutex);
    return state.path;
}

bool PCDLibrary::openStore(Session *session) const
{
    // Without the library this fails without writing to session, so callers read the session only
    // after success.
    return m_loaded && m_functions->pcdOpenSessionNoCreate(session) == Ok;
}

void PCDLibrary::closeStore(Session session) const
{
    if (m_loaded)
        m_functions->pcdCloseSession(session);
}

bool PCDLibrary::subdomains(Session session, const QByteArray &domain, QList<QByteArray> *names) const
{
    return fetchNames(
        m_loaded,
        [&](char *b, uint32_t *s) {
            // The lambda captures session and domain by reference and runs only within this call.
            return m_functions->pcdGetDomainDataSubdomains(session, domain.constData(), b, s);
        },
        names);
}

bool PCDLibrary::keys(Session session, const QByteArray &domain, QList<QByteArray> *names) const
{
    return fetchNames(
        m_loaded,
        [&](char *b, uint32_t *s) { return m_functions->pcdGetDomainDataKeys(session, domain.constData(), b, s); },
        names);
}

bool PCDLibrary::value(Session session, const QByteArray &domain, const QByteArray &key, QByteArray *text) const
{
    return fetchText(
        m_loaded,
        [&](char *b, uint32_t *s) {
            return m_functions->pcdGetDomainData(session, domain.constData(), key.constData(), b, s);
        },
        text);
}

qint64 PCDLibrary::lastModified(Session session) const
{
    int64_t time = 0;
    // Zero stands for an unknown time, whether the library is missing or the call fails.
    if (!m_loaded || m_functions->pcdGetLastModTime(session, &time) != Ok)
        return 0;
    return time;
}

bool PCDLibrary::openPayloads(Session *session) const
{
    return m_loaded && m_functions->capsOpenSession(session) == Ok;
}

void PCDLibrary::closePayloads(Session session) const
{
    if (m_loaded)
        m_functions->capsCloseSession(session);
}

bool PCDLibrary::payloads(Session session, QList<QByteArray> *names) const
{
    return fetchNames(
        m_loaded, [&](char *b, uint32_t *s) { return m_functions->capsGetPayloads(session, b, s); }, names);
}

bool PCDLibrary::payloadKeys(Session session, const QByteArray &payload, QList<QByteArray> *names) const
{
    return fetchNames(
        m_loaded,
        [&](char *b, uint32_t *s) { return m_functions->capsGetPayloadDataKeys(session, payload.constData(), b, s); },
        names);
}

bool PCDLibrary::payloadValue(Session session, const QByteArray &payload, const QByteArray &key, QByteArray *text) const
{
    return fetchText(
        m_loaded,
        [&](char *b, uint32_t *s) {
            return m_functions->capsGetPayloadData(session, payload.constData(), key.constData(), b, s);
        },
        text);
}

} // namespace ScObjects
