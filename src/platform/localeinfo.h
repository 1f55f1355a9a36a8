#pragma once

#include <QByteArray>
#include <QStringList>

namespace Platform {

// What the user's environment says about languages and text encoding.
namespace LocaleInfo {

// The user's interface languages, most preferred first, as language tags
// ("de-DE", "sr-Latn-RS", "fr"): the entries of LANGUAGE, then the locale
// named by LC_ALL, LC_MESSAGES or LANG (the first that is set). LANGUAGE is
// ignored under the C locale, as gettext does. "en-US", the language of
// untranslated texts, always ends the list (it is the whole list for a user
// without any language setting).
QStringList uiLanguages();

// The language tag of a POSIX locale name ("sr_RS.UTF-8@latin" gives
// "sr-Latn-RS"); empty for the C and POSIX locales and for names that are
// not locale names.
QString tagFromPosixLocale(const QString &name);

// The name of the character encoding of the user's locale ("UTF-8",
// "ISO-8859-15"). The C locale declares no real encoding and reads as
// UTF-8, as it does for Qt.
QByteArray multibyteCodeSet();

} // namespace LocaleInfo
} // namespace Platform
