// Every first and last name that a thesaurus row names. Applied after the
// universal thesaurus: a capitalised known name inside a sentence becomes an
// agent, and a name directly after another one ('John Smith') or after one
// and a comma ('Smith, John') joins it into one agent ('John_Smith').
#ifndef TESSARIN_TS_AGENT_GENERALIZATION_THESAURUS_H
#define TESSARIN_TS_AGENT_GENERALIZATION_THESAURUS_H

#include <mutex>
#include <unordered_map>
#include <vector>

#include "tessarin/thesauri/ts_generalization_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"

namespace halvorn {

class TS_AgentGeneralizationThesaurus : public TS_GeneralizationThesaurus {
public:
    TS_AgentGeneralizationThesaurus();
    // Deletes the joined-name entries (the base deletes the others).
    ~TS_AgentGeneralizationThesaurus() override;

    // Add a name (type 0 or 1) when IsValidName accepts it; take the write lock.
    void CreateFirstNameThesaurusEntry(TS_UString& name);
    void CreateLastNameThesaurusEntry(TS_UString& name);
    // At least three code units, and neither "the" nor "for" in any case.
    bool IsValidName(TS_UString& name);
    // The entry of the name, new or already held (null when the held one is
    // of another class). Joined names go to a store of their own, guarded by
    // its own mutex, because they are made while readers use the entry set.
    TS_AgentGeneralizationThesaurusEntry* CreateThesaurusEntry(
        TS_AgentGeneralizationThesaurusEntry::TS_GeneralizedAgentType type, TS_UString& name);
    using TS_Thesaurus::CreateThesaurusEntry;

    void FoundMatch(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position,
                    TS_ThesaurusEntry& entry) override;
    bool ValidateEntry(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position);
    // Position of the preceding name part, or kNoMatch.
    virtual unsigned FindBeginingOfName(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position,
                                        bool& reversed);
    bool PartOfList(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position);
    TS_AgentGeneralizationThesaurusEntry* JoinNames(TS_Engine& engine, std::vector<TS_TextEntry*>& entries,
                                                    unsigned position, unsigned beginning,
                                                    TS_AgentGeneralizationThesaurusEntry& entry, bool reversed);

    // Number of joined names made so far.
    std::size_t JoinedCount();

private:
    // A held entry with the same key: the entry set first, then the joined names.
    TS_ThesaurusEntry* Held(TS_ThesaurusEntry& entry);

    std::mutex _joined_mtx;
    std::unordered_map<TS_UString, TS_AgentGeneralizationThesaurusEntry*, TS_UStringHash> _joined;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_AGENT_GENERALIZATION_THESAURUS_H
