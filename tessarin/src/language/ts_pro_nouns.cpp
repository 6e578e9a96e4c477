/*
 * Loads a table of pronouns and replaces pronouns in a text with the thesaurus entry of the
 * nearest fitting antecedent. Loading runs from Load or LoadLanguages through ParseEntries, which
 * maps the header to columns and has CreateEntries fill _entries for the languages in
 * _pending_languages; these move to _loaded_languages only when no row failed. Apply then walks a
 * text once, in order, looking elements up in _entries and keeping the latest candidate for each
 * gender in an Antecedents object. Loading takes the write lock and Apply the read lock; Find
 * takes none and relies on its caller.
 */
#include "tessarin/language/ts_pro_nouns.h"

#include <unicode/uchar.h>

#include <memory>
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_support_lines.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

TS_ProNouns::TS_ProNouns(const HV_String& path, bool encrypted, const std::vector<HV_String>& languages)
    : _path(path), _encrypted(encrypted) {
    _entries.max_load_factor(1.0f);
    for (const HV_String& name : languages) _pending_languages.push_back(TS_Language::StringToLang(TS_UString(name.c_str())));
}

TS_ProNouns::~TS_ProNouns() {
    for (auto& [text, p] : _entries) delete p;
}

void TS_ProNouns::Load(bool lock) {
    std::unique_ptr<HV_LockSynch> guard;
    // LoadLanguages passes false because it already holds the write lock on this object. The guard
    // lives until ParseEntries has returned.
    if (lock) guard.reset(new HV_LockSynch(*this, HV_LockSynch::WRITE_LOCK));
    HV_LogLine() << "Loading ProNouns: " << _path << std::endl;
    TS_UString text;
    TS_UFileLoader::Load(_path, text, _encrypted);
    ParseEntries(text);
}

void TS_ProNouns::ParseEntries(const TS_UString& text) {
    HV_Timer timer;
    timer.Start();
    HV_LogLine log;
    TS_UString header = TS_SupportLines::FirstLine(text);
    header.toLower();
    const std::vector<TS_UString> noContainers;
    // One vector serves the header and then the rows; its cells are heap objects that DeleteCells
    // frees both on the normal path and in the outer catch.
    std::vector<TS_UString*> cells;
    bool failed = false;
    try {
        TS_UString::Tokenize(header, cells, g_uc_thes_sep, noContainers, true);
        LanguageColumns languages;
        unsigned gender = kNoColumn;
        unsigned person = kNoColumn;
        MapFields(cells, languages, gender, person);
        for (const auto& [column, name] : {std::make_pair(gender, "gender"), std::make_pair(person, "person")})
            if (column == kNoColumn)
                throw TS_Exception(__LINE__, __FILE__, "Pronoun file %s has no %s column", _path.c_str(), name);
        // Kept even if a row fails below: LoadLanguages uses it to refuse a language without a
        // column instead of reading the file again.
        _file_languages = languages;
        _parsed = true;
        TS_SupportLines::ForEachLine(text, 1, [&](TS_UString& line, unsigned number) {
            if (TS_SupportLines::Blank(line)) return;
            TS_SupportLines::SplitCells(line, cells, g_uc_thes_sep, noContainers);
            try {
                CreateEntries(cells, languages, gender, person);
            } catch (const TS_Exception&) {
                // A bad row is logged and the loop goes on, so one load can report several; the
                // throw after the loop still fails the load, while pronouns from good rows stay in
                // _entries.
                log << "Invalid pro noun entry on line:" << number << std::endl;
                failed = true;
            }
        });
    } catch (...) {
        TS_SupportLines::DeleteCells(cells);
        throw;
    }
    TS_SupportLines::DeleteCells(cells);
    if (failed) throw TS_Exception(__LINE__, __FILE__, "Errors in ProNouns\n");
    UpdateLoadedLanguages();
    log << "Parse pro nouns: " << timer.Elapsed() << " seconds" << std::endl;
}

