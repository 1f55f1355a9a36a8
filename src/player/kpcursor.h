#pragma once

#include <QMetaType>

// A cursor code from the player runtime, passed on unchanged. Its own type
// (not a plain int) keeps a widget's setCursor(Qt::CursorShape) from ever
// resolving to the player's cursor operation.
enum KPCursor : int {
    KPCursorArrow = 0,
    KPCursorPointingHand = 2,
    KPCursorTextBeam = 4,
};
Q_DECLARE_METATYPE(KPCursor)
