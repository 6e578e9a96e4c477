/*
 * Translates between thesaurus column names, fields and field numbers, and finds a row's cell by
 * field. One table of name and field pairs feeds three constant lookup maps that are filled during
 * static initialisation. To read a file, a caller takes the cell count from CountFields, splits
 * the header into that many cells, and has MapFields turn them into a map from field to column
 * index. FieldValue then uses that map to pick cells out of each row. Unknown names, headers
 * without a tab and fields the file lacks all end in a TS_Exception.
 */
#include "tessarin/thesauri/ts_thesaurus_fields.h"

#include <string>
#include <utility>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"

namespace halvorn {

namespace {

// One row of the table. The name is held by pointer, so the table copies no strings; the builders
// below dereference it and copy the text into the maps.
struct FieldName {
    const TS_UString* name;
    TS_ThesaurusFields::TS_ThesaurusField field;
};

// The column names are inline constants of the header, so they are built
// before these tables in this file's static initialisation.
const FieldName kFieldNames[] = {
    {&tfc_akan, TS_ThesaurusFields::TF_AKAN},
    {&tfc_amharic, TS_ThesaurusFields::TF_AMHARIC},
    {&tfc_arabic, TS_ThesaurusFields::TF_ARABIC},
    {&tfc_armenian, TS_ThesaurusFields::TF_ARMENIAN},
    {&tfc_assamese, TS_ThesaurusFields::TF_ASSAMESE},
    {&tfc_awadhi, TS_ThesaurusFields::TF_AWADHI},
    {&tfc_azerbaijani, TS_ThesaurusFields::TF_AZERBAIJANI},
    {&tfc_balochi, TS_ThesaurusFields::TF_BALOCHI},
    {&tfc_belarusian, TS_ThesaurusFields::TF_BELARUSIAN},
    {&tfc_bengali, TS_ThesaurusFields::TF_BENGALI},
    {&tfc_bhojpuri, TS_ThesaurusFields::TF_BHOJPURI},
    {&tfc_brazilian, TS_ThesaurusFields::TF_BRAZILIAN},
    {&tfc_bulgarian, TS_ThesaurusFields::TF_BULGARIAN},
    {&tfc_burmese, TS_ThesaurusFields::TF_BURMESE},
    {&tfc_catalan, TS_ThesaurusFields::TF_CATALAN},
    {&tfc_cebuano, TS_ThesaurusFields::TF_CEBUANO},
    {&tfc_chewa, TS_ThesaurusFields::TF_CHEWA},
    {&tfc_chhattisgarhi, TS_ThesaurusFields::TF_CHHATTISGARHI},
    {&tfc_chinese_mandarin, TS_ThesaurusFields::TF_CHINESE_MANDARIN},
    {&tfc_chittagonian, TS_ThesaurusFields::TF_CHITTAGONIAN},
    {&tfc_czech, TS_ThesaurusFields::TF_CZECH},
    {&tfc_danish, TS_ThesaurusFields::TF_DANISH},
    {&tfc_deccan, TS_ThesaurusFields::TF_DECCAN},
    {&tfc_dhundhari, TS_ThesaurusFields::TF_DHUNDHARI},
    {&tfc_dutch, TS_ThesaurusFields::TF_DUTCH},
    {&tfc_eastern_min, TS_ThesaurusFields::TF_EASTERN_MIN},
    {&tfc_estonian, TS_ThesaurusFields::TF_ESTONIAN},
    {&tfc_farsi, TS_ThesaurusFields::TF_FARSI},
    {&tfc_finnish, TS_ThesaurusFields::TF_FINNISH},
    {&tfc_french, TS_ThesaurusFields::TF_FRENCH},
    {&tfc_fula, TS_ThesaurusFields::TF_FULA},
    {&tfc_gan, TS_ThesaurusFields::TF_GAN},
    {&tfc_german, TS_ThesaurusFields::TF_GERMAN},
    {&tfc_greek, TS_ThesaurusFields::TF_GREEK},
    {&tfc_gujarti, TS_ThesaurusFields::TF_GUJARTI},
    {&tfc_haitian, TS_ThesaurusFields::TF_HAITIAN},
    {&tfc_hakka, TS_ThesaurusFields::TF_HAKKA},
    {&tfc_haryanvi, TS_ThesaurusFields::TF_HARYANVI},
    {&tfc_hausa, TS_ThesaurusFields::TF_HAUSA},
    {&tfc_hilgaynon, TS_ThesaurusFields::TF_HILGAYNON},
    {&tfc_hindi, TS_ThesaurusFields::TF_HINDI},
    {&tfc_hmong, TS_ThesaurusFields::TF_HMONG},
    {&tfc_hungarian, TS_ThesaurusFields::TF_HUNGARIAN},
    {&tfc_igbo, TS_ThesaurusFields::TF_IGBO},
    {&tfc_ilocano, TS_ThesaurusFields::TF_ILOCANO},
    {&tfc_indonesian, TS_ThesaurusFields::TF_INDONESIAN},
    {&tfc_italian, TS_ThesaurusFields::TF_ITALIAN},
    {&tfc_japanese, TS_ThesaurusFields::TF_JAPANESE},
    {&tfc_javanese, TS_ThesaurusFields::TF_JAVANESE},
    {&tfc_jin, TS_ThesaurusFields::TF_JIN},
    {&tfc_kannada, TS_ThesaurusFields::TF_KANNADA},
    {&tfc_kazakh, TS_ThesaurusFields::TF_KAZAKH},
    {&tfc_khmer, TS_ThesaurusFields::TF_KHMER},
    {&tfc_kinyarwanda, TS_ThesaurusFields::TF_KINYARWANDA},
    {&tfc_kirundi, TS_ThesaurusFields::TF_KIRUNDI},
    {&tfc_kurdish, TS_ThesaurusFields::TF_KURDISH},
    {&tfc_konkani, TS_ThesaurusFields::TF_KONKANI},
    {&tfc_korean, TS_ThesaurusFields::TF_KOREAN},
    {&tfc_latvian, TS_ThesaurusFields::TF_LATVIAN},
    {&tfc_lithuanian, TS_ThesaurusFields::TF_LITHUANIAN},
    {&tfc_madurese, TS_ThesaurusFields::TF_MADURESE},
    {&tfc_maithili, TS_ThesaurusFields::TF_MAITHILI},
    {&tfc_magahi, TS_ThesaurusFields::TF_MAGAHI},
    {&tfc_malagasy, TS_ThesaurusFields::TF_MALAGASY},
    {&tfc_malayalam, TS_ThesaurusFields::TF_MALAYALAM},
    {&tfc_marathi, TS_ThesaurusFields::TF_MARATHI},
    {&tfc_marwari, TS_ThesaurusFields::TF_MARWARI},
    {&tfc_mossi, TS_ThesaurusFields::TF_MOSSI},
    {&tfc_nepali, TS_ThesaurusFields::TF_NEPALI},
    {&tfc_northern_min, TS_ThesaurusFields::TF_NORTHERN_MIN},
    {&tfc_norwegian, TS_ThesaurusFields::TF_NORWEGIAN},
    {&tfc_odia, TS_ThesaurusFields::TF_ODIA},
    {&tfc_oromo, TS_ThesaurusFields::TF_OROMO},
    {&tfc_pashto, TS_ThesaurusFields::TF_PASHTO},
    {&tfc_persian, TS_ThesaurusFields::TF_PERSIAN},
    {&tfc_polish, TS_ThesaurusFields::TF_POLISH},
    {&tfc_portugese, TS_ThesaurusFields::TF_PORTUGESE},
    {&tfc_punjabi, TS_ThesaurusFields::TF_PUNJABI},
    {&tfc_quechua, TS_ThesaurusFields::TF_QUECHUA},
    {&tfc_romanian, TS_ThesaurusFields::TF_ROMANIAN},
    {&tfc_russian, TS_ThesaurusFields::TF_RUSSIAN},
    {&tfc_saraiki, TS_ThesaurusFields::TF_SARAIKI},
    {&tfc_serbo_croatian, TS_ThesaurusFields::TF_SERBO_CROATIAN},
    {&tfc_shona, TS_ThesaurusFields::TF_SHONA},
    {&tfc_sindhi, TS_ThesaurusFields::TF_SINDHI},
    {&tfc_sinhalese, TS_ThesaurusFields::TF_SINHALESE},
    {&tfc_slovak, TS_ThesaurusFields::TF_SLOVAK},
    {&tfc_somali, TS_ThesaurusFields::TF_SOMALI},
    {&tfc_southern_min, TS_ThesaurusFields::TF_SOUTHERN_MIN},
    {&tfc_spanish, TS_ThesaurusFields::TF_SPANISH},
    {&tfc_sudanese, TS_ThesaurusFields::TF_SUDANESE},
    {&tfc_swahili, TS_ThesaurusFields::TF_SWAHILI},
    {&tfc_swedish, TS_ThesaurusFields::TF_SWEDISH},
    {&tfc_sytheti, TS_ThesaurusFields::TF_SYTHETI},
    {&tfc_tagalog, TS_ThesaurusFields::TF_TAGALOG},
    {&tfc_tajik, TS_ThesaurusFields::TF_TAJIK},
    {&tfc_tamil, TS_ThesaurusFields::TF_TAMIL},
    {&tfc_telugu, TS_ThesaurusFields::TF_TELUGU},
    {&tfc_thai, TS_ThesaurusFields::TF_THAI},
    {&tfc_turkish, TS_ThesaurusFields::TF_TURKISH},
    {&tfc_turkmen, TS_ThesaurusFields::TF_TURKMEN},
    {&tfc_ukranian, TS_ThesaurusFields::TF_UKRANIAN},
    {&tfc_urdu, TS_ThesaurusFields::TF_URDU},
    {&tfc_uyghur, TS_ThesaurusFields::TF_UYGHUR},
    {&tfc_uzbek, TS_ThesaurusFields::TF_UZBEK},
    {&tfc_vietnamese, TS_ThesaurusFields::TF_VIETNAMESE},
    {&tfc_wu, TS_ThesaurusFields::TF_WU},
    {&tfc_xiang, TS_ThesaurusFields::TF_XIANG},
    {&tfc_xhosa, TS_ThesaurusFields::TF_XHOSA},
    {&tfc_yoruba, TS_ThesaurusFields::TF_YORUBA},
    {&tfc_yue, TS_ThesaurusFields::TF_YUE},
    {&tfc_zhuang, TS_ThesaurusFields::TF_ZHUANG},
    {&tfc_zulu, TS_ThesaurusFields::TF_ZULU},
    {&tfc_english, TS_ThesaurusFields::TF_ENGLISH},
    {&tfc_concept_from, TS_ThesaurusFields::TF_CONCEPT_FROM},
    {&tfc_concept_to, TS_ThesaurusFields::TF_CONCEPT_TO},
    {&tfc_meta_ontology, TS_ThesaurusFields::TF_META_ONTOLOGY},
    {&tfc_node_type, TS_ThesaurusFields::TF_NODE_TYPE},
    {&tfc_category, TS_ThesaurusFields::TF_CATEGORY},
    {&tfc_category1, TS_ThesaurusFields::TF_CATEGORY1},
    {&tfc_category2, TS_ThesaurusFields::TF_CATEGORY2},
    {&tfc_category3, TS_ThesaurusFields::TF_CATEGORY3},
    {&tfc_country, TS_ThesaurusFields::TF_COUNTRY},
    {&tfc_first_name, TS_ThesaurusFields::TF_FIRST_NAME},
    {&tfc_last_name, TS_ThesaurusFields::TF_LAST_NAME},
    {&tfc_gender, TS_ThesaurusFields::TF_GENDER},
    {&tfc_honorific, TS_ThesaurusFields::TF_HONORIFIC},
    {&tfc_verified, TS_ThesaurusFields::TF_VERIFIED},
    {&tfc_language, TS_ThesaurusFields::TF_LANGUAGE},
    {&tfc_acronym, TS_ThesaurusFields::TF_ACRONYM},
    {&tfc_valence, TS_ThesaurusFields::TF_VALENCE},
    {&tfc_evaluation, TS_ThesaurusFields::TF_EVALUATION},
    {&tfc_potency, TS_ThesaurusFields::TF_POTENCY},
    {&tfc_activity, TS_ThesaurusFields::TF_ACTIVITY},
    {&tfc_affect_mean, TS_ThesaurusFields::TF_AFFECT_MEAN},
    {&tfc_suffix, TS_ThesaurusFields::TF_SUFFIX},
    {&tfc_political_role, TS_ThesaurusFields::TF_POLITICAL_ROLE},
    {&tfc_military_role, TS_ThesaurusFields::TF_MILITARY_ROLE},
    {&tfc_religious_role, TS_ThesaurusFields::TF_RELIGIOUS_ROLE},
};

// emplace leaves an existing key alone, so if two rows carried the same name the earlier one would
// win without any error. A new row therefore needs a name that no other row uses.
std::map<TS_UString, TS_ThesaurusFields::TS_ThesaurusField> BuildNameToField()
{
    std::map<TS_UString, TS_ThesaurusFields::TS_ThesaurusField> map;
    for (const FieldName& f : kFieldNames) map.emplace(*f.name, f.field);
    return map;
}

// The same first-row-wins rule applies here to the field: were a field listed twice under
// different names, both names could be read from a header, but ConvertFieldToString would give
// back the earlier one.
std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_UString> BuildFieldToName()
{
    std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_UString> map;
    for (const FieldName& f : kFieldNames) map.emplace(f.field, *f.name);
    return map;
}

// Keyed by the numeric value of the enumerator. Only fields listed in the table get a key, so
// looking up a number finds a listed field or nothing, where a plain cast could yield a value that
// names no field.
std::map<unsigned, TS_ThesaurusFields::TS_ThesaurusField> BuildNumberToField()
{
    std::map<unsigned, TS_ThesaurusFields::TS_ThesaurusField> map;
    for (const FieldName& f : kFieldNames) map.emplace(static_cast<unsigned>(f.field), f.field);
    return map;
}

}  // namespace

// These three maps are filled at run time before main. Static initialisers in other source files
// have no guaranteed order relative to this one, so they must not call the conversions below.
const std::map<TS_UString, TS_ThesaurusFields::TS_ThesaurusField> TS_ThesaurusFields::_s_2_f =
    BuildNameToField();
const std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_UString> TS_ThesaurusFields::_f_2_s =
    BuildFieldToName();
const std::map<unsigned, TS_ThesaurusFields::TS_ThesaurusField> TS_ThesaurusFields::_i_2_f =
    BuildNumberToField();

// The name is looked up exactly as given, with no trimming or case folding here. Callers prepare
// it: configured names and header lines are lower-cased beforehand, and MapFields trims each cell.
// An unknown name throws instead of returning some default field, so a misspelt column stops the
// load at once.
TS_ThesaurusFields::TS_ThesaurusField TS_ThesaurusFields::ConvertToThesaurusField(const TS_UString& name)
{
    const auto it = _s_2_f.find(name);
    if (it != _s_2_f.end()) return it->second;
    HV_LogLine() << "<TESSARIN ERROR>: Unknown Thesaurus Field:" << name << std::endl;
    // The %s in the message needs a char pointer, so the name is converted to a std::string that
    // stays alive while the exception is being built.
    const std::string utf8 = name;
    throw TS_Exception(__LINE__, __FILE__, "Unknown Thesaurus Field (%s)", utf8.c_str());
}

// The reverse lookup, returning a copy of the name. It succeeds only for fields that have a row in
// the table, so a new enumerator needs its row there before it can be printed.
TS_UString TS_ThesaurusFields::ConvertFieldToString(TS_ThesaurusField field)
{
    const auto it = _f_2_s.find(field);
    if (it != _f_2_s.end()) return it->second;
    // The number goes to the log because the exception text below does not carry it.
    HV_LogLine() << "Unable to find thesaurus field:" << static_cast<unsigned>(field) << std::endl;
    throw TS_Exception(__LINE__, __FILE__, "Field doesn't exist by given field value");
}

// Builds the map from field to zero-based column index. Cells reading as the names of TF_ENGLISH,
// TF_FRENCH and TF_NODE_TYPE, in that order, give TF_ENGLISH 0, TF_FRENCH 1 and TF_NODE_TYPE 2.
// The cells are trimmed in place, so the caller's strings change. One unknown name throws and
// rejects the whole header; the columns mapped before it stay in the map.
void TS_ThesaurusFields::MapFields(std::vector<TS_UString*>& header,
                                   std::map<TS_ThesaurusField, unsigned>& columns)
{
    for (unsigned i = 0; i < header.size(); ++i) {
        TS_UString* token = header[i];
        token->trim();
        // The first column of a given field wins: if it appears at 0 and again at 3, index 0 is
        // kept and column 3 is never read through the map. Entries already in the map survive too,
        // so a caller reading a new file must pass an empty map.
        columns.emplace(ConvertToThesaurusField(*token), i);
    }
}

// Counts cells as tabs plus one: "a, tab, b, tab, c" has two tabs and gives 3. Empty cells count
// as well, so the header must arrive untrimmed; trimming first would drop tabs at its ends and
// make the count too small for the rows.
unsigned TS_ThesaurusFields::CountFields(const TS_UString& header)
{
    unsigned tabs = 0;
    const int32_t length = header.length();
    for (int32_t i = 0; i < length; ++i)
        if (header.charAt(i) == 0x0009) ++tabs;
    // At least two columns are required, so a header with a single name is refused, as is one
    // separated by commas or blanks. Only the presence of a tab is tested here; the names in the
    // message are not looked for.
    if (tabs == 0) {
        HV_LogLine()
            << "<TESSARIN ERROR>: Failed to find fields in header be sure it is tab separated and "
               "contains 'conceptFrom','conceptTo','metaOntology' and 'nodeType'"
            << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "NO FIELDS FOUND IN THESAURUS");
    }
    return tabs + 1;
}

// Two steps: the field gives a column index, and the index gives the cell. With TF_FRENCH mapped
// to 1, a row of three cells returns row[1], while a row of one cell throws because 1 is not below
// 1. The result points at the row's own string, which the row still owns, so callers copy it
// before trimming or changing it.
TS_UString* TS_ThesaurusFields::FieldValue(std::map<TS_ThesaurusField, unsigned>& columns,
                                           TS_ThesaurusField field, std::vector<TS_UString*>& row)
{
    // find is used because operator[] would add a missing field with index 0 and silently hand
    // back the first column.
    const auto it = columns.find(field);
    // The loader gives every row as many slots as the header has columns; a
    // shorter row is refused rather than read past its end.
    if (it == columns.end() || it->second >= row.size())
        throw TS_Exception(__LINE__, __FILE__, "Unable to find a field with TF value of %u",
                           static_cast<unsigned>(field));
    return row[it->second];
}

}  // namespace halvorn
