/*
 * Counts the distinct concepts of a text, once by meta text and once by lowercase text, and
 * answers how often a node or entry occurs. Initialize feeds each valid entry, then the origins
 * and documents if asked, through TS_CountConcept, which either adds a concept or records one more
 * position on the known one. The sets hold pointers to concepts that live in the pools, and the
 * lookups search them with a temporary probe built from the node or entry. The node identifier
 * functors at the end are separate hash and equality pairs; each pair must read the same data.
 */
#include "tessarin/output/ts_concept_stats.h"

#include <array>
#include <memory>

#include "hv_utils/hv_logger.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_net_builder.h"
#include "tessarin/network/ts_network_printers.h"
#include "tessarin/network/ts_node.h"
#include "tessarin/language/ts_text_entry.h"

namespace halvorn {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// Mixes in a whole 16-bit unit per step, and takes the running hash so that calls can be chained.
// An empty text returns h unchanged.
std::uint64_t FnvStep(std::uint64_t h, const TS_UString& text) {
    const int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) h = (h ^ static_cast<std::uint64_t>(text.charAt(i))) * kFnvPrime;
    return h;
}

// The hash of each class without an id of its own (its ID() is the class
// name), worked out once rather than for every concept.
std::uint64_t ClassHash(TS_Ontology::Ontology_e type) {
    // The values from 0 to UNKNOWN must all be classes, since hashing one reaches
    // TS_Ontology::ToString, which throws on anything else. A class numbered above UNKNOWN would
    // miss the table and be hashed on each call.
    static const std::array<std::uint64_t, TS_Ontology::UNKNOWN + 1> hashes = [] {
        std::array<std::uint64_t, TS_Ontology::UNKNOWN + 1> made{};
        for (std::uint32_t t = 0; t < made.size(); ++t)
            made[t] = TS_OntologyHash()(TS_Ontology(static_cast<TS_Ontology::Ontology_e>(t)));
        return made;
    }();
    if (type < hashes.size()) return hashes[type];
    return TS_OntologyHash()(TS_Ontology(type));
}

}  // namespace

template <typename Concept>
void TS_CountConcept(TS_UniqueConceptSet& set, TS_ConceptPool<Concept>& pool, const TS_TextEntry& entry,
                     unsigned int position) {
    // The concept to add is made before the search, so that a new one costs
    // one search; when the text is known already it is freed again.
    Concept* made = pool.Make(entry);
    // The set compares contents, not addresses. If a text first seen at position 2 returns at 7,
    // insert yields the first concept, the new one is freed and the first ends with positions 2
    // and 7. After FreeLast `made` dangles, so only `it` may be used, and no other Make may come
    // between.
    const auto [it, added] = set.insert(made);
    if (!added) pool.FreeLast();
    // The members were made non-const in the pool, so dropping the set's
    // const to record a position is sound.
    const_cast<TS_UniqueConcept*>(*it)->_positions.push_back(position);
}

// The template's body is in this source file, so code elsewhere can link only to the
// instantiations named here; a further concept type needs its own.
template void TS_CountConcept<TS_UniqueMetaConcept>(TS_UniqueConceptSet&, TS_ConceptPool<TS_UniqueMetaConcept>&,
                                                    const TS_TextEntry&, unsigned int);
template void TS_CountConcept<TS_UniqueSemanticConcept>(TS_UniqueConceptSet&,
                                                        TS_ConceptPool<TS_UniqueSemanticConcept>&,
                                                        const TS_TextEntry&, unsigned int);

TS_Ontology::Ontology_e TS_UniqueConcept::Ontology() const {
    return _entry->Ontology().Type();
}

const TS_UString& TS_UniqueSemanticConcept::Text() const {
    return _entry->Element()->LCText();
}

const TS_UString& TS_UniqueMetaConcept::Text() const {
    return *_entry->MetaText();
}

std::uint64_t TS_UniqueConceptHash::operator()(const TS_UniqueConcept* concept) const {
    const std::uint64_t t = TS_UStringHash()(concept->Text());
    const std::uint64_t g = ClassHash(concept->Ontology());
    return (g ^ ((t ^ kFnvOffset) * kFnvPrime)) * kFnvPrime;
}

// Looks at the class but not at an ontology's own id, so entries with the same text and class
// count as one concept even if their ids differ. The hash leaves the id out too.
bool TS_UniqueConceptCompare::operator()(const TS_UniqueConcept* a,
                                         const TS_UniqueConcept* b) const {
    return a->Ontology() == b->Ontology() && a->Text() == b->Text();
}

TS_ConceptStats::TS_ConceptStats() = default;

TS_ConceptStats::~TS_ConceptStats() {
    ClearStats();
}

// The sets go first because they point at concepts in the pools; the other order would leave them
// holding freed ones for a while.
void TS_ConceptStats::ClearStats() {
    _meta_concepts.clear();
    _semantic_concepts.clear();
    _meta_pool.Clear();
    _semantic_pool.Clear();
}

