#pragma once

#include <QString>

#include <variant>

namespace RaVuve {

// A script value as it passes between scripts and native code: undefined,
// null, a boolean, a number or a text. Objects reach native code in their
// text form.
// The double truncated toward zero when it is finite and inside the 64-bit
// range; never converts a value that does not fit, which would be undefined.
bool integerFromDouble(double number, qint64 *integer);

class Variant
{
public:
    enum class Type { Undefined, Null, Bool, Integer, Double, String };

    Variant() = default;

    Type type() const { return Type(m_value.index()); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }

    void setString(const QString &text) { m_value = text; }
    void setBool(bool value) { m_value = value; }
    void setInteger(qint64 value) { m_value = value; }
    void setDouble(double value) { m_value = value; }
    void setNull() { m_value = nullptr; }

    // The text form a script would give the value: "undefined", "null",
    // "true", "42", "0.5", or the text itself.
    QString toString() const;
    // Numbers truncated toward zero, booleans as 0 or 1, texts that read as
    // numbers; anything else is 0.
    qint64 getInteger() const;
    // The value's truth in a script's sense.
    bool getBool() const;
    // Reads the value as a number; false when it is not one and does not
    // read as one.
    bool scanDouble(double *number) const;
    // Reads the value as a number truncated toward zero; false when it is
    // not one, or is NaN, an infinity or beyond the 64-bit range.
    bool scanInteger(qint64 *number) const;

    friend bool operator==(const Variant &, const Variant &) = default;

private:
    // The order of the alternatives is the order of Type.
    std::variant<std::monostate, std::nullptr_t, bool, qint64, double, QString> m_value;
};

} // namespace RaVuve
