// Our membership library's content manager, reached through its exports as
// the content download reaches it: lists of a category's items, the items'
// values, downloads into a folder, and what a broken content source does.

#include "contentsourcefixture.h"
#include "membership/cstringvalue.h"
#include "membership/dmslistreader.h"
#include "membership/dmsobjectref.h"
#include "membership/dmsstringreader.h"
#include "testroot.h"

#include <QDir>
#include <QLibrary>
#include <QTest>

namespace Fixture = ContentSourceFixture;
using DMS::ObjectRef;

namespace {

QString itemString(Dms::Object *item, int slot)
{
    ObjectRef value;
    if (Dms::call<Dms::GetItemStringFn>(item, slot, value.receive()) != Dms::Ok) {
        value.abandon();
        return QStringLiteral("<none>");
    }
    return DMS::StringValueText(value.get());
}

ObjectRef stringValue(const QString &text)
{
    return ObjectRef(DMS::CStringValue::create(text.toStdString()));
}

QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Loads the library once for the whole run. Before each test it rebuilds the content source on
// disk and opens a fresh content manager.
class tst_DmsContentSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void entryPointsCheckTheirArguments();
    void listsACategory();
    void emptyCategories_data();
    void emptyCategories();
    void download_data();
    void download();
    void notesOnlyTheDownloadTag();

private:
    void writeItem(const QString &folder, const QByteArray &description, const QStringList &files);
    // "name|fileBase|version|state" for every item of a category.
    QStringList listed(uint32_t category, Dms::Result *result);

    // The machine root of this test; the staging folders for downloads go under it.
    TestRoot m_root;
    QLibrary m_library{QStringLiteral(DMS_LIBRARY)};
    Dms::GetLibraryInterfaceFn m_libraryInterface = nullptr;
    Dms::GetContentManagerFn m_contentManager = nullptr;
    // The content manager that init() opens for each test; the tests' calls go through it.
    ObjectRef m_manager;
};

// If the library fails to load or either export is missing, the whole run fails here, because
// every later test calls through these pointers.
void tst_DmsContentSource::initTestCase()
{
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_libraryInterface = reinterpret_cast<Dms::GetLibraryInterfaceFn>(m_library.resolve(Dms::GetLibraryInterfaceName));
    m_contentManager = reinterpret_cast<Dms::GetContentManagerFn>(m_library.resolve(Dms::GetContentManagerName));
    QVERIFY(m_libraryInterface && m_contentManager);
}

void tst_DmsContentSource::writeItem(const QString &folder, const QByteArray &description, const QStringList &files)
{
    // QByteArray() is null and skips item.ini, while an empty but non-null array would still write
    // an empty one.
    if (!description.isNull())
        QVERIFY(Fixture::writeFile(folder + QStringLiteral("/item.ini"), description));
    for (const QString &file : files)
        QVERIFY(Fixture::writeFile(folder + QLatin1Char('/') + file, "content of " + file.toUtf8()));
}

