/*
 * Connects live components to a QJSEngine's global object. For each property, a small script
 * installer defines a global function or accessor that calls back into call(), get() or put() with
 * the property's index in the binding list. Those methods convert values between script values and
 * Variant, check argument types and invoke the component. Any failure becomes a thrown Error whose
 * number is the error code, which Engine::evaluate() reads back.
 */
#include "scriptcore/didozede/scriptbridge_p.h"

#include <QJSEngine>

namespace DiDozede {

namespace {

// Defines one global function or accessor that forwards to the bridge.
const char installerSource[] = R"(
(function (target, bridge, name, binding, isMethod, hidden) {
    var descriptor = { enumerable: !hidden, configurable: true };
    if (isMethod) {
        descriptor.writable = true;
        descriptor.value = function () {
            return bridge.call(binding, Array.prototype.slice.call(arguments));
        };
    } else {
        descriptor.get = function () { return bridge.get(binding); };
        descriptor.set = function (value) { bridge.put(binding, value); };
    }
    Object.defineProperty(target, name, descriptor);
})
)";

// Scalar types of a signature are checked; any other type (an object
// class, "any") takes whatever the script passes. A missing argument is
// left to the callee.
// Only the lower-case scalar names are strict; a class name such as
// "String" takes any value in its text form.
bool matchesType(const QString &type, const QJSValue &value)
{
    // An explicitly passed undefined matches any type.
    if (value.isUndefined())
        return true;
    if (type == QLatin1String("string"))
        return value.isString();
    if (type == QLatin1String("number"))
        return value.isNumber();
    if (type == QLatin1String("boolean") || type == QLatin1String("bool"))
        return value.isBool();
    return true;
}

} // namespace

ScriptBridge::ScriptBridge(QJSEngine *engine)
    : m_engine(engine)
{
    // Scripts reach the bridge through newQObject() in expose(); C++ ownership keeps the script
    // garbage collector from deleting it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    m_installer = m_engine->evaluate(QString::fromLatin1(installerSource));
    Q_ASSERT(m_installer.isCallable());
}

void ScriptBridge::expose(RaVuve::LiveComponent *component)
{
    const QJSValue self = m_engine->newQObject(this);
    for (const RaVuve::PropertyEntry &entry : component->properties().entries()) {
        // Indexes are positions in m_bindings, which is only appended to, so an index built into
        // an installed function stays valid. A name exposed twice is redefined, because it is
        // configurable, to the newer binding.
        const int index = int(m_bindings.size());
        m_bindings.append(Binding{component, entry});
        const QJSValue installed
            = m_installer.call({m_engine->globalObject(), self, entry.name, index, entry.isMethod(), entry.isHidden()});
        Q_ASSERT_X(!installed.isError(), "ScriptBridge", qPrintable(installed.toString()));
    }
}

QJSValue ScriptBridge::call(int index, const QJSValue &arguments)
{
    const Binding *b = binding(index);
    if (!b)
        return QJSValue();
    const QStringList types = b->entry.argumentTypes();
    // Only passed arguments are converted, and those beyond the signature go unchecked. With types
    // string and number, f("a", "b") throws "argument 2 must be a number" with code 10.
    const int count = arguments.property(QStringLiteral("length")).toInt();
    QList<RaVuve::Variant> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QJSValue argument = arguments.property(quint32(i));
        if (i < types.size() && !matchesType(types.at(i), argument)) {
            throwError(RaVuve::WrongArgumentType,
                       QStringLiteral("%1: argument %2 must be a %3").arg(b->entry.name).arg(i + 1).arg(types.at(i)));
            return QJSValue();
        }
        values.append(fromScript(argument));
    }
    RaVuve::Variant result;
    if (!check(*b, b->component->call(b->entry.id, values, &result)))
        return QJSValue();
    return toScript(result);
}

