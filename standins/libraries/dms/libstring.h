#pragma once

#include "refcounted.h"

#include <QByteArray>
#include <QString>

// A string value this library hands out. When it carries a close note, the
// content source's log records it as the value goes (to show that the
// receiver released it).
class LibString final : public RefCounted<LibString>
{
public:
    static LibString *create(const QByteArray &utf8, const QString &closeNote = {});
    static bool answers(uint32_t tag) { return tag == Dms::StringTag; }
    ~LibString();

private:
    LibString(const QByteArray &utf8, const QString &closeNote);
    static const Dms::Slot *functionTable();
    static Dms::Result getString(Dms::Object *self, char *buffer, uint32_t *size);
    static void destroy(Dms::Object *self);

    QByteArray m_text;
    QString m_closeNote;
};

// The text of a string value the launcher passes in; false when it gives
// none. Never reads past what it allocated, whatever sizes the value tells.
bool readStringValue(Dms::Object *value, QByteArray *utf8);
