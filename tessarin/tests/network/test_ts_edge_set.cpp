// Edge sets: orientation of node-class pairs, one stored edge per unordered
// pair within one class, node and edge equality, owning edges, and the
// all-white-space identifier test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tessarin/network/ts_edge.h"
#include "tessarin/network/ts_edge_set.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_node.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/network/ts_utils.h"
#include "test_support/python_runner.h"

using namespace halvorn;

namespace {

// Concept nodes over entries that the pool keeps alive for the test.
class NodePool {
public:
    // Builds the chain element, entry, node, each from a reference to the one before. The
    // unique_ptrs keep the objects at fixed addresses while the vectors grow, so earlier
    // references stay good and tests may compare node addresses.
    const TS_Node& Make(const TS_UString& text, const TS_Ontology& ontology) {
        _elements.push_back(std::make_unique<TS_EntryElement>(text));
        _entries.push_back(std::make_unique<TS_TextEntry>(*_elements.back(), ontology));
        _nodes.push_back(std::make_unique<TS_TextEntryNode>(*_entries.back()));
        return *_nodes.back();
    }
    const TS_Node& Make(const char* text, TS_Ontology::Ontology_e type) {
        return Make(TS_UString(text), TS_Ontology(type));
    }

private:
    // Members are destroyed in reverse order, so nodes go before the entries they were built from
    // and entries before their elements; keep this order.
    std::vector<std::unique_ptr<TS_EntryElement>> _elements;
    std::vector<std::unique_ptr<TS_TextEntry>> _entries;
    std::vector<std::unique_ptr<TS_TextEntryNode>> _nodes;
};

// Looks the edge up by value with a temporary that does not own its nodes, so destroying it
// deletes nothing. Direction counts: x to y does not find a stored y to x.
bool Holds(const TS_EdgeSetEntry& entry, const TS_Node& source, const TS_Node& target) {
    return entry._edges.count(TS_Edge(&source, &target, 1.0f)) != 0;
}

std::string Message(const TS_Exception& e) { return e.FormattedDescription(); }

}  // namespace

TEST(TsEdgeSet, UnimodalKeepsTheFirstDirectionOnce) {
    TS_Engine engine;
    NodePool pool;
    const TS_Node& x = pool.Make("x", TS_Ontology::KNOWLEDGE);
    const TS_Node& y = pool.Make("y", TS_Ontology::KNOWLEDGE);
    TS_EdgeSet set;
    TS_EdgeSetEntry* first = set.AddEdge(engine, x, y);
    // The same entry comes back for the reversed pair, as there is one entry per pair of classes.
    EXPECT_EQ(set.AddEdge(engine, y, x), first);
    for (int i = 0; i < 5; ++i) set.AddEdge(engine, x, y);
    ASSERT_EQ(set._entries.size(), 1u);
    ASSERT_EQ(first->_edges.size(), 1u);
    const TS_Edge& edge = *first->_edges.begin();
    // Addresses are compared, not texts: the edge points at the pool's own nodes, and _owns_nodes
    // must be false or they would be deleted twice.
    EXPECT_EQ(edge._source, &x);
    EXPECT_EQ(edge._target, &y);
    EXPECT_EQ(edge._weight, 1.0f);
    EXPECT_FALSE(edge._owns_nodes);

    // A self-loop is an edge like any other, stored once.
    set.AddEdge(engine, x, x);
    set.AddEdge(engine, x, x);
    EXPECT_EQ(first->_edges.size(), 2u);
    EXPECT_TRUE(Holds(*first, x, x));
}

