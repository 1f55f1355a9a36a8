/*
 * Tests the country selection dialog, the one-time decision that shows it, and where that decision
 * is kept. FakeProducts answers the installed-product query through
 * InstalledProducts::setInstance, and the handler given to DialogAnswerer plays the user whenever
 * the dialog named countrySelection appears. The helpers write stored countries before a run and
 * create or read marker files around it. init gives each test a fresh TestRoot, and cleanup clears
 * the product instance. The whole test object runs under an en_US.UTF-8 locale, which single rows
 * may override.
 */
#include "platform/geography.h"
#include "settings/inifile.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "testroot.h"
#include "ui/countrydecision.h"
#include "ui/countrystorage.h"
#include "ui/installedproducts.h"
#include "ui/launcherstatebutton.h"
#include "ui/ptdropdowncombobox.h"
#include "ui/ptlaunchercountryselectdlg.h"
#include "uitestsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Answers from the installed set and records every specifier it is asked about, so a test can
// check that both products were queried.
class FakeProducts : public InstalledProducts
{
public:
    bool isInstalled(const QString &specifier) override
    {
        asked.insert(specifier);
        return installed.contains(specifier);
    }

    QSet<QString> installed;
    QSet<QString> asked;
};

const QString EditorSpecifier = QStringLiteral("zaveditor-9.0");
const QString VideoSpecifier = QStringLiteral("kinetradravia-9.0");

// A null value removes the variable instead of setting it to an empty string, so a variable that
// qgetenv found unset stays unset after restoring.
void setEnvironment(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// Sets the user's language for one test and puts the old one back.
class UserLanguage
{
public:
    // LANGUAGE is cleared so that only LC_ALL decides the language; both old values are read
    // before anything changes, and the destructor puts them back.
    explicit UserLanguage(const QByteArray &locale)
        : m_language(qgetenv("LANGUAGE"))
        , m_all(qgetenv("LC_ALL"))
    {
        qunsetenv("LANGUAGE");
        qputenv("LC_ALL", locale);
    }
    ~UserLanguage()
    {
        setEnvironment("LANGUAGE", m_language);
        setEnvironment("LC_ALL", m_all);
    }

private:
    QByteArray m_language;
    QByteArray m_all;
};

void writeStoredCountry(const QString &country)
{
    QVERIFY(IniFile(ProductInfo::IniFilePath()).WriteIni("ZAVInformation", "Country", country));
}

void writeStoredVideoCountry(const QString &country)
{
    PtSettingsLM settings("software\\velmor\\kinetra dravia\\9.0");
    settings.setValue("Country", country);
    settings.sync();
}

// mkpath runs first in the &&, so the file is only opened once its folder exists; the marker is
// left as an empty file.
bool touch(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(name));
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly);
}

bool markerExists(const QString &folder, const QString &name)
{
    return QFileInfo::exists(QDir(folder).filePath(name));
}

// A missing file reads as an empty string, which compares equal to the null QString that
// decidesOnce expects when nothing was stored.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The country dialog, the one-time country decision and where it is kept.
class tst_CountrySelect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void isOnePerProcess();
    void namesCountriesInTheUsersLanguage_data();
    void namesCountriesInTheUsersLanguage();
    void ordersNamesByCodeUnits();
    void drawsTheChromeArrow_data();
    void drawsTheChromeArrow();
    void preselectsTheLocalesCountry_data();
    void preselectsTheLocalesCountry();
    void decidesOnce_data();
    void decidesOnce();
    void createsMissingMarkerFolders();
    void nothingCountsAsInstalledWithoutAnAnswerer();
    void knowsTheMembershipCountry_data();
    void knowsTheMembershipCountry();

private:
    ChromeImages m_images;
    std::unique_ptr<TestRoot> m_root;
    // Held as a member so every test sees English names unless a row swaps the language for its
    // own span.
    UserLanguage m_language{"en_US.UTF-8"};
};

