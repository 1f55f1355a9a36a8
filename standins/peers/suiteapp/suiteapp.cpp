/*
 * Plays one application of the suite over messaging. The constructor takes the role and the
 * journal from the -specifier argument and defines one global script function per launcher call,
 * each of which forwards to request(). start() must then be called: it joins messaging and routes
 * every received message through handleMessage, which evaluates the body as script, or records it
 * as a command for the sync trigger type, and journals the outcome. start() then shows the window,
 * pumps messaging every 100 ms and sends the role's start-up notifications to the launcher one per
 * timer step.
 */
#include "suiteapp.h"

#include "messaging/confluocontext.h"
#include "messaging/confluosetupthread.h"
#include "messaging/confluothread.h"
#include "messaging/handlerregistry.h"
#include "messaging/message.h"
#include "messaging/msghandler.h"
#include "messaging/pump.h"
#include "messaging/sendpath.h"
#include "platform/activationtoken.h"
#include "platform/windowpublisher.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QWidget>

using namespace ScObjects;

namespace {

// The functions that the launcher's scripts call in the applications.
const char *const ScriptFunctions[]
    = {"new_file", "open", "import_files", "launchSyncIntro", "DMSUserEventNotify", "notification"};

// Messages of this type are not evaluated: handleMessage records their body as a command(...)
// request.
const QByteArray SyncTriggerType = "Organizer_Trigger_Sync";

// Returns the argument that follows option, or an empty string when the option is absent or is the
// last argument; for example {"app", "-specifier"} gives "".
QString argumentAfter(const QStringList &arguments, const QString &option)
{
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

} // namespace

SuiteApp::SuiteApp(const Options &options)
    : m_options(options)
{
    // The specifier is lower-cased once here, so the role, the journal's file name and the sender
    // name of every message all use the same form.
    m_specifier = argumentAfter(options.arguments, QStringLiteral("-specifier")).toLower();
    m_role = SuiteRole::fromSpecifier(m_specifier);
    m_journal = std::make_unique<SuiteJournal>(SuiteJournal::pathFor(m_specifier));

    QJSValue api = m_engine.newQObject(this);
    m_engine.globalObject().setProperty(QStringLiteral("__suite"), api);
    for (const char *name : ScriptFunctions) {
        // Each definition forwards its own name and its arguments as an array, so a launcher
        // script calling open("a") reaches request("open", ["a"]).
        m_engine.evaluate(
            QStringLiteral("function %1() { return __suite.request('%1', Array.prototype.slice.call(arguments)); }")
                .arg(QLatin1String(name)));
    }
    // Keeps the engine's garbage collector from deleting this object through the wrapper made
    // above.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

SuiteApp::~SuiteApp()
{
    // The pump timer is stopped before messaging is shut down, so that no pump runs against a
    // closed library.
    m_pumpTimer.stop();
    ConfluoSetupThread::shutDown();
}

bool SuiteApp::start()
{
    const QStringList &arguments = m_options.arguments;
    m_journal->append(
        {{QStringLiteral("event"), QStringLiteral("started")},
         {QStringLiteral("specifier"), m_specifier},
         {QStringLiteral("pid"), double(QCoreApplication::applicationPid())},
         {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments.mid(1))},
         {QStringLiteral("noStartupScreen"), arguments.contains(QStringLiteral("-nostartupscreen"))},
         {QStringLiteral("activationToken"), QString::fromLatin1(Platform::ActivationToken::startToken())}});

    ConfluoSetupThread setup(m_specifier.toUtf8(), arguments);
    m_context = setup.setUp();
    // Without a context, nothing has been registered and no window has been shown.
    if (!m_context)
        return false;
    m_context->handlers().add(
        "Scriptane", Confluo::HandlerRegistry::AnySerial,
        std::make_shared<Confluo::FunctionMsgHandler>([this](Confluo::Message &message, SoString *result) {
            QString text;
            bool failed = false;
            handleMessage(message.type, message.sender, message.serialNumber, message.body, &text, &failed);
            *result = text.toUtf8();
            // A nonzero return marks the message as failed, which happens only when its script
            // evaluation raised an error.
            return failed ? 1u : 0u;
        }));
    // When there is no process thread, bring-to-front requests are ignored.
    if (const auto thread = ConfluoThread::processThread())
        thread->setBringToFront([this](const QByteArray &activationToken) {
            // The call is queued so that bringToFront runs from this object's event loop,
            // whichever thread the callback is called on.
            QMetaObject::invokeMethod(
                this, [this, activationToken] { bringToFront(activationToken); }, Qt::QueuedConnection);
        });

    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(m_role.displayName + QLatin1String(" (stand-in)"));
    auto *layout = new QVBoxLayout(m_window.get());
    const QString label = m_role.displayName + QStringLiteral(" — ") + m_specifier;
    layout->addWidget(new QLabel(label));
    m_lastRequest = new QLabel(tr("No request yet."));
    layout->addWidget(m_lastRequest);
    m_window->resize(360, 120);
    // With DRAVIA_START_BACKGROUND set to exactly "1", the window starts minimized instead of
    // being shown.
    if (qEnvironmentVariable("DRAVIA_START_BACKGROUND") == QLatin1String("1"))
        m_window->showMinimized();
    else
        m_window->show();
    m_journal->append({{QStringLiteral("event"), QStringLiteral("window")}, {QStringLiteral("label"), label}});

    // Messaging is only processed and sent from this timer, so received messages wait up to about
    // 100 ms.
    connect(&m_pumpTimer, &QTimer::timeout, this, [] { pumpLibrary(PumpMode::ProcessAndSend); });
    m_pumpTimer.start(100);
    reportStartUp();
    return true;
}

QString SuiteApp::request(const QString &function, const QVariantList &arguments)
{
    QStringList shown;
    for (const QVariant &argument : arguments)
        shown.append(argument.toStringList().isEmpty() ? argument.toString()
                                                       : argument.toStringList().join(QLatin1String(", ")));
    const QString text = function + QLatin1Char('(') + shown.join(QLatin1String("; ")) + QLatin1Char(')');
    if (m_lastRequest)
        m_lastRequest->setText(text);
    return text;
}

void SuiteApp::handleMessage(const QByteArray &type, const QByteArray &sender, quint32 serial, const QByteArray &body,
                             QString *result, bool *failed)
{
    QJsonObject entry{{QStringLiteral("type"), QString::fromUtf8(type)},
                      {QStringLiteral("sender"), QString::fromUtf8(sender)},
                      {QStringLiteral("serial"), double(serial)},
                      {QStringLiteral("body"), QString::fromUtf8(body)}};
    // The caller passes failed as false, so a command is never reported as an error.
    if (type == SyncTriggerType) {
        // The sync agent takes commands, not scripts.
        *result = request(QStringLiteral("command"), {QString::fromUtf8(body)});
    } else {
        const QJSValue value = m_engine.evaluate(QString::fromUtf8(body));
        *failed = value.isError();
        *result = value.toString();
    }
    // The journal entry keeps the outcome under "error" or "result", depending on whether the
    // evaluation failed.
    entry.insert(*failed ? QStringLiteral("error") : QStringLiteral("result"), *result);
    m_journal->append(entry);
}

void SuiteApp::reportStartUp()
{
    // Roles without a status word send no start-up notifications.
    if (m_role.statusWord.isEmpty())
        return;
    // For the word "editor", the three reports are "editor:Starting", "editor:Loading" and
    // "launched_editor:ready".
    m_reports = {m_role.statusWord + QLatin1String(":Starting"), m_role.statusWord + QLatin1String(":Loading"),
                 QLatin1String("launched_") + m_role.statusWord + QLatin1String(":ready")};
    auto *steps = new QTimer(this);
    connect(steps, &QTimer::timeout, this, [this, steps] {
        // The tick after the last report deletes the timer, so all reports take four ticks of
        // stepDelayMs; a delay of 0 sends them on consecutive event loop passes.
        if (m_reports.isEmpty()) {
            steps->deleteLater();
            return;
        }
        notifyLauncher(m_reports.takeFirst());
    });
    steps->start(m_options.stepDelayMs);
}

void SuiteApp::notifyLauncher(const QString &text)
{
    Confluo::Message message;
    message.target = m_options.launcherSpecifier.toUtf8();
    message.sender = m_specifier.toUtf8();
    // The launcher receives the report as a script call of its notification function.
    message.body = QStringLiteral("notification('%1');").arg(text).toUtf8();
    Confluo::send(message, Confluo::Launch::Never, 0, {});
    m_journal->append({{QStringLiteral("event"), QStringLiteral("notified")}, {QStringLiteral("text"), text}});
}

void SuiteApp::bringToFront(const QByteArray &activationToken)
{
    if (!m_window)
        return;
    Platform::WindowPublisher::bringForward(m_window.get(), activationToken);
    m_journal->append({{QStringLiteral("event"), QStringLiteral("broughtToFront")},
                       {QStringLiteral("activationToken"), QString::fromLatin1(activationToken)}});
}
