/*
 * Keeps one registry hive in memory and converts it to and from the text of registry editor
 * exports. Keys live in m_keys under their lowercased, normalized path, each holding its
 * original-case path and an ordered value list, so lookups ignore case while output keeps the
 * first spelling. parse applies lines in file order, creating or removing keys and setting or
 * removing values as it goes. toText writes the header and then every key in the container's
 * iteration order.
 */
#include "platform/registryhive.h"

#include <QStringDecoder>
#include <QtEndian>

namespace Platform {

namespace {

// parse requires this exact text as the first non-blank, non-comment line, and toText writes it
// followed by a blank line.
const char HeaderLine[] = "Windows Registry Editor Version 5.00";

QString lower(const QString &text)
{
    return text.toLower();
}

// --- writing -------------------------------------------------------------

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += ch;
    }
    out += QLatin1Char('"');
    return out;
}

bool hasControlCharacters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x20; });
}

// A string value is written as text only when the text form gives back the
// very same bytes; anything else keeps its bytes in hex.
bool writableAsText(const RegistryValue &value)
{
    if (value.type != RegSz || value.data.size() % 2 != 0 || value.data.size() < 2)
        return false;
    const QString text = value.text();
    // The text must account for every byte plus one two-byte terminator, e.g. a two-character text
    // only with 6 data bytes, and must hold no control character, which the line-based format
    // could not carry.
    return (text.size() + 1) * 2 == value.data.size() && !hasControlCharacters(text);
}

QString hexBytes(const QByteArray &data)
{
    QString out;
    out.reserve(data.size() * 3);
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QString::number(uchar(data[i]), 16).rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

QString valueLine(const RegistryValue &value)
{
    // An empty name stands for the key's default value and is written as "@".
    const QString name = value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
    QString data;
    // Text comes first, then dword with eight zero-padded hex digits (255 gives "dword:000000ff"),
    // then plain hex for binary; any other type is hex with the type in hex, e.g. type 7 gives
    // "hex(7):".
    if (writableAsText(value))
        data = quoted(value.text());
    else if (value.type == RegDword && value.data.size() == 4)
        data = QStringLiteral("dword:")
            + QString::number(qFromLittleEndian<quint32>(value.data.constData()), 16)
                  .rightJustified(8, QLatin1Char('0'));
    else if (value.type == RegBinary)
        data = QStringLiteral("hex:") + hexBytes(value.data);
    else
        data = QStringLiteral("hex(%1):").arg(value.type, 0, 16) + hexBytes(value.data);
    return name + QLatin1Char('=') + data;
}

// --- reading -------------------------------------------------------------

QString decodeText(const QByteArray &bytes)
{
    // A two-byte marker selects UTF-16LE and a three-byte one UTF-8, and each marker is dropped
    // before decoding; any other input is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// Reads a quoted string at pos (just past its opening quote); pos ends past
// the closing quote. False when the string is not closed.
bool readQuoted(const QString &line, qsizetype *pos, QString *text)
{
    text->clear();
    for (qsizetype i = *pos; i < line.size(); ++i) {
        const QChar ch = line[i];
        // A backslash takes the next character literally; a backslash at the very end of the line
        // is kept as text.
        if (ch == QLatin1Char('\\') && i + 1 < line.size()) {
            text->append(line[++i]);
        } else if (ch == QLatin1Char('"')) {
            *pos = i + 1;
            return true;
        } else {
            text->append(ch);
        }
    }
    return false;
}

bool parseHexBytes(const QString &text, QByteArray *out)
{
    out->clear();
    // Blanks and tabs are removed first, so "0a, ff," gives two bytes; a trailing comma is
    // allowed, but an empty middle part or a part over two digits fails.
    const QString compact = QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (compact.isEmpty())
        return true;
    const QStringList parts = compact.split(QLatin1Char(','));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() && i == parts.size() - 1)
            continue; // a trailing comma
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2 || byte > 0xFF)
            return false;
        out->append(char(byte));
    }
    return true;
}

