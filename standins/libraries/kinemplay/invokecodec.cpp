/*
 * Encodes and decodes the XML invoke documents exchanged with the host. request builds an invoke
 * element with a name attribute and one encoded value per argument. value maps a JavaScript value
 * to a true, false, null, number, string or undefined element. parseRequest and parseValue read
 * those forms back with a stream reader and turn anything unreadable into undefined.
 */
#include "invokecodec.h"

#include <QJsonDocument>
#include <QXmlStreamReader>

namespace InvokeCodec {

namespace {

// Character data the host reads back exactly: markup characters become
// references, a carriage return survives line-end normalisation, and
// characters XML cannot carry at all become U+FFFD.
QString escaped(const QString &text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    // Works on UTF-16 units, so surrogate pairs pass through unchanged. For example, "a<b" becomes
    // "a&lt;b"; a tab passes, while a form feed becomes U+FFFD.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&')
            out += QLatin1String("&amp;");
        else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if (u == '"' && attribute)
            out += QLatin1String("&quot;");
        else if (u == '\r')
            out += QLatin1String("&#13;");
        else if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF)
            out += QChar(0xFFFD);
        else
            out += c;
    }
    return out;
}

// Called with the reader on a value's start element. Every branch consumes through the matching
// end element, so the caller's next readNextStartElement sees the following sibling. Unknown
// elements and unparsable numbers give undefined.
QJSValue readValue(QXmlStreamReader &reader)
{
    const QStringView name = reader.name();
    if (name == u"true" || name == u"false") {
        const bool truth = name == u"true";
        reader.skipCurrentElement();
        return QJSValue(truth);
    }
    if (name == u"null") {
        reader.skipCurrentElement();
        return QJSValue(QJSValue::NullValue);
    }
    if (name == u"number") {
        bool ok = false;
        const double number = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toDouble(&ok);
        return ok ? QJSValue(number) : QJSValue();
    }
    if (name == u"string")
        return QJSValue(reader.readElementText(QXmlStreamReader::SkipChildElements));
    reader.skipCurrentElement();
    return QJSValue();
}

} // namespace

// Arrays and plain objects travel as compact JSON inside a string element. Functions and anything
// else become undefined. Numbers use their JavaScript text form, so 0.5 becomes
// <number>0.5</number>.
QByteArray value(const QJSValue &value)
{
    if (value.isBool())
        return value.toBool() ? QByteArrayLiteral("<true/>") : QByteArrayLiteral("<false/>");
    if (value.isNull())
        return QByteArrayLiteral("<null/>");
    if (value.isNumber())
        return "<number>" + value.toString().toUtf8() + "</number>";
    if (value.isString())
        return "<string>" + escaped(value.toString(), false).toUtf8() + "</string>";
    if ((value.isArray() || value.isObject()) && !value.isCallable()) {
        const QByteArray json = QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact);
        return "<string>" + escaped(QString::fromUtf8(json), false).toUtf8() + "</string>";
    }
    return QByteArrayLiteral("<undefined/>");
}

QByteArray request(const QString &name, const QJSValueList &arguments)
{
    QByteArray text = "<invoke name=\"" + escaped(name, true).toUtf8() + "\" returntype=\"javascript\"><arguments>";
    for (const QJSValue &argument : arguments)
        text += value(argument);
    return text + "</arguments></invoke>";
}

// Only the first top-level element is read, and it must be invoke. Children other than arguments
// are skipped, and each element inside arguments becomes one value. ok requires an error-free read
// and a non-empty name, so a nameless or broken document is refused.
Invocation parseRequest(const QByteArray &document)
{
    Invocation call;
    QXmlStreamReader reader(document);
    if (!reader.readNextStartElement() || reader.name() != u"invoke")
        return call;
    call.name = reader.attributes().value(QLatin1String("name")).toString();
    while (reader.readNextStartElement()) {
        if (reader.name() != u"arguments") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement())
            call.arguments.append(readValue(reader));
    }
    call.ok = !reader.hasError() && !call.name.isEmpty();
    return call;
}

// The first element decides the value, and a parse error gives undefined. For example,
// "<number>3</number>" gives 3.
QJSValue parseValue(const QByteArray &document)
{
    QXmlStreamReader reader(document);
    if (!reader.readNextStartElement())
        return QJSValue();
    const QJSValue result = readValue(reader);
    return reader.hasError() ? QJSValue() : result;
}

} // namespace InvokeCodec