// Builds seven wspd items with one case each: full description, withdrawn, set to fail, no
// description, a file base leading upward, no metadata with an unreadable state, and a garbage
// description. It also adds a stray file, one wsnp item and a file outside both categories.
void tst_DmsContentSource::init()
{
    // Releases the previous test's manager before clear() removes the folder it reads.
    m_manager.reset();
    Fixture::clear();
    // Empty lines give a dms.ini that holds only the log setting, and the previous log is deleted.
    QVERIFY(Fixture::configure({}));
    writeItem("wspd/a-quick", "name=Quick Fixes\nfileBase=QuickFixes\nversion=2.1\nstate=1\n",
              {"QuickFixes.swf", "QuickFixes.metadata.xml"});
    writeItem("wspd/b-old", "name=OldPod\nfileBase=OldPod\nversion=1.0\nstate=0\n",
              {"OldPod.swf", "OldPod.metadata.xml"});
    writeItem("wspd/c-broken", "name=Broken\nfailDownload=1\n", {"Broken.swf", "Broken.metadata.xml"});
    writeItem("wspd/d-bare", QByteArray(), {"d-bare.swf", "d-bare.metadata.xml"});
    writeItem("wspd/e-escape", "name=Escape\nfileBase=../../escaped\n", {});
    writeItem("wspd/f-nometa", "name=NoMeta\nstate=zz\n", {"NoMeta.swf"});
    // Sixteen bytes, given by length because the literal holds a zero byte. They include a
    // non-UTF-8 byte, an unclosed section header and a key without '='.
    writeItem("wspd/g-garbage", QByteArray("\0\xff=\n\n[item\nname\n", 16), {});
    // A plain file directly in the category folder, not an item folder; listsACategory expects it
    // not to appear.
    QVERIFY(Fixture::writeFile("wspd/stray.txt", "not an item"));
    writeItem("wsnp/other", "name=Other\n", {});
    // The target of Escape's file base: from wspd/e-escape, "../../escaped" climbs back to the
    // content source root, where this file sits.
    QVERIFY(Fixture::writeFile("escaped.swf", "outside"));
    // Both the Ok result and a non-null manager are required, so every test starts with a usable
    // manager.
    QVERIFY(m_contentManager(m_manager.receive()) == Dms::Ok && m_manager);
}

void tst_DmsContentSource::entryPointsCheckTheirArguments()
{
    // Null out pointers are refused by both exports rather than written through.
    QCOMPARE(m_contentManager(nullptr), Dms::ErrorResult);
    QCOMPARE(m_libraryInterface(nullptr, 1), Dms::ErrorResult);
    Dms::Object *out = m_manager.get();
    // out starts non-null so the check below shows that a refused version sets it to null.
    QCOMPARE(m_libraryInterface(&out, 2), Dms::ErrorResult);
    QCOMPARE(out, nullptr);
    ObjectRef library;
    QCOMPARE(m_libraryInterface(library.receive(), Dms::LibraryInterfaceVersion), Dms::Ok);
    uint32_t *nowhere = nullptr;
    // A null out pointer is refused even on a slot the object offers.
    QCOMPARE(Dms::call<Dms::IsCompatibleFn>(library.get(), Dms::IsCompatibleSlot, nowhere), Dms::ErrorResult);
    // Slots it does not offer answer 'erro'.
    QCOMPARE(Dms::call<Dms::ShutDownFn>(library.get(), 4), Dms::ErrorResult);
    QCOMPARE(Dms::call<Dms::ShutDownFn>(m_manager.get(), 7), Dms::ErrorResult);
    // The same null out-pointer rule holds for the item list, with a null filter as well.
    Dms::Object **noList = nullptr;
    QCOMPARE(Dms::call<Dms::GetItemsFn>(m_manager.get(), Dms::GetItemsSlot, Dms::WelcomePodsTag, nullptr, noList),
             Dms::ErrorResult);
}

// Lists a category through an empty-string filter and turns each pair into one line. A value that
// is not a content item becomes "<not an item>", and a key that differs from the item's name adds
// "<key differs>" after its line. *result ends as the walk's result, or as the GetItems result
// when that failed.
QStringList tst_DmsContentSource::listed(uint32_t category, Dms::Result *result)
{
    QStringList items;
    ObjectRef filter = stringValue(QString());
    ObjectRef list;
    *result = Dms::call<Dms::GetItemsFn>(m_manager.get(), Dms::GetItemsSlot, category, filter.get(), list.receive());
    if (*result != Dms::Ok || !list)
        return items;
    *result = DMS::ForEachPair(list.get(), [&](Dms::Object *key, Dms::Object *value) {
        ObjectRef item;
        if (Dms::call<Dms::QueryInterfaceFn>(value, Dms::QueryInterfaceSlot, Dms::ContentItemTag, item.receive())
            != Dms::Ok) {
            item.abandon();
            items.append(QStringLiteral("<not an item>"));
            return true;
        }
        int32_t state = -1;
        // state stays -1 when the item does not answer, so the line then ends in "|-1".
        Dms::call<Dms::GetStateFn>(item.get(), Dms::ItemStateSlot, &state);
        const QString name = itemString(item.get(), Dms::ItemNameSlot);
        items.append(QStringList{name, itemString(item.get(), Dms::ItemFileBaseSlot),
                                 itemString(item.get(), Dms::ItemVersionSlot), QString::number(state)}
                         .join(QLatin1Char('|')));
        if (DMS::StringValueText(key) != name)
            items.append(QStringLiteral("<key differs>"));
        return true;
    });
    return items;
}

