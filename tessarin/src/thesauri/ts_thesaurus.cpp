/*
 * Reads thesaurus files of separated columns into a hash table keyed by an entry's first token,
 * and replaces matching tokens of a text. Load picks the columns and has the rows parsed one by
 * one; a stored row may add derived spellings that refer back to it. Apply walks a text, tries a
 * token as written, then in other case, singular and non-possessive forms, and hands a hit to
 * FoundMatch. What a thread learns about texts without entries is kept between calls and holds for
 * one generation number, which each insert renews. Inserts need the write lock, searches the read
 * lock.
 */
#include "tessarin/thesauri/ts_thesaurus.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>
#include <unordered_set>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/thesauri/ts_agent_generalization_thesaurus.h"
#include "tessarin/thesauri/ts_attribute.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_text_search.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/language/ts_token_store.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_unicode_constants.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"

namespace halvorn {

namespace {

using Field = TS_ThesaurusFields::TS_ThesaurusField;

// The leading decimal number of a cell, read independently of the locale; 0 without one.
double LeadingNumber(const TS_UString& cell) {
    std::string text = cell;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over by hand: +1.5
    // gives 1.5.
    if (begin != end && *begin == '+') ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    // Text after the number is ignored, so 0.5x gives 0.5. A cell that does not start with a
    // number, leading blanks included, or whose number is out of range gives 0.
    return result.ec == std::errc() ? value : 0.0;
}

// Removes the line end a row was read with: its line feed and a carriage return before it.
void CutLineEnd(TS_UString& line) {
    if (line.length() > 1) {
        // A row of a, b, carriage return and line feed has its line feed at index 3 and is cut to
        // three characters; the last step then drops the carriage return. A row that is a line
        // feed alone is emptied by the other branch.
        const int32_t lf = line.lastIndexOf(char16_t(0x000A));
        if (lf > 0) line.truncate(lf);
    } else if (line.length() == 1 && line.charAt(0) == 0x000A) {
        line.remove();
    }
    if (line.length() > 0 && line.charAt(line.length() - 1) == 0x000D) line.truncate(line.length() - 1);
}

bool Blank(const TS_UString& line) {
    // trim changes the string it is called on, and the row itself must keep its leading
    // separators, which stand for empty cells.
    TS_UString copy(line);
    copy.trim();
    return copy.isEmpty();
}

// The endings are in lower case because the plural and possessive steps are given a token's
// lower-cased text.
const TS_UString kIes("ies");
const TS_UString kY("y");
const TS_UString kS("s");
const TS_UString kPossessive("'s");
const TS_UString kUnderscore("_");

// The marks Apply treats as "already deleted, replaced or absorbed".
constexpr std::uint32_t kSkipMask = 0x1FFE7F;

}  // namespace

namespace {

// One counter serves all thesauri, so two of them never hold the same number. The per-thread
// memory below is keyed by a thesaurus's address: should a new one be created where an old one was
// freed, its different number makes the old one's memory void.
std::atomic<std::uint64_t> g_generations{0};

// Adding 1 makes the first number 1, so a record that starts with generation 0 matches no
// thesaurus. Relaxed order is enough for drawing distinct numbers.
std::uint64_t NewGeneration() { return g_generations.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

TS_Thesaurus::TS_Thesaurus(const TS_ThesaurusType& type) : _generation(NewGeneration()), _type(type) {
    _entries.max_load_factor(1.0f);
}

TS_Thesaurus::~TS_Thesaurus() {
    // Derived entries refer to their parents: free them first.
    std::vector<TS_ThesaurusEntry*> parents;
    for (TS_ThesaurusEntry* e : _entries) {
        if (e->IsDerivitive())
            delete e;
        else
            parents.push_back(e);
    }
    // The set still holds pointers to the derived entries just freed, so it is emptied before
    // anything could look into it. Files are freed last, after the entries that refer to them.
    _entries.clear();
    for (TS_ThesaurusEntry* e : parents) delete e;
    for (HV_File* f : _files) delete f;
    _files.clear();
}

// ---------------------------------------------------------------- loading

void TS_Thesaurus::Load(const HV_String& path, bool encrypted, bool lock) {
    // The guard is declared before everything else here, so it is released last, after finish has
    // put the files and columns in order. With lock false, the caller has to keep other threads
    // away from the table.
    std::unique_ptr<HV_LockSynch> guard;
    if (lock) guard.reset(new HV_LockSynch(*this, HV_LockSynch::WRITE_LOCK));

    // Columns chosen by the caller before Load are used as they are. Without a choice the standard
    // column is taken, and the record of columns loaded earlier starts anew.
    if (_concept_from_columns.empty()) {
        _loaded_concept_from_columns.clear();
        _concept_from_columns.push_back(TS_ThesaurusFields::TF_CONCEPT_FROM);
    }
    if (_concept_to_columns.empty()) {
        _loaded_concept_to_columns.clear();
        _concept_to_columns.push_back(TS_ThesaurusFields::TF_CONCEPT_TO);
    }
    std::unique_ptr<HV_File> file(new HV_File(path, HV_File::HV_READ, encrypted));
    // While rows are read, ParseEntries takes the path for its messages from here and
    // CreateThesaurusEntry the file each entry refers to.
    _current_file = file.get();
    HV_LogLine() << "Loading thesaurus: " << path << " cf_columns:" << _concept_from_columns.size()
                        << std::endl;

    // Runs on success and failure alike, so that entries of good rows always
    // refer to a file object this thesaurus keeps.
    const auto finish = [&]() {
        UpdateLoadedColumns();
        _loaded_concept_from_columns.insert(_loaded_concept_from_columns.end(), _concept_from_columns.begin(),
                                            _concept_from_columns.end());
        _loaded_concept_to_columns.insert(_loaded_concept_to_columns.end(), _concept_to_columns.begin(),
                                          _concept_to_columns.end());
        // A choice of columns holds for one Load: the next one falls back to the standard columns
        // unless the caller chooses again.
        _concept_from_columns.clear();
        _concept_to_columns.clear();
        // From here the file belongs to the list, or is deleted below when its path is listed
        // already.
        HV_File* loaded = file.release();
        _current_file = nullptr;
        if (!AddNewFile(loaded)) {
            HV_File* listed = nullptr;
            for (HV_File* f : _files)
                if (f->Path() == loaded->Path()) listed = f;
            // On a second load of one path the new entries refer to the new file object, which is
            // about to be deleted. They are turned to the object listed for that path before this
            // happens.
            for (TS_ThesaurusEntry* e : _entries) {
                auto* own = dynamic_cast<TS_ThesaurusEntryA*>(e);
                if (own != nullptr && own->File() == loaded) own->SetFile(listed);
            }
            delete loaded;
        }
    };
    try {
        TS_UString text;
        TS_UFileLoader::Load(*file, text, encrypted);
        ParseEntries(text);
        file->Close();
    } catch (...) {
        finish();
        throw;
    }
    // This call stands outside the try block, so an exception from finish itself cannot make it
    // run twice and release the file again.
    finish();
}

// True means the list has taken ownership, false that the file stays with the caller. Paths are
// compared as they are written, so two spellings of one path count as two files.
bool TS_Thesaurus::AddNewFile(HV_File* file) {
    for (const HV_File* f : _files) {
        if (f->Path() == file->Path()) {
            HV_LogLine() << f->Path() << " already in list " << file->Path() << std::endl;
            return false;
        }
    }
    HV_LogLine() << "Adding thesaurus file " << file->Path() << std::endl;
    _files.push_back(file);
    return true;
}

void TS_Thesaurus::UpdateLoadedColumns() {
    _loaded_concept_from_columns.insert(_loaded_concept_from_columns.end(), _concept_from_columns.begin(),
                                        _concept_from_columns.end());
    _concept_from_columns.clear();
}

// Loading a listed path again does not make it the last one, since AddNewFile then leaves the list
// as it is.
HV_String TS_Thesaurus::LastFileLoaded() const { return _files.empty() ? HV_String() : _files.back()->Path(); }

HV_String TS_Thesaurus::Paths() {
    HV_LockSynch lock(*this, HV_LockSynch::READ_LOCK);
    HV_String paths;
    for (const HV_File* f : _files) paths += f->Path() + "\n";
    return paths;
}

namespace {

// Rows of one file told on standard error; the log has every one.
constexpr unsigned kToldThesaurusRows = 10;

// An entry's error in words: its text without the program's prefix or line end.
std::string ThesaurusRowReason(const TS_Exception& e) {
    static const std::string kPrefix = "<TESSARIN ERROR>:";
    std::string text = e.FormattedDescription();
    if (text.compare(0, kPrefix.size(), kPrefix) == 0) text.erase(0, kPrefix.size());
    // Surrounding blanks and line ends are cut so that the reason fits inside a sentence. A text
    // of nothing but blanks gets fixed words instead, so the message does not end up with an empty
    // reason.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string("the row is not valid") : text.substr(first, last - first + 1);
}

}  // namespace

void TS_Thesaurus::ParseEntries(TS_UString& text) {
    // A bad row does not stop the others: it is logged and counted, the good rows stay in the
    // table, and one exception at the end tells the caller that some failed. Load puts its file
    // and columns in order in that case too.
    HV_Timer timer;
    timer.Start();
    std::cout << text.length() << std::endl;
    HV_LogLine log;
    const HV_String path = _current_file != nullptr ? _current_file->Path() : HV_String();

    _column_map.clear();
    const unsigned length = static_cast<unsigned>(text.length());
    unsigned index = 0;
    TS_UString header;
    if (length > 0) text.NextLine(header, 0, index);
    // Lower-casing the header makes the mapping independent of how a file capitalises its column
    // names.
    header.toLower();
    std::vector<TS_UString*> tokens;
    try {
        // One string is made per header column. The same strings are filled again for each row and
        // belong to the vector until DeleteTokens frees them.
        InitializeTokens(TS_ThesaurusFields::CountFields(header), tokens);
    } catch (const TS_Exception& e) {
        log << "<TESSARIN ERROR>: " << e;
        DeleteTokens(tokens);
        throw;
    }
    const std::vector<TS_UString> noContainers;
    try {
        CutLineEnd(header);
        // A failure here is only logged. The mapping then works with the cells filled so far, and
        // ValidateTokens turns away rows when a required column is not among them.
        TS_UString::Tokenize(header, tokens, g_uc_thes_sep, noContainers, false);
    } catch (const TS_Exception&) {
        log << "<TESSARIN ERROR>: Failed to tokenize header be sure it is tab separated and contains "
               "'conceptFrom','conceptTo','metaOntology' and 'nodeType'"
            << std::endl;
    }
    try {
        TS_ThesaurusFields::MapFields(tokens, _column_map);
    } catch (...) {
        DeleteTokens(tokens);
        throw;
    }

    TellMissingColumns(path);

    bool failed = false;
    unsigned row = 0;
    unsigned refused = 0;  // rows that failed, each told up to kToldThesaurusRows
    std::vector<TS_UString> containers;
    // index marks the end of the line just read, so the next row begins one further. An empty text
    // leaves index at 0; start is then 1, which is not below the length of 0, and no row is read.
    for (unsigned start = index + 1; start < length; start = index + 1) {
        TS_UString line;
        text.NextLine(line, start, index);
        ++row;
        CutLineEnd(line);
        // Blank rows are skipped; every row starts from empty cells, so a
        // short row never shows an earlier row's values.
        if (Blank(line)) continue;
        for (TS_UString* token : tokens) token->remove();
        try {
            ParseLine(line, tokens, containers);
        } catch (const TS_Exception& e) {
            log << "<TESSARIN ERROR>: " << path << ": " << "Invalid thesaurus entry on line:" << row << " " << e;
            log << "<TESSARIN ERROR>: " << path << ": " << line << std::endl;
            failed = true;
            // The file's line (the header is line 1) and the reason, for
            // the user to mend the row.
            if (++refused <= kToldThesaurusRows)
                TS_InputFileManager::TellUser(path + ", line " + std::to_string(row + 1) + ": " +
                                              ThesaurusRowReason(e) + "; the row is not loaded");
        }
    }
    // With 13 refused rows the user sees ten messages and then a count of 3 more.
    if (refused > kToldThesaurusRows)
        TS_InputFileManager::TellUser(path + ": " + std::to_string(refused - kToldThesaurusRows) +
                                      " more rows could not be loaded; the log names them");
    DeleteTokens(tokens);
    // Thrown after the loop, so the file's valid rows have been stored by now.
    if (failed) throw TS_Exception(__LINE__, __FILE__, "Errors in thesarusu\n");
    log << "Parse thesaurus: " << timer.Elapsed() << " seconds" << std::endl;
}

// Every row of a file without a required column is skipped (each logged);
// the user is told once which columns the file lacks.
void TS_Thesaurus::TellMissingColumns(const HV_String& path) const {
    // These are the columns ValidateTokens insists on; the two have to be changed together, or the
    // message would not fit what happens to the rows.
    std::vector<Field> required(_concept_from_columns);
    required.insert(required.end(), _concept_to_columns.begin(), _concept_to_columns.end());
    required.push_back(TS_ThesaurusFields::TF_META_ONTOLOGY);
    required.push_back(TS_ThesaurusFields::TF_NODE_TYPE);
    std::string missing;
    unsigned count = 0;
    for (Field f : required) {
        if (_column_map.count(f) != 0) continue;
        const std::string name = "'" + std::string(TS_ThesaurusFields::ConvertFieldToString(f)) + "'";
        // Names are kept with their quotes, so this search finds whole names: 'ab' is not taken
        // for 'abc'. A column that is required twice is thus named once.
        if (missing.find(name) != std::string::npos) continue;
        missing += (missing.empty() ? "" : ", ") + name;
        ++count;
    }
    if (count == 0) return;
    TS_InputFileManager::TellUser(path + ": the thesaurus has no column" + (count > 1 ? "s " : " ") + missing +
                                  "; its rows are skipped and it loads empty");
}

void TS_Thesaurus::ParseLine(TS_UString& line, std::vector<TS_UString*>& tokens, std::vector<TS_UString>& containers) {
    HV_LogLine log;
    TS_UString::Tokenize(line, tokens, g_uc_thes_sep, containers, false);
    try {
        ValidateTokens(tokens);
    } catch (const TS_Exception& e) {
        log << "<TESSARIN ERROR>: Token validation failed: " << e;
        // Returning instead of throwing keeps a missing column from counting as a bad row. The
        // user has been told of it once for the whole file, and Load ends without an exception and
        // without entries from that file.
        return;
    }
    try {
        CreateThesaurusEntry(tokens);
    } catch (const TS_Exception& e) {
        log << "<TESSARIN ERROR>: " << e;
        log << "<TESSARIN ERROR>: Thesaurus Line:" << line << std::endl;
        // Passed on so that ParseEntries counts the row as refused and names its line to the user.
        throw;
    }
}

void TS_Thesaurus::InitializeTokens(std::vector<TS_UString*>& tokens) {
    InitializeTokens(TS_ThesaurusFields::kFieldCount, tokens);
}

void TS_Thesaurus::InitializeTokens(unsigned count, std::vector<TS_UString*>& tokens) {
    // Freeing what the vector holds first lets it be set up again without losing the old strings.
    DeleteTokens(tokens);
    for (unsigned i = 0; i < count; ++i) tokens.push_back(new TS_UString());
}

void TS_Thesaurus::ResetTokens(std::vector<TS_UString*>& /*tokens*/) {}

void TS_Thesaurus::DeleteTokens(std::vector<TS_UString*>& tokens) {
    for (TS_UString* t : tokens) delete t;
    tokens.clear();
}

void TS_Thesaurus::ValidateTokens(std::vector<TS_UString*>& tokens) {
    HV_LogLine log;
    // Required columns are tested first and throw when absent. The attribute values checked at the
    // end are merely logged, so an unknown value does not cost the row.
    for (Field f : _concept_from_columns) {
        if (_column_map.count(f) == 0) {
            log << "<TESSARIN ERROR>: No ConceptFrom column'" << TS_ThesaurusFields::ConvertFieldToString(f)
                << "' not found" << std::endl;
            throw TS_Exception(__LINE__, __FILE__, "ConceptFrom missing in thesaurus");
        }
    }
    for (Field f : _concept_to_columns) {
        if (_column_map.count(f) == 0) {
            log << "<TESSARIN ERROR>: No ConceptTo column'" << TS_ThesaurusFields::ConvertFieldToString(f)
                << "' not found" << std::endl;
            throw TS_Exception(__LINE__, __FILE__, "ConceptTo missing in thesaurus");
        }
    }
    if (_column_map.count(TS_ThesaurusFields::TF_META_ONTOLOGY) == 0) {
        log << "<TESSARIN ERROR>: No MetaOntology found in thesarus" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "No MetaOntology found in thesaurs");
    }
    if (_column_map.count(TS_ThesaurusFields::TF_NODE_TYPE) == 0) {
        log << "<TESSARIN ERROR>: No NodeType found in thesarus" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "No NodeType found in thesaurs");
    }
    using F = TS_ThesaurusFields;
    std::vector<Field> attributes = {F::TF_COUNTRY,   F::TF_FIRST_NAME, F::TF_LAST_NAME,      F::TF_GENDER,
                                     F::TF_LANGUAGE,  F::TF_ACRONYM,    F::TF_VALENCE,        F::TF_EVALUATION,
                                     F::TF_POTENCY,   F::TF_ACTIVITY,   F::TF_SUFFIX,         F::TF_POLITICAL_ROLE,
                                     F::TF_MILITARY_ROLE, F::TF_RELIGIOUS_ROLE, F::TF_AFFECT_MEAN};
    ValidateTokens(tokens, attributes);
}

void TS_Thesaurus::ValidateTokens(std::vector<TS_UString*>& tokens, std::vector<Field>& fields) {
    for (Field f : fields) {
        // Optional columns may be absent, and FieldValue is asked only about columns the map has.
        if (_column_map.count(f) == 0) continue;
        ValidateAttribute(f, *_fields.FieldValue(_column_map, f, tokens));
    }
}

void TS_Thesaurus::ValidateAttribute(const Field& field, TS_UString value) {
    // The value is a copy, so trimming it leaves the row's cell untouched.
    value.trim();
    if (value.isEmpty()) return;
    const auto it = TS_AttributeProfile::_attributes.find(field);
    if (it == TS_AttributeProfile::_attributes.end() || it->second == nullptr) return;
    const std::vector<TS_UString>& valid = it->second->ValidValues();
    // A field without a profile or without listed values accepts anything; otherwise the
    // comparison ignores case.
    if (valid.empty()) return;
    for (const TS_UString& v : valid)
        if (value.caseCompare(v, U_FOLD_CASE_DEFAULT) == 0) return;
    HV_LogLine() << "Token (" << static_cast<unsigned>(field) << ") = " << value << " --  valid values for "
                        << *it->second << std::endl;
}

void TS_Thesaurus::CreateThesaurusEntry(std::vector<TS_UString*>& tokens) {
    const TS_Ontology::Ontology_e ontology =
        TS_Ontology::Ontology(*_fields.FieldValue(_column_map, TS_ThesaurusFields::TF_META_ONTOLOGY, tokens));
    const TS_UString& nodeType = *_fields.FieldValue(_column_map, TS_ThesaurusFields::TF_NODE_TYPE, tokens);
    TS_ThesaurusEntry* entry = nullptr;
    // The comparison relies on the order of the enumerators: a new kind of ontology placed before
    // EVENT would turn its specific rows into proper name entries as well.
    if (nodeType == g_uc_node_type_specific && ontology <= TS_Ontology::EVENT)
        entry = new TS_ProperNameThesaurusEntry(_type, false);
    else
        entry = new TS_ThesaurusEntryA(_type, false);
    try {
        CreateThesaurusEntry(entry, tokens);
    } catch (...) {
        // Free the entry unless it already went into the table (only an
        // entry with tokens can have).
        bool stored = false;
        // The row can still fail after AddThesaurusEntry, for instance when memory runs out while
        // aliases are made. The table owns the entry by then, and deleting it would leave a
        // dangling pointer there. Entries with an equal key share the range, so this one is looked
        // for by its address.
        if (!entry->ConceptFrom().Elements().empty()) {
            const auto range = _entries.equal_range(entry);
            for (auto it = range.first; it != range.second && !stored; ++it) stored = *it == entry;
        }
        if (!stored) delete entry;
        throw;
    }
}

// The order matters. The tokens are set before the entry is stored because the table is keyed by
// the first of them; the attributes come before it too, since AddThesaurusEntry checks the affect
// mean; aliases come last, as they refer to the finished entry.
bool TS_Thesaurus::CreateThesaurusEntry(TS_ThesaurusEntry* entry, std::vector<TS_UString*>& tokens) {
    entry->SetType(_type);
    entry->SetFile(_current_file);
    // The first column of each list supplies the text; further ones have to exist in the file but
    // are not read here.
    const TS_UString& fromCell = *_fields.FieldValue(_column_map, _concept_from_columns.at(0), tokens);
    TS_UString phrase(fromCell);
    RemoveQuotes(phrase);
    if (phrase.isEmpty()) throw TS_Exception(__LINE__, __FILE__, "Concept From is Empty!");
    TS_Element::FreePtrVec(entry->ConceptFrom().Elements());
    TS_TextParser::SymbolSeparator(phrase, entry->ConceptFrom().Elements(), false, false, RemovePossessives(), false);
    const TS_UString& toCell = *_fields.FieldValue(_column_map, _concept_to_columns.at(0), tokens);
    // Without a target the entry maps to its own source cell, taken as written, quotes included,
    // and not to the phrase whose quotes were removed.
    entry->ConceptTo().Text() = toCell.isEmpty() ? fromCell : toCell;
    SetOntology(tokens, *entry);
    StoreAttributes(*entry, tokens);
    AddThesaurusEntry(entry);
    CreateDerivedThesaurusEntries(*entry);
    return true;
}

void TS_Thesaurus::SetOntology(std::vector<TS_UString*>& tokens, TS_ThesaurusEntry& entry) {
    entry.Ontology() =
        TS_Ontology(TS_Ontology::Ontology(*_fields.FieldValue(_column_map, TS_ThesaurusFields::TF_META_ONTOLOGY, tokens)));
}

void TS_Thesaurus::StoreAttributes(TS_ThesaurusEntry& entry, std::vector<TS_UString*>& tokens) {
    StoreAttributes(entry, tokens, TS_AttributeProfile::_fields);
}

void TS_Thesaurus::StoreAttributes(TS_ThesaurusEntry& entry, std::vector<TS_UString*>& tokens,
                                   const std::vector<Field>& fields) {
    for (Field field : fields) {
        // A column the file does not have is skipped (as its lookup would fail).
        if (_column_map.count(field) == 0) continue;
        // Each field has its own try block, so a bad cell loses that one attribute and the loop
        // goes on with the next field.
        try {
            TS_UString& cell = *_fields.FieldValue(_column_map, field, tokens);
            cell.trim();
            if (cell.isEmpty()) continue;
            if (field == TS_ThesaurusFields::TF_ACRONYM) {
                // The conversion works on a copy, which leaves the cell as it was for the message
                // below.
                TS_UString copy(cell);
                bool value = false;
                if (copy.ToBool(value))
                    entry.SetAcronym(value);
                else
                    HV_LogLine() << cell << " is not a valid acronym field value" << std::endl;
            } else if (field == TS_ThesaurusFields::TF_NODE_TYPE) {
                entry.NodeType() = TS_NodeType(TS_NodeType::NodeType(cell));
            } else {
                // The attribute is kept as text in each case. First and last names are also handed
                // to the shared agent thesaurus in TS_Settings, so loading one thesaurus can add
                // entries to another; the affect mean is stored as a number besides.
                entry.AddAttribute(field, cell);
                if (field == TS_ThesaurusFields::TF_FIRST_NAME)
                    TS_Settings::_agthes.CreateFirstNameThesaurusEntry(cell);
                else if (field == TS_ThesaurusFields::TF_LAST_NAME)
                    TS_Settings::_agthes.CreateLastNameThesaurusEntry(cell);
                else if (field == TS_ThesaurusFields::TF_AFFECT_MEAN)
                    entry.SetAffectMean(LeadingNumber(cell));
            }
        } catch (const TS_Exception&) {
            // One field's problem leaves the others to be read.
        }
    }
}

// Takes ownership when it returns normally; if it throws, the entry was not stored and still
// belongs to the caller. That is why callers hold an alias in a unique_ptr, pass get and call
// release afterwards. No lock is taken here: Load and AddNewAgentSpecific take the write lock
// around it.
void TS_Thesaurus::AddThesaurusEntry(TS_ThesaurusEntry* entry) {
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Cannot add null entries to thesaurus");
    // The table is keyed by the first token: an entry needs one.
    if (entry->ConceptFrom().Elements().empty())
        throw TS_Exception(__LINE__, __FILE__, "Cannot add an entry without concept from tokens to thesaurus");
    // A value out of range is dropped rather than cut to the limit: 1.5 becomes 0, while 1 and -1
    // stay.
    if (entry->AffectMean() > 1.0 || entry->AffectMean() < -1.0) entry->SetAffectMean(0.0);
    _entries.insert(entry);
    // The number is published after the insert, so a thread that reads the new number with acquire
    // order also sees the table with the entry in it.
    _generation.store(NewGeneration(), std::memory_order_release);
}

// To be called from inside a catch block: the bare throw raises the exception in hand again and
// would end the program if there were none. It does not return, which AddNewAgentSpecific relies
// on by having no return after its catch. With renameHVExceptions false an HV_Exception goes
// through unchanged.
void TS_Thesaurus::RethrowAs(const char* context, bool renameHVExceptions) {
    try {
        throw;
    } catch (const TS_Exception& e) {
        HV_LogLine() << e;
        throw TS_Exception(__LINE__, __FILE__, "%s", context);
    } catch (const HV_Exception& e) {
        if (!renameHVExceptions) throw;
        HV_LogLine() << e;
        throw HV_Exception(__LINE__, __FILE__, "%s", context);
    } catch (const std::exception& e) {
        // The message goes in as an argument and not as the format, so a percent sign in it is
        // plain text.
        throw TS_Exception(__LINE__, __FILE__, "STD Exceptipon %s", e.what());
    } catch (...) {
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

void TS_Thesaurus::TitleCase(TS_UString& text) {
    // A break iterator holds the text and position it works on, so each thread has its own, made
    // once because opening one is costly. If that fails the pointer is null, and ICU opens an
    // iterator itself for each call.
    thread_local std::unique_ptr<icu::BreakIterator> words = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status)) it.reset();
        return it;
    }();
    // Every token of a text is title-cased by the matching, and a text says
    // its common words again and again: the last forms of each slot of a
    // small table are kept, the word breaks found once per word.
    struct Slot {
        TS_UString text;
        TS_UString title;
        bool used = false;
    };
    // The table has a fixed size per thread: when two texts fall into one slot the later one
    // replaces the earlier, so nothing has to be cleared.
    constexpr std::size_t kSlots = 8192;
    constexpr int32_t kLongest = 64;  // longer texts are rare and not kept
    thread_local std::vector<Slot> slots(kSlots);
    const int32_t length = text.length();
    if (length > kLongest) {
        text.toTitle(words.get());
        return;
    }
    Slot& slot = slots[static_cast<std::size_t>(TS_UStringHash()(text) % kSlots)];
    // Different texts can share a slot, so the whole text is compared before its title form is
    // taken.
    if (slot.used && slot.text == text) {
        text = slot.title;
        return;
    }
    // The key has to be copied first, since toTitle changes text in place.
    slot.text = text;
    text.toTitle(words.get());
    slot.title = text;
    slot.used = true;
}

