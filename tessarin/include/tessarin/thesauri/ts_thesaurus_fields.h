// The column vocabulary of thesaurus-family files (thesauri, translation
// thesauri, translation delete lists): every header column name, its number
// as a TS_ThesaurusField, and the conversions between names, numbers and the
// column positions of one file's header.
#ifndef TESSARIN_TS_THESAURUS_FIELDS_H
#define TESSARIN_TS_THESAURUS_FIELDS_H

#include <cstdint>
#include <map>
#include <vector>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

// Turns the header line of a tab-separated thesaurus file into a lookup from field number to
// column index, which then picks values out of each row. MapFields fills the caller's map once per
// header, and FieldValue takes that same map with every row of the file. The class keeps no
// per-file state: its only data are three constant tables shared by the whole program. The field
// numbers are also the keys of TS_ThesaurusAttributes, and the column-name texts after the class
// are what header tokens have to equal.
class TS_ThesaurusFields {
public:
    // 0 to 113 are the language columns (113, english, placed last); 114 to
    // 138 the structural and attribute columns.
    enum TS_ThesaurusField : std::uint32_t {
        // Numbers run without gaps from here. They order the std::map containers keyed by this
        // type, so walking a header's column map or an entry's attributes goes by these numbers
        // and not by the position in the file. Renumbering a field changes that order.
        TF_AKAN = 0,
        TF_AMHARIC = 1,
        TF_ARABIC = 2,
        TF_ARMENIAN = 3,
        TF_ASSAMESE = 4,
        TF_AWADHI = 5,
        TF_AZERBAIJANI = 6,
        TF_BALOCHI = 7,
        TF_BELARUSIAN = 8,
        TF_BENGALI = 9,
        TF_BHOJPURI = 10,
        // A column of its own, separate from TF_PORTUGESE (76). A header may hold both, and each
        // gets its own index.
        TF_BRAZILIAN = 11,
        TF_BULGARIAN = 12,
        TF_BURMESE = 13,
        TF_CATALAN = 14,
        TF_CEBUANO = 15,
        TF_CHEWA = 16,
        TF_CHHATTISGARHI = 17,
        TF_CHINESE_MANDARIN = 18,
        TF_CHITTAGONIAN = 19,
        TF_CZECH = 20,
        TF_DANISH = 21,
        TF_DECCAN = 22,
        TF_DHUNDHARI = 23,
        TF_DUTCH = 24,
        TF_EASTERN_MIN = 25,
        TF_ESTONIAN = 26,
        // Separate from TF_PERSIAN (74): "farsi" and "persian" are two names with two numbers, and
        // a value stored under one is not found under the other.
        TF_FARSI = 27,
        TF_FINNISH = 28,
        TF_FRENCH = 29,
        TF_FULA = 30,
        TF_GAN = 31,
        TF_GERMAN = 32,
        TF_GREEK = 33,
        TF_GUJARTI = 34,
        TF_HAITIAN = 35,
        TF_HAKKA = 36,
        TF_HARYANVI = 37,
        TF_HAUSA = 38,
        TF_HILGAYNON = 39,
        TF_HINDI = 40,
        TF_HMONG = 41,
        TF_HUNGARIAN = 42,
        TF_IGBO = 43,
        TF_ILOCANO = 44,
        TF_INDONESIAN = 45,
        TF_ITALIAN = 46,
        TF_JAPANESE = 47,
        TF_JAVANESE = 48,
        TF_JIN = 49,
        TF_KANNADA = 50,
        TF_KAZAKH = 51,
        TF_KHMER = 52,
        TF_KINYARWANDA = 53,
        TF_KIRUNDI = 54,
        // The sequence is not strictly alphabetical: kurdish (55) comes before konkani (56), and
        // maithili (61) before magahi (62). Take a number from its enumerator and do not work it
        // out from the sorted names.
        TF_KURDISH = 55,
        TF_KONKANI = 56,
        TF_KOREAN = 57,
        TF_LATVIAN = 58,
        TF_LITHUANIAN = 59,
        TF_MADURESE = 60,
        TF_MAITHILI = 61,
        TF_MAGAHI = 62,
        TF_MALAGASY = 63,
        TF_MALAYALAM = 64,
        TF_MARATHI = 65,
        TF_MARWARI = 66,
        TF_MOSSI = 67,
        TF_NEPALI = 68,
        TF_NORTHERN_MIN = 69,
        TF_NORWEGIAN = 70,
        TF_ODIA = 71,
        TF_OROMO = 72,
        TF_PASHTO = 73,
        TF_PERSIAN = 74,
        TF_POLISH = 75,
        TF_PORTUGESE = 76,
        TF_PUNJABI = 77,
        TF_QUECHUA = 78,
        TF_ROMANIAN = 79,
        TF_RUSSIAN = 80,
        TF_SARAIKI = 81,
        TF_SERBO_CROATIAN = 82,
        TF_SHONA = 83,
        TF_SINDHI = 84,
        TF_SINHALESE = 85,
        TF_SLOVAK = 86,
        TF_SOMALI = 87,
        TF_SOUTHERN_MIN = 88,
        TF_SPANISH = 89,
        TF_SUDANESE = 90,
        TF_SWAHILI = 91,
        TF_SWEDISH = 92,
        TF_SYTHETI = 93,
        TF_TAGALOG = 94,
        TF_TAJIK = 95,
        TF_TAMIL = 96,
        TF_TELUGU = 97,
        TF_THAI = 98,
        TF_TURKISH = 99,
        TF_TURKMEN = 100,
        TF_UKRANIAN = 101,
        TF_URDU = 102,
        TF_UYGHUR = 103,
        TF_UZBEK = 104,
        TF_VIETNAMESE = 105,
        TF_WU = 106,
        TF_XIANG = 107,
        TF_XHOSA = 108,
        TF_YORUBA = 109,
        TF_YUE = 110,
        TF_ZHUANG = 111,
        TF_ZULU = 112,
        // Upper bound of the language block, so a field is a language column exactly when its
        // number is at most this one: TF_FRENCH (29) is, TF_CONCEPT_FROM (114) is not. A language
        // numbered after 138 would fall outside that test.
        TF_ENGLISH = 113,
        // First number after the language block. With the header conceptfrom, conceptto,
        // conceptfrom, the column map holds 114 at index 0 and 115 at index 1. The third column is
        // counted by CountFields but adds no map entry, so the map can be smaller than the column
        // count.
        TF_CONCEPT_FROM = 114,
        TF_CONCEPT_TO = 115,
        TF_META_ONTOLOGY = 116,
        TF_NODE_TYPE = 117,
        // The plain category and the three numbered ones are four independent fields, and none
        // stands in for another when it is absent. Having a number here is not enough to store a
        // field as an attribute: TS_ThesaurusAttributes::SetAttribute also needs a registered
        // profile for it.
        TF_CATEGORY = 118,
        TF_CATEGORY1 = 119,
        TF_CATEGORY2 = 120,
        TF_CATEGORY3 = 121,
        TF_COUNTRY = 122,
        TF_FIRST_NAME = 123,
        TF_LAST_NAME = 124,
        TF_GENDER = 125,
        TF_HONORIFIC = 126,
        TF_VERIFIED = 127,
        // One column called "language", not one of the language columns: its number lies above
        // 113, so a range test for languages leaves it out.
        TF_LANGUAGE = 128,
        TF_ACRONYM = 129,
        TF_VALENCE = 130,
        TF_EVALUATION = 131,
        TF_POTENCY = 132,
        TF_ACTIVITY = 133,
        TF_AFFECT_MEAN = 134,
        TF_SUFFIX = 135,
        TF_POLITICAL_ROLE = 136,
        TF_MILITARY_ROLE = 137,
        TF_RELIGIOUS_ROLE = 138,
    };
    // Highest field number plus one: 114 language fields (0 to 113) and 25 others (114 to 138)
    // make 139. It must grow with the enum. It is the size of the vocabulary, not the width of a
    // file, which CountFields reports.
    static constexpr unsigned kFieldCount = 139;

