#pragma once

#include "localization/dictionaryerror.h"
#include "localization/tekvanestreams.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace tekvane_private {

class ZStringDictionaryPrivate;

// A ZString dictionary: byte-string keys with their UTF-16 translations.
//
// It reads the text form (UTF-16 with a byte-order mark, or multibyte text)
// and the binary forms 1.0, 1.5 and 2.x. Broken content never fails a read:
// what was read before the problem stays, the dictionary turns invalid and
// issues() says what was wrong. Text and version 1 content lives in hash
// chains; version 2 content (and anything added after it) in a FastArray.
class ZStringDictionary
{
public:
    // The version of the dictionary library and of the files it writes.
    static constexpr uint8_t LibraryMajorVersion = 2;
    static constexpr uint8_t LibraryMinorVersion = 7;
    // Larger inputs are read up to this size only.
    static constexpr qint64 MaxInputBytes = qint64(512) * 1024 * 1024;

    ZStringDictionary();
    ~ZStringDictionary();
    ZStringDictionary(const ZStringDictionary &) = delete;
    ZStringDictionary &operator=(const ZStringDictionary &) = delete;

    void read(tekvane::basic_ifstream<char> &stream);
    void read(const tekvane::basic_irstream<char> &stream);

    bool isValid() const;
    // The format version of the loaded content: 0.0 when nothing binary was
    // read, 1.0 or 1.5 after a version 1 file, 2.7 after a version 2 file.
    uint8_t majorVersion() const;
    uint8_t minorVersion() const;
    // The locale name of the last version 2 file read; empty before.
    std::optional<QByteArray> localeName() const;
    // The DictionaryError code that ended the last read, else 0.
    uint32_t lastError() const;
    QList<DictionaryIssue> issues() const;

    // Live entries.
    qsizetype count() const;
    // The translation of key; the view lives until the dictionary changes.
    std::optional<QStringView> find(QByteArrayView key) const;
    // Entries of the version 2 store by global index (removed ones included
    // in the numbering); false for an index that holds no live entry.
    uint32_t entryTotal() const;
    bool entryAt(uint32_t index, QByteArray *key, QString *value) const;

    // Adds or replaces an entry; false when the key or value is too long to
    // be stored (keys up to 65535 bytes, values up to 32767 units).
    bool setEntry(QByteArrayView key, QStringView value);
    bool removeEntry(QByteArrayView key);
    // Back to empty, valid and version 0.0.
    void clear();

    // Visits the live entries with their extra data (empty when none).
    void forEachEntry(const std::function<void(QByteArrayView key, QStringView value, QStringView extra)> &visit) const;

private:
    void readData(QByteArrayView data);

    Q_DECLARE_PRIVATE(ZStringDictionary)
    std::unique_ptr<ZStringDictionaryPrivate> d_ptr;
};

} // namespace tekvane_private