void TS_Thesaurus::RemoveQuotes(TS_UString& text) {
    const int32_t n = text.length();
    // A double quote followed by a single one is removed as a pair at both ends. For 6 characters
    // with ab inside, the text is cut to 4 and then loses its first 2, leaving ab; cutting the
    // tail first keeps the positions right. The pairs alone, 4 characters, fall to the next rule
    // and keep the single quotes, and two double quotes alone stay as they are.
    if (n > 4 && text.charAt(0) == u'"' && text.charAt(1) == u'\'' && text.charAt(n - 2) == u'\'' &&
        text.charAt(n - 1) == u'"') {
        text.truncate(n - 2);
        text.remove(0, 2);
    } else if (n >= 3 && text.charAt(0) == u'"' && text.charAt(n - 1) == u'"') {
        text.truncate(n - 1);
        text.remove(0, 1);
    }
}

// ---------------------------------------------------------------- derived entries

void TS_Thesaurus::CreateDerivedThesaurusEntries(TS_ThesaurusEntry& entry) {
    // A TS_Exception ends the derivation quietly: the entry itself is already stored, so its row
    // counts as loaded with whatever aliases were made by then.
    try {
        if (entry.HasValidAttributes() && entry.NodeType().Value() == TS_NodeType::SPECIFIC) {
            switch (entry.Ontology().Type()) {
                case TS_Ontology::ORGANIZATION:
                case TS_Ontology::LOCATION:
                case TS_Ontology::EVENT:
                    ConvertProperNameConceptTo(entry);
                    if (TS_Settings::_enable_case_sensitive_thesaurus && TS_Settings::_enable_proper_name_permutations)
                        CreateProperNameDerivitives(entry);
                    break;
                case TS_Ontology::AGENT:
                    if (TS_Settings::_enable_proper_name_permutations) CreateFNLNDerivatives(entry);
                    break;
                default:
                    break;
            }
        }
        const TS_UString phrase = entry.ConceptFrom().ConceptString();
        // A handle such as @abc can then be found as abc too. The length test keeps a lone @ from
        // giving an empty alias.
        if (phrase.length() > 1 && phrase.charAt(0) == u'@') {
            TS_UString handle(phrase.tempSubString(1));
            CreateThesaurusConceptFromThesuarusEntry(handle, entry);
        }
    } catch (const TS_Exception&) {
    }
}

