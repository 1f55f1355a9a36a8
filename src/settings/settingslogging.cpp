/*
 * Defines the logging category under which settings code reports its notices.
 */
#include "settings/settingslogging_p.h"

Q_LOGGING_CATEGORY(lcSettings, "dravia.settings")
