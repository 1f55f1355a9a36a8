/*
 * Builds registry values from text and numbers and reads text back from their raw bytes, both ways
 * as UTF-16LE units ended by a zero unit.
 */
#include "platform/registryvalue.h"

#include "platform/machinepaths.h"

#include <QtEndian>

namespace Platform {

QString hiveName(Hive hive)
{
    // Any hive other than CurrentUser is named as the local machine.
    return hive == Hive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

bool hiveFromName(const QString &name, Hive *hive)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("HKCU") || upper == QLatin1String("HKEY_CURRENT_USER")) {
        *hive = Hive::CurrentUser;
        return true;
    }
    if (upper == QLatin1String("HKLM") || upper == QLatin1String("HKEY_LOCAL_MACHINE")) {
        *hive = Hive::LocalMachine;
        return true;
    }
    return false;
}

QString hiveFile(Hive hive)
{
    return hive == Hive::CurrentUser ? MachinePaths::currentUserHive() : MachinePaths::localMachineHive();
}

QByteArray utf16Data(const QString &text)
{
    QByteArray data;
    data.reserve((text.size() + 1) * 2);
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        data.append(char(unit & 0xFF));
        data.append(char(unit >> 8));
    }
    // For "Hi" the bytes are 48 00 69 00 00 00: two per unit, then the two-byte terminator.
    data.append(2, '\0');
    return data;
}

RegistryValue RegistryValue::fromString(const QString &name, const QString &text, uint32_t type)
{
    return {name, type, utf16Data(text)};
}

RegistryValue RegistryValue::fromDword(const QString &name, uint32_t number)
{
    QByteArray data(4, '\0');
    // 0x01020304 is stored as 04 03 02 01.
    qToLittleEndian(number, data.data());
    return {name, RegDword, data};
}

RegistryValue RegistryValue::fromQword(const QString &name, uint64_t number)
{
    QByteArray data(8, '\0');
    qToLittleEndian(number, data.data());
    return {name, RegQword, data};
}

RegistryValue RegistryValue::fromMultiString(const QString &name, const QStringList &texts)
{
    QByteArray data;
    for (const QString &text : texts)
        data += utf16Data(text);
    // Each string brings its own terminator and one more ends the list, so {"a","b"} gives 10
    // bytes.
    data.append(2, '\0');
    return {name, RegMultiSz, data};
}

namespace {

QString utf16Text(const QByteArray &data, qsizetype from, qsizetype *end)
{
    QString text;
    qsizetype i = from;
    // An odd trailing byte is never read; end is the offset of the terminator, or the data's size
    // when there is none.
    for (; i + 1 < data.size(); i += 2) {
        const char16_t unit = char16_t(uchar(data[i]) | (uchar(data[i + 1]) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    *end = i;
    return text;
}

} // namespace

QString RegistryValue::text() const
{
    qsizetype end = 0;
    return utf16Text(data, 0, &end);
}

QStringList RegistryValue::texts() const
{
    QStringList result;
    qsizetype pos = 0;
    while (pos + 1 < data.size()) {
        qsizetype end = 0;
        const QString text = utf16Text(data, pos, &end);
        // An empty string anywhere ends the list as the final terminator does; for the 10 bytes of
        // {"a","b"} pos goes 0, 4, 8 and stops at 8.
        if (text.isEmpty())
            break; // the empty string that ends the list
        result.append(text);
        pos = end + 2;
    }
    return result;
}

} // namespace Platform
