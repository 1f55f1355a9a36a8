#pragma once

#include <QString>

namespace LocaleUtil {

// The built-in message that start-up shows when the dictionary itself is missing.
struct MissingFilesText
{
    QString title;
    QString text;
    QString button;
};

// The message in the language of the locale at index; English for the locales without one.
MissingFilesText MissingFilesMessage(int index);

} // namespace LocaleUtil
