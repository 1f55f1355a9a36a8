#include "localization/dictionarywriter.h"
#include "localization/zstringdictionary.h"
#include "localization/zstringlookup.h"

#include <QBuffer>
#include <QHash>
#include <QTest>

#include <utility>
#include <vector>

using namespace tekvane_private;

namespace {

constexpr int EntryCount = 20000;
constexpr int LookupCount = 1000000;

// Keys and texts shaped like the launcher's: an area, a key, a sentence.
std::vector<std::pair<QByteArray, QString>> sampleEntries()
{
    std::vector<std::pair<QByteArray, QString>> entries;
    entries.reserve(EntryCount);
    for (int i = 0; i < EntryCount; ++i) {
        entries.emplace_back(
            "/Area" + QByteArray::number(i % 97) + "/Key" + QByteArray::number(i),
            QStringLiteral("Translated text number %1 with %2 in it").arg(i).arg(QStringLiteral("%1")));
    }
    return entries;
}

void readDictionary(ZStringDictionary &dictionary, const QByteArray &bytes)
{
    dictionary.read(tekvane::basic_irstream<char>(bytes.constData(), bytes.size()));
}

} // namespace

class bench_ZStringDictionary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loadBinaryDictionary();
    void loadPlainHash();
    void lookupDictionary();
    void lookupPlainHash();
    void lookupZStringProcessWide();

private:
    std::vector<std::pair<QByteArray, QString>> m_entries;
    QByteArray m_file;
    QList<QByteArray> m_probes;
};

void bench_ZStringDictionary::initTestCase()
{
    m_entries = sampleEntries();
    ZStringDictionary source;
    for (const auto &[key, value] : m_entries)
        source.setEntry(key, value);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(WriteZStringDictionary(source, &buffer, {}, &error));
    m_file = buffer.data();
    // One probe in eight misses, as lookups of untranslated texts do.
    for (int i = 0; i < 4096; ++i)
        m_probes.append(i % 8 == 7 ? QByteArray("/Missing/") + QByteArray::number(i)
                                   : m_entries[(i * 7919) % EntryCount].first);
}

void bench_ZStringDictionary::loadBinaryDictionary()
{
    QBENCHMARK
    {
        ZStringDictionary dictionary;
        readDictionary(dictionary, m_file);
        QCOMPARE(dictionary.count(), EntryCount);
    }
}

void bench_ZStringDictionary::loadPlainHash()
{
    QBENCHMARK
    {
        QHash<QByteArray, QString> hash;
        hash.reserve(EntryCount);
        for (const auto &[key, value] : m_entries)
            hash.insert(key, value);
        QCOMPARE(hash.size(), EntryCount);
    }
}

void bench_ZStringDictionary::lookupDictionary()
{
    ZStringDictionary dictionary;
    readDictionary(dictionary, m_file);
    qsizetype length = 0;
    QBENCHMARK
    {
        for (int i = 0; i < LookupCount; ++i) {
            if (const std::optional<QStringView> value = dictionary.find(m_probes.at(i & 4095)))
                length += value->size();
        }
    }
    QVERIFY(length > 0);
}

void bench_ZStringDictionary::lookupPlainHash()
{
    QHash<QByteArray, QString> hash;
    for (const auto &[key, value] : m_entries)
        hash.insert(key, value);
    qsizetype length = 0;
    // The same work as the dictionary's: find the text and look at it.
    QBENCHMARK
    {
        for (int i = 0; i < LookupCount; ++i) {
            const auto found = hash.constFind(m_probes.at(i & 4095));
            if (found != hash.cend())
                length += found->size();
        }
    }
    QVERIFY(length > 0);
}

void bench_ZStringDictionary::lookupZStringProcessWide()
{
    TheZStringDictionary().clear();
    readDictionary(TheZStringDictionary(), m_file);
    QList<QByteArray> zstrings;
    for (const QByteArray &probe : std::as_const(m_probes))
        zstrings.append("$$$" + probe + "=Default text");
    qsizetype length = 0;
    QBENCHMARK
    {
        for (int i = 0; i < LookupCount; ++i)
            length += LookupZString(zstrings.at(i & 4095).constData()).size();
    }
    QVERIFY(length > 0);
}

QTEST_GUILESS_MAIN(bench_ZStringDictionary)
#include "bench_zstringdictionary.moc"
