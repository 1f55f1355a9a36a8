#pragma once

#include <QLibrary>
#include <QStringList>

#include <cstdint>

namespace ScObjects {

// The product configuration store library, loaded at run time and reached
// through its fifteen functions. Folder order: the configured library
// folder, the application's own folder, then the system's search by name.
class PCDLibrary
{
public:
    using Session = void *;

    PCDLibrary();
    ~PCDLibrary();

    // Where to look first; an empty folder means none.
    static void setLibraryFolder(const QString &folder);
    static QString libraryFolder();

    bool isLoaded() const { return m_loaded; }

    bool openStore(Session *session) const; // pcdOpenSessionNoCreate
    void closeStore(Session session) const;
    bool subdomains(Session session, const QByteArray &domain, QList<QByteArray> *names) const;
    bool keys(Session session, const QByteArray &domain, QList<QByteArray> *names) const;
    bool value(Session session, const QByteArray &domain, const QByteArray &key, QByteArray *text) const;
    qint64 lastModified(Session session) const;

    bool openPayloads(Session *session) const; // capsOpenSession
    void closePayloads(Session session) const;
    bool payloads(Session session, QList<QByteArray> *names) const;
    bool payloadKeys(Session session, const QByteArray &payload, QList<QByteArray> *names) const;
    bool payloadValue(Session session, const QByteArray &payload, const QByteArray &key, QByteArray *text) const;

    // The fifteen entry points, resolved when the library loads.
    struct Functions;

private:
    QLibrary m_library;
    bool m_loaded = false;
    Functions *m_functions;
};

} // namespace ScObjects
