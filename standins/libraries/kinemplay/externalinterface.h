#pragma once

#include "hostlink.h"

#include <QHash>
#include <QJSValue>
#include <QObject>

#include <optional>

class QQmlEngine;

// What a movie sees as `ExternalInterface`:
//   ExternalInterface.call(name, args...)   calls a host function, returns its answer
//   ExternalInterface.addCallback(name, f)  lets the host call f by name
//   ExternalInterface.trace(text), .log(text)
class ExternalInterface : public QObject
{
    Q_OBJECT
public:
    explicit ExternalInterface(const HostLink &host, QObject *parent = nullptr);

    // Makes the object known to the movies of `engine`.
    void install(QQmlEngine *engine);

    // Runs a host-to-movie invoke document; the answer as an invoke value,
    // or nothing when the movie has no such function.
    std::optional<QByteArray> callMovie(const QByteArray &request);

    Q_INVOKABLE QJSValue invoke(const QString &name, const QJSValue &arguments);
    Q_INVOKABLE void addCallback(const QString &name, const QJSValue &function);
    Q_INVOKABLE void trace(const QString &text);
    Q_INVOKABLE void log(const QString &text);

private:
    HostLink m_host;
    QHash<QString, QJSValue> m_callbacks;
};
