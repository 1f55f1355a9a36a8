#pragma once

#include "messaging/sostring.h"
#include "messaging/thread.h"

#include <QStringList>

#include <memory>

namespace ScObjects {

class ConfluoContext;

// Sets messaging up for the process: refreshes the connector, takes the own
// specifier (or the one that "-specifier" names on the command line, with
// the instance that "-instance" names), creates and registers the current
// context and starts the messaging thread. The command line is kept as
// the thread value "LAUNCHPARAMS".
class ConfluoSetupThread : public Thread
{
public:
    // Whether "-specifier" and "-instance" on the command line may change
    // the own specifier: they do for applications that a connector starts;
    // a program whose identity is its own ignores them.
    enum class CommandLineIdentity { Obeyed, Ignored };

    // arguments: the process's arguments, the program first.
    ConfluoSetupThread(const SoString &specifier, const QStringList &arguments,
                       CommandLineIdentity identity = CommandLineIdentity::Obeyed);

    // Runs the setup on the calling thread; the context, or null when the
    // specifier is not valid (status() is then "INVALIDSPEC").
    std::shared_ptr<ConfluoContext> setUp();
    // The same, on the setup thread after start().
    void run() override;

    SoString status() const;
    std::shared_ptr<ConfluoContext> context() const;

    // Stops the messaging thread and removes every context; for the end
    // of the process and for tests.
    static void shutDown();

private:
    SoString m_specifier;
    QStringList m_arguments;
    CommandLineIdentity m_identity;
    SoString m_status;
    std::shared_ptr<ConfluoContext> m_context;
};

} // namespace ScObjects
