#pragma once

#include "ui/ptcustomdialog.h"

#include <QMap>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;

// The dialog that asks once for the user's country or region. One per
// process, created on first use and kept until the application ends.
class PtLauncherCountrySelectDlg : public PtCustomDialog
{
    Q_OBJECT
public:
    // Needs the chrome images (gLauncherPixmaps) on the first call.
    static PtLauncherCountrySelectDlg *instance();

    // Reads every nation's name in the user's interface language into the
    // country list, which orders the names by their UTF-16 code units.
    void fillCountries();
    // Fills the combo box from the country list, with the country of the
    // launcher's locale as the current entry.
    void preselect();
    // The same for a given locale name.
    void preselectForLocale(const QString &localeName);

    // The identifier preselected for a locale name ("de_de" gives "94"):
    // empty for "en_us", for a name that is not in the locale table and
    // for a region that is no nation.
    static QString countryForLocale(const QString &localeName);

    // The identifier of the chosen entry, UTF-8.
    std::string selectedCountry() const;

    // Display name to identifier.
    const QMap<QString, QString> &countries() const { return m_countries; }
    QComboBox *comboBox() const { return m_comboBox; }
    QPushButton *okButton() const { return m_okButton; }

public Q_SLOTS:
    void slotCurrentIndexChanged(int index);

private:
    PtLauncherCountrySelectDlg();

    QMap<QString, QString> m_countries;
    QLabel *m_label = nullptr;
    QComboBox *m_comboBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QString m_selected;
};
