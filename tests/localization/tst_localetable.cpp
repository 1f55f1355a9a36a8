/*
 * Tests the built-in locale table and the missing-files message chosen by table row. Rows 1 to 206
 * are checked against the expected name order, their extended names with scripts, their identifier
 * rules and a set of full records. Row 0, row 207 and indices outside the range give empty or
 * marker records. Lookups by name and by language tag map text back to row numbers, and
 * MissingFilesMessage chooses its title and text by row.
 */
#include "localization/localetable.h"
#include "localization/missingfilesmessage.h"

#include <QSet>
#include <QTest>

using namespace LocaleUtil;

namespace {

// The row order that dictionaries and messages are chosen by, rows 1 to 206.
const char RowOrder[] = "af_za am_et ar_sa ar_ae ar_bh ar_dz ar_eg ar_iq ar_jo ar_kw ar_lb ar_ly ar_ma ar_om "
                        "ar_qa ar_sy ar_tn ar_ye "
                        "arn_cl as_in az_az az_az ba_ru be_by bg_bg bn_in bn_bd bo_cn br_fr bs_ba bs_ba "
                        "ca_es co_fr cs_cz cy_gb da_dk "
                        "de_at de_ch de_de de_li de_lu dsb_de dv_mv el_gr en_au en_bz en_ca en_cb en_gb "
                        "en_ie en_in en_jm en_my en_nz "
                        "en_ph en_sg en_tt en_us en_za en_zw es_ar es_bo es_cl es_co es_cr es_do es_ec es_es "
                        "es_es es_gt es_hn es_mx "
                        "es_ni es_pa es_pe es_pr es_py es_sv es_us es_uy es_ve et_ee eu_es fa_ir fi_fi "
                        "fil_ph fo_fo fr_be fr_ca fr_ch "
                        "fr_fr fr_lu fr_mc fy_nl ga_ie gl_es gsw_fr gu_in ha_ng he_il hi_in hr_ba hr_hr "
                        "hu_hu hy_am id_id ig_ng ii_cn "
                        "is_is it_ch it_it iu_ca iu_ca ja_jp ka_ge kk_kz kl_gl km_kh kn_in ko_kr kok_in "
                        "ky_kg lb_lu lo_la lt_lt lv_lv "
                        "mi_nz mk_mk ml_in mn_cn mn_mn moh_ca mr_in ms_bn ms_my mt_mt nb_no nn_no ne_np "
                        "nl_be nl_nl nso_za oc_fr or_in "
                        "pa_in pl_pl prs_af ps_af pt_br pt_pt qut_gt quz_bo quz_ec quz_pe rm_ch ro_ro ru_ru "
                        "rw_rw sa_in sah_ru se_fi "
                        "sms_fi smn_fi se_no smj_no sma_no se_se smj_se sma_se si_lk sk_sk sl_si sq_al sr_ba "
                        "sr_ba sr_cs sr_cs sv_fi "
                        "sv_se sw_ke syr_sy ta_in te_in tg_tj th_th tk_tm tn_za tr_tr tt_ru tzm_dz ug_cn "
                        "uk_ua ur_pk uz_uz uz_uz vi_vn "
                        "wen_de wo_sn xh_za yo_ng zh_cn zh_hk zh_mo zh_sg zh_tw zu_za";

// The 21 rows whose extendedName has a script between language and region; every other row's
// extendedName must equal its name.
const QSet<int> ScriptRows{21,  22,  30,  31,  99,  102, 113, 131, 174, 175, 176,
                           177, 184, 190, 194, 195, 201, 202, 203, 204, 205};

} // namespace

class tst_LocaleTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsInOrder();
    void extendedNamesCarryScripts();
    void identifiersAreConsistent();
    void records_data();
    void records();
    void lookupErrors();
    void indexForName_data();
    void indexForName();
    void indexForTag_data();
    void indexForTag();
    void missingFilesMessage_data();
    void missingFilesMessage();
};