    // An object holds no data of its own. One is needed only to call FieldValue, which a derived
    // class can override; the conversions and header functions are static.
    TS_ThesaurusFields() = default;
    virtual ~TS_ThesaurusFields() = default;

    // The token of `row` at the column where `field` stands (a pointer into the
    // row, which callers may trim in place); throws TS_Exception when the file
    // has no such column.
    virtual TS_UString* FieldValue(std::map<TS_ThesaurusField, unsigned>& columns, TS_ThesaurusField field,
                                   std::vector<TS_UString*>& row);

    // Exact, case-sensitive lookup of a column name (callers trim and
    // lower-case first); an unknown name is logged and throws TS_Exception.
    static TS_ThesaurusField ConvertToThesaurusField(const TS_UString& name);
    // The column name of `field`; throws TS_Exception for a value outside 0 to 138.
    static TS_UString ConvertFieldToString(TS_ThesaurusField field);
    // Trims every header token in place and maps its field to its column
    // index; a repeated column keeps its first index. Throws on an unknown name.
    static void MapFields(std::vector<TS_UString*>& header, std::map<TS_ThesaurusField, unsigned>& columns);
    // Number of tab-separated columns of a header line; a line without a tab
    // is logged and throws TS_Exception.
    static unsigned CountFields(const TS_UString& header);

