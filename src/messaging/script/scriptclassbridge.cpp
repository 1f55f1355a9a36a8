/*
 * Connects native live objects to a QJSEngine. A script helper, evaluated once per bridge, builds
 * constructors and prototypes whose accessors call back into the invokable construct, get, put and
 * call. Each call passes a holder that the helper keeps in a WeakMap keyed by script object. A
 * holder is a QObject owned by the script engine that keeps one shared native alive. Native
 * failures become script exceptions carrying a number property, which invoke reads back into an
 * Outcome. invokeForMessage adds a watchdog time limit for scripts run on behalf of messages.
 */
#include "messaging/script/scriptclassbridge.h"

#include "messaging/messaginglogging_p.h"
#include "messaging/waitlimit.h"

#include "messaging/script/headerobject.h"

#include "scriptcore/didozede/engine.h"
// The script core's own value conversions, so that both bridges agree.
#include "scriptcore/didozede/scriptbridge_p.h"

#include <QJSEngine>

namespace ScObjects {

namespace {

// The script half of the bridge. Natives are found through a WeakMap from
// script object to holder, so scripts can neither see nor forge them.
const char helperSource[] = R"(
(function (bridge) {
    var natives = new WeakMap();
    function holder(object) {
        var usable = object !== null && (typeof object === "object" || typeof object === "function");
        return usable ? natives.get(object) : undefined;
    }
    function define(target, members) {
        members.forEach(function (m) {
            var id = m.id;
            var d = { enumerable: !m.hidden, configurable: true };
            if (m.method) {
                d.writable = true;
                d.value = function () {
                    return bridge.call(holder(this), id, Array.prototype.slice.call(arguments), this);
                };
            } else {
                d.get = function () { return bridge.get(holder(this), id, this); };
                d.set = function (value) { bridge.put(holder(this), id, value, this); };
            }
            Object.defineProperty(target, m.name, d);
        });
    }
    return {
        makeClass: function (name, index, classHolder, classMembers, instanceMembers) {
            var ctor = function () {
                if (!(this instanceof ctor))
                    throw new TypeError(name + " must be called with new");
                natives.set(this, bridge.construct(index, Array.prototype.slice.call(arguments)));
            };
            Object.defineProperty(ctor, "name", { value: name });
            natives.set(ctor, classHolder);
            define(ctor, classMembers);
            define(ctor.prototype, instanceMembers);
            Object.defineProperty(ctor.prototype, Symbol.toStringTag, { value: name });
            return ctor;
        },
        // A call whose outcome tells a thrown value from a returned one.
        invoke: function (f, self, args) {
            try {
                return { thrown: false, value: f.apply(self, args) };
            } catch (e) {
                return { thrown: true, value: e };
            }
        },
        wrap: function (prototype, h) {
            var object = Object.create(prototype);
            natives.set(object, h);
            return object;
        },
        headers: function (h) {
            return new Proxy({}, {
                get: function (t, name) {
                    if (name === Symbol.toStringTag)
                        return "ConfluoHeaders";
                    if (typeof name !== "string")
                        return undefined;
                    var value = bridge.headerGet(h, name);
                    if (value === undefined && name in Object.prototype)
                        return Object.prototype[name];
                    return value;
                },
                set: function (t, name, value) { bridge.headerPut(h, String(name), value); return true; },
                has: function (t, name) { return bridge.headerNames(h).indexOf(name) >= 0; },
                // The target mirrors the headers, so that enumeration finds
                // them through its own descriptors.
                ownKeys: function (t) {
                    var names = Array.prototype.slice.call(bridge.headerNames(h));
                    Object.getOwnPropertyNames(t).forEach(function (n) { delete t[n]; });
                    names.forEach(function (n) {
                        Object.defineProperty(t, n, { value: bridge.headerGet(h, n), writable: true,
                                                      enumerable: true, configurable: true });
                    });
                    return names;
                }
            });
        }
    };
})
)";

// Keeps a native alive for as long as its script object lives.
class LiveHolder : public QObject
{
public:
    explicit LiveHolder(std::shared_ptr<RaVuve::LiveBase> object)
        : object(std::move(object))
    { }
    std::shared_ptr<RaVuve::LiveBase> object;
};

// Scalar types of a signature are checked; object classes and "any" take
// whatever comes. A missing argument is left to the native.
bool matchesType(const QString &type, const QJSValue &value)
{
    if (value.isUndefined())
        return true;
    // Type names compare case-insensitively. For "Number", the value 5 passes and the string "5"
    // does not.
    const auto is = [&type](QLatin1String name) { return type.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(QLatin1String("string")))
        return value.isString();
    if (is(QLatin1String("number")))
        return value.isNumber();
    if (is(QLatin1String("boolean")) || is(QLatin1String("bool")))
        return value.isBool();
    return true;
}

QJSValue memberList(QJSEngine *js, const QList<RaVuve::PropertyEntry> &entries)
{
    // Each member becomes {name, id, method, hidden}, the shape the helper's define reads. Hidden
    // members become non-enumerable, and methods become writable data properties instead of
    // accessors.
    QJSValue list = js->newArray(quint32(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const RaVuve::PropertyEntry &entry = entries.at(i);
        QJSValue member = js->newObject();
        member.setProperty(QStringLiteral("name"), entry.name);
        member.setProperty(QStringLiteral("id"), entry.id);
        member.setProperty(QStringLiteral("method"), entry.isMethod());
        member.setProperty(QStringLiteral("hidden"), entry.isHidden());
        list.setProperty(quint32(i), member);
    }
    return list;
}

} // namespace

ScriptClassBridge *ScriptClassBridge::forEngine(DiDozede::Engine *engine)
{
    // A null engine gives a null bridge, which handlers holding it in a QPointer report as an
    // engine that is gone.
    if (!engine)
        return nullptr;
    QJSEngine *js = engine->jsEngine();
    // The bridge is a direct child of the QJSEngine, so a second request for the same engine finds
    // the first bridge instead of making another.
    if (auto *bridge = js->findChild<ScriptClassBridge *>(QString(), Qt::FindDirectChildrenOnly))
        return bridge;
    return new ScriptClassBridge(engine);
}

ScriptClassBridge::ScriptClassBridge(DiDozede::Engine *engine)
    : QObject(engine->jsEngine())
    , m_engine(engine)
{
    // Set before the bridge is handed to the script through newQObject, so the script engine's
    // garbage collector leaves it to its parent engine.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    QJSEngine *js = jsEngine();
    // The helper source evaluates to a function. Calling it with the bridge gives the object
    // holding makeClass, invoke, wrap and headers, which the other methods call into.
    m_helpers = js->evaluate(QString::fromLatin1(helperSource)).call({js->newQObject(this)});
    Q_ASSERT_X(m_helpers.isObject(), "ScriptClassBridge", qPrintable(m_helpers.toString()));
}

ScriptClassBridge::~ScriptClassBridge()
{
    Q_EMIT signalEngineGone();
}

QJSEngine *ScriptClassBridge::jsEngine() const
{
    return static_cast<QJSEngine *>(parent());
}

bool ScriptClassBridge::defineClass(const QString &name, const QList<RaVuve::PropertyEntry> &instanceTable,
                                    std::shared_ptr<ScriptLiveObject> classObject, Factory factory)
{
    QJSEngine *js = jsEngine();
    // A name already on the global object is refused as well, so a class never shadows an existing
    // global.
    if (m_classIndex.contains(name) || js->globalObject().hasProperty(name))
        return false;
    // The index is the record's position in m_classes and is captured by makeClass for construct,
    // so records must only be appended.
    const qsizetype index = m_classes.size();
    const QList<RaVuve::PropertyEntry> classTable = classObject->properties().entries();
    // The class object's holder is registered for the constructor itself, so class members reach
    // classObject through the same get, put and call path as instance members.
    const QJSValue constructor = m_helpers.property(QStringLiteral("makeClass"))
                                     .call({name, int(index), holderFor(std::move(classObject)),
                                            memberList(js, classTable), memberList(js, instanceTable)});
    // When makeClass does not give a function, nothing is recorded or published, and the name
    // stays free.
    if (!constructor.isCallable())
        return false;
    // The prototype is kept so that wrap can make script objects for natives not built through the
    // constructor.
    m_classes.append(ClassRecord{name, std::move(factory), constructor.property(QStringLiteral("prototype"))});
    m_classIndex.insert(name, index);
    js->globalObject().setProperty(name, constructor);
    return true;
}

QJSValue ScriptClassBridge::wrap(std::shared_ptr<ScriptLiveObject> object)
{
    // The class is found by the native's className(), so an object of an undefined class wraps to
    // undefined.
    const qsizetype index = m_classIndex.value(object->className(), -1);
    if (index < 0)
        return QJSValue();
    const QJSValue prototype = m_classes.at(index).prototype;
    // The helper uses Object.create on the prototype, so no factory runs; the existing native is
    // registered for the new object instead.
    return m_helpers.property(QStringLiteral("wrap")).call({prototype, holderFor(std::move(object))});
}

QJSValue ScriptClassBridge::wrapHeaders(std::shared_ptr<HeaderObject> headers)
{
    // Headers get a Proxy instead of a class instance, because their property names are the
    // message's header names and are not known in advance.
    return m_helpers.property(QStringLiteral("headers")).call({holderFor(std::move(headers))});
}

QJSValue ScriptClassBridge::holderFor(std::shared_ptr<RaVuve::LiveBase> object)
{
    // The holder has no parent, so QJSEngine takes ownership and deletes it when the script object
    // is collected, releasing its reference to the native.
    return jsEngine()->newQObject(new LiveHolder(std::move(object)));
}

void ScriptClassBridge::throwError(int code, const QString &message)
{
    QJSValue error = jsEngine()->newErrorObject(QJSValue::GenericError, message);
    // The code travels on the number property, which invoke reads back when such an exception ends
    // a script called from native code.
    error.setProperty(QStringLiteral("number"), code);
    jsEngine()->throwError(error);
}

ScriptClassBridge::Outcome ScriptClassBridge::invoke(const QJSValue &function, const QJSValue &self,
                                                     const QJSValueList &arguments)
{
    // The arguments go to the helper as one script array, because it passes them on with apply.
    QJSValue list = jsEngine()->newArray(quint32(arguments.size()));
    for (qsizetype i = 0; i < arguments.size(); ++i)
        list.setProperty(quint32(i), arguments.at(i));
    // Running through the helper's try/catch hands back the thrown value itself as data.
    const QJSValue outcome = m_helpers.property(QStringLiteral("invoke")).call({function, self, list});
    const QJSValue value = outcome.property(QStringLiteral("value"));
    // A normal return gives NoError and the value's string form, so a function returning nothing
    // gives "undefined".
    if (!outcome.property(QStringLiteral("thrown")).toBool())
        return Outcome{RaVuve::NoError, value.toString()};
    const QJSValue &thrown = value;
    const QJSValue number = thrown.property(QStringLiteral("number"));
    // Only a positive numeric number property is taken as the code. An error thrown by throwError
    // with code 7 gives 7, while a thrown string, or a number property of 0 or -2, gives
    // ScriptError.
    const int code = number.isNumber() && number.toInt() > 0 ? number.toInt() : int(RaVuve::ScriptError);
    // An Error object contributes only its message; any other thrown value is converted whole, so
    // throw "late" gives "late".
    return Outcome{code, thrown.isError() ? thrown.property(QStringLiteral("message")).toString() : thrown.toString()};
}

ScriptClassBridge::Outcome ScriptClassBridge::invokeForMessage(const QJSValue &function, const QJSValue &self,
                                                               const QJSValueList &arguments)
{
    // The wait limit uses the same deadline as the watchdog, so waits the script starts end when
    // the script itself would be stopped.
    const Confluo::WaitLimit waits(QDeadlineTimer(m_watchdog.limit()));
    // Armed just around the call, so only the script's own run counts against the limit.
    m_watchdog.arm(jsEngine());
    Outcome outcome = invoke(function, self, arguments);
    // When disarm reports that the limit was reached, the script's outcome is replaced, whatever
    // it returned or threw.
    if (m_watchdog.disarm()) {
        outcome = Outcome{
            RaVuve::ScriptError,
            QStringLiteral("ERROR: the script ran longer than %1 ms and was stopped").arg(m_watchdog.limit().count())};
        qCWarning(lcMessaging).noquote() << outcome.text;
    }
    return outcome;
}

void ScriptClassBridge::setMessageTimeLimit(std::chrono::milliseconds limit)
{
    m_watchdog.setLimit(limit);
}

QJSValue ScriptClassBridge::construct(int classIndex, const QJSValue &arguments)
{
    // An out-of-range index becomes a script exception instead of a read past m_classes.
    if (classIndex < 0 || classIndex >= m_classes.size()) {
        throwError(RaVuve::UnknownProperty, QStringLiteral("no such class"));
        return QJSValue();
    }
    QList<RaVuve::Variant> values;
    // The loop is bounded by the array's length property, and each element goes through the script
    // core's own conversion.
    const int count = arguments.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i)
        values.append(DiDozede::ScriptBridge::fromScript(arguments.property(quint32(i))));
    // The factory's native gets a new holder, which the helper stores in its WeakMap for the new
    // instance.
    return holderFor(m_classes.at(classIndex).factory(values));
}

