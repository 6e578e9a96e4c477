/*
 * Keeps the scores, node class and thesaurus entry of one text element behind two machine words,
 * allocating only when there is something to store. The state word starts at zero and grows one
 * way, possibly skipping stages: a tagged origin pointer, a tagged Scores block, then a full
 * State. MutableScores and MutableState make these steps and carry earlier data over, while
 * getters answer for an absent stage with defaults. The thesaurus replacements share Replace,
 * which changes the element, links the thesaurus entry and updates the flags. An origin must be
 * registered with CreateOriginSentimentEntry before its sentiment is read or written, or the
 * access throws.
 */
#include "tessarin/language/ts_text_entry.h"

#include <cmath>
#include <memory>
#include <new>

#include "hv_utils/hv_logger.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_network_printers.h"
#include "tessarin/network/ts_node_type.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"

// The messages are the exception formats themselves, so that the plain
// description carries the text too.
#define TS_MAP_MISSING "Sentiment map not initialized yet an origin sentiment was requested"
// Both messages are passed as printf-style formats, so neither may contain a percent sign.
#define TS_RECORD_MISSING "There was no sentiment score for the text entry and origin"

namespace halvorn {

// Two words of 8 bytes make 16. A further data member or a first virtual method breaks the build
// here, so extra data belongs in Scores or State.
static_assert(sizeof(TS_TextEntry) == 16 && sizeof(void*) == 8, "an entry is two 64-bit words");

namespace {

const TS_Ontology& UnknownOntology() {
    static const TS_Ontology unknown;
    return unknown;
}

bool Unknown(const TS_Ontology& ontology) {
    return ontology.Type() == TS_Ontology::UNKNOWN && !ontology.HasID();
}

// +0.0 is what an entry holds before anything is written.
bool PositiveZero(double value) {
    // -0.0 == 0.0 is true, so the sign bit is tested as well; a negative zero is therefore stored
    // and not skipped as a default.
    return value == 0.0 && !std::signbit(value);
}

}  // namespace

TS_TextEntry::State::~State()
{
    // The ontology is either a copy made by the constructor or a pointer to the one of a thesaurus
    // entry; only the copy may be deleted.
    if (owns_ontology) delete ontology;
}

void* TS_TextEntry::Scores::operator new(std::size_t size) { return TS_SmallBlocks::Allocate(size); }
void TS_TextEntry::Scores::operator delete(void* block, std::size_t size) noexcept { TS_SmallBlocks::Free(block, size); }
void* TS_TextEntry::State::operator new(std::size_t size) { return TS_SmallBlocks::Allocate(size); }
void TS_TextEntry::State::operator delete(void* block, std::size_t size) noexcept { TS_SmallBlocks::Free(block, size); }

std::uint64_t TS_TextEntry::Packed(const void* address)
{
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    // The words also hold tag or flag bits, so an address that uses bits outside kAddress cannot
    // be stored and is refused.
    if ((value & ~kAddress) != 0) throw std::bad_alloc();
    return value;
}

TS_TextEntry::TS_TextEntry(TS_Element& element) : _element_word(Packed(&element))
{
}

TS_TextEntry::TS_TextEntry(TS_Element& element, const TS_Ontology& ontology) : _element_word(Packed(&element))
{
    // No state is needed, since Ontology() already answers with the shared unknown one.
    if (Unknown(ontology)) return;
    State& state = MutableState();
    state.ontology = new TS_Ontology(ontology);
    state.owns_ontology = true;
}

TS_TextEntry::~TS_TextEntry()
{
    delete StateOf();
    delete ScoresOf();
    if ((ElementBits() & kOwnsElement) != 0) delete Element();
}

TS_TextEntry::Scores& TS_TextEntry::MutableScores()
{
    if (State* state = StateOf()) return state->scores;
    if (Scores* scores = ScoresOf()) return *scores;
    auto* scores = new Scores();
    // Carries a bare registration into the new block, because the block's address is about to take
    // its place in the state word.
    if (const TS_Origin* only = RegisteredOnly()) scores->origin = const_cast<TS_Origin*>(only);
    try {
        SetStateBits(reinterpret_cast<std::uintptr_t>(scores) | kScoresTag);
    } catch (...) {
        delete scores;
        throw;
    }
    return *scores;
}

TS_TextEntry::State& TS_TextEntry::MutableState()
{
    if (State* state = StateOf()) return *state;
    std::unique_ptr<State> made(new State());
    Packed(made.get());  // before anything changes
    if (const Scores* scores = ScoresOf()) {
        // The block is copied and then freed, so references obtained earlier from MutableScores or
        // TextEntrySentiment no longer hold after the step to State.
        made->scores = *scores;
        delete scores;
    } else if (const TS_Origin* only = RegisteredOnly()) {
        made->scores.origin = const_cast<TS_Origin*>(only);
    }
    SetStateBits(reinterpret_cast<std::uintptr_t>(made.get()));
    made.release();
    return *StateOf();
}

TS_Element& TS_TextEntry::WritableElement()
{
    // A shared element can stand behind other entries too, so an edit goes to a copy that this
    // entry owns and its destructor deletes. The copy gets its marks separately, through SetFlags.
    if ((ElementBits() & kSharedElement) != 0) {
        std::unique_ptr<TS_Element> own(TS_ElementFactory::CreateElement(*Element()));
        own->SetFlags(Element()->Flags());
        SetElement(own.get());
        own.release();
        SetElementBits(kOwnsElement);
    }
    return *Element();
}

void TS_TextEntry::Replace(TS_ThesaurusEntry* entry, ElementReplace replace, std::uint32_t cleared,
                           std::uint32_t set)
{
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Thesaurus entry is null\n");
    // The element goes first: when it refuses the replacement (a space), the
    // entry has not changed at all.
    (Element()->*replace)(entry->ConceptTo().Text());
    ClearMetaText();
    ThesaurusReplace(entry);
    // An entry marked universal that gets a domain replacement ends with only the domain flag of
    // the two. The modulator, connector, negation, emoticon and emoji replacements clear nothing,
    // so their flags add to those present.
    SetFlags((Flags() & ~cleared) | set);
}

void TS_TextEntry::UniversalThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::UniversalThesaurusReplace, DomainReplacedFlag, UniversalReplacedFlag);
}

