#include "platform/debugoutput.h"
#include "platform/mailslot.h"

#include "platform/machinepaths.h"
#include "platform/mailslotframing.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int sendBufferSize = 256 * 1024;

constexpr size_t socketPathCapacity = sizeof(sockaddr_un::sun_path);
constexpr qsizetype fileNameLimit = 255;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

QString errorText(Mailslot::Error error)
{
    switch (error) {
    case Mailslot::Error::None:
        return QString();
    case Mailslot::Error::NameTaken:
        return QStringLiteral("the mailslot name is taken");
    case Mailslot::Error::NotFound:
        return QStringLiteral("no mailslot of that name");
    case Mailslot::Error::TooLarge:
        return QStringLiteral("the message is larger than %1 bytes").arg(Mailslot::maxMessageSize);
    case Mailslot::Error::Full:
        return QStringLiteral("the mailslot is full");
    case Mailslot::Error::NoRuntimeFolder:
        return QStringLiteral("the runtime folder is not available");
    case Mailslot::Error::SystemError:
        break;
    }
    return QStringLiteral("system error");
}

bool isPlainByte(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-';
}

// The file name for a mailslot name: readable where it fits, otherwise a
// fixed-length digest, so that every name has a file that can be bound.
QByteArray fileNameFor(const QByteArray &name, qsizetype folderLength)
{
    static const QByteArray commonPrefix = QByteArrayLiteral("\\\\.\\mailslot\\");
    QByteArray folded = name.toLower();
    if (folded.startsWith(commonPrefix))
        folded.remove(0, commonPrefix.size());
    QByteArray escaped;
    escaped.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const char ch = folded.at(i);
        // A leading dot would make "." and ".." refer to folders.
        if (isPlainByte(ch) && !(i == 0 && ch == '.')) {
            escaped.append(ch);
        } else {
            escaped.append('%');
            escaped.append(QByteArray(1, ch).toHex().toUpper());
        }
    }
    if (folderLength + 1 + escaped.size() < qsizetype(socketPathCapacity) && escaped.size() <= fileNameLimit)
        return escaped;
    // '=' never appears in a readable name, so the two forms cannot meet.
    return QByteArray("=").append(QCryptographicHash::hash(folded, QCryptographicHash::Sha256).toHex().left(40));
}

// A socket address for a path. A path longer than a socket address holds
// (a deep runtime folder) is reached through a descriptor of its folder.
class SocketAddress
{
public:
    explicit SocketAddress(const QString &path)
    {
        QByteArray encoded = QFile::encodeName(path);
        if (encoded.size() >= qsizetype(socketPathCapacity)) {
            const qsizetype slash = encoded.lastIndexOf('/');
            m_folderFd = ::open(encoded.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folderFd < 0)
                return;
            encoded = "/proc/self/fd/" + QByteArray::number(m_folderFd) + encoded.mid(slash);
            if (encoded.size() >= qsizetype(socketPathCapacity))
                return;
        }
        m_address.sun_family = AF_UNIX;
        std::memcpy(m_address.sun_path, encoded.constData(), size_t(encoded.size()));
        m_length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(encoded.size()) + 1);
    }
    ~SocketAddress()
    {
        if (m_folderFd >= 0)
            ::close(m_folderFd);
    }
    SocketAddress(const SocketAddress &) = delete;
    SocketAddress &operator=(const SocketAddress &) = delete;

    bool isValid() const { return m_length > 0; }
    const sockaddr *get() const { return reinterpret_cast<const sockaddr *>(&m_address); }
    socklen_t length() const { return m_length; }

private:
    sockaddr_un m_address{};
    socklen_t m_length = 0;
    int m_folderFd = -1;
};

