/*
 * Splits ZStrings into key and default text, converts text between its escaped and plain forms,
 * and converts between bytes and UTF-16. One template splits both byte and UTF-16 views. Two
 * escape tables drive unescaping, while escaping uses only the backslash table and doubles the two
 * escape characters.
 */
#include "localization/zstringtext.h"

#include <QStringDecoder>

namespace tekvane_private {

namespace {

template<typename View> bool splitZString(View zstring, View *key, View *defaultText)
{
    qsizetype start = 0;
    // Only a leading "$" demands "$$$": "$5=x" fails, while "A/K=x" splits into key "A/K" and text
    // "x".
    if (!zstring.isEmpty() && zstring[0] == '$') {
        if (zstring.size() < 3 || zstring[1] != '$' || zstring[2] != '$')
            return false;
        start = 3;
    }
    const View rest = zstring.sliced(start);
    // Only the first "=" splits: "$$$/A=b=c" gives key "/A" and default text "b=c".
    const qsizetype equals = rest.indexOf('=');
    if (equals < 0) {
        *key = rest;
        *defaultText = View();
    } else {
        *key = rest.first(equals);
        *defaultText = rest.sliced(equals + 1);
    }
    return true;
}

// Escape pairs: the character after the escape and what it stands for.
struct EscapePair
{
    char16_t escaped;
    char16_t meaning;
};

constexpr EscapePair BackslashEscapes[] = {
    {u'"', u'"'}, {u'n', u'\n'}, {u'r', u'\r'}, {u't', u'\t'}, {u'b', u'\b'},
};

// Caret n and caret r mean the same as their backslash forms, but EscapeZStringText writes only
// the backslash form.
constexpr EscapePair CaretEscapes[] = {
    {u'Q', u'"'},      {u'[', u'\u201C'}, {u']', u'\u201D'}, {u'{', u'\u2018'}, {u'}', u'\u2019'}, {u'C', u'\u00A9'},
    {u'R', u'\u00AE'}, {u'T', u'\u2122'}, {u'D', u'\u00B0'}, {u'B', u'\u2022'}, {u'#', u'\u2318'}, {u'!', u'\u00AC'},
    {u'I', u'\u2206'}, {u'S', u'\u2211'}, {u'n', u'\n'},     {u'r', u'\r'},
};

template<size_t N> int findEscape(const EscapePair (&table)[N], char16_t escaped)
{
    for (size_t i = 0; i < N; ++i) {
        if (table[i].escaped == escaped)
            return int(i);
    }
    return -1;
}

} // namespace

bool SplitZString(QByteArrayView zstring, QByteArrayView *key, QByteArrayView *defaultText)
{
    return splitZString(zstring, key, defaultText);
}

bool SplitZString(QStringView zstring, QStringView *key, QStringView *defaultText)
{
    return splitZString(zstring, key, defaultText);
}

QString UnescapeZStringText(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // An escape character at the very end has nothing to escape and is kept as it is.
        if ((c != u'\\' && c != u'^') || i + 1 == text.size()) {
            result.append(QChar(c));
            continue;
        }
        const char16_t next = text[i + 1].unicode();
        // A doubled escape character stands for itself: two carets give one caret, two backslashes
        // one backslash.
        if (next == c) {
            result.append(QChar(c));
            ++i;
            continue;
        }
        const int found = c == u'\\' ? findEscape(BackslashEscapes, next) : findEscape(CaretEscapes, next);
        // An unknown escape keeps both characters, so "^x" stays "^x".
        if (found < 0)
            result.append(QChar(c)).append(QChar(next));
        else
            result.append(QChar(c == u'\\' ? BackslashEscapes[found].meaning : CaretEscapes[found].meaning));
        ++i;
    }
    return result;
}

QString EscapeZStringText(QStringView text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // Doubling keeps literal carets from being read back as escapes: "^Q" is written as "^^Q"
        // and unescapes to "^Q" again.
        if (c == u'\\' || c == u'^') {
            result.append(qc).append(qc);
            continue;
        }
        bool escaped = false;
        // Only the characters in the backslash table are escaped: a newline becomes a backslash
        // followed by n, and a double quote becomes a backslash followed by a quote.
        for (const EscapePair &pair : BackslashEscapes) {
            if (pair.meaning == c) {
                result.append(QLatin1Char('\\')).append(QChar(pair.escaped));
                escaped = true;
                break;
            }
        }
        if (!escaped)
            result.append(qc);
    }
    return result;
}

QString WidenZStringBytes(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any decoding error makes the whole string fall back to Latin-1, one byte per unit, rather
    // than mixing the two readings.
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QByteArray NarrowZStringKey(QStringView key)
{
    QByteArray bytes(key.size(), Qt::Uninitialized);
    // Only the low byte survives, so different units can give the same key: U+0141 and "A" both
    // give 0x41.
    for (qsizetype i = 0; i < key.size(); ++i)
        bytes[i] = char(key[i].unicode() & 0xff);
    return bytes;
}

} // namespace tekvane_private
