/*
 * Writes a dictionary to text in two passes. First, forEachEntry collects each entry as its key
 * bytes and finished line, stopping at the first entry that cannot be written. Then the lines are
 * sorted by key bytes, joined as UTF-8 and written in a single call. Nothing reaches the device
 * unless every entry passed.
 */
#include "localization/textdictionarywriter.h"

#include "localization/zstringdictionary.h"
#include "localization/zstringtext.h"

#include <QIODevice>

#include <algorithm>
#include <utility>
#include <vector>

namespace tekvane_private {

namespace {

bool keyWritable(QByteArrayView key)
{
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char c = key[i];
        // A key is rejected for bytes the reader treats as line ends or as the separator between
        // key and value. A quote with no backslash before it is also rejected, because
        // EntryTextOfLine would take it as a delimiter.
        if (c == '=' || c == '\n' || c == '\r' || c == '\0' || (c == '"' && (i == 0 || key[i - 1] != '\\')))
            return false;
    }
    return true;
}

bool valueWritable(QStringView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c.unicode() == 0)
            return false;
        // A high surrogate followed by a low one is a valid pair, and both units are skipped. Any
        // other surrogate stands alone and fails.
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

} // namespace

bool WriteTextDictionary(const ZStringDictionary &dictionary, QIODevice *device, QString *error)
{
    std::vector<std::pair<QByteArray, QString>> lines;
    bool writable = true;
    dictionary.forEachEntry([&](QByteArrayView key, QStringView value, QStringView) {
        // After the first failure the remaining entries are ignored, so *error names the first bad
        // key visited.
        if (!writable)
            return;
        if (!keyWritable(key) || !valueWritable(value)) {
            *error = QStringLiteral("entry %1 cannot be written as text").arg(QString::fromLatin1(key));
            writable = false;
            return;
        }
        // Key bytes are written one byte to one character, as the reader narrows them.
        lines.emplace_back(key.toByteArray(),
                           QStringLiteral("$$$") + QString::fromLatin1(key) + QLatin1Char('=')
                               + EscapeZStringText(value) + QLatin1Char('\n'));
    });
    if (!writable)
        return false;
    // The pairs compare by key bytes first, so the output order does not depend on the order of
    // the store.
    std::sort(lines.begin(), lines.end());
    QByteArray text;
    for (const auto &line : lines)
        text += line.second.toUtf8();
    // On a short or failed write, *error comes from the device, and whatever bytes were already
    // written stay written.
    if (device->write(text) != text.size()) {
        *error = device->errorString();
        return false;
    }
    return true;
}

} // namespace tekvane_private
