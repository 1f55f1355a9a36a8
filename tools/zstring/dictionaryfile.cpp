/*
 * Opens a dictionary file with stdio and hands the stream to the dictionary's reader. It then
 * reports every recorded issue through PrintError, so compile, dump and lookup share one error
 * format.
 */
#include "dictionaryfile.h"

#include "localization/zstringdictionary.h"
#include "toolcommands.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadDictionaryFile(const QString &path, tekvane_private::ZStringDictionary *dictionary)
{
    // encodeName converts the path to the file system's encoding, so non-ASCII names open.
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) {
        PrintError(QStringLiteral("%1: cannot open: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    tekvane::basic_ifstream<char> stream(file);
    dictionary->read(stream);
    std::fclose(file);
    PrintDictionaryIssues(path, *dictionary);
    return dictionary->isValid();
}

void PrintDictionaryIssues(const QString &path, const tekvane_private::ZStringDictionary &dictionary)
{
    const QList<tekvane_private::DictionaryIssue> issues = dictionary.issues();
    for (const tekvane_private::DictionaryIssue &issue : issues) {
        if (issue.line > 0)
            PrintError(QStringLiteral("%1:%2: %3").arg(path).arg(issue.line).arg(issue.message));
        else
            PrintError(path + QStringLiteral(": ") + issue.toString());
    }
}
