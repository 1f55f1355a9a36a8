#pragma once

#include "welcome/suiteapplications.h"

#include <QList>
#include <QPair>

#include <array>

// The suite's applications as the Welcome Screen's tests want them: the test
// sets whether each runs and answers IDLE, and reads what was sent, raised
// and discarded. An idle question answers on the first look with the flag
// as it is then, or never while unanswered is set.
class FakeSuiteApplications : public SuiteApplications
{
public:
    template<typename T> struct PerApplication
    {
        std::array<T, 4> values{};
        T &operator[](SuiteApplication application) { return values.at(size_t(application)); }
        T &operator[](int application) { return values.at(size_t(application)); }
    };

    bool isRunning(SuiteApplication application) override { return running[application]; }
    std::unique_ptr<IdleQuestion> askIdle(SuiteApplication application) override
    {
        struct Question : IdleQuestion
        {
            FakeSuiteApplications *owner;
            SuiteApplication application;
            std::optional<bool> answer() override
            {
                if (owner->unanswered)
                    return std::nullopt;
                return owner->idle[application];
            }
        };
        ++asked;
        auto question = std::make_unique<Question>();
        question->owner = this;
        question->application = application;
        return question;
    }
    void bringToFront(SuiteApplication application) override { raised.append(application); }
    bool send(SuiteApplication application, const QString &script) override
    {
        if (failSends)
            return false;
        sent.append({application, script});
        return true;
    }
    bool notify(SuiteApplication application, const QString &script) override
    {
        if (int(application) == failNotify)
            return false;
        notified.append({application, script});
        return true;
    }
    void flushOutgoing() override { ++flushes; }
    void discardQueued(SuiteApplication application) override { discarded.append(application); }

    PerApplication<bool> running;
    PerApplication<bool> idle;
    bool unanswered = false;
    bool failSends = false;
    int failNotify = -1;
    int asked = 0;
    int flushes = 0;
    QList<SuiteApplication> raised;
    QList<SuiteApplication> discarded;
    QList<QPair<SuiteApplication, QString>> sent;
    QList<QPair<SuiteApplication, QString>> notified;
};
