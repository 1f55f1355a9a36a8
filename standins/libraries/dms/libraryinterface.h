#pragma once

#include "refcounted.h"

#include <QString>

// The library interface of both library entry points: slot 5 hands out the
// client identifier, slot 10 answers the compatibility check, as the
// content source's dms.ini says. Its origin ("library", "library2") names
// it in the log.
class LibraryInterface final : public RefCounted<LibraryInterface>
{
public:
    static LibraryInterface *create(const QString &origin);
    static bool answers(uint32_t) { return false; }
    ~LibraryInterface();

    static constexpr int SlotCount = 16;

private:
    explicit LibraryInterface(const QString &origin);
    static const Dms::Slot *functionTable();
    static Dms::Result getClientId(Dms::Object *self, Dms::Object **clientId);
    static Dms::Result isCompatible(Dms::Object *self, uint32_t *compatible);

    QString m_origin;
};
