#include "movieconfinement.h"

#include "hostlink.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

namespace {

// The modules a confined movie may import: files directly in these folders
// of Qt's module folder, not below them.
const char *const AllowedModules[] = {"QtQml",   "QtQml/Models",   "QtQml/WorkerScript", "QtQml/XmlListModel",
                                      "QtQuick", "QtQuick/Window", "QtQuick/Layouts",    "QtQuick/Shapes"};

// The path as the system resolves it: links and ".." followed. A file that
// is not there is judged by its folder, which must be.
QString realPath(const QString &path)
{
    const QFileInfo file(path);
    const QString real = file.canonicalFilePath();
    if (!real.isEmpty())
        return real;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + file.fileName();
}

// A folder as a prefix, resolved now: it may have been made since it was granted.
QString folderPrefix(const QString &folder)
{
    QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty())
        real = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return real.endsWith(QLatin1Char('/')) ? real : real + QLatin1Char('/');
}

QUrl originOf(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host().toLower());
    origin.setPort(url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80));
    return origin;
}

// An address nothing answers: a refused request fails at once.
const QUrl Refused(QStringLiteral("kinemplay-refused:"));

class UrlGuard : public QQmlAbstractUrlInterceptor
{
public:
    UrlGuard(MovieConfinement confinement, const HostLink &host)
        : m_confinement(std::move(confinement))
        , m_host(host)
    { }
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (m_confinement.allows(url))
            return url;
        // The engine looks for modules in every import folder; those looks
        // are no attempt of the movie's.
        if (type != QmldirFile)
            m_host.trace(QStringLiteral("kinemplay: refused %1").arg(url.toDisplayString()));
        return Refused;
    }

private:
    MovieConfinement m_confinement;
    HostLink m_host;
};

class ConfinedNetwork : public QNetworkAccessManager
{
public:
    ConfinedNetwork(const MovieConfinement &confinement, QObject *parent)
        : QNetworkAccessManager(parent)
        , m_confinement(confinement)
    { }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        if (!m_confinement.allows(request.url()))
            return QNetworkAccessManager::createRequest(operation, QNetworkRequest(Refused), nullptr);
        // A redirect is not followed: it could lead anywhere.
        QNetworkRequest confined(request);
        confined.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return QNetworkAccessManager::createRequest(operation, confined, outgoing);
    }

private:
    const MovieConfinement m_confinement;
};

// Called on the engine's loader threads too: it only copies what it holds.
class ConfinedNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    explicit ConfinedNetworkFactory(MovieConfinement confinement)
        : m_confinement(std::move(confinement))
    { }
    QNetworkAccessManager *create(QObject *parent) override { return new ConfinedNetwork(m_confinement, parent); }

private:
    const MovieConfinement m_confinement;
};

} // namespace

MovieConfinement MovieConfinement::fromGrants(const QByteArray &grants, const QUrl &movie)
{
    MovieConfinement confinement;
    for (const QByteArray &raw : grants.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line == QLatin1String("none"))
            confinement.m_confined = true;
        else if (line.startsWith(QLatin1String("folder ")))
            confinement.m_folders.append(line.mid(7)), confinement.m_confined = true;
        else if (line.startsWith(QLatin1String("origin ")))
            confinement.m_origins.append(originOf(QUrl(line.mid(7)))), confinement.m_confined = true;
    }
    if (!confinement.m_confined)
        return confinement;
    // Its own place, and the modules every movie imports.
    if (movie.isLocalFile())
        confinement.m_folders.append(QFileInfo(movie.toLocalFile()).absolutePath());
    else
        confinement.m_origins.append(originOf(movie));
    const QString modules = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    for (const char *module : AllowedModules)
        confinement.m_modules.append(modules + QLatin1Char('/') + QLatin1String(module));
    return confinement;
}

bool MovieConfinement::withinFolders(const QString &path) const
{
    const QString real = realPath(path);
    // The folder itself counts as within it.
    const QString asFolder = real + QLatin1Char('/');
    return !real.isEmpty() && std::any_of(m_folders.begin(), m_folders.end(), [&asFolder](const QString &folder) {
        return asFolder.startsWith(folderPrefix(folder));
    });
}

bool MovieConfinement::isAllowedModuleFile(const QString &path) const
{
    const QString real = realPath(path);
    if (real.isEmpty())
        return false;
    const QString folder = QFileInfo(real).path() + QLatin1Char('/');
    return std::any_of(m_modules.begin(), m_modules.end(),
                       [&folder](const QString &module) { return folder == folderPrefix(module); });
}

bool MovieConfinement::allows(const QUrl &url) const
{
    if (!m_confined)
        return true;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return true;
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        return withinFolders(path) || isAllowedModuleFile(path);
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return m_origins.contains(originOf(url));
    return false;
}

ConfinementGuards::~ConfinementGuards() = default;

std::unique_ptr<ConfinementGuards> installConfinement(QQmlEngine *engine, const MovieConfinement &confinement,
                                                      const HostLink &host)
{
    auto guards = std::make_unique<ConfinementGuards>();
    if (!confinement.isConfined())
        return guards;
    guards->interceptor = std::make_unique<UrlGuard>(confinement, host);
    guards->networkFactory = std::make_unique<ConfinedNetworkFactory>(confinement);
    engine->addUrlInterceptor(guards->interceptor.get());
    engine->setNetworkAccessManagerFactory(guards->networkFactory.get());
    return guards;
}