// For first name A and last name B the aliases are B A, then B,A and B, A with a blank after the
// comma, then B A B. The one with comma and blank is stored in that single spelling, the others in
// all their case forms.
void TS_Thesaurus::CreateFNLNDerivatives(TS_ThesaurusEntry& entry) {
    try {
        const TS_UString first = entry.Attributes().Attribute(TS_ThesaurusFields::TF_FIRST_NAME).Value();
        const TS_UString last = entry.Attributes().Attribute(TS_ThesaurusFields::TF_LAST_NAME).Value();
        TS_UString a = last + " " + first;
        CreateAllCaseEntries(a, entry);
        TS_UString b = last + "," + first;
        CreateAllCaseEntries(b, entry);
        TS_UString c = last + ", " + first;
        CreateThesaurusConceptFromThesuarusEntry(c, entry);
        TS_UString d = last + " " + first + " " + last;
        CreateAllCaseEntries(d, entry);
    } catch (const TS_Exception&) {
    }
}

void TS_Thesaurus::CreateAllCaseEntries(TS_UString& text, TS_ThesaurusEntry& entry) {
    try {
        CreateThesaurusConceptFromThesuarusEntry(text, entry);
        // When case does not count, Apply tries the title and lower-case forms of a token itself,
        // so one stored spelling will do. Otherwise upper, lower and title forms are stored
        // besides the given one.
        if (!TS_Settings::_enable_case_sensitive_thesaurus) return;
        TS_UString upper(text);
        upper.toUpper();
        CreateThesaurusConceptFromThesuarusEntry(upper, entry);
        TS_UString lower(text);
        lower.toLower();
        CreateThesaurusConceptFromThesuarusEntry(lower, entry);
        TS_UString title(lower);
        TitleCase(title);
        CreateThesaurusConceptFromThesuarusEntry(title, entry);
        // The caller's string ends up in title case, which does no harm to CreateFNLNDerivatives
        // because it builds a fresh string for each form.
        text = title;
    } catch (const TS_Exception&) {
    }
}

