// The network builder: node identity, word and sentence windows, origin and
// document edges, duplicates, failures, creation order; and the concept
// statistics counted over a text with its origins and documents.
// Expected edges are worked by hand from the window rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <memory>
#include <string>
#include <vector>

#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/network/ts_net_builder.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_text_entry.h"
#include "ts_test_log_capture.h"

using namespace halvorn;

namespace {

// Restores the window settings a test changes.
class WindowGuard {
public:
    // The window settings are static members of TS_NetParser and outlive a test. A guard has to be
    // made before a test changes them, as it saves what it finds.
    WindowGuard()
        : _type(TS_NetParser::_search_type), _width(TS_NetParser::_width), _ignore(TS_NetParser::_ignore_deleted) {}
    // Runs on an early return from a failed ASSERT and on an exception too, so a changed width
    // cannot leak into the next test.
    ~WindowGuard() {
        TS_NetParser::_search_type = _type;
        TS_NetParser::_width = _width;
        TS_NetParser::_ignore_deleted = _ignore;
    }

private:
    TS_NetParser::TS_SearchType_e _type;
    std::uint32_t _width;
    bool _ignore;
};

// Entries of one text, with node classes and element or entry flags.
class Text {
public:
    // Element flags describe the token (punctuation, sentence end), entry flags what was done to
    // it (deleted, removed). The pointer returned belongs to this object and stays valid as more
    // entries are added, since the vectors hold unique_ptrs.
    TS_TextEntry* Add(const char* text, TS_Ontology::Ontology_e type = TS_Ontology::UNKNOWN,
                      std::uint32_t elementFlags = 0, std::uint32_t entryFlags = 0) {
        _elements.push_back(std::make_unique<TS_EntryElement>(TS_UString(text)));
        _elements.back()->SetFlag(elementFlags);
        _entries.push_back(std::make_unique<TS_TextEntry>(*_elements.back(), TS_Ontology(type)));
        _entries.back()->SetFlag(entryFlags);
        entries.push_back(_entries.back().get());
        return entries.back();
    }
    // A sentence end mark, as the tokenizer makes it.
    TS_TextEntry* Stop() { return Add(".", TS_Ontology::UNKNOWN, TS_Element::PunctuationFlag | TS_Element::EndOfSentenceFlag); }