ScriptLiveObject *ScriptClassBridge::liveObject(const QJSValue &holder, uint id, const RaVuve::PropertyEntry **entry)
{
    // For a this the helper never registered, such as a method borrowed onto a plain object, the
    // holder is undefined, toQObject gives null and both casts fail.
    auto *held = dynamic_cast<LiveHolder *>(holder.toQObject());
    // Header holders fail this cast, so class members cannot be used on them.
    auto *object = held ? dynamic_cast<ScriptLiveObject *>(held->object.get()) : nullptr;
    *entry = object ? object->properties().find(RaVuve::PropertyID(id)) : nullptr;
    // The id must be in this object's own table, so a member applied to an object of another class
    // is refused even when its holder is valid.
    if (*entry)
        return object;
    throwError(RaVuve::UnknownProperty, QStringLiteral("the member is used on an object that lacks it"));
    return nullptr;
}

HeaderObject *ScriptClassBridge::headerObject(const QJSValue &holder)
{
    auto *held = dynamic_cast<LiveHolder *>(holder.toQObject());
    // Null for any holder without a HeaderObject; the header methods then behave as if there were
    // no headers.
    return held ? dynamic_cast<HeaderObject *>(held->object.get()) : nullptr;
}

bool ScriptClassBridge::check(RaVuve::LiveBase &object, const RaVuve::PropertyEntry &entry, int code)
{
    // A pending error set by the native wins over the returned code: a member that returns NoError
    // but set error 5 throws 5.
    const RaVuve::LiveBase::Error pending = object.takeError();
    if (code == RaVuve::NoError && pending.code == RaVuve::NoError)
        return true;
    const int reported = pending.code != RaVuve::NoError ? pending.code : code;
    // Without a message from the native, the text names the member and the code, for example "port
    // failed with error 5".
    throwError(reported,
               pending.message.isEmpty() ? QStringLiteral("%1 failed with error %2").arg(entry.name).arg(reported)
                                         : pending.message);
    return false;
}

