/*
 * Defines the logging category used by the launcher's qCInfo calls.
 */
#include "launcher/launcherlogging_p.h"

Q_LOGGING_CATEGORY(lcLauncher, "dravia.launcher")
