/*
 * Reads a record value as a yes-or-no flag, ignoring case and surrounding spaces.
 */
#include "messaging/cfconnectorappinfo.h"

namespace ScObjects {

bool CFConnectorAppInfo::flag(QByteArrayView key) const
{
    const SoString text = value(key).trimmed().toLower();
    // Any other text, including the empty value of a missing key, reads as false.
    return text == "1" || text == "true" || text == "yes";
}

} // namespace ScObjects
