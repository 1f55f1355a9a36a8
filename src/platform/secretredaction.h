#pragma once

#include <QByteArray>

namespace Platform {

// The text with the values of secret fields replaced by "[redacted]": sign-in
// tickets, session identifiers, passwords, tokens and keys. Their names are
// matched without regard to case, in the forms that account documents and
// traces carry them: XML elements (also escaped inside another document),
// name=value pairs, and JSON members.
QByteArray redactSecrets(const QByteArray &text);

} // namespace Platform
