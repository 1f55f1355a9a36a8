#pragma once

#include "messaging/sostring.h"

#include <QString>

namespace ScObjects {

// Random identities of the current user, kept in the user's registry under
// "Software\Velmor\IAC": "UserID" names the user's mailslots and "MD5ID"
// keys the message digests. Processes of the same user share them.
namespace PerUserIdentity {

inline constexpr char userIdValue[] = "UserID";
inline constexpr char digestKeyValue[] = "MD5ID";

// The identity, read once per process and then cached.
SoString get(const QString &valueName);

// Reads the identity from the registry; when it is absent, or not 1 to 40
// characters long, makes a new one from 16 random bytes and stores it. The
// check and the store are one step, so processes that start together agree.
SoString load(const QString &valueName);

} // namespace PerUserIdentity

// This process as messages name it in their "Sender-ID": "localhost:win"
// and the process id.
SoString processIdentity();

} // namespace ScObjects
