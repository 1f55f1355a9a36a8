/*
 * Parses the line-based text dictionary. Each non-empty line from a DictionaryReader is cut down
 * to its quoted part, split into key and default text, narrowed and unescaped, then stored.
 * Per-line problems become line-numbered issues and reading goes on. Only a conversion failure
 * inside the reader ends the input early.
 */
#include "localization/textdictionaryreader_p.h"

#include "localization/dictionaryreader.h"
#include "localization/zstringdictionary_p.h"
#include "localization/zstringtext.h"

namespace tekvane_private {

namespace {

qsizetype unescapedQuote(QStringView line, qsizetype from)
{
    for (qsizetype i = from; i < line.size(); ++i) {
        // Only the one preceding character is checked, so a quote after two backslashes is still
        // skipped as escaped.
        if (line[i] == u'"' && (i == 0 || line[i - 1] != u'\\'))
            return i;
    }
    return -1;
}

} // namespace

QStringView EntryTextOfLine(QStringView line)
{
    const qsizetype open = unescapedQuote(line, 0);
    if (open < 0)
        return line;
    const qsizetype close = unescapedQuote(line, open + 1);
    // Without a closing quote, the entry runs to the end of the line; for example, x "$$$a=b
    // yields $$$a=b.
    return close < 0 ? line.sliced(open + 1) : line.sliced(open + 1, close - open - 1);
}

void ReadTextDictionary(DictionaryReader &reader, ZStringDictionaryPrivate &dictionary)
{
    while (const std::optional<QString> line = reader.nextLine()) {
        if (line->isEmpty())
            continue;
        QStringView key;
        QStringView defaultText;
        // A line whose entry fails to split is reported and skipped, and the following lines are
        // still read.
        if (!SplitZString(EntryTextOfLine(*line), &key, &defaultText)) {
            dictionary.textIssue(reader.lineNumber(),
                                 QStringLiteral("malformed ZString: it begins with $ but not $$$"));
            continue;
        }
        // A store that fails leaves earlier entries in place and only adds an issue for this line.
        if (!dictionary.store(NarrowZStringKey(key), UnescapeZStringText(defaultText)))
            dictionary.textIssue(reader.lineNumber(), QStringLiteral("key or text too long for a dictionary"));
    }
    // This is checked after the loop, because the reader ends the input when conversion fails. The
    // code becomes lastError and is also attached to the issue at the line where reading stopped.
    if (reader.error() == ConversionFailedError) {
        dictionary.lastError = reader.error();
        dictionary.textIssue(reader.lineNumber(),
                             QStringLiteral("bytes that the text encoding cannot convert; reading stopped here"),
                             reader.error());
    }
}

} // namespace tekvane_private
