// The trail graph algorithms: hand-worked periods for the co-patterns, the
// per-ego transition counts, the most likely trail and the minimum overlap,
// the error texts, and a seeded six-period series checked cell for cell
// against NumPy (python3-numpy computes the expected sums at test time).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "test_support/process_runner.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/trails/trail_algorithms.h"

namespace {

using TrlaNetwork = CReport::Network;
using TrlaGraph = TrlaNetwork::Graph;
using TrlaLocation = velk::trails::LocationAnalysis<TrlaNetwork>;
using TrlaMarkov = velk::trails::MarkovAnalysis<TrlaNetwork>;
using TrlaCell = std::tuple<std::string, std::string, float>;

// The fixture networks are built with these two ids and the lookups in the merged network use them
// again, so a change here reaches both sides at once.
const kvr::NodeSetID kTrlaEgos(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kTrlaStates(kvr::NodeSetType("location"), "location");

// Runs the action and hands back the text of what it threw. If nothing is thrown, the placeholder
// comes back, so a comparison with an expected message fails and shows that no error was raised.
// An exception not derived from std::exception passes through to the test.
std::string trlaCaught(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no exception)";
}

// One period: the egos and states in the given order and the cells of the
// graph "at" (or no graph at all).
TrlaNetwork trlaPeriod(const std::vector<std::string>& egos, const std::vector<std::string>& states,
                       const std::vector<TrlaCell>& cells, bool withGraph = true)
{
    TrlaNetwork network;
    network.id = "period";
    // Ids are lower-cased on the way in, and the order of the arguments becomes the node order.
    // Both local sets are kept after they are added to the network, because the cell loop below
    // looks up its indices in them.
    CNodeSet egoNodes(kTrlaEgos, 0);
    for (const std::string& ego : egos) egoNodes.append(kvr::string_lowercase(ego));
    CNodeSet stateNodes(kTrlaStates, 0);
    for (const std::string& state : states) stateNodes.append(kvr::string_lowercase(state));
    network.addNodeSet(egoNodes);
    network.addNodeSet(stateNodes);
    // Leaves both node sets in place but no "at" graph. That is a different input from a graph
    // with no cells: the analyses skip a period without the graph, while an empty graph counts as
    // a period in which no ego is seen anywhere.
    if (!withGraph) return network;
    TrlaGraph& graph = *network.addGraph(kvr::GraphID(kTrlaEgos, kTrlaStates, "at"));
    // With egos {"e1", "e2"} and states {"a", "b"}, the cell {"e2", "a", 2} is stored as 2 at row
    // 1, column 0. Every ego and state named in a cell must therefore be listed in the period's
    // nodes.
    for (const TrlaCell& cell : cells)
        graph.setEdge(egoNodes.nodeIndex(std::get<0>(cell)), stateNodes.nodeIndex(std::get<1>(cell)),
                      std::get<2>(cell));
    return network;
}

// Both end types are default-constructed, so only the id "at" is given to find the agent x
// location graph of a period.
kvr::GraphID trlaGraphId() { return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "at"); }

// A template because the two analyses are separate types that share no base here; all it needs of
// them is a graphId member.
template <class A>
void trlaPrepare(A& algorithm)
{
    algorithm.graphId = trlaGraphId();
}

// A location analysis with every co-pattern, a Markov analysis with the
// transition counts.
struct TrlaLocationAll : TrlaLocation {
    // The switches are set at construction, ahead of the first append, because the co-pattern
    // graphs are filled period by period during append and not at close.
    TrlaLocationAll()
    {
        trlaPrepare(*this);
        coEntry = coExit = coMovement = coOccurrence = true;
    }
};

struct TrlaMarkovAll : TrlaMarkov {
    TrlaMarkovAll()
    {
        // The graph id has to be known before the first append, which looks for that graph in the
        // period it is given.
        trlaPrepare(*this);
        coTransition = true;
    }
};

// The value at (row id, column id) of a graph over the union's node sets.
float trlaCell(const TrlaNetwork& network, const TrlaGraph& graph, const std::string& row, const std::string& col)
{
    // The node sets are taken from the graph's own id, so ego x ego graphs need no special case.
    // Row and column must both name nodes of the union, as the lookups are used unchecked.
    const auto rows = network.getNodeSet(graph.id.type.source, true);
    const auto cols = network.getNodeSet(graph.id.type.target, true);
    return graph.getEdgeValue(rows->nodeIndex(row), cols->nodeIndex(col));
}

