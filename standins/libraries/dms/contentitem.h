#pragma once

#include "contentsource.h"
#include "refcounted.h"

// One item of a list; it answers QueryInterface('ccnt') with itself. Slots
// 3, 4 and 5 hand out its name, file base and version as string values,
// slot 6 takes the tag said before a download ('ndwc', recorded in the
// log), slot 8 gives its state.
class ContentItem final : public RefCounted<ContentItem>
{
public:
    static ContentItem *create(uint32_t category, const ContentSource::Item &item);
    static bool answers(uint32_t tag) { return tag == Dms::ContentItemTag; }

    static constexpr int SlotCount = 9;

private:
    ContentItem(uint32_t category, const ContentSource::Item &item);
    static const Dms::Slot *functionTable();
    static Dms::Result name(Dms::Object *self, Dms::Object **out);
    static Dms::Result fileBase(Dms::Object *self, Dms::Object **out);
    static Dms::Result version(Dms::Object *self, Dms::Object **out);
    static Dms::Result note(Dms::Object *self, uint32_t tag);
    static Dms::Result state(Dms::Object *self, int32_t *state);

    uint32_t m_category;
    ContentSource::Item m_item;
};