void TS_Thesaurus::ConvertProperNameConceptTo(TS_ThesaurusEntry& entry) {
    try {
        entry.ConceptTo().Text().MakeConceptToTitleCase();
    } catch (const TS_Exception&) {
    }
}

void TS_Thesaurus::CreateProperNameDerivitives(TS_ThesaurusEntry& entry) {
    try {
        const std::vector<TS_Element*>& own = entry.ConceptFrom().Elements();
        // The three passes make a lower-case, an upper-case and a title-case alias. Each works on
        // its own copy of the elements, so the stored entry, whose first token is its key in the
        // table, is not altered.
        for (int form = 0; form < 3; ++form) {
            std::vector<TS_Element*> copy;
            TS_Element::CopyElementVector(copy, own);
            for (std::size_t i = 0; i < copy.size(); ++i) {
                if (copy[i]->Space()) {
                    copy[i]->SetFlags(own[i]->Flags());
                    continue;
                }
                TS_UString text(own[i]->Text());
                if (form == 0) text.toLower();
                else if (form == 1) text.toUpper();
                else TitleCase(text);
                // The copy keeps the source's marks; whether it owns a
                // lower-case copy is its own business.
                copy[i]->SetText(text);
                const std::uint32_t owns = copy[i]->Flags() & TS_Element::OwnsLowerFlag;
                // The ownership bit comes from the copy and the remaining bits from the source.
                // Taking the source's bit as well could make the copy claim a lower-case string
                // that it does not own, or forget one that it does.
                copy[i]->SetFlags(owns | (own[i]->Flags() & ~TS_Element::OwnsLowerFlag));
            }
            if (!(copy == own)) {
                std::unique_ptr<TS_ThesaurusEntryCF> alias(new TS_ThesaurusEntryCF(entry, TS_Language::TL_ENGLISH));
                alias->ConceptFrom().Elements().swap(copy);
                AddThesaurusEntry(alias.get());
                alias.release();
            }
            // After a swap this vector holds what the alias had before; without one it still holds
            // the unused copy. Either way the elements are freed here.
            TS_Element::FreePtrVec(copy);
        }
    } catch (const TS_Exception&) {
    }
}