// Cell (from, to) of an ego's transition graph, by ids of the union.
float trlaTransition(TrlaMarkov& markov, const std::string& ego, const std::string& from, const std::string& to)
{
    // The transition graphs run parallel to the union's egos: the ego's node index picks the
    // graph, and the states index both its rows and its columns. at() throws if there is no graph
    // for that index.
    const auto egos = markov.unionNetwork.getNodeSet(kTrlaEgos, true);
    const auto states = markov.unionNetwork.getNodeSet(kTrlaStates, true);
    const TrlaGraph& graph = markov.transitionGraphs.at(static_cast<std::size_t>(egos->nodeIndex(ego)));
    return graph.getEdgeValue(states->nodeIndex(from), states->nodeIndex(to));
}

// Every stored cell as "r,c=v;" (for equality of whole graphs).
std::string trlaCells(const TrlaGraph& graph)
{
    // The size comes first, so two graphs with equal cells but different dimensions still compare
    // unequal. A 2 x 2 graph with 3 at (0, 1) reads "2x2:0,1=3;". Walking the stored edges also
    // shows a cell that is stored with the value 0.
    std::ostringstream out;
    out << graph.rows() << "x" << graph.cols() << ":";
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r), end = graph.edgesEnd(r); it != end; ++it)
            out << r << "," << it.alter() << "=" << it.value() << ";";
    return out.str();
}

// A transition graph over nodes a, b, c from (from, to, value) triples.
TrlaGraph trlaTransitions(const std::vector<std::tuple<int, int, float> >& edges, int n = 3)
{
    // The graph is square because the same nodes serve as origin and destination. Zero values are
    // passed on to setEdge like any other, which the test over a row of zeros needs.
    TrlaGraph graph(n, n);
    for (const auto& edge : edges) graph.setEdge(std::get<0>(edge), std::get<1>(edge), std::get<2>(edge));
    return graph;
}

CNodeSet trlaNodes(const std::vector<std::string>& ids)
{
    // The position in the list is the index that the trail results report: for {"a", "b", "c"},
    // index 2 means c.
    CNodeSet nodes(kTrlaStates, 0);
    for (const std::string& id : ids) nodes.append(kvr::string_lowercase(id));
    return nodes;
}

// ---------------------------------------------------------------- co-patterns

TEST(TrailAlgorithms, APeriodWithoutTheGraphChangesNothing)
{
    // Between these two periods e1 goes from a to b and e2 stays at a, so e1 exits a alone.
    const TrlaNetwork first = trlaPeriod({"e1", "e2"}, {"a", "b"}, {{"e1", "a", 1}, {"e2", "a", 2}});
    const TrlaNetwork second = trlaPeriod({"e1", "e2"}, {"a", "b"}, {{"e1", "b", 1}, {"e2", "a", 3}});
    // Brings an ego (e3) and a state (c) found in neither of the other periods. If its nodes were
    // merged in spite of the lacking graph, the union would grow and the size checks below would
    // fail.
    const TrlaNetwork without = trlaPeriod({"e1", "e3"}, {"a", "c"}, {}, false);

    // The same two periods, once with a period lacking the graph between them.
    TrlaLocationAll plain;
    TrlaLocationAll skipping;
    TrlaMarkovAll plainMarkov;
    TrlaMarkovAll skippingMarkov;
    for (const TrlaNetwork* period : {&first, &second}) {
        plain.append(*period);
        plainMarkov.append(*period);
    }
    skipping.append(first);
    skippingMarkov.append(first);
    // Taken right before the graphless append, so the comparison after it covers that one call:
    // neither the size nor a cell of the union graph may change.
    const std::string unionBefore = trlaCells(skipping.getUnionGraph());
    skipping.append(without);
    skippingMarkov.append(without);
    EXPECT_EQ(trlaCells(skipping.getUnionGraph()), unionBefore);
    EXPECT_EQ(skipping.unionNetwork.nodeSets.size(), 2u);
    EXPECT_EQ(skipping.unionNetwork.getNodeSet(kTrlaEgos, true)->nodeIds.size(), 2u);
    skipping.append(second);
    skippingMarkov.append(second);
    // Closing removes the diagonals from the co-pattern graphs, so both analyses are closed before
    // they are compared. The Markov counts are read without a close.
    plain.close();
    skipping.close();

    // The co-exit comparison shows whether the gap was truly skipped. Had the graphless period
    // counted as an empty one, e1 and e2 would both have exited a in it and shared a co-exit of 1,
    // which the plain run does not have.
    EXPECT_EQ(trlaCells(skipping.getUnionGraph()), trlaCells(plain.getUnionGraph()));
    EXPECT_EQ(trlaCells(skipping.getCoEntryGraph()), trlaCells(plain.getCoEntryGraph()));
    EXPECT_EQ(trlaCells(skipping.getCoExitGraph()), trlaCells(plain.getCoExitGraph()));
    EXPECT_EQ(trlaCells(skipping.getCoMovementGraph()), trlaCells(plain.getCoMovementGraph()));
    EXPECT_EQ(trlaCells(skipping.getCoOccurrenceGraph()), trlaCells(plain.getCoOccurrenceGraph()));
    // Stops the test on a different number of egos, since the loop below indexes both vectors with
    // the same i.
    ASSERT_EQ(skippingMarkov.transitionGraphs.size(), plainMarkov.transitionGraphs.size());
    for (std::size_t i = 0; i < plainMarkov.transitionGraphs.size(); ++i)
        EXPECT_EQ(trlaCells(skippingMarkov.transitionGraphs[i]), trlaCells(plainMarkov.transitionGraphs[i]));
    // Hand-worked: e1 moved a -> b once, e2 stayed at a once.
    EXPECT_EQ(trlaTransition(skippingMarkov, "e1", "a", "b"), 1.0f);
    EXPECT_EQ(trlaTransition(skippingMarkov, "e2", "a", "a"), 1.0f);
}

