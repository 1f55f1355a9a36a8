/*
 * Defines the logging category for the player's traces and warnings.
 */
#include "player/playerlogging_p.h"

Q_LOGGING_CATEGORY(lcPlayer, "dravia.player")
