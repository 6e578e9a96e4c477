// Thesauri: tab-separated files whose rows map a phrase of a text to a
// concept with a node class, node type and attributes; the kind enumeration
// and the base class that loads files into entries and applies them to the
// text entries of a text.
#ifndef TESSARIN_TS_THESAURUS_H
#define TESSARIN_TS_THESAURUS_H

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "hv_utils/hv_lock.h"
#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

enum TS_ThesaurusType : std::uint32_t {
    TS_UNIVERSAL_THESAURUS = 0,
    TS_RESERVED_THESAURUS = 1,
    TS_AGENT_GENERALIZATION_THESAURUS = 2,
    TS_DOMAIN_THESAURUS = 3,
    TS_MODULATOR_THESAURUS = 4,
    TS_CONNECTOR_THESAURUS = 5,
    TS_EMOTICON_THESAURUS = 6,
    TS_EMOJI_THESAURUS = 7,
    TS_TRANSLATION_THESAURUS = 8,
    TS_NEGATION_THESAURUS = 9,
    TS_STOP_WORDS_THESAURUS = 10,
    TS_AFFECT_THESAURUS = 11,
    TS_ABSOLUTIST_THESAURUS = 12,
    TS_ABUSIVE_THESAURUS = 13,
    TS_EXCLUSIVE_THESAURUS = 14
};


class HV_File;
class TS_Engine;
class TS_TextEntry;
class TS_ThesaurusEntry;

}  // namespace halvorn

#include "tessarin/thesauri/ts_thesaurus_entry_hash.h"

namespace halvorn {

class TS_Thesaurus : public TS_Base, public HV_Lockable {
public:
    static constexpr unsigned kNoMatch = 0xFFFFFFFFu;

    explicit TS_Thesaurus(const TS_ThesaurusType& type);
    TS_Thesaurus(const TS_Thesaurus&) = delete;
    TS_Thesaurus& operator=(const TS_Thesaurus&) = delete;
    // Deletes every entry and every file object.
    ~TS_Thesaurus() override;

    // Replaces every word or phrase of `entries` found here, left to right.
    virtual void Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);
    // Reads one file and adds its entries; `lock` takes the write lock for
    // the whole load. A failed load throws; entries of good rows stay.
    virtual void Load(const HV_String& path, bool encrypted, bool lock);
    virtual void ParseEntries(TS_UString& text);
    // Tells the user, on standard error, the required columns the header lacks.
    void TellMissingColumns(const HV_String& path) const;
    virtual void ParseLine(TS_UString& line, std::vector<TS_UString*>& tokens, std::vector<TS_UString>& containers);
    virtual void InitializeTokens(std::vector<TS_UString*>& tokens);
    virtual void InitializeTokens(unsigned count, std::vector<TS_UString*>& tokens);
    virtual void ResetTokens(std::vector<TS_UString*>& tokens);
    virtual void DeleteTokens(std::vector<TS_UString*>& tokens);
    virtual void ValidateTokens(std::vector<TS_UString*>& tokens);
    virtual void ValidateTokens(std::vector<TS_UString*>& tokens, std::vector<TS_ThesaurusFields::TS_ThesaurusField>& fields);
    virtual void CreateThesaurusEntry(std::vector<TS_UString*>& tokens);
    // Fills `entry` from the row and adds it; true once it was added.
    virtual bool CreateThesaurusEntry(TS_ThesaurusEntry* entry, std::vector<TS_UString*>& tokens);
    virtual void CreateDerivedThesaurusEntries(TS_ThesaurusEntry& entry);
    virtual void CreateFNLNDerivatives(TS_ThesaurusEntry& entry);
    virtual void AddThesaurusEntry(TS_ThesaurusEntry* entry);
    virtual void StoreAttributes(TS_ThesaurusEntry& entry, std::vector<TS_UString*>& tokens);
    // The text of the entry's element that the thesaurus matches; it lives as long as the element's text.
    virtual const TS_UString& TextEntryText(const TS_TextEntry& entry);
    virtual void FindMatch(std::vector<TS_TextEntry*>& entries, unsigned position,
                           std::vector<TS_ThesaurusEntry*>& candidates, unsigned& match);
    virtual void FindCaseModifiedMatch(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position,
                                       std::vector<TS_ThesaurusEntry*>& candidates, unsigned& match);
    virtual void FindModifiedMatch(TS_Engine& engine, TS_UString& word, unsigned position,
                                   std::vector<TS_TextEntry*>& entries, std::vector<TS_ThesaurusEntry*>& candidates,
                                   unsigned& match, bool removeSpecifics);
    virtual void FoundMatch(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position,
                            TS_ThesaurusEntry& entry);
    virtual bool RemovePossessives() const { return true; }
    virtual void ConvertProperNameConceptTo(TS_ThesaurusEntry& entry);
    virtual void CreateThesaurusConceptFromThesuarusEntry(TS_UString& text, TS_ThesaurusEntry& parent);
    virtual void CreateProperNameDerivitives(TS_ThesaurusEntry& entry);
    virtual void UpdateLoadedColumns();
    // False (and a log line) for a path already loaded.
    virtual bool AddNewFile(HV_File* file);

