/*
 * Builds the connector's cache of application records and groups from installer payloads, read
 * through PCDIterator, and from store domains, read within a StoreSession. refresh merges both
 * sources into one record per lower-cased specifier. It then adds default paths and group
 * memberships and hands the lists to setCache. The store's modification time at that moment is
 * kept, so isStale can compare it with the current time.
 */
#include "messaging/pcdconnector.h"

#include "messaging/pcditerator.h"
#include "messaging/pcdlibrary.h"

#include <QMap>

namespace ScObjects {

namespace {

constexpr QByteArrayView ConfluoDomain = "/velmor/confluo/";
constexpr QByteArrayView GroupsDomain = "/velmor/confluo/groups/";
constexpr QByteArrayView GroupsName = "groups";

// A store session that closes itself.
class StoreSession
{
public:
    // Opens in the constructor. Only a session that opened is closed again, so a failed one never
    // reaches closeStore.
    explicit StoreSession(const PCDLibrary &library)
        : m_library(library)
    {
        m_open = m_library.openStore(&m_session);
    }
    ~StoreSession()
    {
        if (m_open)
            m_library.closeStore(m_session);
    }
    bool isOpen() const { return m_open; }
    PCDLibrary::Session handle() const { return m_session; }

private:
    const PCDLibrary &m_library;
    PCDLibrary::Session m_session = nullptr;
    bool m_open = false;
};

void readDomain(const PCDLibrary &library, const StoreSession &session, const QByteArray &domain,
                QMap<SoString, SoString> *values)
{
    QList<QByteArray> keys;
    // A failed key listing leaves the list empty and the domain adds nothing. Keys whose value
    // cannot be read are skipped.
    library.keys(session.handle(), domain, &keys);
    for (const QByteArray &key : keys) {
        QByteArray value;
        if (library.value(session.handle(), domain, key, &value))
            values->insert(key, value);
    }
}

QList<CFConnectorGroup> readGroups(const PCDLibrary &library, const StoreSession &session)
{
    QList<CFConnectorGroup> groups;
    QList<QByteArray> names;
    library.subdomains(session.handle(), GroupsDomain.toByteArray(), &names);
    for (const QByteArray &name : names) {
        QList<QByteArray> versions;
        const QByteArray groupDomain = GroupsDomain.toByteArray() + name + '/';
        // Each version below a group name is a group of its own, and the keys of its domain are
        // its members.
        library.subdomains(session.handle(), groupDomain, &versions);
        for (const QByteArray &version : versions) {
            CFConnectorGroup group{name, version, {}};
            library.keys(session.handle(), groupDomain + version + '/', &group.members);
            groups.append(group);
        }
    }
    return groups;
}

} // namespace

PCDConnector::PCDConnector()
    : m_library(std::make_unique<PCDLibrary>())
{ }

PCDConnector::~PCDConnector() = default;

bool PCDConnector::refresh()
{
    QMap<SoString, CFConnectorAppInfo> records;
    QList<CFConnectorGroup> groups;
    qint64 stamp = 0;
    bool read = false;
    {
        // Installer payloads first, so that the store's own values win.
        PCDIterator payloads(*m_library, ConfluoDomain);
        PCDIterator::Entry entry;
        while (payloads.next(&entry)) {
            // Cuts the root and the trailing slash and lower-cases the rest, so ConfluoDomain +
            // "Editor/" gives "editor". A domain that still holds a slash lies deeper and is
            // skipped.
            const SoString specifier = entry.domain.mid(ConfluoDomain.size()).chopped(1).toLower();
            if (!specifier.contains('/'))
                records[specifier].values.insert(entry.key, entry.value);
        }
        const StoreSession session(*m_library);
        if (session.isOpen()) {
            // Set once a session opens, even if the store holds no records.
            read = true;
            stamp = m_library->lastModified(session.handle());
            QList<QByteArray> specifiers;
            m_library->subdomains(session.handle(), ConfluoDomain.toByteArray(), &specifiers);
            // The groups subdomain holds group lists, not a record. A store value replaces a
            // payload value with the same key, since the map's insert overwrites.
            for (const QByteArray &specifier : specifiers) {
                if (specifier != GroupsName)
                    readDomain(*m_library, session, ConfluoDomain.toByteArray() + specifier + '/',
                               &records[specifier.toLower()].values);
            }
            groups = readGroups(*m_library, session);
        }
    }
    CFConnectorAppInfoList list;
    for (auto it = records.begin(); it != records.end(); ++it) {
        CFConnectorAppInfo record = it.value();
        record.specifier = it.key();
        // A record without a Path gets the store domain of its specifier as its path.
        if (!record.values.contains("Path"))
            record.values.insert("Path", ConfluoDomain.toByteArray() + it.key() + '/');
        for (const CFConnectorGroup &group : groups) {
            // A record joins each group whose member keys hold its specifier, listed as
            // name/version.
            if (group.members.contains(record.specifier))
                record.groups.append(group.name + '/' + group.version);
        }
        list.append(record);
    }
    setCache(std::move(list), std::move(groups));
    const ObjectLock lock(*this);
    m_cacheTime = stamp;
    m_storeRead = read;
    return read;
}

SoString PCDConnector::name() const
{
    const ObjectLock lock(*this);
    // The name tells whether the library loaded and whether the last refresh reached the store.
    if (!m_library->isLoaded())
        return "default (no store library)";
    return m_storeRead ? "default (pcd, store)" : "default (pcd, no store)";
}

bool PCDConnector::isStale() const
{
    const StoreSession session(*m_library);
    // A store that cannot be opened reads as 0, the same stamp refresh keeps then. So with no
    // store at both times, the cache never counts as stale.
    const qint64 stamp = session.isOpen() ? m_library->lastModified(session.handle()) : 0;
    const ObjectLock lock(*this);
    return stamp != m_cacheTime;
}

} // namespace ScObjects
