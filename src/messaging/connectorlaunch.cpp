// Starting targets and telling whether they run.
#include "messaging/confluoconnector.h"

#include "messaging/confluocontext.h"
#include "messaging/confluothread.h"
#include "messaging/controlping.h"
#include "messaging/interappstream.h"
#include "messaging/message.h"
#include "messaging/messagetypes.h"
#include "messaging/messaginglogging_p.h"
#include "messaging/threadvalues.h"
#include "platform/activationtoken.h"
#include "platform/process.h"
#include "platform/shell.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace ScObjects {

using Confluo::Specifier;

namespace {

// The name is looked up in the executable's own folder: for "/opt/app/bin/app" it is
// "/opt/app/bin/DeveloperApp.lnk".
constexpr QByteArrayView DeveloperOverride = "DeveloperApp.lnk";

// "DeveloperApp.lnk" beside the executable, a symbolic link or a file that
// holds a path, redirects the start to a developer build.
QString developerOverride(const QString &executable)
{
    const QFileInfo link(QFileInfo(executable).dir().filePath(QString::fromUtf8(DeveloperOverride)));
    // exists() follows a link, so a dangling symbolic link still gets this far through isSymLink()
    // and fails only at the isFile() check.
    if (!link.exists() && !link.isSymLink())
        return {};
    QString target = link.isSymLink() ? link.symLinkTarget() : QString();
    // A plain file, or a link with no readable target, is read for its first line (at most 4096
    // bytes), trimmed, as the path.
    if (target.isEmpty()) {
        QFile file(link.filePath());
        if (file.open(QIODevice::ReadOnly))
            target = QString::fromUtf8(file.readLine(4096)).trimmed();
    }
    // The redirect counts only when it names an existing file; otherwise the recorded executable
    // is started.
    return !target.isEmpty() && QFileInfo(target).isFile() ? target : QString();
}

SoString ownSpecifier()
{
    const auto context = ConfluoContext::current();
    // Empty without a current context, so a web start then ends in "?sender=" with nothing after
    // it.
    return context ? context->specifier() : SoString();
}

// Writes one message into a mailslot, only to see whether anybody owns it.
bool mailslotTakes(const SoString &target, QByteArrayView type)
{
    Confluo::Message probe;
    probe.type = type.toByteArray();
    probe.target = target;
    const auto context = ConfluoContext::current();
    if (context) {
        probe.sender = context->specifier();
        // The probe uses up a real serial number of the context.
        probe.serialNumber = context->serials().take();
    } else {
        // Without a context, the current time in milliseconds makes the sender name unique.
        probe.sender = "Unknown" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    }
    SoString text;
    if (!probe.toText(&text))
        return false;
    // A mailslot with no room now has an owner all the same.
    const auto written = InterAppStream::defaultStream()->write(target, text);
    // Any other write result, such as NotRunning, or a probe that cannot be encoded, means the
    // mailslot has no owner.
    return written == InterAppStream::WriteResult::Written || written == InterAppStream::WriteResult::Full;
}

} // namespace

// With path "/opt/app/bin/old" (not a folder), basename "app" and extension "bin", the result is
// "/opt/app/bin/app.bin"; without a basename the path is returned as it is.
SoString ConfluoConnector::executableFor(const CFConnectorAppInfo &record) const
{
    const SoString path = record.value("ExecutablePath");
    const SoString basename = record.value("ExecutableBasename");
    if (basename.isEmpty())
        return path;
    const QFileInfo install(QString::fromUtf8(path));
    const QString folder = install.isDir() ? install.filePath() : install.path();
    SoString executable = QDir(folder).filePath(QString::fromUtf8(basename)).toUtf8();
    const SoString extension = record.value("ExecutableExtensionUnix");
    if (!extension.isEmpty())
        executable += '.' + extension;
    return executable;
}

