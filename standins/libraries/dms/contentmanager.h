#pragma once

#include "refcounted.h"

// The content manager: lists a category's items (slot 3), downloads an
// item's files (slot 9), takes the product, locale and version (slots 11
// to 13, recorded in the log) and shuts down (slot 14, recorded).
class ContentManager final : public RefCounted<ContentManager>
{
public:
    static ContentManager *create();
    static bool answers(uint32_t) { return false; }
    ~ContentManager();

    static constexpr int SlotCount = 16;

private:
    ContentManager();
    static const Dms::Slot *functionTable();
    static Dms::Result getItems(Dms::Object *self, uint32_t category, Dms::Object *filter, Dms::Object **list);
    static Dms::Result download(Dms::Object *self, uint32_t category, Dms::Object *name, Dms::Object *folder);
    static Dms::Result setProduct(Dms::Object *self, Dms::Object *value);
    static Dms::Result setLocale(Dms::Object *self, Dms::Object *value);
    static Dms::Result setVersion(Dms::Object *self, Dms::Object *value);
    static Dms::Result shutDown(Dms::Object *self);
};