class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Held while a stale socket file is replaced, so that two processes that
// find the same dead owner cannot both take the name.
class ReclaimLock
{
public:
    explicit ReclaimLock(const QString &folder)
        : m_fd(::open(QFile::encodeName(folder + QLatin1String("/.mailslot-reclaim.lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd.get() >= 0)
            while (::flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) { }
    }

private:
    Descriptor m_fd; // closing it releases the lock
};

// 0 when a live owner accepts the connection, else the connect error.
int connectError(const SocketAddress &address)
{
    const Descriptor probe(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (probe.get() < 0)
        return errno;
    return ::connect(probe.get(), address.get(), address.length()) == 0 ? 0 : errno;
}

// Sends one datagram, optionally carrying a descriptor, without waiting for
// room in the owner's queue. Returns 0 or the error number.
int sendDatagram(int fd, const char *data, qsizetype size, int attachedFd)
{
    iovec part{const_cast<char *>(data), size_t(size)};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (attachedFd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
        cmsghdr *rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &attachedFd, sizeof(int));
    }
    for (;;) {
        if (::sendmsg(fd, &header, MSG_DONTWAIT | MSG_NOSIGNAL) == ssize_t(size))
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int sendAttached(int fd, const QByteArray &message)
{
    const Descriptor file(::memfd_create("mailslot-message", MFD_CLOEXEC));
    if (file.get() < 0)
        return errno;
    qsizetype written = 0;
    while (written < message.size()) {
        const ssize_t n = ::write(file.get(), message.constData() + written, size_t(message.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += n;
    }
    const QByteArray header = MailslotFraming::attachedHeader(quint64(message.size()));
    return sendDatagram(fd, header.constData(), header.size(), file.get());
}

// Reads a message handed over in a memory file; the file must hold at
// least the number of bytes the header announces.
bool readAttached(int fd, QByteArrayView header, QByteArray *message)
{
    struct stat info
    { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const std::optional<qsizetype> size = MailslotFraming::attachedMessageSize(header, qint64(info.st_size));
    if (!size)
        return false;
    QByteArray content(*size, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::pread(fd, content.data() + done, size_t(content.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    *message = content;
    return true;
}

} // namespace

Mailslot::~Mailslot()
{
    close();
}

Mailslot::Error Mailslot::fail(Error error, const QString &text)
{
    m_error = error;
    m_errorString = text.isEmpty() ? errorText(error) : text;
    return error;
}

QString Mailslot::socketPath(const QByteArray &name)
{
    const QString folder = MachinePaths::runtimeFolder();
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    const QByteArray fileName = fileNameFor(name, QFile::encodeName(folder).size());
    return folder + QLatin1Char('/') + QFile::decodeName(fileName);
}

bool Mailslot::create(const QByteArray &name)
{
    close();
    m_error = Error::None;
    m_errorString.clear();
    const QString path = socketPath(name);
    if (path.isEmpty()) {
        fail(name.isEmpty() ? Error::SystemError : Error::NoRuntimeFolder,
             name.isEmpty() ? QStringLiteral("empty mailslot name") : QString());
        return false;
    }
    const SocketAddress address(path);
    Descriptor fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || !address.isValid()) {
        fail(Error::SystemError, systemError("socket"));
        return false;
    }
    bool bound = ::bind(fd.get(), address.get(), address.length()) == 0;
    if (!bound && errno != EADDRINUSE) {
        fail(Error::SystemError, systemError("bind"));
        return false;
    }
    if (!bound) {
        // The file exists: it is either a live owner's or left by a process
        // that died, in which case nobody accepts a connection any more.
        const ReclaimLock lock(MachinePaths::runtimeFolder());
        const int reason = connectError(address);
        if (reason == ECONNREFUSED || reason == ENOENT) {
            if (reason == ECONNREFUSED)
                ::unlink(QFile::encodeName(path).constData());
            bound = ::bind(fd.get(), address.get(), address.length()) == 0;
        }
    }
    if (!bound) {
        fail(Error::NameTaken, QString());
        return false;
    }
    // The system then tells the reader which process wrote each message.
    const int passCredentials = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_PASSCRED, &passCredentials, sizeof(passCredentials));
    m_fd = fd.release();
    m_path = path;
    return true;
}

void Mailslot::close()
{
    if (m_fd < 0)
        return;
    // Unlinking before closing keeps the file from being taken for a stale
    // one while it is still ours. One that stopped accepting has let go of
    // its file already, which may be another owner's by now.
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

void Mailslot::stopAccepting()
{
    if (m_fd < 0 || m_path.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
    // A writer still connected gets EPIPE from now on.
    ::shutdown(m_fd, SHUT_RD);
}

bool Mailslot::hasMessage() const
{
    if (m_fd < 0)
        return false;
    // Asks for the next datagram itself: a socket that stopped accepting
    // polls as readable even with nothing queued.
    return ::recv(m_fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT) >= 0;
}

bool Mailslot::read(QByteArray *message, qint64 *senderProcess)
{
    if (senderProcess)
        *senderProcess = 0;
    if (m_fd < 0)
        return false;
    const ssize_t size = ::recv(m_fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (size < 0)
        return false;
    if (size > maxMessageSize) {
        ::recv(m_fd, nullptr, 0, MSG_DONTWAIT);
        qCInfo(lcPlatform).noquote() << QStringLiteral("Mailslot: dropped a datagram of %1 bytes").arg(size);
        return false;
    }
    QByteArray datagram(size, Qt::Uninitialized);
    iovec part{datagram.data(), size_t(size)};
    // Room for the writer's credentials and a few descriptors; a datagram
    // with more is cut short by the system (which closes the rest) and dropped.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(4 * sizeof(int))];
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof(control);
    const ssize_t received = ::recvmsg(m_fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    QList<int> attached;
    if (received >= 0) {
        for (cmsghdr *c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && senderProcess
                && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                ucred credentials{};
                std::memcpy(&credentials, CMSG_DATA(c), sizeof(credentials));
                *senderProcess = credentials.pid;
            }
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                attached.append(fd);
            }
        }
    }
    const bool whole = received == size && !(header.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    bool ok = false;
    if (whole) {
        switch (MailslotFraming::frameOf(size, attached.size())) {
        case MailslotFraming::Frame::Inline:
            *message = datagram;
            ok = true;
            break;
        case MailslotFraming::Frame::Attached:
            ok = readAttached(attached.first(), datagram, message);
            break;
        case MailslotFraming::Frame::Malformed:
            break;
        }
    }
    for (int fd : std::as_const(attached))
        ::close(fd);
    if (!ok && received >= 0)
        qCInfo(lcPlatform).noquote() << QStringLiteral("Mailslot: dropped an incomplete message");
    return ok;
}

bool Mailslot::isOwnedBy(const QByteArray &name, qint64 process)
{
    const QString path = socketPath(name);
    if (path.isEmpty() || process <= 0)
        return false;
    // The system's table of local sockets gives the inode of the socket
    // bound to the path; the process owns it when one of its descriptors
    // is that socket.
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QFile::encodeName(path);
    QList<QByteArray> inodes;
    // Read whole: the system reports the size of such a file as 0. A line
    // holds seven fields, then the bound path, which may hold blanks.
    for (const QByteArray &line : table.readAll().split('\n')) {
        QList<QByteArray> fields;
        qsizetype at = 0;
        while (fields.size() < 7 && at < line.size()) {
            while (at < line.size() && line.at(at) == ' ')
                ++at;
            const qsizetype end = line.indexOf(' ', at);
            if (end < 0)
                break;
            fields.append(line.mid(at, end - at));
            at = end + 1;
        }
        if (fields.size() == 7 && line.mid(at) == wanted)
            inodes.append(fields.at(6));
    }
    // A socket that was bound to the path once, and is still open after its
    // file was removed, makes the owner ambiguous: nobody owns it then.
    if (inodes.size() != 1)
        return false;
    const QByteArray &inode = inodes.first();
    const QByteArray socketLink = "socket:[" + inode + ']';
    const QByteArray folder = "/proc/" + QByteArray::number(process) + "/fd";
    DIR *descriptors = ::opendir(folder.constData());
    if (!descriptors)
        return false;
    bool owned = false;
    while (const dirent *entry = ::readdir(descriptors)) {
        char target[64];
        const ssize_t size = ::readlinkat(::dirfd(descriptors), entry->d_name, target, sizeof(target));
        if (size > 0 && QByteArrayView(target, size) == socketLink) {
            owned = true;
            break;
        }
    }
    ::closedir(descriptors);
    return owned;
}

namespace {

struct WriteOutcome
{
    Mailslot::Error error = Mailslot::Error::None;
    QString text; // empty for the error's own text
};

// A socket connected to the mailslot of that name, or why there is none.
int connectTo(const QByteArray &name, WriteOutcome *outcome)
{
    const QString path = Mailslot::socketPath(name);
    if (path.isEmpty()) {
        *outcome = {name.isEmpty() ? Mailslot::Error::NotFound : Mailslot::Error::NoRuntimeFolder, {}};
        return -1;
    }
    const SocketAddress address(path);
    Descriptor fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || !address.isValid()) {
        *outcome = {Mailslot::Error::SystemError, systemError("socket")};
        return -1;
    }
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &sendBufferSize, sizeof(sendBufferSize));
    if (::connect(fd.get(), address.get(), address.length()) != 0) {
        *outcome = errno == ENOENT || errno == ECONNREFUSED
            ? WriteOutcome{Mailslot::Error::NotFound, {}}
            : WriteOutcome{Mailslot::Error::SystemError, systemError("connect")};
        return -1;
    }
    return fd.release();
}

// Sends the message on a connected socket: inside the datagram when it
// fits, else in a memory file.
WriteOutcome sendOn(int fd, const QByteArray &message)
{
    int result = EMSGSIZE;
    if (message.size() <= MailslotFraming::inlineLimit)
        result = sendDatagram(fd, message.constData(), message.size(), -1);
    if (result == EMSGSIZE)
        result = sendAttached(fd, message);
    switch (result) {
    case 0:
        return {};
    case EAGAIN:
        return {Mailslot::Error::Full, {}};
    case ECONNREFUSED:
    case EPIPE: // the owner stopped accepting
        return {Mailslot::Error::NotFound, {}};
    default:
        errno = result;
        return {Mailslot::Error::SystemError, systemError("send")};
    }
}

Mailslot::Error report(const WriteOutcome &outcome, QString *errorString)
{
    if (errorString)
        *errorString = outcome.text.isEmpty() ? errorText(outcome.error) : outcome.text;
    return outcome.error;
}

WriteOutcome tooLarge(const QByteArray &message)
{
    return {Mailslot::Error::TooLarge,
            QStringLiteral("the message of %1 bytes is larger than %2 bytes")
                .arg(message.size())
                .arg(Mailslot::maxMessageSize)};
}

} // namespace

Mailslot::Error Mailslot::write(const QByteArray &name, const QByteArray &message, QString *errorString)
{
    if (message.size() > maxMessageSize)
        return report(tooLarge(message), errorString);
    WriteOutcome outcome;
    const Descriptor fd(connectTo(name, &outcome));
    if (fd.get() >= 0)
        outcome = sendOn(fd.get(), message);
    return report(outcome, errorString);
}

MailslotSender::~MailslotSender()
{
    clear();
}

void MailslotSender::clear()
{
    for (const int fd : std::as_const(m_connections))
        ::close(fd);
    m_connections.clear();
}

Mailslot::Error MailslotSender::write(const QByteArray &name, const QByteArray &message, QString *errorString)
{
    if (message.size() > Mailslot::maxMessageSize)
        return report(tooLarge(message), errorString);
    // A kept connection first; when its owner has gone, the name may have a
    // new owner by now, so it is looked up again once.
    if (const auto kept = m_connections.constFind(name); kept != m_connections.cend()) {
        const WriteOutcome outcome = sendOn(*kept, message);
        if (outcome.error != Mailslot::Error::NotFound)
            return report(outcome, errorString);
        ::close(*kept);
        m_connections.remove(name);
    }
    WriteOutcome outcome;
    const int fd = connectTo(name, &outcome);
    if (fd < 0)
        return report(outcome, errorString);
    outcome = sendOn(fd, message);
    if (outcome.error == Mailslot::Error::NotFound) {
        ::close(fd);
        return report(outcome, errorString);
    }
    if (m_connections.size() >= maxConnections)
        clear();
    m_connections.insert(name, fd);
    return report(outcome, errorString);
}

} // namespace Platform
