// confluo: sends, receives and inspects inter-application messages.
#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/confluosetupthread.h"
#include "messaging/controlping.h"
#include "messaging/librarydiagnostics.h"
#include "messaging/messagetypes.h"
#include "messaging/pump.h"
#include "messaging/sendpath.h"
#include "platform/debugoutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>

#include <csignal>

using namespace ScObjects;

namespace {

// Runs one subcommand chosen in main; each command returns an ExitCode that main hands back after
// flushing output and shutting down the setup thread. send and listen first join the messaging
// library through join and then drive it by polling. send pumps and drains the replies that carry
// its message's serial number until one settles it or the deadline passes. listen registers a
// handler and pumps until it reaches a count or gets a signal. ping, status and diag go through
// ControlPing::ask, and targets reads the connector's records. Results go to standard output;
// errors and usage go to standard error.
const char Usage[]
    = "usage: confluo send --target SPEC [--type T] [--header NAME=VALUE]... [--launch] [--wait SECONDS] BODY\n"
      "       confluo listen SPEC [--count N]\n"
      "       confluo ping SPEC [KEY]\n"
      "       confluo status SPEC\n"
      "       confluo diag [SPEC]\n"
      "       confluo targets\n"
      "exit codes: 0 delivered or answered, 1 error reply, 2 time-out, 3 invalid input\n";

// Printed to standard output with status 0 by --help, while Usage goes to standard error with
// status 3.
const char Help[]
    = "Usage: confluo send --target SPEC [--type T] [--header NAME=VALUE]... [--launch] [--wait SECONDS] BODY\n"
      "  or:  confluo listen SPEC [--count N]\n"
      "  or:  confluo ping SPEC [KEY]\n"
      "  or:  confluo status SPEC\n"
      "  or:  confluo diag [SPEC]\n"
      "  or:  confluo targets\n"
      "Sends, receives and inspects the messages that the applications of the Ombrex\n"
      "Dravia suite exchange.\n"
      "\n"
      "Commands:\n"
      "  send     send BODY, a script unless --type names another type, to the\n"
      "           application SPEC and print its replies, one JSON object each,\n"
      "           until one settles it or SECONDS (10) pass; --launch starts the\n"
      "           application first when it is not running\n"
      "  listen   join as SPEC and print each message received, one JSON object\n"
      "           each, until N have come or the process is interrupted\n"
      "  ping     ask the application SPEC the control question KEY (STATUS when\n"
      "           left out) and print the answer; SPEC allRunningApps asks every\n"
      "           running application\n"
      "  status   the same as ping SPEC STATUS\n"
      "  diag     print the diagnostics report of the application SPEC, or of\n"
      "           confluo itself\n"
      "  targets  list the installed applications, whether each runs, and its path\n"
      "\n"
      "Exit status: 0 delivered or answered, 1 error reply, 2 time-out, 3 invalid\n"
      "input.\n"
      "\n"
      "Options:\n"
      "  --help     print this help and exit\n"
      "  --version  print the version and exit\n";

// These values are the exit statuses listed in Usage and Help.
enum ExitCode { Delivered = 0, ErrorReply = 1, TimedOut = 2, BadInput = 3 };

constexpr int defaultWaitSeconds = 10;
// Written only by the SIGINT and SIGTERM handlers and read by the listen loop; volatile
// sig_atomic_t is the type a signal handler may set.
volatile std::sig_atomic_t s_stop = 0;

QTextStream &out()
{
    // Static, so every command writes through one buffered stream; main flushes it before shutting
    // down.
    static QTextStream stream(stdout);
    return stream;
}

int print(const char *text)
{
    out() << text;
    return Delivered;
}

int usage()
{
    // The temporary stream flushes when it is destroyed at the end of the statement.
    QTextStream(stderr) << Usage;
    return BadInput;
}

QByteArray asJson(const Confluo::Message &message)
{
    const QJsonObject object{{QStringLiteral("type"), QString::fromUtf8(message.type)},
                             {QStringLiteral("sender"), QString::fromUtf8(message.sender)},
                             {QStringLiteral("serialNumber"), qint64(message.serialNumber)},
                             {QStringLiteral("body"), QString::fromUtf8(message.body)}};
    // Compact form puts each message on one line, so the output is one JSON object per line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::shared_ptr<ConfluoContext> join(const QByteArray &specifier)
{
    // setUp returns a null pointer when joining fails; callers turn that into BadInput.
    ConfluoSetupThread setup(specifier, {QCoreApplication::applicationFilePath()});
    return setup.setUp();
}

int sendCommand(const QStringList &args)
{
    Confluo::Message message;
    bool launch = false;
    int waitSeconds = defaultWaitSeconds;
    QStringList rest;
    // An option that needs a value is taken only when a next argument exists. Otherwise it lands
    // in rest, which then fails the check of exactly one body. Example: "--target app hello" sets
    // the target to app and leaves rest as ["hello"].
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--target") && hasValue)
            message.target = args[++i].toUtf8();
        else if (arg == QLatin1String("--type") && hasValue)
            message.type = args[++i].toUtf8();
        else if (arg == QLatin1String("--header") && hasValue && args[i + 1].contains(QLatin1Char('=')))
            message.setHeader(args[i + 1].section(QLatin1Char('='), 0, 0).toUtf8(),
                              args[i + 1].section(QLatin1Char('='), 1).toUtf8()),
                ++i;
        else if (arg == QLatin1String("--launch"))
            launch = true;
        else if (arg == QLatin1String("--wait") && hasValue)
            waitSeconds = args[++i].toInt();
        else
            rest.append(arg);
    }
    if (message.target.isEmpty() || rest.size() != 1 || waitSeconds < 0)
        return usage();
    message.body = rest.first().toUtf8();
    message.request = "Result Error Processed";

    // confluo joins under its own fixed specifier so replies have somewhere to arrive.
    const auto context = join("confluo-1.0");
    if (!context)
        return BadInput;
    Confluo::send(message, launch ? Confluo::Launch::IfNotRunning : Confluo::Launch::Never, 0, {});
    // Replies repeat the serial number; print them until one settles it.
    const QDeadlineTimer deadline(qint64(waitSeconds) * 1000);
    while (!deadline.hasExpired()) {
        pump(0xFFFFFFFF, false);
        // take removes one reply for this serial number at a time until none are left. Error is
        // checked before Processed; any other reply is printed and waiting goes on.
        while (auto reply = context->data().incoming.take(message.serialNumber)) {
            out() << asJson(*reply) << Qt::endl;
            if (reply->type.startsWith(Confluo::MessageType::Error))
                return ErrorReply;
            if (reply->type.startsWith(Confluo::MessageType::Processed))
                return Delivered;
        }
        // Sleeps 20 ms between polls so an idle wait does not spin.
        QThread::msleep(20);
    }
    return TimedOut;
}

int listenCommand(const QStringList &args)
{
    // Accepts only SPEC, or SPEC --count N.
    if (args.isEmpty() || (args.size() != 1 && args.size() != 3)
        || (args.size() == 3 && args[1] != QLatin1String("--count")))
        return usage();
    // -1 means no limit; the loop then ends only on a signal.
    const int count = args.size() == 3 ? args[2].toInt() : -1;
    const auto context = join(args[0].toUtf8());
    // Listening needs the context's stream as well as the context.
    if (!context || !context->stream())
        return BadInput;
    // Captureless lambdas convert to plain function pointers. They only set the flag, which the
    // loop below checks.
    std::signal(SIGINT, [](int) { s_stop = 1; });
    std::signal(SIGTERM, [](int) { s_stop = 1; });
    int seen = 0;
    // Only Scriptane messages are printed, whatever their serial number. Each one raises seen,
    // which the loop compares with count.
    context->handlers().add(
        Confluo::MessageType::Scriptane.toByteArray(), Confluo::HandlerRegistry::AnySerial,
        std::make_shared<Confluo::FunctionMsgHandler>([&seen](Confluo::Message &message, SoString *) {
            out() << asJson(message) << Qt::endl;
            ++seen;
            return quint32(0);
        }));
    // This first line names the joined specifier, so a reader can tell when listening has begun.
    out() << "{\"listening\":\"" << context->specifier() << "\"}" << Qt::endl;
    while (!s_stop && (count < 0 || seen < count)) {
        // When pumpLibrary reports nothing done, the loop sleeps 20 ms.
        if (!pumpLibrary(PumpMode::ProcessAndSend))
            QThread::msleep(20);
    }
    return Delivered;
}

int pingCommand(const QByteArray &target, const QByteArray &key)
{
    const ControlPing::Answer answer = ControlPing::ask(target, key, ControlPing::defaultWaitSeconds);
    if (answer.timedOut) {
        QTextStream(stderr) << "confluo: no answer from " << target << '\n';
        return TimedOut;
    }
    out() << answer.text << '\n';
    // SeeBody means the answer's content is in the body, so the body is printed as a second line.
    if (answer.text == ControlPing::SeeBody)
        out() << answer.body << '\n';
    // Only these four answers give status 1; any other answer, including SeeBody, counts as
    // delivered.
    const bool failed = answer.text == ControlPing::NotRunning || answer.text == ControlPing::InvalidSpec
        || answer.text == ControlPing::NoStream || answer.text == ControlPing::Busy;
    return failed ? ErrorReply : Delivered;
}

int diagCommand(const QStringList &args)
{
    if (args.isEmpty()) {
        out() << LibraryDiagnostics::report();
        return Delivered;
    }
    // Unlike ping, the diagnostics question waits a fixed 5 seconds.
    const ControlPing::Answer answer = ControlPing::ask(args[0].toUtf8(), "DIAGNOSTICS", 5);
    if (answer.timedOut)
        return TimedOut;
    // Anything other than SeeBody means there is no report; the answer text goes to standard
    // error.
    if (answer.text != ControlPing::SeeBody) {
        QTextStream(stderr) << "confluo: " << answer.text << '\n';
        return ErrorReply;
    }
    out() << renderDiagnosticsReport(answer.body);
    return Delivered;
}

int targetsCommand()
{
    const auto connector = ConfluoConnector::current();
    for (const CFConnectorAppInfo &record : connector->appInfos()) {
        // Three tab-separated columns per record: specifier, running state and executable path.
        out() << record.specifier << '\t' << (connector->isRunning(record.specifier) ? "running" : "not running")
              << '\t' << connector->getAppPath(record.specifier) << '\n';
    }
    return Delivered;
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    // Drops the program name, so rest holds only the command's own arguments.
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    int code = BadInput;
    if (command == QLatin1String("send"))
        code = sendCommand(rest);
    else if (command == QLatin1String("listen"))
        code = listenCommand(rest);
    else if (command == QLatin1String("ping") && (rest.size() == 1 || rest.size() == 2))
        code = pingCommand(rest[0].toUtf8(), rest.value(1).toUtf8());
    else if (command == QLatin1String("status") && rest.size() == 1)
        code = pingCommand(rest[0].toUtf8(), "STATUS");
    else if (command == QLatin1String("diag") && rest.size() <= 1)
        code = diagCommand(rest);
    else if (command == QLatin1String("targets") && rest.isEmpty())
        code = targetsCommand();
    else if (command == QLatin1String("--help") && rest.isEmpty())
        code = print(Help);
    else if (command == QLatin1String("--version") && rest.isEmpty())
        code = print("confluo " DRAVIA_VERSION_TEXT "\n");
    else
        code = usage();
    // Flushed before shutDown so buffered output is written. shutDown runs on every path, even for
    // commands that never joined.
    out().flush();
    ConfluoSetupThread::shutDown();
    return code;
}
