/*
 * Each flag is true unless the text LookupZString returns for its ZString begins with '0'; an
 * empty text counts as true.
 */
#include "localization/localefontflags.h"

#include "localization/zstringlookup.h"

namespace {

bool flag(const char *zstring)
{
    return !LookupZString(zstring).startsWith(QLatin1Char('0'));
}

} // namespace

bool BoldFontsInUIAreOk()
{
    return flag("$$$/LocalePreferences/BoldFontsInUIAreOk=1");
}

bool ItalicFontsInUIAreOk()
{
    return flag("$$$/LocalePreferences/ItalicFontsInUIAreOk=1");
}

bool NeedBiggerFontInUI()
{
    return flag("$$$/LocalePreferences/NeedBiggerFontInUI=0");
}
