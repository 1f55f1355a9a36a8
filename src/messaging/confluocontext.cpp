/*
 * Implements the messaging context and the process-wide registry of contexts. Each context's own
 * lock guards its specifier and its set-up flag. A separate static list, under its own mutex,
 * keeps the registered contexts and the current one as shared pointers. all() returns a copy, so
 * callers can iterate without holding that mutex.
 */
#include "messaging/confluocontext.h"

#include <mutex>

namespace ScObjects {

namespace {

struct ContextList
{
    std::mutex mutex;
    QList<std::shared_ptr<ConfluoContext>> contexts;
    std::shared_ptr<ConfluoContext> current;
};

ContextList &contextList()
{
    static ContextList list;
    return list;
}

} // namespace

ConfluoContext::ConfluoContext(const SoString &specifier, bool openStream)
    : m_specifier(specifier)
{
    // When the stream opens, the specifier becomes the instance actually obtained. When it fails,
    // the requested specifier stays and stream() is null.
    if (openStream) {
        m_data.stream = InterAppStream::openOwnStream(specifier);
        if (m_data.stream)
            m_specifier = m_data.stream->specifier();
    }
}

ConfluoContext::~ConfluoContext() = default;

SoString ConfluoContext::specifier() const
{
    const ObjectLock lock(*this);
    return m_specifier;
}

bool ConfluoContext::isSetUp() const
{
    const ObjectLock lock(*this);
    return m_setUp;
}

void ConfluoContext::setSetUp(bool setUp)
{
    const ObjectLock lock(*this);
    m_setUp = setUp;
}

void ConfluoContext::registerContext(const std::shared_ptr<ConfluoContext> &context)
{
    ContextList &list = contextList();
    const std::lock_guard locker(list.mutex);
    // Null and duplicate registrations are ignored.
    if (context && !list.contexts.contains(context))
        list.contexts.append(context);
}

void ConfluoContext::unregisterContext(const ConfluoContext *context)
{
    ContextList &list = contextList();
    const std::lock_guard locker(list.mutex);
    list.contexts.removeIf([context](const auto &entry) { return entry.get() == context; });
    // Unregistering the current context also clears current.
    if (list.current.get() == context)
        list.current.reset();
}

QList<std::shared_ptr<ConfluoContext>> ConfluoContext::all()
{
    ContextList &list = contextList();
    const std::lock_guard locker(list.mutex);
    return list.contexts;
}

std::shared_ptr<ConfluoContext> ConfluoContext::find(QByteArrayView specifier)
{
    // Iterates the copy from all(), so the list mutex is not held while each context's own lock is
    // taken.
    for (const auto &context : all()) {
        if (context->specifier().compare(specifier, Qt::CaseInsensitive) == 0)
            return context;
    }
    return nullptr;
}

std::shared_ptr<ConfluoContext> ConfluoContext::current()
{
    ContextList &list = contextList();
    const std::lock_guard locker(list.mutex);
    return list.current;
}

void ConfluoContext::setCurrent(const std::shared_ptr<ConfluoContext> &context)
{
    ContextList &list = contextList();
    const std::lock_guard locker(list.mutex);
    list.current = context;
}

} // namespace ScObjects
