/*
 * Implements ZStringDictionary over a private state that holds entries either in hash chains or in
 * a fast array, together with validity, version, issues and the last error. Reading takes a file
 * stream or a memory stream and picks the binary or text reader by the magic prefix. Lookups,
 * edits and iteration go to whichever store is active. switchToFastArray migrates chain entries
 * into the fast array and empties the chains.
 */
#include "localization/zstringdictionary.h"

#include "localization/binarydictionaryreader_p.h"
#include "localization/dictionaryreader.h"
#include "localization/textdictionaryreader_p.h"
#include "localization/zstringdictionary_p.h"

#include <limits>

namespace tekvane_private {

void ZStringDictionaryPrivate::addIssue(DictionaryIssue issue)
{
    // Any issue marks the dictionary invalid, even after MaxIssues, when the issue itself is no
    // longer kept.
    valid = false;
    if (issues.size() < MaxIssues)
        issues.append(std::move(issue));
}

void ZStringDictionaryPrivate::textIssue(qint64 line, const QString &message, uint32_t code)
{
    addIssue({code, line, -1, message});
}

void ZStringDictionaryPrivate::binaryIssue(qint64 offset, const QString &message)
{
    addIssue({NoDictionaryError, 0, offset, message});
}

bool ZStringDictionaryPrivate::store(QByteArrayView key, QStringView value)
{
    if (usesFastArray())
        return fastArray.set(key, value);
    // The chain store has its own limits: keys up to 65535 bytes and values up to 32767 UTF-16
    // units. Anything longer returns false.
    if (key.size() > std::numeric_limits<uint16_t>::max() || value.size() > std::numeric_limits<int16_t>::max())
        return false;
    chains.store(key, value.toString());
    return true;
}

void ZStringDictionaryPrivate::switchToFastArray()
{
    if (!usesFastArray()) {
        // Each chain entry is copied into the fast array before the chains are cleared.
        chains.forEach([this](const DictionaryEntry &entry) { fastArray.set(entry.bytes(), entry.value); });
        chains.clear();
    }
    // The version becomes the library's own on every call, even when the fast array was already in
    // use.
    major = ZStringDictionary::LibraryMajorVersion;
    minor = ZStringDictionary::LibraryMinorVersion;
}

ZStringDictionary::ZStringDictionary()
    : d_ptr(std::make_unique<ZStringDictionaryPrivate>())
{ }

ZStringDictionary::~ZStringDictionary() = default;

void ZStringDictionary::read(tekvane::basic_ifstream<char> &stream)
{
    Q_D(ZStringDictionary);
    QByteArray bytes;
    bool truncated = false;
    // A read error or a cut at MaxInputBytes is recorded, but the bytes read so far are still
    // parsed.
    if (!stream.readAll(MaxInputBytes, &bytes, &truncated))
        d->binaryIssue(bytes.size(), QStringLiteral("read error"));
    if (truncated)
        d->binaryIssue(MaxInputBytes,
                       QStringLiteral("input larger than %1 bytes; the rest is ignored").arg(MaxInputBytes));
    readData(bytes);
}

void ZStringDictionary::read(const tekvane::basic_irstream<char> &stream)
{
    readData(stream.data());
}

void ZStringDictionary::readData(QByteArrayView data)
{
    Q_D(ZStringDictionary);
    // Only lastError is reset per read; issues and validity carry over from earlier reads into the
    // same object.
    d->lastError = NoDictionaryError;
    // Data starting with the binary magic goes to the binary reader. Anything else is text, whose
    // reader DictionaryReader::create picks with the default multibyte encoding.
    if (data.startsWith(BinaryMagic)) {
        ReadBinaryDictionary(data, *d);
        return;
    }
    const std::unique_ptr<DictionaryReader> reader = DictionaryReader::create(data, DefaultMultibyteEncoding());
    ReadTextDictionary(*reader, *d);
}

bool ZStringDictionary::isValid() const
{
    return d_func()->valid;
}

uint8_t ZStringDictionary::majorVersion() const
{
    return d_func()->major;
}

uint8_t ZStringDictionary::minorVersion() const
{
    return d_func()->minor;
}

std::optional<QByteArray> ZStringDictionary::localeName() const
{
    return d_func()->localeName;
}

uint32_t ZStringDictionary::lastError() const
{
    return d_func()->lastError;
}

QList<DictionaryIssue> ZStringDictionary::issues() const
{
    return d_func()->issues;
}

qsizetype ZStringDictionary::count() const
{
    Q_D(const ZStringDictionary);
    return d->usesFastArray() ? d->fastArray.liveCount() : d->chains.count();
}

std::optional<QStringView> ZStringDictionary::find(QByteArrayView key) const
{
    Q_D(const ZStringDictionary);
    if (!d->usesFastArray()) {
        const DictionaryEntry *entry = d->chains.find(key);
        return entry ? std::optional<QStringView>(entry->value) : std::nullopt;
    }
    return d->fastArray.findValue(key);
}

uint32_t ZStringDictionary::entryTotal() const
{
    // entryTotal and entryAt read only the fast array, never the chains.
    return d_func()->fastArray.entryTotal();
}

bool ZStringDictionary::entryAt(uint32_t index, QByteArray *key, QString *value) const
{
    Q_D(const ZStringDictionary);
    if (!d->fastArray.isLive(index))
        return false;
    *key = d->fastArray.keyAt(index).toByteArray();
    *value = d->fastArray.valueAt(index).toString();
    return true;
}

bool ZStringDictionary::setEntry(QByteArrayView key, QStringView value)
{
    return d_func()->store(key, value);
}

bool ZStringDictionary::removeEntry(QByteArrayView key)
{
    Q_D(ZStringDictionary);
    return d->usesFastArray() ? d->fastArray.remove(key) : d->chains.remove(key);
}

void ZStringDictionary::clear()
{
    // Replacing the whole private state also resets issues, lastError, validity and version.
    d_ptr = std::make_unique<ZStringDictionaryPrivate>();
}

void ZStringDictionary::forEachEntry(
    const std::function<void(QByteArrayView key, QStringView value, QStringView extra)> &visit) const
{
    Q_D(const ZStringDictionary);
    if (!d->usesFastArray()) {
        // Chain entries have no extra text, so an empty view is passed for it.
        d->chains.forEach([&visit](const DictionaryEntry &entry) { visit(entry.bytes(), entry.value, {}); });
        return;
    }
    const FastArray &store = d->fastArray;
    // Only live fast-array indices are visited, each with its key, value and extra text.
    store.forEachLive([&](uint32_t index) { visit(store.keyAt(index), store.valueAt(index), store.extraAt(index)); });
}

} // namespace tekvane_private