// An empty filter means no filter, while a non-empty one that matches nothing leaves that side
// without nodes. The other side keeps its nodes either way, as the last two cases show.
TEST(TrailAlgorithms, FiltersKeepListedNodesAndIgnoreAbsentOnes)
{
    struct Case {
        std::vector<std::string> egos;
        std::vector<std::string> states;
        std::vector<std::string> unionEgos;    // expected union ego ids
        std::vector<std::string> unionStates;  // expected union state ids
        float sum;                             // expected sum of the union graph
    };
    // The sums follow from the cells e1-a 1, e2-a 2 and e3-b 3. Unfiltered they give 6; with e1
    // and e3 kept against b alone, only e3-b remains and gives 3. The expected ids stand in the
    // order of the period.
    const std::vector<Case> cases = {
        {{}, {}, {"e1", "e2", "e3"}, {"a", "b"}, 6},
        // "ghost" and "nowhere" are in no period.
        {{"e1", "ghost", "e3"}, {"b", "nowhere"}, {"e1", "e3"}, {"b"}, 3},
        // A filter that matches no node empties that side: no node, no edge.
        {{"ghost"}, {}, {}, {"a", "b"}, 0},
        {{}, {"nowhere"}, {"e1", "e2", "e3"}, {}, 0},
    };
    for (const Case& c : cases) {
        TrlaLocationAll analysis;
        // Both filters are set before append, because the nodes are chosen as a period is merged
        // into the union.
        analysis.setEgoNodeIds(c.egos);
        analysis.setStateNodeIds(c.states);
        analysis.append(trlaPeriod({"e1", "e2", "e3"}, {"a", "b"}, {{"e1", "a", 1}, {"e2", "a", 2}, {"e3", "b", 3}}));
        const TrlaNetwork& net = analysis.unionNetwork;
        EXPECT_EQ(std::vector<std::string>(net.getNodeSet(kTrlaEgos, true)->nodeIds.begin(),
                                           net.getNodeSet(kTrlaEgos, true)->nodeIds.end()),
                  c.unionEgos);
        EXPECT_EQ(std::vector<std::string>(net.getNodeSet(kTrlaStates, true)->nodeIds.begin(),
                                           net.getNodeSet(kTrlaStates, true)->nodeIds.end()),
                  c.unionStates);
        // Summing row by row also covers the emptied cases: with no rows the loop does not run and
        // the sum stays 0. The values are small whole numbers, so the exact float comparison
        // holds.
        float sum = 0;
        const TrlaGraph& graph = analysis.getUnionGraph();
        for (int r = 0; r < graph.rows(); ++r) sum += graph.edgeSum(r);
        EXPECT_EQ(sum, c.sum);
    }
}

