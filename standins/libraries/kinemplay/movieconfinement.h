#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class HostLink;
class QQmlEngine;
class QQmlAbstractUrlInterceptor;
class QQmlNetworkAccessManagerFactory;

// What a movie may reach when its host confines it: files below the
// movie's own folder and the folders the host grants, the addresses of the
// movie's own origin and the origins the host grants, and a few of Qt's
// modules (no module that reads folders, keeps settings or storage, or
// opens connections of its own).
// Everything else a confined movie asks for (a QML file, an image, a
// request) is refused and traced. A movie whose host grants nothing is not
// confined.
class MovieConfinement
{
public:
    // From the host's answer to KinemoHost::ConfinementFunction: one grant a
    // line, "folder PATH" or "origin URL", or "none" for a movie that may
    // reach nothing beyond itself.
    static MovieConfinement fromGrants(const QByteArray &grants, const QUrl &movie);

    bool isConfined() const { return m_confined; }
    bool allows(const QUrl &url) const;

private:
    bool withinFolders(const QString &path) const;
    bool isAllowedModuleFile(const QString &path) const;

    bool m_confined = false;
    QStringList m_folders; // absolute paths; everything below them
    QStringList m_modules; // absolute paths; the files directly in them
    QList<QUrl> m_origins; // scheme, host and port only
};

// Installs the confinement on an engine; the returned objects must outlive
// it. Refusals go to the host's trace.
struct ConfinementGuards
{
    std::unique_ptr<QQmlAbstractUrlInterceptor> interceptor;
    std::unique_ptr<QQmlNetworkAccessManagerFactory> networkFactory;
    ~ConfinementGuards();
};
std::unique_ptr<ConfinementGuards> installConfinement(QQmlEngine *engine, const MovieConfinement &confinement,
                                                      const HostLink &host);