// Parses the data part of a value line; false with a reason on bad data.
bool parseData(const QString &data, RegistryValue *value, QString *reason)
{
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 1;
        QString text;
        if (!readQuoted(data, &pos, &text) || pos != data.size()) {
            *reason = QStringLiteral("unterminated or trailing text in string data");
            return false;
        }
        *value = RegistryValue::fromString(value->name, text);
        return true;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6);
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        // One to eight hex digits are accepted, so "dword:" alone and "dword:123456789" fail.
        if (!ok || digits.isEmpty() || digits.size() > 8) {
            *reason = QStringLiteral("bad dword data");
            return false;
        }
        *value = RegistryValue::fromDword(value->name, number);
        return true;
    }
    uint32_t type = RegBinary;
    QString bytes;
    if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        bytes = data.mid(4);
    } else if (data.startsWith(QLatin1String("hex("), Qt::CaseInsensitive)) {
        const qsizetype close = data.indexOf(QLatin1String("):"));
        bool ok = false;
        // close must lie past "hex(" for the type to have at least one digit; with no "):" at all,
        // ok stays false and the line fails.
        type = close > 4 ? data.mid(4, close - 4).toUInt(&ok, 16) : 0;
        if (!ok) {
            *reason = QStringLiteral("bad value type");
            return false;
        }
        bytes = data.mid(close + 2);
    } else {
        *reason = QStringLiteral("unknown data format");
        return false;
    }
    value->type = type;
    if (!parseHexBytes(bytes, &value->data)) {
        *reason = QStringLiteral("bad hex data");
        return false;
    }
    return true;
}

} // namespace

RegistryHive::RegistryHive(Hive hive)
    : m_hive(hive)
{ }

