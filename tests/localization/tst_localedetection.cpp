/*
 * Tests how the user interface locale is chosen. This covers reading pack.inf files from language
 * packs under an assets folder, and ordering packs by a list of language tags. It also covers
 * building that list from settings, an override or the LANGUAGE and LANG variables, and
 * DecideLocale, which weighs the installed "Locale" setting against the packs found. init gives
 * each test a fresh assets folder and clears the stored settings and the override, and
 * LanguageEnvironment sets and then restores environment variables around single tests.
 * CurrentLocale must keep its first answer even after the override changes.
 */
#include "testfiles.h"
#include "testroot.h"

#include "localization/currentlocale.h"
#include "localization/languagepack.h"
#include "localization/packordering.h"
#include "localization/preferreduilanguages.h"
#include "settings/launcherfolders.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace LocaleUtil;

namespace {

void setInstalledLocale(const QVariant &value)
{
    // An invalid QVariant removes the value, so "no value at all" differs from an empty string,
    // which is stored; sync writes the change before DecideLocale reads it.
    PtSettingsLM settings(ProductInfo::OrganizerSettingsPath());
    if (value.isValid())
        settings.setValue(QStringLiteral("Locale"), value);
    else
        settings.remove(QStringLiteral("Locale"));
    settings.sync();
}

QVariant installedLocaleValue()
{
    PtSettingsLM settings(ProductInfo::OrganizerSettingsPath());
    return settings.value(QStringLiteral("Locale"));
}

// The user's environment for one test, restored afterwards.
class LanguageEnvironment
{
public:
    LanguageEnvironment(const QByteArray &language, const QByteArray &lang)
    {
        // Saves all four variables in Names order so the destructor can restore them; LC_ALL and
        // LC_MESSAGES are then unset, which leaves only LANGUAGE and LANG set.
        for (const char *name : Names)
            m_saved.append(qgetenv(name));
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        set("LANGUAGE", language);
        set("LANG", lang);
    }
    ~LanguageEnvironment()
    {
        // A variable that held an empty string before comes back unset, since qgetenv returns
        // empty in both cases and set unsets on an empty value.
        for (int i = 0; i < 4; ++i)
            set(Names[i], m_saved.at(i));
    }

private:
    static void set(const char *name, const QByteArray &value)
    {
        // An empty value unsets the variable rather than setting it to an empty string.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // The destructor's index loop needs this order to match m_saved.
    static constexpr const char *Names[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QByteArray> m_saved;
};

} // namespace

class tst_LocaleDetection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void packInfLastLineWins();
    void packsAreEnumerated();
    void orderPacks_data();
    void orderPacks();
    void preferredLanguagesSources();
    void preferredLanguagesFromEnvironment_data();
    void preferredLanguagesFromEnvironment();
    void defaultUserLocaleName_data();
    void defaultUserLocaleName();
    void decideLocale_data();
    void decideLocale();
    void emptyLocaleIsWrittenBack();
    void currentLocaleIsDecidedOnce();
    void dictionaryPath();

private:
    QString addPack(const QString &folder, const QByteArray &prefString);

