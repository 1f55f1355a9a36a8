/*
 * Carries files from a later launcher to the running one through a mailslot. encode writes a
 * format line followed by NUL-ended UTF-8 paths, and decode checks that framing. A notifier on the
 * open inbox calls deliverQueued, which hands each message's files to the handler;
 * closeAndDeliver, which the destructor also runs, drains what was sent before closing.
 */
#include "launcher/forwardedfiles.h"

#include "launcher/launcherlogging_p.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

namespace {

const char inboxName[] = "dravia-launcher-files";
const QByteArray formatLine = QByteArrayLiteral("dravia-launcher files 1\n");

} // namespace

namespace ForwardedFiles {

QByteArray encode(const QList<QString> &files)
{
    QByteArray message = formatLine;
    for (const QString &file : files) {
        message += file.toUtf8();
        message += '\0';
    }
    return message;
}

std::optional<QList<QString>> decode(const QByteArray &message)
{
    // A message with paths must end in NUL, so indexOf below always finds one. A bare format line
    // passes and gives no files.
    if (!message.startsWith(formatLine) || (message.size() > formatLine.size() && !message.endsWith('\0')))
        return std::nullopt;
    QList<QString> files;
    const QByteArrayView paths = QByteArrayView(message).sliced(formatLine.size());
    qsizetype start = 0;
    while (start < paths.size()) {
        const qsizetype end = paths.indexOf('\0', start);
        const QString path = QString::fromUtf8(paths.sliced(start, end - start));
        start = end + 1;
        // Checked on the receiving side, so a relative or vanished path is skipped, not opened.
        if (QDir::isAbsolutePath(path) && QFile::exists(path))
            files.append(path);
    }
    return files;
}

bool handToRunningLauncher(const QList<QString> &files, QString *why)
{
    // Only Error::None counts as handed over; any other result of the write is a failure.
    return Platform::Mailslot::write(inboxName, encode(files), why) == Platform::Mailslot::Error::None;
}

} // namespace ForwardedFiles

ForwardedFilesInbox::ForwardedFilesInbox(QObject *parent)
    : QObject(parent)
{ }

ForwardedFilesInbox::~ForwardedFilesInbox()
{
    closeAndDeliver();
}

bool ForwardedFilesInbox::open()
{
    if (!m_mailslot.create(inboxName)) {
        qCInfo(lcLauncher).noquote() << "main: no inbox for forwarded files:" << m_mailslot.errorString();
        return false;
    }
    m_notifier = new QSocketNotifier(m_mailslot.descriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ForwardedFilesInbox::deliverQueued);
    return true;
}

void ForwardedFilesInbox::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void ForwardedFilesInbox::closeAndDeliver()
{
    if (!m_mailslot.isOpen())
        return;
    // A closed inbox reads as readable for ever; nothing may watch it.
    delete m_notifier;
    m_notifier = nullptr;
    // Stops accepting before the last drain, so that drain sees every message that will arrive.
    m_mailslot.stopAccepting();
    deliverQueued();
    m_mailslot.close();
}

void ForwardedFilesInbox::deliverQueued()
{
    // A handler that runs an event loop (a message box) must not be
    // entered again; what comes meanwhile waits for its turn.
    if (m_delivering)
        return;
    m_delivering = true;
    // Turned off while reading, so it does not fire for the messages being read.
    if (m_notifier)
        m_notifier->setEnabled(false);
    QByteArray message;
    int failedReads = 0;
    // The cap of 16 failed reads ends the loop if hasMessage keeps reporting a message that read
    // cannot take.
    while (m_mailslot.hasMessage() && failedReads < 16) {
        // A message that cannot be read is dropped by the read.
        if (!m_mailslot.read(&message)) {
            ++failedReads;
            continue;
        }
        const std::optional<QList<QString>> files = ForwardedFiles::decode(message);
        if (!files) {
            qCInfo(lcLauncher).noquote() << "main: dropped a message in the inbox for forwarded files that is not one";
            continue;
        }
        qCInfo(lcLauncher).noquote()
            << QStringLiteral("main: %1 files forwarded by another launcher").arg(files->size());
        // An empty list, from a bare format line or paths that all vanished, is logged but never
        // handed on.
        if (!files->isEmpty() && m_handler)
            m_handler(*files);
    }
    if (m_notifier)
        m_notifier->setEnabled(true);
    m_delivering = false;
}
