/*
 * Loads the membership services library on demand and counts the entry points handed out.
 * acquire() loads the library and resolves a name, releaseUse() gives a use back and may unload
 * the library, and keepLoaded() pins it for good. One mutex guards all of this state, so the
 * content download thread and other callers can share the library.
 */
#include "membership/dmslibrary.h"

#include "membership/membershiplogging_p.h"

#include <QCoreApplication>
#include <QDir>

namespace DMS {

namespace {

const QString libraryName = QStringLiteral("libdms.so");

} // namespace

DmsLibrary &DmsLibrary::instance()
{
    static DmsLibrary library;
    return library;
}

QStringList DmsLibrary::candidatePaths()
{
    // An override replaces the search, so that a test can make the library absent.
    const QString overridden = qEnvironmentVariable("DRAVIA_DMS_LIBRARY");
    if (!overridden.isEmpty())
        return {overridden};
    QStringList paths;
    // The program's directory can be asked for only once an application object exists; without
    // one, only the bare name is tried.
    if (QCoreApplication::instance())
        paths.append(QDir(QCoreApplication::applicationDirPath()).filePath(libraryName));
    paths.append(libraryName);
    return paths;
}

bool DmsLibrary::loadLocked()
{
    if (m_loaded)
        return true;
    QString reasons;
    // The first path that loads wins; the error of each failed path is collected so that one log
    // line explains them all.
    for (const QString &path : candidatePaths()) {
        m_library.setFileName(path);
        if (m_library.load()) {
            m_loaded = true;
            qCDebug(lcMembership) << "membership services library:" << m_library.fileName();
            return true;
        }
        reasons += QLatin1String("\n  ") + m_library.errorString();
    }
    qCInfo(lcMembership).noquote() << "no membership services library:" << reasons;
    return false;
}

QFunctionPointer DmsLibrary::acquire(const char *name)
{
    const std::lock_guard locker(m_mutex);
    if (!loadLocked())
        return nullptr;
    const QFunctionPointer function = m_library.resolve(name);
    if (!function) {
        qCWarning(lcMembership) << "the membership services library lacks" << name;
        return nullptr;
    }
    // Only successful lookups are counted; Entry gives a use back only for a non-null function, so
    // counts stay paired.
    ++m_users;
    return function;
}

void DmsLibrary::releaseUse(bool unloadWhenIdle)
{
    const std::lock_guard locker(m_mutex);
    // The caller's own use is given back before the checks, so it no longer holds the library.
    --m_users;
    if (!unloadWhenIdle || !m_loaded)
        return;
    // keepLoaded has no undo: once set, the library is never unloaded.
    if (m_users > 0 || m_keepLoaded) {
        qCDebug(lcMembership) << "membership services library stays loaded: still in use";
        return;
    }
    m_library.unload();
    m_loaded = false;
}

void DmsLibrary::keepLoaded()
{
    const std::lock_guard locker(m_mutex);
    m_keepLoaded = true;
}

bool DmsLibrary::isLoaded() const
{
    const std::lock_guard locker(m_mutex);
    return m_loaded;
}

} // namespace DMS
