// Origins, sentences and documents: construction, sentence copies relative to
// the origin, unique concepts, ownership, document identity and printers.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/network/ts_network_printers.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_text_entry.h"

using namespace halvorn;

namespace {

// Owns the elements and entries that a test hands to an origin as raw pointers. Declared before
// the origin, the pool is destroyed after it, so those pointers stay valid for the origin's whole
// life.
class EntryPool {
public:
    // The element comes first because the entry is built on a reference to it. Both are held by
    // unique_ptr, so their addresses stay the same when the vectors grow, and earlier results
    // remain usable.
    TS_TextEntry* Make(const char* text, TS_Ontology::Ontology_e type) {
        _elements.push_back(std::make_unique<TS_EntryElement>(TS_UString(text)));
        _entries.push_back(std::make_unique<TS_TextEntry>(*_elements.back(), TS_Ontology(type)));
        return _entries.back().get();
    }

private:
    // Stands before _entries because members are destroyed in reverse order: the entries go first,
    // then the elements they were built on.
    std::vector<std::unique_ptr<TS_EntryElement>> _elements;
    std::vector<std::unique_ptr<TS_TextEntry>> _entries;
};

// Looks the concept up through the address of a temporary key, which works because the set matches
// by content and not by pointer. A concept that is not in the set gives an empty list instead of a
// read through end().
std::vector<unsigned> PositionsOf(const TS_Origin& origin, TS_TextEntry* entry) {
    const TS_UniqueMetaConcept key(*entry);
    const auto it = origin._unique_concepts.find(&key);
    return it == origin._unique_concepts.end() ? std::vector<unsigned>{} : (*it)->_positions;
}

}  // namespace

TEST(TsOrigin, FreshOrigin) {
    const TS_Ontology agent(TS_Ontology::AGENT, "Sender");
    TS_Origin origin(TS_UString("alice@example.org"), agent);
    // -1 is distinct from 0, which is a usable first index.
    EXPECT_EQ(origin._first_index, -1);
    EXPECT_TRUE(origin._type.isEmpty());
    EXPECT_TRUE(origin._entries.empty());
    EXPECT_TRUE(origin._sentences.empty());
    EXPECT_TRUE(origin._unique_concepts.empty());
    EXPECT_EQ(origin._sentiment.Mean(), 0.0);
    EXPECT_EQ(origin.Name(), TS_UString("alice@example.org"));
    EXPECT_EQ(origin._origin_entry.Flags(), TS_TextEntry::OriginEntryFlag);
    EXPECT_EQ(origin._origin_entry.Ontology(), agent);
    // Compares addresses: the origin's entry refers to the name element inside the same origin,
    // not to a copy of it.
    EXPECT_EQ(origin._origin_entry.Element(), &origin._name_element);
    EXPECT_EQ(*origin._origin_entry.MetaText(), TS_UString("alice@example.org"));

    const TS_Origin typed(TS_UString("bob"), TS_Ontology(TS_Ontology::AGENT), TS_UString("author"));
    EXPECT_EQ(typed._type, TS_UString("author"));
}

TEST(TsOrigin, AddSentenceCountsFromTheFirstIndex) {
    TS_Origin origin(TS_UString("o"), TS_Ontology(TS_Ontology::AGENT));
    // Has to be set before AddSentence, which counts from it: 12 - 10 gives 2 and 15 - 10 gives 5.
    origin._first_index = 10;
    TS_Sentence sentence(12, 15);
    // Ends are inclusive: 12 to 13 and 14 to 15 together cover the sentence 12 to 15 without a
    // gap.
    sentence.AddClause(12, 13);
    sentence.AddClause(14, 15);
    origin.AddSentence(sentence);

    ASSERT_EQ(origin._sentences.size(), 1u);
    const TS_Sentence& copy = *origin._sentences[0];
    EXPECT_EQ(copy._first, 2u);
    EXPECT_EQ(copy._last, 5u);
    EXPECT_EQ(copy._scored_count, 0u);
    // Clauses count from the first index as well, so that they index the
    // origin's own entry list, as the sentence does.
    ASSERT_EQ(copy._clauses.size(), 2u);
    EXPECT_EQ(copy._clauses[0]->_first, 2u);
    EXPECT_EQ(copy._clauses[0]->_last, 3u);
    EXPECT_EQ(copy._clauses[1]->_first, 4u);
    EXPECT_EQ(copy._clauses[1]->_last, 5u);
    // The given sentence is neither changed nor taken over.
    EXPECT_EQ(sentence._first, 12u);
    EXPECT_EQ(sentence._clauses.size(), 2u);
    // Different pointers show that the clauses were copied too, so the sentence and the origin's
    // copy do not share them.
    EXPECT_NE(copy._clauses[0], sentence._clauses[0]);
}