void tst_LocaleTable::rowsInOrder()
{
    const QStringList names = QString::fromLatin1(RowOrder).split(QLatin1Char(' '));
    QCOMPARE(names.size(), 206);
    for (int i = 1; i <= 206; ++i)
        QCOMPARE(LocaleNameForLocaleIndex(i), names.at(i - 1));
    // Row 0 is an empty record with langId 0 and an empty name; row 207, one past the last row,
    // has langId 0xFFFFFFFF and an empty abbreviation.
    QCOMPARE(LocaleRecordAt(0).langId, 0u);
    QCOMPARE(QByteArray(LocaleRecordAt(0).name), QByteArray());
    QCOMPARE(LocaleRecordAt(207).langId, 0xFFFFFFFFu);
    QCOMPARE(QByteArray(LocaleRecordAt(207).abbreviation), QByteArray());
}

void tst_LocaleTable::extendedNamesCarryScripts()
{
    for (int i = 1; i <= 206; ++i) {
        const LocaleRecord &record = LocaleRecordAt(i);
        const QString name = QLatin1String(record.name);
        const QString extended = QLatin1String(record.extendedName);
        if (!ScriptRows.contains(i)) {
            QCOMPARE(extended, name);
            continue;
        }
        // language_script_region, where language_region is the name.
        const QStringList parts = extended.split(QLatin1Char('_'));
        QCOMPARE(parts.size(), 3);
        // Dropping the middle part must give the name, so az_latn_az becomes az_az, and the middle
        // script part must be four letters long.
        QCOMPARE(parts.at(0) + QLatin1Char('_') + parts.at(2), name);
        QCOMPARE(parts.at(1).size(), 4);
    }
    QCOMPARE(QByteArray(LocaleRecordAt(21).extendedName), QByteArray("az_latn_az"));
    QCOMPARE(QByteArray(LocaleRecordAt(205).extendedName), QByteArray("zh_hant_tw"));
}

void tst_LocaleTable::identifiersAreConsistent()
{
    QSet<uint32_t> seen;
    for (int i = 1; i <= 206; ++i) {
        const LocaleRecord &record = LocaleRecordAt(i);
        // Every langId must be unique, even for rows that share a name, such as the two es_es rows
        // with 0x040A and 0x0C0A.
        QVERIFY2(!seen.contains(record.langId), record.name);
        seen.insert(record.langId);
        QCOMPARE(qstrlen(record.abbreviation), 3u);
        // Rows of one language share its primary language identifier.
        const QByteArray language = QByteArray(record.name).split('_').first();
        // Compares each row with every earlier row of the same language; the low ten bits must
        // match, as 0x040A & 0x3FF and 0x0C0A & 0x3FF both give 0x00A.
        for (int j = 1; j < i; ++j) {
            if (QByteArray(LocaleRecordAt(j).name).split('_').first() == language)
                QCOMPARE(LocaleRecordAt(j).langId & 0x3FF, record.langId & 0x3FF);
        }
    }
}

void tst_LocaleTable::records_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("langId");
    QTest::addColumn<QByteArray>("abbreviation");
    QTest::addColumn<QByteArray>("extendedName");
    // Only these rows are checked in full; rows 68 and 69 show that two rows can share the
    // extendedName es_es while their langId and abbreviation differ.
    QTest::newRow("af_za") << 1 << 0x0436u << QByteArray("AFK") << QByteArray("af_za");
    QTest::newRow("az latin") << 21 << 0x042Cu << QByteArray("AZE") << QByteArray("az_latn_az");
    QTest::newRow("az cyrillic") << 22 << 0x082Cu << QByteArray("AZC") << QByteArray("az_cyrl_az");
    QTest::newRow("de_de") << 39 << 0x0407u << QByteArray("DEU") << QByteArray("de_de");
    QTest::newRow("en_us") << 58 << 0x0409u << QByteArray("ENU") << QByteArray("en_us");
    QTest::newRow("es traditional sort") << 68 << 0x040Au << QByteArray("ESP") << QByteArray("es_es");
    QTest::newRow("es modern sort") << 69 << 0x0C0Au << QByteArray("ESN") << QByteArray("es_es");
    QTest::newRow("fr_fr") << 91 << 0x040Cu << QByteArray("FRA") << QByteArray("fr_fr");
    QTest::newRow("ja_jp") << 114 << 0x0411u << QByteArray("JPN") << QByteArray("ja_jp");
    QTest::newRow("sr latin cs") << 176 << 0x081Au << QByteArray("SRL") << QByteArray("sr_latn_cs");
    QTest::newRow("zh_cn") << 201 << 0x0804u << QByteArray("CHS") << QByteArray("zh_hans_cn");
    QTest::newRow("zh_tw") << 205 << 0x0404u << QByteArray("CHT") << QByteArray("zh_hant_tw");
    QTest::newRow("zu_za") << 206 << 0x0435u << QByteArray("ZUL") << QByteArray("zu_za");
}

