#include "player/invokedocument.h"

namespace InvokeDocument {

namespace {

// Escapes only what would otherwise break the document, so that every
// text which is well-formed as it stands is written unchanged.
QString escapedText(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1String("]]>"), QLatin1String("]]&gt;"));
    // A reader turns a bare carriage return into a line feed.
    text.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    return text;
}

QString escapedAttribute(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return text;
}

} // namespace

QString stringValue(const QString &text)
{
    // A CDATA section cannot carry a carriage return: only a reference can.
    if (text.indexOf(QLatin1String("[CDATA[")) > 0 || text.contains(QLatin1Char('\r')))
        return QLatin1String("<string>") + escapedText(text) + QLatin1String("</string>");
    // A "]]>" inside would end the section early: it is split across two.
    QString section = text;
    section.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QLatin1String("<string><![CDATA[") + section + QLatin1String("]]></string>");
}

QString value(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("<true/>") : QStringLiteral("<false/>");
    case QMetaType::Int:
    case QMetaType::Double:
        return QLatin1String("<number>") + value.toString() + QLatin1String("</number>");
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return stringValue(value.toString());
    default:
        return {};
    }
}

QString request(const char *name, const QList<QVariant> *args)
{
    QString text = QLatin1String("<invoke name=\"") + escapedAttribute(QString::fromUtf8(name))
        + QLatin1String("\" returntype=\"javascript\"><arguments>");
    if (args) {
        for (const QVariant &arg : *args)
            text += value(arg);
    }
    return text + QLatin1String("</arguments></invoke>");
}

} // namespace InvokeDocument
