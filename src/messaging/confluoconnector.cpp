/*
 * Holds the registry's cached records and groups and answers lookups from them. Every lookup goes
 * through bestRecord, which scores each record with matchScore. Subclasses replace the cache
 * through setCache under the object lock. A process-wide current connector, held in its own
 * mutex-guarded slot, is created lazily as a PCDConnector and refreshed when it reports itself
 * stale. select replaces or refreshes that connector and then sets the message digest switches
 * from the own context's record.
 */
#include "messaging/confluoconnector.h"

#include "messaging/confluocontext.h"
#include "messaging/messageglobals.h"
#include "messaging/pcdconnector.h"
#include "messaging/shelltoolwrapper.h"

#include <QVersionNumber>
#include <mutex>

namespace ScObjects {

using Confluo::Specifier;

namespace {

// The mutex guards only the shared pointer; the connector's records are guarded by the connector's
// own lock.
struct CurrentConnector
{
    std::mutex mutex;
    std::shared_ptr<ConfluoConnector> connector;
};

// A function-local static, so the slot exists on first use whatever the order of static
// initialization.
CurrentConnector &currentState()
{
    static CurrentConnector state;
    return state;
}

// How well a record answers a wanted specifier; -1 when it does not.
int matchScore(const Specifier &wanted, const Specifier &record)
{
    if (record.application() != wanted.application())
        return -1;
    // An empty wanted part matches anything. A version match weighs 2 and a locale match 1. For
    // example, wanted version 9.0 with locale de against a record 9.0/de scores 3, against 9.0/en
    // it is rejected, and a wanted part left empty scores 0.
    int score = 0;
    if (!wanted.version().isEmpty()) {
        if (record.version() != wanted.version())
            return -1;
        score += 2;
    }
    if (!wanted.locale().isEmpty()) {
        if (record.locale() != wanted.locale())
            return -1;
        score += 1;
    }
    return score;
}

} // namespace

ConfluoConnector::ConfluoConnector() = default;
ConfluoConnector::~ConfluoConnector() = default;

void ConfluoConnector::removeAll()
{
    const ObjectLock lock(*this);
    m_records.clear();
    m_groups.clear();
}

// The caller must hold the lock, and the returned pointer points into m_records. Ties in score go
// to the higher QVersionNumber, so 10.0 beats 9.5. Because only a strictly better record replaces
// the current best, the first of two exactly equal records wins.
const CFConnectorAppInfo *ConfluoConnector::bestRecord(const Specifier &wanted) const
{
    const CFConnectorAppInfo *best = nullptr;
    int bestScore = -1;
    QVersionNumber bestVersion;
    for (const CFConnectorAppInfo &record : m_records) {
        const Specifier parts(record.specifier);
        const int score = matchScore(wanted, parts);
        if (score < 0)
            continue;
        const QVersionNumber version = QVersionNumber::fromString(QString::fromUtf8(parts.version()));
        if (score > bestScore || (score == bestScore && version > bestVersion)) {
            best = &record;
            bestScore = score;
            bestVersion = version;
        }
    }
    return best;
}

CFConnectorAppInfo *ConfluoConnector::recordFor(const SoString &specifier)
{
    Specifier wanted(specifier);
    wanted.setInstance({});
    wanted.setSuffix({});
    return const_cast<CFConnectorAppInfo *>(bestRecord(wanted));
}

// Instance and suffix take no part in matching records. The record comes back as an optional copy,
// so callers use it after the lock is released.
std::optional<CFConnectorAppInfo> ConfluoConnector::findAppInfo(const SoString &specifier) const
{
    const ObjectLock lock(*this);
    Specifier wanted(specifier);
    wanted.setInstance({});
    wanted.setSuffix({});
    if (const CFConnectorAppInfo *record = bestRecord(wanted))
        return *record;
    return std::nullopt;
}

// Matching uses only application, version and locale. The wanted instance and suffix are put back
// onto the record's specifier. For example, asking for the application with no version and
// instance 2, while records for 8.0 and 9.0 exist, gives the 9.0 record's specifier carrying
// instance 2.
SoString ConfluoConnector::resolve(const SoString &specifier) const
{
    const ObjectLock lock(*this);
    Specifier wanted(specifier);
    // An unparsable specifier yields an empty string.
    if (!wanted.isValid())
        return {};
    const CFConnectorAppInfo *record = bestRecord(wanted);
    // With no record, the parsed specifier's own string form is returned.
    if (!record)
        return wanted.toString();
    Specifier resolved(record->specifier);
    resolved.setInstance(wanted.instance());
    resolved.setSuffix(wanted.suffix());
    return resolved.toString();
}

bool ConfluoConnector::isInstalled(const SoString &specifier) const
{
    return findAppInfo(specifier).has_value();
}

// Empty when no record matches; otherwise executableFor decides the path from the record.
SoString ConfluoConnector::getAppPath(const SoString &specifier) const
{
    const auto record = findAppInfo(specifier);
    return record ? executableFor(*record) : SoString();
}

SoString ConfluoConnector::getDisplayName(const SoString &specifier) const
{
    return getInfo(specifier, "DisplayName");
}

SoString ConfluoConnector::getInfo(const SoString &specifier, QByteArrayView key) const
{
    const auto record = findAppInfo(specifier);
    return record ? record->value(key) : SoString();
}

// Both message switches read false when the own application has no record.
bool ConfluoConnector::getMessageDigest(const SoString &ownSpecifier) const
{
    const auto record = findAppInfo(ownSpecifier);
    return record && record->flag("MessageDigest");
}

bool ConfluoConnector::getMessageAuthentication(const SoString &ownSpecifier) const
{
    const auto record = findAppInfo(ownSpecifier);
    return record && record->flag("MessageAuthentication");
}

qint64 ConfluoConnector::launchedProcessId(const SoString &specifier) const
{
    const auto record = findAppInfo(specifier);
    // 0 stands for "no record" as well as for a record without a process id.
    return record ? record->processId : 0;
}

// Collects every problem instead of stopping at the first. It checks group members, RedirectTo
// targets, and each group that a record names. A group name is accepted either as "name/version"
// or as the bare name.
SoString ConfluoConnector::validate() const
{
    const ObjectLock lock(*this);
    SoString problems;
    for (const CFConnectorGroup &group : m_groups) {
        for (const SoString &member : group.members) {
            if (!bestRecord(Specifier(member)))
                problems += "ConfluoConnector validation failed: Can't find app info for '" + member + "'\n";
        }
    }
    for (const CFConnectorAppInfo &record : m_records) {
        const SoString redirect = record.value("RedirectTo");
        if (!redirect.isEmpty() && !bestRecord(Specifier(redirect)))
            problems += "ConfluoConnector validation failed: Can't find app info for '" + redirect + "'\n";
        for (const SoString &group : record.groups) {
            const bool known = std::any_of(m_groups.begin(), m_groups.end(), [&](const CFConnectorGroup &g) {
                return g.name + '/' + g.version == group || g.name == group;
            });
            if (!known)
                problems += "ConfluoConnector validation failed: Can't find group entry for '" + group + "'\n";
        }
    }
    return problems;
}

CFConnectorAppInfoList ConfluoConnector::appInfos() const
{
    const ObjectLock lock(*this);
    return m_records;
}

QList<CFConnectorGroup> ConfluoConnector::groups() const
{
    const ObjectLock lock(*this);
    return m_groups;
}

void ConfluoConnector::setCache(CFConnectorAppInfoList records, QList<CFConnectorGroup> groups)
{
    // ShellToolWrapper::write runs before the lock is taken, so readers are not held up by it.
    // When it returns empty, the record keeps its own ExecutablePath.
    for (CFConnectorAppInfo &record : records) {
        if (!record.flag("IsShellTool"))
            continue;
        const SoString wrapper = ShellToolWrapper::write(record.value("ExecutablePath"));
        if (!wrapper.isEmpty())
            record.values.insert("ExecutablePath", wrapper);
    }
    const ObjectLock lock(*this);
    m_records = std::move(records);
    m_groups = std::move(groups);
}

std::shared_ptr<ConfluoConnector> ConfluoConnector::current()
{
    CurrentConnector &state = currentState();
    // The process mutex is held across creation and refresh, so concurrent first callers share one
    // connector and one refresh.
    const std::lock_guard locker(state.mutex);
    if (!state.connector) {
        state.connector = std::make_shared<PCDConnector>();
        state.connector->refresh();
    } else if (state.connector->isStale()) {
        state.connector->refresh();
    }
    return state.connector;
}

void ConfluoConnector::setCurrent(std::shared_ptr<ConfluoConnector> connector)
{
    CurrentConnector &state = currentState();
    const std::lock_guard locker(state.mutex);
    // Setting null makes the next current() build and refresh a new default connector.
    state.connector = std::move(connector);
}

bool ConfluoConnector::select(QByteArrayView name)
{
    // A new default connector is refreshed before it is swapped in; callers still holding the old
    // shared pointer keep using the old one.
    if (name.isEmpty() || name == "default") {
        auto connector = std::make_shared<PCDConnector>();
        connector->refresh();
        setCurrent(connector);
    } else if (name == "refresh") {
        current()->refresh();
    } else if (name == "removeAll") {
        current()->removeAll();
    } else {
        return false;
    }
    // Runs for all three accepted names. The switches depend on the current context's record,
    // which is why ConfluoSetupThread selects "refresh" after making its context current.
    const auto context = ConfluoContext::current();
    const SoString own = context ? context->specifier() : SoString();
    const auto connector = current();
    auto &globals = ConfluoData::MessageGlobals::instance();
    // MessageDigest governs verifying digests on incoming messages, and MessageAuthentication
    // governs adding digests to outgoing ones.
    globals.setVerifyDigests(connector->getMessageDigest(own));
    globals.setAddDigests(connector->getMessageAuthentication(own));
    return true;
}

} // namespace ScObjects