// Adds to the counts already present, so without ClearStats in between, a second call on the same
// entries records their positions again.
void TS_ConceptStats::Initialize(TS_Engine& engine, const std::vector<TS_TextEntry*>& entries,
                                 bool countOrigins, bool countDocuments) {
    const unsigned int n = static_cast<unsigned int>(entries.size());
    const std::size_t room = TS_ConceptRoom(_meta_concepts.size() + n + (countOrigins ? engine._origins.size() : 0) +
                                            (countDocuments ? engine._documents.size() : 0));
    _meta_concepts.reserve(room);
    _semantic_concepts.reserve(room);
    for (unsigned int i = 0; i < n; ++i) {
        // A skipped entry still uses up its index, which keeps each recorded position a true index
        // into `entries`.
        if (!TS_NetBuilder::ValidNodeConcept(*entries[i])) continue;
        AddMetaConcept(*entries[i], i);
        AddSemanticConcept(*entries[i], i);
    }
    // Positions past the entries never index them: they stand for the
    // origin and document nodes.
    unsigned int position = n;
    // With 3 entries, 2 origins and 1 document, the entries have positions 0 to 2, the origins 4
    // and 5 and the document 6; 3 stays unused.
    if (countOrigins) {
        for (const TS_Origin* origin : engine._origins) {
            ++position;
            AddMetaConcept(origin->_origin_entry, position);
            AddSemanticConcept(origin->_origin_entry, position);
        }
    }
    if (countDocuments) {
        for (const TS_Document* document : engine._documents) {
            ++position;
            AddMetaConcept(document->_document_entry, position);
            AddSemanticConcept(document->_document_entry, position);
        }
    }
}

void TS_ConceptStats::AddMetaConcept(const TS_TextEntry& entry, unsigned int position) {
    TS_CountConcept(_meta_concepts, _meta_pool, entry, position);
}

void TS_ConceptStats::AddSemanticConcept(const TS_TextEntry& entry, unsigned int position) {
    TS_CountConcept(_semantic_concepts, _semantic_pool, entry, position);
}

// Builds a throwaway element and entry so that the node can be looked up like a counted concept.
// Both are locals, which keeps them alive while the probe reads its text through them.
unsigned int TS_ConceptStats::SemanticFrequency(const TS_Node& node) const {
    TS_EntryElement element(node.NodeIdLC());
    const TS_TextEntry entry(element, node.Ontology());
    return Frequency(_semantic_concepts, TS_UniqueSemanticConcept(entry));
}

unsigned int TS_ConceptStats::MetaFrequency(const TS_Node& node) const {
    TS_EntryElement element(node.NodeId());
    const TS_TextEntry entry(element, node.Ontology());
    return Frequency(_meta_concepts, TS_UniqueMetaConcept(entry));
}

unsigned int TS_ConceptStats::MetaFrequency(const TS_TextEntry& entry) const {
    return Frequency(_meta_concepts, TS_UniqueMetaConcept(entry));
}

unsigned int TS_ConceptStats::Frequency(const TS_UniqueConceptSet& set,
                                        const TS_UniqueConcept& probe) const {
    // A concept that was never counted is an error, not a frequency of 0, so callers must ask only
    // about what Initialize has added.
    const auto it = set.find(&probe);
    if (it != set.end()) return (*it)->Frequency();
    HV_LogLine() << "Failed to find frequency for:" << probe << std::endl;
    throw TS_Exception(__LINE__, __FILE__, "No unique concept found for text");
}

// Replaced entries keep their case and others are lowercased: an unreplaced "Dog" has the key
// "dog", the same as a replaced "dog", but a replaced "Dog" stays apart.
const TS_UString& TS_TextEntryNodeID::KeyText() const {
    const TS_Element& element = *_entry->Element();
    return _entry->HasFlag(TS_TextEntry::ReplacedFlags) ? element.Text() : element.LCText();
}

std::uint64_t TS_TextEntryNodeIDHash::operator()(const TS_TextEntryNodeID* id) const {
    return FnvStep(kFnvOffset, id->KeyText());
}

bool TS_TextEntryNodeIDCompare::operator()(const TS_TextEntryNodeID* a,
                                           const TS_TextEntryNodeID* b) const {
    return a->KeyText() == b->KeyText();
}

std::uint64_t TS_TextEntryNodeIDOntologyHash::operator()(const TS_TextEntryNodeID* id) const {
    const TS_Ontology& ontology = id->Entry().Ontology();
    // The class id and the text are chained with no separator, so "ab" with "c" hashes like "a"
    // with "bc" in the same class. That costs a collision, not a wrong match, as the comparison
    // checks the two separately.
    std::uint64_t h = (kFnvOffset ^ static_cast<std::uint64_t>(ontology.Type())) * kFnvPrime;
    h = FnvStep(h, ontology.ID());
    return FnvStep(h, id->Entry().Element()->Text());
}

bool TS_TextEntryNodeIDOntologyCompare::operator()(const TS_TextEntryNodeID* a,
                                                   const TS_TextEntryNodeID* b) const {
    const TS_Ontology& oa = a->Entry().Ontology();
    const TS_Ontology& ob = b->Entry().Ontology();
    // The hash reads the class id text, so equality must too: otherwise two
    // equal identifiers could hash apart.
    return oa.Type() == ob.Type() && oa.ID() == ob.ID() &&
           a->Entry().Element()->Text() == b->Entry().Element()->Text();
}

}  // namespace halvorn
