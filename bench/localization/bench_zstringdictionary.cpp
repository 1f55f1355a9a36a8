#include "localization/dictionarywriter.h"
#include "localization/zstringdictionary.h"
#include "localization/zstringlookup.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QHash>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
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

constexpr int Rounds = 11;

// Times ours and the baseline in turns, round after round, so that whatever
// else the machine does falls on both, and prints the median and the range
// of each with the ratio of the medians.
void takeTurns(const char *work, const std::function<void()> &ours, const std::function<void()> &baseline)
{
    std::vector<double> oursMs;
    std::vector<double> baselineMs;
    for (int round = 0; round < Rounds; ++round) {
        for (const auto &[run, times] : {std::pair{&ours, &oursMs}, std::pair{&baseline, &baselineMs}}) {
            QElapsedTimer timer;
            timer.start();
            (*run)();
            times->push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    for (std::vector<double> *times : {&oursMs, &baselineMs})
        std::sort(times->begin(), times->end());
    const auto median = [](const std::vector<double> &times) { return times[times.size() / 2]; };
    std::printf("%s, %d rounds each, taking turns:\n"
                "  dictionary %8.2f ms median (%.2f-%.2f)\n"
                "  QHash      %8.2f ms median (%.2f-%.2f)\n"
                "  dictionary / QHash: %.2fx\n",
                work, Rounds, median(oursMs), oursMs.front(), oursMs.back(), median(baselineMs), baselineMs.front(),
                baselineMs.back(), median(oursMs) / median(baselineMs));
}

} // namespace

class bench_ZStringDictionary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void load();
    void lookups();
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
    // One probe in eight misses, as lookups of untranslated texts do. The
    // probes are keys of their own, as the launcher's come from its texts:
    // a copy sharing the hash's key would let the hash compare a key with
    // itself, already in the cache.
    for (int i = 0; i < 4096; ++i) {
        const QByteArray &key = m_entries[(i * 7919) % EntryCount].first;
        m_probes.append(i % 8 == 7 ? QByteArray("/Missing/") + QByteArray::number(i)
                                   : QByteArray(key.constData(), key.size()));
    }
}

// A binary dictionary file in memory read, against the same entries
// inserted into a hash.
void bench_ZStringDictionary::load()
{
    qsizetype count = 0;
    takeTurns(
        "Load 20,000 entries",
        [&] {
            ZStringDictionary dictionary;
            readDictionary(dictionary, m_file);
            count += dictionary.count();
        },
        [&] {
            QHash<QByteArray, QString> hash;
            hash.reserve(EntryCount);
            for (const auto &[key, value] : m_entries)
                hash.insert(key, value);
            count += hash.size();
        });
    QCOMPARE(count, qsizetype(2 * Rounds * EntryCount));
}

// The same work on both sides: find the text and look at it.
void bench_ZStringDictionary::lookups()
{
    ZStringDictionary dictionary;
    readDictionary(dictionary, m_file);
    QHash<QByteArray, QString> hash;
    for (const auto &[key, value] : m_entries)
        hash.insert(key, value);
    qsizetype dictionaryLength = 0;
    qsizetype hashLength = 0;
    takeTurns(
        "One million lookups",
        [&] {
            for (int i = 0; i < LookupCount; ++i) {
                if (const std::optional<QStringView> value = dictionary.find(m_probes.at(i & 4095)))
                    dictionaryLength += value->size();
            }
        },
        [&] {
            for (int i = 0; i < LookupCount; ++i) {
                const auto found = hash.constFind(m_probes.at(i & 4095));
                if (found != hash.cend())
                    hashLength += found->size();
            }
        });
    QVERIFY(dictionaryLength > 0);
    QCOMPARE(dictionaryLength, hashLength);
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
