// Text entries: one token of a text as the pipeline sees it. An entry points
// at the element the tokenizer made and records what happened to the token
// afterwards: thesaurus replacements (with the replacing entry's node class,
// affect mean and attributes), removal by a multi-word match, deletion by a
// delete list or the number remover, and its sentiment score and uncertainty
// over the whole text and per origin.
#ifndef TESSARIN_TS_TEXT_ENTRY_H
#define TESSARIN_TS_TEXT_ENTRY_H

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "tessarin/thesauri/ts_attribute.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Element;
class TS_Origin;
class TS_ThesaurusEntry;
class TS_UFile;

// Sentiment score and uncertainty of one entry, over the whole text or one origin.
// A plain pair of numbers, one per scored word of a text: no base class.
class TS_TextEntrySentiment {
public:
    TS_TextEntrySentiment() = default;
    TS_TextEntrySentiment(const TS_TextEntrySentiment&) = default;
    TS_TextEntrySentiment& operator=(const TS_TextEntrySentiment&) = default;

    double Score() const { return _score; }
    double Uncertainty() const { return _uncertainty; }
    void SetScore(double score) { _score = score; }
    void SetUncertainty(double uncertainty) { _uncertainty = uncertainty; }

private:
    double _score = 0.0;
    double _uncertainty = 0.0;
};

// An entry is kept small, since a text makes one per token: what only some
// entries carry (a thesaurus entry, a node class, sentiment, origin records)
// sits in a separate state made when it is first needed, and the entry is
// two words, the element's address and the state's, each carrying half of
// the flags in its top 16 bits (user-space addresses lie below 2^48 on the
// 64-bit platforms the program runs on; one that does not fails the text as
// an allocation failure).
class TS_TextEntry {
public:
    // State bits. Replaced: a thesaurus put its concept in the token's place.
    // Removed: a multi-word match starting at an earlier token swallowed it.
    // Deleted: a delete list or the number remover dropped it.
    static constexpr std::uint32_t UniversalDeletedFlag = 0x00001;
    static constexpr std::uint32_t DomainDeletedFlag = 0x00002;
    static constexpr std::uint32_t UniversalReplacedFlag = 0x00004;
    static constexpr std::uint32_t UniversalRemovedFlag = 0x00008;
    static constexpr std::uint32_t DomainReplacedFlag = 0x00010;
    static constexpr std::uint32_t DomainRemovedFlag = 0x00020;
    static constexpr std::uint32_t NumberDeletedFlag = 0x00040;
    static constexpr std::uint32_t OwnsMetaTextFlag = 0x00100;
    static constexpr std::uint32_t ModulatorReplacedFlag = 0x00200;
    static constexpr std::uint32_t ModulatorRemovedFlag = 0x00400;
    static constexpr std::uint32_t ConnectorReplacedFlag = 0x00800;
    static constexpr std::uint32_t ConnectorRemovedFlag = 0x01000;
    static constexpr std::uint32_t EmoticonReplacedFlag = 0x02000;
    static constexpr std::uint32_t EmoticonRemovedFlag = 0x04000;
    static constexpr std::uint32_t EmojiReplacedFlag = 0x08000;
    static constexpr std::uint32_t EmojiRemovedFlag = 0x10000;
    static constexpr std::uint32_t NegationReplacedFlag = 0x20000;
    static constexpr std::uint32_t NegationRemovedFlag = 0x40000;
    static constexpr std::uint32_t OriginEntryFlag = 0x80000;     // stands for an origin
    static constexpr std::uint32_t DocumentEntryFlag = 0x100000;  // stands for a document

    // Unions the readers test with HasFlag.
    static constexpr std::uint32_t ReplacedFlags =
        UniversalReplacedFlag | DomainReplacedFlag | ModulatorReplacedFlag | ConnectorReplacedFlag |
        NegationReplacedFlag | EmoticonReplacedFlag | EmojiReplacedFlag;
    // An entry with any of these is not a concept of its own.
    static constexpr std::uint32_t RemovedFlags =
        UniversalRemovedFlag | DomainRemovedFlag | ModulatorRemovedFlag | ConnectorRemovedFlag |
        EmoticonRemovedFlag | EmojiRemovedFlag | NegationRemovedFlag;
    static constexpr std::uint32_t DeletedFlags =
        UniversalDeletedFlag | DomainDeletedFlag | NumberDeletedFlag;
    // An entry with any of these may not become a network node.
    static constexpr std::uint32_t RemovedOrDeletedFlags = RemovedFlags | DeletedFlags;
    // Entries that are not tokens of the text.
    static constexpr std::uint32_t OriginOrDocumentFlags = OriginEntryFlag | DocumentEntryFlag;

    // Flags 0, no thesaurus entry, node class unknown without id (or a copy of
    // `ontology`), zero sentiment; the meta text is the element's text.
    explicit TS_TextEntry(TS_Element& element);
    TS_TextEntry(TS_Element& element, const TS_Ontology& ontology);
    TS_TextEntry(const TS_TextEntry&) = delete;
    TS_TextEntry& operator=(const TS_TextEntry&) = delete;
    // Leaves the element, the thesaurus entry and the origins alone.
    ~TS_TextEntry();