void TS_Thesaurus::CreateThesaurusConceptFromThesuarusEntry(TS_UString& text, TS_ThesaurusEntry& parent) {
    // The alias refers to its parent, which therefore has to outlive it. Should tokenizing or
    // storing throw, the unique_ptr frees the alias; once it is stored, the table owns it.
    std::unique_ptr<TS_ThesaurusEntryCF> alias(new TS_ThesaurusEntryCF(parent, TS_Language::TL_ENGLISH));
    TS_TextParser::SymbolSeparator(text, alias->ConceptFrom().Elements(), false, false, false, false);
    AddThesaurusEntry(alias.get());
    alias.release();
}

// ---------------------------------------------------------------- matching

const TS_UString& TS_Thesaurus::TextEntryText(const TS_TextEntry& entry) { return entry.Element()->Text(); }

namespace {

// The texts a thesaurus has no entry for in any form it looks for (the
// text, its title-cased and lower-case forms, the singular and the
// non-possessive form): the matching does nothing for them wherever they
// stand, so a text's later tokens of the same text are passed over. A text
// is known by the strings its element shows (a text's tokens of one text
// share them) and by its optional-symbol mark, which decides what a
// thesaurus reads of it. The entries the text's languages can match do not
// change while the text is mapped: its languages were loaded first.
struct BarrenKey {
    // Strings are compared by address, which is quick but good only while they live, so keys are
    // kept within one call of Apply. Two equal strings at different addresses count as different
    // texts and cost a second lookup, not a wrong answer.
    const TS_UString* text;
    const TS_UString* original;
    bool optional;
    bool operator==(const BarrenKey& o) const {
        return text == o.text && original == o.original && optional == o.optional;
    }
};
struct BarrenHash {
    std::size_t operator()(const BarrenKey& k) const {
        return std::hash<const void*>()(k.text) * 31u + std::hash<const void*>()(k.original) + k.optional;
    }
};

// The barren texts of one list: a record's list is short, so its first ones
// stand in a small open table that costs no allocation, the rest in a set.
class BarrenTexts {
public:
    bool Has(const BarrenKey& key) const {
        // Steps on from the key's slot until the key or a free slot turns up. A key that came
        // after the table was half full is in the set instead, so that is asked last.
        for (std::size_t i = Slot(key);; i = (i + 1) % kSlots) {
            if (_slots[i].text == nullptr) break;
            if (_slots[i] == key) return true;
        }
        return !_more.empty() && _more.count(key) != 0;
    }
    void Insert(const BarrenKey& key) {
        // At most 32 of the 64 slots are filled. There is thus always a free one, without which
        // the loops here and in Has might not end.
        if (_count >= kSlots / 2) {
            _more.insert(key);
            return;
        }
        std::size_t i = Slot(key);
        while (_slots[i].text != nullptr) {
            if (_slots[i] == key) return;
            i = (i + 1) % kSlots;
        }
        _slots[i] = key;
        ++_count;
    }

private:
    // The shift of 58 in Slot leaves the top 6 of 64 bits, which gives 0 to 63. Changing this size
    // means changing the shift as well.
    static constexpr std::size_t kSlots = 64;
    static std::size_t Slot(const BarrenKey& key) {
        // The pointers' low bits are their alignment: the high bits of a product pick the slot.
        return static_cast<std::size_t>((BarrenHash()(key) * 0x9e3779b97f4a7c15ull) >> 58);
    }
    std::array<BarrenKey, kSlots> _slots{};
    std::size_t _count = 0;
    std::unordered_set<BarrenKey, BarrenHash> _more;
};

// The barren texts of the earlier texts of the input file a thread maps, by
// their strings, per thesaurus: a record file's texts are short and many, so
// what one found barren saves the search in the next. What a text is found
// to be depends on the thesaurus's entries, the languages whose entries
// count and the case rule; learnt under others it is not used.
struct SharedBarrenText {
    // The strings are copied here, because this record outlives the text it was learnt from.
    TS_UString text;
    TS_UString original;
    bool optional;
};

// The languages whose entries count (one bit each) and, in the last bit, the case rule.
using LanguageKey = std::array<std::uint64_t, (TS_Language::kLanguageCount + 1 + 63) / 64>;

// Bit 70, for example, is bit 6 of the second word. The array's length is rounded up to hold one
// bit more than there are languages, the extra one being the case rule's.
void SetBit(LanguageKey& key, unsigned bit) { key[bit / 64] |= std::uint64_t{1} << (bit % 64); }

// The languages of the engine's texts, as TS_Engine::ValidLanguage tells them.
LanguageKey ValidLanguages(const TS_Engine& engine) {
    LanguageKey key{};
    for (const TS_InputText* text : engine._input_texts) {
        if (text == nullptr) continue;
        // Values from kLanguageCount on are left out: that one would set the case rule's bit, and
        // larger ones could write past the array.
        for (const TS_Language::TS_Language_e language : text->_languages)
            if (static_cast<unsigned>(language) < TS_Language::kLanguageCount)
                SetBit(key, static_cast<unsigned>(language));
    }
    if (TS_Settings::_enable_case_sensitive_thesaurus) SetBit(key, TS_Language::kLanguageCount);
    return key;
}

// The entries a searched text is keyed to, in the set's order, by the text:
// which entries a text finds does not depend on where it stands, only which
// of them match does, so the same word and its case, plural and possessive
// forms are looked up once in a file's texts rather than in every one.
using KnownCandidates = std::unordered_map<TS_UString, std::vector<TS_ThesaurusEntry*>, TS_UStringHash>;

// The barren texts known under one set of languages and case rule. A token
// as read has a number in its store's dictionary, which stands for its
// strings: such texts are known by that number and their optional-symbol
// mark, without hashing or comparing their strings again; the others by a
// hash of their strings.
struct KnownBarren {
    std::unordered_multimap<std::uint64_t, SharedBarrenText> texts;
    std::uint64_t dictionary = 0;
    std::vector<bool> words;  // by word number, twice: without and with the optional mark

