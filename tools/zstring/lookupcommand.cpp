/*
 * Loads a dictionary as the launcher does, prints one ZString's text and then reports the file's
 * issues.
 */
#include "dictionaryfile.h"
#include "toolcommands.h"

#include "localization/zstringdictionary.h"
#include "localization/zstringlookup.h"

#include <QFile>

int RunLookup(const QStringList &arguments)
{
    if (arguments.size() != 2) {
        PrintError(QStringLiteral("lookup takes FILE 'ZSTRING'"));
        return 2;
    }
    const QString &path = arguments.at(0);
    // When the file cannot be loaded at all, nothing is printed on standard output.
    if (!LoadZStringDictionary(path, -1, DictionaryLoad::EvenForEnUs)) {
        PrintError(QStringLiteral("%1: cannot open").arg(path));
        return 1;
    }
    // Printed even for a damaged file: it is what the launcher would show.
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write(ZStringToQString(arguments.at(1)).toUtf8() + '\n');
    out.flush();
    const tekvane_private::ZStringDictionary &dictionary = TheZStringDictionary();
    PrintDictionaryIssues(path, dictionary);
    // The text is already out, so a malformed file still gives output but exits 1.
    return dictionary.isValid() ? 0 : 1;
}
