/*
 * Picks the missing-files message by locale index from a fixed list of index ranges, each with its
 * own title and text, and falls back to an English message. The button text is "Ok" in every case.
 * The ranges are rows of the locale table, 37 to 41 being the de_ rows and 61 to 81 the es_ rows,
 * so moving rows in that table changes which locales get which message.
 */
#include "localization/missingfilesmessage.h"

namespace LocaleUtil {

namespace {

constexpr struct
{
    int first;
    int last;
    const char *title;
    const char *text;
} Messages[] = {
    {37, 41, "Interner Fehler",
     "Ombrex Dravia kann nicht anfangen, weil Dateien fehlen. Installieren Sie bitte erneut."},
    {61, 81, "Internal Error",
     "Ombrex Dravia no se puede iniciar porque faltan archivos. Vuelva a instalar el programa."},
    {88, 93, "Erreur interne",
     "Ombrex Dravia ne peut pas d\u00e9marrer car des fichiers sont manquants. Veuillez "
     "r\u00e9nstaller."},
    {110, 111, "Internal Error",
     "Impossibile avviare Ombrex Dravia a causa di uno o pi\u00f9 file mancanti. Installate di nuovo "
     "l'applicazione."},
    {114, 114, "\u5185\u90e8\u30a8\u30e9\u30fc",
     "Ombrex Dravia "
     "\u306f\u5fc5\u8981\u306a\u30d5\u30a1\u30a4\u30eb\u304c\u898b\u3064\u304b\u3089\u306a\u3044"
     "\u305f\u3081\u8d77\u52d5\u3067\u304d\u307e\u305b\u3093\u3002\u518d\u30a4\u30f3\u30b9\u30c8\u30fc"
     "\u30eb"
     "\u3092\u3057\u3066\u304f\u3060\u3055\u3044\u3002"},
    {140, 141, "Internal Error",
     "Ombrex Dravia kan niet worden gestart, omdat een of meerdere bestanden ontbreken. Installeer het "
     "programma opnieuw."},
    {178, 179, "Internal Error",
     "Ombrex Dravia g\u00e5r inte att starta eftersom det saknas filer. Installera programmet igen."},
};

constexpr const char *DefaultTitle = "Internal Error";
constexpr const char *DefaultText = "Ombrex Dravia cannot start because of missing file(s). Please reinstall.";

} // namespace

MissingFilesText MissingFilesMessage(int index)
{
    // Ranges are inclusive at both ends and tested in list order; an index in no range, negatives
    // included, gets the default.
    for (const auto &message : Messages) {
        if (index >= message.first && index <= message.last)
            return {QString::fromUtf8(message.title), QString::fromUtf8(message.text), QStringLiteral("Ok")};
    }
    return {QString::fromUtf8(DefaultTitle), QString::fromUtf8(DefaultText), QStringLiteral("Ok")};
}

} // namespace LocaleUtil
