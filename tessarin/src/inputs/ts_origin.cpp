/*
 * Builds origins and documents, and the sentence and clause ranges of an origin. An origin keeps
 * its own copies of the sentences handed to it, with positions relative to its first index. Its
 * concepts are counted from its entries in a separate step, so the entries must be in place by
 * then.
 */
#include "tessarin/inputs/ts_origin.h"

#include <string>

#include "tessarin/inputs/ts_input_file.h"

namespace halvorn {

namespace {
const TS_UString kDocumentId("Document");
const TS_UString kPlaceholderName("Default Text");
}

TS_Sentence::~TS_Sentence() {
    for (TS_Clause* clause : _clauses) delete clause;
    _clauses.clear();
}

// The sentence owns the new clause, so the returned pointer is good only until the sentence is
// destroyed.
TS_Clause* TS_Sentence::AddClause(std::uint32_t first, std::uint32_t last) {
    _clauses.push_back(new TS_Clause(first, last));
    return _clauses.back();
}

TS_Origin::TS_Origin(const TS_UString& name, const TS_Ontology& ontology)
    : TS_Origin(name, ontology, TS_UString()) {}

TS_Origin::TS_Origin(const TS_UString& name, const TS_Ontology& ontology, const TS_UString& type)
    : _name_element(name), _ontology(ontology), _origin_entry(_name_element, _ontology), _type(type) {
    _origin_entry.SetFlag(TS_TextEntry::OriginEntryFlag);
}

// The caller owns the returned origin.
TS_Origin* TS_Origin::NewPlaceholder() {
    TS_Origin* origin = new TS_Origin(kPlaceholderName, TS_Ontology(TS_Ontology::UNKNOWN));
    origin->_placeholder = true;
    return origin;
}

TS_Origin::~TS_Origin() {
    _entries.clear();
    for (TS_Sentence* sentence : _sentences) delete sentence;
    _sentences.clear();
    _unique_concepts.clear();
    _concept_pool.Clear();
}

// Copies the sentence with its clauses and leaves the caller's object unchanged. With a first
// index of 100, a sentence from 105 to 109 is stored as 5 to 9.
void TS_Origin::AddSentence(TS_Sentence& sentence) {
    // Unsigned arithmetic, as the positions are: the engine sets the first
    // index before it hands over any sentence of the origin.
    const std::uint32_t offset = static_cast<std::uint32_t>(_first_index);
    TS_Sentence* copy = new TS_Sentence(sentence._first - offset, sentence._last - offset);
    _sentences.push_back(copy);
    for (const TS_Clause* clause : sentence._clauses)
        copy->AddClause(clause->_first - offset, clause->_last - offset);
}

void TS_Origin::BuildUniqueConcepts() {
    const std::vector<TS_TextEntry*>& entries = Entries();
    const std::size_t n = entries.size();
    // The sum allows for every entry bringing a concept not yet held.
    _unique_concepts.reserve(TS_ConceptRoom(_unique_concepts.size() + n));
    for (std::size_t i = 0; i < n; ++i)
        TS_CountConcept(_unique_concepts, _concept_pool, *entries[i], static_cast<unsigned int>(i));
}

TS_Document::TS_Document(const TS_InputFile& file)
    : _input_file(&file),
      _name_element(TS_UString(static_cast<const std::string&>(file.Path()))),
      _ontology(TS_Ontology::RESOURCE, kDocumentId),
      _document_entry(_name_element, _ontology) {
    _document_entry.SetFlag(TS_TextEntry::DocumentEntryFlag);
}

TS_Document::~TS_Document() {
    _entries.clear();
    _sentences.clear();
}

// Tests equality, not order, by the same name that the hash uses, so equal documents hash alike.
// Neither pointer may be null.
bool TS_DocumentPtrCompare::operator()(const TS_Document* a, const TS_Document* b) const {
    return a->Name() == b->Name();
}

std::uint64_t TS_DocumentPtrHash::operator()(const TS_Document* document) const {
    return TS_UStringHash()(document->Name());
}

}  // namespace halvorn
