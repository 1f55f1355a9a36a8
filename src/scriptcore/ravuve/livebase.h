#pragma once

#include "scriptcore/ravuve/livepropertymanager.h"
#include "scriptcore/ravuve/variant.h"

#include <QList>

namespace RaVuve {

// Whether a new error replaces one already pending for the same call.
enum class PendingError { Keep, Replace };

// A script-visible native object: scripts read, write and call its
// properties by identifier, as its property table declares them.
// Overrides return an ErrorCode; they may also call setError() to give
// the script a message with the code.
class LiveBase
{
public:
    // The failure a native call reports to the script.
    struct Error
    {
        int code = NoError;
        PropertyID id = 0;
        QString message;
    };

    LiveBase() = default;
    explicit LiveBase(const QList<PropertyEntry> &table);
    virtual ~LiveBase();

    LiveBase(const LiveBase &) = delete;
    LiveBase &operator=(const LiveBase &) = delete;

    LivePropertyManager &properties() { return m_properties; }
    const LivePropertyManager &properties() const { return m_properties; }

    virtual int get(PropertyID id, Variant *result);
    virtual int put(PropertyID id, const Variant &value);
    virtual int call(PropertyID id, const QList<Variant> &arguments, Variant *result);

    // Records a failure that ends the current native call with a script
    // exception carrying code and text. With Keep, an error that is already
    // pending for this call stands.
    void setError(int code, PropertyID id, const QString &error, PendingError pending);
    // The pending error, which is cleared.
    Error takeError();

    // Hands out identifiers for properties registered without one; they
    // never collide with four-character codes of printable characters.
    static PropertyID getNextID();

private:
    LivePropertyManager m_properties;
    Error m_error;
};

// A live object that extends another one (the global object, for one):
// its properties appear on the object it is added to.
class LiveComponent : public LiveBase
{
public:
    using LiveBase::LiveBase;
};

} // namespace RaVuve
