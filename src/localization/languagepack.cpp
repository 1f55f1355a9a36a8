/*
 * Finds language packs by listing the folders under Locales and reading each one's pack.inf with
 * LanguagePack::read; a folder whose file cannot be opened is left out.
 */
#include "localization/languagepack.h"

#include <QDir>
#include <QFile>

namespace LocaleUtil {

bool LanguagePack::read(const QString &packInfPath, LanguagePack *pack)
{
    QFile file(packInfPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    pack->packInfPath = packInfPath;
    // Lines may end in LF or CRLF; a key counts only at the start of a line and in this letter
    // case, and the text after '=' is kept untrimmed. A file with neither key is still read
    // successfully.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("localeid="))
            pack->localeId = QString::fromUtf8(line.mid(9));
        else if (line.startsWith("prefstring="))
            pack->prefString = QString::fromUtf8(line.mid(11));
    }
    return true;
}

QList<LanguagePack> EnumerateLanguagePacks(const QString &assetsFolder)
{
    QList<LanguagePack> packs;
    const QDir locales(QDir(assetsFolder).filePath(QStringLiteral("Locales")));
    const QStringList folders = locales.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        LanguagePack pack;
        if (LanguagePack::read(locales.filePath(folder + QStringLiteral("/Support Files/pack.inf")), &pack))
            packs.append(pack);
    }
    return packs;
}

} // namespace LocaleUtil
