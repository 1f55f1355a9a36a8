/*
 * Implements the content manager's slots as static functions that ignore self, because the object
 * holds no state of its own. Listing and downloading go straight to ContentSource, which rereads
 * the content folder on each call. The product, locale and version setters only log the string
 * they receive. Construction and destruction are logged too, so the log shows each manager's
 * lifetime.
 */
#include "contentmanager.h"

#include "contentlist.h"
#include "contentsource.h"
#include "libstring.h"

namespace {

// Reads the string value for one of the setters and logs it under its label. A value that cannot
// be read is logged as unreadable and fails the call.
Dms::Result record(const char *what, Dms::Object *value)
{
    QByteArray text;
    if (!readStringValue(value, &text)) {
        ContentSource::log(QLatin1String(what) + QLatin1String(" <unreadable>"));
        return Dms::ErrorResult;
    }
    ContentSource::log(QLatin1String(what) + QLatin1Char(' ') + QString::fromUtf8(text));
    return Dms::Ok;
}

} // namespace

ContentManager *ContentManager::create()
{
    return new ContentManager;
}

ContentManager::ContentManager()
    : RefCounted(functionTable())
{
    ContentSource::log(QStringLiteral("open content-manager"));
}

ContentManager::~ContentManager()
{
    ContentSource::log(QStringLiteral("close content-manager"));
}

const Dms::Slot *ContentManager::functionTable()
{
    static const auto table = [] {
        auto built = SlotTable<SlotCount>::withBase<ContentManager>();
        built.slots[Dms::GetItemsSlot] = Dms::slot(&getItems);
        built.slots[Dms::DownloadSlot] = Dms::slot(&download);
        built.slots[Dms::SetProductSlot] = Dms::slot(&setProduct);
        built.slots[Dms::SetLocaleSlot] = Dms::slot(&setLocale);
        built.slots[Dms::SetVersionSlot] = Dms::slot(&setVersion);
        built.slots[Dms::ShutDownSlot] = Dms::slot(&shutDown);
        return built;
    }();
    return table.slots;
}

// The filter is not used: every item of the category is listed, withdrawn
// ones with their state.
Dms::Result ContentManager::getItems(Dms::Object *, uint32_t category, Dms::Object *, Dms::Object **list)
{
    // Only a null out pointer fails. An unknown or badly formed category still gets a list, and
    // that list simply has no items.
    if (!list)
        return Dms::ErrorResult;
    *list = ContentList::create(category, ContentSource::items(category));
    return Dms::Ok;
}

Dms::Result ContentManager::download(Dms::Object *, uint32_t category, Dms::Object *name, Dms::Object *folder)
{
    QByteArray itemName;
    QByteArray destination;
    // If either argument is unreadable, the call fails before any item is looked up or any line is
    // logged.
    if (!readStringValue(name, &itemName) || !readStringValue(folder, &destination))
        return Dms::ErrorResult;
    return ContentSource::download(category, itemName, QString::fromUtf8(destination)) ? Dms::Ok : Dms::ErrorResult;
}

Dms::Result ContentManager::setProduct(Dms::Object *, Dms::Object *value)
{
    return record("product", value);
}

Dms::Result ContentManager::setLocale(Dms::Object *, Dms::Object *value)
{
    return record("locale", value);
}

Dms::Result ContentManager::setVersion(Dms::Object *, Dms::Object *value)
{
    return record("version", value);
}

Dms::Result ContentManager::shutDown(Dms::Object *)
{
    ContentSource::log(QStringLiteral("shutdown"));
    return Dms::Ok;
}
