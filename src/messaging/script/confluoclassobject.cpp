/*
 * Exposes the messaging library to scripts as a class object whose properties and methods are
 * listed in one static table. scriptGet serves the properties from the own specifier, thread
 * status and diagnostics, and put switches debug logging or the current context. scriptCall
 * handles pumping, script loading and specifier lookups itself, and passes target-based queries to
 * callTargetQuery, which resolves the first argument and asks the current connector. Any id none
 * of these handle falls through to ScriptLiveObject.
 */
#include "messaging/script/confluoclassobject.h"

#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/controlping.h"
#include "messaging/librarydiagnostics.h"
#include "messaging/pump.h"
#include "messaging/script/appscriptloader.h"
#include "messaging/script/confluoliveobject.h"
#include "messaging/script/confluoliveobjectfactory.h"
#include "messaging/script/confluotargetqueries.h"
#include "messaging/script/scriptclassbridge.h"
#include "messaging/script/scripttext.h"
#include "messaging/specifier.h"
#include "messaging/threadvalues.h"

#include <QJSEngine>
#include <QLoggingCategory>

namespace ScObjects {

using namespace ConfluoTargetQueries;
using RaVuve::PropertyEntry;
using RaVuve::Variant;

namespace {

constexpr char messagingCategory[] = "dravia.messaging";

PropertyEntry entry(const char *name, RaVuve::PropertyID id, quint8 kind, const char *signature)
{
    return {QString::fromLatin1(name), id, kind, QString::fromLatin1(signature)};
}

void setText(Variant *result, const SoString &text)
{
    result->setString(ScriptText::fromMessage(text));
}

// A missing or undefined argument gives empty text, so callers treat it like an absent value.
SoString argumentText(const QList<Variant> &arguments, int index)
{
    if (index >= arguments.size() || arguments.at(index).isUndefined())
        return {};
    return ScriptText::toMessage(arguments.at(index).toString());
}

// An index past the end gives a default Variant, so methods can be called with fewer arguments
// than their signature lists.
Variant argument(const QList<Variant> &arguments, int index)
{
    return index < arguments.size() ? arguments.at(index) : Variant();
}

} // namespace

const QList<PropertyEntry> &ConfluoClassObject::classMembers()
{
    using RaVuve::Hidden;
    using RaVuve::Method;
    using RaVuve::ReadOnly;
    using RaVuve::ReadWrite;
    // Each signature string gives the return type first, then name:type pairs for the arguments.
    // The table is built once and shared by every instance through the constructor.
    static const QList<PropertyEntry> members = {
        entry("__log__", Log, ReadWrite | Hidden, "boolean"),
        entry("appSpecifier", AppSpecifier, ReadWrite, "string"),
        entry("appName", AppName, ReadOnly, "string"),
        entry("appVersion", AppVersion, ReadOnly, "string"),
        entry("appLocale", AppLocale, ReadOnly, "string"),
        entry("appInfo", AppInfo, ReadOnly, "string"),
        entry("appInstance", AppInstance, ReadOnly, "string"),
        entry("appStatus", AppStatus, ReadOnly, "string"),
        entry("launch", Launch, Method, "undefined,target:string,background:string"),
        entry("isRunning", IsRunning, Method, "boolean,target:string"),
        entry("pump", Pump, Method, "boolean"),
        entry("loadAppScript", LoadAppScript, Method, "boolean,target:string"),
        entry("getSpecifier", GetSpecifier, Method, "string,app:string,version:number,locale:string"),
        entry("getTargets", GetTargets, Method, "Collection,version:number,locale:string"),
        entry("getDisplayName", GetDisplayName, Method, "string,target:string"),
        entry("bringToFront", BringToFront, Method, "undefined,target:string"),
        entry("getStatus", GetStatus, Method, "string,target:string"),
        entry("ping", Ping, Method, "string,target:string,key:string"),
        entry("__version__", Version, ReadOnly | Hidden, "string"),
        entry("getAppPath", GetAppPath, Method | Hidden, "string,target:string,caller:string"),
        entry("getPreferredApp", GetPreferredApp, Method | Hidden,
              "string,sender:string,target:string,groupname:string"),
        entry("pendingResponses", PendingResponses, ReadOnly | Hidden, "number"),
        entry("supportsSNTK", SupportsSNTK, Method | Hidden, "boolean,target:string"),
        entry("getOMVDictionaryType", GetOMVDictionaryType, Method | Hidden, "boolean,target:string"),
        entry("__diagnostics__", Diagnostics, ReadOnly | Hidden, "string"),
        entry("getInfo", GetInfo, Method | Hidden, "string,target:string,whichinfo:string"),
        entry("isInstalled", IsInstalled, Method, "boolean,target:string"),
        entry("updateConnectorCache", UpdateConnectorCache, Method, "boolean,scanRunningApps:bool"),
        entry("__esversion__", EsVersion, ReadOnly | Hidden, "string"),
        entry("getGroupForSpecifier", GetGroupForSpecifier, Method | Hidden,
              "string,senderSpec:string,groupVersion:string"),
        entry("getSpecifierForGroup", GetSpecifierForGroup, Method | Hidden,
              "string,bareTargetSpec:string,groupName:string,groupVersion:string"),
    };
    return members;
}

ConfluoClassObject::ConfluoClassObject()
    : ScriptLiveObject(classMembers())
{ }

QString ConfluoClassObject::className() const
{
    return ConfluoLiveObject::scriptClassName();
}

int ConfluoClassObject::scriptGet(ScriptScope &scope, RaVuve::PropertyID id, Variant *result)
{
    // Parsed once up front for the AppName, AppVersion, AppLocale and AppInstance cases.
    const Confluo::Specifier own(ownSpecifier());
    switch (id) {
    case Log:
        // Reports whether debug output of the messaging category is currently enabled, which is
        // what put(Log) switches.
        result->setBool(QLoggingCategory(messagingCategory).isDebugEnabled());
        break;
    case AppSpecifier:
        setText(result, ownSpecifier());
        break;
    case AppName:
        setText(result, own.application());
        break;
    case AppVersion:
        setText(result, own.version());
        break;
    case AppLocale:
        setText(result, own.locale());
        break;
    case AppInstance:
        setText(result, own.instance());
        break;
    case AppInfo:
        setText(result, ownAppInfo());
        break;
    case AppStatus:
        setText(result, ConfluoData::ThreadValues::instance().value(ConfluoData::ThreadValues::Status));
        break;
    case Diagnostics:
        setText(result, LibraryDiagnostics::report());
        break;
    case Version:
        setText(result, LibraryDiagnostics::LibraryVersion.toByteArray());
        break;
    case EsVersion:
        result->setString(QStringLiteral("QJSEngine ") + QString::fromLatin1(qVersion()));
        break;
    case PendingResponses:
        // Reads the count the factory keeps for the bridge of the calling scope.
        result->setInteger(ConfluoLiveObjectFactory::pendingResponses(scope.bridge));
        break;
    default:
        // Ids not listed here, including methods, are left to ScriptLiveObject.
        return ScriptLiveObject::scriptGet(scope, id, result);
    }
    return RaVuve::NoError;
}

int ConfluoClassObject::put(RaVuve::PropertyID id, const Variant &value)
{
    if (id == Log) {
        // Builds a rule such as "dravia.messaging.debug=true" from the boolean value.
        QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=%2")
                                             .arg(QLatin1String(messagingCategory))
                                             .arg(value.getBool() ? QLatin1String("true") : QLatin1String("false")));
        return RaVuve::NoError;
    }
    if (id == AppSpecifier) {
        // The own specifier is that of a context of this process.
        const auto context = ConfluoContext::find(ScriptText::toMessage(value.toString()));
        if (!context) {
            // An unknown specifier leaves the current context unchanged and reports a script error
            // that replaces any pending one.
            setError(RaVuve::ScriptError, id,
                     QStringLiteral("appSpecifier: no messaging context for '%1'").arg(value.toString()),
                     RaVuve::PendingError::Replace);
            return RaVuve::ScriptError;
        }
        ConfluoContext::setCurrent(context);
        return RaVuve::NoError;
    }
    return ScriptLiveObject::put(id, value);
}

