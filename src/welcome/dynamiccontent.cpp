/*
 * Composes the locale's pods folder path and the XML document that tells the Welcome movie about
 * it. DynamicContentDocument embeds ListPodFiles' list, and both build every element through
 * element(), which escapes the text.
 */
#include "welcome/dynamiccontent.h"

#include "localization/currentlocale.h"
#include "settings/installinfo.h"

#include <QDir>

namespace {

// Tag names are fixed literals and are not escaped; only the text is, so "Fotos & Filme" becomes
// "Fotos &amp; Filme".
QString element(const char *tag, const QString &text)
{
    const QLatin1String name(tag);
    return QLatin1Char('<') + name + QLatin1Char('>') + text.toHtmlEscaped() + QLatin1String("</") + name
        + QLatin1Char('>');
}

} // namespace

QString PodsFolder(bool membershipOn)
{
    return ProductDataFolder(true, false, true) + QLatin1String("Locale/") + LocaleUtil::CurrentLocale()
        + QLatin1Char('/')
        + (membershipOn ? QLatin1String("Welcome Screen Pods/") : QLatin1String("Welcome Screen Non-DMS Pods/"));
}

QString ListPodFiles(const QString &folder)
{
    // Without QDir::CaseSensitive the name filter matches "*.xml" in any case, and Dirs lets a
    // folder of such a name count too; "." and ".." never end in the suffix. A missing folder
    // lists nothing and gives an empty string.
    const QStringList names
        = QDir(folder).entryList({QLatin1Char('*') + PodListedSuffix},
                                 QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QString entries;
    for (const QString &name : names)
        entries += element("file", name);
    return entries;
}

QString DynamicContentDocument(const QString &podsFolder, const QString &lastShownPodFile)
{
    // With no pods the list is still sent, as an empty <filelist></filelist>.
    return QLatin1String("<dynamic_content_info>") + element("application_name", QStringLiteral("zav"))
        + element("root_directory", podsFolder) + element("last_shown_pod_file_name", lastShownPodFile)
        + QLatin1String("<filelist>") + ListPodFiles(podsFolder) + QLatin1String("</filelist>")
        + QLatin1String("</dynamic_content_info>");
}
