#pragma once

#include <QFunctionPointer>
#include <QLibrary>
#include <QStringList>

#include <mutex>

namespace DMS {

// The membership services library, loaded by name at run time: where
// DRAVIA_DMS_LIBRARY points (tests put another library, or none, in its
// place), else "libdms.so" beside the program, then the system's search by
// name. Loading and lookups are serialized, since the content download
// uses the library from its own thread; a library that failed to load is
// tried again on the next call.
//
// Once loaded the library stays. The one exception is a content manager
// that could not be opened: then it goes, unless another call is using it
// or an earlier content manager lives on.
class DmsLibrary
{
public:
    static DmsLibrary &instance();

    // An entry point; while it lives the library stays loaded. Null when
    // the library cannot be loaded or lacks the entry point.
    template<typename F> class Entry
    {
    public:
        Entry(DmsLibrary &library, const char *name)
            : m_library(library)
            , m_function(reinterpret_cast<F>(library.acquire(name)))
        { }
        ~Entry()
        {
            if (m_function)
                m_library.releaseUse(m_unloadWhenIdle);
        }
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;

        explicit operator bool() const { return m_function != nullptr; }
        F function() const { return m_function; }
        // Unload the library when this entry goes, if nothing else holds it.
        void unloadWhenIdle() { m_unloadWhenIdle = true; }

    private:
        DmsLibrary &m_library;
        F m_function;
        bool m_unloadWhenIdle = false;
    };

    template<typename F> Entry<F> entry(const char *name) { return Entry<F>(*this, name); }

    // An object of the library outlives the call that got it: never unload.
    void keepLoaded();

    bool isLoaded() const;
    // The paths tried, in order.
    static QStringList candidatePaths();

private:
    DmsLibrary() = default;

    QFunctionPointer acquire(const char *name);
    void releaseUse(bool unloadWhenIdle);
    bool loadLocked();

    mutable std::mutex m_mutex;
    QLibrary m_library;
    bool m_loaded = false;
    bool m_keepLoaded = false;
    int m_users = 0;
};

} // namespace DMS
