/*
 * Loads a thesaurus whose rows hold phrases in several languages, working with pairs of
 * concept-from and concept-to columns that share a position in two lists. The constructor or
 * LoadLanguages fills those lists, and a load then reads the file. CreateThesaurusEntry makes a
 * primary entry from a row's first filled concept-from column and derived entries from the later
 * filled ones. Place sends English entries to the universal thesaurus and the others to this one.
 */
#include "tessarin/thesauri/ts_translation_thesaurus.h"

#include <memory>
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/thesauri/ts_attribute.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/language/ts_tokenizer.h"

namespace halvorn {

namespace {

using Field = TS_ThesaurusFields::TS_ThesaurusField;

// Order and duplicates are kept, because position k in one list must line up with position k in
// the other. An unknown name throws out of the constructor.
std::vector<Field> ToFields(const std::vector<HV_String>& names) {
    std::vector<Field> fields;
    for (const HV_String& name : names) {
        TS_UString text(name.c_str());
        text.toLower();
        fields.push_back(TS_ThesaurusFields::ConvertToThesaurusField(text));
    }
    return fields;
}

const char* const kUnequalColumns = "There are not an equal number of concept from columns for each concept to columns ";

}  // namespace

TS_TranslationThesaurus::TS_TranslationThesaurus(const TS_ThesaurusType& type, const HV_String& path, bool encrypted,
                                                 const std::vector<HV_String>& conceptTo,
                                                 const std::vector<HV_String>& conceptFrom, bool replaceDelete)
    : TS_Thesaurus(type), _path(path), _encrypted(encrypted), _replace_delete(replaceDelete) {
    // Columns are paired by index, so lists of different lengths would leave some column without a
    // partner.
    if (conceptTo.size() != conceptFrom.size()) {
        HV_LogLine() << "Translation thesauri:" << path << " doesn't have the same number of concept to columns("
                            << conceptTo.size() << ") as it does concept from columns(" << conceptFrom.size() << ")"
                            << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "# concept to columns != # concept from columns in translation thesauir");
    }
    _concept_to_columns = ToFields(conceptTo);
    _concept_from_columns = ToFields(conceptFrom);
}

bool TS_TranslationThesaurus::RemovePossessives(const TS_UString& name) const { return name == TS_UString("English"); }

void TS_TranslationThesaurus::Load(bool lock) { TS_Thesaurus::Load(_path, _encrypted, lock); }

bool TS_TranslationThesaurus::IsLanguageLoaded(TS_Language::TS_Language_e language) const {
    // A language without a field throws here; it is not reported as merely unloaded.
    const Field column = TS_Language::_lang_to_field.at(language);
    for (Field f : _loaded_concept_from_columns)
        if (f == column) return true;
    return false;
}

// Returns a position in _concept_from_columns, not a column of the file. With three configured
// columns of which only the second is filled in this row, the result is 1; when all are blank it
// is 3, the list size, which the caller takes as "none".
unsigned TS_TranslationThesaurus::FirstValidLanguageField(std::vector<TS_UString*>& tokens) {
    for (unsigned k = 0; k < _concept_from_columns.size(); ++k) {
        TS_UString cell(*_fields.FieldValue(_column_map, _concept_from_columns[k], tokens));
        cell.trim();
        if (!cell.isEmpty()) return k;
    }
    return static_cast<unsigned>(_concept_from_columns.size());
}

// Takes ownership of the entry. It stays in the unique_ptr until the add has returned, so an
// exception on the way frees it; the release at the end leaves it with the thesaurus that received
// it.
void TS_TranslationThesaurus::Place(TS_ThesaurusEntry* entry, Field column) {
    std::unique_ptr<TS_ThesaurusEntry> owned(entry);
    if (column == TS_ThesaurusFields::TF_ENGLISH) {
        // Lock order: this thesaurus (held by the load), then the universal one.
        TS_Thesaurus* universal = TS_Settings::UniversalThesaurus();
        HV_LockSynch lock(*universal, HV_LockSynch::WRITE_LOCK);
        universal->AddThesaurusEntry(owned.get());
    } else {
        entry->SetLanguage(TS_Language::Language(column).Value());
        AddThesaurusEntry(owned.get());
    }
    owned.release();
}

