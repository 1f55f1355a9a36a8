#pragma once

#include "messaging/script/scriptliveobject.h"

#include <QUrl>

namespace ScObjects {

class ScriptClassBridge;

// A parsed URL for scripts. "parameter" is the ";..." part of the last
// path segment, which "path" leaves out; "location" is host and port.
// Text that is no valid address gives an object with no parts.
class URLObject : public ScriptLiveObject
{
public:
    enum Member : RaVuve::PropertyID {
        Scheme = 1,
        Host,
        Port,
        User,
        Path,
        Query,
        Fragment,
        Parameter,
        Location,
        Valid,
        ToString = 101,
    };

    static const QString &scriptClassName();
    static const QList<RaVuve::PropertyEntry> &members();

    explicit URLObject(const QString &text);

    QString className() const override;
    int get(RaVuve::PropertyID id, RaVuve::Variant *result) override;
    int put(RaVuve::PropertyID id, const RaVuve::Variant &value) override;
    int call(RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments, RaVuve::Variant *result) override;

private:
    QString path() const;
    QString parameter() const;

    QUrl m_url;
};

// Makes URL objects for scripts.
class URLObjectFactory
{
public:
    // Defines the class in the engine of the bridge.
    static bool registerClass(ScriptClassBridge &bridge);
};

} // namespace ScObjects