// Missing fields fall back to the folder name for name and file base, "1" for version and 1 for
// state. f-nometa's "zz" also yields 1. Broken has a name but no file base, so the name serves as
// file base ("Broken|Broken|1|1"). Escape's file base is listed as written. stray.txt and the wsnp
// item are absent.
void tst_DmsContentSource::listsACategory()
{
    Dms::Result result = Dms::ErrorResult;
    QCOMPARE(listed(Dms::WelcomePodsTag, &result),
             QStringList({
                 "Quick Fixes|QuickFixes|2.1|1",
                 "OldPod|OldPod|1.0|0",
                 "Broken|Broken|1|1",
                 "d-bare|d-bare|1|1",
                 "Escape|../../escaped|1|1",
                 "NoMeta|NoMeta|1|1",
                 "g-garbage|g-garbage|1|1",
             }));
    QCOMPARE(result, Dms::Ok);
    QCOMPARE(listed(Dms::NonMemberPodsTag, &result), QStringList({"Other|Other|1|1"}));

    // An item is a content item and nothing else.
    ObjectRef list;
    // A null filter is accepted just as the empty string is.
    QCOMPARE(
        Dms::call<Dms::GetItemsFn>(m_manager.get(), Dms::GetItemsSlot, Dms::WelcomePodsTag, nullptr, list.receive()),
        Dms::Ok);
    ObjectRef iterator;
    QCOMPARE(Dms::call<Dms::GetIteratorFn>(list.get(), Dms::GetIteratorSlot, iterator.receive()), Dms::Ok);
    list.reset(); // the iterator keeps the list
    ObjectRef key;
    ObjectRef value;
    QCOMPARE(Dms::call<Dms::NextFn>(iterator.get(), Dms::NextSlot, key.receive(), value.receive()), Dms::Ok);
    Dms::Object *out = m_manager.get();
    QCOMPARE(Dms::call<Dms::QueryInterfaceFn>(value.get(), Dms::QueryInterfaceSlot, Dms::StringTag, &out),
             Dms::ErrorResult);
    QCOMPARE(out, nullptr);
    QCOMPARE(Dms::call<Dms::QueryInterfaceFn>(key.get(), Dms::QueryInterfaceSlot, Dms::StringTag, &out), Dms::Ok);
    ObjectRef(out).reset();
}

// Four ways to an empty category, each expected to give Ok and no items: no content source at all,
// a tag with no folder, a tag whose text would be a relative path, and tag 0.
void tst_DmsContentSource::emptyCategories_data()
{
    QTest::addColumn<bool>("contentSource");
    QTest::addColumn<uint>("category");
    QTest::newRow("no content source") << false << uint(Dms::WelcomePodsTag);
    QTest::newRow("category without a folder") << true << uint(Dms::ApplicationMoviesTag);
    QTest::newRow("tag that is no folder name") << true << uint(Dms::Tag("../."));
    QTest::newRow("zero tag") << true << 0u;
}

void tst_DmsContentSource::emptyCategories()
{
    QFETCH(bool, contentSource);
    QFETCH(uint, category);
    // clear() removes dms.ini together with the items, so the manager opened in init() finds
    // nothing.
    if (!contentSource)
        Fixture::clear();
    Dms::Result result = Dms::ErrorResult;
    QCOMPARE(listed(category, &result), QStringList());
    QCOMPARE(result, Dms::Ok);
}

