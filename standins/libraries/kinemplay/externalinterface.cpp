/*
 * Connects a movie's JavaScript to the host in both directions. install exposes a frozen
 * JavaScript facade whose functions forward to this object's invokable methods. invoke encodes a
 * movie's call as an invoke document, sends it through the host link and decodes the answer.
 * Callbacks from addCallback are kept by name, and callMovie decodes a host request, runs the
 * matching function and encodes its result.
 */
#include "externalinterface.h"
#include "invokecodec.h"

#include <QQmlContext>
#include <QQmlEngine>

ExternalInterface::ExternalInterface(const HostLink &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{ }

void ExternalInterface::install(QQmlEngine *engine)
{
    // C++ ownership keeps the JavaScript engine from deleting this object when the wrapper made by
    // newQObject is collected.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // A plain JavaScript facade, so that call() takes any number of
    // arguments; the QML global object is frozen, hence the context property.
    const QJSValue makeFacade = engine->evaluate(
        QStringLiteral("(function (bridge) { return Object.freeze({"
                       "  call: function (name) {"
                       "    return bridge.invoke(String(name), Array.prototype.slice.call(arguments, 1)); },"
                       "  addCallback: function (name, f) { bridge.addCallback(String(name), f); },"
                       "  trace: function (text) { bridge.trace(String(text)); },"
                       "  log: function (text) { bridge.log(String(text)); }"
                       "}); })"));
    const QJSValue facade = makeFacade.call({engine->newQObject(this)});
    engine->rootContext()->setContextProperty(QStringLiteral("ExternalInterface"), QVariant::fromValue(facade));
}

// The facade passes the arguments after the name as a JavaScript array, so they are read by length
// and index. For example, call("f", 1, "a") arrives as name "f" with a two-element array. When the
// host gives no answer, the movie gets undefined.
QJSValue ExternalInterface::invoke(const QString &name, const QJSValue &arguments)
{
    QJSValueList values;
    const int count = arguments.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i)
        values.append(arguments.property(quint32(i)));
    const std::optional<QByteArray> answer = m_host.callApp(InvokeCodec::request(name, values));
    return answer ? InvokeCodec::parseValue(*answer) : QJSValue();
}

// A later registration under the same name replaces the earlier one.
void ExternalInterface::addCallback(const QString &name, const QJSValue &function)
{
    if (!function.isCallable()) {
        m_host.trace(QStringLiteral("kinemplay: addCallback(\"%1\") needs a function").arg(name));
        return;
    }
    m_callbacks.insert(name, function);
}

void ExternalInterface::trace(const QString &text)
{
    m_host.trace(text);
}

void ExternalInterface::log(const QString &text)
{
    m_host.log(text);
}

std::optional<QByteArray> ExternalInterface::callMovie(const QByteArray &request)
{
    const InvokeCodec::Invocation call = InvokeCodec::parseRequest(request);
    if (!call.ok) {
        m_host.trace(QStringLiteral("kinemplay: unreadable call from the host: %1").arg(QString::fromUtf8(request)));
        return std::nullopt;
    }
    // Copied: the function may replace its own registration while it runs.
    QJSValue function = m_callbacks.value(call.name);
    if (!function.isCallable()) {
        // A host call nobody answers is almost always a misspelt or missing
        // registration: say so rather than drop it.
        m_host.trace(QStringLiteral("kinemplay: the movie has no function %1").arg(call.name));
        return std::nullopt;
    }
    const QJSValue result = function.call(call.arguments);
    // A function that throws still yields an answer (undefined) rather than none, so the host gets
    // a reply. The error text goes to the trace.
    if (result.isError()) {
        m_host.trace(QStringLiteral("kinemplay: %1 failed: %2").arg(call.name, result.toString()));
        return InvokeCodec::value(QJSValue());
    }
    return InvokeCodec::value(result);
}
