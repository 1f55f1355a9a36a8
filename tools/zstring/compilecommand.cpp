/*
 * Turns a text dictionary into a binary one. It parses the options and exactly two paths, reads
 * the source through ReadDictionaryFile, and writes the result through a QSaveFile, which replaces
 * the output file only on commit.
 */
#include "dictionaryfile.h"
#include "toolcommands.h"

#include "localization/dictionarywriter.h"
#include "localization/multibyteencoding.h"
#include "localization/zstringdictionary.h"

#include <QSaveFile>

int RunCompile(const QStringList &arguments)
{
    QStringList files;
    tekvane_private::DictionaryWriteOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--big-endian")) {
            options.bigEndian = true;
        } else if (argument == QLatin1String("--locale") && i + 1 < arguments.size()) {
            options.localeName = arguments.at(++i).toUtf8();
        } else if (argument.startsWith(QLatin1String("--"))) {
            PrintError(QStringLiteral("compile: unknown option %1").arg(argument));
            return 2;
        } else {
            files.append(argument);
        }
    }
    if (files.size() != 2) {
        PrintError(QStringLiteral("compile takes IN.txt OUT.dct"));
        return 2;
    }
    // Source lists are UTF-8 (or UTF-16 with a byte-order mark), whatever the user's locale.
    tekvane_private::SetDefaultMultibyteEncoding(tekvane_private::MultibyteEncoding::Utf8);
    tekvane_private::ZStringDictionary dictionary;
    if (!ReadDictionaryFile(files.at(0), &dictionary))
        return 1;
    QSaveFile output(files.at(1));
    QString error;
    if (!output.open(QIODevice::WriteOnly)
        || !tekvane_private::WriteZStringDictionary(dictionary, &output, options, &error) || !output.commit()) {
        // An empty error means the writer reported nothing, so the failure came from open or
        // commit and QSaveFile's own message is shown.
        PrintError(QStringLiteral("%1: %2").arg(files.at(1), error.isEmpty() ? output.errorString() : error));
        return 1;
    }
    return 0;
}