// Nothing comes before the first period, so each position held in it is an entry and none is an
// exit. All values are read before close, which is why the diagonal still holds a number.
TEST(TrailAlgorithms, FirstPeriodPositionsAreEntriesAndCoOccurrenceMultipliesValues)
{
    TrlaLocationAll analysis;
    analysis.append(trlaPeriod({"e1", "e2"}, {"a"}, {{"e1", "a", 2}, {"e2", "a", 3}}));
    const TrlaNetwork& net = analysis.unionNetwork;
    // Co-entry counts the shared state once whatever the cell values are: e1 has 2 and e2 has 3 at
    // a, yet the cell is 1. It is symmetric, hence the same value with the egos swapped.
    EXPECT_EQ(trlaCell(net, analysis.getCoEntryGraph(), "e1", "e2"), 1.0f);
    EXPECT_EQ(trlaCell(net, analysis.getCoEntryGraph(), "e2", "e1"), 1.0f);
    EXPECT_EQ(trlaCell(net, analysis.getCoOccurrenceGraph(), "e1", "e2"), 6.0f);  // 2 x 3
    EXPECT_EQ(trlaCell(net, analysis.getCoExitGraph(), "e1", "e2"), 0.0f);
    // Before close an ego co-occurs with itself: 2 x 2.
    EXPECT_EQ(trlaCell(net, analysis.getCoOccurrenceGraph(), "e1", "e1"), 4.0f);
}

TEST(TrailAlgorithms, CloseEmptiesTheDiagonalsAndCoMovementIsDirected)
{
    // e1 leaves a for b while e2 leaves b: e1 entered where e2 exited.
    TrlaLocationAll analysis;
    analysis.append(trlaPeriod({"e1", "e2"}, {"a", "b"}, {{"e1", "a", 1}, {"e2", "b", 1}}));
    // This period lists neither e2 nor a. Both are already in the union, so a node missing from a
    // later period reads as having no position in it: e2 exits b although no cell says so.
    analysis.append(trlaPeriod({"e1"}, {"b"}, {{"e1", "b", 1}}));
    analysis.close();
    const TrlaNetwork& net = analysis.unionNetwork;
    // The row is the ego that enters, the column the ego that exits. e1 enters b as e2 leaves it,
    // which gives 1 at (e1, e2); e2 enters nothing, so (e2, e1) stays 0.
    EXPECT_EQ(trlaCell(net, analysis.getCoMovementGraph(), "e1", "e2"), 1.0f);
    EXPECT_EQ(trlaCell(net, analysis.getCoMovementGraph(), "e2", "e1"), 0.0f);
    // Both exited in the second period (a and b): no shared state.
    EXPECT_EQ(trlaCell(net, analysis.getCoExitGraph(), "e1", "e2"), 0.0f);
    // Asks that there be no edge on the diagonal instead of reading a value, as an absent cell
    // also reads as 0. All four graphs are ego x ego, so the row count bounds both indices.
    for (TrlaGraph* graph : {&analysis.getCoEntryGraph(), &analysis.getCoExitGraph(), &analysis.getCoMovementGraph(),
                             &analysis.getCoOccurrenceGraph()})
        for (int i = 0; i < graph->rows(); ++i) EXPECT_FALSE(graph->isEdge(i, i)) << graph->id.id << " " << i;
    // The graph id is matched letter for letter; code that looks the graph up by id depends on
    // this exact text.
    EXPECT_EQ(analysis.getCoOccurrenceGraph().id.id, "co-occurence");
}

// ---------------------------------------------------------------- transitions

TEST(TrailAlgorithms, TransitionCountsFollowEachEgo)
{
    // Each inner list holds the cells of one period, in time order. The ego and the three states
    // are the same in all of them, so just the positions vary from period to period.
    struct Case {
        std::vector<std::vector<TrlaCell> > periods;
        std::string from;
        std::string to;
        float count;
    };
    // An empty list still produces a graph, so the ego is present but seen nowhere. Its last known
    // states are then kept until it is seen again, which turns a, nothing, b into one move a -> b.
    // Cell values such as 2 and 5 do not weigh in, and two states held in the same period make no
    // move between them.
    const std::vector<Case> cases = {
        // At a for three periods: two stays.
        {{{{"e1", "a", 1}}, {{"e1", "a", 1}}, {{"e1", "a", 1}}}, "a", "a", 2},
        // At a, absent, at b: the gap is bridged.
        {{{{"e1", "a", 1}}, {}, {{"e1", "b", 1}}}, "a", "b", 1},
        // At a and b, then at c: one move from each.
        {{{{"e1", "a", 1}, {"e1", "b", 2}}, {{"e1", "c", 5}}}, "a", "c", 1},
        {{{{"e1", "a", 1}, {"e1", "b", 2}}, {{"e1", "c", 5}}}, "b", "c", 1},
        {{{{"e1", "a", 1}, {"e1", "b", 2}}, {{"e1", "c", 5}}}, "a", "b", 0},
    };
    for (const Case& c : cases) {
        // A new analysis for each case, since the counts add up over every append.
        TrlaMarkovAll markov;
        for (const auto& cells : c.periods) markov.append(trlaPeriod({"e1"}, {"a", "b", "c"}, cells));
        EXPECT_EQ(trlaTransition(markov, "e1", c.from, c.to), c.count) << c.from << " -> " << c.to;
    }
}

