/*
 * Builds reference-counted library interface objects that log their opening and closing under
 * their origin. Each one answers two functions from the content source's configuration: the client
 * identifier as a string value, and the compatibility answer. The function table is built once and
 * shared by every instance, and every slot not filled in returns an error.
 */
#include "libraryinterface.h"

#include "contentsource.h"
#include "libstring.h"

LibraryInterface *LibraryInterface::create(const QString &origin)
{
    return new LibraryInterface(origin);
}

LibraryInterface::LibraryInterface(const QString &origin)
    : RefCounted(functionTable())
    , m_origin(origin)
{
    ContentSource::log(QLatin1String("open ") + m_origin);
}

LibraryInterface::~LibraryInterface()
{
    ContentSource::log(QLatin1String("close ") + m_origin);
}

const Dms::Slot *LibraryInterface::functionTable()
{
    static const auto table = [] {
        auto built = SlotTable<SlotCount>::withBase<LibraryInterface>();
        built.slots[Dms::GetClientIdSlot] = Dms::slot(&getClientId);
        built.slots[Dms::IsCompatibleSlot] = Dms::slot(&isCompatible);
        return built;
    }();
    return table.slots;
}

// The out pointer is cleared before any failure, so the caller never keeps a stale value. With no
// configured identifier the call fails. The returned string logs "close client-id" when it is
// destroyed, so the log shows that the caller gave it back.
Dms::Result LibraryInterface::getClientId(Dms::Object *, Dms::Object **clientId)
{
    if (!clientId)
        return Dms::ErrorResult;
    *clientId = nullptr;
    const std::optional<QByteArray> configured = ContentSource::config().clientId;
    if (!configured)
        return Dms::ErrorResult;
    *clientId = LibString::create(*configured, QStringLiteral("close client-id"));
    return Dms::Ok;
}

Dms::Result LibraryInterface::isCompatible(Dms::Object *, uint32_t *compatible)
{
    if (!compatible)
        return Dms::ErrorResult;
    // A configuration of Failing makes the call fail without writing *compatible.
    switch (ContentSource::config().compatibility) {
    case ContentSource::Compatibility::Compatible:
        *compatible = 1;
        return Dms::Ok;
    case ContentSource::Compatibility::Incompatible:
        *compatible = 0;
        return Dms::Ok;
    case ContentSource::Compatibility::Failing:
        break;
    }
    return Dms::ErrorResult;
}
