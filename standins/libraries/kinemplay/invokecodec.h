#pragma once

#include <QByteArray>
#include <QJSValue>
#include <QJSValueList>
#include <QString>

// The runtime's side of the invoke documents: what a movie sends to the
// host and what it reads from it. Numbers, strings, booleans, null and
// undefined cross as themselves; arrays and objects cross as JSON text;
// functions as undefined.
namespace InvokeCodec {

QByteArray request(const QString &name, const QJSValueList &arguments);
QByteArray value(const QJSValue &value);

struct Invocation
{
    bool ok = false;
    QString name;
    QJSValueList arguments;
};
// Reads a host-to-movie call; `ok` is false for a document that is not a
// well-formed invoke document.
Invocation parseRequest(const QByteArray &document);

// Reads one value (the host's answer to a call); undefined when unreadable.
QJSValue parseValue(const QByteArray &document);

} // namespace InvokeCodec