// ---------------------------------------------------------------- most likely trail

TEST(TrailAlgorithms, MostLikelyTrailFollowsTheStrongestLinks)
{
    const CNodeSet nodes = trlaNodes({"a", "b", "c"});
    // a -> b 5, a -> c 5, c -> a 2.
    const TrlaGraph graph = trlaTransitions({{0, 1, 5}, {0, 2, 5}, {2, 0, 2}});
    // trail holds node indices and percentages the share of each step, entry for entry. found is
    // false only for a start that is not among the nodes; a start with nowhere to go is still
    // found, with an empty trail.
    struct Case {
        bool forward;
        int steps;
        std::string start;
        bool found;
        std::vector<int> trail;
        std::vector<float> percentages;
    };
    // Traced for the first case: row a holds 5 and 5, so the later column c (index 2) wins with 5
    // of 10, or 50; row c holds only a, so 2 of 2 is 100. The start is not listed itself, but it
    // is appended when the walk comes back to it, and there the walk stops. Going backward, the
    // share is taken over the column. The upper-case "A" finds node a.
    const std::vector<Case> cases = {
        // Equal maxima: the later column wins; a repeats and ends the walk.
        {true, 3, "a", true, {2, 0}, {50, 100}},
        // Predecessors: c is a's only one, a is c's only one.
        {false, 3, "a", true, {2, 0}, {100, 100}},
        {true, 1, "A", true, {2}, {50}},
        {true, 0, "a", true, {}, {}},
        // b's row is empty.
        {true, 3, "b", true, {}, {}},
        {true, 3, "zz", false, {}, {}},
        // No limit: the walk ends when a node repeats.
        {true, -1, "c", true, {0, 2}, {100, 50}},
    };
    for (const Case& c : cases) {
        velk::trails::MostLikelyTrailAlgorithm<TrlaGraph> algorithm;
        algorithm.forward = c.forward;
        algorithm.steps = c.steps;
        velk::trails::TrailResult result;
        // A leftover entry shows that results are cleared even when the start is unknown or the
        // step limit is 0.
        result.trail = {7};  // emptied by every call
        EXPECT_EQ(algorithm.compute(nodes, c.start, graph, result), c.found) << c.start;
        EXPECT_EQ(result.trail, c.trail) << c.start << " " << c.steps;
        EXPECT_EQ(result.percentages, c.percentages) << c.start << " " << c.steps;
    }
}

// Stored zeros differ from an empty row: the row has candidates, so a step is made. They tie at 0,
// and as with other ties the last column wins, here c with index 2.
TEST(TrailAlgorithms, MostLikelyTrailOverARowOfZerosTakesItsLastColumn)
{
    const CNodeSet nodes = trlaNodes({"a", "b", "c"});
    const TrlaGraph graph = trlaTransitions({{0, 1, 0}, {0, 2, 0}});
    // The direction is left at its default, which has to be forward here: node a has successors
    // but no predecessor, so a backward walk would return an empty trail.
    velk::trails::MostLikelyTrailAlgorithm<TrlaGraph> algorithm;
    algorithm.steps = 1;
    velk::trails::TrailResult result;
    ASSERT_TRUE(algorithm.compute(nodes, "a", graph, result));
    EXPECT_EQ(result.trail, std::vector<int>({2}));
    // Guards the access to element 0 below. The value needs isnan because NaN compares unequal to
    // everything, itself included.
    ASSERT_EQ(result.percentages.size(), 1u);
    EXPECT_TRUE(std::isnan(result.percentages[0]));  // 0 / 0
}

// ---------------------------------------------------------------- overlap and errors

