/*
 * Turns four-byte codes into text for logs: a code whose bytes are all printable ASCII reads as
 * its characters, high byte first, and any other code reads as hex or as a signed number.
 */
#include "membership/dmstagtext.h"

namespace DMS {

namespace {

bool isPrintableTag(uint32_t tag)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint32_t byte = (tag >> shift) & 0xffu;
        if (byte < 0x20 || byte > 0x7e)
            return false;
    }
    return true;
}

} // namespace

QString TagText(uint32_t tag)
{
    if (!isPrintableTag(tag))
        return QStringLiteral("0x%1").arg(tag, 8, 16, QLatin1Char('0'));
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QLatin1Char(char((tag >> shift) & 0xffu));
    return text;
}

QString ResultText(Dms::Result result)
{
    // A result of -1 casts to 0xffffffff, whose byte 0xff fails the check, so it prints as "-1".
    if (result != Dms::Ok && isPrintableTag(uint32_t(result)))
        return TagText(uint32_t(result));
    return QString::number(result);
}

} // namespace DMS
