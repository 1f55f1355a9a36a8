/*
 * Asks once for a country when an installed application lacks a stored one, and stores the single
 * answer for each application that needed it.
 */
#include "ui/countrydecision.h"

#include "settings/suiteapplication.h"
#include "ui/countrystorage.h"
#include "ui/installedproducts.h"
#include "ui/ptlaunchercountryselectdlg.h"

namespace {

enum class Mode { Launcher = 0, Video = 1, Both = 2, Nothing = 3 };

Mode decisionMode()
{
    const auto installed = [](SuiteApplication application) {
        return InstalledProducts::isProductInstalled(QString::fromLatin1(ApplicationSpecifier(application)));
    };
    const bool ours = installed(SuiteApplication::Editor);
    const bool video = installed(SuiteApplication::Kinetra);
    Mode mode = Mode::Nothing;
    // Video is decided first, so a missing launcher country below can raise it to Both.
    if (video && CountryStorage::storedVideoCountry().isEmpty())
        mode = Mode::Video;
    if (ours && CountryStorage::storedCountry().isEmpty())
        mode = mode == Mode::Video ? Mode::Both : Mode::Launcher;
    return mode;
}

} // namespace

void RunCountryDecision()
{
    const Mode mode = decisionMode();
    if (mode == Mode::Nothing)
        return;
    PtLauncherCountrySelectDlg *dialog = PtLauncherCountrySelectDlg::instance();
    // Filled and preselected before exec so the dialog opens with its list ready.
    dialog->fillCountries();
    dialog->preselect();
    dialog->exec();
    // The dialog's result is not checked: whatever country is selected after it closes is stored.
    const QString country = QString::fromStdString(dialog->selectedCountry());
    if (mode == Mode::Video || mode == Mode::Both)
        CountryStorage::storeVideoCountry(country);
    if (mode == Mode::Launcher || mode == Mode::Both)
        CountryStorage::storeCountry(country);
}
