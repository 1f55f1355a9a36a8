/*
 * Converts script values between their stored form and text, truth values and numbers. Text and
 * truth follow script rules, and texts are read as numbers after trimming. Every double-to-integer
 * step goes through integerFromDouble, so NaN and out-of-range values are never cast.
 */
#include "scriptcore/ravuve/variant.h"

#include <QJSValue>

#include <cmath>
#include <limits>

namespace RaVuve {

bool integerFromDouble(double number, qint64 *integer)
{
    // 2^63 is exact as a double; the range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    // Example: -2.7 gives -2; 1e19 and the infinities fail.
    if (!(number >= -limit && number < limit)) // false for NaN too
        return false;
    *integer = qint64(std::trunc(number));
    return true;
}

QString Variant::toString() const
{
    switch (type()) {
    case Type::Undefined:
        return QStringLiteral("undefined");
    case Type::Null:
        return QStringLiteral("null");
    case Type::Bool:
        return std::get<bool>(m_value) ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Integer:
        return QString::number(std::get<qint64>(m_value));
    case Type::Double:
        // The script engine's own number formatting, so that texts match.
        return QJSValue(std::get<double>(m_value)).toString();
    case Type::String:
        return std::get<QString>(m_value);
    }
    return QString();
}

qint64 Variant::getInteger() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_value) ? 1 : 0;
    case Type::Integer:
        return std::get<qint64>(m_value);
    default:
        break;
    }
    double number = 0;
    // Texts that are not numbers, undefined and null end here as 0; booleans were handled above
    // because scanDouble refuses them.
    if (!scanDouble(&number) || std::isnan(number))
        return 0;
    qint64 integer = 0;
    if (integerFromDouble(number, &integer))
        return integer;
    // Out-of-range values saturate rather than overflow.
    return number > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

bool Variant::getBool() const
{
    switch (type()) {
    case Type::Undefined:
    case Type::Null:
        return false;
    case Type::Bool:
        return std::get<bool>(m_value);
    case Type::Integer:
        return std::get<qint64>(m_value) != 0;
    case Type::Double: {
        const double number = std::get<double>(m_value);
        return number != 0 && !std::isnan(number);
    }
    case Type::String:
        // Any non-empty text is true, "false" and "0" included.
        return !std::get<QString>(m_value).isEmpty();
    }
    return false;
}

bool Variant::scanInteger(qint64 *number) const
{
    // Booleans count as 0 or 1 here, unlike in scanDouble.
    if (type() == Type::Integer || type() == Type::Bool) {
        *number = getInteger();
        return true;
    }
    double value = 0;
    // Doubles and texts: "7.9" gives 7, " 42 " gives 42, "1e30" fails.
    return scanDouble(&value) && integerFromDouble(value, number);
}

bool Variant::scanDouble(double *number) const
{
    switch (type()) {
    case Type::Integer:
        *number = double(std::get<qint64>(m_value));
        return true;
    case Type::Double:
        *number = std::get<double>(m_value);
        return true;
    case Type::String: {
        bool ok = false;
        // Trimming lets padded texts read; an empty or blank text gives ok false.
        const double value = std::get<QString>(m_value).trimmed().toDouble(&ok);
        if (ok)
            *number = value;
        return ok;
    }
    // Undefined, null and booleans do not read as numbers.
    default:
        return false;
    }
}

} // namespace RaVuve
