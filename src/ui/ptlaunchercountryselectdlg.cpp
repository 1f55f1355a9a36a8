/*
 * One country dialog per process: instance() builds it on the first call and registers its
 * deletion for application shutdown. fillCountries() must run before preselect() or
 * preselectForLocale(), because the combo box is filled from the name-to-identifier map that
 * fillCountries() builds. The chosen identifier follows the combo box's current index through
 * slotCurrentIndexChanged.
 */
#include "ui/ptlaunchercountryselectdlg.h"

#include "localization/currentlocale.h"
#include "localization/localetable.h"
#include "localization/zstringlookup.h"
#include "platform/geography.h"
#include "platform/localeinfo.h"
#include "ui/launcherpixmaps.h"
#include "ui/ptdropdowncombobox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

PtLauncherCountrySelectDlg *processDialog = nullptr;

void deleteProcessDialog()
{
    delete processDialog;
    processDialog = nullptr;
}

} // namespace

PtLauncherCountrySelectDlg *PtLauncherCountrySelectDlg::instance()
{
    if (!processDialog) {
        processDialog = new PtLauncherCountrySelectDlg;
        // Widgets must go while the application still exists.
        qAddPostRoutine(deleteProcessDialog);
    }
    return processDialog;
}

PtLauncherCountrySelectDlg::PtLauncherCountrySelectDlg()
    : PtCustomDialog(nullptr, QStringLiteral("countrySelection"), Modal, NoMinimizeBox)
{
    setWindowIcon(QPixmap::fromImage(gLauncherPixmaps->image(LauncherPixmaps::AppIconLarge)));

    m_label = new QLabel(
        ZStringToQString("$$$/PtLauncherCountrySelectDlg/selectyourcountry=Please select your Country/Region:"),
        contentWidget());
    m_label->setFont(QFont(QStringLiteral("Corvin Web Pro"), 10));
    applyContentColours(m_label);

    m_comboBox = new PtDropDownComboBox(contentWidget());
    m_comboBox->setObjectName(QStringLiteral("countryCombo"));
    m_comboBox->setMinimumWidth(260);
    m_comboBox->setMaxVisibleItems(16);
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &PtLauncherCountrySelectDlg::slotCurrentIndexChanged);

    m_okButton = createOkButton();
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_comboBox, 1);
    row->addWidget(m_okButton);

    QVBoxLayout *layout = contentLayout();
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(m_label);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PtLauncherCountrySelectDlg::fillCountries()
{
    // With no interface languages listed, value(0) gives an empty language.
    const QString language = Platform::LocaleInfo::uiLanguages().value(0);
    m_countries.clear();
    for (const Platform::Geography::Nation &nation : Platform::Geography::nations()) {
        const QString name = Platform::Geography::nationName(nation.geoId, language);
        // Nations without a name in that language are left out. When two nations share a name,
        // only the later one is kept, since QMap::insert replaces the value.
        if (!name.isEmpty())
            m_countries.insert(name, QString::number(nation.geoId));
    }
}

QString PtLauncherCountrySelectDlg::countryForLocale(const QString &localeName)
{
    // The comparison ignores case, so "EN_US" also gives no preselection.
    if (localeName.toLower() == QLatin1String("en_us"))
        return {};
    // Going through the locale table's index normalises the name. The region is the text after the
    // last underscore, for example "DE" from a table name "de_DE".
    const QString tableName = LocaleUtil::LocaleNameForLocaleIndex(LocaleUtil::LocaleIndexForName(localeName));
    const qsizetype separator = tableName.lastIndexOf(QLatin1Char('_'));
    if (separator < 0)
        return {};
    const int geoId = Platform::Geography::geoIdForRegion(QStringView(tableName).mid(separator + 1));
    // A region the geography lookup does not know gives an empty identifier, which matches no
    // entry.
    return geoId == Platform::Geography::GeoIdNotAvailable ? QString() : QString::number(geoId);
}

void PtLauncherCountrySelectDlg::preselect()
{
    preselectForLocale(LocaleUtil::CurrentLocale());
}

void PtLauncherCountrySelectDlg::preselectForLocale(const QString &localeName)
{
    const QString preselected = countryForLocale(localeName);
    // Clearing sets the current index to -1, which empties m_selected through the slot. The first
    // added item then becomes current, so when no entry matches, the first name in map order stays
    // chosen.
    m_comboBox->clear();
    for (auto it = m_countries.cbegin(); it != m_countries.cend(); ++it) {
        m_comboBox->addItem(it.key(), it.value());
        if (it.value() == preselected)
            m_comboBox->setCurrentIndex(m_comboBox->count() - 1);
    }
}

void PtLauncherCountrySelectDlg::slotCurrentIndexChanged(int index)
{
    // An index of -1, as after clear(), gives invalid item data and so an empty identifier.
    m_selected = m_comboBox->itemData(index).toString();
}

std::string PtLauncherCountrySelectDlg::selectedCountry() const
{
    return m_selected.toStdString();
}
