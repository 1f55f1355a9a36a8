#pragma once

#include "contentsource.h"
#include "refcounted.h"

// A category's items as GetItems found them. Slot 3 hands out an iterator.
class ContentList final : public RefCounted<ContentList>
{
public:
    static ContentList *create(uint32_t category, const QList<ContentSource::Item> &items);
    static bool answers(uint32_t) { return false; }

    uint32_t category() const { return m_category; }
    const QList<ContentSource::Item> &items() const { return m_items; }

private:
    ContentList(uint32_t category, const QList<ContentSource::Item> &items);
    static const Dms::Slot *functionTable();
    static Dms::Result getIterator(Dms::Object *self, Dms::Object **iterator);

    uint32_t m_category;
    QList<ContentSource::Item> m_items;
};

// Walks a list, holding a reference on it. Slot 3 gives the next pair: the
// item's name as a string value and the item, each with a reference, or
// "eEnd" after the last.
class ContentIterator final : public RefCounted<ContentIterator>
{
public:
    static ContentIterator *create(ContentList *list);
    static bool answers(uint32_t) { return false; }
    ~ContentIterator();

private:
    explicit ContentIterator(ContentList *list);
    static const Dms::Slot *functionTable();
    static Dms::Result next(Dms::Object *self, Dms::Object **key, Dms::Object **value);

    ContentList *m_list;
    qsizetype m_next = 0;
};
