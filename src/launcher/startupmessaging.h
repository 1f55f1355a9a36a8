#pragma once

#include <QString>

#include <functional>

// What start-up needs of the launcher's messaging component. Each call may
// throw; a send that throws counts as a failed start of its application.
// An operation left empty is not available, and a direct start through it
// fails.
struct StartupMessaging
{
    std::function<void()> init;
    std::function<void()> shutdown;
    std::function<void()> pump;
    std::function<void(const QString &script)> sendToEditor;
    std::function<void(const QString &script)> sendToOrganizer;
    std::function<void()> flushOutgoing;
};
