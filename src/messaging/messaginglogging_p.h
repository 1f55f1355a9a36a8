#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMessaging)

// The trace point of the library: each step of sending and receiving names
// itself with a label ("SEND", "REQUEUED MESSAGE", ...).
#define CONFLUO_TRACE(label, message) \
    qCDebug(lcMessaging).nospace() << label << " #" << (message).serialNumber << ' ' << (message).target
