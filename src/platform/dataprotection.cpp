/*
 * Seals and opens short texts with XChaCha20-Poly1305 under a per-user key file. loadKey() reads
 * that file and checks its owner, type and size. When it is missing, loadKey() creates it only if
 * sealing asked for it; a concurrent creator's key wins through link(). Each seal uses a random
 * nonce; the blob is laid out as format byte, nonce, ciphertext and tag, and the format byte is
 * bound as additional data. Keys and plaintext buffers are wiped after use.
 */
#include "platform/dataprotection.h"
#include "platform/debugoutput.h"

#include "platform/machinepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// A blob is a format byte, the nonce, then the sealed units with their tag;
// the format byte is authenticated along with them.
constexpr char BlobFormat = 1;
// With libsodium's sizes this is 24 nonce bytes and 16 tag bytes, so a header is 25 bytes.
constexpr qsizetype NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype TagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr qsizetype HeaderBytes = 1 + NonceBytes;

// Wiped when it goes out of use.
struct SecretKey
{
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> bytes{};
    // The key is wiped on every path out, including early returns.
    ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

enum class KeyState { Read, Missing, Unusable };

void complain(const QString &what)
{
    qCInfo(lcPlatform).noquote() << QStringLiteral("DataProtection: %1").arg(what);
}

bool sodiumReady()
{
    // sodium_init() is called once per process; its result is cached for every later call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString keyFilePath()
{
    return MachinePaths::userConfig() + QLatin1String("/dataprotection.key");
}

bool readFully(int fd, unsigned char *buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // A call interrupted by a signal is retried. A return of 0 (end of file before the whole
        // key was read) counts as failure.
        const ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

bool writeFully(int fd, const unsigned char *buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd, buffer + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

KeyState readKey(const QByteArray &path, SecretKey &key)
{
    // O_NOFOLLOW makes open() fail on a symbolic link, so a link placed at the key's name is never
    // read; it counts as Unusable rather than Missing.
    const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Unusable;
    struct stat info
    { };
    // The file must be a regular file owned by the real user and exactly one key long; anything
    // else is refused and never overwritten.
    bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid()
        && size_t(info.st_size) == key.bytes.size();
    // Only its owner may read it; a wider mode is narrowed.
    if (usable && (info.st_mode & 077) != 0)
        usable = fchmod(fd, 0600) == 0;
    usable = usable && readFully(fd, key.bytes.data(), key.bytes.size());
    close(fd);
    return usable ? KeyState::Read : KeyState::Unusable;
}

// Writes a fresh key beside the final name and links it there: a link never
// replaces, so when two processes race, the first key stays and the other
// process reads it back.
KeyState createKey(const QString &path, SecretKey &key)
{
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return KeyState::Unusable;
    QByteArray scratch = QFile::encodeName(folder + QLatin1String("/.dataprotection.key.XXXXXX"));
    // mkostemp replaces the XXXXXX with a unique name and creates the file exclusively, so two
    // creators never share a scratch file.
    const int fd = mkostemp(scratch.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return KeyState::Unusable;
    randombytes_buf(key.bytes.data(), key.bytes.size());
    // fsync runs before the link, so the key is on disk before it becomes visible under its final
    // name.
    const bool written = fchmod(fd, 0600) == 0 && writeFully(fd, key.bytes.data(), key.bytes.size()) && fsync(fd) == 0;
    close(fd);
    const QByteArray finalPath = QFile::encodeName(path);
    const int linked = written ? link(scratch.constData(), finalPath.constData()) : -1;
    // errno is saved at this point because the unlink below may change it.
    const int linkError = errno;
    // The scratch name is removed in every case; after a successful link the key remains reachable
    // under the final name.
    unlink(scratch.constData());
    if (linked == 0)
        return KeyState::Read;
    // EEXIST means another process linked its key first; that key is read back so that both
    // processes seal with the same key.
    if (written && linkError == EEXIST)
        return readKey(finalPath, key);
    return KeyState::Unusable;
}

enum class KeyAccess { ExistingOnly, CreateIfMissing };

// The user's key; made when it is missing and access allows it.
bool loadKey(SecretKey &key, KeyAccess access)
{
    if (!sodiumReady()) {
        complain(QStringLiteral("the crypto library cannot be started"));
        return false;
    }
    const QString path = keyFilePath();
    KeyState state = readKey(QFile::encodeName(path), key);
    // Opening never creates a key: with no key file, no blob could open anyway.
    if (state == KeyState::Missing && access == KeyAccess::CreateIfMissing)
        state = createKey(path, key);
    if (state == KeyState::Unusable)
        complain(QStringLiteral("the key file %1 cannot be used").arg(path));
    return state == KeyState::Read;
}

} // namespace

QByteArray protectText(const QString &text)
{
    SecretKey key;
    if (!loadKey(key, KeyAccess::CreateIfMissing))
        return QByteArray();
    // Each UTF-16 unit becomes two bytes, low byte first: "Hi" becomes 48 00 69 00.
    QByteArray plain(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        plain[2 * i] = char(unit & 0xff);
        plain[2 * i + 1] = char(unit >> 8);
    }
    // Size is 25 header bytes plus the plaintext plus 16 tag bytes; the 4-byte "Hi" gives 45.
    QByteArray blob(HeaderBytes + plain.size() + TagBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(blob.data());
    out[0] = BlobFormat;
    randombytes_buf(out + 1, NonceBytes);
    unsigned long long sealedSize = 0;
    // The format byte (out, length 1) is passed as additional data, so changing it makes
    // decryption fail; the nonce is taken from out + 1.
    const int sealed = crypto_aead_xchacha20poly1305_ietf_encrypt(
        out + HeaderBytes, &sealedSize, reinterpret_cast<const unsigned char *>(plain.constData()),
        (unsigned long long)plain.size(), out, 1, nullptr, out + 1, key.bytes.data());
    sodium_memzero(plain.data(), size_t(plain.size()));
    // A failed seal returns empty, the same result as a missing key.
    if (sealed != 0 || qsizetype(sealedSize) != plain.size() + TagBytes)
        return QByteArray();
    return blob;
}

QString unprotectText(const QByteArray &blob)
{
    // Anything shorter than 41 bytes, or with a different format byte, cannot be a blob and is
    // rejected before the key is loaded.
    if (blob.size() < HeaderBytes + TagBytes || blob.at(0) != BlobFormat)
        return QString();
    SecretKey key;
    if (!loadKey(key, KeyAccess::ExistingOnly))
        return QString();
    const auto *in = reinterpret_cast<const unsigned char *>(blob.constData());
    QByteArray plain(blob.size() - HeaderBytes - TagBytes, Qt::Uninitialized);
    unsigned long long plainSize = 0;
    // The length passed in covers ciphertext and tag; a wrong key or any altered byte makes this
    // call fail, and then an empty string is returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()), &plainSize, nullptr,
                                                   in + HeaderBytes, (unsigned long long)(blob.size() - HeaderBytes),
                                                   in, 1, in + 1, key.bytes.data())
        != 0)
        return QString();
    QString text;
    for (qsizetype i = 0; i < qsizetype(plainSize); i += 2) {
        const auto low = uchar(plain.at(i));
        const auto high = i + 1 < qsizetype(plainSize) ? uchar(plain.at(i + 1)) : uchar(0);
        const char16_t unit = char16_t(low | (high << 8));
        // Reading stops at the first zero unit, so nothing after it is returned.
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    sodium_memzero(plain.data(), size_t(plain.size()));
    return text;
}

} // namespace Platform