int ConfluoClassObject::scriptCall(ScriptScope &scope, RaVuve::PropertyID id, const QList<Variant> &arguments,
                                   Variant *result)
{
    switch (id) {
    case Pump:
        // Pumps every context, processing and sending both, not just the current one.
        result->setBool(pumpLibrary(PumpMode::ProcessAndSend));
        return RaVuve::NoError;
    case LoadAppScript:
        // Without a bridge there is no engine, so the result is false.
        result->setBool(scope.bridge
                        && AppScriptLoader::run(scope.bridge->engine(), resolvedTarget(argument(arguments, 0))));
        return RaVuve::NoError;
    case GetTargets: {
        // The bridge's JS engine is needed to build the collection; without it the member reports
        // as unknown.
        if (!scope.bridge)
            return RaVuve::UnknownProperty;
        const QStringList found = targets(argument(arguments, 0), argument(arguments, 1));
        scope.objectResult = scope.bridge->jsEngine()->toScriptValue(found);
        return RaVuve::NoError;
    }
    case GetSpecifier: {
        const auto specifier = specifierFor(argument(arguments, 0), argument(arguments, 1), argument(arguments, 2));
        // A specifier that cannot be found is returned as null rather than as an empty string.
        if (specifier)
            setText(result, *specifier);
        else
            result->setNull();
        return RaVuve::NoError;
    }
    case GetGroupForSpecifier:
        setText(result, groupForSpecifier(argumentText(arguments, 0), argumentText(arguments, 1)));
        return RaVuve::NoError;
    case GetSpecifierForGroup:
        setText(result,
                specifierForGroup(argumentText(arguments, 0), argumentText(arguments, 1), argumentText(arguments, 2)));
        return RaVuve::NoError;
    case GetPreferredApp:
        setText(result,
                preferredApp(argumentText(arguments, 0), argumentText(arguments, 1), argumentText(arguments, 2)));
        return RaVuve::NoError;
    case UpdateConnectorCache:
        result->setBool(ConfluoConnector::current()->refresh());
        return RaVuve::NoError;
    default:
        // Target queries are tried before the base class, so the ids they handle never reach
        // ScriptLiveObject.
        if (callTargetQuery(id, arguments, result))
            return RaVuve::NoError;
        return ScriptLiveObject::scriptCall(scope, id, arguments, result);
    }
}