void TS_TextEntry::DomainThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::DomainThesaurusReplace,
            UniversalReplacedFlag | EmoticonReplacedFlag | EmojiReplacedFlag, DomainReplacedFlag);
}

void TS_TextEntry::ModulatorThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::ModulatorThesaurusReplace, 0, ModulatorReplacedFlag);
}

void TS_TextEntry::ConnectorThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::ConnectorThesaurusReplace, 0, ConnectorReplacedFlag);
}

void TS_TextEntry::NegationThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::NegationThesaurusReplace, 0, NegationReplacedFlag);
}

void TS_TextEntry::EmoticonThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::EmoticonThesaurusReplace, 0, EmoticonReplacedFlag);
}

void TS_TextEntry::EmojiThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::EmojiThesaurusReplace, 0, EmojiReplacedFlag);
}

void TS_TextEntry::ThesaurusReplace(TS_ThesaurusEntry* entry)
{
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Thesaurus entry is null\n");
    SetThesaurusEntry(entry);
    // The thesaurus entry outlives the entry: its node class is shown, not copied.
    State& state = MutableState();
    // A copy of our own is freed before the pointer moves to the thesaurus entry's ontology.
    // owns_ontology must be false from then on, or ~State would delete an object that belongs to
    // the thesaurus entry.
    if (state.owns_ontology) delete state.ontology;
    state.owns_ontology = false;
    state.ontology = &entry->Ontology();
    MakeMetaText();
}

void TS_TextEntry::SetThesaurusEntry(TS_ThesaurusEntry* entry)
{
    if (entry == nullptr) {
        // Null unlinks the thesaurus entry but leaves the ontology and the overall score, and it
        // makes no State for an entry that has none.
        if (State* state = StateOf()) state->thesaurus = nullptr;
        return;
    }
    State& state = MutableState();
    state.thesaurus = entry;
    if (entry->AffectMeanSet()) state.scores.overall.SetScore(entry->AffectMean());
}

