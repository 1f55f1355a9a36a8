/*
 * Gives one content item a slot table of static functions that the host calls with the object as
 * self. Each function casts self back to ContentItem and reads the copy of the item taken at
 * creation. String fields go out as new string values through handOut, and the state goes out as a
 * plain integer. note accepts only the download-start tag and logs it together with the category
 * folder name.
 */
#include "contentitem.h"

#include "libstring.h"

namespace {

// Shared by the three string slots. A null out pointer fails before anything is created, so no
// string value is made without a place to put it.
Dms::Result handOut(const QByteArray &text, Dms::Object **out)
{
    if (!out)
        return Dms::ErrorResult;
    *out = LibString::create(text);
    return Dms::Ok;
}

} // namespace

ContentItem *ContentItem::create(uint32_t category, const ContentSource::Item &item)
{
    return new ContentItem(category, item);
}

ContentItem::ContentItem(uint32_t category, const ContentSource::Item &item)
    : RefCounted(functionTable())
    , m_category(category)
    , m_item(item)
{ }

const Dms::Slot *ContentItem::functionTable()
{
    // Built once, on the first call, and shared by every item. Slots that are not set here keep
    // whatever withBase gives them.
    static const auto table = [] {
        auto built = SlotTable<SlotCount>::withBase<ContentItem>();
        built.slots[Dms::ItemNameSlot] = Dms::slot(&name);
        built.slots[Dms::ItemFileBaseSlot] = Dms::slot(&fileBase);
        built.slots[Dms::ItemVersionSlot] = Dms::slot(&version);
        built.slots[Dms::ItemNoteSlot] = Dms::slot(&note);
        built.slots[Dms::ItemStateSlot] = Dms::slot(&state);
        return built;
    }();
    return table.slots;
}

Dms::Result ContentItem::name(Dms::Object *self, Dms::Object **out)
{
    return handOut(static_cast<ContentItem *>(self)->m_item.name, out);
}

Dms::Result ContentItem::fileBase(Dms::Object *self, Dms::Object **out)
{
    return handOut(static_cast<ContentItem *>(self)->m_item.fileBase, out);
}

Dms::Result ContentItem::version(Dms::Object *self, Dms::Object **out)
{
    return handOut(static_cast<ContentItem *>(self)->m_item.version, out);
}

Dms::Result ContentItem::note(Dms::Object *self, uint32_t tag)
{
    // Any other tag fails and writes nothing to the log.
    if (tag != Dms::DownloadStartTag)
        return Dms::ErrorResult;
    const auto *item = static_cast<ContentItem *>(self);
    ContentSource::log(QLatin1String("note ") + ContentSource::categoryFolderName(item->m_category) + QLatin1Char(' ')
                       + QString::fromUtf8(item->m_item.name));
    return Dms::Ok;
}

Dms::Result ContentItem::state(Dms::Object *self, int32_t *state)
{
    if (!state)
        return Dms::ErrorResult;
    *state = static_cast<ContentItem *>(self)->m_item.state;
    return Dms::Ok;
}
