/*
 * Recognises agent names in a text and joins neighbouring parts into one concept, such as
 * John_Smith. First and last names are added to the thesaurus's entry set under its write lock.
 * For a match in the text, FoundMatch calls FindBeginingOfName to look left for an earlier part,
 * and JoinNames to merge the two. Joined entries live apart in _joined, guarded by _joined_mtx,
 * because they are made while the entry set is being read. The outcome is left on the text entries
 * as a replacement and removed flags.
 */
#include "tessarin/thesauri/ts_agent_generalization_thesaurus.h"

#include <unicode/uchar.h>

#include <memory>
#include <ostream>
#include <stdexcept>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

using AGEntry = TS_AgentGeneralizationThesaurusEntry;

TS_AgentGeneralizationThesaurus::TS_AgentGeneralizationThesaurus()
    : TS_GeneralizationThesaurus(TS_AGENT_GENERALIZATION_THESAURUS) {}

// Joined entries were released from their unique_ptr into _joined, so they are deleted here.
TS_AgentGeneralizationThesaurus::~TS_AgentGeneralizationThesaurus() {
    for (auto& [key, entry] : _joined) delete entry;
    _joined.clear();
}

// Keeps out names that would match ordinary words: "Al" is too short, and "The" or "FOR" is
// refused in whatever case it is written.
bool TS_AgentGeneralizationThesaurus::IsValidName(TS_UString& name) {
    if (name.length() < 3) return false;
    return name.caseCompare(TS_UString("the"), U_FOLD_CASE_DEFAULT) != 0 &&
           name.caseCompare(TS_UString("for"), U_FOLD_CASE_DEFAULT) != 0;
}

void TS_AgentGeneralizationThesaurus::CreateFirstNameThesaurusEntry(TS_UString& name) {
    if (!IsValidName(name)) return;
    // The lock has to span the whole call, since CreateThesaurusEntry first looks for an equal
    // entry and then adds one.
    HV_LockSynch lock(*this, HV_LockSynch::WRITE_LOCK);
    CreateThesaurusEntry(AGEntry::FIRST_NAME, name);
}

void TS_AgentGeneralizationThesaurus::CreateLastNameThesaurusEntry(TS_UString& name) {
    if (!IsValidName(name)) return;
    HV_LockSynch lock(*this, HV_LockSynch::WRITE_LOCK);
    CreateThesaurusEntry(AGEntry::LAST_NAME, name);
}

// Searches both stores, the entry set first. It locks _joined_mtx itself, and that mutex is not
// recursive, so a caller must not already hold it.
TS_ThesaurusEntry* TS_AgentGeneralizationThesaurus::Held(TS_ThesaurusEntry& entry) {
    if (TS_ThesaurusEntry* held = AlreadyContains(entry)) return held;
    std::lock_guard<std::mutex> lock(_joined_mtx);
    const auto it = _joined.find(TS_ThesaurusEntrySingleHash::Key(entry));
    return it == _joined.end() ? nullptr : it->second;
}

// The entry maps the lower-cased name to the name as given: "Smith" becomes "smith" to "Smith". An
// equal entry that is already held is returned instead of a new one. Either way the caller does
// not own the result, and it is null if the held entry is of another class.
AGEntry* TS_AgentGeneralizationThesaurus::CreateThesaurusEntry(AGEntry::TS_GeneralizedAgentType type,
                                                               TS_UString& name) {
    TS_UString lower(name);
    lower.toLower();
    std::unique_ptr<AGEntry> entry(new AGEntry(TS_ConceptFrom(lower), TS_ConceptTo(name), g_ont_agent,
                                               g_uc_node_type_specific, TS_AGENT_GENERALIZATION_THESAURUS, false,
                                               type));
    if (type != AGEntry::JOINED_NAME) {
        // Names from thesaurus rows: the caller holds the write lock.
        if (TS_ThesaurusEntry* held = Held(*entry)) return dynamic_cast<AGEntry*>(held);
        // Added before the release, so that the unique_ptr still frees the entry if adding throws.
        AddThesaurusEntry(entry.get());
        return entry.release();
    }
    // Joined names are made while readers use the entry set: they go to a
    // store of their own, so the same pair gives one entry for the whole run.
    if (TS_ThesaurusEntry* held = AlreadyContains(*entry)) return dynamic_cast<AGEntry*>(held);
    std::lock_guard<std::mutex> lock(_joined_mtx);
    const TS_UString key = TS_ThesaurusEntrySingleHash::Key(*entry);
    // Find and emplace share one lock. If two threads join John and Smith at once, the second
    // finds the first one's entry, and its own copy is freed with the unique_ptr.
    const auto it = _joined.find(key);
    if (it != _joined.end()) return it->second;
    _joined.emplace(key, entry.get());
    return entry.release();
}

std::size_t TS_AgentGeneralizationThesaurus::JoinedCount() {
    std::lock_guard<std::mutex> lock(_joined_mtx);
    return _joined.size();
}

// Accepts a word that is not yet replaced or removed and that title-casing leaves unchanged, so
// "smith" is not taken for a name.
bool TS_AgentGeneralizationThesaurus::ValidateEntry(TS_Engine& /*engine*/, std::vector<TS_TextEntry*>& entries,
                                                    unsigned position) {
    const TS_TextEntry& entry = *entries.at(position);
    if (entry.HasFlag(TS_TextEntry::ReplacedFlags | TS_TextEntry::RemovedFlags)) return false;
    if (position == 0) return false;
    const TS_Element& element = *entry.Element();
    TS_UString title(element.Text());
    TitleCase(title);
    if (title != element.Text()) return false;
    // A capital at the start of a sentence is no sign of a name.
    return !element.HasFlag(TS_Element::StartOfSentenceFlag);
}