QJSValue ScriptClassBridge::result(ScriptScope &scope, const RaVuve::Variant &scalar)
{
    // A member that set objectResult returns that script object; otherwise the scalar is
    // converted.
    return scope.objectResult.isUndefined() ? DiDozede::ScriptBridge::toScript(scalar) : scope.objectResult;
}

QJSValue ScriptClassBridge::get(const QJSValue &holder, uint id, const QJSValue &self)
{
    const RaVuve::PropertyEntry *entry = nullptr;
    ScriptLiveObject *object = liveObject(holder, id, &entry);
    if (!object)
        return QJSValue();
    // The scope passes on the script object the member was reached through and collects any object
    // result.
    ScriptScope scope{this, self, {}};
    RaVuve::Variant value;
    if (!check(*object, *entry, object->scriptGet(scope, entry->id, &value)))
        return QJSValue();
    return result(scope, value);
}

void ScriptClassBridge::put(const QJSValue &holder, uint id, const QJSValue &value, const QJSValue &self)
{
    const RaVuve::PropertyEntry *entry = nullptr;
    ScriptLiveObject *object = liveObject(holder, id, &entry);
    if (!object)
        return;
    // Anything not ReadWrite is refused before the native runs, so the native's put only ever sees
    // writable members.
    if (entry->baseKind() != RaVuve::ReadWrite) {
        throwError(RaVuve::ReadOnlyProperty, QStringLiteral("%1 is read-only").arg(entry->name));
        return;
    }
    ScriptScope scope{this, self, {}};
    // A failure is thrown by check; on success nothing is returned to the script.
    check(*object, *entry, object->scriptPut(scope, entry->id, DiDozede::ScriptBridge::fromScript(value)));
}

