/*
 * Loads a small ini-like file once, at construction, into a map from lowercased keys to trimmed
 * values. Key lookups then ignore case and return the fallback when the key is absent.
 */
#include "keyvaluefile.h"

#include <QFile>

KeyValueFile::KeyValueFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, or is larger than MaxBytes, yields no values at all, so every
    // lookup returns its fallback.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxBytes)
        return;
    const QString text = QString::fromUtf8(file.read(MaxBytes));
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        // Lines with no key before the first '=' are skipped. For example, " Name = Foo " stores
        // the key name with the value Foo.
        m_values.insert(line.left(equals).trimmed().toString().toLower(), line.mid(equals + 1).trimmed().toString());
    }
}

QString KeyValueFile::value(const QString &key, const QString &fallback) const
{
    return m_values.value(key.toLower(), fallback);
}

int KeyValueFile::number(const QString &key, int fallback) const
{
    bool ok = false;
    // A value that does not parse as an integer gives the fallback, so state=x reads as the
    // default.
    const int parsed = value(key).toInt(&ok);
    return ok ? parsed : fallback;
}
