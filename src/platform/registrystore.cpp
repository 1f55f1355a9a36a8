/*
 * Keeps the registry hives in files. load reads a hive and lays the user's overlay values over the
 * per-machine hive. modify re-reads the file under a write lock, runs the caller's edit and
 * replaces the file whole. Where the machine's file denies writing, modifyOverlay locks and
 * rewrites only the overlay, keeping there just what differs from the machine's values.
 */
#include "platform/registrystore.h"

#include "platform/atomicfile.h"
#include "platform/debugoutput.h"
#include "platform/virtualstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform::RegistryStore {

namespace {

// A missing file leaves out untouched and counts as Ok, so a hive never written reads as empty; an
// unopenable file gives Failed, an unparsable one Malformed.
Result readFile(const QString &path, RegistryHive *out, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return Result::Ok;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return Result::Failed;
    }
    QString reason;
    if (!out->parse(file.readAll(), &reason)) {
        if (error)
            *error = path + QLatin1String(": ") + reason;
        return Result::Malformed;
    }
    return Result::Ok;
}

// The user's overlay of the per-machine hive holds what the user changed.
Result modifyOverlay(const std::function<bool(RegistryHive &)> &edit)
{
    const QString overlay = overlayHiveFile();
    if (overlay.isEmpty())
        return Result::AccessDenied;
    const std::unique_ptr<QLockFile> lock = LockForWriting(overlay);
    if (!lock)
        return Result::AccessDenied;
    RegistryHive machine(Hive::LocalMachine);
    // The machine's values are the base; a failure to read them is not reported and leaves the
    // base empty or partial.
    readFile(hiveFile(Hive::LocalMachine), &machine, nullptr);
    RegistryHive own(Hive::LocalMachine);
    QString error;
    const Result read = readFile(overlay, &own, &error);
    if (read != Result::Ok) {
        qCInfo(lcPlatform).noquote() << QStringLiteral("registry: not writing %1: %2").arg(overlay, error);
        return read;
    }
    RegistryHive content = machine;
    mergeInto(content, own);
    if (!edit(content))
        return Result::Ok;
    // Only values the machine lacks or holds differently are written, so one set back to the
    // machine's value drops out: with A=1 in the machine, A=1 is not stored but A=2 is.
    return ReplaceFile(overlay, differenceFrom(content, machine).toText()) ? Result::Ok : Result::Failed;
}

} // namespace

bool isReadOnlyFile(const QString &path)
{
    struct stat info
    { };
    // A file that cannot be stat'ed, a missing one included, is not read-only; otherwise only the
    // one class of bits that applies counts, so mode 0444 owned by this user is read-only.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    if (info.st_uid == geteuid())
        return !(info.st_mode & S_IWUSR);
    if (info.st_gid == getegid())
        return !(info.st_mode & S_IWGRP);
    return !(info.st_mode & S_IWOTH);
}

QString overlayHiveFile()
{
    const QString machine = hiveFile(Hive::LocalMachine);
    return VirtualStore::deniesWriting(machine) ? VirtualStore::writablePath(machine) : QString();
}

void mergeInto(RegistryHive &base, const RegistryHive &over)
{
    for (const RegistryHive::Key *key : over.keys()) {
        // The key is made even without values, so empty keys of over appear in base too.
        base.ensureKey(key->path);
        for (const RegistryValue &value : key->values)
            base.setValue(key->path, value);
    }
}

RegistryHive differenceFrom(const RegistryHive &hive, const RegistryHive &base)
{
    RegistryHive difference(hive.hive());
    for (const RegistryHive::Key *key : hive.keys()) {
        for (const RegistryValue &value : key->values) {
            const RegistryValue *held = base.value(key->path, value.name);
            if (!held || !(*held == value))
                difference.setValue(key->path, value);
        }
    }
    return difference;
}

Result load(Hive hive, RegistryHive *out, QString *error)
{
    *out = RegistryHive(hive);
    const QString path = hiveFile(hive);
    const Result read = readFile(path, out, error);
    if (hive != Hive::LocalMachine)
        return read;
    const QString overlay = VirtualStore::readablePath(path);
    if (overlay == path)
        return read;
    RegistryHive own(hive);
    // Errors reading the overlay are ignored; the result returned speaks of the machine file only.
    readFile(overlay, &own, nullptr);
    mergeInto(*out, own);
    return read;
}

Result modify(Hive hive, const std::function<bool(RegistryHive &)> &edit)
{
    if (hive == Hive::LocalMachine && VirtualStore::deniesWriting(hiveFile(hive)))
        return modifyOverlay(edit);
    const QString path = hiveFile(hive);
    if (isReadOnlyFile(path))
        return Result::AccessDenied;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return Result::AccessDenied;
    // The same lock file as QSettings takes, so both kinds of writers queue.
    const std::unique_ptr<QLockFile> lock = LockForWriting(path);
    if (!lock)
        return Result::AccessDenied;

    RegistryHive content(hive);
    QString error;
    // Reading under the lock lets a writer that came first be seen, and a malformed file returns
    // here before anything is written.
    const Result read = readFile(path, &content, &error);
    if (read != Result::Ok) {
        qCInfo(lcPlatform).noquote() << QStringLiteral("registry: not writing %1: %2").arg(path, error);
        return read;
    }
    if (!edit(content))
        return Result::Ok;

    return ReplaceFile(path, content.toText()) ? Result::Ok : Result::Failed;
}

} // namespace Platform::RegistryStore