TEST(TsEdgeSet, EveryUnorderedPairOfOneClassIsStoredOnce) {
    // All ordered pairs of six nodes (self-loops included), each reported in
    // both directions, in a shuffled order: 6 * 7 / 2 edges, one per pair.
    TS_Engine engine;
    NodePool pool;
    std::vector<const TS_Node*> nodes;
    for (const char* text : {"a", "b", "c", "d", "e", "f"})
        nodes.push_back(&pool.Make(text, TS_Ontology::AGENT));
    std::vector<std::pair<size_t, size_t>> reports;
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = 0; j < nodes.size(); ++j) reports.emplace_back(i, j);
    std::shuffle(reports.begin(), reports.end(), std::mt19937(7));
    TS_EdgeSet set;
    // That makes 36 reports: 6 loops once and 15 pairs twice. Which direction of a pair survives
    // depends on the shuffle.
    for (const auto& [i, j] : reports) set.AddEdge(engine, *nodes[i], *nodes[j]);

    ASSERT_EQ(set._entries.size(), 1u);
    const TS_EdgeSetEntry& entry = *set._entries[0];
    EXPECT_TRUE(entry.Unimodal());
    EXPECT_EQ(entry._edges.size(), 21u);
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i; j < nodes.size(); ++j) {
            // Adds two bools, so a pair kept in both directions would give 2 and a lost one 0. The
            // i != j test stops a loop from being counted twice.
            const int stored = Holds(entry, *nodes[i], *nodes[j]) +
                               (i != j && Holds(entry, *nodes[j], *nodes[i]));
            EXPECT_EQ(stored, 1) << i << "," << j;
        }
}

TEST(TsEdgeSet, SmallerClassNumberIsTheEgo) {
    TS_Engine engine;
    NodePool pool;
    const TS_Node& place = pool.Make("Paris", TS_Ontology::LOCATION);
    const TS_Node& person = pool.Make("Ann", TS_Ontology::AGENT);
    TS_EdgeSet set;
    // The location is reported first, but AGENT has the smaller number, so both the classes and
    // the edge are turned round.
    TS_EdgeSetEntry* entry = set.AddEdge(engine, place, person);
    EXPECT_EQ(entry->_ego, TS_Ontology(TS_Ontology::AGENT));
    EXPECT_EQ(entry->_alter, TS_Ontology(TS_Ontology::LOCATION));
    EXPECT_FALSE(entry->Unimodal());
    ASSERT_EQ(entry->_edges.size(), 1u);
    EXPECT_TRUE(Holds(*entry, person, place));

    EXPECT_EQ(set.AddEdge(engine, person, place), entry);
    EXPECT_EQ(set._entries.size(), 1u);
    EXPECT_EQ(entry->_edges.size(), 1u);

    // Between two classes each ordered pair is kept, always agent -> location.
    const TS_Node& city = pool.Make("Rome", TS_Ontology::LOCATION);
    set.AddEdge(engine, city, person);
    set.AddEdge(engine, person, city);
    // Ann-Paris and Ann-Rome; the two reports of Rome fall together once the first is turned.
    EXPECT_EQ(entry->_edges.size(), 2u);
    for (const TS_Edge& edge : entry->_edges) {
        EXPECT_EQ(edge._source->Ontology().Type(), TS_Ontology::AGENT);
        EXPECT_EQ(edge._target->Ontology().Type(), TS_Ontology::LOCATION);
    }
}

TEST(TsEdgeSet, FindAndCreateReportSwapping) {
    const TS_Ontology task(TS_Ontology::TASK), event(TS_Ontology::EVENT);
    TS_EdgeSet set;
    bool swapped = false;
    EXPECT_EQ(set.FindEdgeSetEntry(task, event, swapped), nullptr);
    TS_EdgeSetEntry* entry = set.CreateEdgeSetEntry(task, event, swapped);
    // EVENT has the smaller number, so the pair asked for as task, event is stored as event, task,
    // and the caller learns that it must swap its nodes too.
    EXPECT_TRUE(swapped);
    EXPECT_TRUE(entry->Equal(event, task));

    // Set to the wrong value beforehand, to show that a successful find writes false as well as
    // true.
    swapped = true;
    EXPECT_EQ(set.FindEdgeSetEntry(event, task, swapped), entry);
    EXPECT_FALSE(swapped);
    EXPECT_EQ(set.FindEdgeSetEntry(task, event, swapped), entry);
    EXPECT_TRUE(swapped);

    // Not found: swapped is left as it was.
    swapped = true;
    EXPECT_EQ(set.FindEdgeSetEntry(task, task, swapped), nullptr);
    EXPECT_TRUE(swapped);

    // Equal numbers but different ids: two classes, the first becomes the ego.
    const TS_Ontology a(TS_Ontology::AGENT, "Author"), b(TS_Ontology::AGENT, "Buyer");
    swapped = false;
    // With equal numbers the order of the arguments decides: b becomes the ego although Author
    // sorts before Buyer, so nothing is swapped.
    TS_EdgeSetEntry* ab = set.CreateEdgeSetEntry(b, a, swapped);
    EXPECT_FALSE(swapped);
    EXPECT_TRUE(ab->Equal(b, a));
    EXPECT_EQ(set._entries.size(), 2u);
}

