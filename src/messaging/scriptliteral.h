#pragma once

#include <QString>

namespace ScObjects {

// A script string literal in the given quotes that reads back as exactly
// text: backslashes, the quote, control characters and the two line
// separators that end a line in scripts are escaped.
QString ScriptStringLiteral(const QString &text, QChar quote);

} // namespace ScObjects
