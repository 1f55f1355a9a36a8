/*
 * Keeps a single launcher running by means of two named mutexes derived from the welcome caption,
 * and brings a running launcher's window forward through the platform window table. The instance
 * mutex is taken during start-up, and the closing mutex just before a launcher ends. Both are held
 * in namespace-scope pointers until the process exits. A new launcher that finds the instance
 * mutex owned checks the closing mutex, which tells a launcher that is leaving apart from one that
 * still runs.
 */
#include "launcher/singleinstance.h"

#include "launcher/launcherlogging_p.h"
#include "localization/zstringlookup.h"
#include "platform/activationtoken.h"
#include "platform/namedmutex.h"
#include "platform/windowtable.h"

#include <memory>

namespace {

// The handles live as long as the process: ownership must not end early.
std::unique_ptr<Platform::NamedMutex> instanceMutex;
// Set only by MarkInstanceClosing. While it holds the mutex, IsPreviousInstanceClosing in another
// launcher answers true.
std::unique_ptr<Platform::NamedMutex> closingMutex;

QString closingName(const QString &caption)
{
    return caption + QLatin1String("_Closing");
}

} // namespace

bool IsAnotherInstanceRunning(const QByteArray &name, const QByteArray &windowClass, Activation activation)
{
    const QString title = QString::fromUtf8(name);
    const QString className = QString::fromUtf8(windowClass);
    // Each call makes a new mutex, and assigning it destroys the one from the previous call. A
    // launcher that checks repeatedly therefore holds at most one.
    instanceMutex = std::make_unique<Platform::NamedMutex>(title);
    // A mutex that cannot be made counts as another instance running.
    if (!instanceMutex->isValid())
        return true;
    // Success means this process now owns the mutex and keeps it through instanceMutex.
    if (instanceMutex->tryLock())
        return false;
    if (activation == Activation::BringForward) {
        for (const Platform::WindowEntry &window : Platform::WindowTable::windows()) {
            // Example: name "X" matches a window titled "Welcome - X" but not "Welcome - x", since
            // the comparison is case-sensitive.
            const bool titleMatches = title.isEmpty() || window.title.endsWith(title, Qt::CaseSensitive);
            const bool classMatches = className.isEmpty() || window.className == className;
            if (titleMatches && classMatches) {
                BringWindowForward(window);
                break;
            }
        }
    }
    return true;
}

bool CheckAlreadyRunning(const QByteArray &caption, const QByteArray &appKey, Activation activation)
{
    const bool running = IsAnotherInstanceRunning(caption, appKey, activation);
    if (running) {
        ActivateWindowByTitle(ZStringToQString("$$$/LauncherWindow/AppCaption=Welcome - Velmor Ombrex Dravia %1")
                                  .arg(QStringLiteral("9")),
                              Activation::BringForward);
    }
    return running;
}

void ActivateWindowByTitle(const QString &title, Activation activation)
{
    for (const Platform::WindowEntry &window : Platform::WindowTable::windows()) {
        // Titles are read as the system reads them, at most 300 characters.
        const QString windowTitle = window.title.left(300);
        // Empty titles are skipped and only the first match is touched. With Activation::None the
        // search just logs and stops.
        if (!windowTitle.isEmpty() && windowTitle.contains(title)) {
            qCInfo(lcLauncher).noquote() << "EnumWindowsProc: found window";
            if (activation == Activation::BringForward)
                BringWindowForward(window);
            return;
        }
    }
}

bool IsPreviousInstanceClosing(const QString &caption)
{
    qCInfo(lcLauncher).noquote() << "LumidexClosing: start";
    // This mutex is local and is released when the function returns, so checking never leaves this
    // launcher holding it.
    Platform::NamedMutex mutex(closingName(caption));
    if (!mutex.isValid()) {
        qCInfo(lcLauncher).noquote() << "LumidexClosing: failed to create mutex - return true";
        return true;
    }
    qCInfo(lcLauncher).noquote() << "LumidexClosing: created mutex";
    if (!mutex.tryLock()) {
        qCInfo(lcLauncher).noquote() << "LumidexClosing: previous app instance closing - return true";
        return true;
    }
    // It is given straight back, because owning it would make later launchers think this one is
    // closing.
    mutex.unlock();
    return false;
}

void MarkInstanceClosing(const QString &caption)
{
    qCInfo(lcLauncher).noquote() << "LumidexClosing: start";
    closingMutex = std::make_unique<Platform::NamedMutex>(closingName(caption), Platform::NamedMutex::TryToOwn);
    qCInfo(lcLauncher).noquote() << (closingMutex->isValid() ? "LumidexClosing: created and acquired mutex"
                                                             : "LumidexClosing: failed to create mutex ");
}

void BringWindowForward(const Platform::WindowEntry &window)
{
    // The desktop let this launcher take the focus; the window it hands its
    // work to may take it instead.
    Platform::WindowTable::requestForward(window, Platform::ActivationToken::startToken());
}