QJSValue ScriptBridge::get(int index)
{
    const Binding *b = binding(index);
    if (!b)
        return QJSValue();
    RaVuve::Variant result;
    if (!check(*b, b->component->get(b->entry.id, &result)))
        return QJSValue();
    return toScript(result);
}

void ScriptBridge::put(int index, const QJSValue &value)
{
    const Binding *b = binding(index);
    if (!b)
        return;
    // Anything but ReadWrite is refused before the component sees the value.
    if (b->entry.baseKind() != RaVuve::ReadWrite) {
        throwError(RaVuve::ReadOnlyProperty, QStringLiteral("%1 is read-only").arg(b->entry.name));
        return;
    }
    check(*b, b->component->put(b->entry.id, fromScript(value)));
}

const ScriptBridge::Binding *ScriptBridge::binding(int index)
{
    // Out-of-range indexes throw UnknownProperty and give null, so callers stop at once.
    if (index >= 0 && index < m_bindings.size())
        return &m_bindings.at(index);
    throwError(RaVuve::UnknownProperty, QStringLiteral("no such property"));
    return nullptr;
}

void ScriptBridge::throwError(int code, const QString &message)
{
    QJSValue error = m_engine->newErrorObject(QJSValue::GenericError, message);
    // This number is what Engine::evaluate() reports as the error code.
    error.setProperty(QStringLiteral("number"), code);
    m_engine->throwError(error);
}

bool ScriptBridge::check(const Binding &binding, int code)
{
    // Taking the error clears it even on success, so a stale setError() never surfaces on a later
    // call. A pending error's code and message win over the returned code; a bare return of 24
    // from property foo gives "foo failed with error 24".
    const RaVuve::LiveBase::Error pending = binding.component->takeError();
    if (code == RaVuve::NoError && pending.code == RaVuve::NoError)
        return true;
    const int reported = pending.code != RaVuve::NoError ? pending.code : code;
    const QString message = pending.message.isEmpty()
        ? QStringLiteral("%1 failed with error %2").arg(binding.entry.name).arg(reported)
        : pending.message;
    throwError(reported, message);
    return false;
}

RaVuve::Variant ScriptBridge::fromScript(const QJSValue &value)
{
    RaVuve::Variant result;
    if (value.isUndefined()) {
        return result;
    } else if (value.isNull()) {
        result.setNull();
    } else if (value.isBool()) {
        result.setBool(value.toBool());
    } else if (value.isNumber()) {
        // Integral numbers that a double holds exactly stay integers.
        const double number = value.toNumber();
        // 3.0 becomes integer 3 and 2.5 stays a double; 2^53 itself is still an integer, and
        // anything beyond it stays a double.
        constexpr double exactLimit = 9007199254740992.0; // 2^53
        qint64 integer = 0;
        // The range is checked before any conversion: NaN, infinities and
        // huge numbers stay doubles.
        if (number >= -exactLimit && number <= exactLimit && RaVuve::integerFromDouble(number, &integer)
            && double(integer) == number)
            result.setInteger(integer);
        else
            result.setDouble(number);
    } else {
        // Objects, arrays and other values arrive as their text form, so [1, 2] becomes "1,2".
        result.setString(value.toString());
    }
    return result;
}

QJSValue ScriptBridge::toScript(const RaVuve::Variant &value)
{
    switch (value.type()) {
    case RaVuve::Variant::Type::Undefined:
        return QJSValue();
    case RaVuve::Variant::Type::Null:
        return QJSValue(QJSValue::NullValue);
    case RaVuve::Variant::Type::Bool:
        return QJSValue(value.getBool());
    case RaVuve::Variant::Type::Integer:
    // Scripts have one number type, so integers and doubles both go through scanDouble().
    case RaVuve::Variant::Type::Double: {
        double number = 0;
        value.scanDouble(&number);
        return QJSValue(number);
    }
    case RaVuve::Variant::Type::String:
        return QJSValue(value.toString());
    }
    // Only a type the switch does not list gets here, and it reads as undefined.
    return QJSValue();
}

} // namespace DiDozede
