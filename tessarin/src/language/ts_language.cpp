/*
 * Ties each language to the thesaurus field of the same number and to a writing direction. Names
 * are not kept here: both conversions between a language and its name go through the thesaurus
 * field.
 */
#include "tessarin/language/ts_language.h"

#include "tessarin/common/ts_exception.h"

namespace halvorn {

namespace {

// The casts rely on both enumerations listing the languages in the same order from 0. A language
// inserted in only one of them would shift the fields of all those after it.
std::map<TS_Language::TS_Language_e, TS_ThesaurusFields::TS_ThesaurusField> MakeLangToField() {
    std::map<TS_Language::TS_Language_e, TS_ThesaurusFields::TS_ThesaurusField> map;
    for (unsigned i = 0; i < TS_Language::kLanguageCount; ++i)
        map.emplace(static_cast<TS_Language::TS_Language_e>(i), static_cast<TS_ThesaurusFields::TS_ThesaurusField>(i));
    return map;
}

// Every language starts as left to right, so a new right-to-left language has to be added to the
// list below.
std::map<TS_Language::TS_Language_e, TS_Direction::TS_Direction_e> MakeLangToDirection() {
    std::map<TS_Language::TS_Language_e, TS_Direction::TS_Direction_e> map;
    for (unsigned i = 0; i < TS_Language::kLanguageCount; ++i)
        map.emplace(static_cast<TS_Language::TS_Language_e>(i), TS_Direction::LEFT_TO_RIGHT);
    for (TS_Language::TS_Language_e rtl : {TS_Language::TL_ARABIC, TS_Language::TL_FARSI, TS_Language::TL_PASHTO,
                                           TS_Language::TL_PERSIAN, TS_Language::TL_SINDHI, TS_Language::TL_URDU})
        map[rtl] = TS_Direction::RIGHT_TO_LEFT;
    return map;
}

}  // namespace

const std::map<TS_Language::TS_Language_e, TS_ThesaurusFields::TS_ThesaurusField> TS_Language::_lang_to_field =
    MakeLangToField();
const std::map<TS_Language::TS_Language_e, TS_Direction::TS_Direction_e> TS_Language::_lang_to_direction =
    MakeLangToDirection();

// Searches the map backwards. Each language has a field of its own, so the first hit is the only
// one; a field that is no language throws.
TS_Language TS_Language::Language(const TS_ThesaurusFields::TS_ThesaurusField& field) {
    for (const auto& [language, column] : _lang_to_field)
        if (column == field) return TS_Language(language);
    throw TS_Exception(__LINE__, __FILE__, "Thesaurus field %u not found in language to field map!",
                       static_cast<unsigned>(field));
}

TS_Language::TS_Language_e TS_Language::StringToLang(const TS_UString& name) {
    return Language(TS_ThesaurusFields::ConvertToThesaurusField(name)).Value();
}

// A value outside the languages counted by kLanguageCount has no entry and throws.
TS_UString TS_Language::LangString(TS_Language_e language) {
    const auto it = _lang_to_field.find(language);
    if (it == _lang_to_field.end())
        throw TS_Exception(__LINE__, __FILE__, "Language %u has no name", static_cast<unsigned>(language));
    return TS_ThesaurusFields::ConvertFieldToString(it->second);
}

std::ostream& operator<<(std::ostream& out, const TS_Language& language) {
    return out << TS_Language::LangString(language.Value());
}

}  // namespace halvorn
