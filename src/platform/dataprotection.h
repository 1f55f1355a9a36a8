#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// Texts that only the user who stored them may read back, such as account
// names and tickets kept in the user's hive. They are sealed with
// authenticated encryption under a per-user secret key: a file readable by
// that user alone in the user's configuration folder, made on first use.
// A blob sealed under another user's key, or altered, does not open.

// The sealed UTF-16 units of text (two bytes each, no terminator). Empty
// when the key can be neither read nor made.
QByteArray protectText(const QString &text);

// The text sealed in blob, up to its first zero unit (an odd last byte is
// read as a unit whose high byte is 0). Empty for an empty blob and for
// one that does not open.
QString unprotectText(const QByteArray &blob);

} // namespace Platform
