/*
 * Answers the launcher's questions to the membership services library. Each call looks up an entry
 * point of the loaded library, gets an interface through it and calls one slot of that object's
 * function table, holding what it receives in an ObjectRef so the reference is released once. A
 * result other than 0 is logged with its tag text and becomes the function's fallback answer, and
 * whatever a failing call left in its out parameter is abandoned, not released. Opening a content
 * manager also keeps the library loaded and sends the manager three settings.
 */
#include "membership/membershipservices.h"

#include "localization/currentlocale.h"
#include "membership/cstringvalue.h"
#include "membership/dmslibrary.h"
#include "membership/dmsobjectref.h"
#include "membership/dmsstringreader.h"
#include "membership/dmstagtext.h"
#include "membership/membershiplogging_p.h"
#include "messaging/component/launchermessaging.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"

using namespace DMS;

namespace {

const QString DisableFeaturesValue = QStringLiteral("DisableDMSFeatures");

// A library interface through one of the two entry points; empty when the
// entry point is missing or fails.
ObjectRef libraryInterface(const DmsLibrary::Entry<Dms::GetLibraryInterfaceFn> &entry, const char *name)
{
    ObjectRef library;
    if (!entry)
        return library;
    const Dms::Result result = entry.function()(library.receive(), Dms::LibraryInterfaceVersion);
    if (result != Dms::Ok) {
        // After a failing answer the slot may hold anything, so it is forgotten rather than
        // released, and the caller gets an empty ObjectRef.
        library.abandon();
        qCInfo(lcMembership) << name << "answered" << ResultText(result);
    }
    return library;
}

uint32_t disableFeaturesFlag(const QString &productKey)
{
    PtSettingsLM settings(productKey);
    // A value that is missing or not a number converts to 0, so only an explicit 1 counts.
    return settings.value(DisableFeaturesValue).toUInt();
}

// Slots 11 to 13 of a content manager take a string value each, released
// after the call; the manager's answer does not matter.
void configure(Dms::Object *manager, int slot, const QString &text)
{
    ObjectRef value(CStringValue::create(text.toStdString()));
    const Dms::Result result = Dms::call<Dms::ConfigureFn>(manager, slot, value.get());
    if (result != Dms::Ok)
        qCDebug(lcMembership) << "content manager slot" << slot << "answered" << ResultText(result);
}

QString majorVersionText()
{
    // Only the part before the first dot counts: a ProductMajorMinor of "9.3" gives 9 and the text
    // "9.0".
    const int major = ProductInfo::ProductMajorMinor().section(QLatin1Char('.'), 0, 0).toInt();
    return QString::asprintf("%d.0", major);
}

} // namespace

bool IsDMSLibraryCompatible()
{
    const auto entry = DmsLibrary::instance().entry<Dms::GetLibraryInterfaceFn>(Dms::GetLibraryInterfaceName);
    const ObjectRef library = libraryInterface(entry, Dms::GetLibraryInterfaceName);
    // Without an interface the check cannot run, so the launcher goes ahead as if compatible.
    if (!library)
        return true;
    uint32_t compatible = 0;
    const Dms::Result result = Dms::call<Dms::IsCompatibleFn>(library.get(), Dms::IsCompatibleSlot, &compatible);
    if (result != Dms::Ok) {
        qCInfo(lcMembership) << "the compatibility check answered" << ResultText(result);
        return true;
    }
    return compatible != 0;
}

bool AreDMSFeaturesDisabled()
{
    // The version keys of the two products (HKLM\Software\Velmor\Ombrex
    // Dravia\9.0 and ...\Kinetra Dravia\9.0), where their installers keep
    // machine-wide switches; EditorKeyPath() names the same key.
    if (disableFeaturesFlag(ProductInfo::EditorVersionKeyPath()) != 1)
        return false;
    // Reached only when the Editor's flag is 1; the video product must then also say 1, unless the
    // messaging connector finds it not installed.
    return disableFeaturesFlag(ProductInfo::VideoProductVersionKeyPath()) == 1 || !isKinetraInstalled();
}

QString GetDMSClientId()
{
    const auto entry = DmsLibrary::instance().entry<Dms::GetLibraryInterfaceFn>(Dms::GetLibraryInterface2Name);
    const ObjectRef library = libraryInterface(entry, Dms::GetLibraryInterface2Name);
    if (!library)
        return {};
    ObjectRef value;
    const Dms::Result result = Dms::call<Dms::GetClientIdFn>(library.get(), Dms::GetClientIdSlot, value.receive());
    // A call that answers 0 but leaves the slot null also counts as no identifier.
    if (result != Dms::Ok || !value) {
        value.abandon();
        qCInfo(lcMembership) << "no client identifier:" << ResultText(result);
        return {};
    }
    return StringValueText(value.get());
}

bool OpenContentManager(Dms::Object **owner)
{
    if (!owner)
        return false;
    *owner = nullptr;
    DmsLibrary &library = DmsLibrary::instance();
    auto entry = library.entry<Dms::GetContentManagerFn>(Dms::GetContentManagerName);
    if (!entry)
        return false;
    // The entry point writes straight into the caller's slot, so the reference it hands out
    // belongs to the caller and no ObjectRef here releases it.
    const Dms::Result result = entry.function()(owner);
    if (result != Dms::Ok || !*owner) {
        *owner = nullptr;
        qCInfo(lcMembership) << "no content manager:" << ResultText(result);
        entry.unloadWhenIdle();
        return false;
    }
    // The manager lives on with its owner, and the library with it.
    library.keepLoaded();
    // Each setting's answer is only logged at debug level, so a refused setting still lets the
    // open succeed.
    configure(*owner, Dms::SetProductSlot, QStringLiteral("zav"));
    configure(*owner, Dms::SetLocaleSlot, LocaleUtil::CurrentLocale().toLower());
    configure(*owner, Dms::SetVersionSlot, majorVersionText());
    return true;
}

void ShutDownContentManager()
{
    const auto entry = DmsLibrary::instance().entry<Dms::GetContentManagerFn>(Dms::GetContentManagerName);
    if (!entry)
        return;
    ObjectRef manager;
    // This reference is held by an ObjectRef and released when the function returns, apart from
    // any reference an owner from OpenContentManager holds.
    const Dms::Result result = entry.function()(manager.receive());
    if (result != Dms::Ok || !manager) {
        manager.abandon();
        qCInfo(lcMembership) << "no content manager to shut down:" << ResultText(result);
        return;
    }
    // The shut-down call's answer is ignored.
    Dms::call<Dms::ShutDownFn>(manager.get(), Dms::ShutDownSlot);
}
