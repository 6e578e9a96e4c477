// Where a text came from and the spans it is made of. An origin is the
// source of a text unit inside an input file (an author, a sender, a
// profile's origin field, or the placeholder origin of a document that has
// no origin data: plain text, PDF, e-mail); a document is
// one input file as a whole. Both become network nodes and each holds a text
// entry of its own whose element carries its name. Sentences and clauses are
// spans of text entries (both ends included) with their sentiment statistics.
#ifndef TESSARIN_TS_ORIGIN_H
#define TESSARIN_TS_ORIGIN_H

#include <cstdint>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/thesauri/ts_sentiment_scores.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_InputFile;

class TS_Clause : public TS_Base {
public:
    TS_Clause(std::uint32_t first, std::uint32_t last) : _first(first), _last(last) {}
    ~TS_Clause() override = default;

    std::uint32_t _first;
    std::uint32_t _last;
    TS_SentimentScores _stats;
    // Entries of the span that take part in scoring; set by the sentiment statistics.
    std::uint32_t _scored_count = 0;
};

class TS_Sentence : public TS_Base {
public:
    TS_Sentence(std::uint32_t first, std::uint32_t last) : _first(first), _last(last) {}
    TS_Sentence(const TS_Sentence&) = delete;
    TS_Sentence& operator=(const TS_Sentence&) = delete;
    // Deletes every clause.
    ~TS_Sentence() override;

    // Appends a new clause over first..last (zero statistics and count) and returns it.
    TS_Clause* AddClause(std::uint32_t first, std::uint32_t last);

    std::uint32_t _first;
    std::uint32_t _last;
    TS_SentimentScores _stats;
    std::vector<TS_Clause*> _clauses;  // owned, in the order they were added
    std::uint32_t _scored_count = 0;
};

class TS_Origin : public TS_Base {
public:
    // The origin entry stands on the name element and the ontology, with
    // OriginEntryFlag; first index -1, empty type, lists and statistics.
    TS_Origin(const TS_UString& name, const TS_Ontology& ontology);
    TS_Origin(const TS_UString& name, const TS_Ontology& ontology, const TS_UString& type);
    // The placeholder origin a parser gives a document without origin data:
    // "Default Text", of unknown class, with the placeholder mark set.
    static TS_Origin* NewPlaceholder();
    TS_Origin(const TS_Origin&) = delete;
    TS_Origin& operator=(const TS_Origin&) = delete;
    // Deletes the sentences and unique concepts; the entries stay alive.
    ~TS_Origin() override;

    // Keeps a copy of `sentence` (with its clauses) whose positions count
    // from the first index; `sentence` itself is neither changed nor kept.
    void AddSentence(TS_Sentence& sentence);
    // Counts every entry, by position in the entry list, under its meta
    // concept. The set is not emptied first: a second call counts again.
    void BuildUniqueConcepts();

    const TS_UString& Name() const { return _name_element.Text(); }

    TS_EntryElement _name_element;  // its text is the origin's node id
    TS_Ontology _ontology;
    TS_TextEntry _origin_entry;
    // Position of the origin's first entry in the text's entry list; -1 until set.
    std::int32_t _first_index = -1;
    // Position of its last entry in the text's entry list; -1 until set.
    std::int32_t _last_index = -1;
    TS_UString _type;
    // Set on the placeholder origin of a document. Such an origin holds a
    // whole document, so the network builder links it to its concepts but
    // leaves the concepts to the word or sentence window: linking every two
    // of them would make each document a near-clique.
    bool _placeholder = false;
    std::vector<TS_TextEntry*> _entries;  // not owned, in text order
    // Set when the origin's entries are all of the text's, in its order: the
    // engine then lists them once, there, and _entries stays empty.
    std::vector<TS_TextEntry*>* _text_entries = nullptr;
    std::vector<TS_TextEntry*>& Entries() { return _text_entries != nullptr ? *_text_entries : _entries; }
    const std::vector<TS_TextEntry*>& Entries() const {
        return _text_entries != nullptr ? *_text_entries : _entries;
    }
    std::vector<TS_Sentence*> _sentences; // owned, positions relative to the first index
    TS_SentimentScores _sentiment;
    TS_UniqueConceptSet _unique_concepts;  // members made in _concept_pool

private:
    TS_ConceptPool<TS_UniqueMetaConcept> _concept_pool;
};

class TS_Document : public TS_Base {
public:
    // Named by the file's path (read as UTF-8); class resource with the id "Document".
    explicit TS_Document(const TS_InputFile& file);
    TS_Document(const TS_Document&) = delete;
    TS_Document& operator=(const TS_Document&) = delete;
    // Frees the lists without deleting their elements; the file is left alone.
    ~TS_Document() override;

    double SentimentScore() const { return _sentiment.Mean(); }
    double Uncertainty() const { return _sentiment.Uncertainty(); }
    const TS_UString& Name() const { return _name_element.Text(); }

    const TS_InputFile* _input_file;  // not owned
    TS_EntryElement _name_element;
    TS_Ontology _ontology;
    TS_TextEntry _document_entry;
    std::vector<TS_TextEntry*> _entries;   // not owned
    // As an origin's: set when the document's entries are all of the text's.
    std::vector<TS_TextEntry*>* _text_entries = nullptr;
    std::vector<TS_TextEntry*>& Entries() { return _text_entries != nullptr ? *_text_entries : _entries; }
    const std::vector<TS_TextEntry*>& Entries() const {
        return _text_entries != nullptr ? *_text_entries : _entries;
    }
    std::vector<TS_Sentence*> _sentences;  // not owned
    TS_SentimentScores _sentiment;
};

// Two documents are one when their names are equal (exact, case-sensitive).
struct TS_DocumentPtrCompare {
    bool operator()(const TS_Document* a, const TS_Document* b) const;
};

// TS_UStringHash of the document's name, to pair with TS_DocumentPtrCompare.
struct TS_DocumentPtrHash {
    std::uint64_t operator()(const TS_Document* document) const;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_ORIGIN_H
