/*
 * Defines the logging category that the Welcome Screen's info messages go to.
 */
#include "welcome/welcomelogging_p.h"

Q_LOGGING_CATEGORY(lcWelcome, "dravia.welcome")