void tst_LocaleTable::records()
{
    QFETCH(int, index);
    QFETCH(uint, langId);
    QFETCH(QByteArray, abbreviation);
    QFETCH(QByteArray, extendedName);
    QCOMPARE(LangIdForLocaleIndex(index), langId);
    QCOMPARE(QByteArray(LocaleRecordAt(index).abbreviation), abbreviation);
    QCOMPARE(QByteArray(LocaleRecordAt(index).extendedName), extendedName);
}

void tst_LocaleTable::lookupErrors()
{
    // Indices outside 1 to 206 give an empty name or tag and langId 0 from the index lookups,
    // while LocaleRecordAt gives the empty record below the range and the 0xFFFFFFFF record above
    // it.
    QCOMPARE(LocaleNameForLocaleIndex(207), QString());
    QCOMPARE(LocaleNameForLocaleIndex(-1), QString());
    QCOMPARE(LangIdForLocaleIndex(207), 0u);
    QCOMPARE(LocaleTagForLocaleIndex(1000), QString());
    // An unknown name gives -1, not 0; 0 belongs to the empty name, as the indexForName rows show.
    QCOMPARE(LocaleIndexForName(QStringLiteral("xx_yy")), -1);
    QCOMPARE(QByteArray(LocaleRecordAt(-1).name), QByteArray());
    QCOMPARE(LocaleRecordAt(1000).langId, 0xFFFFFFFFu);
    QCOMPARE(LocaleNameForLocaleIndex(206), QStringLiteral("zu_za"));
}

void tst_LocaleTable::indexForName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // Names match regardless of case, and where two rows share a name the lower row wins: es_es
    // gives 68, and sr_cs gives 176, the Latin row.
    QTest::newRow("upper case") << QStringLiteral("EN_US") << 58;
    QTest::newRow("first of two rows") << QStringLiteral("es_es") << 68;
    QTest::newRow("script rows by plain name") << QStringLiteral("sr_cs") << 176;
    QTest::newRow("empty name is the empty row") << QString() << 0;
}

void tst_LocaleTable::indexForName()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(LocaleIndexForName(name), index);
}

void tst_LocaleTable::indexForTag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("index");
    // Tags may use '-' or '_'. A bare language or an unknown region falls back to the language's
    // main row (de gives 39, fr-XK gives 91). A script subtag chooses between rows that share a
    // name; Serbian without a script gives the Latin row 176, and Chinese without a region gives
    // the simplified row 201.
    QTest::newRow("language and region") << QStringLiteral("de-DE") << 39;
    QTest::newRow("underscore form") << QStringLiteral("de_at") << 37;
    QTest::newRow("language alone is its main country") << QStringLiteral("de") << 39;
    QTest::newRow("english alone") << QStringLiteral("en") << 58;
    QTest::newRow("unknown region") << QStringLiteral("fr-XK") << 91;
    QTest::newRow("explicit cyrillic") << QStringLiteral("sr-Cyrl-CS") << 177;
    QTest::newRow("serbian defaults to latin") << QStringLiteral("sr-CS") << 176;
    QTest::newRow("traditional chinese by region") << QStringLiteral("zh-TW") << 205;
    QTest::newRow("chinese alone is simplified") << QStringLiteral("zh") << 201;
    // Anything not in the table gives -1.
    QTest::newRow("language not in the table") << QStringLiteral("eo") << -1;
    QTest::newRow("not a tag") << QStringLiteral("C") << -1;
}