QString RegistryHive::normalizedPath(const QString &path)
{
    // Empty segments are dropped, so leading, trailing and doubled backslashes leave single
    // separators between non-empty parts.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

bool RegistryHive::parse(const QByteArray &bytes, QString *error)
{
    const QString text = decodeText(bytes);
    const QStringList rawLines = text.split(QLatin1Char('\n'));
    const QString root = hiveName(m_hive);
    QString firstError;
    // Only the first error is kept. Parsing goes on after it, so later valid lines still change
    // the hive while the call returns false.
    auto fail = [&](int lineNumber, const QString &reason) {
        if (firstError.isEmpty())
            firstError = QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
    };

    bool sawHeader = false;
    bool inKey = false; // false before the first section and after a bad one
    QString keyPath;
    for (qsizetype index = 0; index < rawLines.size(); ++index) {
        const int lineNumber = int(index + 1);
        QString line = rawLines[index].trimmed();
        // Long hex data continues on the next line after a backslash.
        while (line.endsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1Char('[')) && index + 1 < rawLines.size()) {
            line.chop(1);
            line += rawLines[++index].trimmed();
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (!sawHeader) {
            // Anything other than the header as the first meaningful line ends parsing at once,
            // leaving the hive unchanged.
            if (line != QLatin1String(HeaderLine)) {
                fail(lineNumber, QStringLiteral("missing header \"%1\"").arg(QLatin1String(HeaderLine)));
                break;
            }
            sawHeader = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Cleared before the name is checked, so values after a bad section or a removal
            // section are rejected instead of landing in the previous key.
            inKey = false;
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            if (close < 0) {
                fail(lineNumber, QStringLiteral("unterminated key name"));
                continue;
            }
            QString name = line.mid(1, close - 1);
            const bool removal = name.startsWith(QLatin1Char('-'));
            if (removal)
                name.remove(0, 1);
            // The prefix check includes the separator, so a name that merely begins with the
            // root's text followed by other letters is rejected.
            const bool underRoot = name.compare(root, Qt::CaseInsensitive) == 0
                || name.startsWith(root + QLatin1Char('\\'), Qt::CaseInsensitive);
            if (!underRoot || hasControlCharacters(name)) {
                fail(lineNumber, QStringLiteral("key outside %1").arg(root));
                continue;
            }
            // Cutting off the root and normalizing leaves the path below it, which is empty for
            // the root itself.
            keyPath = normalizedPath(name.mid(root.size()));
            // A leading '-' removes the key with its whole subtree and leaves no key open for
            // values.
            if (removal) {
                removeKey(keyPath);
                continue;
            }
            ensureKey(keyPath);
            inKey = true;
            continue;
        }
        if (!inKey) {
            fail(lineNumber, QStringLiteral("value outside a key"));
            continue;
        }
        RegistryValue value;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (line.startsWith(QLatin1Char('"'))) {
            pos = 1;
            if (!readQuoted(line, &pos, &value.name)) {
                fail(lineNumber, QStringLiteral("unterminated value name"));
                continue;
            }
        } else {
            fail(lineNumber, QStringLiteral("unrecognised line"));
            continue;
        }
        if (pos >= line.size() || line[pos] != QLatin1Char('=')) {
            fail(lineNumber, QStringLiteral("missing '=' after the value name"));
            continue;
        }
        const QString data = line.mid(pos + 1).trimmed();
        // A data part of just '-' removes the value instead of setting it.
        if (data == QLatin1String("-")) {
            removeValue(keyPath, value.name);
            continue;
        }
        QString reason;
        if (!parseData(data, &value, &reason)) {
            fail(lineNumber, reason);
            continue;
        }
        setValue(keyPath, value);
    }
    // Text made only of comments never reaches the header check, yet still fails here; blank text
    // parses as an empty success.
    if (!sawHeader && firstError.isEmpty() && !text.trimmed().isEmpty())
        fail(1, QStringLiteral("missing header"));
    if (error)
        *error = firstError;
    return firstError.isEmpty();
}

QByteArray RegistryHive::toText() const
{
    QString out = QLatin1String(HeaderLine) + QLatin1String("\n\n");
    const QString root = hiveName(m_hive);
    for (const Key &key : m_keys) {
        // Each key is written as the root name plus its path, the root key as the bare root name,
        // with a blank line after its values.
        out += QLatin1Char('[') + root;
        if (!key.path.isEmpty())
            out += QLatin1Char('\\') + key.path;
        out += QLatin1String("]\n");
        for (const RegistryValue &value : key.values)
            out += valueLine(value) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

const RegistryHive::Key *RegistryHive::key(const QString &path) const
{
    const auto it = m_keys.constFind(lower(normalizedPath(path)));
    return it == m_keys.cend() ? nullptr : &it.value();
}

RegistryHive::Key &RegistryHive::ensureKey(const QString &path)
{
    const QString normal = normalizedPath(path);
    QString current;
    // Every ancestor is created too, e.g. A\B creates an entry for A and one for A\B, each under
    // its lowercased path and keeping the case given here.
    for (const QString &part : normal.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        current += (current.isEmpty() ? QString() : QStringLiteral("\\")) + part;
        if (!m_keys.contains(lower(current)))
            m_keys.insert(lower(current), Key{current, {}});
    }
    auto it = m_keys.find(lower(normal));
    if (it == m_keys.end()) // the hive's root, which holds values only when asked to
        it = m_keys.insert(QString(), Key{});
    return it.value();
}

bool RegistryHive::removeKey(const QString &path)
{
    const QString prefix = lower(normalizedPath(path));
    bool removed = false;
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        // An empty prefix matches every key; otherwise the separator check keeps a sibling such as
        // AB when removing A.
        if (it.key() == prefix || prefix.isEmpty() || it.key().startsWith(prefix + QLatin1Char('\\'))) {
            it = m_keys.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

const RegistryValue *RegistryHive::value(const QString &path, const QString &name) const
{
    const Key *found = key(path);
    if (!found)
        return nullptr;
    for (const RegistryValue &value : found->values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

void RegistryHive::setValue(const QString &path, const RegistryValue &value)
{
    Key &target = ensureKey(path);
    for (RegistryValue &existing : target.values) {
        if (existing.name.compare(value.name, Qt::CaseInsensitive) == 0) {
            // The name keeps the case it was created with.
            existing.type = value.type;
            existing.data = value.data;
            return;
        }
    }
    // New values go at the end, so output lists values in the order they were first set.
    target.values.append(value);
}

bool RegistryHive::removeValue(const QString &path, const QString &name)
{
    auto it = m_keys.find(lower(normalizedPath(path)));
    if (it == m_keys.end())
        return false;
    // The key must already exist and nothing is created; true means at least one value was
    // removed.
    return it->values.removeIf([&](const RegistryValue &value) {
        return value.name.compare(name, Qt::CaseInsensitive) == 0;
    }) > 0;
}

QList<const RegistryHive::Key *> RegistryHive::keys() const
{
    QList<const Key *> result;
    for (const Key &key : m_keys)
        result.append(&key);
    return result;
}

QStringList RegistryHive::childKeyNames(const QString &path) const
{
    const QString prefix = lower(normalizedPath(path));
    QStringList names;
    for (const Key &key : m_keys) {
        const QString lowered = lower(key.path);
        // At the root, keys with a single path part are children. Below it, the rest after the
        // prefix and separator must hold no further separator, e.g. for A, A\B counts and A\B\C
        // does not. Names keep their stored case.
        if (prefix.isEmpty() ? (!lowered.isEmpty() && !lowered.contains(QLatin1Char('\\')))
                             : (lowered.startsWith(prefix + QLatin1Char('\\'))
                                && !lowered.mid(prefix.size() + 1).contains(QLatin1Char('\\'))))
            names.append(key.path.section(QLatin1Char('\\'), -1));
    }
    return names;
}

bool RegistryHive::operator==(const RegistryHive &other) const
{
    if (m_hive != other.m_hive || m_keys.size() != other.m_keys.size())
        return false;
    // Keys are compared in lockstep by iteration position, including the stored path spelling, and
    // value lists must match in order.
    for (auto it = m_keys.cbegin(), jt = other.m_keys.cbegin(); it != m_keys.cend(); ++it, ++jt) {
        if (it.key() != jt.key() || it->path != jt->path || it->values != jt->values)
            return false;
    }
    return true;
}

} // namespace Platform