    // Each word number takes two places in words, hence the half. The result counts the numbers
    // the table reaches to, not just those marked.
    std::size_t size() const { return texts.size() + words.size() / 2; }
    void clear() {
        texts.clear();
        words.clear();
    }
    bool HasWord(std::uint64_t inDictionary, std::uint32_t word, bool optional) {
        // A word number means something within its own dictionary alone, so all marks are dropped
        // when another dictionary comes along.
        if (dictionary != inDictionary) {
            words.clear();
            dictionary = inDictionary;
        }
        // Word 5 has slot 10 without the optional mark and 11 with it. A slot past the end has not
        // been marked yet.
        const std::size_t slot = std::size_t{word} * 2 + (optional ? 1 : 0);
        return slot < words.size() && words[slot];
    }
    void InsertWord(std::uint64_t inDictionary, std::uint32_t word, bool optional) {
        if (dictionary != inDictionary) {
            words.clear();
            dictionary = inDictionary;
        }
        const std::size_t slot = std::size_t{word} * 2 + (optional ? 1 : 0);
        // Marking slot 11 in an empty table makes it 12 long, the new places starting as false.
        if (slot >= words.size()) words.resize(slot + 1);
        words[slot] = true;
    }
};

struct SharedBarren {
    // Zero is a number no thesaurus gets, so a new record is set up on first use.
    std::uint64_t generation = 0;
    // Keyed by the languages and the case rule.
    std::map<LanguageKey, KnownBarren> byLanguages;
    // Learnt under the entries of `candidatesGeneration`, by the same keys.
    std::uint64_t candidatesGeneration = 0;
    // The candidate lists have their own generation because MatchList brings them up to date,
    // while Apply does it for the barren texts. Apply keeps pointers to values in these maps; a
    // std::map leaves its values in place when other keys are added.
    std::map<LanguageKey, KnownCandidates> candidates;
};

// Each thread learns for itself, so this memory needs no lock. The key is an address and is not
// followed; the generation tells whether the record belongs to the thesaurus that is there now.
thread_local std::unordered_map<const TS_Thesaurus*, SharedBarren> t_shared_barren;

// Past this many texts for one set of languages, a thesaurus starts afresh.
constexpr std::size_t kSharedBarrenLimit = 1u << 20;

std::uint64_t SharedBarrenHash(const TS_Element& element, bool optional) {
    const TS_UStringHash hash;
    const TS_UString& text = element.Text();
    const TS_UString& original = element.OriginalText();
    // A word not changed since it was read shows one string as both.
    const std::uint64_t t = hash(text);
    const std::uint64_t o = &original == &text ? t : hash(original);
    return t * 1000003u ^ o * 31u ^ (optional ? 1u : 0u);
}

const SharedBarrenText* FindShared(const std::unordered_multimap<std::uint64_t, SharedBarrenText>& texts,
                                   std::uint64_t hash, const TS_Element& element, bool optional) {
    // Different texts may have the same hash, so a hit counts only once both strings and the mark
    // agree.
    const auto range = texts.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        const SharedBarrenText& known = it->second;
        if (known.optional == optional && known.text == element.Text() && known.original == element.OriginalText())
            return &known;
    }
    return nullptr;
}

// The known candidates of the text a thread's Apply of `owner` maps.
struct CandidateMemo {
    const TS_Thesaurus* owner;
    SharedBarren* shared;
    KnownCandidates* known;
};

// Null outside Apply. Through it MatchList reaches the lists chosen for the current text's
// languages without passing them through each search step.
thread_local const CandidateMemo* t_candidate_memo = nullptr;

// Past this many texts for one set of languages, the known candidates start afresh.
constexpr std::size_t kKnownCandidatesLimit = 1u << 16;

// TS_TextSearch::BuildMatchList, with the entries a text is keyed to taken
// from what is known of it. Called with the thesaurus read-locked, so that
// `generation` is that of the entries searched.
void MatchList(TS_Engine& engine, std::vector<TS_ThesaurusEntry*>& candidates, const TS_UString& word,
               const TS_ThesaurusEntrySet& entries, const TS_Thesaurus* owner, std::uint64_t generation) {
    const CandidateMemo* memo = t_candidate_memo;
    // What is known belongs to one thesaurus, so a call for any other searches directly. White
    // space goes that way too and adds no candidate.
    if (memo == nullptr || memo->owner != owner || word.IsWhiteSpace()) {
        TS_TextSearch::BuildMatchList(engine, candidates, word, entries);
        return;
    }
    if (memo->shared->candidatesGeneration != generation) {
        // The lists are emptied but stay in the map, because memo->known points at one of them.
        // Old lists would lack the entries added since.
        for (auto& languages : memo->shared->candidates) languages.second.clear();
        memo->shared->candidatesGeneration = generation;
    }
    KnownCandidates& known = *memo->known;
    auto it = known.find(word);
    if (it == known.end()) {
        // Emptied before the new list goes in, so the iterator taken from emplace stays valid.
        if (known.size() >= kKnownCandidatesLimit) known.clear();
        std::vector<TS_ThesaurusEntry*> found;
        TS_TextSearch::KeyedEntries(engine, found, word, entries);
        // An empty result is kept as well, so a word without entries is not searched for again.
        it = known.emplace(word, std::move(found)).first;
    }
    // The caller gets a copy of the pointers, so RemoveSpecifics can thin out its list without
    // touching the known one.
    TS_TextSearch::AppendCandidates(candidates, it->second);
}

}  // namespace

// Clears the calling thread's memory alone. It must not run inside that thread's Apply, which
// holds references into the map.
void TS_Thesaurus::ForgetBarrenTexts() { t_shared_barren.clear(); }