bool ConfluoConnector::launch(const SoString &specifier, const SoString &commandLine, bool foreground,
                              qint64 *processId)
{
    // The lock covers the append below. The appended record is reached through m_records.last(),
    // not through record, because the append may move the stored records.
    const ObjectLock lock(*this);
    CFConnectorAppInfo *record = recordFor(specifier);
    if (!record)
        return false;
    QString executable = QString::fromUtf8(executableFor(*record));
    if (executable.isEmpty())
        return false;
    // A web address is opened by the shell instead of being started, and the caller's specifier
    // goes along as the sender.
    if (executable.startsWith(QLatin1String("https://")))
        return Platform::Shell::open(executable + QLatin1String("?sender=") + QString::fromUtf8(ownSpecifier()));
    if (const QString developer = developerOverride(executable); !developer.isEmpty())
        executable = developer;

    Platform::ProcessStart start;
    start.program = executable;
    start.arguments = Platform::Process::splitCommandLine(QString::fromUtf8(commandLine));
    start.workingFolder = QFileInfo(executable).path();
    start.background = !foreground;
    const Platform::StartedProcess started = Platform::Process::startDetached(start);
    if (!started.isValid()) {
        qCWarning(lcMessaging) << "cannot start" << executable;
        return false;
    }
    if (processId)
        *processId = started.pid;

    const Specifier parts(specifier);
    // Starting a named instance adds a copy of the record under the full specifier, so the
    // instance's process is tracked apart from the base record.
    CFConnectorAppInfo *launched = record;
    if (!parts.instance().isEmpty()) {
        CFConnectorAppInfo copy = *record;
        copy.specifier = parts.toString();
        m_records.append(copy);
        launched = &m_records.last();
    }
    launched->launched = true;
    launched->processId = started.pid;
    launched->processStartTime = started.startTime;
    return true;
}

bool ConfluoConnector::launchTarget(const SoString &specifier, const SoString &launchParams, bool background)
{
    // Specifiers of 257 bytes or more, oversized parameters and calls without a current context
    // are refused before anything is resolved.
    if (specifier.size() >= 257 || launchParams.size() > maxLaunchParams || !ConfluoContext::current())
        return false;
    const SoString resolved = resolve(specifier);
    if (resolved.isEmpty())
        return false;
    // A target that is already running counts as success and is not started again.
    if (ConfluoContext::find(resolved) || isRunning(resolved))
        return true;

    const Specifier parts(resolved);
    SoString commandLine;
    // "-noparam" anywhere in the parameters leaves the command line empty. With instance "2" and
    // parameters "-x" the line is "-specifier <resolved> -nostartupscreen -instance 2 -x".
    if (!launchParams.contains("-noparam")) {
        commandLine = "-specifier " + resolved + " -nostartupscreen";
        if (!parts.instance().isEmpty())
            commandLine += " -instance " + parts.instance();
        if (!launchParams.isEmpty())
            commandLine += ' ' + launchParams;
    }
    // The parameters are stored under "<LaunchParams>:<resolved>" even when "-noparam" kept them
    // off the command line.
    ConfluoData::ThreadValues::instance().setValue(
        SoString(ConfluoData::ThreadValues::LaunchParams.toByteArray() + ':' + resolved), launchParams);
    return launch(resolved, commandLine, !background, nullptr);
}

bool ConfluoConnector::isRunning(const SoString &specifier)
{
    if (specifier.isEmpty())
        return false;
    const Specifier parts(specifier);
    if (!parts.isValid())
        return false;
    if (parts.instance().isEmpty()) {
        const ObjectLock lock(*this);
        // A base specifier this connector launched is judged only by its recorded process id and
        // start time; when that process has ended, the result is false and no mailslot is probed.
        if (const CFConnectorAppInfo *record = recordFor(specifier); record && record->launched)
            return Platform::Process::isRunning({record->processId, record->processStartTime});
    }
    if (ConfluoContext::find(parts.toString()))
        return true;
    // The control mailslot is probed first, then the main mailslot with a Scriptane message.
    return mailslotTakes(ConfluoThread::controlSpecifier(parts.toString()), ControlPing::PingType)
        || mailslotTakes(parts.toString(), Confluo::MessageType::Scriptane);
}

bool ConfluoConnector::bringToFront(const SoString &specifier, const SoString &activationToken)
{
    // A token that cannot travel in a header is left behind, not the request.
    const SoString token = Platform::ActivationToken::isWellFormed(activationToken) ? activationToken : SoString();
    const auto answer = ControlPing::ask(resolve(specifier), "BRINGTOFRONT", ControlPing::defaultWaitSeconds, token);
    // Only NOERROR counts as success; a timeout, BUSY or ISNOTRUNNING gives false.
    return answer.text == ControlPing::NoError;
}

} // namespace ScObjects
