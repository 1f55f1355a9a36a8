/*
 * Holds the fixed table of locale rows, an empty row 0 through a closing row 207, and answers
 * lookups by index, by name and by language tag. Index lookups range-check and read one row; name
 * lookups scan for an exact lowercase match; tag lookups parse the tag into a LocaleTag and
 * compare it with a tag rebuilt from each row's extended name. Both sides get their likely script,
 * so a tag with no script, such as "zh-TW", still meets a row that names one. Each scan returns
 * the first matching row, so row order decides results.
 */
#include "localization/localetable.h"

#include "localization/localetag.h"

#include <functional>

namespace LocaleUtil {

namespace {

// clang-format off
constexpr LocaleRecord Locales[LocaleCount] = {
    { 0x0000, "", "", "" },
    { 0x0436, "AFK", "af_za", "af_za" },
    { 0x045E, "AMH", "am_et", "am_et" },
    { 0x0401, "ARA", "ar_sa", "ar_sa" },
    { 0x3801, "ARU", "ar_ae", "ar_ae" },
    { 0x3C01, "ARH", "ar_bh", "ar_bh" },
    { 0x1401, "ARG", "ar_dz", "ar_dz" },
    { 0x0C01, "ARE", "ar_eg", "ar_eg" },
    { 0x0801, "ARI", "ar_iq", "ar_iq" },
    { 0x2C01, "ARJ", "ar_jo", "ar_jo" },
    { 0x3401, "ARK", "ar_kw", "ar_kw" },
    { 0x3001, "ARB", "ar_lb", "ar_lb" },
    { 0x1001, "ARL", "ar_ly", "ar_ly" },
    { 0x1801, "ARM", "ar_ma", "ar_ma" },
    { 0x2001, "ARO", "ar_om", "ar_om" },
    { 0x4001, "ARQ", "ar_qa", "ar_qa" },
    { 0x2801, "ARS", "ar_sy", "ar_sy" },
    { 0x1C01, "ART", "ar_tn", "ar_tn" },
    { 0x2401, "ARY", "ar_ye", "ar_ye" },
    { 0x047A, "MPD", "arn_cl", "arn_cl" },
    { 0x044D, "ASM", "as_in", "as_in" },
    { 0x042C, "AZE", "az_az", "az_latn_az" },
    { 0x082C, "AZC", "az_az", "az_cyrl_az" },
    { 0x046D, "BAS", "ba_ru", "ba_ru" },
    { 0x0423, "BEL", "be_by", "be_by" },
    { 0x0402, "BGR", "bg_bg", "bg_bg" },
    { 0x0445, "BNG", "bn_in", "bn_in" },
    { 0x0845, "BNB", "bn_bd", "bn_bd" },
    { 0x0451, "BOB", "bo_cn", "bo_cn" },
    { 0x047E, "BRE", "br_fr", "br_fr" },
    { 0x141A, "BSB", "bs_ba", "bs_latn_ba" },
    { 0x201A, "BSC", "bs_ba", "bs_cyrl_ba" },
    { 0x0403, "CAT", "ca_es", "ca_es" },
    { 0x0483, "COS", "co_fr", "co_fr" },
    { 0x0405, "CSY", "cs_cz", "cs_cz" },
    { 0x0452, "CYM", "cy_gb", "cy_gb" },
    { 0x0406, "DAN", "da_dk", "da_dk" },
    { 0x0C07, "DEA", "de_at", "de_at" },
    { 0x0807, "DES", "de_ch", "de_ch" },
    { 0x0407, "DEU", "de_de", "de_de" },
    { 0x1407, "DEC", "de_li", "de_li" },
    { 0x1007, "DEL", "de_lu", "de_lu" },
    { 0x082E, "DSB", "dsb_de", "dsb_de" },
    { 0x0465, "DIV", "dv_mv", "dv_mv" },
    { 0x0408, "ELL", "el_gr", "el_gr" },
    { 0x0C09, "ENA", "en_au", "en_au" },
    { 0x2809, "ENL", "en_bz", "en_bz" },
    { 0x1009, "ENC", "en_ca", "en_ca" },
    { 0x2409, "ENB", "en_cb", "en_cb" },
    { 0x0809, "ENG", "en_gb", "en_gb" },
    { 0x1809, "ENI", "en_ie", "en_ie" },
    { 0x4009, "ENN", "en_in", "en_in" },
    { 0x2009, "ENJ", "en_jm", "en_jm" },
    { 0x4409, "ENM", "en_my", "en_my" },
    { 0x1409, "ENZ", "en_nz", "en_nz" },
    { 0x3409, "ENP", "en_ph", "en_ph" },
    { 0x4809, "ENE", "en_sg", "en_sg" },
    { 0x2C09, "ENT", "en_tt", "en_tt" },
    { 0x0409, "ENU", "en_us", "en_us" },
    { 0x1C09, "ENS", "en_za", "en_za" },
    { 0x3009, "ENW", "en_zw", "en_zw" },
    { 0x2C0A, "ESS", "es_ar", "es_ar" },
    { 0x400A, "ESB", "es_bo", "es_bo" },
    { 0x340A, "ESL", "es_cl", "es_cl" },
    { 0x240A, "ESO", "es_co", "es_co" },
    { 0x140A, "ESC", "es_cr", "es_cr" },
    { 0x1C0A, "ESD", "es_do", "es_do" },
    { 0x300A, "ESF", "es_ec", "es_ec" },
    { 0x040A, "ESP", "es_es", "es_es" },
    { 0x0C0A, "ESN", "es_es", "es_es" },
    { 0x100A, "ESG", "es_gt", "es_gt" },
    { 0x480A, "ESH", "es_hn", "es_hn" },
    { 0x080A, "ESM", "es_mx", "es_mx" },
    { 0x4C0A, "ESI", "es_ni", "es_ni" },
    { 0x180A, "ESA", "es_pa", "es_pa" },
    { 0x280A, "ESR", "es_pe", "es_pe" },
    { 0x500A, "ESU", "es_pr", "es_pr" },
    { 0x3C0A, "ESZ", "es_py", "es_py" },
    { 0x440A, "ESE", "es_sv", "es_sv" },
    { 0x540A, "EST", "es_us", "es_us" },
    { 0x380A, "ESY", "es_uy", "es_uy" },
    { 0x200A, "ESV", "es_ve", "es_ve" },
    { 0x0425, "ETI", "et_ee", "et_ee" },
    { 0x042D, "EUQ", "eu_es", "eu_es" },
    { 0x0429, "FAR", "fa_ir", "fa_ir" },
    { 0x040B, "FIN", "fi_fi", "fi_fi" },
    { 0x0464, "FPO", "fil_ph", "fil_ph" },
    { 0x0438, "FOS", "fo_fo", "fo_fo" },
    { 0x080C, "FRB", "fr_be", "fr_be" },
    { 0x0C0C, "FRC", "fr_ca", "fr_ca" },
    { 0x100C, "FRS", "fr_ch", "fr_ch" },
    { 0x040C, "FRA", "fr_fr", "fr_fr" },
    { 0x140C, "FRL", "fr_lu", "fr_lu" },
    { 0x180C, "FRM", "fr_mc", "fr_mc" },
    { 0x0462, "FYN", "fy_nl", "fy_nl" },
    { 0x083C, "IRE", "ga_ie", "ga_ie" },
    { 0x0456, "GLC", "gl_es", "gl_es" },
    { 0x0484, "GSW", "gsw_fr", "gsw_fr" },
    { 0x0447, "GUJ", "gu_in", "gu_in" },
    { 0x0468, "HAU", "ha_ng", "ha_latn_ng" },
    { 0x040D, "HEB", "he_il", "he_il" },
    { 0x0439, "HIN", "hi_in", "hi_in" },
    { 0x101A, "HRB", "hr_ba", "hr_latn_ba" },
    { 0x041A, "HRV", "hr_hr", "hr_hr" },
    { 0x040E, "HUN", "hu_hu", "hu_hu" },
    { 0x042B, "HYE", "hy_am", "hy_am" },
    { 0x0421, "IND", "id_id", "id_id" },
    { 0x0470, "IBO", "ig_ng", "ig_ng" },
    { 0x0478, "III", "ii_cn", "ii_cn" },
    { 0x040F, "ISL", "is_is", "is_is" },
    { 0x0810, "ITS", "it_ch", "it_ch" },
    { 0x0410, "ITA", "it_it", "it_it" },
    { 0x045D, "IUS", "iu_ca", "iu_ca" },
    { 0x085D, "IUK", "iu_ca", "iu_latn_ca" },
    { 0x0411, "JPN", "ja_jp", "ja_jp" },
    { 0x0437, "KAT", "ka_ge", "ka_ge" },
    { 0x043F, "KKZ", "kk_kz", "kk_kz" },
    { 0x046F, "KAL", "kl_gl", "kl_gl" },
    { 0x0453, "KHM", "km_kh", "km_kh" },
    { 0x044B, "KDI", "kn_in", "kn_in" },
    { 0x0412, "KOR", "ko_kr", "ko_kr" },
    { 0x0457, "KNK", "kok_in", "kok_in" },
    { 0x0440, "KYR", "ky_kg", "ky_kg" },
    { 0x046E, "LBX", "lb_lu", "lb_lu" },
    { 0x0454, "LAO", "lo_la", "lo_la" },
    { 0x0427, "LTH", "lt_lt", "lt_lt" },
    { 0x0426, "LVI", "lv_lv", "lv_lv" },
    { 0x0481, "MRI", "mi_nz", "mi_nz" },
    { 0x042F, "MKI", "mk_mk", "mk_mk" },
    { 0x044C, "MYM", "ml_in", "ml_in" },
    { 0x0850, "MNG", "mn_cn", "mn_cn" },
    { 0x0450, "MON", "mn_mn", "mn_cyrl_mn" },
    { 0x047C, "MWK", "moh_ca", "moh_ca" },
    { 0x044E, "MAR", "mr_in", "mr_in" },
    { 0x083E, "MSB", "ms_bn", "ms_bn" },
    { 0x043E, "MSL", "ms_my", "ms_my" },
    { 0x043A, "MLT", "mt_mt", "mt_mt" },
    { 0x0414, "NOR", "nb_no", "nb_no" },
    { 0x0814, "NON", "nn_no", "nn_no" },
    { 0x0461, "NEP", "ne_np", "ne_np" },
    { 0x0813, "NLB", "nl_be", "nl_be" },
    { 0x0413, "NLD", "nl_nl", "nl_nl" },
    { 0x046C, "NSO", "nso_za", "nso_za" },
    { 0x0482, "OCI", "oc_fr", "oc_fr" },
    { 0x0448, "ORI", "or_in", "or_in" },
    { 0x0446, "PAN", "pa_in", "pa_in" },
    { 0x0415, "PLK", "pl_pl", "pl_pl" },
    { 0x048C, "PRS", "prs_af", "prs_af" },
    { 0x0463, "PAS", "ps_af", "ps_af" },
    { 0x0416, "PTB", "pt_br", "pt_br" },
    { 0x0816, "PTG", "pt_pt", "pt_pt" },
    { 0x0486, "QUT", "qut_gt", "qut_gt" },
    { 0x046B, "QUB", "quz_bo", "quz_bo" },
    { 0x086B, "QUE", "quz_ec", "quz_ec" },
    { 0x0C6B, "QUP", "quz_pe", "quz_pe" },
    { 0x0417, "RMC", "rm_ch", "rm_ch" },
    { 0x0418, "ROM", "ro_ro", "ro_ro" },
    { 0x0419, "RUS", "ru_ru", "ru_ru" },
    { 0x0487, "KIN", "rw_rw", "rw_rw" },
    { 0x044F, "SAN", "sa_in", "sa_in" },
    { 0x0485, "SAH", "sah_ru", "sah_ru" },
    { 0x0C3B, "SMG", "se_fi", "se_fi" },
    { 0x203B, "SMS", "sms_fi", "sms_fi" },
    { 0x243B, "SMN", "smn_fi", "smn_fi" },
    { 0x043B, "SME", "se_no", "se_no" },
    { 0x103B, "SMJ", "smj_no", "smj_no" },
    { 0x183B, "SMA", "sma_no", "sma_no" },
    { 0x083B, "SMF", "se_se", "se_se" },
    { 0x143B, "SMK", "smj_se", "smj_se" },
    { 0x1C3B, "SMB", "sma_se", "sma_se" },
    { 0x045B, "SIN", "si_lk", "si_lk" },
    { 0x041B, "SKY", "sk_sk", "sk_sk" },
    { 0x0424, "SLV", "sl_si", "sl_si" },
    { 0x041C, "SQI", "sq_al", "sq_al" },
    { 0x181A, "SRS", "sr_ba", "sr_latn_ba" },
    { 0x1C1A, "SRN", "sr_ba", "sr_cyrl_ba" },
    { 0x081A, "SRL", "sr_cs", "sr_latn_cs" },
    { 0x0C1A, "SRB", "sr_cs", "sr_cyrl_cs" },
    { 0x081D, "SVF", "sv_fi", "sv_fi" },
    { 0x041D, "SVE", "sv_se", "sv_se" },
    { 0x0441, "SWK", "sw_ke", "sw_ke" },
    { 0x045A, "SYR", "syr_sy", "syr_sy" },
    { 0x0449, "TAI", "ta_in", "ta_in" },
    { 0x044A, "TEL", "te_in", "te_in" },
    { 0x0428, "TAJ", "tg_tj", "tg_cyrl_tj" },
    { 0x041E, "THA", "th_th", "th_th" },
    { 0x0442, "TUK", "tk_tm", "tk_tm" },
    { 0x0432, "TSN", "tn_za", "tn_za" },
    { 0x041F, "TRK", "tr_tr", "tr_tr" },
    { 0x0444, "TTT", "tt_ru", "tt_ru" },
    { 0x085F, "TZM", "tzm_dz", "tzm_latn_dz" },
    { 0x0480, "UIG", "ug_cn", "ug_cn" },
    { 0x0422, "UKR", "uk_ua", "uk_ua" },
    { 0x0420, "URD", "ur_pk", "ur_pk" },
    { 0x0443, "UZB", "uz_uz", "uz_latn_uz" },
    { 0x0843, "UZB", "uz_uz", "uz_cyrl_uz" },
    { 0x042A, "VIT", "vi_vn", "vi_vn" },
    { 0x042E, "HSB", "wen_de", "wen_de" },
    { 0x0488, "WOL", "wo_sn", "wo_sn" },
    { 0x0434, "XHO", "xh_za", "xh_za" },
    { 0x046A, "YOR", "yo_ng", "yo_ng" },
    { 0x0804, "CHS", "zh_cn", "zh_hans_cn" },
    { 0x0C04, "ZHH", "zh_hk", "zh_hant_hk" },
    { 0x1404, "ZHM", "zh_mo", "zh_hans_mo" },
    { 0x1004, "ZHI", "zh_sg", "zh_hans_sg" },
    { 0x0404, "CHT", "zh_tw", "zh_hant_tw" },
    { 0x0435, "ZUL", "zu_za", "zu_za" },
    { 0xFFFFFFFF, "", "", "" },
};
// clang-format on

bool isValidIndex(int index)
{
    // Accepts 0 to 206, so the empty row 0 passes but the closing row 207 does not; row 0 still
    // yields langId 0 and empty texts.
    return index >= 0 && index <= LastLocaleIndex;
}

LocaleTag rowTag(int index)
{
    // Gives rows the same likely-script step as the wanted tag: the row "iu_ca" names no script
    // but becomes Cans, just as a parsed "iu-CA" does, so their scripts compare equal. Nothing is
    // cached; each call parses again.
    return LocaleTag::fromExtendedName(QLatin1String(Locales[index].extendedName)).withLikelyScript();
}

// Windows numbers a language's main country as its sublanguage 1.
bool isDefaultSublanguage(int index)
{
    // Worked numbers: 0x0407 >> 10 is 1, so de_de is the main German row, while 0x0C07 >> 10 is 3
    // for de_at.
    return (Locales[index].langId >> 10) == 1;
}

template<typename Predicate> int findRow(const LocaleTag &wanted, Predicate accepts)
{
    // Scans rows 1 to 206 in table order and returns the first row of the wanted language that
    // accepts() takes, or -1; rows 0 and 207 are never tried. Every row is parsed on each call, so
    // one tag lookup can parse the table six times.
    for (int i = 1; i <= LastLocaleIndex; ++i) {
        const LocaleTag row = rowTag(i);
        if (row.language == wanted.language && accepts(row, i))
            return i;
    }
    return -1;
}

} // namespace

const LocaleRecord &LocaleRecordAt(int index)
{
    // Any index outside 0 to 207, negatives included, falls to the closing row, whose langId is
    // 0xFFFFFFFF and whose texts are empty, so a valid reference is always returned.
    return Locales[index >= 0 && index < LocaleCount ? index : LocaleCount - 1];
}

uint32_t LangIdForLocaleIndex(int index)
{
    return isValidIndex(index) ? Locales[index].langId : 0;
}

QString LocaleNameForLocaleIndex(int index)
{
    return isValidIndex(index) ? QString(QLatin1String(Locales[index].name)) : QString();
}

int LocaleIndexForName(const QString &name)
{
    // Table names are lowercase, so lowering the input makes the match ignore case: "ES_ES" finds
    // row 68 and never reaches the second es_es row at 69.
    const QString wanted = name.toLower();
    // Rows 0 and 207 are scanned too and have empty names, so an empty name returns 0.
    for (int i = 0; i < LocaleCount; ++i) {
        if (QLatin1String(Locales[i].name) == wanted)
            return i;
    }
    return -1;
}

int LocaleIndexForTag(const QString &tag)
{
    // An unreadable tag parses to an empty language and returns -1 below; otherwise the wanted tag
    // gets its likely script exactly as each row does in rowTag.
    const LocaleTag wanted = LocaleTag::parse(tag).withLikelyScript();
    if (wanted.language.isEmpty())
        return -1;
    // When the wanted tag has no script, sameScript accepts only rows that have none either.
    const auto sameScript = [&wanted](const LocaleTag &row, int) { return row.script == wanted.script; };
    const auto sameRegion = [&wanted](const LocaleTag &row, int) { return row.region == wanted.region; };
    const auto mainCountry = [](const LocaleTag &, int index) { return isDefaultSublanguage(index); };
    // Without a known region: the language's main country, then its first row.
    const std::function<bool(const LocaleTag &, int)> tries[] = {
        [&](const LocaleTag &row, int i) { return sameScript(row, i) && sameRegion(row, i); },
        sameRegion,
        [&](const LocaleTag &row, int i) { return sameScript(row, i) && mainCountry(row, i); },
        sameScript,
        mainCountry,
        [](const LocaleTag &, int) { return true; },
    };
    // The tries run from strictest to loosest and the first try that finds any row wins. "de": no
    // row has an empty region, so tries one and two fail; neither side has a script, so try three
    // takes de_de. "zh": it becomes zh-Hans, no Hans row has sublanguage 1, so try four takes the
    // first Hans row, zh_cn, not zh_tw. "sr-CS" becomes sr-Latn-CS and try one finds sr_latn_cs,
    // not sr_cyrl_cs.
    for (const auto &accepts : tries) {
        if (const int index = findRow(wanted, accepts); index >= 0)
            return index;
    }
    return -1;
}

QString LocaleTagForLocaleIndex(int index)
{
    // Index 0 passes this check and gives an empty text, since an empty name parses to an empty
    // tag.
    if (!isValidIndex(index))
        return QString();
    // No likely script is added, so rows whose extended name has none give none: row 58 gives
    // "en-US". Rows sharing a tag, such as 68 and 69 ("es-ES"), both map back to 68 through
    // LocaleIndexForTag.
    return LocaleTag::fromExtendedName(QLatin1String(Locales[index].extendedName)).toString();
}

} // namespace LocaleUtil
