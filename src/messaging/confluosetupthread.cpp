/*
 * Runs messaging setup for the process, either synchronously through setUp or on its own thread
 * through run. The steps keep an order. First the connector is refreshed and the own specifier is
 * settled from the command line. Then the context is registered and made current before the
 * messaging thread starts. The set-up flag is raised last, and the messaging thread waits for it.
 * status and context read the results under the object lock.
 */
#include "messaging/confluosetupthread.h"

#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/confluothread.h"
#include "messaging/specifier.h"
#include "messaging/threadvalues.h"

#include <QElapsedTimer>

namespace ScObjects {

using ConfluoData::ThreadValues;

ConfluoSetupThread::ConfluoSetupThread(const SoString &specifier, const QStringList &arguments,
                                       CommandLineIdentity identity)
    : m_specifier(specifier)
    , m_arguments(arguments)
    , m_identity(identity)
{ }

std::shared_ptr<ConfluoContext> ConfluoSetupThread::setUp()
{
    QElapsedTimer timer;
    timer.start();
    ConfluoConnector::current()->refresh();

    Confluo::Specifier own(m_specifier);
    // Skips the program name. Only flag-value pairs are read, so a flag in last place is ignored.
    // "-instance" goes through toUInt, which turns "abc" into instance 0.
    const QStringList arguments = m_arguments.mid(1);
    for (qsizetype i = 0; m_identity == CommandLineIdentity::Obeyed && i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-specifier"))
            own = Confluo::Specifier(arguments[i + 1].toUtf8());
        else if (arguments[i] == QLatin1String("-instance"))
            own.setInstance(QByteArray::number(arguments[i + 1].toUInt()));
    }
    {
        const ObjectLock lock(*this);
        if (!own.isValid()) {
            m_status = "INVALIDSPEC";
            return nullptr;
        }
    }

    auto context = std::make_shared<ConfluoContext>(own.toString());
    ConfluoContext::registerContext(context);
    ConfluoContext::setCurrent(context);
    // Must follow setCurrent, because select reads the switches from the current context's record.
    ConfluoConnector::select("refresh"); // the message switches of the own record
    ConfluoThread::startProcessThread(context);
    ThreadValues &values = ThreadValues::instance();
    if (!arguments.isEmpty())
        values.setValue(ThreadValues::LaunchParams.toByteArray(), arguments.join(QLatin1Char(' ')).toUtf8());
    values.setValue("SETUPTIME", QByteArray::number(timer.elapsed()) + "ms, (synchronous setup)");
    context->setSetUp(true);

    const ObjectLock lock(*this);
    m_status = "NOERROR";
    m_context = context;
    return context;
}

void ConfluoSetupThread::run()
{
    setUp();
}

SoString ConfluoSetupThread::status() const
{
    const ObjectLock lock(*this);
    return m_status;
}

std::shared_ptr<ConfluoContext> ConfluoSetupThread::context() const
{
    const ObjectLock lock(*this);
    return m_context;
}

void ConfluoSetupThread::shutDown()
{
    // The thread is stopped before the contexts are unregistered, so no pump runs against a
    // context that is being removed.
    ConfluoThread::stopProcessThread();
    for (const auto &context : ConfluoContext::all())
        ConfluoContext::unregisterContext(context.get());
    InterAppStream::releaseDefaultStream();
}

} // namespace ScObjects