    // Column name to field, field to column name, number to field.
    static const std::map<TS_UString, TS_ThesaurusField> _s_2_f;
    // Has to stay the exact reverse of the name table, so each field needs one name and each name
    // one field. A new enumerator needs its entry in all three tables, because the conversions
    // throw for what they cannot find.
    static const std::map<TS_ThesaurusField, TS_UString> _f_2_s;
    // Lets a plain number be checked before it becomes a field. A cast performs no such check: the
    // enum has a fixed 32-bit type, so 139 converts to a value that has no enumerator.
    static const std::map<unsigned, TS_ThesaurusField> _i_2_f;
};

// The column-name texts, all lower case.
inline const TS_UString tfc_akan("akan");
// Being inline, each of these constants is a single object shared by all source files that include
// the header. A namespace-scope table defined below the include is initialized after them, so it
// can be built from their texts.
inline const TS_UString tfc_amharic("amharic");
inline const TS_UString tfc_arabic("arabic");
inline const TS_UString tfc_armenian("armenian");
inline const TS_UString tfc_assamese("assamese");
inline const TS_UString tfc_awadhi("awadhi");
inline const TS_UString tfc_azerbaijani("azerbaijani");
inline const TS_UString tfc_balochi("balochi");
inline const TS_UString tfc_belarusian("belarusian");
inline const TS_UString tfc_bengali("bengali");
inline const TS_UString tfc_bhojpuri("bhojpuri");
inline const TS_UString tfc_brazilian("brazilian");
inline const TS_UString tfc_bulgarian("bulgarian");
inline const TS_UString tfc_burmese("burmese");
inline const TS_UString tfc_catalan("catalan");
inline const TS_UString tfc_cebuano("cebuano");
inline const TS_UString tfc_chewa("chewa");
inline const TS_UString tfc_chhattisgarhi("chhattisgarhi");
// The blanks on both sides of the hyphen belong to the name. Trimming removes only outer blanks,
// so "chinese-mandarin" is an unknown column and throws.
inline const TS_UString tfc_chinese_mandarin("chinese - mandarin");
inline const TS_UString tfc_chittagonian("chittagonian");
inline const TS_UString tfc_czech("czech");
inline const TS_UString tfc_danish("danish");
inline const TS_UString tfc_deccan("deccan");
inline const TS_UString tfc_dhundhari("dhundhari");
inline const TS_UString tfc_dutch("dutch");
// Written with one blank where the enumerator has an underscore; "eastern_min" is not a column
// name.
inline const TS_UString tfc_eastern_min("eastern min");
inline const TS_UString tfc_estonian("estonian");
inline const TS_UString tfc_farsi("farsi");
inline const TS_UString tfc_finnish("finnish");
inline const TS_UString tfc_french("french");
inline const TS_UString tfc_fula("fula");
// The part in parentheses is required: a header token "gan" alone is not found. The same holds for
// odia, tagalog, wu, xiang and yue.
inline const TS_UString tfc_gan("gan (chinese)");
inline const TS_UString tfc_german("german");
inline const TS_UString tfc_greek("greek");
inline const TS_UString tfc_gujarti("gujarti");
inline const TS_UString tfc_haitian("haitian");
inline const TS_UString tfc_hakka("hakka");
inline const TS_UString tfc_haryanvi("haryanvi");
inline const TS_UString tfc_hausa("hausa");
inline const TS_UString tfc_hilgaynon("hilgaynon");
inline const TS_UString tfc_hindi("hindi");
inline const TS_UString tfc_hmong("hmong");
inline const TS_UString tfc_hungarian("hungarian");
inline const TS_UString tfc_igbo("igbo");
inline const TS_UString tfc_ilocano("ilocano");
inline const TS_UString tfc_indonesian("indonesian");
inline const TS_UString tfc_italian("italian");
inline const TS_UString tfc_japanese("japanese");
inline const TS_UString tfc_javanese("javanese");
inline const TS_UString tfc_jin("jin");
inline const TS_UString tfc_kannada("kannada");
inline const TS_UString tfc_kazakh("kazakh");
inline const TS_UString tfc_khmer("khmer");
inline const TS_UString tfc_kinyarwanda("kinyarwanda");
inline const TS_UString tfc_kirundi("kirundi");
inline const TS_UString tfc_kurdish("kurdish");
inline const TS_UString tfc_konkani("konkani");
inline const TS_UString tfc_korean("korean");
inline const TS_UString tfc_latvian("latvian");
inline const TS_UString tfc_lithuanian("lithuanian");
inline const TS_UString tfc_madurese("madurese");
inline const TS_UString tfc_maithili("maithili");
inline const TS_UString tfc_magahi("magahi");
inline const TS_UString tfc_malagasy("malagasy");
inline const TS_UString tfc_malayalam("malayalam");
inline const TS_UString tfc_marathi("marathi");
inline const TS_UString tfc_marwari("marwari");
inline const TS_UString tfc_mossi("mossi");
inline const TS_UString tfc_nepali("nepali");
inline const TS_UString tfc_northern_min("northern min");
inline const TS_UString tfc_norwegian("norwegian");
inline const TS_UString tfc_odia("odia (oriya)");
inline const TS_UString tfc_oromo("oromo");
inline const TS_UString tfc_pashto("pashto");
inline const TS_UString tfc_persian("persian");
inline const TS_UString tfc_polish("polish");
inline const TS_UString tfc_portugese("portuguese");
inline const TS_UString tfc_punjabi("punjabi");
inline const TS_UString tfc_quechua("quechua");
inline const TS_UString tfc_romanian("romanian");
inline const TS_UString tfc_russian("russian");
inline const TS_UString tfc_saraiki("saraiki");
// Here the hyphen stands without blanks, unlike in "chinese - mandarin".
inline const TS_UString tfc_serbo_croatian("serbo-croatian");
inline const TS_UString tfc_shona("shona");
inline const TS_UString tfc_sindhi("sindhi");
inline const TS_UString tfc_sinhalese("sinhalese");
inline const TS_UString tfc_slovak("slovak");
inline const TS_UString tfc_somali("somali");
inline const TS_UString tfc_southern_min("southern min");
inline const TS_UString tfc_spanish("spanish");
inline const TS_UString tfc_sudanese("sudanese");
inline const TS_UString tfc_swahili("swahili");
inline const TS_UString tfc_swedish("swedish");
inline const TS_UString tfc_sytheti("sytheti");
inline const TS_UString tfc_tagalog("tagalog (filipino)");
inline const TS_UString tfc_tajik("tajik");
inline const TS_UString tfc_tamil("tamil");
inline const TS_UString tfc_telugu("telugu");
inline const TS_UString tfc_thai("thai");
inline const TS_UString tfc_turkish("turkish");
inline const TS_UString tfc_turkmen("turkmen");
// Only the text takes part in a lookup. The spelling of the identifier has no effect on which
// header tokens are accepted.
inline const TS_UString tfc_ukranian("ukrainian");
inline const TS_UString tfc_urdu("urdu");
inline const TS_UString tfc_uyghur("uyghur");
inline const TS_UString tfc_uzbek("uzbek");
inline const TS_UString tfc_vietnamese("vietnamese");
inline const TS_UString tfc_wu("wu (shanghainese)");
inline const TS_UString tfc_xiang("xiang (huananese)");
inline const TS_UString tfc_xhosa("xhosa");
inline const TS_UString tfc_yoruba("yoruba");
inline const TS_UString tfc_yue("yue (cantonese)");
inline const TS_UString tfc_zhuang("zhuang");
inline const TS_UString tfc_zulu("zulu");
inline const TS_UString tfc_english("english");
// The structural names conceptfrom, conceptto, metaontology and nodetype are single words. A
// header token "concept from" with a blank inside does not match.
inline const TS_UString tfc_concept_from("conceptfrom");
inline const TS_UString tfc_concept_to("conceptto");
inline const TS_UString tfc_meta_ontology("metaontology");
inline const TS_UString tfc_node_type("nodetype");
inline const TS_UString tfc_category("category");
// The digit follows a blank, so "category1" is unknown, while "category" without a digit is a
// different column.
inline const TS_UString tfc_category1("category 1");
inline const TS_UString tfc_category2("category 2");
inline const TS_UString tfc_category3("category 3");
inline const TS_UString tfc_country("country");
// From here on, names of two words keep one blank between them, as in "affect mean" or "political
// role".
inline const TS_UString tfc_first_name("first name");
inline const TS_UString tfc_last_name("last name");
inline const TS_UString tfc_gender("gender");
inline const TS_UString tfc_honorific("honorific");
inline const TS_UString tfc_verified("verified");
inline const TS_UString tfc_language("language");
inline const TS_UString tfc_acronym("acronym");
inline const TS_UString tfc_valence("valence");
inline const TS_UString tfc_evaluation("evaluation");
inline const TS_UString tfc_potency("potency");
inline const TS_UString tfc_activity("activity");
inline const TS_UString tfc_affect_mean("affect mean");
inline const TS_UString tfc_suffix("suffix");
inline const TS_UString tfc_political_role("political role");
inline const TS_UString tfc_military_role("military role");
inline const TS_UString tfc_religious_role("religious role");

}  // namespace halvorn

#endif  // TESSARIN_TS_THESAURUS_FIELDS_H