QJSValue ScriptClassBridge::call(const QJSValue &holder, uint id, const QJSValue &arguments, const QJSValue &self)
{
    const RaVuve::PropertyEntry *entry = nullptr;
    ScriptLiveObject *object = liveObject(holder, id, &entry);
    if (!object)
        return QJSValue();
    // Types are checked by position before any conversion, and arguments beyond the listed types
    // are not checked. With the types ("string"), f(5) throws "f: argument 1 must be a string".
    const QStringList types = entry->argumentTypes();
    const int count = arguments.property(QStringLiteral("length")).toInt();
    QList<RaVuve::Variant> values;
    for (int i = 0; i < count; ++i) {
        const QJSValue argument = arguments.property(quint32(i));
        if (i < types.size() && !matchesType(types.at(i), argument)) {
            throwError(RaVuve::WrongArgumentType,
                       QStringLiteral("%1: argument %2 must be a %3").arg(entry->name).arg(i + 1).arg(types.at(i)));
            return QJSValue();
        }
        values.append(DiDozede::ScriptBridge::fromScript(argument));
    }
    ScriptScope scope{this, self, {}};
    RaVuve::Variant value;
    if (!check(*object, *entry, object->scriptCall(scope, entry->id, values, &value)))
        return QJSValue();
    return result(scope, value);
}

QJSValue ScriptClassBridge::headerGet(const QJSValue &holder, const QString &name)
{
    HeaderObject *headers = headerObject(holder);
    const std::optional<QString> value = headers ? headers->value(name) : std::nullopt;
    // An absent header and a foreign holder both give undefined, which the helper's Proxy replaces
    // with the Object.prototype member of that name, so toString still resolves.
    return value ? QJSValue(*value) : QJSValue();
}

void ScriptClassBridge::headerPut(const QJSValue &holder, const QString &name, const QJSValue &value)
{
    // Values are stored in their string form, so setting 5 stores "5".
    if (HeaderObject *headers = headerObject(holder))
        headers->setValue(name, value.toString());
}

QStringList ScriptClassBridge::headerNames(const QJSValue &holder)
{
    HeaderObject *headers = headerObject(holder);
    // Empty for a foreign holder, so the Proxy's has and ownKeys then see no headers.
    return headers ? headers->names() : QStringList();
}

} // namespace ScObjects
