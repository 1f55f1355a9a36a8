/*
 * Formats an issue, preferring the line over the offset when both are set.
 */
#include "localization/dictionaryerror.h"

namespace tekvane_private {

QString DictionaryIssue::toString() const
{
    if (line > 0)
        return QStringLiteral("line %1: %2").arg(line).arg(message);
    if (offset >= 0)
        return QStringLiteral("offset %1: %2").arg(offset).arg(message);
    return message;
}

} // namespace tekvane_private