TS_ThesaurusEntry* TS_TextEntry::ThesaurusEntry() const
{
    const State* state = StateOf();
    return state != nullptr ? state->thesaurus : nullptr;
}

const TS_Ontology& TS_TextEntry::Ontology() const
{
    const State* state = StateOf();
    return state != nullptr && state->ontology != nullptr ? *state->ontology : UnknownOntology();
}

void TS_TextEntry::MakeMetaText()
{
    ClearFlag(OwnsMetaTextFlag);
}

void TS_TextEntry::ClearMetaText()
{
    ClearFlag(OwnsMetaTextFlag);
}

double TS_TextEntry::AffectMean() const
{
    const TS_ThesaurusEntry* thesaurus = ThesaurusEntry();
    if (thesaurus != nullptr && thesaurus->AffectMeanSet()) return thesaurus->AffectMean();
    // 0.0 stands for an unset mean as well as for a mean of zero; HasAffectMean tells them apart.
    return 0.0;
}

bool TS_TextEntry::HasAffectMean() const
{
    const TS_ThesaurusEntry* thesaurus = ThesaurusEntry();
    return thesaurus != nullptr && thesaurus->AffectMeanSet();
}

const std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_Attribute*>* TS_TextEntry::Attributes() const
{
    const TS_ThesaurusEntry* thesaurus = ThesaurusEntry();
    if (thesaurus != nullptr && thesaurus->HasValidAttributes()) return &thesaurus->Attributes().Attributes();
    return nullptr;
}

bool TS_TextEntry::HasValidAttributes() const
{
    const TS_ThesaurusEntry* thesaurus = ThesaurusEntry();
    return thesaurus != nullptr && thesaurus->HasValidAttributes();
}

TS_UString TS_TextEntry::NodeTypeString() const
{
    const TS_ThesaurusEntry* thesaurus = ThesaurusEntry();
    if (thesaurus != nullptr) return thesaurus->NodeTypeString();
    return TS_NodeType::ToString(TS_NodeType(TS_NodeType::GENERIC));
}

bool TS_TextEntry::UniversalTranslationReplaceDelete() const
{
    const TS_ThesaurusEntry* thesaurus = ThesaurusEntry();
    return thesaurus != nullptr && thesaurus->ReplaceDelete();
}

std::size_t TS_TextEntry::OriginSentimentCount() const
{
    std::size_t count = 0;
    ForEachOriginSentiment([&](const TS_Origin*, const TS_TextEntrySentiment&) { ++count; });
    return count;
}

void TS_TextEntry::CreateOriginSentimentEntry(TS_Origin* origin)
{
    // The first origin of an entry that holds nothing else takes no state:
    // a text registers every entry of a string under the string's origin.
    if (StateBits() == 0 && origin != nullptr && (reinterpret_cast<std::uintptr_t>(origin) & kTags) == 0) {
        // Traced for origins A, B and C on a new entry: A goes into the state word alone; B makes
        // a Scores block with A in it, then a State whose more list starts with B; C is appended
        // to that list.
        SetStateBits(reinterpret_cast<std::uintptr_t>(origin) | kOriginTag);
        return;
    }
    if (RegisteredOnly() == origin || FindRecord(origin) != nullptr) return;
    Scores& scores = MutableScores();
    // The slot is still free when an overall score was written before the first origin came.
    if (scores.origin == nullptr && origin != nullptr) {
        scores.origin = origin;
        return;
    }
    State& state = MutableState();
    if (!state.more) state.more.reset(new std::vector<std::pair<TS_Origin*, TS_TextEntrySentiment>>());
    state.more->emplace_back(origin, TS_TextEntrySentiment());
}

TS_TextEntrySentiment* TS_TextEntry::FindRecord(const TS_Origin* origin) const
{
    Scores* scores = ScoresOf();
    State* state = StateOf();
    if (state != nullptr) scores = &state->scores;
    // An unused slot holds a null origin, so a null argument must not match it.
    if (scores != nullptr && origin != nullptr && scores->origin == origin) return &scores->record;
    if (state != nullptr && state->more)
        for (auto& record : *state->more)
            if (record.first == origin) return &record.second;
    return nullptr;
}