TEST(TrailAlgorithms, MinimumCountTruncatesBeforeTakingTheMinimum)
{
    // The cells are placed so that rows of different index overlap while rows of equal index do
    // not, which separates the row-against-row form from the whole-graph form.
    TrlaGraph a(2, 3);
    TrlaGraph b(2, 3);
    a.setEdge(0, 1, 2.7f);
    b.setEdge(1, 1, 1.2f);
    a.setEdge(0, 2, 4.0f);  // column 2 only in a
    a.setEdge(1, 0, 3.0f);
    b.setEdge(0, 0, 5.0f);
    // Row 0 of a and row 1 of b share column 1 only, so the 4 in column 2 adds nothing.
    EXPECT_EQ(velk::trails::intersectMinimumCount(a, 0, b, 1), 1u);  // min(2, 1)
    EXPECT_EQ(velk::trails::intersectMinimumCount(a, 1, b, 0), 3u);  // min(3, 5)
    EXPECT_EQ(velk::trails::intersectMinimumCount(a, b), 0u);        // row by row: no shared cell
    // Added after the whole-graph check above, which needs the two graphs to share no cell. Now
    // (0, 1) is in both, and 2.7 against 9.9 counts as min(2, 9) = 2.
    b.setEdge(0, 1, 9.9f);
    EXPECT_EQ(velk::trails::intersectMinimumCount(a, b), 2u);
}

TEST(TrailAlgorithms, ErrorTexts)
{
    TrlaMarkovAll markov;
    TrlaGraph graph(3, 3);
    // One dimension shrinks while the other stays at 3, and the next line swaps them, so each
    // dimension is seen to be checked on its own.
    EXPECT_EQ(trlaCaught([&] { markov.resizeByAppend(graph, 2, 3); }), "Invalid resizeByAppend dimensions");
    EXPECT_EQ(trlaCaught([&] { markov.resizeByAppend(graph, 3, 1); }), "Invalid resizeByAppend dimensions");
    // A cell in the last corner of the old 3 x 3 size: after growing to 5 x 4 it must still be at
    // the same row and column with its value.
    graph.setEdge(2, 2, 4.0f);
    markov.resizeByAppend(graph, 5, 4);
    EXPECT_EQ(graph.rows(), 5);
    EXPECT_EQ(graph.cols(), 4);
    EXPECT_EQ(graph.getEdgeValue(2, 2), 4.0f);

    // The seam: the two graphs one period's step compares.
    markov.transitionGraphs.assign(2, TrlaGraph(3, 3));
    // The rows agree at 2 and only the columns differ, 3 against 4. The messages in this test are
    // compared in full, so a change of wording in the library has to be made here too.
    EXPECT_EQ(trlaCaught([&] { markov.createTransitionEdges(0, TrlaGraph(2, 3), TrlaGraph(2, 4)); }),
              "previous and current graphs must be the same size");
    // The row-against-row form needs equal column counts only; the rows are picked by index, so
    // the graphs may differ in height. The whole-graph form on the next check pairs rows and so
    // needs both dimensions equal.
    EXPECT_EQ(trlaCaught([&] { velk::trails::intersectMinimumCount(TrlaGraph(1, 2), 0, TrlaGraph(1, 3), 0); }),
              "edges_same_alter: input graphs must have the same number of columns.");
    EXPECT_EQ(trlaCaught([&] { velk::trails::intersectMinimumCount(TrlaGraph(1, 2), TrlaGraph(2, 2)); }),
              "edges_intersection: graphs must have the same dimensions.");
    // The network has an agent and a location set, so asking for a "task" set reaches the error
    // for a node set that is not there.
    TrlaNetwork network = trlaPeriod({"e1"}, {"a"}, {});
    EXPECT_EQ(trlaCaught([&] {
                  velk::trails::subsetNodes(network, kvr::NodeSetID(kvr::NodeSetType("task"), "task"), {});
              }),
              "velk::trails::subesetNodes - Nodeset does not exist in the network.");
}

// ---------------------------------------------------------------- against NumPy

// Writes six seeded periods (one without the graph) and the sums NumPy
// forms over them in the union's first-seen node order.
const char* const kTrlaNumpyScript = R"PY(
import numpy as np
rng = np.random.default_rng(20261218)
all_egos = ["e%d" % i for i in range(9)]
all_states = ["s%d" % i for i in range(6)]
periods = []
for t in range(6):
    egos = list(rng.permutation(all_egos)[: rng.integers(3, 8)])
    states = list(rng.permutation(all_states)[: rng.integers(2, 6)])
    cells = {}
    for e in egos:
        for s in states:
            if rng.random() < 0.35:
                cells[(e, s)] = int(rng.integers(1, 4))
    periods.append((egos, states, cells, t != 3))