TEST(TsOrigin, BuildUniqueConcepts) {
    EntryPool pool;
    TS_Origin origin(TS_UString("o"), TS_Ontology(TS_Ontology::AGENT));
    TS_TextEntry* cat = pool.Make("cat", TS_Ontology::KNOWLEDGE);
    TS_TextEntry* dog = pool.Make("dog", TS_Ontology::KNOWLEDGE);
    // Both the spelling, case included, and the ontology type tell concepts apart, so of these
    // five entries just positions 0 and 2 fall together.
    origin._entries = {cat, dog, pool.Make("cat", TS_Ontology::KNOWLEDGE),
                       pool.Make("Cat", TS_Ontology::KNOWLEDGE),
                       pool.Make("cat", TS_Ontology::AGENT)};
    origin.BuildUniqueConcepts();
    EXPECT_EQ(origin._unique_concepts.size(), 4u);  // cat, dog, Cat, cat/agent
    EXPECT_EQ(PositionsOf(origin, cat), (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(PositionsOf(origin, dog), (std::vector<unsigned>{1}));
    EXPECT_EQ(PositionsOf(origin, origin._entries[3]), (std::vector<unsigned>{3}));
    EXPECT_EQ(PositionsOf(origin, origin._entries[4]), (std::vector<unsigned>{4}));

    // A second call counts every position again.
    origin.BuildUniqueConcepts();
    // The concepts are found again, so the set keeps its size while their position lists grow.
    // Whoever needs each position once must call this once per entry list.
    EXPECT_EQ(origin._unique_concepts.size(), 4u);
    EXPECT_EQ(PositionsOf(origin, cat), (std::vector<unsigned>{0, 2, 0, 2}));
}

TEST(TsOrigin, DeletingAnOriginLeavesItsEntriesAlive) {
    EntryPool pool;
    TS_TextEntry* entry = pool.Make("word", TS_Ontology::KNOWLEDGE);
    // Made on the heap so that the test can end the origin's life while the pool and its entry
    // still exist.
    auto* origin = new TS_Origin(TS_UString("o"), TS_Ontology(TS_Ontology::AGENT));
    origin->_first_index = 0;
    origin->_entries.push_back(entry);
    TS_Sentence sentence(0, 0);
    sentence.AddClause(0, 0);
    origin->AddSentence(sentence);
    origin->BuildUniqueConcepts();
    delete origin;  // sentences and concepts go with it (checked by the leak checker)
    EXPECT_EQ(entry->Element()->Text(), TS_UString("word"));
    EXPECT_EQ(entry->Flags(), 0u);
}

TEST(TsOrigin, OriginAndOntologyPrinters) {
    const TS_Origin origin(TS_UString("Ann"), TS_Ontology(TS_Ontology::AGENT, "Sender"),
                           TS_UString("email"));
    std::ostringstream out;
    out << origin;
    EXPECT_EQ(out.str(), "ID:Ann Ontology:agent [id:Sender] Type:email");

    // Without a given ID the ontology takes the name of its type as its ID.
    std::ostringstream plain;
    plain << TS_Ontology(TS_Ontology::RESOURCE);
    EXPECT_EQ(plain.str(), "resource [id:resource]");
}

TEST(TsDocument, NamedByTheFilePath) {
    const TS_InputFile file(HV_String("in/Ä.txt"));
    TS_Document document(file);
    // The document keeps the address of the input file, so the file must outlive it.
    EXPECT_EQ(document._input_file, &file);
    EXPECT_EQ(document.Name(), TS_UString("in/Ä.txt"));
    EXPECT_EQ(document._ontology.Type(), TS_Ontology::RESOURCE);
    EXPECT_EQ(document._ontology.ID(), TS_UString("Document"));
    EXPECT_EQ(document._document_entry.Flags(), TS_TextEntry::DocumentEntryFlag);
    EXPECT_EQ(document._document_entry.Ontology(), document._ontology);
    EXPECT_EQ(document.SentimentScore(), 0.0);
    EXPECT_EQ(document.Uncertainty(), 0.0);
    EXPECT_TRUE(document._entries.empty());
    EXPECT_TRUE(document._sentences.empty());

    // The two getters read _sentiment at the time of the call, so later changes to it show at
    // once.
    document._sentiment.SetMean(0.25);
    document._sentiment.SetUncertainty(0.05);
    EXPECT_EQ(document.SentimentScore(), 0.25);
    EXPECT_EQ(document.Uncertainty(), 0.05);
}

TEST(TsDocument, SamePathIsOneDocument) {
    const TS_InputFile a(HV_String("in/a.txt")), again(HV_String("in/a.txt")),
        upper(HV_String("in/A.txt"));
    TS_Document d1(a), d2(again), d3(upper);
    EXPECT_TRUE(TS_DocumentPtrCompare()(&d1, &d2));
    EXPECT_FALSE(TS_DocumentPtrCompare()(&d1, &d3));

    // Needs the hash and the comparison to agree: d1 and d2 are different objects with the same
    // path, so they must hash alike for the second insert to be refused. The set does not own the
    // documents.
    std::unordered_set<TS_Document*, TS_DocumentPtrHash, TS_DocumentPtrCompare> documents;
    EXPECT_TRUE(documents.insert(&d1).second);
    EXPECT_FALSE(documents.insert(&d2).second);
    EXPECT_TRUE(documents.insert(&d3).second);
    EXPECT_EQ(documents.size(), 2u);
}
