/*
 * Builds a quoted script literal by walking the text one UTF-16 unit at a time and escaping each
 * unit that would end the literal, end the line or change what it reads back as.
 */
#include "messaging/scriptliteral.h"

namespace ScObjects {

QString ScriptStringLiteral(const QString &text, QChar quote)
{
    QString literal(quote);
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (ch == quote || unit == '\\')
            literal += QLatin1Char('\\') + ch;
        else if (unit == '\n')
            literal += QLatin1String("\\n");
        else if (unit == '\r')
            literal += QLatin1String("\\r");
        else if (unit < 0x20 || unit == 0x2028 || unit == 0x2029)
            literal += QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0'));
        else
            literal += ch;
    }
    return literal + quote;
}

} // namespace ScObjects