ue, us = [], []
for egos, states, cells, has in periods:
    if not has:
        continue
    for e in egos:
        if e not in ue: ue.append(e)
    for s in states:
        if s not in us: us.append(s)
n, m = len(ue), len(us)
def conformed(cells):
    c = np.zeros((n, m))
    for (e, s), v in cells.items():
        c[ue.index(e), us.index(s)] = v
    return c
occ = np.zeros((n, n)); ent = np.zeros((n, n)); ext = np.zeros((n, n)); mov = np.zeros((n, n))
uni = np.zeros((n, m)); trans = [np.zeros((m, m)) for _ in range(n)]
prev = np.zeros((n, m)); last = [set() for _ in range(n)]
for egos, states, cells, has in periods:
    if not has:
        continue
    c = conformed(cells)
    E = ((c != 0) & (prev == 0)).astype(float)
    X = ((prev != 0) & (c == 0)).astype(float)
    occ += c @ c.T; ent += E @ E.T; ext += X @ X.T; mov += E @ X.T
    uni += c
    for i in range(n):
        now = set(np.nonzero(c[i])[0])
        for a in last[i]:
            for b in now:
                trans[i][a, b] += 1
        if now:
            last[i] = now
    prev = c
for g in (occ, ent, ext, mov):
    np.fill_diagonal(g, 0)
for t, (egos, states, cells, has) in enumerate(periods):
    print("P", t, 1 if has else 0)
    print("E", " ".join(egos))
    print("S", " ".join(states))
    for (e, s), v in cells.items():
        print("C", e, s, v)
print("UE", " ".join(ue))
print("US", " ".join(us))
for name, g in (("co-occurence", occ), ("co-entry", ent), ("co-exit", ext), ("co-movement", mov), ("union", uni)):
    for i, j in zip(*np.nonzero(g)):
        print("M", name, i, j, g[i, j])
for e in range(n):
    for i, j in zip(*np.nonzero(trans[e])):
        print("T", e, i, j, trans[e][i, j])
print("END")
)PY";

