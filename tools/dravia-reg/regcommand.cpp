/*
 * runRegCommand checks the argument count for each command, parses KEY into a hive and a
 * normalized path, and dispatches to query, add, remove or exportHive. Reads load the hive with
 * RegistryStore::load and only warn when loading fails, so they still run on whatever was loaded.
 * Writes pass RegistryStore::modify a lambda that edits the hive. buildValue turns the
 * command-line type and data into a RegistryValue, and typeName, dataText and valueLine turn
 * values back into text. A missing entry and a failed write both give exit status 1.
 */
#include "regcommand.h"

#include "platform/registrystore.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

using namespace Platform;

namespace {

const char Usage[] = "usage: dravia-reg query KEY [VALUE]\n"
                     "       dravia-reg add KEY VALUE TYPE DATA\n"
                     "       dravia-reg delete KEY [VALUE]\n"
                     "       dravia-reg export HKCU|HKLM [FILE]\n"
                     "KEY is HKCU\\path or HKLM\\path; an empty VALUE names the key's default value.\n"
                     "TYPE is REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ (texts separated by \\0), REG_DWORD,\n"
                     "REG_QWORD (decimal or 0x hex) or REG_BINARY (hex pairs).\n";

const char Help[] = "Usage: dravia-reg query KEY [VALUE]\n"
                    "  or:  dravia-reg add KEY VALUE TYPE DATA\n"
                    "  or:  dravia-reg delete KEY [VALUE]\n"
                    "  or:  dravia-reg export HKCU|HKLM [FILE]\n"
                    "Reads and changes the settings registry of the Ombrex Dravia suite.\n"
                    "\n"
                    "Commands:\n"
                    "  query   print the key's values, or the one VALUE, as name, type and data\n"
                    "  add     set VALUE, creating the key and its parents when they are missing\n"
                    "  delete  remove VALUE, or the key with all its subkeys\n"
                    "  export  write the hive in the registry-export format to FILE or standard\n"
                    "          output\n"
                    "\n"
                    "KEY is HKCU\\path (the user's hive) or HKLM\\path (the machine's hive); an empty\n"
                    "VALUE names the key's default value. TYPE is REG_SZ, REG_EXPAND_SZ,\n"
                    "REG_MULTI_SZ (texts separated by \\0), REG_DWORD, REG_QWORD (decimal or 0x hex)\n"
                    "or REG_BINARY (hex pairs).\n"
                    "\n"
                    "Exit status: 0 done, 1 missing key or value or a failed write, 2 bad usage,\n"
                    "type or data.\n"
                    "\n"
                    "Options:\n"
                    "  --help     print this help and exit\n"
                    "  --version  print the version and exit\n";

// Maps type numbers to names, used only for output; types not listed are printed by typeName in
// hex form.
const struct
{
    uint32_t type;
    const char *name;
} TypeNames[] = {
    {RegNone, "REG_NONE"},          {RegSz, "REG_SZ"},
    {RegExpandSz, "REG_EXPAND_SZ"}, {RegBinary, "REG_BINARY"},
    {RegDword, "REG_DWORD"},        {RegDwordBigEndian, "REG_DWORD_BIG_ENDIAN"},
    {RegLink, "REG_LINK"},          {RegMultiSz, "REG_MULTI_SZ"},
    {RegQword, "REG_QWORD"},
};

// The two characters backslash and '0' typed on the command line, not a NUL byte.
const char MultiStringSeparator[] = "\\0";

// NotFound also serves as the status for failed writes, matching "1" in Help.
enum ExitCode { Success = 0, NotFound = 1, BadInput = 2 };

struct KeyName
{
    Hive hive;
    QString path;
};

bool parseKey(const QString &text, KeyName *key)
{
    // The first backslash splits the hive from the path. Example: "HKCU\Software\X" gives HKCU and
    // the normalized "Software\X", while plain "HKLM" gives an empty path, which names the hive's
    // root.
    const qsizetype slash = text.indexOf(QLatin1Char('\\'));
    if (!hiveFromName(slash < 0 ? text : text.left(slash), &key->hive))
        return false;
    key->path = slash < 0 ? QString() : RegistryHive::normalizedPath(text.mid(slash + 1));
    return true;
}

QString typeName(uint32_t type)
{
    for (const auto &entry : TypeNames) {
        if (entry.type == type)
            return QLatin1String(entry.name);
    }
    // Unknown types print in hex; for example, type 32 becomes "REG_0x20".
    return QStringLiteral("REG_0x%1").arg(type, 0, 16);
}

QString dataText(const RegistryValue &value)
{
    switch (value.type) {
    case RegSz:
    case RegExpandSz:
        return value.text();
    case RegMultiSz:
        return value.texts().join(QLatin1String(MultiStringSeparator));
    case RegDword:
        // The value is read as little-endian only when the size is exactly 4. Example: bytes 2A 00
        // 00 00 give "0x2a". Any other size falls through to the hex dump.
        if (value.data.size() == 4)
            return QStringLiteral("0x") + QString::number(qFromLittleEndian<quint32>(value.data.constData()), 16);
        break;
    case RegQword:
        if (value.data.size() == 8)
            return QStringLiteral("0x") + QString::number(qFromLittleEndian<quint64>(value.data.constData()), 16);
        break;
    default:
        break;
    }
    // Raw bytes in uppercase hex pairs, for example bytes 0A FF give "0AFF". This also covers
    // DWORD and QWORD data of the wrong size.
    return QString::fromLatin1(value.data.toHex().toUpper());
}

QString valueLine(const RegistryValue &value)
{
    const QString gap = QStringLiteral("    ");
    // An empty name is the key's default value and is shown as (Default).
    const QString name = value.name.isEmpty() ? QStringLiteral("(Default)") : value.name;
    return name + gap + typeName(value.type) + gap + dataText(value);
}

bool parseNumber(const QString &text, quint64 max, quint64 *number)
{
    // Hex when prefixed with 0x or 0X, otherwise decimal; "0X10" gives 16.
    bool ok = false;
    *number = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toULongLong(&ok, 16)
                                                                        : text.toULongLong(&ok, 10);
    // Parse failure or a value above max both return false. For example, "0x1FFFFFFFF" parses but
    // exceeds the DWORD limit.
    return ok && *number <= max;
}

// Builds the value from the command line's type and data; false with a
// message on bad input.
bool buildValue(const QString &name, const QString &type, const QString &data, RegistryValue *value, QString *error)
{
    const QString upper = type.toUpper();
    quint64 number = 0;
    if (upper == QLatin1String("REG_SZ")) {
        *value = RegistryValue::fromString(name, data);
    } else if (upper == QLatin1String("REG_EXPAND_SZ")) {
        *value = RegistryValue::fromString(name, data, RegExpandSz);
    } else if (upper == QLatin1String("REG_MULTI_SZ")) {
        // Example: "a\0b" gives ["a", "b"], and empty data gives an empty list. "a\0\0b" or a
        // trailing "\0" produces an empty text and is rejected below.
        const QStringList texts = data.isEmpty() ? QStringList() : data.split(QLatin1String(MultiStringSeparator));
        if (texts.contains(QString())) {
            *error = QStringLiteral("REG_MULTI_SZ data may not hold empty texts");
            return false;
        }
        *value = RegistryValue::fromMultiString(name, texts);
    } else if (upper == QLatin1String("REG_DWORD")) {
        if (!parseNumber(data, 0xFFFFFFFFu, &number)) {
            *error = QStringLiteral("invalid REG_DWORD data: %1").arg(data);
            return false;
        }
        *value = RegistryValue::fromDword(name, quint32(number));
    } else if (upper == QLatin1String("REG_QWORD")) {
        if (!parseNumber(data, std::numeric_limits<quint64>::max(), &number)) {
            *error = QStringLiteral("invalid REG_QWORD data: %1").arg(data);
            return false;
        }
        *value = RegistryValue::fromQword(name, number);
    } else if (upper == QLatin1String("REG_BINARY")) {
        const QByteArray hex = data.toLatin1();
        // Needs an even number of characters, all hex digits; "0aFF" gives the bytes 0A FF.
        const bool valid = hex.size() % 2 == 0
            && std::all_of(hex.begin(), hex.end(), [](char ch) { return std::isxdigit(uchar(ch)); });
        // Also rejects text whose Latin-1 form has a different length from the original.
        if (!valid || data.size() != hex.size()) {
            *error = QStringLiteral("invalid REG_BINARY data (hex pairs expected): %1").arg(data);
            return false;
        }
        *value = {name, RegBinary, QByteArray::fromHex(hex)};
    } else {
        *error = QStringLiteral("unsupported type: %1").arg(type);
        return false;
    }
    return true;
}

int failedWrite(RegistryStore::Result result, QTextStream &err)
{
    switch (result) {
    case RegistryStore::Result::Ok:
        return Success;
    case RegistryStore::Result::AccessDenied:
        err << "ERROR: Access is denied.\n";
        break;
    case RegistryStore::Result::Malformed:
        err << "ERROR: The hive file is malformed; it was left unchanged.\n";
        break;
    case RegistryStore::Result::Failed:
        err << "ERROR: The hive file could not be written.\n";
        break;
    }
    return NotFound;
}

int notFound(QTextStream &err)
{
    err << "ERROR: The system was unable to find the specified registry key or value.\n";
    return NotFound;
}

int query(const KeyName &key, const QStringList &rest, QTextStream &out, QTextStream &err)
{
    RegistryHive hive;
    QString error;
    // A load error is only a warning; the lookup still runs on the hive as loaded.
    if (RegistryStore::load(key.hive, &hive, &error) != RegistryStore::Result::Ok)
        err << "WARNING: " << error << '\n';
    // Looks the key up first, so a missing key and a missing value both give the same not-found
    // message and status 1.
    const RegistryHive::Key *found = hive.key(key.path);
    if (!found)
        return notFound(err);
    if (rest.isEmpty()) {
        for (const RegistryValue &value : found->values)
            out << valueLine(value) << '\n';
        return Success;
    }
    const RegistryValue *value = hive.value(key.path, rest.first());
    if (!value)
        return notFound(err);
    out << valueLine(*value) << '\n';
    return Success;
}

int add(const KeyName &key, const QStringList &rest, QTextStream &err)
{
    RegistryValue value;
    QString error;
    // rest holds the value name, type and data; runRegCommand has already checked that there are
    // exactly three.
    if (!buildValue(rest[0], rest[1], rest[2], &value, &error)) {
        err << "ERROR: " << error << '\n';
        return BadInput;
    }
    return failedWrite(RegistryStore::modify(key.hive,
                                             [&](RegistryHive &hive) {
                                                 hive.setValue(key.path, value);
                                                 return true;
                                             }),
                       err);
}

int remove(const KeyName &key, const QStringList &rest, QTextStream &err)
{
    bool found = false;
    const auto result = RegistryStore::modify(key.hive, [&](RegistryHive &hive) {
        // Without a value name the whole key is removed; with one, only that value.
        found = rest.isEmpty() ? hive.removeKey(key.path) : hive.removeValue(key.path, rest.first());
        return found;
    });
    if (result != RegistryStore::Result::Ok)
        return failedWrite(result, err);
    // modify can succeed while nothing matched, so found decides between status 0 and not-found.
    return found ? Success : notFound(err);
}

int exportHive(const QString &hiveText, const QStringList &rest, QTextStream &out, QTextStream &err)
{
    Hive which;
    if (!hiveFromName(hiveText, &which)) {
        err << "ERROR: unknown hive: " << hiveText << '\n';
        return BadInput;
    }
    RegistryHive hive;
    QString error;
    if (RegistryStore::load(which, &hive, &error) != RegistryStore::Result::Ok)
        err << "WARNING: " << error << '\n';
    const QByteArray text = hive.toText();
    if (rest.isEmpty()) {
        out << QString::fromUtf8(text);
        return Success;
    }
    // QSaveFile writes to a temporary file and replaces FILE only on commit, so a failed export
    // leaves an existing file as it was.
    QSaveFile file(rest.first());
    // A short write counts as failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        err << "ERROR: cannot write " << rest.first() << ": " << file.errorString() << '\n';
        return NotFound;
    }
    return Success;
}

} // namespace

int runRegCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Lowercased, so command names, and --help and --version, match in any case.
    const QString command = arguments.value(0).toLower();
    // Skips the command and KEY, leaving only the command's own arguments.
    const QStringList rest = arguments.mid(2);
    if (arguments.size() == 1 && command == QLatin1String("--help")) {
        out << Help;
        return Success;
    }
    if (arguments.size() == 1 && command == QLatin1String("--version")) {
        out << "dravia-reg " DRAVIA_VERSION_TEXT "\n";
        return Success;
    }
    const bool valid = (command == QLatin1String("query") && rest.size() <= 1)
        || (command == QLatin1String("add") && rest.size() == 3)
        || (command == QLatin1String("delete") && rest.size() <= 1)
        || (command == QLatin1String("export") && rest.size() <= 1);
    // Also stops a command given without KEY, for example a lone "query", before arguments[1] is
    // read.
    if (!valid || arguments.size() < 2) {
        err << Usage;
        return BadInput;
    }
    // export takes a bare hive name rather than a key, so it is dispatched before parseKey.
    if (command == QLatin1String("export"))
        return exportHive(arguments[1], rest, out, err);

    KeyName key;
    if (!parseKey(arguments[1], &key)) {
        err << "ERROR: invalid key name (HKCU\\... or HKLM\\... expected): " << arguments[1] << '\n';
        return BadInput;
    }
    if (command == QLatin1String("query"))
        return query(key, rest, out, err);
    if (command == QLatin1String("add"))
        return add(key, rest, err);
    return remove(key, rest, err);
}