TEST(TsEdgeSet, SameClassNumberDifferentIdsIsMultimodal) {
    TS_Engine engine;
    NodePool pool;
    const TS_Node& x = pool.Make("x", TS_Ontology(TS_Ontology::AGENT, "Author"));
    const TS_Node& y = pool.Make("y", TS_Ontology(TS_Ontology::AGENT, "Buyer"));
    TS_EdgeSet set;
    TS_EdgeSetEntry* entry = set.AddEdge(engine, x, y);
    // The reversed pair finds the entry Author, Buyer and is turned to fit it, so x-y is stored
    // once. Unimodal looks at the ids as well as the number, otherwise this entry would pass for a
    // single class.
    EXPECT_EQ(set.AddEdge(engine, y, x), entry);
    EXPECT_FALSE(entry->Unimodal());
    ASSERT_EQ(entry->_edges.size(), 1u);
    EXPECT_TRUE(Holds(*entry, x, y));
}

TEST(TsEdgeSet, NodesDifferingInCaseOrClassAreDifferent) {
    TS_Engine engine;
    NodePool pool;
    const TS_Node& upper = pool.Make("Apple", TS_Ontology::KNOWLEDGE);
    const TS_Node& lower = pool.Make("apple", TS_Ontology::KNOWLEDGE);
    // Same text and class in a separate node object, so equality has to go by value and not by
    // address.
    const TS_Node& other = pool.Make("Apple", TS_Ontology::KNOWLEDGE);
    const TS_Node& org = pool.Make("Apple", TS_Ontology::ORGANIZATION);
    const TS_Node& hub = pool.Make("tree", TS_Ontology::KNOWLEDGE);
    EXPECT_FALSE(upper == lower);
    EXPECT_TRUE(upper == other);
    EXPECT_FALSE(upper == org);

    const TS_Edge e1(&hub, &upper, 1.0f), e2(&hub, &lower, 1.0f);
    // The hash uses lower-case ids, so Apple and apple share a hash; the comparer has to keep them
    // apart.
    EXPECT_EQ(TS_EdgeHash()(e1), TS_EdgeHash()(e2));
    EXPECT_FALSE(TS_EdgeCompare()(e1, e2));
    EXPECT_TRUE(TS_EdgeCompare()(e1, TS_Edge(&hub, &other, 1.0f)));

    TS_EdgeSet set;
    TS_EdgeSetEntry* entry = set.AddEdge(engine, hub, upper);
    set.AddEdge(engine, hub, lower);
    set.AddEdge(engine, other, hub);  // equal to the first, reversed
    EXPECT_EQ(entry->_edges.size(), 2u);
}

TEST(TsEdgeSet, EdgeHashMatchesIndependentFnv) {
    // Reference: ((H(ego) * P) ^ H(alter)) * P over the lower-case ids, with
    // H the 64-bit FNV-1a over UTF-16 code units, computed by Python.
    NodePool pool;
    const TS_Node& a = pool.Make("Über", TS_Ontology::AGENT);
    const TS_Node& b = pool.Make("Café", TS_Ontology::LOCATION);
    // The script gets its letters as Python escapes and so is plain ASCII. The % M stands in for
    // the 64-bit wrap that unsigned arithmetic has in C++, and b[i]|b[i+1]<<8 joins two
    // little-endian bytes into one code unit.
    const char* script =
        "M=2**64\n"
        "def h(s):\n"
        "  v=0xcbf29ce484222325\n"
        "  b=s.encode('utf-16-le')\n"
        "  for i in range(0,len(b),2): v=((v^(b[i]|b[i+1]<<8))*0x100000001b3)%M\n"
        "  return v\n"
        "P=0x100000001b3\n"
        "print(((h('\\u00fcber')*P%M)^h('caf\\u00e9'))*P%M)";
    const test_support::CommandRun run = test_support::runPythonScript(script);
    ASSERT_TRUE(run.started);
    // stoull throws on empty output, so this must stop the test first; the newline that print adds
    // after the number is ignored.
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(TS_EdgeHash()(TS_Edge(&a, &b, 1.0f)), std::stoull(run.output));
}