bool ConfluoClassObject::callTargetQuery(RaVuve::PropertyID id, const QList<Variant> &arguments, Variant *result)
{
    const auto connector = ConfluoConnector::current();
    const SoString target = resolvedTarget(argument(arguments, 0));
    // Looks up the app record only when called, and only for a non-empty target; a missing record
    // or flag reads false.
    const auto flag = [&](QByteArrayView key) {
        const auto record = target.isEmpty() ? std::nullopt : connector->findAppInfo(target);
        result->setBool(record && record->flag(key));
    };
    switch (id) {
    case Launch:
        // Launch and BringToFront do nothing for an empty target, but still count as handled and
        // leave the result undefined.
        if (!target.isEmpty())
            connector->launchTarget(target, {}, argument(arguments, 1).getBool());
        return true;
    case BringToFront:
        if (!target.isEmpty())
            connector->bringToFront(target);
        return true;
    case IsRunning:
        result->setBool(!target.isEmpty() && connector->isRunning(target));
        return true;
    case IsInstalled:
        result->setBool(!target.isEmpty() && connector->isInstalled(target));
        return true;
    case GetDisplayName:
        setText(result, target.isEmpty() ? SoString() : connector->getDisplayName(target));
        return true;
    case GetAppPath:
        setText(result, target.isEmpty() ? SoString() : connector->getAppPath(target));
        return true;
    case GetInfo:
        setText(result, target.isEmpty() ? SoString() : connector->getInfo(target, argumentText(arguments, 1)));
        return true;
    case SupportsSNTK:
        flag("SupportsSNTK");
        return true;
    case GetOMVDictionaryType:
        flag("OMVDictionary");
        return true;
    case GetStatus:
    case Ping: {
        const SoString key = id == Ping ? argumentText(arguments, 1) : SoString();
        qint64 seconds = ControlPing::defaultWaitSeconds;
        // A third argument that is not an integer falls back to the default wait, and the wait is
        // then clamped to 0..600 seconds; for example, 900 becomes 600 and -5 becomes 0.
        if (id == Ping && arguments.size() > 2 && !argument(arguments, 2).scanInteger(&seconds))
            seconds = ControlPing::defaultWaitSeconds;
        // Compared on the raw first argument; when it equals AllRunningApps, that marker is passed
        // to ask instead of the resolved target.
        const bool everyone = argumentText(arguments, 0) == ControlPing::AllRunningApps;
        // An empty target that is not the all-apps marker answers InvalidSpec without pinging
        // anyone.
        const ControlPing::Answer answer = target.isEmpty() && !everyone
            ? ControlPing::Answer{ControlPing::InvalidSpec.toByteArray(), {}, false}
            : ControlPing::ask(everyone ? ControlPing::AllRunningApps.toByteArray() : target, key,
                               int(qBound(qint64(0), seconds, qint64(600))));
        // When the answer text is SeeBody, the body holds the actual result and is returned
        // instead.
        setText(result, answer.text == ControlPing::SeeBody ? answer.body : answer.text);
        return true;
    }
    default:
        // False lets scriptCall pass the id on to the base class.
        return false;
    }
}

} // namespace ScObjects
