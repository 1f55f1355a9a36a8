/*
 * Exposes a QUrl to scripts as the URLObject class. A static table maps member names to ids and
 * access kinds, get, put and call switch on those ids, and registerClass hands the table, a
 * memberless class object and a factory to the bridge. Anything after the first semicolon of the
 * path's last segment is shown as parameter, apart from path, and is kept when path is written.
 */
#include "messaging/script/urlobject.h"

#include "messaging/script/scriptclassbridge.h"

namespace ScObjects {

using RaVuve::PropertyEntry;
using RaVuve::Variant;

namespace {

// The parameter of a path starts at the first ";" of its last segment.
qsizetype parameterStart(const QString &path)
{
    // Searching from just past the last slash keeps semicolons of earlier segments out; with no
    // slash, lastIndexOf gives -1 and the search starts at 0. For "/a;x/b;y;z" the start is 6.
    const qsizetype segment = path.lastIndexOf(QLatin1Char('/')) + 1;
    return path.indexOf(QLatin1Char(';'), segment);
}

// The class object of URL objects has no members of its own.
class URLClassObject : public ScriptLiveObject
{
public:
    QString className() const override { return URLObject::scriptClassName(); }
};

} // namespace

const QString &URLObject::scriptClassName()
{
    static const QString name = QStringLiteral("URLObject");
    return name;
}

const QList<PropertyEntry> &URLObject::members()
{
    // These ids come back from the bridge to get, put and call. Only ReadWrite entries pass the
    // bridge's put, so writes to parameter, location and valid are refused before put is reached.
    static const QList<PropertyEntry> table = {
        {QStringLiteral("scheme"), Scheme, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("host"), Host, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("port"), Port, RaVuve::ReadWrite, QStringLiteral("number")},
        {QStringLiteral("user"), User, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("path"), Path, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("query"), Query, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("fragment"), Fragment, RaVuve::ReadWrite, QStringLiteral("string")},
        {QStringLiteral("parameter"), Parameter, RaVuve::ReadOnly, QStringLiteral("string")},
        {QStringLiteral("location"), Location, RaVuve::ReadOnly, QStringLiteral("string")},
        {QStringLiteral("valid"), Valid, RaVuve::ReadOnly, QStringLiteral("boolean")},
        {QStringLiteral("toString"), ToString, RaVuve::Method, QStringLiteral("string")},
    };
    return table;
}

// StrictMode makes ill-formed text fail to parse instead of being tolerated.
URLObject::URLObject(const QString &text)
    : ScriptLiveObject(members())
    , m_url(text, QUrl::StrictMode)
{
    // An address that does not parse has no parts.
    if (!m_url.isValid())
        m_url.clear();
}

QString URLObject::className() const
{
    return scriptClassName();
}

QString URLObject::path() const
{
    const QString full = m_url.path();
    const qsizetype start = parameterStart(full);
    // For "/a;x/b;y;z", path gives "/a;x/b" and parameter gives "y;z"; without such a semicolon,
    // path is the whole path and parameter is empty.
    return start < 0 ? full : full.left(start);
}

QString URLObject::parameter() const
{
    const QString full = m_url.path();
    const qsizetype start = parameterStart(full);
    return start < 0 ? QString() : full.mid(start + 1);
}

int URLObject::get(RaVuve::PropertyID id, Variant *result)
{
    switch (id) {
    case Scheme:
        result->setString(m_url.scheme());
        break;
    case Host:
        result->setString(m_url.host());
        break;
    case Port:
        // QUrl reports -1 for no port; scripts see 0 instead.
        result->setInteger(qMax(0, m_url.port()));
        break;
    case User:
        result->setString(m_url.userName());
        break;
    case Path:
        result->setString(path());
        break;
    case Query:
        result->setString(m_url.query());
        break;
    case Fragment:
        result->setString(m_url.fragment());
        break;
    case Parameter:
        result->setString(parameter());
        break;
    case Location:
        // Host alone when no port is set, otherwise host and port joined by a colon, such as
        // "h:8080".
        result->setString(m_url.port() < 0 ? m_url.host()
                                           : m_url.host() + QLatin1Char(':') + QString::number(m_url.port()));
        break;
    case Valid:
        // A parsed URL without a scheme, such as a bare relative path, reads as not valid.
        result->setBool(m_url.isValid() && !m_url.scheme().isEmpty());
        break;
    default:
        return ScriptLiveObject::get(id, result);
    }
    return RaVuve::NoError;
}

int URLObject::put(RaVuve::PropertyID id, const Variant &value)
{
    // The text form is read once for all string members; Port reads the integer instead.
    const QString text = value.toString();
    switch (id) {
    case Scheme:
        m_url.setScheme(text);
        break;
    case Host:
        m_url.setHost(text);
        break;
    case Port: {
        const qint64 port = value.getInteger();
        // Anything outside 1 to 65535 clears the port: 0 or 70000 gives -1, and location then
        // shows the host alone.
        m_url.setPort(port > 0 && port < 65536 ? int(port) : -1);
        break;
    }
    case User:
        m_url.setUserName(text);
        break;
    case Path: {
        // Writing path keeps the current parameter: with parameter "y;z", writing "/c" gives
        // "/c;y;z".
        const QString kept = parameter();
        m_url.setPath(kept.isEmpty() ? text : text + QLatin1Char(';') + kept);
        break;
    }
    case Query:
        m_url.setQuery(text);
        break;
    case Fragment:
        m_url.setFragment(text);
        break;
    default:
        return ScriptLiveObject::put(id, value);
    }
    return RaVuve::NoError;
}

int URLObject::call(RaVuve::PropertyID id, const QList<Variant> &arguments, Variant *result)
{
    // toString is the only method here; other ids go to the base object.
    if (id != ToString)
        return ScriptLiveObject::call(id, arguments, result);
    result->setString(m_url.toString());
    return RaVuve::NoError;
}

bool URLObjectFactory::registerClass(ScriptClassBridge &bridge)
{
    const auto make = [](const QList<Variant> &arguments) {
        // With no argument or undefined, the text is empty, which QUrl does not count as valid, so
        // the object starts with no parts.
        const QString text
            = arguments.isEmpty() || arguments.first().isUndefined() ? QString() : arguments.first().toString();
        return std::make_shared<URLObject>(text);
    };
    // False when URLObject is already defined or is taken on the global object.
    return bridge.defineClass(URLObject::scriptClassName(), URLObject::members(), std::make_shared<URLClassObject>(),
                              make);
}

} // namespace ScObjects
