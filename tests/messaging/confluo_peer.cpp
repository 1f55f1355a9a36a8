// A messaging participant for the cross-process tests. Started by a
// connector ("-specifier SPEC -nostartupscreen ..."), or by a test:
//   confluo_peer -specifier SPEC              answers every message with its
//                                            body as result and prints
//                                            "GOT sender body" per message
//   confluo_peer ... --idle                   only waits (a target that never
//                                            opens its mailslot)
//   confluo_peer -specifier SPEC --send TARGET COUNT
//                                            sends COUNT numbered messages,
//                                            says "QUEUED n" along the way,
//                                            waits until all went out, says
//                                            "SENT"
// It ends on a "quit" message or after a time limit, so that nothing is
// left running.
#include "messaging/confluocontext.h"
#include "messaging/confluosetupthread.h"
#include "messaging/confluothread.h"
#include "messaging/messagetypes.h"
#include "messaging/pcdlibrary.h"
#include "messaging/pump.h"
#include "messaging/sendpath.h"
#include "platform/debugoutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

using namespace ScObjects;

namespace {

constexpr int lifetimeMs = 45000;

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int sendMany(const QByteArray &target, int count)
{
    const auto context = ConfluoContext::current();
    for (int i = 1; i <= count; ++i) {
        Confluo::Message message;
        message.target = target;
        message.body = QByteArray::number(i);
        if (!Confluo::send(message, Confluo::Launch::IfNotRunning, 0, "--idle"))
            say("FAILED " + QByteArray::number(i));
        if (i % 500 == 0)
            say("QUEUED " + QByteArray::number(i));
    }
    const QDeadlineTimer deadline(lifetimeMs);
    while (!context->data().outgoing.isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    say(context->data().outgoing.isEmpty() ? "SENT" : "STUCK");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QLatin1String("--idle"))) {
        QThread::msleep(10000);
        return 0;
    }
    ConfluoSetupThread setup("confluopeer-1.0", args);
    const auto context = setup.setUp();
    if (!context || !context->stream()) {
        say("NONE");
        return 1;
    }
    ConfluoThread::processThread()->setBringToFront([](const QByteArray &) { say("RAISED"); });
    say("OWN " + context->specifier());

    const qsizetype sendAt = args.indexOf(QLatin1String("--send"));
    if (sendAt > 0 && sendAt + 2 < args.size()) {
        const int result = sendMany(args[sendAt + 1].toUtf8(), args[sendAt + 2].toInt());
        ConfluoSetupThread::shutDown();
        return result;
    }

    bool quit = false;
    context->handlers().add(
        Confluo::MessageType::Scriptane.toByteArray(), Confluo::HandlerRegistry::AnySerial,
        std::make_shared<Confluo::FunctionMsgHandler>([&quit](Confluo::Message &message, SoString *result) {
            say("GOT " + message.sender + ' ' + message.body);
            quit = message.body == "quit";
            *result = message.body;
            return quint32(0);
        }));
    const QDeadlineTimer deadline(lifetimeMs);
    while (!quit && !deadline.hasExpired()) {
        if (!pumpLibrary(PumpMode::ProcessAndSend))
            QThread::msleep(5);
    }
    ConfluoSetupThread::shutDown();
    return 0;
}
