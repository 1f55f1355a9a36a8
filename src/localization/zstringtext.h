#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The textual rules of a ZString, "$$$/Area/Key=Default text": how it splits
// into key and default text, and how its texts are escaped.
namespace tekvane_private {

// Splits a ZString. The key runs from after "$$$" (or from the start when
// the string does not begin with "$") to the first "="; the default text is
// everything after that "=" and empty when there is none. Returns false for
// a malformed string: one that begins with "$" but not with "$$$".
bool SplitZString(QByteArrayView zstring, QByteArrayView *key, QByteArrayView *defaultText);
bool SplitZString(QStringView zstring, QStringView *key, QStringView *defaultText);

// Resolves the backslash escapes (\" \n \r \t \b \\) and the caret escapes
// (^Q ^[ ^] ^{ ^} ^C ^R ^T ^D ^B ^# ^! ^I ^S ^n ^r ^^) in one pass; any
// other escape keeps both characters.
QString UnescapeZStringText(QStringView text);

// The inverse for writing text dictionaries: escapes backslash, caret,
// double quote and the control characters that have an escape, so that
// UnescapeZStringText gives the text back.
QString EscapeZStringText(QStringView text);

// A default text as UTF-16. Default texts are ASCII; other bytes are read as
// UTF-8 where they form UTF-8, and one byte to one unit otherwise.
QString WidenZStringBytes(QByteArrayView bytes);

// The key bytes of a key read from a text dictionary: the low byte of each unit.
QByteArray NarrowZStringKey(QStringView key);

} // namespace tekvane_private
