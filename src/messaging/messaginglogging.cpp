/*
 * Defines the messaging category; its debug messages are off by default.
 */
#include "messaging/messaginglogging_p.h"

Q_LOGGING_CATEGORY(lcMessaging, "dravia.messaging", QtInfoMsg)