// Ends in an exception on every path, which is why both TextEntrySentiment overloads can finish
// with this call and no return.
void TS_TextEntry::MissingRecord(const TS_Origin* origin, bool logged) const
{
    if (OriginSentimentCount() == 0) {
        HV_LogLine() << "<TESSARIN ERROR>: " << TS_MAP_MISSING << std::endl;
        throw TS_Exception(__LINE__, __FILE__, TS_MAP_MISSING);
    }
    if (logged) {
        HV_LogLine log;
        log << "<TESSARIN ERROR>: "
            << "There was no sentiment score for the text entry " << *this << " and origin ";
        if (origin != nullptr) log << *origin;
        log << '\n' << std::endl;
    }
    throw TS_Exception(__LINE__, __FILE__, TS_RECORD_MISSING);
}

TS_TextEntrySentiment& TS_TextEntry::TextEntrySentiment(TS_Origin* origin)
{
    // A bare registration has no record to refer to, so the writable form makes a block for it;
    // the const form below returns a shared default record and allocates nothing.
    if (RegisteredOnly() == origin && origin != nullptr) MutableScores();
    if (TS_TextEntrySentiment* record = FindRecord(origin)) return *record;
    MissingRecord(origin, false);
}

const TS_TextEntrySentiment& TS_TextEntry::TextEntrySentiment(TS_Origin* origin) const
{
    static const TS_TextEntrySentiment zero;
    if (RegisteredOnly() == origin && origin != nullptr) return zero;
    if (const TS_TextEntrySentiment* record = FindRecord(origin)) return *record;
    MissingRecord(origin, true);
}

void TS_TextEntry::SetSentimentScore(double score, TS_Origin* origin)
{
    if (origin == nullptr) {
        // An entry without scores already counts as zero, so setting 0.0 on a new entry allocates
        // nothing, while 0.5 makes a Scores block.
        if (StateBits() == 0 && PositiveZero(score)) return;
        if (RegisteredOnly() != nullptr && PositiveZero(score)) return;
        MutableScores().overall.SetScore(score);
        return;
    }
    // Writing what a bare registration already reads changes nothing.
    if (RegisteredOnly() == origin && PositiveZero(score)) return;
    TextEntrySentiment(origin).SetScore(score);
}

void TS_TextEntry::SetUncertainty(double uncertainty, TS_Origin* origin)
{
    if (origin == nullptr) {
        if (StateBits() == 0 && PositiveZero(uncertainty)) return;
        if (RegisteredOnly() != nullptr && PositiveZero(uncertainty)) return;
        MutableScores().overall.SetUncertainty(uncertainty);
        return;
    }
    if (RegisteredOnly() == origin && PositiveZero(uncertainty)) return;
    TextEntrySentiment(origin).SetUncertainty(uncertainty);
}

double TS_TextEntry::Uncertainty(TS_Origin* origin) const
{
    if (origin == nullptr) {
        const Scores* scores = StateOf() != nullptr ? &StateOf()->scores : ScoresOf();
        return scores != nullptr ? scores->overall.Uncertainty() : 0.0;
    }
    if ((StateBits() & kTags) == kOriginTag && RegisteredOnly() == origin) return 0.0;
    if (const Scores* scores = ScoresOf())
        if (scores->origin == origin) return scores->record.Uncertainty();
    // Reached for an entry with a State, or for an origin that is not registered, which throws.
    return TextEntrySentiment(origin).Uncertainty();
}

std::ostream& operator<<(std::ostream& out, const TS_TextEntry& entry)
{
    out << entry.Element()->Text() << " " << entry.Ontology();
    return out;
}

// The texts are joined without a separator, so "a", " " and "b" print as " [ a b ] ". The vector
// must hold no null pointers.
std::ostream& operator<<(std::ostream& out, const std::vector<TS_TextEntry*>& entries)
{
    out << " [ ";
    for (const TS_TextEntry* entry : entries) out << entry->Element()->Text();
    out << " ] ";
    return out;
}

}  // namespace halvorn