void TS_Thesaurus::Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries) {
    std::vector<TS_ThesaurusEntry*> candidates;
    BarrenTexts barren;
    unsigned match = kNoMatch;
    // The earlier texts' barren texts under this text's languages and case rule.
    const LanguageKey languages = ValidLanguages(engine);
    // The reference stays good even if other thesauri get a record meanwhile, since an
    // unordered_map does not move its elements.
    SharedBarren& shared = t_shared_barren[this];
    std::uint64_t generation = _generation.load(std::memory_order_acquire);
    if (shared.generation != generation) {
        shared.byLanguages.clear();
        shared.generation = generation;
    }
    KnownBarren& known = shared.byLanguages[languages];
    if (known.texts.size() > kSharedBarrenLimit) known.texts.clear();
    const CandidateMemo memo{this, &shared, &shared.candidates[languages]};
    // The memo is a local of this call, so the pointer to it has to be withdrawn on each way out,
    // exceptions included. Putting back the outer value lets one Apply run within another.
    struct Restore {
        const CandidateMemo* outer;
        ~Restore() { t_candidate_memo = outer; }
    } restore{t_candidate_memo};
    t_candidate_memo = &memo;
    for (unsigned position = 0; position < entries.size(); ++position) {
        try {
            TS_TextEntry& current = *entries[position];
            const TS_Element& element = *current.Element();
            if (element.Space() || element.HasFlag(TS_Element::WhiteSpaceFlag) || current.HasFlag(kSkipMask)) continue;

            // Only the universal thesaurus adds handles as agents.
            const unsigned end =
                _type == TS_UNIVERSAL_THESAURUS ? IsNewAgentSpecificEntry(position, entries) : kNoMatch;
            // The handle step comes before the read lock further down, because adding an entry
            // takes the write lock, which waits for readers. The new entry brings a new
            // generation, so the next token looked up drops what was learnt before it.
            if (end != kNoMatch) {
                if (TS_ThesaurusEntry* handle = AddNewAgentSpecific(position, end, entries)) {
                    FoundMatch(engine, entries, position, *handle);
                    continue;
                }
            }
            const BarrenKey key{&element.Text(), &element.OriginalText(),
                                element.HasFlag(TS_Element::OptionalSymbolFlag)};
            // This test by address is the cheapest and comes first. The shared memory is asked
            // next, the table last.
            if (barren.Has(key)) continue;
            // Known only while no entry has been added since it was learnt.
            const std::uint64_t now = _generation.load(std::memory_order_acquire);
            if (now != generation) {
                // The number may have moved because a handle was added here or because another
                // thread added an entry. Any new entry may give a text its first match, so the
                // barren texts of all languages go; one generation covers them all.
                known.clear();
                generation = now;
                shared.generation = now;
                for (auto& [set, texts] : shared.byLanguages)
                    if (&texts != &known) texts.clear();
            }
            std::uint64_t dictionary = 0;
            std::uint32_t number = 0;
            const bool numbered = TS_TokenStore::WordOf(element, dictionary, number);
            // Both strings are hashed only for a token without a word number, as the number alone
            // identifies the others.
            const std::uint64_t hash = numbered ? 0 : SharedBarrenHash(element, key.optional);
            if (numbered ? known.HasWord(dictionary, number, key.optional)
                         : FindShared(known.texts, hash, element, key.optional) != nullptr) {
                // Noted in this text's own list too, so that its next occurrence is passed over
                // without asking the shared memory.
                barren.Insert(key);
                continue;
            }

            // Held until this token is finished, FoundMatch included, so that no entry is added
            // between the search and the use of its result.
            HV_LockSynch lock(*this, HV_LockSynch::READ_LOCK);
            const TS_UString& word = TextEntryText(current);
            MatchList(engine, candidates, word, _entries, this, _generation.load(std::memory_order_acquire));
            // A candidate met in any form may match at another position.
            bool met = !candidates.empty();
            FindMatch(entries, position, candidates, match);
            FindCaseModifiedMatch(engine, entries, position, candidates, match);
            met = met || !candidates.empty();
            // match is an index into candidates as they were sorted when it was found. The further
            // forms add to that list and sort it again, so they are tried only while there is no
            // match.
            if (match == kNoMatch) {
                const TS_UString lower = element.LCText();
                FindNonPluralMatch(engine, lower, position, entries, candidates, match);
                // The plural step can empty the list again by removing specifics, so met has to
                // remember what the steps before it saw.
                met = met || !candidates.empty();
                if (match == kNoMatch) FindNonPossessiveMatch(engine, lower, position, entries, candidates, match);
                met = met || !candidates.empty();
            }
            if (match != kNoMatch) {
                FoundMatch(engine, entries, position, *candidates.at(match));
            } else if (!met) {
                barren.Insert(key);
                // Learnt under the entries the search saw: kept only when none came since.
                if (_generation.load(std::memory_order_acquire) == generation) {
                    if (numbered)
                        known.InsertWord(dictionary, number, key.optional);
                    else
                        known.texts.emplace(hash,
                                            SharedBarrenText{element.Text(), element.OriginalText(), key.optional});
                }
            }
            // Both are carried from token to token, the vector to reuse its memory. The continue
            // paths above leave before anything was put into them.
            match = kNoMatch;
            candidates.clear();
        } catch (...) {
            RethrowAs("Thesaurus Apply", true);
        }
    }
}

void TS_Thesaurus::FindMatch(std::vector<TS_TextEntry*>& entries, unsigned position,
                             std::vector<TS_ThesaurusEntry*>& candidates, unsigned& match) {
    try {
        TS_TextSearch::FindMatch(entries, position, candidates, match);
    } catch (...) {
        RethrowAs("Thesaurus find match", false);
    }
}

void TS_Thesaurus::FindCaseModifiedMatch(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position,
                                         std::vector<TS_ThesaurusEntry*>& candidates, unsigned& match) {
    // Title case is tried before lower case: DOG is looked up as Dog and then as dog. For dog the
    // second search is left out, as the token was already tried as written.
    if (TS_Settings::_enable_case_sensitive_thesaurus || match != kNoMatch) return;
    const TS_Element& element = *entries.at(position)->Element();
    TS_UString title(element.Text());
    TitleCase(title);
    FindModifiedMatch(engine, title, position, entries, candidates, match, false);
    if (match == kNoMatch && element.LCText() != element.Text()) {
        TS_UString lower(element.LCText());
        FindModifiedMatch(engine, lower, position, entries, candidates, match, false);
    }
}

void TS_Thesaurus::FindNonPluralMatch(TS_Engine& engine, const TS_UString& word, unsigned position,
                                      std::vector<TS_TextEntry*>& entries, std::vector<TS_ThesaurusEntry*>& candidates,
                                      unsigned& match) {
    TS_UString singular(word);
    // The longer ending is tested first, since it ends in s as well: cities becomes city and dogs
    // becomes dog. A form such as ties gives ty, and tie is not tried.
    if (singular.endsWith(kIes)) {
        singular.truncate(singular.length() - 3);
        singular += kY;
    } else if (singular.endsWith(kS)) {
        singular.truncate(singular.length() - 1);
    } else {
        return;
    }
    // Specific entries are removed for this form, so a name is not matched by taking an s off a
    // word.
    FindModifiedMatch(engine, singular, position, entries, candidates, match, true);
}

void TS_Thesaurus::FindNonPossessiveMatch(TS_Engine& engine, const TS_UString& word, unsigned position,
                                          std::vector<TS_TextEntry*>& entries,
                                          std::vector<TS_ThesaurusEntry*>& candidates, unsigned& match) {
    // For dog's the plural step has already tried the word without its last letter; here both
    // characters go and dog is looked up. The ending is spelled with the straight apostrophe, and
    // specific entries stay, so the possessive of a name can match.
    if (!word.endsWith(kPossessive)) return;
    TS_UString plain(word);
    plain.truncate(plain.length() - 2);
    FindModifiedMatch(engine, plain, position, entries, candidates, match, false);
}

