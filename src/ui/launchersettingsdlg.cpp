/*
 * Builds the launch-preferences dialog and reads and stores its answer. The constructor adds a
 * header, one radio button per option with its index as the button id, and an OK button. OK ends
 * the dialog with the checked id. editQuickLaunchApp reads "QuickLaunchApp" from the Welcome
 * Screen settings, runs the dialog, and writes back whatever exec() returned.
 */
#include "ui/launchersettingsdlg.h"

#include "localization/zstringlookup.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The Welcome Screen settings value that holds the chosen option.
const QString QuickLaunchAppKey = QStringLiteral("QuickLaunchApp");

} // namespace

LauncherSettingsDlg::LauncherSettingsDlg(QWidget *parent, int choice)
    : PtCustomDialog(parent, QStringLiteral("LauncherSettingsDlg"), Modal, NoMinimizeBox)
    , m_group(new QButtonGroup(this))
{
    // The translated title replaces the caption PtCustomDialog sets.
    setWindowTitle(ZStringToQString("$$$/LauncherWindow/LaunchPreferences=Launch Preferences"));

    auto *header
        = new QLabel(ZStringToQString("$$$/LauncherWindow/HeaderNote=When I start Ombrex Dravia"), contentWidget());
    header->setFont(QFont(QStringLiteral("Corvin Web Pro"), 11));
    // Gives the header the dialog's grey background and white text.
    applyContentColours(header);

    QVBoxLayout *layout = contentLayout();
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(header);

    const char *const options[] = {
        "$$$/LauncherWindow/Option1=Just show the Welcome Screen",
        "$$$/LauncherWindow/Option2=Always Launch Dravia Organizer behind the Welcome Screen",
        "$$$/LauncherWindow/Option3=Always Launch Ombrex Dravia Editor behind the Welcome Screen",
    };
    // Every stored value leaves one option checked, so OK always has an answer.
    const int checked = choice >= JustWelcomeScreen && choice <= LaunchEditor ? choice : JustWelcomeScreen;
    // The loop index is both the option and the button id, so id 2 is LaunchEditor.
    for (int id = 0; id < int(std::size(options)); ++id) {
        auto *button = new QRadioButton(ZStringToQString(options[id]), contentWidget());
        button->setFont(QFont(QStringLiteral("Corvin Web Pro"), 10));
        // Exactly one button starts checked, and radio buttons in a group stay exclusive, so
        // checkedId() on OK is never -1.
        button->setChecked(id == checked);
        m_group->addButton(button, id);
        layout->addWidget(button);
    }

    m_okButton = createOkButton();
    // Only OK saves; closing the dialog another way rejects it and exec() gives 0.
    connect(m_okButton, &QPushButton::clicked, this, &LauncherSettingsDlg::slotSaveOption);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_okButton);
    layout->addLayout(row);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void LauncherSettingsDlg::slotSaveOption()
{
    // done() makes the checked id the result of exec().
    done(m_group->checkedId());
}

int LauncherSettingsDlg::editQuickLaunchApp(QWidget *parent)
{
    // The read is in its own scope, so that settings object is gone before the dialog runs and a
    // new one writes.
    int choice;
    {
        PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
        // A missing value reads as 0, JustWelcomeScreen.
        choice = settings.value(QuickLaunchAppKey, 0).toInt();
    }
    if (choice == -1)
        choice = JustWelcomeScreen;
    LauncherSettingsDlg dialog(parent, choice);
    // A dialog closed without OK returns 0, so JustWelcomeScreen is stored over the earlier
    // choice.
    const int result = dialog.exec();
    PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
    settings.setValue(QuickLaunchAppKey, result);
    // sync() flushes the value before returning instead of waiting for the settings object to be
    // destroyed.
    settings.sync();
    return result;
}
