#pragma once

#include "messaging/component/launchermessaging.h"

#include <QString>

#include <functional>

// What start-up needs of the launcher's messaging component. A send that
// fails counts as a failed start of its application. An operation left
// empty is not available, and a direct start through it fails.
struct StartupMessaging
{
    std::function<MessagingResult()> init;
    std::function<void()> shutdown;
    std::function<void()> pump;
    std::function<MessagingResult(const QString &script)> sendToEditor;
    std::function<MessagingResult(const QString &script)> sendToOrganizer;
    std::function<void()> flushOutgoing;
};
