// The distinct concepts of the text being processed, each with the positions
// at which it was counted. A semantic concept is the lower-case text alone
// (class knowledge); a meta concept is the text as written with its node
// class. Frequencies are counts within one text.
#ifndef TESSARIN_TS_CONCEPT_STATS_H
#define TESSARIN_TS_CONCEPT_STATS_H

#include <cstdint>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/network/ts_ordered_set.h"
#include "tessarin/thesauri/ts_sentiment_scores.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Engine;
class TS_Node;
class TS_TextEntry;

class TS_UniqueConcept : public TS_Base {
public:
    // Remembers the entry (not owned); no positions, zero sentiment scores.
    explicit TS_UniqueConcept(const TS_TextEntry& entry) : _entry(&entry) {}
    ~TS_UniqueConcept() override = default;

    virtual const TS_UString& Text() const = 0;
    // The class number of the entry's node class.
    virtual TS_Ontology::Ontology_e Ontology() const;

    const TS_TextEntry& Entry() const { return *_entry; }
    // The frequency of the concept.
    unsigned int Frequency() const { return static_cast<unsigned int>(_positions.size()); }

    // The entry through which the concept was first counted.
    const TS_TextEntry* _entry;
    // Positions below the text's entry count index the entry list; higher
    // ones stand for origins and documents.
    std::vector<unsigned int> _positions;
    TS_SentimentScores _sentiment_scores;
};

// The lower-case text of the entry's element, always of class knowledge.
class TS_UniqueSemanticConcept : public TS_UniqueConcept {
public:
    explicit TS_UniqueSemanticConcept(const TS_TextEntry& entry) : TS_UniqueConcept(entry) {}
    const TS_UString& Text() const override;
    TS_Ontology::Ontology_e Ontology() const override { return TS_Ontology::KNOWLEDGE; }
};

// The entry's meta text with the entry's node class.
class TS_UniqueMetaConcept : public TS_UniqueConcept {
public:
    explicit TS_UniqueMetaConcept(const TS_TextEntry& entry) : TS_UniqueConcept(entry) {}
    const TS_UString& Text() const override;
};

// Combines the text hash with the hash of the class (by number alone).
struct TS_UniqueConceptHash {
    std::uint64_t operator()(const TS_UniqueConcept* concept) const;
};

// Same text (exact, case-sensitive) and the same class number.
struct TS_UniqueConceptCompare {
    bool operator()(const TS_UniqueConcept* a, const TS_UniqueConcept* b) const;
};

// Iterates in the order the concepts were first counted.
using TS_UniqueConceptSet =
    TS_OrderedSet<const TS_UniqueConcept*, TS_UniqueConceptHash, TS_UniqueConceptCompare>;

class TS_ConceptStats : public TS_Base {
public:
    TS_ConceptStats();
    TS_ConceptStats(const TS_ConceptStats&) = delete;
    TS_ConceptStats& operator=(const TS_ConceptStats&) = delete;
    ~TS_ConceptStats() override;

    // Deletes every concept of both sets.
    void ClearStats();

    // Counts every valid concept of the text at its position in `entries`,
    // then (when asked) each origin's and each document's identifier at the
    // positions after the entries' (n + 1, n + 2, ...): origins in the
    // engine's order first, then documents.
    void Initialize(TS_Engine& engine, const std::vector<TS_TextEntry*>& entries, bool countOrigins,
                    bool countDocuments);

    // Counts the entry at `position` under its meta (text and class) or its
    // semantic (lower-case text) concept.
    void AddMetaConcept(const TS_TextEntry& entry, unsigned int position);
    void AddSemanticConcept(const TS_TextEntry& entry, unsigned int position);

    // The frequency of the node's lower-case identifier (class ignored).
    unsigned int SemanticFrequency(const TS_Node& node) const;
    // The frequency of the node's identifier as written with its class.
    unsigned int MetaFrequency(const TS_Node& node) const;
    // The frequency of the entry's own meta concept.
    unsigned int MetaFrequency(const TS_TextEntry& entry) const;
    // The position count of the member equal to `probe`; logs
    // "Failed to find frequency for:" and throws TS_Exception when there is none.
    unsigned int Frequency(const TS_UniqueConceptSet& set, const TS_UniqueConcept& probe) const;

    // Owned members; read directly by the sentiment stage and the writers.
    TS_UniqueConceptSet _semantic_concepts;
    TS_UniqueConceptSet _meta_concepts;
};

// Identifies a network node by the one text entry it stands for.
class TS_TextEntryNodeID {
public:
    explicit TS_TextEntryNodeID(const TS_TextEntry& entry) : _entry(&entry) {}
    const TS_TextEntry& Entry() const { return *_entry; }
    // The element's current text when a thesaurus replaced the entry, else
    // its lower-case text.
    const TS_UString& KeyText() const;

private:
    const TS_TextEntry* _entry;
};

// FNV-1a over the key text.
struct TS_TextEntryNodeIDHash {
    std::uint64_t operator()(const TS_TextEntryNodeID* id) const;
};
// Equal key texts (exact).
struct TS_TextEntryNodeIDCompare {
    bool operator()(const TS_TextEntryNodeID* a, const TS_TextEntryNodeID* b) const;
};
// The class number, then FNV steps over the class's ID() and the element's
// current text.
struct TS_TextEntryNodeIDOntologyHash {
    std::uint64_t operator()(const TS_TextEntryNodeID* id) const;
};
// Equal class numbers, equal class ID() texts and equal current texts.
struct TS_TextEntryNodeIDOntologyCompare {
    bool operator()(const TS_TextEntryNodeID* a, const TS_TextEntryNodeID* b) const;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_CONCEPT_STATS_H