// In "met John Smith", John has nothing to join and is replaced alone. Smith then finds John on
// its left, and John's entry takes John_Smith. This works only if John is handled first, since an
// earlier part counts only once it is replaced.
void TS_AgentGeneralizationThesaurus::FoundMatch(TS_Engine& engine, std::vector<TS_TextEntry*>& entries,
                                                 unsigned position, TS_ThesaurusEntry& entry) {
    try {
        auto* name = dynamic_cast<AGEntry*>(&entry);
        if (name == nullptr || !ValidateEntry(engine, entries, position)) return;
        bool reversed = false;
        const unsigned beginning = FindBeginingOfName(engine, entries, position, reversed);
        if (beginning == kNoMatch) {
            entries.at(position)->UniversalThesaurusReplace(name);
            return;
        }
        if (AGEntry* joined = JoinNames(engine, entries, position, beginning, *name, reversed))
            entries.at(beginning)->UniversalThesaurusReplace(joined);
    } catch (...) {
        RethrowAs("AgentGeneralizationThesaurus found match", false);
    }
}

namespace {

// Joined entries are created with this same thesaurus type, so a joined name counts as a part too.
bool IsNamePart(const TS_TextEntry& entry) {
    return entry.HasFlag(TS_TextEntry::ReplacedFlags) && entry.ThesaurusEntry() != nullptr &&
           entry.ThesaurusEntry()->Type() == TS_AGENT_GENERALIZATION_THESAURUS;
}

}  // namespace

// Walks left past spaces, removed words and at most one comma; the first other entry decides.
// "John Smith" gives John's index with reversed false, and "Smith, John" gives Smith's index with
// reversed true. Anything but a name part gives kNoMatch.
unsigned TS_AgentGeneralizationThesaurus::FindBeginingOfName(TS_Engine& engine, std::vector<TS_TextEntry*>& entries,
                                                             unsigned position, bool& reversed) {
    if (position == 0) return kNoMatch;
    bool comma = false;
    for (unsigned i = position; i-- > 0;) {
        const TS_TextEntry& entry = *entries.at(i);
        const TS_Element& element = *entry.Element();
        if (element.Space()) continue;
        if (element.Text() == g_uc_comma) {
            if (comma || i == 0) return kNoMatch;
            comma = true;
            continue;
        }
        // Tested after the comma, so a comma flagged as removed still marks a reversed name.
        if (entry.HasFlag(TS_TextEntry::RemovedFlags)) continue;
        if (!IsNamePart(entry)) return kNoMatch;
        if (comma) {
            // In "Smith, John, and Mary" the commas separate people, so John must not be joined to
            // Smith.
            if (PartOfList(engine, entries, position)) return kNoMatch;
            reversed = true;
            return i;
        }
        reversed = false;
        return i;
    }
    return kNoMatch;
}

// Looks right of the match for a comma followed by "and" or by a name already held. "John, Mary"
// is a list if Mary is held; "John, who" is not, nor is "John went", which has no comma.
bool TS_AgentGeneralizationThesaurus::PartOfList(TS_Engine& /*engine*/, std::vector<TS_TextEntry*>& entries,
                                                 unsigned position) {
    if (position + 1 >= entries.size()) return false;
    bool comma = false;
    for (std::size_t i = position + 1; i < entries.size(); ++i) {
        const TS_TextEntry& entry = *entries[i];
        const TS_Element& element = *entry.Element();
        if (element.Space()) continue;
        if (element.Text() == g_uc_comma) {
            if (comma) return false;
            comma = true;
            continue;
        }
        if (!comma) return false;
        static const TS_UString kAnd("and");
        if (element.Text() == kAnd) return true;
        // A temporary entry, made only to look the word up.
        AGEntry probe(entry);
        return Held(probe) != nullptr;
    }
    return false;
}

AGEntry* TS_AgentGeneralizationThesaurus::JoinNames(TS_Engine& /*engine*/, std::vector<TS_TextEntry*>& entries,
                                                    unsigned position, unsigned beginning, AGEntry& entry,
                                                    bool reversed) {
    try {
        // Flags everything after the first part, the matched word included, so that the joined
        // name stands once, at beginning.
        for (unsigned i = beginning + 1; i <= position; ++i) entries.at(i)->SetFlag(TS_TextEntry::UniversalRemovedFlag);
        const TS_TextEntry& first = *entries.at(beginning);
        if (!IsNamePart(first)) return nullptr;
        const TS_UString& before = first.ThesaurusEntry()->ConceptTo().Text();
        const TS_UString& matched = entry.ConceptTo().Text();
        static const TS_UString kJoin("_");
        // For "Smith, John" the earlier part is Smith and the match is John, so the order is
        // swapped to give John_Smith.
        TS_UString joined = reversed ? matched + kJoin + before : before + kJoin + matched;
        return CreateThesaurusEntry(AGEntry::JOINED_NAME, joined);
    } catch (...) {
        RethrowAs("JoinNames", false);
    }
}

}  // namespace halvorn