    // The replace family: give the element the concept of `entry`, take over
    // the entry's node class and affect mean, and update the replacement
    // flags (universal and domain hide each other; domain also hides emoticon
    // and emoji). A null entry throws TS_Exception; so does a space element,
    // and in both cases the text entry is unchanged.
    void UniversalThesaurusReplace(TS_ThesaurusEntry* entry);
    void DomainThesaurusReplace(TS_ThesaurusEntry* entry);
    void ModulatorThesaurusReplace(TS_ThesaurusEntry* entry);
    void ConnectorThesaurusReplace(TS_ThesaurusEntry* entry);
    void NegationThesaurusReplace(TS_ThesaurusEntry* entry);
    void EmoticonThesaurusReplace(TS_ThesaurusEntry* entry);
    void EmojiThesaurusReplace(TS_ThesaurusEntry* entry);

    // Records `entry`, takes its affect mean (when set) as the overall score,
    // copies its node class and rebuilds the meta text; element and flags stay.
    void ThesaurusReplace(TS_ThesaurusEntry* entry);
    // Records `entry` and takes its affect mean (when set) as the overall
    // score; nothing else changes. A null entry is recorded as none.
    void SetThesaurusEntry(TS_ThesaurusEntry* entry);

    // The meta text is always the element's current text: an entry never owns
    // one, so these only clear OwnsMetaTextFlag.
    void MakeMetaText();
    void ClearMetaText();

    // Facts of the recorded thesaurus entry, with defaults when there is none.
    double AffectMean() const;
    bool HasAffectMean() const;
    const std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_Attribute*>* Attributes() const;
    bool HasValidAttributes() const;
    TS_UString NodeTypeString() const;
    bool UniversalTranslationReplaceDelete() const;

    // Origin records exist only for origins registered here; a null origin
    // always means the whole text.
    void CreateOriginSentimentEntry(TS_Origin* origin);
    TS_TextEntrySentiment& TextEntrySentiment(TS_Origin* origin);
    const TS_TextEntrySentiment& TextEntrySentiment(TS_Origin* origin) const;
    void SetSentimentScore(double score, TS_Origin* origin);
    void SetUncertainty(double uncertainty, TS_Origin* origin);
    double SentimentScore(TS_Origin* origin) const;
    double Uncertainty(TS_Origin* origin) const;
    // The number of origins registered, and their records in the order they
    // were registered: f(const TS_Origin*, const TS_TextEntrySentiment&).
    std::size_t OriginSentimentCount() const;
    template <typename F>
    void ForEachOriginSentiment(F f) const;

    // Writes the per-text summary table of `entries` to the open `file`.
    static void WriteFile(TS_UFile& file, std::vector<TS_TextEntry*>& entries);

    TS_Element* Element() const { return reinterpret_cast<TS_Element*>(_element_word & kElementAddress); }
    // The element, made the entry's own first when it shares one with other
    // entries (the single spaces of a text share one): for changing its marks.
    TS_Element& WritableElement();
    std::uint32_t Flags() const {
        return static_cast<std::uint32_t>((_element_word >> kFlagShift) << 16 | _state_word >> kFlagShift);
    }
    void SetFlags(std::uint32_t flags) {
        _element_word = (_element_word & kAddress) | static_cast<std::uint64_t>(flags >> 16) << kFlagShift;
        _state_word = (_state_word & kAddress) | static_cast<std::uint64_t>(flags & 0xFFFFu) << kFlagShift;
    }
    // True when any bit of `flags` is set: each half tested where it lies.
    bool HasFlag(std::uint32_t flags) const {
        return ((_element_word & static_cast<std::uint64_t>(flags >> 16) << kFlagShift) |
                (_state_word & static_cast<std::uint64_t>(flags & 0xFFFFu) << kFlagShift)) != 0;
    }
    void SetFlag(std::uint32_t flags) { SetFlags(Flags() | flags); }
    void ClearFlag(std::uint32_t flags) { SetFlags(Flags() & ~flags); }
    // The thesaurus entry of the last replacement (not owned); null until then.
    TS_ThesaurusEntry* ThesaurusEntry() const;
    const TS_Ontology& Ontology() const;
    // The text under which the entry counts as a meta-network concept: the
    // element's current text.
    const TS_UString* MetaText() const { return &Element()->Text(); }

private:
    friend class TS_TokenStore;
    struct Scores;
    struct State;
    using ElementReplace = void (TS_Element::*)(const TS_UString&);
    void Replace(TS_ThesaurusEntry* entry, ElementReplace replace, std::uint32_t cleared, std::uint32_t set);
    // What the state word holds: nothing (0); the one origin registered and
    // nothing else (its address | 1); the scores of an entry that only
    // sentiment was written to (| 2); or the whole state.
    static constexpr std::uintptr_t kOriginTag = 1;
    static constexpr std::uintptr_t kScoresTag = 2;
    static constexpr std::uintptr_t kTags = 3;
    State* StateOf() const;
    Scores* ScoresOf() const;
    const TS_Origin* RegisteredOnly() const;
    // The scores, made from a bare registration when needed; a whole state's own.
    Scores& MutableScores();
    State& MutableState();
    TS_TextEntrySentiment* FindRecord(const TS_Origin* origin) const;
    // Throws (and logs) as a lookup of a missing record does.
    [[noreturn]] void MissingRecord(const TS_Origin* origin, bool logged) const;

