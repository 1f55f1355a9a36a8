/*
 * Prints any dictionary as UTF-8 text. The dictionary is read with the UTF-8 default and rendered
 * into a memory buffer; only then is it copied to standard output in one write.
 */
#include "dictionaryfile.h"
#include "toolcommands.h"

#include "localization/multibyteencoding.h"
#include "localization/textdictionarywriter.h"
#include "localization/zstringdictionary.h"

#include <QBuffer>
#include <QFile>

int RunDump(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        PrintError(QStringLiteral("dump takes FILE"));
        return 2;
    }
    // Set before reading, so sources decode the same way whatever the locale.
    tekvane_private::SetDefaultMultibyteEncoding(tekvane_private::MultibyteEncoding::Utf8);
    tekvane_private::ZStringDictionary dictionary;
    if (!ReadDictionaryFile(arguments.at(0), &dictionary))
        return 1;
    // Built in memory first: a dump that fails half-way prints nothing.
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    QString error;
    if (!tekvane_private::WriteTextDictionary(dictionary, &text, &error)) {
        PrintError(QStringLiteral("%1: %2").arg(arguments.at(0), error));
        return 1;
    }
    QFile out;
    // A short write or a failed flush counts as failure and returns 1.
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text.data()) != text.data().size() || !out.flush()) {
        PrintError(QStringLiteral("cannot write standard output"));
        return 1;
    }
    return 0;
}