// The file lists are in name order, because fileNames() sorts: ".metadata.xml" comes before
// ".swf".
void tst_DmsContentSource::download_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("by its name, as its file base")
        << "Quick Fixes" << QStringList{"QuickFixes.metadata.xml", "QuickFixes.swf"};
    QTest::newRow("described by its folder only") << "d-bare" << QStringList{"d-bare.metadata.xml", "d-bare.swf"};
    QTest::newRow("withdrawn items still download") << "OldPod" << QStringList{"OldPod.metadata.xml", "OldPod.swf"};
    QTest::newRow("configured to fail") << "Broken" << QStringList();
    QTest::newRow("metadata missing: neither file") << "NoMeta" << QStringList();
    QTest::newRow("file base leading outside") << "Escape" << QStringList();
    QTest::newRow("no such item") << "Nobody" << QStringList();
    QTest::newRow("names are exact") << "quick fixes" << QStringList();
}

// Each row downloads into its own staging folder named after its data tag. Success must match a
// non-empty expected list, and a failure must leave the folder without files.
void tst_DmsContentSource::download()
{
    QFETCH(QString, name);
    QFETCH(QStringList, files);

    const QString staging = m_root.filePath(QStringLiteral("staging/") + QString::fromLatin1(QTest::currentDataTag()));
    ObjectRef itemName = stringValue(name);
    ObjectRef folder = stringValue(staging);
    const Dms::Result result = Dms::call<Dms::DownloadFn>(m_manager.get(), Dms::DownloadSlot, Dms::WelcomePodsTag,
                                                          itemName.get(), folder.get());
    QCOMPARE(result == Dms::Ok, !files.isEmpty());
    // For failing rows the staging folder may not exist; QDir then lists nothing, which equals the
    // empty expectation.
    QCOMPARE(fileNames(staging), files);
    for (const QString &file : files) {
        QFile copy(staging + QLatin1Char('/') + file);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), "content of " + file.toUtf8());
    }
    // The Escape row must not place escaped.swf under the test root.
    QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("escaped.swf"))));
    // The log names the category by its folder, "wspd". A failure reads, for example,
    // "download-failed wspd quick fixes".
    QCOMPARE(Fixture::logLines().last(),
             (files.isEmpty() ? QStringLiteral("download-failed wspd ") : QStringLiteral("download wspd ")) + name);
    // The same category only: the item is not among the others.
    QCOMPARE(Dms::call<Dms::DownloadFn>(m_manager.get(), Dms::DownloadSlot, Dms::NonMemberPodsTag, itemName.get(),
                                        folder.get()),
             Dms::ErrorResult);
}

// Other is the only item in wsnp. Only DownloadStartTag is noted, so exactly one of the two calls
// succeeds, and the log ends with the category folder and the item name.
void tst_DmsContentSource::notesOnlyTheDownloadTag()
{
    ObjectRef list;
    QCOMPARE(
        Dms::call<Dms::GetItemsFn>(m_manager.get(), Dms::GetItemsSlot, Dms::NonMemberPodsTag, nullptr, list.receive()),
        Dms::Ok);
    int noted = 0;
    DMS::ForEachPair(list.get(), [&](Dms::Object *, Dms::Object *item) {
        if (Dms::call<Dms::NoteFn>(item, Dms::ItemNoteSlot, Dms::DownloadStartTag) == Dms::Ok)
            ++noted;
        if (Dms::call<Dms::NoteFn>(item, Dms::ItemNoteSlot, Dms::ContentItemTag) == Dms::Ok)
            ++noted;
        return true;
    });
    QCOMPARE(noted, 1);
    QCOMPARE(Fixture::logLines().last(), QString("note wsnp Other"));
}

QTEST_GUILESS_MAIN(tst_DmsContentSource)
#include "tst_dmscontentsource.moc"