    // The low bits of the element's word (elements are 8-byte aligned).
    static constexpr std::uint64_t kSharedElement = 1;  // the element is the store's shared space
    static constexpr std::uint64_t kOwnsElement = 2;    // the element was copied from it and is owned
    static constexpr unsigned kFlagShift = 48;
    static constexpr std::uint64_t kAddress = (std::uint64_t{1} << kFlagShift) - 1;
    static constexpr std::uint64_t kElementAddress = kAddress & ~(kSharedElement | kOwnsElement);

    // An address as the words keep it; throws std::bad_alloc for one they cannot.
    static std::uint64_t Packed(const void* address);
    void SetElement(TS_Element* element) { _element_word = (_element_word & ~kElementAddress) | Packed(element); }
    std::uint64_t ElementBits() const { return _element_word & (kSharedElement | kOwnsElement); }
    void SetElementBits(std::uint64_t bits) {
        _element_word = (_element_word & ~(kSharedElement | kOwnsElement)) | bits;
    }
    // What the state word holds besides the flags, as described at kTags.
    std::uintptr_t StateBits() const { return static_cast<std::uintptr_t>(_state_word & kAddress); }
    void SetStateBits(std::uintptr_t bits) {
        _state_word = (_state_word & ~kAddress) | Packed(reinterpret_cast<const void*>(bits));
    }

    std::uint64_t _element_word;
    std::uint64_t _state_word = 0;
};

// The overall record and the record of one origin (none when null); most
// scored words hold nothing else. Small blocks, not heap allocations.
struct TS_TextEntry::Scores {
    TS_Origin* origin = nullptr;
    TS_TextEntrySentiment record;
    TS_TextEntrySentiment overall;
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};

// The thesaurus entry, the node class, the scores and the records of
// further origins, in the order they were registered.
struct TS_TextEntry::State {
    TS_ThesaurusEntry* thesaurus = nullptr;
    const TS_Ontology* ontology = nullptr;  // null: unknown without id
    bool owns_ontology = false;
    Scores scores;
    std::unique_ptr<std::vector<std::pair<TS_Origin*, TS_TextEntrySentiment>>> more;
    ~State();
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};

// The accessors the sentiment passes call for every entry several times are
// defined here, so that the compiler can inline them.
inline TS_TextEntry::State* TS_TextEntry::StateOf() const {
    const std::uintptr_t state = StateBits();
    return state != 0 && (state & kTags) == 0 ? reinterpret_cast<State*>(state) : nullptr;
}

inline TS_TextEntry::Scores* TS_TextEntry::ScoresOf() const {
    const std::uintptr_t state = StateBits();
    return (state & kTags) == kScoresTag ? reinterpret_cast<Scores*>(state & ~kTags) : nullptr;
}

inline const TS_Origin* TS_TextEntry::RegisteredOnly() const {
    const std::uintptr_t state = StateBits();
    return (state & kTags) == kOriginTag ? reinterpret_cast<const TS_Origin*>(state & ~kTags) : nullptr;
}

inline double TS_TextEntry::SentimentScore(TS_Origin* origin) const {
    const State* state = StateOf();
    const Scores* scores = state != nullptr ? &state->scores : ScoresOf();
    if (origin == nullptr) return scores != nullptr ? scores->overall.Score() : 0.0;
    // The usual cases first: the one origin registered, bare or scored.
    if (RegisteredOnly() == origin) return 0.0;
    if (scores != nullptr && scores->origin == origin) return scores->record.Score();
    return TextEntrySentiment(origin).Score();
}

template <typename F>
void TS_TextEntry::ForEachOriginSentiment(F f) const {
    static const TS_TextEntrySentiment zero;
    if (const TS_Origin* only = RegisteredOnly()) {
        f(only, zero);
        return;
    }
    const Scores* scores = ScoresOf();
    if (const State* state = StateOf()) scores = &state->scores;
    if (scores != nullptr && scores->origin != nullptr) f(scores->origin, scores->record);
    if (const State* state = StateOf())
        if (state->more)
            for (const auto& record : *state->more) f(record.first, record.second);
}

// The element's current text, a space and the node class.
std::ostream& operator<<(std::ostream& out, const TS_TextEntry& entry);
// " [ ", every entry's current text with nothing between, " ] ".
std::ostream& operator<<(std::ostream& out, const std::vector<TS_TextEntry*>& entries);

}  // namespace halvorn

#endif  // TESSARIN_TS_TEXT_ENTRY_H