void TS_Thesaurus::FindModifiedMatch(TS_Engine& engine, TS_UString& word, unsigned position,
                                     std::vector<TS_TextEntry*>& entries, std::vector<TS_ThesaurusEntry*>& candidates,
                                     unsigned& match, bool removeSpecifics) {
    MatchList(engine, candidates, word, _entries, this, _generation.load(std::memory_order_acquire));
    // This covers the whole list, so specific entries gathered for earlier forms of the token go
    // as well.
    if (removeSpecifics && !candidates.empty()) RemoveSpecifics(candidates);
    if (candidates.empty()) return;
    // The changed word stands in for the token at its place in the text, so that the usual
    // matching can run with the following tokens as they are. element and modified are declared
    // before restore and so outlive it: the slot is set back before they are gone.
    TS_EntryElement element(word);
    TS_TextEntry modified(element, TS_Ontology());
    TS_TextEntry*& slot = entries.at(position);
    TS_TextEntry* real = slot;
    // The real entry goes back on every path, a throwing match included.
    struct Restore {
        TS_TextEntry*& slot;
        TS_TextEntry* real;
        ~Restore() { slot = real; }
    } restore{slot, real};
    slot = &modified;
    FindMatch(entries, position, candidates, match);
}

void TS_Thesaurus::RemoveSpecifics(std::vector<TS_ThesaurusEntry*>& candidates) {
    // Just the pointers leave the list; the entries belong to the table.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const TS_ThesaurusEntry* e) { return e->NodeType().Value() == TS_NodeType::SPECIFIC; }),
                     candidates.end());
}

void TS_Thesaurus::FoundMatch(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position,
                              TS_ThesaurusEntry& entry) {
    try {
        TS_TextEntry& first = *entries.at(position);
        TS_Stats& stats = engine.Stats();
        // The first token takes the replacement, chosen by the entry's type. The further tokens an
        // entry covers are marked below, by the type of this thesaurus.
        switch (entry.Type()) {
            case TS_UNIVERSAL_THESAURUS:
            case TS_TRANSLATION_THESAURUS:
                first.UniversalThesaurusReplace(&entry);
                ++stats.NUTReplacements;
                break;
            case TS_MODULATOR_THESAURUS:
                first.ModulatorThesaurusReplace(&entry);
                ++stats.NModulatorReplacements;
                break;
            case TS_CONNECTOR_THESAURUS:
                first.ConnectorThesaurusReplace(&entry);
                ++stats.NConnectorReplacements;
                break;
            case TS_EMOTICON_THESAURUS:
                break;
            case TS_EMOJI_THESAURUS:
                first.EmojiThesaurusReplace(&entry);
                ++stats.NEmojiReplacements;
                break;
            case TS_NEGATION_THESAURUS:
                first.NegationThesaurusReplace(&entry);
                ++stats.NNegationReplacements;
                break;
            case TS_ABSOLUTIST_THESAURUS:
            case TS_ABUSIVE_THESAURUS:
            case TS_EXCLUSIVE_THESAURUS:
                first.UniversalThesaurusReplace(&entry);
                break;
            default:
                first.DomainThesaurusReplace(&entry);
                ++stats.NDTReplacements;
                break;
        }
        // Types without a case of their own leave this at 0, and the further tokens are then not
        // marked.
        std::uint32_t absorbed = 0;
        switch (_type) {
            case TS_UNIVERSAL_THESAURUS:
            case TS_TRANSLATION_THESAURUS: absorbed = TS_TextEntry::UniversalRemovedFlag; break;
            case TS_DOMAIN_THESAURUS: absorbed = TS_TextEntry::DomainRemovedFlag; break;
            case TS_MODULATOR_THESAURUS: absorbed = TS_TextEntry::ModulatorRemovedFlag; break;
            case TS_CONNECTOR_THESAURUS: absorbed = TS_TextEntry::ConnectorRemovedFlag; break;
            case TS_EMOTICON_THESAURUS: absorbed = TS_TextEntry::EmoticonRemovedFlag; break;
            case TS_EMOJI_THESAURUS: absorbed = TS_TextEntry::EmojiRemovedFlag; break;
            case TS_NEGATION_THESAURUS: absorbed = TS_TextEntry::NegationRemovedFlag; break;
            default: break;
        }
        const std::size_t n = entry.ConceptFrom().Elements().size();
        // Starts at 1 because the first token was dealt with above. An entry of 3 elements found
        // at position 4 marks positions 5 and 6.
        for (std::size_t k = 1; k < n; ++k) {
            TS_TextEntry* further = entries.at(position + k);
            if (absorbed != 0) further->SetFlag(absorbed);
        }
    } catch (...) {
        RethrowAs("Thesaurus find match", true);
    }
}

TS_ThesaurusEntry* TS_Thesaurus::AlreadyContains(TS_ThesaurusEntry& entry) {
    // Equality is that of the set, and the result is still owned by it. No lock is taken, so the
    // caller needs one while other threads may add entries.
    const auto it = _entries.find(&entry);
    return it == _entries.end() ? nullptr : *it;
}

unsigned TS_Thesaurus::IsNewAgentSpecificEntry(unsigned position, std::vector<TS_TextEntry*>& entries) {
    if (_type != TS_UNIVERSAL_THESAURUS || position >= entries.size()) return kNoMatch;
    // A single character, such as the handle sign alone, is not a handle. These cheap tests come
    // first, so the lock and the lookup are spent on real handles alone.
    if (entries[position]->Element()->Text().length() == 1) return kNoMatch;
    if (!TS_Settings::_add_twitter_handles_as_agents) return kNoMatch;
    const TS_UString& word = TextEntryText(*entries[position]);
    if (!word.startsWith(g_twitter_handle_indicator)) return kNoMatch;
    TS_ThesaurusEntryA probe;
    probe.ConceptFrom().Elements().push_back(TS_ElementFactory::CreateElement(word));
    HV_LockSynch lock(*this, HV_LockSynch::READ_LOCK);
    const auto range = _entries.equal_range(&probe);
    for (auto it = range.first; it != range.second; ++it)
        if ((*it)->ConceptFrom().Elements() == probe.ConceptFrom().Elements()) return kNoMatch;
    // The end is exclusive: a handle is one token, so position 7 gives 8.
    return position + 1;
}

TS_ThesaurusEntry* TS_Thesaurus::AddNewAgentSpecific(unsigned first, unsigned end, std::vector<TS_TextEntry*>& entries) {
    if (first >= end) return nullptr;
    try {
        std::unique_ptr<TS_ProperNameThesaurusEntry> entry(new TS_ProperNameThesaurusEntry(_type, false));
        entry->SetLanguage(TS_Language::TL_ENGLISH);
        TS_UString conceptTo;
        // Runs up to but not including end. Tokens a and b would give the target a_b; a single
        // token is its own target.
        for (unsigned p = first; p < end; ++p) {
            const TS_UString& word = TextEntryText(*entries.at(p));
            entry->ConceptFrom().Elements().push_back(TS_ElementFactory::CreateElement(word));
            if (p > first) conceptTo += kUnderscore;
            conceptTo += word;
        }
        entry->ConceptTo().Text() = conceptTo;
        entry->NodeType() = TS_NodeType(TS_NodeType::SPECIFIC);
        entry->Ontology() = TS_Ontology(TS_Ontology::AGENT);
        // Taken once the entry is complete, so other threads wait for the insert alone.
        HV_LockSynch lock(*this, HV_LockSynch::WRITE_LOCK);
        // A handle found in a text comes from no file, so the entry is given the thesaurus's first
        // file, or none if no file was loaded.
        entry->SetFile(_files.empty() ? nullptr : _files.front());
        AddThesaurusEntry(entry.get());
        // The table owns the entry now; the caller uses the pointer for FoundMatch and must not
        // free it.
        return entry.release();
    } catch (...) {
        RethrowAs("Thesaurus AddNewAgentSpecific", false);
    }
}

}  // namespace halvorn