// NumPy computes the same sums by matrix products, and the test feeds the printed periods to both
// analyses and compares every cell. The script prints one tagged record per line: periods first,
// then the union's node order, then the nonzero cells of each result.
TEST(TrailAlgorithms, SixPeriodsAgreeWithNumpy)
{
    test_support::ScratchDirectory dir("velk_trails_numpy");
    dir.write("series.py", kTrlaNumpyScript);
    // The script is named relative to the working directory, so the process has to run in the
    // scratch directory. If Python or NumPy is not installed, the status check fails the test; it
    // is not skipped.
    const test_support::ProcessRun run = test_support::runProcess("/usr/bin/python3", {"series.py"}, dir.path.string());
    ASSERT_EQ(run.status, 0) << run.errors;

    struct Period {
        std::vector<std::string> egos;
        std::vector<std::string> states;
        std::vector<TrlaCell> cells;
        bool withGraph = true;
    };
    std::vector<Period> periods;
    std::vector<std::string> unionEgos;
    std::vector<std::string> unionStates;
    // Keyed by matrix name, then by (row, column) in union order. The script prints nonzero cells
    // only, so a missing key stands for 0.
    std::map<std::string, std::map<std::pair<int, int>, float> > expected;
    std::map<int, std::map<std::pair<int, int>, float> > transitions;
    // Set by the closing record. Without it, output cut short would pass for a result whose
    // remaining cells are all 0.
    bool ended = false;
    const auto words = [](const std::string& rest) {
        std::vector<std::string> out;
        std::istringstream in(rest);
        for (std::string word; in >> word;) out.push_back(word);
        return out;
    };
    for (const std::string& line : run.lines()) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        // What is left after the tag begins with a space; the stream extractions that read it skip
        // leading blanks.
        std::string rest;
        std::getline(in, rest);
        // A "P" record opens a period, and the "E", "S" and "C" records after it fill the last one
        // in the list, so the script has to print them in that order.
        if (tag == "P") {
            int t = 0;
            int has = 0;
            std::istringstream(rest) >> t >> has;
            periods.push_back(Period());
            periods.back().withGraph = has != 0;
        } else if (tag == "E") {
            periods.back().egos = words(rest);
        } else if (tag == "S") {
            periods.back().states = words(rest);
        } else if (tag == "C") {
            std::string e;
            std::string s;
            float v = 0;
            std::istringstream(rest) >> e >> s >> v;
            periods.back().cells.emplace_back(e, s, v);
        } else if (tag == "UE") {
            unionEgos = words(rest);
        } else if (tag == "US") {
            unionStates = words(rest);
        } else if (tag == "M") {
            std::string name;
            int i = 0;
            int j = 0;
            float v = 0;
            std::istringstream(rest) >> name >> i >> j >> v;
            expected[name][{i, j}] = v;
        } else if (tag == "T") {
            int e = 0;
            int i = 0;
            int j = 0;
            float v = 0;
            std::istringstream(rest) >> e >> i >> j >> v;
            transitions[e][{i, j}] = v;
        } else if (tag == "END") {
            ended = true;
        }
    }
    ASSERT_TRUE(ended) << run.output;
    ASSERT_EQ(periods.size(), 6u);

    TrlaLocationAll location;
    TrlaMarkovAll markov;
    // The period without the graph is passed in as well, so the run also covers the skip: the
    // script leaves it out of its sums and compares the next period with the one before the gap.
    for (const Period& period : periods) {
        const TrlaNetwork network = trlaPeriod(period.egos, period.states, period.cells, period.withGraph);
        location.append(network);
        markov.append(network);
    }
    // The script zeroes the diagonals of its four ego x ego matrices, and close does the same on
    // this side, so it must come before the comparisons.
    location.close();

    const auto ids = [](const CNodeSet& nodes) { return std::vector<std::string>(nodes.nodeIds.begin(), nodes.nodeIds.end()); };
    // The expected cells are addressed by position, so they mean something only if the union has
    // the same ids in the same order. Hence ASSERT, which ends the test before any cell is
    // compared.
    ASSERT_EQ(ids(*location.unionNetwork.getNodeSet(kTrlaEgos, true)), unionEgos);
    ASSERT_EQ(ids(*location.unionNetwork.getNodeSet(kTrlaStates, true)), unionStates);
    ASSERT_EQ(ids(*markov.unionNetwork.getNodeSet(kTrlaEgos, true)), unionEgos);
    const int n = static_cast<int>(unionEgos.size());
    const int m = static_cast<int>(unionStates.size());

    // The ASSERT checks leave only this lambda, not the test: a graph of the wrong size is
    // reported and the remaining graphs are still compared.
    const auto compare = [&](const std::string& name, const TrlaGraph& graph, int rows, int cols,
                             const std::map<std::pair<int, int>, float>& cells) {
        ASSERT_EQ(graph.rows(), rows) << name;
        ASSERT_EQ(graph.cols(), cols) << name;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                // Walks the full grid and not just the expected cells, so an extra nonzero cell in
                // the graph is caught too.
                const auto found = cells.find({i, j});
                EXPECT_FLOAT_EQ(graph.getEdgeValue(i, j), found == cells.end() ? 0.0f : found->second)
                    << name << " (" << i << ", " << j << ")";
            }
    };
    compare("co-occurence", location.getCoOccurrenceGraph(), n, n, expected["co-occurence"]);
    compare("co-entry", location.getCoEntryGraph(), n, n, expected["co-entry"]);
    compare("co-exit", location.getCoExitGraph(), n, n, expected["co-exit"]);
    compare("co-movement", location.getCoMovementGraph(), n, n, expected["co-movement"]);
    compare("union", location.getUnionGraph(), n, m, expected["union"]);
    // Both analyses build their own union from the same periods, so one expected matrix serves for
    // both.
    compare("markov union", markov.getUnionGraph(), n, m, expected["union"]);
    ASSERT_EQ(static_cast<int>(markov.transitionGraphs.size()), n);
    int checked = 0;
    for (int e = 0; e < n; ++e) {
        // For an ego without any move the lookup creates an empty map, and the comparison then
        // demands that its whole m x m graph reads 0.
        compare("transitions of " + unionEgos[static_cast<std::size_t>(e)], markov.transitionGraphs[static_cast<std::size_t>(e)],
                m, m, transitions[e]);
        checked += static_cast<int>(transitions[e].size());
    }
    // The seeded series has real moves to compare.
    EXPECT_GT(checked, 5);
    // Keeps the co-movement comparison from passing on zeros alone.
    EXPECT_FALSE(expected["co-movement"].empty());
}

}  // namespace
