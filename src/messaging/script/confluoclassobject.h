#pragma once

#include "messaging/script/scriptliveobject.h"

namespace ScObjects {

// The class object "Confluo": what scripts ask about the own application
// and the installed and running ones, through the connector and the
// messaging threads of others. A missing target is the own specifier.
class ConfluoClassObject : public ScriptLiveObject
{
public:
    enum Member : RaVuve::PropertyID {
        Log = 21,
        AppSpecifier = 22,
        AppName = 23,
        AppVersion = 24,
        AppLocale = 25,
        AppInfo = 26,
        AppInstance = 27,
        AppStatus = 28,
        Diagnostics = 29,
        Version = 30,
        Pump = 103,
        Launch = 201,
        IsRunning = 202,
        GetSpecifier = 204,
        GetTargets = 205,
        GetDisplayName = 206,
        BringToFront = 207,
        LoadAppScript = 208,
        Ping = 209,
        GetStatus = 210,
        GetAppPath = 213,
        GetPreferredApp = 217,
        GetInfo = 218,
        PendingResponses = 219,
        SupportsSNTK = 224,
        GetOMVDictionaryType = 227,
        IsInstalled = 228,
        UpdateConnectorCache = 229,
        EsVersion = 231,
        GetGroupForSpecifier = 232,
        GetSpecifierForGroup = 233,
    };

    static const QList<RaVuve::PropertyEntry> &classMembers();

    ConfluoClassObject();

    QString className() const override;
    int scriptGet(ScriptScope &scope, RaVuve::PropertyID id, RaVuve::Variant *result) override;
    int put(RaVuve::PropertyID id, const RaVuve::Variant &value) override;
    int scriptCall(ScriptScope &scope, RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments,
                   RaVuve::Variant *result) override;

private:
    // The members that ask the connector about one target.
    bool callTargetQuery(RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments, RaVuve::Variant *result);
};

} // namespace ScObjects
