#pragma once

#include "messaging/cfconnectorappinfo.h"
#include "messaging/solockable.h"
#include "messaging/specifier.h"

#include <memory>
#include <optional>

namespace ScObjects {

// The registry of messaging targets: which applications are installed,
// where their executables are, which of them run, and how to start one.
// Subclasses fill the cache of records from a store; every operation holds
// the connector's lock, as the application's thread and the messaging
// thread both call it.
class ConfluoConnector : public SoLockable
{
public:
    static constexpr qsizetype maxLaunchParams = 65536;

    ConfluoConnector();
    virtual ~ConfluoConnector();

    // Rereads the store and replaces the records; false when the store
    // could not be read (the cache is then empty).
    virtual bool refresh() = 0;
    virtual void removeAll();
    // "default", with suffixes naming the store source and mode.
    virtual SoString name() const = 0;
    // Whether the records were read before the last change of their source.
    virtual bool isStale() const { return false; }

    // The record of the specifier, resolved; none when not installed.
    virtual std::optional<CFConnectorAppInfo> findAppInfo(const SoString &specifier) const;
    // The specifier with version and locale filled in from the best
    // matching record (name first, then version, then locale; among equals
    // the highest version). Unchanged, lower-cased, when nothing matches.
    virtual SoString resolve(const SoString &specifier) const;
    virtual bool isInstalled(const SoString &specifier) const;
    virtual SoString getAppPath(const SoString &specifier) const;
    virtual SoString getDisplayName(const SoString &specifier) const;
    virtual SoString getInfo(const SoString &specifier, QByteArrayView key) const;
    virtual bool getMessageDigest(const SoString &ownSpecifier) const;
    virtual bool getMessageAuthentication(const SoString &ownSpecifier) const;

    // Starts the executable of the record with the command line (the
    // developer override and "https://" addresses included); the process id
    // goes to *processId.
    virtual bool launch(const SoString &specifier, const SoString &commandLine, bool foreground, qint64 *processId);
    // Starts the target with "-specifier" and the launch parameters unless
    // it runs already or lives in this process.
    virtual bool launchTarget(const SoString &specifier, const SoString &launchParams, bool background);
    virtual qint64 launchedProcessId(const SoString &specifier) const;
    // One line per group entry or redirection that names no record.
    virtual SoString validate() const;

    // Whether the target runs: the instance we started is alive, or the
    // target's mailslots take a message.
    virtual bool isRunning(const SoString &specifier);
    // Asks the target's messaging thread to raise its main window, with
    // the desktop's activation token when there is one; false when it did
    // not answer.
    virtual bool bringToFront(const SoString &specifier, const SoString &activationToken = {});

    CFConnectorAppInfoList appInfos() const;
    QList<CFConnectorGroup> groups() const;

    // The connector in use; a default one is made on first use, and the
    // records are read again whenever their source changed since.
    static std::shared_ptr<ConfluoConnector> current();
    static void setCurrent(std::shared_ptr<ConfluoConnector> connector);
    // "" or "default" selects the default connector, "refresh" refreshes
    // the current one, "removeAll" empties it; then the message switches
    // are set from the own application's record. False for other names.
    static bool select(QByteArrayView name);

protected:
    // Takes new records, writing the wrapper of every shell tool.
    void setCache(CFConnectorAppInfoList records, QList<CFConnectorGroup> groups);

private:
    const CFConnectorAppInfo *bestRecord(const Confluo::Specifier &wanted) const;
    CFConnectorAppInfo *recordFor(const SoString &specifier);
    SoString executableFor(const CFConnectorAppInfo &record) const;

    CFConnectorAppInfoList m_records;
    QList<CFConnectorGroup> m_groups;
};

} // namespace ScObjects
