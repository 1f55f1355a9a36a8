/*
 * Exposes a category's items, and an iterator over them, through slot tables. The list keeps its
 * own copy of the items it was given at creation, so later changes to the content folder do not
 * show in a list already handed out. getIterator makes a new iterator on each call. Each next call
 * hands out a new string value and a new ContentItem for the following item, in list order.
 */
#include "contentlist.h"

#include "contentitem.h"
#include "libstring.h"

ContentList *ContentList::create(uint32_t category, const QList<ContentSource::Item> &items)
{
    return new ContentList(category, items);
}

ContentList::ContentList(uint32_t category, const QList<ContentSource::Item> &items)
    : RefCounted(functionTable())
    , m_category(category)
    , m_items(items)
{ }

const Dms::Slot *ContentList::functionTable()
{
    static const auto table = [] {
        auto built = SlotTable<4>::withBase<ContentList>();
        built.slots[Dms::GetIteratorSlot] = Dms::slot(&getIterator);
        return built;
    }();
    return table.slots;
}

Dms::Result ContentList::getIterator(Dms::Object *self, Dms::Object **iterator)
{
    if (!iterator)
        return Dms::ErrorResult;
    *iterator = ContentIterator::create(static_cast<ContentList *>(self));
    return Dms::Ok;
}

ContentIterator *ContentIterator::create(ContentList *list)
{
    return new ContentIterator(list);
}

ContentIterator::ContentIterator(ContentList *list)
    : RefCounted(functionTable())
    , m_list(list)
{
    // Keeps the list alive while the iterator reads its items. The release in the destructor
    // balances this reference.
    Dms::call<Dms::AddRefFn>(m_list, Dms::AddRefSlot);
}

ContentIterator::~ContentIterator()
{
    Dms::call<Dms::ReleaseFn>(m_list, Dms::ReleaseSlot);
}

const Dms::Slot *ContentIterator::functionTable()
{
    static const auto table = [] {
        auto built = SlotTable<4>::withBase<ContentIterator>();
        built.slots[Dms::NextSlot] = Dms::slot(&next);
        return built;
    }();
    return table.slots;
}

Dms::Result ContentIterator::next(Dms::Object *self, Dms::Object **key, Dms::Object **value)
{
    if (!key || !value)
        return Dms::ErrorResult;
    *key = nullptr;
    *value = nullptr;
    auto *iterator = static_cast<ContentIterator *>(self);
    const QList<ContentSource::Item> &items = iterator->m_list->items();
    // m_next only grows while it is below the size. With two items, the first two calls return Ok,
    // and the third and every later call return EndOfList.
    if (iterator->m_next >= items.size())
        return Dms::EndOfList;
    const ContentSource::Item &item = items.at(iterator->m_next++);
    *key = LibString::create(item.name);
    *value = ContentItem::create(iterator->m_list->category(), item);
    return Dms::Ok;
}