void TS_TranslationThesaurus::CreateThesaurusEntry(std::vector<TS_UString*>& tokens) {
    if (_concept_from_columns.empty())
        throw TS_Exception(__LINE__, __FILE__, "No concept from columns specified for translation thesaurus");
    if (_concept_from_columns.size() != _concept_to_columns.size())
        throw TS_Exception(__LINE__, __FILE__, "%s", kUnequalColumns);
    const unsigned a = FirstValidLanguageField(tokens);
    // A row with no phrase in any configured language is skipped without an error.
    if (a >= _concept_from_columns.size()) return;

    std::unique_ptr<TS_ThesaurusEntryA> primary(new TS_ThesaurusEntryA(_type, _replace_delete));
    primary->SetFile(_current_file);
    TS_UString phrase(*_fields.FieldValue(_column_map, _concept_from_columns[a], tokens));
    phrase.trim();
    RemoveQuotes(phrase);
    TS_TextParser::SymbolSeparator(phrase, primary->ConceptFrom().Elements(), false, false, false, false);
    // A phrase can be non-empty and still yield no elements. The whole row is then dropped, and
    // the unique_ptr frees the unfinished entry.
    if (primary->ConceptFrom().Elements().empty()) return;
    primary->ConceptTo().Text() = *_fields.FieldValue(_column_map, _concept_to_columns[a], tokens);
    primary->ConceptTo().Text().trim();
    SetOntology(tokens, *primary);
    // The node type column is optional: without it, or with a blank cell, the entry keeps the node
    // type it was constructed with.
    if (_column_map.count(TS_ThesaurusFields::TF_NODE_TYPE) != 0) {
        TS_UString nodeType(*_fields.FieldValue(_column_map, TS_ThesaurusFields::TF_NODE_TYPE, tokens));
        nodeType.trim();
        if (!nodeType.isEmpty()) primary->NodeType() = TS_NodeType(TS_NodeType::NodeType(nodeType));
    }
    StoreAttributes(*primary, tokens);
    // The raw pointer is taken before release empties the unique_ptr, because the derived entries
    // still need the primary after Place has handed it over.
    TS_ThesaurusEntryA* stored = primary.get();
    Place(primary.release(), _concept_from_columns[a]);
    CreateAdditionalConceptFromEntries(tokens, *stored, a + 1);
}

// Starts just after the primary's column, since the ones before it were found blank. With four
// columns and the primary at 1, positions 2 and 3 are tried. Blank cells and phrases without
// elements are passed over, and the loop goes on to the next column.
void TS_TranslationThesaurus::CreateAdditionalConceptFromEntries(std::vector<TS_UString*>& tokens,
                                                                 TS_ThesaurusEntry& primary, unsigned first) {
    for (unsigned k = first; k < _concept_from_columns.size(); ++k) {
        TS_UString cell(*_fields.FieldValue(_column_map, _concept_from_columns[k], tokens));
        cell.trim();
        if (cell.isEmpty()) continue;
        // The English given here remains for entries bound for the universal thesaurus; for other
        // columns Place sets the column's own language.
        std::unique_ptr<TS_ThesaurusEntryCF> derived(new TS_ThesaurusEntryCF(primary, TS_Language::TL_ENGLISH));
        TS_TextParser::SymbolSeparator(cell, derived->ConceptFrom().Elements(), false, false, false, false);
        if (derived->ConceptFrom().Elements().empty()) continue;
        TS_UString to(*_fields.FieldValue(_column_map, _concept_to_columns.at(k), tokens));
        to.trim();
        primary.ConceptTo().Text() = to;
        Place(derived.release(), _concept_from_columns[k]);
    }
}

void TS_TranslationThesaurus::LoadLanguages(const std::vector<TS_Language::TS_Language_e>& languages,
                                            const std::vector<Field>& conceptTo) {
    // Checked before the lock and before the lists are cleared, so a bad call changes nothing.
    if (languages.size() != conceptTo.size()) throw TS_Exception(__LINE__, __FILE__, "%s", kUnequalColumns);
    HV_LockSynch lock(*this, HV_LockSynch::WRITE_LOCK);
    // The lists are emptied so that this load covers just the newly requested languages and does
    // not add earlier ones again.
    _concept_from_columns.clear();
    _concept_to_columns.clear();
    // Asked for at every text, mostly with nothing new: a log line is made only to be written.
    for (std::size_t k = 0; k < languages.size(); ++k) {
        const TS_Language::TS_Language_e language = languages[k];
        if (IsLanguageLoaded(language) || _unavailable.count(language) != 0) continue;
        const Field column = TS_Language::_lang_to_field.at(language);
        // Guards against repeats within one request: asking for French twice queues one pair,
        // which IsLanguageLoaded alone would not catch because nothing has been loaded yet.
        bool pending = false;
        for (Field f : _concept_from_columns) pending = pending || f == column;
        if (pending) continue;
        // The header of the last load tells which columns the file has.
        if (!_column_map.empty() &&
            (_column_map.count(column) == 0 || _column_map.count(conceptTo[k]) == 0)) {
            HV_LogLine() << _path << " has no column for " << TS_Language::LangString(language) << std::endl;
            // Remembering the language lets later calls skip it at the top of the loop, so the
            // message is not logged again for each text.
            _unavailable.insert(language);
            continue;
        }
        _concept_from_columns.push_back(column);
        _concept_to_columns.push_back(conceptTo[k]);
        HV_LogLine() << "Loading new Language:" << TS_Language::LangString(language) << " ["
                     << static_cast<unsigned>(column) << "]" << std::endl;
    }
    // The write lock is already held here, so Load is told not to take it.
    if (!_concept_from_columns.empty()) Load(false);
}

}  // namespace halvorn