    void StoreAttributes(TS_ThesaurusEntry& entry, std::vector<TS_UString*>& tokens,
                         const std::vector<TS_ThesaurusFields::TS_ThesaurusField>& fields);
    void CreateAllCaseEntries(TS_UString& text, TS_ThesaurusEntry& entry);
    void ValidateAttribute(const TS_ThesaurusFields::TS_ThesaurusField& field, TS_UString value);
    void SetOntology(std::vector<TS_UString*>& tokens, TS_ThesaurusEntry& entry);
    void FindNonPluralMatch(TS_Engine& engine, const TS_UString& word, unsigned position,
                            std::vector<TS_TextEntry*>& entries, std::vector<TS_ThesaurusEntry*>& candidates,
                            unsigned& match);
    void FindNonPossessiveMatch(TS_Engine& engine, const TS_UString& word, unsigned position,
                                std::vector<TS_TextEntry*>& entries, std::vector<TS_ThesaurusEntry*>& candidates,
                                unsigned& match);
    static void RemoveSpecifics(std::vector<TS_ThesaurusEntry*>& candidates);
    // The first stored entry with the same key, or null.
    TS_ThesaurusEntry* AlreadyContains(TS_ThesaurusEntry& entry);
    // End (exclusive) of a new handle entry starting at `position`, or kNoMatch.
    unsigned IsNewAgentSpecificEntry(unsigned position, std::vector<TS_TextEntry*>& entries);
    TS_ThesaurusEntry* AddNewAgentSpecific(unsigned first, unsigned end, std::vector<TS_TextEntry*>& entries);

    HV_String LastFileLoaded() const;
    // Every loaded path followed by a line feed (under the read lock).
    HV_String Paths();
    // Strips an outer "'...'" or "..." wrapping in place.
    static void RemoveQuotes(TS_UString& text);
    // ICU title casing with the default locale's word breaks, as
    // UnicodeString::toTitle(nullptr) does, with one break iterator per
    // thread instead of a new one per call.
    static void TitleCase(TS_UString& text);

    TS_ThesaurusType Type() const { return _type; }
    const TS_ThesaurusEntrySet& Entries() const { return _entries; }
    // Forgets, for the calling thread, the texts that the thesauri found no
    // entry for in the texts it mapped: an engine does so at the end of each
    // input file.
    static void ForgetBarrenTexts();
    const std::vector<HV_File*>& Files() const { return _files; }

protected:
    // Called inside a catch block: the program's own exception is logged and
    // replaced by one that says `context` (an HV_Exception is renamed only
    // when asked, else thrown on); a standard one becomes "STD Exceptipon
    // %s", anything else "Unknown exception caught".
    [[noreturn]] static void RethrowAs(const char* context, bool renameHVExceptions);

    TS_ThesaurusFields _fields;
    std::vector<TS_ThesaurusFields::TS_ThesaurusField> _concept_from_columns;
    std::vector<TS_ThesaurusFields::TS_ThesaurusField> _loaded_concept_from_columns;
    std::vector<TS_ThesaurusFields::TS_ThesaurusField> _loaded_concept_to_columns;
    std::vector<TS_ThesaurusFields::TS_ThesaurusField> _concept_to_columns;
    TS_ThesaurusEntrySet _entries;
    // Changes whenever an entry is added, to a value no thesaurus has had:
    // what was learnt of the entries before is then no longer known.
    std::atomic<std::uint64_t> _generation;
    std::vector<HV_File*> _files;
    TS_ThesaurusType _type;
    std::map<TS_ThesaurusFields::TS_ThesaurusField, unsigned> _column_map;
    HV_File* _current_file = nullptr;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_THESAURUS_H