void TS_ProNouns::MapFields(std::vector<TS_UString*>& header, LanguageColumns& languages, unsigned& gender,
                            unsigned& person) {
    for (unsigned k = 0; k < header.size(); ++k) {
        TS_UString name(*header[k]);
        name.trim();
        // The first matching header wins. With the gender header first, the person header second
        // and a language name third, the result is gender 0, person 1 and that language mapped to
        // 2.
        if (gender == kNoColumn && name.caseCompare(g_uc_pro_nouns_gender, U_FOLD_CASE_DEFAULT) == 0) {
            gender = k;
            continue;
        }
        if (person == kNoColumn && name.caseCompare(g_uc_pro_nouns_person, U_FOLD_CASE_DEFAULT) == 0) {
            person = k;
            continue;
        }
        try {
            languages.emplace(TS_Language::StringToLang(name), k);
        } catch (const TS_Exception&) {
            // Not a language column.
        }
    }
}

// Makes at most one pronoun per pending language from a row, all with the row's gender and person.
// With two pending languages and one blank cell, the row adds no more than one pronoun.
void TS_ProNouns::CreateEntries(std::vector<TS_UString*>& cells, const LanguageColumns& languages, unsigned gender,
                                unsigned person) {
    HV_LogLine log;
    TS_UString genderText(*cells.at(gender));
    genderText.trim();
    TS_Gender::TS_GENDER_e g;
    try {
        g = TS_Gender::ToGender(genderText);
    } catch (const TS_Exception&) {
        log << "[ " << genderText << " ] is not a valid pro noun gender_txt" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "No valid gender_txt in pro noun entry");
    }
    TS_UString personText(*cells.at(person));
    personText.trim();
    TS_Person::TS_PERSON_e p;
    try {
        p = TS_Person::ToPerson(personText);
    } catch (const TS_Exception&) {
        log << "[ " << personText << " ] is not a valid pro noun person" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "No valid person in pro noun entry");
    }
    for (TS_Language::TS_Language_e language : _pending_languages) {
        const auto column = languages.find(language);
        if (column == languages.end()) {
            log << TS_Language::LangString(language) << " has no field in pro noun file:" << _path << std::endl;
            throw TS_Exception(__LINE__, __FILE__, "No field index found for pro noun language");
        }
        TS_UString cell(*cells.at(column->second));
        cell.trim();
        if (cell.isEmpty()) continue;
        // Apply looks up LCText, so the keys have to be lower-case too.
        cell.toLower();
        std::unique_ptr<TS_ProNoun> pronoun(new TS_ProNoun(cell, TS_Gender(g), TS_Person(p)));
        // The first pronoun with a given text stays, also across languages and repeated loads. The
        // unique_ptr lets go only after a successful insertion, so a duplicate or a throwing
        // emplace frees the new object.
        if (_entries.emplace(pronoun->Text(), pronoun.get()).second) pronoun.release();
    }
}

void TS_ProNouns::UpdateLoadedLanguages() {
    _loaded_languages.insert(_loaded_languages.end(), _pending_languages.begin(), _pending_languages.end());
    _pending_languages.clear();
}

void TS_ProNouns::LoadLanguages(const std::vector<TS_Language::TS_Language_e>& languages) {
    if (languages.empty()) throw TS_Exception(__LINE__, __FILE__, "There no languages to load ");
    HV_LockSynch lock(*this, HV_LockSynch::WRITE_LOCK);
    _pending_languages.clear();
    // Asked for every text: a log line is made only when there is one to write.
    for (TS_Language::TS_Language_e language : languages) {
        // A language is skipped if it is known to have no column, is loaded already, or occurs
        // earlier in this request.
        bool known = _unavailable.count(language) != 0;
        for (TS_Language::TS_Language_e l : _loaded_languages) known = known || l == language;
        for (TS_Language::TS_Language_e l : _pending_languages) known = known || l == language;
        if (known) continue;
        // Before the first parse the columns are unknown, so a missing one shows up only as
        // failing rows in CreateEntries.
        if (_parsed && _file_languages.count(language) == 0) {
            HV_LogLine() << _path << " has no column for " << TS_Language::LangString(language) << std::endl;
            _unavailable.insert(language);
            continue;
        }
        _pending_languages.push_back(language);
        HV_LogLine() << "ProNouns Loading new Language:" << TS_Language::LangString(language) << " ["
            << static_cast<unsigned>(TS_Language::_lang_to_field.at(language)) << "]" << std::endl;
    }
    if (_pending_languages.empty()) return;
    try {
        // Reads the whole file again, but CreateEntries takes only the pending languages from it.
        Load(false);
    } catch (...) {
        // Dropped from the queue without being marked as loaded, so a later request can try them
        // again.
        _pending_languages.clear();
        throw;
    }
}