    // Borrowed pointers in text order, handed as they are to builders and origins; a Text is
    // therefore declared before the engine and builder that use it, so that it is destroyed after
    // them.
    std::vector<TS_TextEntry*> entries;

private:
    std::vector<std::unique_ptr<TS_EntryElement>> _elements;
    std::vector<std::unique_ptr<TS_TextEntry>> _entries;
};

std::string Id(const TS_Node& node) { return static_cast<std::string>(node.NodeId()); }

// Every edge as "ego-alter", entry by entry, in the sets' order.
std::vector<std::string> Edges(const TS_NetBuilder& builder) {
    // Nothing is sorted here, so tests that compare the result directly also pin the order in
    // which edges are created.
    std::vector<std::string> out;
    for (const TS_EdgeSetEntry* entry : builder._edge_set._entries)
        for (const TS_Edge& edge : entry->_edges) out.push_back(Id(*edge._source) + "-" + Id(*edge._target));
    return out;
}

std::vector<std::string> Nodes(const TS_NetBuilder& builder) {
    std::vector<std::string> out;
    for (const TS_Node* node : builder._nodes) out.push_back(Id(*node));
    return out;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(TsNetBuilder, NodeIdentityIsTheCaseSensitiveTextAndTheFirstClassWins) {
    WindowGuard guard;
    // Width 0 makes no windows, so the build leaves just nodes.
    TS_NetParser::_width = 0;
    Text text;
    text.Add("cat", TS_Ontology::AGENT);
    text.Add("cat", TS_Ontology::LOCATION);
    text.Add("Cat", TS_Ontology::AGENT);
    TS_Engine engine;
    TS_NetBuilder builder;
    builder.BuildNetworks(engine, text.entries);

    EXPECT_EQ(Nodes(builder), (Strings{"cat", "Cat"}));
    // Looked up with the second cat, a LOCATION, and answered with the node of the first: the
    // class takes no part in the lookup. The address check on entries[0] below proves which entry
    // the node was built from.
    const TS_Node* cat = builder.FindNode(*text.entries[1]);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->Ontology().Type(), TS_Ontology::AGENT);
    EXPECT_EQ(&static_cast<const TS_TextEntryNode*>(cat)->Entry(), text.entries[0]);
    EXPECT_TRUE(Edges(builder).empty());
}

TEST(TsNetBuilder, WordWindowsCountConceptsAndSkipPunctuation) {
    WindowGuard guard;
    TS_NetParser::_search_type = TS_NetParser::WORD_SEARCH;
    // Width counts concepts, and the comma takes no place. A reaches B and C, B reaches C, and C
    // has nothing after it, which gives A-B, A-C, B-C.
    TS_NetParser::_width = 2;
    Text text;
    text.Add("A");
    text.Add(",", TS_Ontology::UNKNOWN, TS_Element::PunctuationFlag);
    text.Add("B");
    text.Add("C");
    TS_Engine engine;
    TS_NetBuilder builder;
    builder.BuildNetworks(engine, text.entries);
    EXPECT_EQ(Nodes(builder), (Strings{"A", "B", "C"}));
    EXPECT_EQ(Edges(builder), (Strings{"A-B", "A-C", "B-C"}));
}

TEST(TsNetBuilder, DeletedEntriesInWindowsFollowTheSetting) {
    // A, deleted X, B, C with width 2: ignored, X is skipped and A reaches C;
    // counted, X takes a place (it has no node) and A reaches B only.
    struct Case {
        bool ignore;
        Strings edges;
    };
    const Case cases[] = {{true, {"A-B", "A-C", "B-C"}}, {false, {"A-B", "B-C"}}};
    for (const Case& c : cases) {
        // Made inside the loop, so the settings are restored before the next case begins.
        WindowGuard guard;
        TS_NetParser::_width = 2;
        TS_NetParser::_ignore_deleted = c.ignore;
        Text text;
        text.Add("A");
        text.Add("X", TS_Ontology::UNKNOWN, 0, TS_TextEntry::UniversalDeletedFlag);
        text.Add("B");
        text.Add("C");
        TS_Engine engine;
        TS_NetBuilder builder;
        builder.BuildNetworks(engine, text.entries);
        EXPECT_EQ(Nodes(builder), (Strings{"A", "B", "C"})) << c.ignore;
        EXPECT_EQ(Edges(builder), c.edges) << c.ignore;
    }
}

TEST(TsNetBuilder, SentenceWindowsRunToTheWidthThSentenceEnd) {
    struct Case {
        std::uint32_t width;
        Strings edges;
    };
    // Width counts sentence ends here, not concepts. With 1, the windows of A and B close at the
    // first stop and do not reach C; with 2 they run on to the second stop, so A also gets C and
    // D.
    const Case cases[] = {
        {1, {"A-B", "C-D"}},
        {2, {"A-B", "A-C", "A-D", "B-C", "B-D", "C-D"}},
    };
    for (const Case& c : cases) {
        WindowGuard guard;
        TS_NetParser::_search_type = TS_NetParser::SENTENCE_SEARCH;
        TS_NetParser::_width = c.width;
        Text text;
        text.Add("A");
        text.Add("B");
        // The stop has the punctuation flag and so gets no node, but its end-of-sentence flag
        // still closes windows.
        text.Stop();
        text.Add("C");
        text.Add("D");
        text.Stop();
        TS_Engine engine;
        TS_NetBuilder builder;
        builder.BuildNetworks(engine, text.entries);
        EXPECT_EQ(Edges(builder), c.edges) << c.width;
    }
}

TEST(TsNetBuilder, AConceptTwiceInOneWindowGetsASelfLoop) {
    WindowGuard guard;
    // The window of the first A holds B and the second A, giving A-B and then A-A; the window of B
    // gives B-A.
    TS_NetParser::_width = 2;
    Text text;
    text.Add("A");
    text.Add("B");
    text.Add("A");
    TS_Engine engine;
    TS_NetBuilder builder;
    builder.BuildNetworks(engine, text.entries);
    // B-A repeats A-B within one node class and is not kept again.
    EXPECT_EQ(Edges(builder), (Strings{"A-B", "A-A"}));
}

TEST(TsNetBuilder, OriginAndDocumentEdgesWithoutWindows) {
    WindowGuard guard;
    TS_NetParser::_width = 0;
    Text text;
    for (const char* t : {"A", "B", "C"}) text.Add(t, TS_Ontology::KNOWLEDGE);
    TS_Engine engine;
    auto* origin = new TS_Origin(TS_UString("alice"), TS_Ontology(TS_Ontology::AGENT));
    origin->_entries = text.entries;
    engine._origins.push_back(origin);
    // An origin without concepts adds its node and no edge.
    engine._origins.push_back(new TS_Origin(TS_UString("bob"), TS_Ontology(TS_Ontology::AGENT)));
    const TS_InputFile file(HV_String("in/doc.txt"));
    auto* document = new TS_Document(file);
    document->_entries = text.entries;
    engine._documents.insert(document);

    TS_NetBuilder builder;
    // With no windows, A-B, A-C and B-C come from pairing the origin's concepts; origins are
    // handled before documents, so the document's links come last.
    builder.BuildNetworks(engine, text.entries);
    // Nodes come in the order concepts, origins, documents, and a document's id is its path. This
    // order decides who keeps a name used twice.
    EXPECT_EQ(Nodes(builder), (Strings{"A", "B", "C", "alice", "bob", "in/doc.txt"}));
    // Edge-set entries in creation order: agent x knowledge, knowledge alone,
    // resource x knowledge (the smaller class number is the ego side).
    EXPECT_EQ(Edges(builder), (Strings{"alice-A", "alice-B", "alice-C", "A-B", "A-C", "B-C", "in/doc.txt-A",
                                       "in/doc.txt-B", "in/doc.txt-C"}));
}

TEST(TsNetBuilder, OriginPairsOfRepeatedConceptsAreEveryPairInTextOrder) {
    WindowGuard guard;
    TS_NetParser::_width = 0;
    // Repeats (one four times, one right after itself), two classes, a case
    // variant, a concept named like the origin and an entry without a node.
    Text text;
    // Counting from 0, b stands at 0, 3, 11 and 13, a at 1 and 6, Paris at 2 and 7, d at 8 and 9.
    // c, e and B occur once; B is a node apart from b.
    const std::pair<const char*, TS_Ontology::Ontology_e> words[] = {
        {"b", TS_Ontology::KNOWLEDGE},  {"a", TS_Ontology::KNOWLEDGE},  {"Paris", TS_Ontology::LOCATION},
        {"b", TS_Ontology::KNOWLEDGE},  {"c", TS_Ontology::KNOWLEDGE},  {"alice", TS_Ontology::AGENT},
        {"a", TS_Ontology::KNOWLEDGE},  {"Paris", TS_Ontology::LOCATION}, {"d", TS_Ontology::KNOWLEDGE},
        {"d", TS_Ontology::KNOWLEDGE},  {"B", TS_Ontology::KNOWLEDGE},  {"b", TS_Ontology::KNOWLEDGE},
        {"e", TS_Ontology::KNOWLEDGE},  {"b", TS_Ontology::KNOWLEDGE},
    };
    for (const auto& word : words) text.Add(word.first, word.second);
    // FindNode gives null for this entry, so the reference loop below has to skip it on both
    // sides.
    text.Add(",", TS_Ontology::UNKNOWN, TS_Element::PunctuationFlag);
    TS_Engine engine;
    auto* origin = new TS_Origin(TS_UString("alice"), TS_Ontology(TS_Ontology::AGENT));
    origin->_entries = text.entries;
    engine._origins.push_back(origin);

    TS_NetBuilder builder;
    builder.BuildNetworks(engine, text.entries);

    // The reference: the origin with each entry's node and every two entries'
    // nodes, position by position, into an edge set of its own.
    TS_EdgeSet reference;
    const TS_Node* originNode = builder.FindNode(origin->_origin_entry);
    ASSERT_NE(originNode, nullptr);
    // Plain quadratic pairing, easy to check by eye: 14 entries with nodes give 14 origin links
    // and 14 * 13 / 2 = 91 pairs. The edge set drops the repeats, and the builder has to arrive at
    // the same edges in the same order.
    for (std::size_t k = 0; k < text.entries.size(); ++k) {
        const TS_Node* ego = builder.FindNode(*text.entries[k]);
        if (ego == nullptr) continue;
        // The concept alice has the same text as the origin and shares its node, so this line
        // makes the loop alice-alice although the word occurs once.
        reference.AddEdge(engine, *originNode, *ego);
        for (std::size_t m = k + 1; m < text.entries.size(); ++m)
            if (const TS_Node* alter = builder.FindNode(*text.entries[m])) reference.AddEdge(engine, *ego, *alter);
    }
    Strings expected;
    for (const TS_EdgeSetEntry* entry : reference._entries)
        for (const TS_Edge& edge : entry->_edges) expected.push_back(Id(*edge._source) + "-" + Id(*edge._target));
    EXPECT_EQ(Edges(builder), expected);
    // Self-loops of the repeated concepts, in their places.
    const Strings edges = Edges(builder);
    for (const char* loop : {"b-b", "a-a", "d-d", "Paris-Paris", "alice-alice"})
        EXPECT_NE(std::find(edges.begin(), edges.end(), loop), edges.end()) << loop;
    // c occurs once, so a loop here would mean that an entry had been paired with itself.
    EXPECT_EQ(std::find(edges.begin(), edges.end(), "c-c"), edges.end());
}

TEST(TsNetBuilder, ADocumentsPlaceholderOriginLeavesItsConceptsToTheWindow) {
    // A, B, A, C with word windows of width 1: the window gives A-B (B-A
    // repeats it) and A-C. The placeholder origin of a document adds its
    // links to A, B and C; an origin the input names, here with the same
    // name and class but without the mark, also links every two of its
    // concepts (B-C, A-A for the repeated A; A-B and A-C are there already).
    // Knowledge (7) sorts before unknown (8), so origin links are kept
    // concept first.
    struct Case {
        bool placeholder;
        Strings edges;
    };
    const Case cases[] = {
        {true, {"A-B", "A-C", "A-Default Text", "B-Default Text", "C-Default Text"}},
        {false, {"A-A", "A-B", "A-C", "A-Default Text", "B-C", "B-Default Text", "C-Default Text"}},
    };
    for (const Case& c : cases) {
        WindowGuard guard;
        TS_NetParser::_search_type = TS_NetParser::WORD_SEARCH;
        TS_NetParser::_width = 1;
        Text text;
        for (const char* t : {"A", "B", "A", "C"}) text.Add(t, TS_Ontology::KNOWLEDGE);
        TS_Engine engine;
        TS_Origin* origin = TS_Origin::NewPlaceholder();
        EXPECT_EQ(static_cast<std::string>(origin->Name()), "Default Text");
        EXPECT_EQ(origin->_ontology.Type(), TS_Ontology::UNKNOWN);
        // Overwrites the mark, so that the two cases differ in it and in nothing else.
        origin->_placeholder = c.placeholder;
        origin->_entries = text.entries;
        engine._origins.push_back(origin);
        TS_NetBuilder builder;
        builder.BuildNetworks(engine, text.entries);
        Strings edges = Edges(builder);
        // Sorted because this test asks which edges exist, not when they were made; the expected
        // lists are written in sorted order.
        std::sort(edges.begin(), edges.end());
        EXPECT_EQ(edges, c.edges) << c.placeholder;
    }
}

TEST(TsNetBuilder, NodeClassesOfOriginsAndDocuments) {
    const TS_Origin origin(TS_UString("Alice"), TS_Ontology(TS_Ontology::AGENT, TS_UString("Sender")));
    const TS_OriginNode on(origin);
    EXPECT_EQ(on.NodeId(), TS_UString("Alice"));
    EXPECT_EQ(on.NodeIdLC(), TS_UString("alice"));
    EXPECT_EQ(on.NodeTypeString(), TS_UString("specific"));
    EXPECT_EQ(on.Ontology(), origin._ontology);
    EXPECT_TRUE(on.UTEntry());
    EXPECT_TRUE(on.DTEntry());
    EXPECT_FALSE(on.HasValidAttributes());
    // An origin node has no attributes and no thesaurus entry: the getters give null, which
    // callers must expect.
    EXPECT_EQ(on.Attributes(), nullptr);
    EXPECT_EQ(on.ThesaurusEntry(), nullptr);
    EXPECT_EQ(on.Frequency(), 1u);

    const TS_InputFile file(HV_String("In/Doc.txt"));
    TS_Document document(file);
    // 0.25 and 0.125 are exact in binary, so the comparisons with EXPECT_EQ further down need no
    // tolerance.
    document._sentiment.SetMean(0.25);
    document._sentiment.SetUncertainty(0.125);
    const TS_DocumentNode dn(document);
    // The id keeps the case of the path; the lower-cased form is found in NodeIdLC.
    EXPECT_EQ(dn.NodeId(), TS_UString("In/Doc.txt"));
    EXPECT_EQ(dn.NodeIdLC(), TS_UString("in/doc.txt"));
    EXPECT_EQ(dn.SentimentScore(), 0.25);
    EXPECT_EQ(dn.Uncertainty(), 0.125);
    EXPECT_EQ(dn.NodeTypeString(), TS_UString("specific"));
    EXPECT_EQ(dn.Ontology().Type(), TS_Ontology::RESOURCE);
}

TEST(TsNetBuilder, ADocumentNamedLikeAnOriginOrConceptLeavesTheNodeToIt) {
    // Two rounds: first an origin bears the document's path as its name, then a concept does.
    // Nodes of documents are made last, so in both rounds the name is taken already.
    for (const bool byConcept : {false, true}) {
        WindowGuard guard;
        TS_NetParser::_width = 0;
        Text text;
        text.Add(byConcept ? "in/doc.txt" : "word");
        TS_Engine engine;
        engine._origins.push_back(
            new TS_Origin(TS_UString(byConcept ? "alice" : "in/doc.txt"), TS_Ontology(TS_Ontology::AGENT)));
        const TS_InputFile file(HV_String("in/doc.txt"));
        engine._documents.insert(new TS_Document(file));

        test::LogCapture log;
        TS_NetBuilder builder;
        builder.BuildNetworks(engine, text.entries);
        // The message speaks of an origin in both rounds, though it is the document that finds its
        // name taken.
        EXPECT_NE(log.Text().find("A duplicate origin found for:in/doc.txt\n"), std::string::npos) << byConcept;
        // The document's entry still leads to a node, the one made earlier; its dynamic type tells
        // who made it.
        const TS_Node* node = builder.FindNode((*engine._documents.begin())->_document_entry);
        ASSERT_NE(node, nullptr);
        if (byConcept)
            EXPECT_NE(dynamic_cast<const TS_TextEntryNode*>(node), nullptr);
        else
            EXPECT_NE(dynamic_cast<const TS_OriginNode*>(node), nullptr);
        // The concept and the origin; the document adds no third node.
        EXPECT_EQ(builder._nodes.size(), 2u);
    }
}

TEST(TsNetBuilder, FailuresEndTheBuild) {
    {
        WindowGuard guard;
        TS_NetParser::_search_type = TS_NetParser::PARAGRAPH_SEARCH;
        Text text;
        text.Add("A");
        TS_Engine engine;
        TS_NetBuilder builder;
        try {
            builder.BuildNetworks(engine, text.entries);
            ADD_FAILURE() << "paragraph windows built";
        } catch (const TS_Exception& e) {
            EXPECT_NE(static_cast<std::string>(e.Description()).find("Paragraph windowing is not yet implemented\n"),
                      std::string::npos);
        }
    }
    {
        // An origin without a name gets no node, so its edges cannot be found.
        WindowGuard guard;
        // The guard of the block above has put the search type back, so this build gets past the
        // windows and fails on the origin.
        Text text;
        text.Add("A");
        TS_Engine engine;
        engine._origins.push_back(new TS_Origin(TS_UString(""), TS_Ontology(TS_Ontology::AGENT)));
        test::LogCapture log;
        TS_NetBuilder builder;
        try {
            builder.BuildNetworks(engine, text.entries);
            ADD_FAILURE() << "an origin without node passed";
        } catch (const TS_Exception& e) {
            EXPECT_NE(static_cast<std::string>(e.Description()).find("Origin had no node!"), std::string::npos);
        }
        // The log line, with id and class, is what lets a user find the origin concerned.
        EXPECT_NE(log.Text().find("Origin:ID: Ontology:agent [id:agent] Type: had no node"), std::string::npos)
            << log.Text();
    }
}

TEST(TsNetBuilder, ValidityOfConceptsForNodesAndWindows) {
    WindowGuard guard;
    TS_NetParser::_ignore_deleted = true;
    Text text;
    struct Case {
        TS_TextEntry* entry;
        bool node;
        bool window;
    };
    const Case cases[] = {
        {text.Add("word"), true, true},
        {text.Add(",", TS_Ontology::UNKNOWN, TS_Element::PunctuationFlag), false, false},
        {text.Add(" ", TS_Ontology::UNKNOWN, TS_Element::WhiteSpaceFlag), false, false},
        {text.Add("x", TS_Ontology::UNKNOWN, 0, TS_TextEntry::DomainRemovedFlag), false, false},
        {text.Add("x", TS_Ontology::UNKNOWN, 0, TS_TextEntry::NumberDeletedFlag), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TS_NetBuilder::ValidNodeConcept(*c.entry), c.node) << *c.entry;
        EXPECT_EQ(TS_NetBuilder::ValidWindowConcept(*c.entry), c.window) << *c.entry;
    }
    // The setting changes the answer for cases[4], the NumberDeletedFlag entry, which is now
    // counted in windows. This is how a deleted entry can use up a place in a window. The index is
    // tied to the order of the table above.
    TS_NetParser::_ignore_deleted = false;
    EXPECT_TRUE(TS_NetBuilder::ValidWindowConcept(*cases[4].entry));
}

TEST(TsNetBuilder, EdgeHashersAndComparers) {
    Text text;
    const TS_TextEntryNode a(*text.Add("Cat", TS_Ontology::AGENT));
    const TS_TextEntryNode b(*text.Add("cat", TS_Ontology::LOCATION));
    const TS_TextEntryNode c(*text.Add("dog", TS_Ontology::AGENT));
    const TS_Edge ac(&a, &c, 1.0f), bc(&b, &c, 1.0f);
    // The strings-only comparer takes Cat and cat as equal and disregards the class;
    // TS_EdgeCompare tells the same two edges apart.
    EXPECT_TRUE(TS_EdgeStringsOnlyCompare()(ac, bc));
    EXPECT_FALSE(TS_EdgeCompare()(ac, bc));
    // Swapped ends differ even for the strings-only comparer.
    EXPECT_FALSE(TS_EdgeStringsOnlyCompare()(ac, TS_Edge(&c, &a, 1.0f)));
    // Edges that are equal to either comparer must share a hash, so the hash can depend on neither
    // class nor case.
    EXPECT_EQ(TS_EdgeHash()(ac), TS_EdgeHash()(bc));

    // Hand-worked FNV: offset basis XOR class number, times the prime, then
    // FNV-1a over "Cat".
    std::uint64_t h = (0xcbf29ce484222325ULL ^ 0ULL) * 0x100000001b3ULL;
    // The letters are ASCII, so each char is one UTF-16 code unit and its cast cannot meet a
    // negative value. Unlike the edge hash, this one keeps the case and starts from the class
    // number, 0 for AGENT.
    for (const char ch : std::string("Cat")) h = (h ^ static_cast<std::uint64_t>(ch)) * 0x100000001b3ULL;
    EXPECT_EQ(TS_TextEntryOntologyHash()(&a.Entry()), h);
    EXPECT_TRUE(TS_TextEntryOntologyCompare()(&a.Entry(), &a.Entry()));
    EXPECT_FALSE(TS_TextEntryOntologyCompare()(&a.Entry(), &b.Entry()));
    // A second entry with equal text and class: it must compare equal although the pointers
    // differ.
    const TS_TextEntryNode a2(*text.Add("Cat", TS_Ontology::AGENT));
    EXPECT_TRUE(TS_TextEntryOntologyCompare()(&a.Entry(), &a2.Entry()));
    const TS_TextEntryNode a3(*text.Add("Cat", TS_Ontology::LOCATION));
    EXPECT_FALSE(TS_TextEntryOntologyCompare()(&a.Entry(), &a3.Entry()));
}

// ---- concept statistics over a whole text ----

namespace {

// Finds by value: the key may be a temporary made from an entry, as the set compares what the
// pointers point to. A concept not in the set counts as 0.
unsigned Positions(const TS_UniqueConceptSet& set, const TS_UniqueConcept& key) {
    const auto it = set.find(&key);
    return it == set.end() ? 0u : static_cast<unsigned>((*it)->_positions.size());
}

}  // namespace

TEST(TsConceptStatsInitialize, CountsConceptsOfOneText) {
    Text text;
    text.Add("Cat");
    text.Add(",", TS_Ontology::UNKNOWN, TS_Element::PunctuationFlag);
    text.Add("Cat");
    text.Add("cat");
    text.Add("gone", TS_Ontology::UNKNOWN, 0, TS_TextEntry::UniversalDeletedFlag);
    TS_Engine engine;
    TS_ConceptStats stats;
    // The two flags ask for origins and documents to be counted as well; the engine has none here.
    stats.Initialize(engine, text.entries, true, true);
    ASSERT_EQ(stats._semantic_concepts.size(), 1u);
    // The semantic set folds case, so Cat and cat are one concept at 0, 2 and 3. The comma at 1
    // and the deleted entry at 4 are left out, but the comma still takes up a position. The meta
    // set keeps Cat, with 2 positions, apart from cat.
    EXPECT_EQ((*stats._semantic_concepts.begin())->_positions, (std::vector<unsigned>{0, 2, 3}));
    ASSERT_EQ(stats._meta_concepts.size(), 2u);
    EXPECT_EQ(Positions(stats._meta_concepts, TS_UniqueMetaConcept(*text.entries[0])), 2u);
    EXPECT_EQ(Positions(stats._meta_concepts, TS_UniqueMetaConcept(*text.entries[3])), 1u);
}

TEST(TsConceptStatsInitialize, OneTextInTwoClasses) {
    Text text;
    text.Add("Paris", TS_Ontology::AGENT);
    text.Add("Paris", TS_Ontology::LOCATION);
    TS_Engine engine;
    TS_ConceptStats stats;
    stats.Initialize(engine, text.entries, true, true);
    // The class is part of the identity in the meta set but not in the semantic set.
    EXPECT_EQ(stats._meta_concepts.size(), 2u);
    EXPECT_EQ(stats._semantic_concepts.size(), 1u);
}

TEST(TsConceptStatsInitialize, OriginsAndDocumentsCountAfterTheEntries) {
    Text text;
    text.Add("alice", TS_Ontology::AGENT);
    text.Add("bob", TS_Ontology::KNOWLEDGE);
    TS_Engine engine;
    engine._origins.push_back(new TS_Origin(TS_UString("alice"), TS_Ontology(TS_Ontology::AGENT)));
    engine._origins.push_back(new TS_Origin(TS_UString("bob"), TS_Ontology(TS_Ontology::AGENT)));
    const TS_InputFile file(HV_String("in/doc.txt"));
    engine._documents.insert(new TS_Document(file));

    TS_ConceptStats stats;
    stats.Initialize(engine, text.entries, true, true);
    // alice: entry 0 and origin at n + 1 = 3, same class: one meta concept.
    EXPECT_EQ(Positions(stats._meta_concepts, TS_UniqueMetaConcept(*text.entries[0])), 2u);
    // bob: the origin is an agent, the concept knowledge: apart in the meta
    // set, together in the semantic set.
    EXPECT_EQ(Positions(stats._meta_concepts, TS_UniqueMetaConcept(*text.entries[1])), 1u);
    EXPECT_EQ(Positions(stats._meta_concepts, TS_UniqueMetaConcept(engine._origins[1]->_origin_entry)), 1u);
    Strings order;
    std::vector<std::vector<unsigned>> positions;
    for (const TS_UniqueConcept* c : stats._semantic_concepts) {
        order.push_back(static_cast<std::string>(c->Text()));
        positions.push_back(c->_positions);
    }
    EXPECT_EQ(order, (Strings{"alice", "bob", "in/doc.txt"}));
    // With n = 2 entries, origins start at n + 1 = 3, so alice is at 3 and bob at 4, and the
    // document follows at 5; position 2 stays unused.
    EXPECT_EQ(positions, (std::vector<std::vector<unsigned>>{{0, 3}, {1, 4}, {5}}));

    TS_ConceptStats entriesOnly;
    // With both flags off, the engine's origins and documents are passed over, and just alice and
    // bob of the text remain.
    entriesOnly.Initialize(engine, text.entries, false, false);
    EXPECT_EQ(entriesOnly._semantic_concepts.size(), 2u);
}

TEST(TsConceptStatsInitialize, OriginConceptsIterateInTheOrderOfTheOriginsEntries) {
    Text text;
    for (const char* t : {"zebra", "apple", "mango", "apple", "kiwi", "banana", "zebra"}) text.Add(t);
    TS_Origin origin(TS_UString("alice"), TS_Ontology(TS_Ontology::AGENT));
    origin._entries = text.entries;
    // Must come after the entries are set, as it collects the concepts from them.
    origin.BuildUniqueConcepts();
    Strings order;
    for (const TS_UniqueConcept* c : origin._unique_concepts) order.push_back(static_cast<std::string>(c->Text()));
    // Repeated apple and zebra keep their first place, so 7 entries give 5 concepts in the order
    // they were first met, not sorted.
    EXPECT_EQ(order, (Strings{"zebra", "apple", "mango", "kiwi", "banana"}));
}