TEST(TsEdgeSet, EntryRefusesPairsOfOtherClasses) {
    TS_Engine engine;
    NodePool pool;
    const TS_Node& person = pool.Make("Ann", TS_Ontology::AGENT);
    const TS_Node& place = pool.Make("Paris", TS_Ontology::LOCATION);
    // Used without a set around it: an entry checks the classes but does not swap, so the caller
    // must hand over nodes in ego, alter order.
    TS_EdgeSetEntry entry{TS_Ontology(TS_Ontology::AGENT), TS_Ontology(TS_Ontology::LOCATION)};
    struct Case {
        const TS_Node* source;
        const TS_Node* target;
        const char* message;
    };
    const Case cases[] = {
        {&place, &person, "<TESSARIN ERROR>:Ego ontologies don't match\n"},
        {&place, &place, "<TESSARIN ERROR>:Ego ontologies don't match\n"},  // ego checked first
        {&person, &person, "<TESSARIN ERROR>:Alter ontologies don't match\n"},
    };
    for (const Case& c : cases) {
        try {
            entry.AddEdge(engine, *c.source, *c.target);
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const TS_Exception& e) {
            EXPECT_EQ(Message(e), c.message);
        }
    }
    // A refused pair leaves nothing behind, and the entry still takes a matching pair afterwards.
    EXPECT_TRUE(entry._edges.empty());
    entry.AddEdge(engine, person, place);
    EXPECT_EQ(entry._edges.size(), 1u);
}

TEST(TsEdge, OwningEdgeDeletesItsNodesOnce) {
    // Leak and double-free checks come from the sanitizers.
    TS_EntryElement element(TS_UString("n"));
    TS_TextEntry entry(element);
    { TS_Edge edge(new TS_TextEntryNode(entry), new TS_TextEntryNode(entry), 2.5f, true); }
    {
        // Both ends are one heap node, so the destructor has to notice that source and target are
        // the same and delete it once.
        const TS_Node* loop = new TS_TextEntryNode(entry);
        TS_Edge edge(loop, loop, 1.0f, true);
    }
    TS_TextEntryNode kept(entry);
    { TS_Edge edge(&kept, &kept, 1.0f); }
    // The edge above was made without the ownership argument, so the node on the stack must still
    // be usable after it is gone.
    EXPECT_EQ(kept.NodeId(), TS_UString("n"));
}

TEST(TsUtils, NodeAllWhiteSpace) {
    NodePool pool;
    struct Case {
        TS_UString id;
        bool expected;
    };
    // Space, tab and the ideographic space U+3000 count as white space, while U+0085 and U+200B in
    // the cases below do not, and one visible character is enough to say no.
    const UChar mixed[] = {0x20, 0x09, 0x3000};
    const Case cases[] = {
        {TS_UString(""), true},
        {TS_UString(icu::UnicodeString(mixed, 3)), true},
        {TS_UString(" a "), false},
        {TS_UString(static_cast<int>(0x85)), false},
        {TS_UString(static_cast<int>(0x200B)), false},
        {TS_UString("  x"), false},
    };
    for (const Case& c : cases) {
        const TS_Node& node = pool.Make(c.id, TS_Ontology(TS_Ontology::KNOWLEDGE));
        EXPECT_EQ(TS_Utils::NodeAllWhiteSpace(node), c.expected) << c.id;
    }
}
