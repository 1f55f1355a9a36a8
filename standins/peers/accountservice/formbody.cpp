/*
 * Splits an urlencoded body on '&', decodes each name and value with decode(), and fills the hash,
 * failing on the first bad pair. decode() turns '+' and %-escapes into bytes first and checks
 * UTF-8 and control characters only on the finished text.
 */
#include "formbody.h"

#include <QStringDecoder>

namespace FormBody {

namespace {

// Returns -1 for anything but a hex digit, which decode treats as a broken escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool decode(QByteArrayView encoded, QString *text, QByteArray *error)
{
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            // Both digits must exist: "%4" at the end of a value is broken, and low is read only
            // when high was valid.
            const int high = i + 2 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(encoded[i + 2]) : -1;
            if (low < 0) {
                *error = "broken %-escape";
                return false;
            }
            bytes += char(high * 16 + low);
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Decoding the whole byte string at once lets a character escaped as several bytes, such as
    // "%C3%A9", come out as one character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = utf8(bytes);
    if (utf8.hasError()) {
        *error = "not UTF-8";
        return false;
    }
    // Line breaks and tabs may be part of a value; the service decides
    // per field.
    for (const QChar c : *text) {
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\r' && c != u'\t') {
            *error = "control characters";
            return false;
        }
    }
    return true;
}

} // namespace

bool parse(QByteArrayView body, QHash<QString, QString> *fields, QByteArray *error)
{
    fields->clear();
    for (const QByteArray &pair : body.toByteArray().split('&')) {
        // Empty pairs, as in "a=1&&b=2", are skipped and do not count toward MaxFields.
        if (pair.isEmpty())
            continue;
        if (fields->size() == MaxFields) {
            *error = "too many fields";
            return false;
        }
        const qsizetype equals = pair.indexOf('=');
        QString name, value;
        // A pair without '=' gives an empty value; names are compared after decoding, so "a" and
        // "%61" count as the same name.
        if (!decode(QByteArrayView(pair).first(equals < 0 ? pair.size() : equals), &name, error)
            || !decode(equals < 0 ? QByteArrayView() : QByteArrayView(pair).sliced(equals + 1), &value, error))
            return false;
        if (name.isEmpty()) {
            *error = "a field without a name";
            return false;
        }
        if (fields->contains(name)) {
            *error = "field \"" + name.left(40).toUtf8() + "\" given twice";
            return false;
        }
        fields->insert(name, value);
    }
    return true;
}

} // namespace FormBody