void tst_CountrySelect::init()
{
    m_root = std::make_unique<TestRoot>();
}

void tst_CountrySelect::cleanup()
{
    // Drops the pointer to the test's stack FakeProducts, which no longer exists once the test
    // function has returned, so no later test queries it.
    InstalledProducts::setInstance(nullptr);
    m_root.reset();
}

void tst_CountrySelect::isOnePerProcess()
{
    PtLauncherCountrySelectDlg *dialog = PtLauncherCountrySelectDlg::instance();
    // A second call must return the same dialog, which is why decidesOnce can ask instance()
    // afterwards whether it is still visible.
    QCOMPARE(PtLauncherCountrySelectDlg::instance(), dialog);
    QCOMPARE(dialog->objectName(), QString("countrySelection"));
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!dialog->windowIcon().isNull());
    QVERIFY(dialog->findChild<LauncherStateButton *>("mainwindow.closebutton"));
    QVERIFY(dialog->findChild<QLabel *>());
    QCOMPARE(dialog->findChild<QLabel *>()->text(), QString("Please select your Country/Region:"));
    QCOMPARE(dialog->okButton()->text(), QString("OK"));
}

void tst_CountrySelect::namesCountriesInTheUsersLanguage_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("geoId");
    // Each row names one country in the row's language together with its id; the C locale falls
    // back to English names.
    QTest::newRow("English") << QByteArray("en_GB.UTF-8") << "United States"
                             << "244";
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << "Deutschland"
                            << "94";
    QTest::newRow("French") << QByteArray("fr_FR.UTF-8") << u"Japon"_qs << "122";
    QTest::newRow("no language set") << QByteArray("C") << "Germany"
                                     << "94";
}

void tst_CountrySelect::namesCountriesInTheUsersLanguage()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, name);
    QFETCH(QString, geoId);
    UserLanguage language(locale);
    PtLauncherCountrySelectDlg *dialog = PtLauncherCountrySelectDlg::instance();
    // The list is filled after the language is swapped, because the names come from the language
    // in force.
    dialog->fillCountries();
    QCOMPARE(dialog->countries().value(name), geoId);
    // Every nation, each under a name of its own.
    QCOMPARE(dialog->countries().size(), qsizetype(Platform::Geography::nations().size()));
}

void tst_CountrySelect::ordersNamesByCodeUnits()
{
    PtLauncherCountrySelectDlg *dialog = PtLauncherCountrySelectDlg::instance();
    dialog->fillCountries();
    dialog->preselectForLocale("en_us");
    const QComboBox *combo = dialog->comboBox();
    QCOMPARE(combo->count(), dialog->countries().size());
    // The comparison is strict, so it also proves that no two entries share a name.
    for (int i = 1; i < combo->count(); ++i)
        QVERIFY2(combo->itemText(i - 1) < combo->itemText(i), qPrintable(combo->itemText(i)));
    // Code units, not the language's collation: the letter Å comes after Z.
    const int zimbabwe = combo->findText("Zimbabwe");
    // U+00C5 is above every ASCII letter as a UTF-16 code unit, so code unit order puts it after
    // Zimbabwe.
    const int aland = combo->findText(u"Åland Islands"_qs);
    QVERIFY(zimbabwe >= 0 && aland >= 0);
    QVERIFY(aland > zimbabwe);
    QCOMPARE(combo->itemData(aland).toString(), QString("10028789"));
}

void tst_CountrySelect::drawsTheChromeArrow_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("image");
    // Each row pairs a mouse state with the arrow image the combo box must choose for it.
    QTest::newRow("normal") << "normal" << int(LauncherPixmaps::DropDownNormal);
    QTest::newRow("hover") << "hover" << int(LauncherPixmaps::DropDownHover);
    QTest::newRow("pressed") << "pressed" << int(LauncherPixmaps::DropDownPressed);
}

