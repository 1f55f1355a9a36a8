#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace LocaleUtil {

// Replaces the answer of PreferredUILanguages() for the process; an empty
// text removes the override.
void SetPreferredUILanguagesOverride(const QByteArray &languages);

// The user's preferred interface languages as tags separated by ";": the
// override when set; else the value "QX4LangPref" of the per-user key
// "Software\Velmor\ALCID" when it is not empty; else the tag of the user's
// default interface language followed by the user's languages.
QByteArray PreferredUILanguages();

// The language identifier of the user's interface language; 0 when the
// language is not in the locale table.
uint32_t UserDefaultUILanguage();

// The name of the first locale row with the user's interface language;
// empty when the language is not in the locale table.
QString DefaultUserLocaleName();

} // namespace LocaleUtil