void tst_LocaleTable::indexForTag()
{
    QFETCH(QString, tag);
    QFETCH(int, index);
    QCOMPARE(LocaleIndexForTag(tag), index);
    // The round trip needs LocaleTagForLocaleIndex to give a tag that picks the same row again,
    // including script rows such as 177, whose plain name would pick 176.
    if (index > 0)
        QCOMPARE(LocaleIndexForTag(LocaleTagForLocaleIndex(index)), index);
}

void tst_LocaleTable::missingFilesMessage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("textStart");
    // The English text is used for every row without its own translation.
    const QString english = QStringLiteral("Ombrex Dravia cannot start because of missing file(s). Please reinstall.");
    // iu_ca at 112 gets English, although it sits between the Italian row 110 and the Japanese row
    // 114.
    QTest::newRow("iu_ca gets English") << 112 << QStringLiteral("Internal Error") << english;
    QTest::newRow("en_us") << 58 << QStringLiteral("Internal Error") << english;
    QTest::newRow("empty row") << 0 << QStringLiteral("Internal Error") << english;
    // Rows 37 to 41, de_at to de_lu, share the German text; 37 and 41 test both ends of that
    // range.
    QTest::newRow("first German") << 37 << QStringLiteral("Interner Fehler")
                                  << QStringLiteral("Ombrex Dravia kann nicht anfangen");
    QTest::newRow("last German") << 41 << QStringLiteral("Interner Fehler")
                                 << QStringLiteral("Ombrex Dravia kann nicht anfangen");
    // The Spanish range 61 to 81 keeps the English title, as do the Italian, Dutch and Swedish
    // rows; only the German, French and Japanese rows here get a translated title.
    QTest::newRow("first Spanish") << 61 << QStringLiteral("Internal Error")
                                   << QStringLiteral("Ombrex Dravia no se puede iniciar");
    QTest::newRow("last Spanish") << 81 << QStringLiteral("Internal Error")
                                  << QStringLiteral("Ombrex Dravia no se puede iniciar");
    QTest::newRow("French, spelled as shipped")
        << 91 << QStringLiteral("Erreur interne")
        << QStringLiteral("Ombrex Dravia ne peut pas d\u00e9marrer car des fichiers sont manquants. Veuillez "
                          "r\u00e9nstaller.");
    QTest::newRow("Italian") << 110 << QStringLiteral("Internal Error")
                             << QStringLiteral("Impossibile avviare Ombrex Dravia");
    QTest::newRow("Japanese") << 114 << QStringLiteral("\u5185\u90e8\u30a8\u30e9\u30fc")
                              << QStringLiteral("Ombrex Dravia \u306f");
    QTest::newRow("Dutch") << 141 << QStringLiteral("Internal Error")
                           << QStringLiteral("Ombrex Dravia kan niet worden gestart");
    QTest::newRow("Swedish") << 178 << QStringLiteral("Internal Error")
                             << QStringLiteral("Ombrex Dravia g\u00e5r inte att starta");
    // Row 180, sw_ke, gets the English text again.
    QTest::newRow("just past Swedish") << 180 << QStringLiteral("Internal Error") << english;
}

void tst_LocaleTable::missingFilesMessage()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, textStart);
    const MissingFilesText message = MissingFilesMessage(index);
    QCOMPARE(message.title, title);
    // Only the start of the text is compared, and the full text is printed if the check fails.
    QVERIFY2(message.text.startsWith(textStart), qPrintable(message.text));
    // The button label must be "Ok" in every row, whatever the language.
    QCOMPARE(message.button, QStringLiteral("Ok"));
}

QTEST_GUILESS_MAIN(tst_LocaleTable)
#include "tst_localetable.moc"
