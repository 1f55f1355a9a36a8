/*
 * Defines the lcUi logging category, filtered under the name "dravia.ui".
 */
#include "ui/uilogging_p.h"

Q_LOGGING_CATEGORY(lcUi, "dravia.ui")
