// The semantic-network view: roles taken from any meta-network, with and
// without an extraction script, concept frequencies, and the union and
// intersection of views. Expected values are worked by hand on the small
// networks built here.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/attribute.h"
#include "velk/attributes/attributes.h"
#include "velk/semantic/velksemantic.h"
#include "velk/semantic/velksemantic_networks.h"

namespace {

// Named one by one: in a combined test build a using-directive here would
// reach the other files of the group.
using velk::semantic::AUTHOR_NODESET_ID;
using velk::semantic::CONCEPT_NODESET_ID;
using velk::semantic::ConceptFrequencies;
using velk::semantic::ConceptFrequenciesMap;
using velk::semantic::ExtractionScript;
using velk::semantic::SEMANTIC_GRAPH_ID;
using velk::semantic::SemanticNetwork;
using velk::semantic::SemanticNetworkIntersect;
using velk::semantic::SemanticNetworkUnion;
using SemNet = velk::semantic::SemanticNet;

kvr::NodeSetID semId(const std::string& id, const std::string& type)
{
    // The name comes first here and the type second, the reverse of the NodeSetID constructor, so
    // the two strings are easily swapped at a call.
    return kvr::NodeSetID(kvr::NodeSetType(type), id);
}

// Adds a node set with the named nodes.
void semNodes(SemNet& net, const kvr::NodeSetID& id, const std::vector<std::string>& names)
{
    CNodeSet nodes(id, static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) nodes.setNodeId(static_cast<int>(i), names[i]);
    net.addNodeSet(nodes);
}

// Adds a graph between two existing node sets with (row, col, value) entries.
void semGraph(SemNet& net, const std::string& id, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
              const std::vector<std::tuple<int, int, float> >& entries)
{
    auto graph = net.addGraph(kvr::GraphID(source, target, id));
    // atWithInsertion creates the cell before the value is written, so an entry of 0.0f is still
    // stored as a cell. The frequency tests depend on this, since a stored zero counts as one
    // text.
    for (const auto& e : entries)
        graph->atWithInsertion(std::get<0>(e), std::get<1>(e), 0.0f) = std::get<2>(e);
}

// Sets a number attribute on the named nodes of a node set.
void semNumbers(SemNet& net, const kvr::NodeSetID& id, const std::string& name,
                const std::vector<float>& values)
{
    // Values go to nodes by position, so there must not be more of them than nodes. Fewer values
    // leave the remaining nodes without the attribute, which is not the same as giving them a
    // zero.
    auto nodes = net.getNodeSet(id, true);
    for (std::size_t i = 0; i < values.size(); ++i)
        nodes->addNodeAttribute(static_cast<int>(i),
                                CAttribute(name, AttributeType::NUMBER, true, CData(double(values[i]))));
}

std::vector<std::string> semIds(const CNodeSet& nodes)
{
    return std::vector<std::string>(nodes.nodeIds.begin(), nodes.nodeIds.end());
}

using SemRow = std::tuple<std::string, int, int>;
std::vector<SemRow> semRows(const ConceptFrequencies& list)
{
    std::vector<SemRow> rows;
    for (const auto& r : list.frequencies) rows.emplace_back(r.concept, r.count, r.sum);
    return rows;
}

// A network with this node set has its concepts taken from it even without a script. Without it,
// every node of the network becomes a concept of the view.
const kvr::NodeSetID kSemConcept = semId("Concept", "knowledge");
const kvr::NodeSetID kSemText = semId("Text", "knowledge");

// Concepts c1..cn with optional frequency attributes.
SemNet semConceptNetwork(const std::string& id, const std::vector<std::string>& concepts,
                         const std::vector<float>& frequency = {}, const std::vector<float>& distinct = {})
{
    // frequency is read as a concept's sum and frequency_distinct as its count. An empty vector
    // leaves the attribute out altogether instead of writing zeros; a concept with neither
    // attribute gives a row of count 1 and sum 1.
    SemNet net;
    net.id = id;
    semNodes(net, kSemConcept, concepts);
    if (!frequency.empty()) semNumbers(net, kSemConcept, "frequency", frequency);
    if (!distinct.empty()) semNumbers(net, kSemConcept, "frequency_distinct", distinct);
    return net;
}

void semSource(SemNet& net, const std::string& name)
{
    int index = 0;
    net.sources.add(CSource(name), index);
}

// There is no Concept node set here, so the view joins the nodes of all sets into one list and
// prefixes each with its node set id. Equal names in different sets thus stay apart, and k1 has
// index 2 because the two agents come before it.
TEST(SemanticView, WithoutConceptsEveryNodeIsAConceptOfTheSumMetaMatrix)
{
    SemNet net;
    net.id = "plain";
    const kvr::NodeSetID agents = semId("agent", "agent");
    const kvr::NodeSetID know = semId("knowledge", "knowledge");
    semNodes(net, agents, {"a1", "a2"});
    semNodes(net, know, {"k1"});
    semGraph(net, "aa", agents, agents, {{0, 1, 2.0f}});
    semGraph(net, "aa2", agents, agents, {{0, 1, 5.0f}, {1, 0, 1.0f}});
    semGraph(net, "ak", agents, know, {{0, 0, 3.0f}});

    const SemanticNetwork<SemNet> view(net);
    EXPECT_EQ(semIds(*view.getConcepts()),
              (std::vector<std::string>{"agent::a1", "agent::a2", "knowledge::k1"}));
    // Hand-worked meta-matrix: rows a1, a2, k1; the two agent graphs meet at (a1, a2).
    const auto& semantic = *view.getSemanticNetwork();
    ASSERT_EQ(semantic.rows(), 3);
    ASSERT_EQ(semantic.cols(), 3);
    // The cell adds 2 from aa and 5 from aa2.
    EXPECT_FLOAT_EQ(semantic.getEdgeValue(0, 1), 7.0f);
    EXPECT_FLOAT_EQ(semantic.getEdgeValue(1, 0), 1.0f);
    EXPECT_FLOAT_EQ(semantic.getEdgeValue(0, 2), 3.0f);
    // The three cells are the two between the agents and (a1, k1). The agent x knowledge link is
    // not mirrored, so row k1 stays empty.
    EXPECT_EQ(semantic.edges.nonZeros(), 3u);
    EXPECT_TRUE(view.getNodeSet(AUTHOR_NODESET_ID, true)->nodeIds.empty());
    EXPECT_TRUE(view.getTexts()->nodeIds.empty());
    EXPECT_EQ(view.getNetworkId(), "plain");
    EXPECT_EQ(view.getNumberOfNetworks(), 1);

    // With exactly one source the view gains one text.
    semSource(net, "doc.txt");
    const SemanticNetwork<SemNet> sourced(net);
    EXPECT_EQ(semIds(*sourced.getTexts()), std::vector<std::string>{"doc.txt"});
    semSource(net, "other.txt");
    // A second source takes the text away again instead of adding another: one source gives one
    // text, two give none.
    EXPECT_TRUE(SemanticNetwork<SemNet>(net).getTexts()->nodeIds.empty());
}

TEST(SemanticView, AlwaysThreeNodeSetsAndThreeGraphsInRoleOrder)
{
    SemNet net = semConceptNetwork("n", {"x", "y"});
    semNodes(net, semId("agent", "agent"), {"p"});
    semGraph(net, "Semantic Network", kSemConcept, kSemConcept, {{0, 1, 1.0f}});
    // Neither the agent node set nor this graph has a role, so both must be missing from the view,
    // whose lists are the same as those of a default-built view.
    semGraph(net, "other", kSemConcept, semId("agent", "agent"), {{0, 0, 1.0f}});
    net.properties.add(CAttribute("unionCount", AttributeType::NUMBER, true, CData(1.0)));
    for (const SemanticNetwork<SemNet>& view : {SemanticNetwork<SemNet>(), SemanticNetwork<SemNet>(net)}) {
        std::vector<std::string> sets;
        for (const CNodeSet& n : view.nodeSets) sets.push_back(n.id.id);
        EXPECT_EQ(sets, (std::vector<std::string>{"Concept", "Author", "Text"}));
        std::vector<std::string> graphs;
        for (const auto& g : view.graphs) graphs.push_back(g.id.id);
        EXPECT_EQ(graphs,
                  (std::vector<std::string>{"Semantic Network", "Concept x Text", "Concept x Author"}));
        ConceptFrequenciesMap map;
        view.getConceptFrequenciesMap(map);
        // Neither view has an author node, yet the map has one entry, and its key is the Author
        // node set itself.
        ASSERT_EQ(map.frequencies.size(), 1u);
        EXPECT_EQ(std::string(map.frequencies.begin()->first.id), "Author");
    }
    EXPECT_EQ(SemanticNetwork<SemNet>(net).properties.size(), 1u);
}

TEST(SemanticView, ConceptsWithoutSemanticGraphAreIsolates)
{
    SemNet net = semConceptNetwork("n", {"x", "y", "z"}, {4, 2, 1});
    const SemanticNetwork<SemNet> view(net);
    EXPECT_EQ(semIds(*view.getConcepts()), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(view.getSemanticNetwork()->edges.nonZeros(), 0u);
    for (int i = 0; i < 3; ++i) {
        // The last argument of getDoubleValue is the answer for a missing attribute. No value
        // stored in this test is -1, so it tells an absent attribute from a stored 0. A linked
        // concept gets no attribute at all and answers -1 further down.
        EXPECT_EQ(velk::attributes::getDoubleValue(*view.getConcepts(), i, "frequency_isolate", -1), 1.0)
            << i;
        EXPECT_EQ(velk::attributes::getDoubleValue(*view.getConcepts(), i, "frequency", -1),
                  std::vector<double>({4, 2, 1})[i]);
    }
    // With links, only the unlinked concept is an isolate.
    semGraph(net, "Semantic Network", kSemConcept, kSemConcept, {{0, 1, 1.0f}});
    const SemanticNetwork<SemNet> linked(net);
    EXPECT_EQ(velk::attributes::getDoubleValue(*linked.getConcepts(), 0, "frequency_isolate", -1), -1.0);
    EXPECT_EQ(velk::attributes::getDoubleValue(*linked.getConcepts(), 2, "frequency_isolate", -1), 1.0);
    EXPECT_FLOAT_EQ(linked.getSemanticNetwork()->getEdgeValue(0, 1), 1.0f);

    // Values already present stay as they are.
    SemNet marked = semConceptNetwork("m", {"x", "y"});
    // Both concepts are isolates, and without the attribute each would get 1. The 0 that survives
    // shows that the presence of the attribute decides, not its value.
    semNumbers(marked, kSemConcept, "frequency_isolate", {7, 0});
    const SemanticNetwork<SemNet> kept(marked);
    EXPECT_EQ(velk::attributes::getDoubleValue(*kept.getConcepts(), 0, "frequency_isolate", -1), 7.0);
    EXPECT_EQ(velk::attributes::getDoubleValue(*kept.getConcepts(), 1, "frequency_isolate", -1), 0.0);
}

TEST(SemanticView, OneSourceGivesOneTextHoldingEachSum)
{
    // The network has no frequency graph. The view builds one from the attributes, three concepts
    // by one text, so cell (i, 0) is the frequency of concept i: 5, 0 and 2.
    SemNet net = semConceptNetwork("n", {"x", "y", "z"}, {5, 0, 2});
    semSource(net, "letter.txt");
    const SemanticNetwork<SemNet> view(net);
    EXPECT_EQ(semIds(*view.getTexts()), std::vector<std::string>{"letter.txt"});
    const auto& frequency = *view.getFrequencyGraph();
    ASSERT_EQ(frequency.rows(), 3);
    ASSERT_EQ(frequency.cols(), 1);
    EXPECT_FLOAT_EQ(frequency.getEdgeValue(0, 0), 5.0f);
    EXPECT_FLOAT_EQ(frequency.getEdgeValue(2, 0), 2.0f);
    // The zero sum is stored too.
    EXPECT_GE(frequency.findIndexOfAlter(1, 0), 0);
    // nonZeros counts stored cells whatever their value, so the zero of y is one of the three.
    EXPECT_EQ(frequency.edges.nonZeros(), 3u);
}

TEST(SemanticView, FrequencyRowsFromAttributesAndFromTheGraph)
{
    ConceptFrequencies list;
    // list is reused from view to view: getConceptFrequencies replaces its rows, and any left from
    // an earlier view would break the exact comparisons below.
    SemanticNetwork<SemNet>(semConceptNetwork("n", {"x", "y"})).getConceptFrequencies(list);
    EXPECT_EQ(semRows(list), (std::vector<SemRow>{{"x", 1, 1}, {"y", 1, 1}}));
    EXPECT_EQ(list.networkId, "n");
    SemanticNetwork<SemNet>(semConceptNetwork("n", {"x", "y"}, {6.7f, 3}, {2, 1}))
        .getConceptFrequencies(list);
    // The sum 6.7 is cut to 6 and not rounded; the count 2 comes from frequency_distinct.
    EXPECT_EQ(semRows(list), (std::vector<SemRow>{{"x", 2, 6}, {"y", 1, 3}}));

    struct Case {
        std::vector<std::tuple<int, int, float> > entries;
        SemRow expected;
    };
    // The count is the number of stored cells in the concept's row and the sum is their total.
    // With 0.5 and 0.5 the total is cut to 0 after the first addition and to 0 again after the
    // second, where a single cut at the end would give 1. The stored zero gives a count of 1 with
    // a sum of 0.
    const Case cases[] = {
        {{{0, 0, 3.0f}, {0, 1, 2.0f}}, {"x", 2, 5}},
        // The running total is truncated after every addition.
        {{{0, 0, 0.5f}, {0, 1, 0.5f}}, {"x", 2, 0}},
        {{{0, 0, 0.0f}}, {"x", 1, 0}},
    };
    for (const Case& c : cases) {
        SemNet net = semConceptNetwork("n", {"x"});
        semNodes(net, kSemText, {"t1", "t2"});
        semGraph(net, "usage", kSemConcept, kSemText, c.entries);
        // The concepts carry no frequency attributes, which by themselves would give 1 and 1, so
        // the expected rows have to come from the cells of the usage graph.
        ExtractionScript script;
        script.conceptNodesetId = kSemConcept;
        script.textNodesetId = kSemText;
        script.frequencyGraphId = kvr::GraphID(kSemConcept, kSemText, "usage");
        script.computeFromNetwork = true;
        const SemanticNetwork<SemNet> view(script, net);
        view.getConceptFrequencies(list);
        EXPECT_EQ(semRows(list), std::vector<SemRow>{c.expected});
    }
}

TEST(SemanticScript, CopiesAnswerFalseAndChangeNothingForMissingItems)
{
    SemNet source = semConceptNetwork("s", {"x", "y"});
    semGraph(source, "g", kSemConcept, kSemConcept, {{0, 1, 2.0f}});
    SemanticNetwork<SemNet> target;
    SemNet& out = target;
    const ExtractionScript script;
    const kvr::NodeSetID none = semId("", "knowledge");
    // In each of the refused calls one end names nothing that exists, either in source or among
    // the roles of the target. A false answer must leave the target as it was built, which the
    // checks for no concepts and no rows confirm.
    EXPECT_FALSE(script.copyNodesetIfExists<SemNet>(none, source, CONCEPT_NODESET_ID, out));
    EXPECT_FALSE(script.copyNodesetIfExists<SemNet>(kSemConcept, source, none, out));
    EXPECT_FALSE(
        script.copyNodesetIfExists<SemNet>(semId("missing", "agent"), source, CONCEPT_NODESET_ID, out));
    EXPECT_FALSE(script.copyNodesetIfExists<SemNet>(kSemConcept, source, semId("missing", "agent"), out));
    const kvr::GraphID g(kSemConcept, kSemConcept, "g");
    const kvr::GraphID empty(kSemConcept, kSemConcept, "");
    EXPECT_FALSE(script.copyGraphIfExists<SemNet>(empty, source, SEMANTIC_GRAPH_ID, false, out));
    EXPECT_FALSE(script.copyGraphIfExists<SemNet>(g, source, empty, false, out));
    EXPECT_FALSE(script.copyGraphIfExists<SemNet>(kvr::GraphID(kSemConcept, kSemConcept, "nope"), source,
                                                  SEMANTIC_GRAPH_ID, false, out));
    EXPECT_TRUE(target.getConcepts()->nodeIds.empty());
    EXPECT_EQ(target.getSemanticNetwork()->rows(), 0);

    EXPECT_TRUE(script.copyNodesetIfExists<SemNet>(kSemConcept, source, CONCEPT_NODESET_ID, out));
    EXPECT_EQ(semIds(*target.getConcepts()), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(std::string(target.getConcepts()->id.type), "knowledge");
}

TEST(SemanticScript, TextByConceptGraphIsTransposed)
{
    SemNet net;
    net.id = "scripted";
    const kvr::NodeSetID words = semId("words", "knowledge");
    const kvr::NodeSetID docs = semId("docs", "resource");
    semNodes(net, words, {"x", "y"});
    semNodes(net, docs, {"d1", "d2", "d3"});
    // Entries run from text to concept: (0, 1) holds 4 for d1 and y. The view needs concepts as
    // rows, and the script gives its text node set as the source of this graph, so the graph is
    // turned round and the 4 is expected at (1, 0).
    semGraph(net, "docs x words", docs, words, {{0, 1, 4.0f}, {2, 1, 1.0f}, {1, 0, 2.0f}});
    ExtractionScript script;
    script.conceptNodesetId = words;
    script.textNodesetId = docs;
    script.frequencyGraphId = kvr::GraphID(docs, words, "docs x words");
    script.computeFromNetwork = true;
    const SemanticNetwork<SemNet> view(script, net);
    EXPECT_EQ(semIds(*view.getTexts()), (std::vector<std::string>{"d1", "d2", "d3"}));
    const auto& frequency = *view.getFrequencyGraph();
    ASSERT_EQ(frequency.rows(), 2);
    ASSERT_EQ(frequency.cols(), 3);
    EXPECT_FLOAT_EQ(frequency.getEdgeValue(1, 0), 4.0f);
    EXPECT_FLOAT_EQ(frequency.getEdgeValue(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(frequency.getEdgeValue(0, 1), 2.0f);
    EXPECT_EQ(std::string(frequency.id.id), "Concept x Text");
    ConceptFrequencies list;
    view.getConceptFrequencies(list);
    // x occurs in d2 alone, with 2; y occurs in d1 and d3, with 4 + 1 = 5.
    EXPECT_EQ(semRows(list), (std::vector<SemRow>{{"x", 1, 2}, {"y", 2, 5}}));
}

TEST(SemanticScript, FrequencyGraphOfAnotherHeightStopsTheTally)
{
    SemNet net = semConceptNetwork("n", {"x", "y", "z"});
    const kvr::NodeSetID other = semId("other", "knowledge");
    semNodes(net, other, {"o1", "o2"});
    semNodes(net, kSemText, {"t"});
    semGraph(net, "usage", other, kSemText, {{0, 0, 1.0f}});
    ExtractionScript script;
    script.conceptNodesetId = kSemConcept;
    script.textNodesetId = kSemText;
    script.frequencyGraphId = kvr::GraphID(other, kSemText, "usage");
    script.computeFromNetwork = true;
    // The usage graph belongs to the node set other, so it has two rows against three concepts.
    // Building the view accepts this, which is why it stands outside the try block; the mismatch
    // is found when the rows are tallied.
    const SemanticNetwork<SemNet> view(script, net);
    ConceptFrequencies list;
    list.frequencies.emplace_back("stale", 1, 1);
    try {
        view.getConceptFrequencies(list);
        // FAIL leaves the test function with a return and not with an exception, so the handler
        // below cannot swallow it.
        FAIL() << "no exception";
    } catch (const kvr_exception& error) {
        EXPECT_STREQ(
            error.what(),
            "The concept frequency graph Concept x Text has 2 rows, but the concept nodeset has 3 nodes.");
    }
}

// A single-text view: concepts x, y, z linked x-y with the weight, one source.
SemanticNetwork<SemNet> semSingleText(const std::string& id, float weight,
                                      const std::vector<float>& frequency,
                                      const std::vector<std::string>& concepts = {"x", "y", "z"})
{
    // Each concept gets a count of 1, which fits the single text. The link joins positions 0 and
    // 1, so concepts needs at least two names, and frequency must not be longer than concepts.
    SemNet net = semConceptNetwork(id, concepts, frequency, std::vector<float>(concepts.size(), 1));
    semGraph(net, "Semantic Network", kSemConcept, kSemConcept, {{0, 1, weight}});
    semSource(net, id + ".txt");
    return SemanticNetwork<SemNet>(net);
}

TEST(SemanticUnion, SingleViewsCountLinkingTextsAndSumFrequencies)
{
    SemanticNetworkUnion<SemNet> all;
    const SemanticNetwork<SemNet> first = semSingleText("a", 4.0f, {3, 1, 2});
    const SemanticNetwork<SemNet> second = semSingleText("b", 1.0f, {2, 5, 1});
    EXPECT_FALSE(all.isConceptUnionNetwork(first));
    all.computeUnion(first);
    all.computeUnion(second);
    EXPECT_EQ(all.getNetworkId(), "Union");
    EXPECT_EQ(all.getNumberOfNetworks(), 2);
    const auto concepts = all.getConcepts();
    // Positions in a union are looked up by name, so the test does not depend on the union's node
    // order.
    const int x = concepts->nodeIndex("x");
    const int y = concepts->nodeIndex("y");
    // The weights 4 and 1 do not matter: each single-text view adds 1 for its link, so the cell
    // holds 1 + 1 = 2.
    EXPECT_FLOAT_EQ(all.getSemanticNetwork()->getEdgeValue(x, y), 2.0f);
    // Each view keeps its own weights.
    EXPECT_FLOAT_EQ(first.getSemanticNetwork()->getEdgeValue(0, 1), 4.0f);
    ConceptFrequencies list;
    all.getConceptFrequencies(list);
    EXPECT_EQ(list.networkId, "Union");
    // The sums are 3 + 2 = 5 for x, 1 + 5 = 6 for y and 2 + 1 = 3 for z, each over two texts.
    EXPECT_EQ(semRows(list), (std::vector<SemRow>{{"x", 2, 5}, {"y", 2, 6}, {"z", 2, 3}}));

    // A view that is itself a union adds its accumulated values.
    EXPECT_TRUE(all.isConceptUnionNetwork(all));
    SemanticNetworkUnion<SemNet> outer;
    // This view adds 1 for its link in spite of the weight 9, and the union added next brings its
    // 2, so 3 is expected. Counting that union as one text would give 2.
    outer.computeUnion(semSingleText("c", 9.0f, {1, 1, 1}));
    outer.computeUnion(all);
    EXPECT_FLOAT_EQ(outer.getSemanticNetwork()->getEdgeValue(outer.getConcepts()->nodeIndex("x"),
                                                             outer.getConcepts()->nodeIndex("y")),
                    3.0f);

    // set merges the view of a network and records its id.
    SemanticNetworkUnion<SemNet> byNetwork;
    SemNet net = semConceptNetwork("net1", {"x"});
    byNetwork.set(net);
    EXPECT_EQ(byNetwork.networkIds, std::vector<std::string>{"net1"});
    EXPECT_EQ(semIds(*byNetwork.getConcepts()), std::vector<std::string>{"x"});
}

double semDensity(const SemanticNetwork<SemNet>& view)
{
    // density takes two variables from the caller, whose values are not used afterwards. For three
    // concepts the link count is divided by 6 cells without self-loops and by 9 with them.
    double edges = 0;
    double maximum = 0;
    return kvr::graphmeasures::density(*view.getSemanticNetwork(), edges, maximum);
}

// A view and a union of views allow self-loops only where an input graph on
// one node set does, so densities take n(n - 1) cells. Worked by hand: one
// directed link among three concepts is 1 of 6 cells; the meta-matrix of
// the plain network holds (a1, a2), (a2, a1) and (a1, k1), 3 of 6.
TEST(SemanticUnion, SelfLoopsOnlyWhereAnInputAllowsThem)
{
    const auto text = [](const std::string& id, bool loops) {
        SemNet net = semConceptNetwork(id, {"x", "y", "z"}, {1, 1, 1}, {1, 1, 1});
        semGraph(net, "Semantic Network", kSemConcept, kSemConcept, {{0, 1, 1.0f}});
        net.getGraph(SEMANTIC_GRAPH_ID, true)->matrixProperties.diagonal = loops;
        semSource(net, id + ".txt");
        return net;
    };
    struct Case {
        const char* name;
        bool firstLoops;
        bool secondLoops;
        bool unionLoops;
        double unionDensity;
    };
    // Two equal texts put their link in the same cell, so the union still has one link and a
    // density of 1 / 6. In the second case one input with self-loops is enough to allow them in
    // the union, and the same link is then 1 of 3 x 3 cells.
    for (const Case& c : std::vector<Case>{{"two identical texts", false, false, false, 1.0 / 6},
                                           {"one text allows self-loops", false, true, true, 1.0 / 9}}) {
        SemanticNetworkUnion<SemNet> all;
        // An empty union starts without self-loops, so a true flag later on comes from an added
        // view.
        EXPECT_FALSE(all.getSemanticNetwork()->matrixProperties.diagonal) << c.name;
        const SemanticNetwork<SemNet> first(text("a", c.firstLoops));
        const SemanticNetwork<SemNet> second(text("b", c.secondLoops));
        EXPECT_DOUBLE_EQ(semDensity(first), 1.0 / 6) << c.name;
        all.computeUnion(first);
        all.computeUnion(second);
        EXPECT_EQ(all.getSemanticNetwork()->matrixProperties.diagonal, c.unionLoops) << c.name;
        EXPECT_DOUBLE_EQ(semDensity(all), c.unionDensity) << c.name;
    }

    // Concepts without a semantic graph, through the plain view and through
    // a script that names none: nothing on the diagonal.
    const SemNet concepts = semConceptNetwork("bare", {"x", "y"});
    EXPECT_FALSE(SemanticNetwork<SemNet>(concepts).getSemanticNetwork()->matrixProperties.diagonal);
    ExtractionScript script;
    script.conceptNodesetId = kSemConcept;
    EXPECT_FALSE(SemanticNetwork<SemNet>(script, concepts).getSemanticNetwork()->matrixProperties.diagonal);

    // Without concepts: the agent graphs decide, the agent x knowledge
    // graph's flag says nothing.
    for (bool agentLoops : {false, true}) {
        SemNet net;
        const kvr::NodeSetID agents = semId("agent", "agent");
        const kvr::NodeSetID know = semId("knowledge", "knowledge");
        semNodes(net, agents, {"a1", "a2"});
        semNodes(net, know, {"k1"});
        semGraph(net, "aa", agents, agents, {{0, 1, 2.0f}, {1, 0, 1.0f}});
        semGraph(net, "ak", agents, know, {{0, 0, 3.0f}});
        net.getGraph(kvr::GraphID(agents, agents, "aa"), true)->matrixProperties.diagonal = agentLoops;
        // This flag is true in both rounds. If it counted, the round with agentLoops false would
        // allow the diagonal too and give 3 / 9 in place of 3 / 6.
        net.getGraph(kvr::GraphID(agents, know, "ak"), true)->matrixProperties.diagonal = true;
        const SemanticNetwork<SemNet> view(net);
        EXPECT_EQ(view.getSemanticNetwork()->matrixProperties.diagonal, agentLoops);
        EXPECT_DOUBLE_EQ(semDensity(view), agentLoops ? 3.0 / 9 : 3.0 / 6);
    }
}

TEST(SemanticIntersect, FirstViewIsCopiedAndMissingConceptsLeave)
{
    SemanticNetworkIntersect<SemNet> common;
    EXPECT_EQ(common.getNumberOfNetworks(), 0);
    common.add(semSingleText("a", 4.0f, {3, 1, 2}));
    EXPECT_EQ(common.getNetworkId(), "Intersection");
    EXPECT_EQ(common.getNumberOfNetworks(), 1);
    EXPECT_EQ(semIds(*common.getConcepts()), (std::vector<std::string>{"x", "y", "z"}));
    // The first view is taken over with its weight of 4, unlike in a union, where the link would
    // count as 1.
    EXPECT_FLOAT_EQ(common.getSemanticNetwork()->getEdgeValue(0, 1), 4.0f);
    common.add(semSingleText("b", 1.0f, {1, 1}, {"x", "y"}));
    EXPECT_EQ(common.getNumberOfNetworks(), 2);
    EXPECT_EQ(semIds(*common.getConcepts()), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(common.networkIds, (std::vector<std::string>{"a", "b"}));
}

TEST(SemanticFrequencies, SortIsStableAndQueriesFollowTheMode)
{
    ConceptFrequencies list;
    list.frequencies = {{"a", 3, 5}, {"b", 1, 2}, {"c", 2, 5}, {"d", 1, 2}, {"e", 4, 1}};
    // Rows go in ascending order of the current mode, which starts as the sum: e has 1, b and d
    // have 2, a and c have 5. Ties keep their earlier order, b before d and a before c.
    list.sort();
    std::vector<std::string> order;
    for (const auto& r : list.frequencies) order.push_back(r.concept);
    EXPECT_EQ(order, (std::vector<std::string>{"e", "b", "d", "a", "c"}));
    // Changing the mode does not move rows: index 0 is still e, read first by its sum 1 and then
    // by its count 4.
    EXPECT_EQ(list.getFrequency(0), 1);
    list.mode = ConceptFrequencies::COUNT;
    EXPECT_EQ(list.getFrequency(0), 4);
    // This sort starts from e, b, d, a, c with counts 4, 1, 1, 3, 2; b and d tie and stay in that
    // order.
    list.sort();
    order.clear();
    for (const auto& r : list.frequencies) order.push_back(r.concept);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "c", "a", "e"}));
    std::vector<int> values;
    list.getFrequencies(values);
    EXPECT_EQ(values, (std::vector<int>{1, 1, 2, 3, 4}));
    // The statistics follow the mode too. They are taken over the counts, 11 in all over five
    // rows, which gives the mean 2.2.
    const CStatisticsT<int> stats = list.getFrequencyStats();
    EXPECT_DOUBLE_EQ(stats.min, 1);
    EXPECT_DOUBLE_EQ(stats.max, 4);
    EXPECT_DOUBLE_EQ(stats.mean, 2.2);
    EXPECT_DOUBLE_EQ(stats.sum, 11);
    // Population deviation of 1, 1, 2, 3, 4: sqrt(1.36).
    EXPECT_NEAR(stats.stdDev, 1.16619, 1e-5);

    ConceptFrequencies empty;
    EXPECT_THROW(empty.getFrequency(0), std::out_of_range);
    // With five rows the last valid index is 4, so both 5 and -1 throw instead of reading outside
    // the list.
    EXPECT_THROW(list.getFrequency(5), std::out_of_range);
    EXPECT_THROW(list.getFrequency(-1), std::out_of_range);
}

}  // namespace
