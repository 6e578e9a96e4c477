/*
 * Marks text entries as deleted, either because they match a listed phrase or because they consist
 * of number characters. Load splits every non-blank line into elements and files the phrase under
 * the text of its first element; Apply looks each entry up by that key, lets TS_TextSearch choose
 * among the candidates and flags the entries the phrase spans. Entries are flagged, not erased, so
 * positions in the vector stay valid. The number remover keeps no list and shares only the mask of
 * entries to leave alone.
 */
#include "tessarin/thesauri/ts_delete_list.h"

#include <iostream>
#include <memory>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_support_lines.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_text_search.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

namespace {

// Compares texts exactly, case and blank elements included; two phrases of different length are
// never the same.
bool SameTexts(const std::vector<TS_Element*>& a, const std::vector<TS_Element*>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i]->Text() != b[i]->Text()) return false;
    return true;
}

// Entries a delete list or the number remover leaves alone.
constexpr std::uint32_t kNotDeletable = TS_TextEntry::RemovedOrDeletedFlags | TS_TextEntry::OriginOrDocumentFlags;

}  // namespace

// Hashes just the first element that is not blank, so phrases that begin with the same word get
// the same hash however they go on. An empty or wholly blank phrase has nothing to hash and
// throws.
std::uint64_t TS_ElementPtrVecSingleHash::operator()(const std::vector<TS_Element*>* phrase) const {
    for (const TS_Element* e : *phrase)
        if (!e->Space() && !e->HasFlag(TS_Element::WhiteSpaceFlag)) return TS_UStringHash()(e->Text());
    throw TS_Exception(__LINE__, "ts_element.h", "Element vector was all white space!");
}

bool TS_ElementPtrVecSingleCompare::operator()(const std::vector<TS_Element*>* a,
                                                const std::vector<TS_Element*>* b) const {
    return a->front()->Text() == b->front()->Text();
}

TS_DeleteList::TS_DeleteList(const HV_String& path, TS_DeleteListType type, bool encrypted)
    : _path(path), _type(type), _encrypted(encrypted) {
    _entries.max_load_factor(1.0f);
}

TS_DeleteList::~TS_DeleteList() {
    for (auto& [key, phrase] : _entries) {
        // Ownership has two levels: the elements are freed first, then the vector that held them.
        TS_Element::FreePtrVec(*phrase);
        delete phrase;
    }
}

void TS_DeleteList::Load(bool lower) {
    HV_File file(_path, HV_File::HV_READ, _encrypted);
    TS_UString text;
    TS_UFileLoader::Load(file, text, _encrypted);
    ParseEntries(text, lower);
    file.Close();
}

// Takes ownership of the phrase whatever the result: it is either stored in the table or freed
// here. False means that it was empty or already listed.
bool TS_DeleteList::AddPhrase(std::vector<TS_Element*>* phrase) {
    std::unique_ptr<std::vector<TS_Element*>> owned(phrase);
    if (phrase->empty()) return false;
    const TS_UString& key = phrase->front()->Text();
    // Equal phrases share their first text, so searching under this key finds any duplicate. "new
    // york" and "new jersey" both sit under "new" and are both kept; a second "new york" is
    // refused.
    const auto range = _entries.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        if (SameTexts(*it->second, *phrase)) {
            // The key refers to text inside the phrase, so it must not be used after this call.
            TS_Element::FreePtrVec(*phrase);
            return false;
        }
    }
    _entries.emplace(key, owned.release());
    return true;
}

bool TS_DeleteList::AddPhraseOf(const TS_UString& text) {
    auto* phrase = new std::vector<TS_Element*>();
    try {
        TS_TextParser::SymbolSeparator(text, *phrase, false, false, true, false);
    } catch (...) {
        TS_Element::FreePtrVec(*phrase);
        delete phrase;
        throw;
    }
    // This call stays outside the try block: AddPhrase already owns the phrase, and the handler
    // above would free it a second time if an exception came from there.
    return AddPhrase(phrase);
}

