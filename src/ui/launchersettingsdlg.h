#pragma once

#include "ui/ptcustomdialog.h"

class QButtonGroup;
class QPushButton;

// The launch preferences: what starts behind the Welcome Screen. exec()
// gives the chosen option, 0 when the dialog is closed without OK.
class LauncherSettingsDlg : public PtCustomDialog
{
    Q_OBJECT
public:
    enum Choice { JustWelcomeScreen = 0, LaunchOrganizer = 1, LaunchEditor = 2 };

    // A choice outside 0 to 2 shows as JustWelcomeScreen.
    LauncherSettingsDlg(QWidget *parent, int choice);

    QButtonGroup *buttonGroup() const { return m_group; }
    QPushButton *okButton() const { return m_okButton; }

    // Shows the dialog with the stored "QuickLaunchApp" (-1 reads as 0)
    // and stores the result, flushed. Returns what was stored.
    static int editQuickLaunchApp(QWidget *parent);

public Q_SLOTS:
    void slotSaveOption();

private:
    QButtonGroup *m_group;
    QPushButton *m_okButton;
};
