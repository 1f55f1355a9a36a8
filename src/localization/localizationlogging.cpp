/*
 * Defines the lcLocalization logging category that the localization code logs through.
 */
#include "localization/localizationlogging_p.h"

Q_LOGGING_CATEGORY(lcLocalization, "dravia.localization")