void TS_DeleteList::ParseEntries(const TS_UString& text, bool lower) {
    std::cout << text.length() << std::endl;
    HV_Timer timer;
    timer.Start();
    TS_SupportLines::ForEachLine(text, 0, [&](TS_UString& line, unsigned) {
        line.trim();
        if (line.isEmpty()) return;
        // Lowered before splitting, so the stored keys are lower case too. Apply looks up entries
        // that were not replaced by their lower-case text, and a key that keeps a capital would
        // not equal it.
        if (lower) line.toLower();
        AddPhraseOf(line);
    });
    HV_LogLine() << "Parse DeleteList: " << timer.Elapsed() << " seconds" << std::endl;
}

void TS_DeleteList::Apply(TS_Engine& /*engine*/, std::vector<TS_TextEntry*>& entries) {
    // Held for the whole pass, because the candidates point at phrases that the table owns.
    HV_LockSynch lock(*this, HV_LockSynch::READ_LOCK);
    std::vector<const std::vector<TS_Element*>*> candidates;
    for (unsigned i = 0; i < entries.size(); ++i) {
        const TS_TextEntry& entry = *entries[i];
        if (entry.HasFlag(kNotDeletable | TS_TextEntry::DomainReplacedFlag)) continue;
        // An entry that a thesaurus has replaced is looked up by its text as it stands; other
        // entries use the lower-case form.
        const bool caseSensitive = entry.HasFlag(TS_TextEntry::ReplacedFlags);
        candidates.clear();
        // The element keeps its text's lower-case form: the key is looked up as it stands.
        const TS_Element& element = *entry.Element();
        const TS_UString& key = caseSensitive ? element.Text() : element.LCText();
        TS_TextSearch::BuildMatchList(candidates, key, _entries, true);
        if (candidates.empty()) continue;
        unsigned found = TS_TextSearch::kNone;
        TS_TextSearch::FindMatch(entries, i, candidates, found, false);
        // The index stays at kNone when candidates share the first text but none of them fits the
        // entries that follow.
        if (found != TS_TextSearch::kNone) DeleteText(entries, i, *candidates[found]);
    }
}

void TS_DeleteList::DeleteText(std::vector<TS_TextEntry*>& entries, unsigned index,
                               const std::vector<TS_Element*>& phrase) {
    if (phrase.empty()) throw TS_Exception(__LINE__, __FILE__, "Delete List Match is empty\n");
    const std::uint32_t flag =
        _type == UNIVERSAL ? TS_TextEntry::UniversalDeletedFlag : TS_TextEntry::DomainDeletedFlag;
    // Stops at the end of the entries: a phrase of three elements at index 8 of 10 entries marks 8
    // and 9.
    for (std::size_t k = 0; k < phrase.size() && index + k < entries.size(); ++k) entries[index + k]->SetFlag(flag);
}

void TS_NumberRemover::Apply(TS_Engine& /*engine*/, std::vector<TS_TextEntry*>& entries) {
    HV_Timer timer;
    timer.Start();
    for (TS_TextEntry* entry : entries) {
        if (entry->HasFlag(kNotDeletable | TS_TextEntry::ReplacedFlags)) continue;
        // An entry tied to a thesaurus entry is kept even if it carries none of the replaced
        // flags.
        if (entry->ThesaurusEntry() != nullptr) continue;
        const TS_Element& element = *entry->Element();
        if (element.Space() || element.HasFlag(TS_Element::PunctuationFlag | TS_Element::WhiteSpaceFlag)) continue;
        const TS_UString& text = element.Text();
        // Without this test an empty text would pass the loop below with digits still true and be
        // flagged.
        if (text.isEmpty()) continue;
        bool digits = true;
        // One character outside the set ends the scan and keeps the entry. The index moves by
        // UTF-16 unit while char32At reads the whole code point, so a character stored as a
        // surrogate pair is looked up twice with the same answer.
        for (int32_t k = 0; k < text.length() && digits; ++k)
            digits = g_uchar_numbers_set.count(text.char32At(k)) != 0;
        if (digits) entry->SetFlag(TS_TextEntry::NumberDeletedFlag);
    }
    HV_StepLine() << "Delete Numbers: " << timer.Elapsed() << " seconds" << std::endl;
}

}  // namespace halvorn
