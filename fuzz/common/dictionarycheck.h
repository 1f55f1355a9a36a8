#pragma once

// What must hold for any dictionary, however it was read: its count agrees
// with its entries, and both writers give a file that reads back as the
// same entries.

#include "common/fuzzsupport.h"

#include "localization/dictionarywriter.h"
#include "localization/textdictionarywriter.h"
#include "localization/zstringdictionary.h"

#include <QBuffer>
#include <QMap>

#include <algorithm>
#include <tuple>
#include <vector>

namespace Fuzz {

struct DictionaryEntry
{
    QByteArray key;
    QString value;
    QString extra;

    friend bool operator==(const DictionaryEntry &, const DictionaryEntry &) = default;
    friend bool operator<(const DictionaryEntry &a, const DictionaryEntry &b)
    {
        return std::tie(a.key, a.value, a.extra) < std::tie(b.key, b.value, b.extra);
    }
};

// The live entries in the order the dictionary visits them.
inline std::vector<DictionaryEntry> dictionaryEntries(const tekvane_private::ZStringDictionary &dictionary)
{
    std::vector<DictionaryEntry> entries;
    dictionary.forEachEntry([&entries](QByteArrayView key, QStringView value, QStringView extra) {
        entries.push_back({key.toByteArray(), value.toString(), extra.toString()});
    });
    return entries;
}

inline std::vector<DictionaryEntry> sortedEntries(std::vector<DictionaryEntry> entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

inline void readDictionary(tekvane_private::ZStringDictionary &dictionary, QByteArrayView bytes)
{
    dictionary.read(tekvane::basic_irstream<char>(bytes.data(), bytes.size()));
}

inline void checkBinaryRoundTrip(const tekvane_private::ZStringDictionary &dictionary,
                                 const std::vector<DictionaryEntry> &entries, bool bigEndian)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    tekvane_private::DictionaryWriteOptions options;
    options.bigEndian = bigEndian;
    QString error;
    if (!tekvane_private::WriteZStringDictionary(dictionary, &file, options, &error))
        return; // an entry too long for the format
    tekvane_private::ZStringDictionary back;
    readDictionary(back, file.data());
    FUZZ_CHECK(back.isValid());
    FUZZ_CHECK(back.localeName() == options.localeName);
    const std::vector<DictionaryEntry> backEntries = dictionaryEntries(back);
    FUZZ_CHECK(sortedEntries(backEntries) == sortedEntries(entries));
    // The writer builds the hash index, so every key it wrote is found.
    QMap<QByteArray, int> keyCounts;
    for (const DictionaryEntry &entry : backEntries)
        ++keyCounts[entry.key];
    for (const DictionaryEntry &entry : backEntries) {
        const std::optional<QStringView> found = back.find(entry.key);
        FUZZ_CHECK(found.has_value());
        FUZZ_CHECK(keyCounts.value(entry.key) > 1 || *found == entry.value);
    }
}

// The text form holds one value per key, so only a dictionary whose keys
// are all different can come back from it whole.
inline void checkTextRoundTrip(const tekvane_private::ZStringDictionary &dictionary,
                               const std::vector<DictionaryEntry> &entries)
{
    QMap<QByteArray, QString> values;
    for (const DictionaryEntry &entry : entries)
        values.insert(entry.key, entry.value);
    if (values.size() != qsizetype(entries.size()))
        return;
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QString error;
    if (!tekvane_private::WriteTextDictionary(dictionary, &file, &error))
        return; // a key or value the text form cannot hold
    tekvane_private::ZStringDictionary back;
    readDictionary(back, file.data());
    FUZZ_CHECK(back.isValid());
    QMap<QByteArray, QString> backValues;
    for (const DictionaryEntry &entry : dictionaryEntries(back))
        backValues.insert(entry.key, entry.value);
    FUZZ_CHECK(backValues == values);
}

inline void checkDictionary(const tekvane_private::ZStringDictionary &dictionary, bool bigEndian)
{
    const std::vector<DictionaryEntry> entries = dictionaryEntries(dictionary);
    FUZZ_CHECK(qsizetype(entries.size()) == dictionary.count());
    checkBinaryRoundTrip(dictionary, entries, bigEndian);
    checkTextRoundTrip(dictionary, entries);
}

} // namespace Fuzz