const TS_ProNoun* TS_ProNouns::Find(const TS_UString& text) const {
    // The listed texts are trimmed: the blanks between words are none of them.
    if (text.length() == 1 && text.charAt(0) == 0x0020) return nullptr;
    const auto it = _entries.find(text);
    return it == _entries.end() ? nullptr : it->second;
}

void TS_ProNouns::Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries) {
    HV_LockSynch lock(*this, HV_LockSynch::READ_LOCK);
    Antecedents antecedents;
    for (unsigned i = 0; i < entries.size(); ++i) {
        TS_Element& element = *entries[i]->Element();
        if (const TS_ProNoun* pronoun = Find(element.LCText())) {
            element.SetFlag(TS_Element::PronounFlag);
            if (TS_ThesaurusEntry* antecedent = antecedents.FindReplacement(*pronoun))
                Replace(engine, entries, i, *antecedent);
        }
        // After its replacement: a replaced pronoun carries its antecedent's
        // entry, so it is the antecedent of the pronouns after it.
        antecedents.Pass(*entries[i]);
    }
}

void TS_ProNouns::Antecedents::Pass(const TS_TextEntry& entry) {
    // The entry with the boundary mark can still be taken; nothing before it.
    if (entry.Element()->HasFlag(TS_Element::BoundaryFlag)) _nearest.fill(nullptr);
    TS_ThesaurusEntry* thesaurus = entry.ThesaurusEntry();
    if (thesaurus == nullptr || !entry.HasFlag(TS_TextEntry::ReplacedFlags) ||
        thesaurus->Ontology().Type() != TS_Ontology::AGENT || thesaurus->NodeType().Value() != TS_NodeType::SPECIFIC)
        return;
    // Overwriting is what makes a slot hold the nearest candidate. An agent fills every slot its
    // gender fits: one without valid attributes fills them all, while one of a single gender
    // leaves the slots of other specific genders as they were.
    for (std::size_t gender = 0; gender < _nearest.size(); ++gender)
        if (CheckGender(*thesaurus, static_cast<TS_Gender::TS_GENDER_e>(gender))) _nearest[gender] = thesaurus;
}

TS_ThesaurusEntry* TS_ProNouns::Antecedents::FindReplacement(const TS_ProNoun& pronoun) const {
    // Apply still flags a first person pronoun, but it gets no antecedent.
    if (pronoun.Person() == TS_Person::FIRST) return nullptr;
    return _nearest.at(pronoun.Gender());
}

bool TS_ProNouns::CheckGender(const TS_ThesaurusEntry& entry, const TS_ProNoun& pronoun) {
    return CheckGender(entry, pronoun.Gender());
}

// Valid attributes that lack a gender rule the entry out, whereas having no valid attributes at
// all lets it match any pronoun. A gender text that ToGender refuses counts as no match, so the
// exception does not end Apply.
bool TS_ProNouns::CheckGender(const TS_ThesaurusEntry& entry, TS_Gender::TS_GENDER_e pronoun) {
    if (pronoun == TS_Gender::ANY) return true;
    if (!entry.HasValidAttributes()) return true;
    const auto& attributes = entry.Attributes().Attributes();
    const auto it = attributes.find(TS_ThesaurusFields::TF_GENDER);
    if (it == attributes.end() || it->second == nullptr) return false;
    try {
        TS_UString value(it->second->Value());
        value.trim();
        const TS_Gender::TS_GENDER_e gender = TS_Gender::ToGender(value);
        return gender == TS_Gender::ANY || gender == pronoun;
    } catch (const TS_Exception&) {
        return false;
    }
}

void TS_ProNouns::Replace(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned index,
                          TS_ThesaurusEntry& entry) {
    TS_TextEntry& target = *entries.at(index);
    if (entry.Type() == TS_UNIVERSAL_THESAURUS || entry.Type() == TS_TRANSLATION_THESAURUS) {
        target.UniversalThesaurusReplace(&entry);
        ++engine.Stats().NUTReplacements;
    } else {
        target.DomainThesaurusReplace(&entry);
        ++engine.Stats().NDTReplacements;
    }
}

}  // namespace halvorn
