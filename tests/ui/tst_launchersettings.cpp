/*
 * Tests the launch-preferences dialog three ways. The first checks its texts and which radio
 * button is checked for a starting choice. The second checks the value exec() returns after a
 * scripted click and OK. The third makes a round trip through editQuickLaunchApp and the
 * "QuickLaunchApp" value under the welcome-screen settings path. DialogAnswerer runs its callback
 * on the dialog with the given object name while exec() blocks, and each test checks that it ran
 * exactly once. A new TestRoot is made before each data row and dropped after it.
 */
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "testroot.h"
#include "ui/launchersettingsdlg.h"
#include "ui/launcherstatebutton.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Clicks a radio button on its text: a click beside a short text misses it.
void clickOption(QAbstractButton *button)
{
    // QTest clicks the widget's centre by default, which on a wide radio button can fall past its
    // text; x 8 at mid-height lands at its start.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

QVariant storedQuickLaunchApp()
{
    // A new settings object on each call reads back what the dialog stored.
    PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
    return settings.value("QuickLaunchApp");
}

} // namespace

// The launch-preferences dialog and the stored choice it edits.
class tst_LauncherSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheChoice_data();
    void showsTheChoice();
    void okGivesTheCheckedOption_data();
    void okGivesTheCheckedOption();
    void editsTheStoredChoice_data();
    void editsTheStoredChoice();

private:
    ChromeImages m_images;
    std::unique_ptr<TestRoot> m_root;
};

void tst_LauncherSettings::init()
{
    // init runs before every data row, so each row starts with its own root and no stored choice
    // from another row.
    m_root = std::make_unique<TestRoot>();
}

void tst_LauncherSettings::cleanup()
{
    m_root.reset();
}

void tst_LauncherSettings::showsTheChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("checked");
    QTest::newRow("Welcome Screen") << 0 << 0;
    QTest::newRow("Organizer") << 1 << 1;
    QTest::newRow("Editor") << 2 << 2;
    // Choices outside 0 to 2 fall back to checking the first option.
    QTest::newRow("out of range") << 3 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void tst_LauncherSettings::showsTheChoice()
{
    QFETCH(int, choice);
    QFETCH(int, checked);
    LauncherSettingsDlg dialog(nullptr, choice);
    QCOMPARE(dialog.objectName(), QString("LauncherSettingsDlg"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QString("Launch Preferences"));
    QVERIFY(dialog.findChild<LauncherStateButton *>("mainwindow.closebutton"));
    // findChild returns the first QLabel it finds, which this test expects to be the prompt.
    QCOMPARE(dialog.findChild<QLabel *>()->text(), QString("When I start Ombrex Dravia"));
    const QStringList texts = {
        "Just show the Welcome Screen",
        "Always Launch Dravia Organizer behind the Welcome Screen",
        "Always Launch Ombrex Dravia Editor behind the Welcome Screen",
    };
    // Button ids 0 to 2 match the order of the texts.
    QCOMPARE(dialog.buttonGroup()->buttons().size(), texts.size());
    for (int id = 0; id < texts.size(); ++id)
        QCOMPARE(dialog.buttonGroup()->button(id)->text(), texts[id]);
    QCOMPARE(dialog.buttonGroup()->checkedId(), checked);
    QCOMPARE(dialog.okButton()->text(), QString("OK"));
}

void tst_LauncherSettings::okGivesTheCheckedOption_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("clicked"); // -1: none
    QTest::addColumn<int>("result");
    QTest::newRow("unchanged Organizer") << 1 << -1 << 1;
    QTest::newRow("unchanged Editor") << 2 << -1 << 2;
    QTest::newRow("Editor to Organizer") << 2 << 1 << 1;
    QTest::newRow("Welcome Screen to Editor") << 0 << 2 << 2;
    QTest::newRow("Organizer to Welcome Screen") << 1 << 0 << 0;
}

void tst_LauncherSettings::okGivesTheCheckedOption()
{
    QFETCH(int, choice);
    QFETCH(int, clicked);
    QFETCH(int, result);
    LauncherSettingsDlg dialog(nullptr, choice);
    // With no click, the starting choice is what OK returns.
    DialogAnswerer answerer("LauncherSettingsDlg", [&](QDialog *) {
        if (clicked >= 0)
            clickOption(dialog.buttonGroup()->button(clicked));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    // exec() returns the checked id: "Editor to Organizer" starts at 2, clicks 1 and gets 1.
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.timesShown(), 1);
}

void tst_LauncherSettings::editsTheStoredChoice_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("clicked"); // -1: close with the title bar's button
    QTest::addColumn<int>("result");
    QTest::newRow("Editor shows checked") << QVariant(2) << 2 << 2 << 2;
    QTest::newRow("closed stores 0") << QVariant(2) << 2 << -1 << 0;
    QTest::newRow("-1 reads as 0") << QVariant(-1) << 0 << 1 << 1;
    QTest::newRow("missing reads as 0") << QVariant() << 0 << 0 << 0;
    QTest::newRow("Organizer to Editor") << QVariant(1) << 1 << 2 << 2;
}

void tst_LauncherSettings::editsTheStoredChoice()
{
    QFETCH(QVariant, stored);
    QFETCH(int, checked);
    QFETCH(int, clicked);
    QFETCH(int, result);
    // An invalid QVariant leaves the key unset for the "missing" row; sync writes the value out
    // before the dialog reads it.
    if (stored.isValid()) {
        PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
        settings.setValue("QuickLaunchApp", stored);
        settings.sync();
    }
    // -2 tells a callback that never ran apart from a checkedId of -1, which means no button is
    // checked.
    int checkedWhenShown = -2;
    DialogAnswerer answerer("LauncherSettingsDlg", [&](QDialog *dialog) {
        auto *preferences = static_cast<LauncherSettingsDlg *>(dialog);
        checkedWhenShown = preferences->buttonGroup()->checkedId();
        if (clicked < 0) {
            QTest::mouseClick(dialog->findChild<LauncherStateButton *>("mainwindow.closebutton"), Qt::LeftButton);
            return;
        }
        clickOption(preferences->buttonGroup()->button(clicked));
        QTest::mouseClick(preferences->okButton(), Qt::LeftButton);
    });
    QCOMPARE(LauncherSettingsDlg::editQuickLaunchApp(nullptr), result);
    QCOMPARE(answerer.timesShown(), 1);
    QCOMPARE(checkedWhenShown, checked);
    // The stored value matches the result, so closing from the title bar over a stored 2 leaves 0.
    QCOMPARE(storedQuickLaunchApp().toInt(), result);
}

QTEST_MAIN(tst_LauncherSettings)
#include "tst_launchersettings.moc"
