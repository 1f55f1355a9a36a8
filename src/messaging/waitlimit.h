#pragma once

#include <QDeadlineTimer>

namespace ScObjects::Confluo {

// The latest moment that a wait of this thread may last to. Set while a
// script runs on behalf of a received message, so that no wait it starts
// (a synchronous send, a control ping) outlasts the script's time limit.
// Limits nest: an inner one never extends an outer one.
class WaitLimit
{
public:
    explicit WaitLimit(QDeadlineTimer deadline);
    ~WaitLimit();
    WaitLimit(const WaitLimit &) = delete;
    WaitLimit &operator=(const WaitLimit &) = delete;

    // The wanted deadline, or the thread's limit when that comes first.
    static QDeadlineTimer clamp(QDeadlineTimer wanted);

private:
    QDeadlineTimer m_previous;
};

} // namespace ScObjects::Confluo