void tst_CountrySelect::drawsTheChromeArrow()
{
    QFETCH(QString, state);
    QFETCH(int, image);
    QWidget window;
    PtDropDownComboBox combo(&window);
    combo.addItems({"One", "Two"});
    combo.resize(200, combo.sizeHint().height());
    window.resize(240, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A known start: the mouse over the combo box, then away from it.
    QTest::mouseMove(&combo, QPoint(5, 5));
    QTest::mouseMove(&window, QPoint(230, 55));
    QTRY_VERIFY(!combo.underMouse());
    // The arrow sinks when the press is on it.
    const QPoint onArrow(combo.width() - 8, combo.height() / 2);
    if (state == "hover") {
        QTest::mouseMove(&combo, onArrow);
        QTRY_VERIFY(combo.underMouse());
    } else if (state == "pressed") {
        // The press lands on the arrow and may open the popup, which the end of the test closes
        // again.
        QTest::mousePress(&combo, Qt::LeftButton, {}, onArrow);
    }
    QCOMPARE(combo.arrowImage(), image);

    // The arrow's opaque pixels are the image's, right-aligned in the box.
    const QImage shot = combo.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage arrow = gLauncherPixmaps->image(image).convertToFormat(QImage::Format_ARGB32);
    bool found = false;
    // Slides the arrow's box leftward from flush right to the middle, centred vertically; for
    // example, a 200 pixel shot and a 16 pixel arrow try x from 184 down to 101.
    for (int x = shot.width() - arrow.width(); x > shot.width() / 2 && !found; --x) {
        const int y = (shot.height() - arrow.height()) / 2;
        bool matches = true;
        for (int ay = 0; ay < arrow.height() && matches; ++ay) {
            for (int ax = 0; ax < arrow.width() && matches; ++ax) {
                // Only fully opaque arrow pixels are compared, because translucent ones blend with
                // whatever is painted beneath them.
                if (qAlpha(arrow.pixel(ax, ay)) == 255)
                    matches = shot.pixel(x + ax, y + ay) == arrow.pixel(ax, ay);
            }
        }
        found = matches;
    }
    QVERIFY(found);
    combo.hidePopup();
}

void tst_CountrySelect::preselectsTheLocalesCountry_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("geoId");
    // Rows with an empty id expect no country: en_us in either case, a region that is no nation,
    // an unknown pair and the empty string.
    QTest::newRow("en_us has none") << "en_us"
                                    << "";
    QTest::newRow("EN_US has none") << "EN_US"
                                    << "";
    QTest::newRow("German") << "de_de"
                            << "94";
    QTest::newRow("Swiss German") << "de_ch"
                                  << "223";
    QTest::newRow("French Canadian") << "fr_ca"
                                     << "39";
    QTest::newRow("Spanish, United States") << "es_us"
                                            << "244";
    QTest::newRow("Japanese") << "ja_jp"
                              << "122";
    QTest::newRow("Chinese, Taiwan") << "zh_tw"
                                     << "237";
    QTest::newRow("Serbian, retired region") << "sr_cs"
                                             << "271";
    QTest::newRow("Caribbean is no nation") << "en_cb"
                                            << "";
    QTest::newRow("not in the locale table") << "xx_yy"
                                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_CountrySelect::preselectsTheLocalesCountry()
{
    QFETCH(QString, locale);
    QFETCH(QString, geoId);
    QCOMPARE(PtLauncherCountrySelectDlg::countryForLocale(locale), geoId);

    PtLauncherCountrySelectDlg *dialog = PtLauncherCountrySelectDlg::instance();
    dialog->fillCountries();
    dialog->preselectForLocale(locale);
    const QComboBox *combo = dialog->comboBox();
    // Without a country of its own the first name is current.
    QCOMPARE(combo->currentIndex(), geoId.isEmpty() ? 0 : combo->findData(geoId));
    // selectedCountry must follow the combo box's current data, both after preselection and after
    // the index is changed by hand.
    QCOMPARE(QString::fromStdString(dialog->selectedCountry()), combo->currentData().toString());

    dialog->comboBox()->setCurrentIndex(5);
    QCOMPARE(QString::fromStdString(dialog->selectedCountry()), combo->itemData(5).toString());
}

void tst_CountrySelect::decidesOnce_data()
{
    // The rows give which products are installed, the country each store already holds, what the
    // user picks and which of the two stores must be written.
    QTest::addColumn<bool>("editor");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("storedVideo");
    QTest::addColumn<QString>("choice"); // empty: closed with the title bar's button
    QTest::addColumn<bool>("storesOurs");
    QTest::addColumn<bool>("storesVideo");

    // A store is written only when its product is installed and no country is stored for it yet.
    // The dialog appears once if either store needs it, and not at all otherwise, as in the both
    // decided row.
    QTest::newRow("editor, United States") << true << "" << false << ""
                                           << "244" << true << false;
    QTest::newRow("editor, Germany") << true << "" << false << ""
                                     << "94" << true << false;
    // Closing with the title bar's button still stores the country that was current in the box.
    QTest::newRow("editor, closed without OK") << true << "" << false << ""
                                               << "" << true << false;
    QTest::newRow("video product only") << false << "" << true << ""
                                        << "244" << false << true;
    QTest::newRow("video product, France") << false << "" << true << ""
                                           << "84" << false << true;
    QTest::newRow("both undecided") << true << "" << true << ""
                                    << "244" << true << true;
    QTest::newRow("both undecided, Japan") << true << "" << true << ""
                                           << "122" << true << true;
    QTest::newRow("video decided") << true << "" << true << "94"
                                   << "244" << true << false;
    QTest::newRow("editor decided") << true << "94" << true << ""
                                    << "244" << false << true;
    QTest::newRow("both decided") << true << "94" << true << "244"
                                  << "" << false << false;
    QTest::newRow("editor decided, no video product") << true << "244" << false << ""
                                                      << "" << false << false;
    QTest::newRow("nothing installed") << false << "" << false << ""
                                       << "" << false << false;
}

void tst_CountrySelect::decidesOnce()
{
    QFETCH(bool, editor);
    QFETCH(QString, stored);
    QFETCH(bool, video);
    QFETCH(QString, storedVideo);
    QFETCH(QString, choice);
    QFETCH(bool, storesOurs);
    QFETCH(bool, storesVideo);

    FakeProducts products;
    if (editor)
        products.installed.insert(EditorSpecifier);
    if (video)
        products.installed.insert(VideoSpecifier);
    InstalledProducts::setInstance(&products);
    if (!stored.isEmpty())
        writeStoredCountry(stored);
    if (!storedVideo.isEmpty())
        writeStoredVideoCountry(storedVideo);
    // Stale membership markers: a decision must remove them for any other country.
    const QString ours = CountryStorage::markerFolder();
    const QString theirs = CountryStorage::videoMarkerFolder();
    QVERIFY(touch(ours, "dms.txt"));
    QVERIFY(touch(theirs, "dms.txt"));

    QString answered;
    // With no choice, the handler notes the preselected id and closes through the title bar's
    // button. Otherwise it selects the row's id and presses OK.
    DialogAnswerer answerer("countrySelection", [&](QDialog *dialog) {
        auto *countries = static_cast<PtLauncherCountrySelectDlg *>(dialog);
        if (choice.isEmpty()) {
            answered = countries->comboBox()->currentData().toString();
            QTest::mouseClick(dialog->findChild<LauncherStateButton *>("mainwindow.closebutton"), Qt::LeftButton);
            return;
        }
        countries->comboBox()->setCurrentIndex(countries->comboBox()->findData(choice));
        answered = choice;
        QTest::mouseClick(countries->okButton(), Qt::LeftButton);
    });
    RunCountryDecision();

    // Both products are asked about in every row, even when nothing is installed or everything is
    // already decided.
    QCOMPARE(products.asked, QSet<QString>({EditorSpecifier, VideoSpecifier}));
    // One dialog serves both products, so it is shown at most once per run.
    QCOMPARE(answerer.timesShown(), storesOurs || storesVideo ? 1 : 0);
    QCOMPARE(PtLauncherCountrySelectDlg::instance()->isVisible(), false);
    if (choice.isEmpty() && (storesOurs || storesVideo))
        QVERIFY(!answered.isEmpty());

    QCOMPARE(CountryStorage::storedCountry(), storesOurs ? answered : stored);
    QCOMPARE(markerExists(ours, "decision.txt"), storesOurs);
    // The stale dms.txt survives only where no decision was written or the decision is 244. For
    // example, the Germany row removes it from our folder, while the video decided row keeps it in
    // the video folder.
    QCOMPARE(markerExists(ours, "dms.txt"), !storesOurs || answered == "244");

    // The video product's country goes into Country.txt in its marker folder; without a decision
    // that file is absent and reads as empty.
    QCOMPARE(readFile(QDir(theirs).filePath("Country.txt")), storesVideo ? answered : QString());
    QCOMPARE(markerExists(theirs, "decision.txt"), storesVideo);
    QCOMPARE(markerExists(theirs, "dms.txt"), !storesVideo || answered == "244");
}

void tst_CountrySelect::createsMissingMarkerFolders()
{
    FakeProducts products;
    products.installed = {EditorSpecifier, VideoSpecifier};
    InstalledProducts::setInstance(&products);
    // The folders start absent, so the decision must create them itself.
    QVERIFY(!QFileInfo::exists(CountryStorage::markerFolder()));
    DialogAnswerer answerer("countrySelection", [](QDialog *dialog) {
        auto *countries = static_cast<PtLauncherCountrySelectDlg *>(dialog);
        countries->comboBox()->setCurrentIndex(countries->comboBox()->findData("244"));
        // Accepting directly, without the OK button, is enough to record the choice.
        countries->accept();
    });
    RunCountryDecision();
    for (const QString &folder : {CountryStorage::markerFolder(), CountryStorage::videoMarkerFolder()}) {
        QVERIFY2(markerExists(folder, "dms.txt"), qPrintable(folder));
        QVERIFY2(markerExists(folder, "decision.txt"), qPrintable(folder));
    }
    QVERIFY(IsMembershipCountry());
}

void tst_CountrySelect::nothingCountsAsInstalledWithoutAnAnswerer()
{
    // Without an instance no product counts as installed, so no dialog is shown and no folder is
    // created.
    InstalledProducts::setInstance(nullptr);
    DialogAnswerer answerer("countrySelection", [](QDialog *dialog) { dialog->accept(); });
    RunCountryDecision();
    QCOMPARE(answerer.timesShown(), 0);
    QVERIFY(!QFileInfo::exists(CountryStorage::markerFolder()));
    QVERIFY(!QFileInfo::exists(CountryStorage::videoMarkerFolder()));
}

void tst_CountrySelect::knowsTheMembershipCountry_data()
{
    QTest::addColumn<QString>("stored"); // null: no INI file
    QTest::addColumn<bool>("membership");
    QTest::newRow("United States") << "244" << true;
    // Blanks around the stored value are ignored but the number must match whole, so " 244 "
    // counts while "2440" does not.
    QTest::newRow("written with blanks") << " 244 " << true;
    QTest::newRow("Germany") << "94" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no INI file") << QString() << false;
    QTest::newRow("longer number") << "2440" << false;
}

void tst_CountrySelect::knowsTheMembershipCountry()
{
    QFETCH(QString, stored);
    QFETCH(bool, membership);
    if (!stored.isNull())
        writeStoredCountry(stored);
    QCOMPARE(IsMembershipCountry(), membership);
}

QTEST_MAIN(tst_CountrySelect)
#include "tst_countryselect.moc"