    TestRoot m_root;
    QString m_assets;
};

void tst_LocaleDetection::init()
{
    // A fresh assets folder for every test and data row.
    static int run = 0;
    // The counter is static, so it keeps rising across calls and each test and data row gets its
    // own assets folder; packs written by an earlier row never show up in a later one.
    m_assets = m_root.filePath(QStringLiteral("assets%1/").arg(++run));
    // Clears the stored tag list, the override and the installed locale, so the preferred tags
    // come from the environment unless a test sets them.
    PtSettingsCU(QStringLiteral("Software\\Velmor\\ALCID")).remove(QStringLiteral("QX4LangPref"));
    SetPreferredUILanguagesOverride(QByteArray());
    setInstalledLocale(QVariant());
}

QString tst_LocaleDetection::addPack(const QString &folder, const QByteArray &prefString)
{
    // The folder name is used both in the path and as localeid, and the lines end in CRLF.
    const QString path = m_assets + QStringLiteral("Locales/") + folder + QStringLiteral("/Support Files/pack.inf");
    writeTestFile(path, "[pack]\r\nlocaleid=" + folder.toUtf8() + "\r\nprefstring=" + prefString + "\r\n");
    return path;
}

void tst_LocaleDetection::packInfLastLineWins()
{
    const QString path = m_root.filePath(QStringLiteral("pack.inf"));
    // The later localeid must override the first one, the line with a leading space must be
    // ignored, the unrelated key must not matter, and the CRLF ending must not leave '\r' in the
    // value.
    writeTestFile(path, "localeid=1031\nprefstring=de_DE\nother=1\n localeid=ignored\nlocaleid=1036\r\n");
    LanguagePack pack;
    QVERIFY(LanguagePack::read(path, &pack));
    QCOMPARE(pack.localeId, QStringLiteral("1036"));
    QCOMPARE(pack.prefString, QStringLiteral("de_DE"));
    QCOMPARE(pack.packInfPath, path);
    // read returns false for a file that does not exist.
    QVERIFY(!LanguagePack::read(m_root.filePath(QStringLiteral("absent.inf")), &pack));
}

void tst_LocaleDetection::packsAreEnumerated()
{
    QCOMPARE(EnumerateLanguagePacks(m_assets).size(), 0);
    addPack(QStringLiteral("fr_FR"), "fr_FR");
    addPack(QStringLiteral("de_DE"), "de_DE");
    // A Locales folder without a pack.inf is not counted as a pack.
    QDir().mkpath(m_assets + QStringLiteral("Locales/no_pack/Support Files"));
    const QString unreadable = addPack(QStringLiteral("zz_unreadable"), "zz");
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    // Removing all permissions does not stop root from reading the file, so the expected count
    // depends on whether this open succeeds.
    const bool rootReadsAnyway = QFile(unreadable).open(QIODevice::ReadOnly);

    const QList<LanguagePack> packs = EnumerateLanguagePacks(m_assets);
    QCOMPARE(packs.size(), rootReadsAnyway ? 3 : 2);
    // de_DE comes first even though it was added after fr_FR.
    QCOMPARE(packs.at(0).prefString, QStringLiteral("de_DE"));
    QCOMPARE(packs.at(1).prefString, QStringLiteral("fr_FR"));
    // Gives the owner read and write access back afterwards.
    QFile::setPermissions(unreadable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void tst_LocaleDetection::orderPacks_data()
{
    QTest::addColumn<QStringList>("packs");
    QTest::addColumn<QByteArray>("preferred");
    QTest::addColumn<QStringList>("expected");
    const QStringList three{QStringLiteral("en_US"), QStringLiteral("de_DE"), QStringLiteral("fr_FR")};
    // Each tag in turn moves the pack it matches into the next place. A full language and region
    // match is preferred over a match on the language alone, and packs that no tag takes keep
    // their order after the placed ones.
    QTest::newRow("exact match moves first") << three << QByteArray("fr-FR") << QStringList{"fr_FR", "en_US", "de_DE"};
    QTest::newRow("tags place in turn") << three << QByteArray("de-DE;fr-FR") << QStringList{"de_DE", "fr_FR", "en_US"};
    QTest::newRow("language alone as last resort")
        << three << QByteArray("de-AT") << QStringList{"de_DE", "en_US", "fr_FR"};
    QTest::newRow("full match beats earlier language match")
        << QStringList{"de_AT", "de_DE"} << QByteArray("de-DE") << QStringList{"de_DE", "de_AT"};
    // zh-Hans picks zh_CN over zh_TW even though the region SG matches neither pack.
    QTest::newRow("script decides between chinese packs")
        << QStringList{"zh_TW", "zh_CN"} << QByteArray("zh-Hans-SG") << QStringList{"zh_CN", "zh_TW"};
    QTest::newRow("placed pack is not taken twice")
        << QStringList{"de_DE", "fr_FR"} << QByteArray("de-DE;de-AT") << QStringList{"de_DE", "fr_FR"};
    QTest::newRow("no match keeps the order") << three << QByteArray("ja-JP") << three;
    // Case and '-' versus '_' do not matter, and each pack keeps its own spelling in the result.
    QTest::newRow("case and separators are alike")
        << QStringList{"en_us", "DE-de"} << QByteArray("de_DE") << QStringList{"DE-de", "en_us"};
    QTest::newRow("empty list of tags") << three << QByteArray() << three;
}

void tst_LocaleDetection::orderPacks()
{
    QFETCH(QStringList, packs);
    QFETCH(QByteArray, preferred);
    QFETCH(QStringList, expected);
    QCOMPARE(OrderPacks(packs, preferred), expected);
}

void tst_LocaleDetection::preferredLanguagesSources()
{
    const LanguageEnvironment environment("", "de_DE.UTF-8");
    // With LANGUAGE empty and LANG set to de_DE.UTF-8, the list is de-DE twice followed by en-US.
    QCOMPARE(PreferredUILanguages(), QByteArray("de-DE;de-DE;en-US"));
    {
        PtSettingsCU settings(QStringLiteral("Software\\Velmor\\ALCID"));
        // A tag list stored in settings replaces the list from the environment entirely.
        settings.setValue(QStringLiteral("QX4LangPref"), QStringLiteral("fr-FR;en-US"));
        settings.sync();
    }
    QCOMPARE(PreferredUILanguages(), QByteArray("fr-FR;en-US"));
    // The override wins over settings, and setting it to empty brings back the stored list.
    SetPreferredUILanguagesOverride("ja-JP");
    QCOMPARE(PreferredUILanguages(), QByteArray("ja-JP"));
    SetPreferredUILanguagesOverride(QByteArray());
    QCOMPARE(PreferredUILanguages(), QByteArray("fr-FR;en-US"));
}

void tst_LocaleDetection::preferredLanguagesFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("expected");
    // The expected strings follow one pattern: the first preference in full language-region form,
    // then each LANGUAGE entry, then the LANG tag, then en-US. So "fr" appears as fr-FR at the
    // front and as plain fr later, and with nothing set en-US fills both places.
    QTest::newRow("LANGUAGE list before LANG")
        << QByteArray("fr:de_DE") << QByteArray("es_ES.UTF-8") << QByteArray("fr-FR;fr;de-DE;es-ES;en-US");
    // The @latin modifier becomes the Latn script subtag, so sr_CS.UTF-8@latin gives sr-Latn-CS.
    QTest::newRow("script modifier") << QByteArray() << QByteArray("sr_CS.UTF-8@latin")
                                     << QByteArray("sr-Latn-CS;sr-Latn-CS;en-US");
    // English, the language of untranslated texts, is the last fallback.
    QTest::newRow("English listed once") << QByteArray("en_GB:de") << QByteArray("de_DE.UTF-8")
                                         << QByteArray("en-GB;en-GB;de;de-DE;en-US");
    QTest::newRow("C locale ignores LANGUAGE")
        << QByteArray("fr") << QByteArray("C.UTF-8") << QByteArray("en-US;en-US");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray("en-US;en-US");
}

void tst_LocaleDetection::preferredLanguagesFromEnvironment()
{
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, expected);
    const LanguageEnvironment environment(language, lang);
    QCOMPARE(PreferredUILanguages(), expected);
}

void tst_LocaleDetection::defaultUserLocaleName_data()
{
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("japanese") << QByteArray("ja_JP.UTF-8") << QStringLiteral("ja_jp");
    // es_ES gives es_es, the name shared by table rows 68 and 69.
    QTest::newRow("spanish, traditional row first") << QByteArray("es_ES.UTF-8") << QStringLiteral("es_es");
    QTest::newRow("swiss german") << QByteArray("de_CH.UTF-8") << QStringLiteral("de_ch");
    // A language missing from the locale table gives an empty name.
    QTest::newRow("language not in the table") << QByteArray("eo.UTF-8") << QString();
}

void tst_LocaleDetection::defaultUserLocaleName()
{
    QFETCH(QByteArray, lang);
    QFETCH(QString, expected);
    const LanguageEnvironment environment("", lang);
    QCOMPARE(DefaultUserLocaleName(), expected);
}

void tst_LocaleDetection::decideLocale_data()
{
    QTest::addColumn<QVariant>("installed");
    QTest::addColumn<QList<QByteArray>>("packs");
    QTest::addColumn<QByteArray>("preferred");
    QTest::addColumn<QString>("expected");
    const QList<QByteArray> none;
    // An English installed locale such as en_GB is reported as en_us.
    QTest::newRow("English registry locale")
        << QVariant(QStringLiteral("en_GB")) << none << QByteArray() << QStringLiteral("en_us");
    QTest::newRow("registry locale") << QVariant(QStringLiteral("de_de")) << none << QByteArray()
                                     << QStringLiteral("de_de");
    QTest::newRow("registry locale in upper case")
        << QVariant(QStringLiteral("FR_FR")) << none << QByteArray() << QStringLiteral("fr_fr");
    QTest::newRow("no value at all") << QVariant() << none << QByteArray() << QStringLiteral("en_us");
    // A single pack is ignored, so the installed de_de wins even though ja-JP is preferred and a
    // ja_JP pack exists.
    QTest::newRow("one pack counts as none") << QVariant(QStringLiteral("de_de")) << QList<QByteArray>{"ja_JP"}
                                             << QByteArray("ja-JP") << QStringLiteral("de_de");
    QTest::newRow("two packs, preferred one")
        << QVariant(QStringLiteral("de_de")) << QList<QByteArray>{"de_DE", "fr_FR"} << QByteArray("fr-FR")
        << QStringLiteral("fr_fr");
    // An English pack picked by preference is reported as en_us, just like an English installed
    // locale.
    QTest::newRow("two packs, English preferred")
        << QVariant() << QList<QByteArray>{"de_DE", "en_GB"} << QByteArray("en-GB") << QStringLiteral("en_us");
    // When no tag matches either pack, the expected result is fr_fr, not ja_jp.
    QTest::newRow("two packs, none preferred")
        << QVariant() << QList<QByteArray>{"ja_JP", "fr_FR"} << QByteArray("pt-BR") << QStringLiteral("fr_fr");
}

void tst_LocaleDetection::decideLocale()
{
    QFETCH(QVariant, installed);
    QFETCH(QList<QByteArray>, packs);
    QFETCH(QByteArray, preferred);
    QFETCH(QString, expected);
    setInstalledLocale(installed);
    SetPreferredUILanguagesOverride(preferred);
    for (const QByteArray &pack : packs)
        addPack(QString::fromUtf8(pack), pack);
    const LocaleDecision decision = DecideLocale(m_assets);
    QCOMPARE(decision.locale, expected);
    // packCount must equal the number of packs written for this row, which holds because init gave
    // the row its own folder.
    QCOMPARE(decision.packCount, packs.size());
}

void tst_LocaleDetection::emptyLocaleIsWrittenBack()
{
    // The empty string is stored, not removed, so the value exists but is empty.
    setInstalledLocale(QString());
    QCOMPARE(DecideLocale(m_assets).locale, QStringLiteral("en_us"));
    // DecideLocale has written en_us back into the setting.
    QCOMPARE(installedLocaleValue().toString(), QStringLiteral("en_us"));
    // A value that is present is never rewritten.
    setInstalledLocale(QStringLiteral("en_GB"));
    QCOMPARE(DecideLocale(m_assets).locale, QStringLiteral("en_us"));
    QCOMPARE(installedLocaleValue().toString(), QStringLiteral("en_GB"));
}

void tst_LocaleDetection::currentLocaleIsDecidedOnce()
{
    addPack(QStringLiteral("de_DE"), "de_DE");
    addPack(QStringLiteral("ja_JP"), "ja_JP");
    SetPreferredUILanguagesOverride("ja-JP");
    LauncherFolders::setAssetsFolder(m_assets);
    QCOMPARE(CurrentLocale(), QStringLiteral("ja_jp"));
    // 114 is the ja_jp row of the locale table.
    QCOMPARE(CurrentLocaleIndex(), 114);
    QCOMPARE(LanguagePackCount(), 2);
    SetPreferredUILanguagesOverride("de-DE");
    // Changing the override after the first call does not change the answer.
    QCOMPARE(CurrentLocale(), QStringLiteral("ja_jp"));
}

void tst_LocaleDetection::dictionaryPath()
{
    // The locale name and zstring.dct are added below the base folder, which here already ends in
    // '/'.
    QCOMPARE(DictionaryPath(QStringLiteral("/opt/app/Assets/locale/"), QStringLiteral("de_de")),
             QStringLiteral("/opt/app/Assets/locale/de_de/zstring.dct"));
}

QTEST_GUILESS_MAIN(tst_LocaleDetection)
#include "tst_localedetection.moc"
