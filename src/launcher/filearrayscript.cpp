#include "launcher/filearrayscript.h"

#include <QDir>
#include <QFile>

namespace {

// A script string literal in single quotes that reads back as text.
QString scriptString(const QString &text)
{
    QString literal = QStringLiteral("'");
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '\\':
            literal += QLatin1String("\\\\");
            break;
        case '\'':
            literal += QLatin1String("\\'");
            break;
        case '\n':
            literal += QLatin1String("\\n");
            break;
        case '\r':
            literal += QLatin1String("\\r");
            break;
        case 0x2028:
        case 0x2029:
            literal += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            break;
        default:
            literal += ch;
        }
    }
    return literal + QLatin1Char('\'');
}

} // namespace

QString BuildFileArrayScript(const QList<QString> &files)
{
    QStringList entries;
    for (const QString &file : files)
        entries.append(scriptString(QDir::fromNativeSeparators(file)));
    return QLatin1String("var a = new Array (") + entries.join(QLatin1Char(',')) + QLatin1String(");");
}

QList<QString> CommandLineFiles(const QStringList &arguments, bool *subLaunch)
{
    *subLaunch = true;
    if (arguments.size() > 1 && arguments[1].toLower() == QLatin1String("-nosublaunch")) {
        *subLaunch = false;
        return {};
    }
    QList<QString> files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (QFile::exists(arguments[i]))
            files.append(arguments[i]);
    }
    return files;
}
