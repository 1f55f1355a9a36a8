#include "platform/secretredaction.h"

#include <QRegularExpression>

namespace Platform {

namespace {

// Any field whose name holds one of these words.
const char SecretName[] = R"([\w.-]*(?:ticket|session|passw|token|secret|apikey|api_key|credential)[\w.-]*)";

const QList<QRegularExpression> &patterns()
{
    static const QList<QRegularExpression> list = [] {
        const QString name = QString::fromLatin1(SecretName);
        const auto options = QRegularExpression::CaseInsensitiveOption;
        return QList<QRegularExpression>{
            // <name>value</name>, <name><![CDATA[value]]></name>, and escaped as text
            QRegularExpression(QStringLiteral("(<(%1)(?:\\s[^>]*)?>)[^<]*(</)").arg(name), options),
            QRegularExpression(QStringLiteral("(<(%1)(?:\\s[^>]*)?>\\s*<!\\[CDATA\\[)[\\s\\S]*?(\\]\\]>)").arg(name),
                               options),
            QRegularExpression(QStringLiteral("(&lt;(%1)(?:\\s[\\s\\S]*?)?&gt;)[\\s\\S]*?(&lt;/)").arg(name), options),
            // "name": "value"
            QRegularExpression(QStringLiteral("(\"(%1)\"\\s*:\\s*\")(?:[^\"\\\\]|\\\\.)*(\")").arg(name), options),
            // "name": 123 (any value that is no string), and both escaped as text
            QRegularExpression(QStringLiteral("(\"(%1)\"\\s*:\\s*)(?=[^\"\\s])[^,}\\]\\s]+()").arg(name), options),
            QRegularExpression(QStringLiteral("(&quot;(%1)&quot;\\s*:\\s*&quot;)[\\s\\S]*?(&quot;)").arg(name),
                               options),
            QRegularExpression(QStringLiteral("(\\b(%1)\\s*=\\s*&quot;)[\\s\\S]*?(&quot;)").arg(name), options),
            // name="value", name='value', name=value
            QRegularExpression(QStringLiteral("(\\b(%1)\\s*=\\s*\")[^\"]*(\")").arg(name), options),
            QRegularExpression(QStringLiteral("(\\b(%1)\\s*=\\s*')[^']*(')").arg(name), options),
            QRegularExpression(QStringLiteral("(\\b(%1)\\s*=\\s*)[^\"'\\s&;<>,)]+()").arg(name), options),
        };
    }();
    return list;
}

} // namespace

QByteArray redactSecrets(const QByteArray &text)
{
    // Most lines name no secret: skip the expressions for them.
    static const QRegularExpression anyName(QString::fromLatin1(SecretName), QRegularExpression::CaseInsensitiveOption);
    // One character a byte, so that bytes outside the matches come back as
    // they were, whatever their encoding.
    QString redacted = QString::fromLatin1(text);
    if (!anyName.match(redacted).hasMatch())
        return text;
    for (const QRegularExpression &pattern : patterns())
        redacted.replace(pattern, QStringLiteral("\\1[redacted]\\3"));
    return redacted.toLatin1();
}

} // namespace Platform
