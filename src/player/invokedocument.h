#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Writes the invoke documents and argument values that the host sends to a
// movie: booleans as <true/> and <false/>, int and double as <number>,
// QString and QByteArray as <string>; other types write nothing.
namespace InvokeDocument {

// <invoke name="NAME" returntype="javascript"><arguments>...</arguments></invoke>
// `args` may be null (no arguments).
QString request(const char *name, const QList<QVariant> *args);

// One argument or result value.
QString value(const QVariant &value);

// A string goes into a CDATA section unless it holds "[CDATA[" after its
// first character, in which case it is written as character data.
QString stringValue(const QString &text);

} // namespace InvokeDocument
