// The languages of the text program: one per language column of the
// thesaurus-family files (the column of a language has the language's
// number), their names and writing directions.
#ifndef TESSARIN_TS_LANGUAGE_H
#define TESSARIN_TS_LANGUAGE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>

#include "tessarin/common/ts_base.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Direction {
public:
    enum TS_Direction_e : std::uint32_t { LEFT_TO_RIGHT = 0, RIGHT_TO_LEFT = 1 };
};

class TS_Language : public TS_Base {
public:
    enum TS_Language_e : std::uint32_t {
        TL_AKAN = 0,
        TL_AMHARIC = 1,
        TL_ARABIC = 2,
        TL_ARMENIAN = 3,
        TL_ASSAMESE = 4,
        TL_AWADHI = 5,
        TL_AZERBAIJANI = 6,
        TL_BALOCHI = 7,
        TL_BELARUSIAN = 8,
        TL_BENGALI = 9,
        TL_BHOJPURI = 10,
        TL_BRAZILIAN = 11,
        TL_BULGARIAN = 12,
        TL_BURMESE = 13,
        TL_CATALAN = 14,
        TL_CEBUANO = 15,
        TL_CHEWA = 16,
        TL_CHHATTISGARHI = 17,
        TL_CHINESE_MANDARIN = 18,
        TL_CHITTAGONIAN = 19,
        TL_CZECH = 20,
        TL_DANISH = 21,
        TL_DECCAN = 22,
        TL_DHUNDHARI = 23,
        TL_DUTCH = 24,
        TL_EASTERN_MIN = 25,
        TL_ESTONIAN = 26,
        TL_FARSI = 27,
        TL_FINNISH = 28,
        TL_FRENCH = 29,
        TL_FULA = 30,
        TL_GAN = 31,
        TL_GERMAN = 32,
        TL_GREEK = 33,
        TL_GUJARTI = 34,
        TL_HAITIAN = 35,
        TL_HAKKA = 36,
        TL_HARYANVI = 37,
        TL_HAUSA = 38,
        TL_HILGAYNON = 39,
        TL_HINDI = 40,
        TL_HMONG = 41,
        TL_HUNGARIAN = 42,
        TL_IGBO = 43,
        TL_ILOCANO = 44,
        TL_INDONESIAN = 45,
        TL_ITALIAN = 46,
        TL_JAPANESE = 47,
        TL_JAVANESE = 48,
        TL_JIN = 49,
        TL_KANNADA = 50,
        TL_KAZAKH = 51,
        TL_KHMER = 52,
        TL_KINYARWANDA = 53,
        TL_KIRUNDI = 54,
        TL_KURDISH = 55,
        TL_KONKANI = 56,
        TL_KOREAN = 57,
        TL_LATVIAN = 58,
        TL_LITHUANIAN = 59,
        TL_MADURESE = 60,
        TL_MAITHILI = 61,
        TL_MAGAHI = 62,
        TL_MALAGASY = 63,
        TL_MALAYALAM = 64,
        TL_MARATHI = 65,
        TL_MARWARI = 66,
        TL_MOSSI = 67,
        TL_NEPALI = 68,
        TL_NORTHERN_MIN = 69,
        TL_NORWEGIAN = 70,
        TL_ODIA = 71,
        TL_OROMO = 72,
        TL_PASHTO = 73,
        TL_PERSIAN = 74,
        TL_POLISH = 75,
        TL_PORTUGESE = 76,
        TL_PUNJABI = 77,
        TL_QUECHUA = 78,
        TL_ROMANIAN = 79,
        TL_RUSSIAN = 80,
        TL_SARAIKI = 81,
        TL_SERBO_CROATIAN = 82,
        TL_SHONA = 83,
        TL_SINDHI = 84,
        TL_SINHALESE = 85,
        TL_SLOVAK = 86,
        TL_SOMALI = 87,
        TL_SOUTHERN_MIN = 88,
        TL_SPANISH = 89,
        TL_SUDANESE = 90,
        TL_SWAHILI = 91,
        TL_SWEDISH = 92,
        TL_SYTHETI = 93,
        TL_TAGALOG = 94,
        TL_TAJIK = 95,
        TL_TAMIL = 96,
        TL_TELUGU = 97,
        TL_THAI = 98,
        TL_TURKISH = 99,
        TL_TURKMEN = 100,
        TL_UKRANIAN = 101,
        TL_URDU = 102,
        TL_UYGHUR = 103,
        TL_UZBEK = 104,
        TL_VIETNAMESE = 105,
        TL_WU = 106,
        TL_XIANG = 107,
        TL_XHOSA = 108,
        TL_YORUBA = 109,
        TL_YUE = 110,
        TL_ZHUANG = 111,
        TL_ZULU = 112,
        TL_ENGLISH = 113
    };
    static constexpr unsigned kLanguageCount = 114;

    TS_Language() = default;
    TS_Language(TS_Language_e language) : _language(language) {}
    TS_Language(const TS_Language&) = default;
    TS_Language& operator=(const TS_Language&) = default;
    ~TS_Language() override = default;

    TS_Language_e Value() const { return _language; }
    operator TS_Language_e() const { return _language; }

    // The language whose column is `field`; throws TS_Exception "Thesaurus
    // field %u not found in language to field map!" for another column.
    static TS_Language Language(const TS_ThesaurusFields::TS_ThesaurusField& field);
    // The language of a column name (exact, case-sensitive: callers trim and
    // lower-case); an unknown name or a column that is no language throws.
    static TS_Language_e StringToLang(const TS_UString& name);
    // The column name of the language (0 to 113).
    static TS_UString LangString(TS_Language_e language);

    // Every language to its column, and to its writing direction.
    static const std::map<TS_Language_e, TS_ThesaurusFields::TS_ThesaurusField> _lang_to_field;
    static const std::map<TS_Language_e, TS_Direction::TS_Direction_e> _lang_to_direction;

private:
    TS_Language_e _language = TL_ENGLISH;
};

std::ostream& operator<<(std::ostream& out, const TS_Language& language);

// Keys the language sets of input files and texts.
struct TS_Language_eHash {
    std::size_t operator()(TS_Language::TS_Language_e language) const {
        return static_cast<std::size_t>((static_cast<std::uint32_t>(language) & 0x1B3u) ^ 0x121u);
    }
};
struct TS_Language_eCompare {
    bool operator()(TS_Language::TS_Language_e a, TS_Language::TS_Language_e b) const { return a == b; }
};

}  // namespace halvorn

#endif  // TESSARIN_TS_LANGUAGE_H
