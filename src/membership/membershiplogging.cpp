/*
 * Defines the membership log category, which by default shows warnings and above and drops info
 * and debug messages.
 */
#include "membership/membershiplogging_p.h"

Q_LOGGING_CATEGORY(lcMembership, "dravia.membership", QtWarningMsg)
