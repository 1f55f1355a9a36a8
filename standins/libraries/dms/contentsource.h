#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// Where this library takes its answers and its content from: a folder in
// the machine's common application data,
//   <ProgramData>/Velmor/DMS/ContentSource/
//     dms.ini                      how the library behaves (optional)
//     <category tag>/<item>/item.ini   one folder per item of a category
//     <category tag>/<item>/<file base>.swf, <file base>.metadata.xml
// Everything is read afresh on every call, so a test can change it while
// the library stays loaded. A missing folder serves empty categories; a
// missing dms.ini is a working, compatible library without a client id.
namespace ContentSource {

QString folder();

enum class Compatibility { Compatible, Incompatible, Failing };

// dms.ini: compatible=1|0|error, clientId=<text> (absent: none),
// failEntryPoints=library|library2|content (any of them, separated by
// '|', ',' or spaces), log=<file> (relative to the folder; absent: no log).
struct LibraryConfig
{
    Compatibility compatibility = Compatibility::Compatible;
    std::optional<QByteArray> clientId;
    QStringList failingEntryPoints;
    QString logPath;
};
LibraryConfig config();

// item.ini: name (default: the folder's name), fileBase (default: the
// name), version (default "1"), state (default 1; 0: withdrawn),
// failDownload=1 makes every download of the item fail.
struct Item
{
    QString folder;
    QByteArray name;
    QByteArray fileBase;
    QByteArray version;
    int32_t state = 1;
    bool failDownload = false;
};

// The category's folder name: the tag's four characters, or an empty
// string for a tag that is not four letters and digits.
QString categoryFolderName(uint32_t category);

// The items of a category, by folder name.
QList<Item> items(uint32_t category);

// Copies the named item's movie and metadata into destination (created
// when missing): both files, each written whole, or neither.
bool download(uint32_t category, const QByteArray &name, const QString &destination);

// Appends one line to the log that dms.ini names, if any.
void log(const QString &line);

} // namespace ContentSource
