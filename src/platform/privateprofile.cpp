/*
 * Reads and writes single keys of INI-style files by treating each file as a list of lines.
 * findSection locates one section's lines and keyMatches picks a key line within them. readString
 * tries the user's overlay path before the given file. writeString validates the names, resolves
 * the writable path, and holds a write lock while it reads, edits and replaces the whole file.
 * Only the first section with a matching name is ever searched or edited.
 */
#include "platform/privateprofile.h"

#include "platform/atomicfile.h"
#include "platform/virtualstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#include <optional>

namespace Platform::PrivateProfile {

namespace {

// A file that cannot be opened counts as missing and gives no lines. Lines split on LF, each loses
// a trailing CR, and the empty piece after a final newline is dropped, so "a\r\nb\r\n" gives "a"
// and "b".
QStringList readLines(const QString &path, bool *exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    if (!*exists)
        return {};
    QByteArray bytes = file.readAll();
    // A leading three-byte marker is removed so it does not become part of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line, or a null string for other lines.
QString sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

// The key is the text before the first '=', so "a = b=c" matches key "A" with value "b=c"; value
// may be null when only the match is wanted.
bool keyMatches(const QString &line, const QString &key, QString *value)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.left(equals).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(equals + 1).trimmed();
    return true;
}

// The lines of a section: [first, end). First is -1 when it is missing.
struct SectionRange
{
    qsizetype header = -1;
    qsizetype end = -1;
};

// Once the section is found, the next header line ends the range there; with no later header, or
// no match at all, end is the line count.
SectionRange findSection(const QStringList &lines, const QString &section)
{
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (name.isNull())
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            range.header = i;
    }
    range.end = lines.size();
    return range;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

std::optional<QString> lookup(const QString &file, const QString &section, const QString &key)
{
    bool exists = false;
    const QStringList lines = readLines(file, &exists);
    const SectionRange range = findSection(lines, section);
    QString value;
    for (qsizetype i = range.header + 1; range.header >= 0 && i < range.end; ++i) {
        if (!keyMatches(lines[i], key, &value))
            continue;
        // One pair of matching single or double quotes around the value is removed; a lone quote
        // character stays as written.
        const bool quoted = value.size() >= 2 && value.front() == value.back()
            && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
        if (quoted)
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

} // namespace

QString readString(const QString &file, const QString &section, const QString &key, const QString &defaultValue,
                   int bufferSize)
{
    // What this user wrote where the machine's file denies it comes first.
    const QString overlay = VirtualStore::readablePath(file);
    std::optional<QString> value = overlay != file ? lookup(overlay, section, key) : std::nullopt;
    if (!value)
        value = lookup(file, section, key);
    // A bufferSize of 1024 keeps at most 1023 characters; zero or below gives an empty string.
    return value.value_or(defaultValue).left(qMax(0, bufferSize - 1));
}

bool writeString(const QString &machineFile, const QString &section, const QString &key, const QString &value)
{
    // Line breaks, an empty key, '=' in a key or ']' in a section name would not read back as the
    // same entry, so such writes fail.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || key.trimmed().isEmpty()
        || key.contains(QLatin1Char('=')) || section.contains(QLatin1Char(']')))
        return false;
    // Where this user may not write the file, the user's overlay takes the key.
    const QString file = VirtualStore::writablePath(machineFile);
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path()))
        return false;
    const std::unique_ptr<QLockFile> lock = LockForWriting(file);
    if (!lock)
        return false;

    bool exists = false;
    QStringList lines = readLines(file, &exists);
    if (exists != QFile::exists(file))
        return false; // present but unreadable: do not replace it blindly
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    const SectionRange range = findSection(lines, section);
    if (range.header < 0) {
        lines << (QLatin1Char('[') + section.trimmed() + QLatin1Char(']')) << entry;
    } else {
        // New keys go after the section's last non-blank line, so trailing blank lines still
        // separate it from the next section; e.g. header at 0, "a=1" at 1, blank at 2 gives
        // insertAt 2.
        qsizetype insertAt = range.header + 1;
        bool replaced = false;
        for (qsizetype i = range.header + 1; i < range.end; ++i) {
            if (keyMatches(lines[i], key, nullptr)) {
                // The key keeps the spelling it was first written with.
                lines[i] = lines[i].left(lines[i].indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
                replaced = true;
                break;
            }
            if (!lines[i].trimmed().isEmpty())
                insertAt = i + 1;
        }
        if (!replaced)
            lines.insert(insertAt, entry);
    }

    // The file is rewritten whole as UTF-8 with CRLF after every line, including the last.
    return ReplaceFile(file, (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
}

} // namespace Platform::PrivateProfile
