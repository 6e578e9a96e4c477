/*
 * Checks how TreatAs::compute turns the text properties of a graph into changes of its entries and
 * of the flags in matrixProperties. Each test that calls compute builds a small graph with
 * makeGraph, runs compute in place, then reads the graph back through entries(). Whole maps are
 * compared, so an extra or missing entry fails just as a wrong value does. The flags are checked
 * separately, because a property can change a flag while leaving the entries alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/netops/treat_as.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using TreatAs = kvr::transform::TreatAs<SF>;
using Entries = std::map<std::pair<int, int>, float>;

SF makeGraph(int rows, int cols, const Entries& entries,
             const std::vector<std::pair<std::string, std::string> >& properties = {})
{
    SF graph(kvr::GraphID(kvr::Agent, kvr::Agent, "g"), rows, cols);
    for (const auto& e : entries) graph.setEdge(e.first.first, e.first.second, e.second);
    // Names are stored through string_lowercase, which is why "TREATASBINARY" in the first test is
    // still found as treatAsBinary.
    for (const auto& p : properties) graph.properties.add(kvr::string_lowercase(p.first), CData(p.second));
    return graph;
}

// The map sorts by (row, column), so comparisons don't depend on the order in which the visitor
// reaches the edges.
Entries entries(const SF& graph)
{
    Entries out;
    kvr::graphalgs::visitors::edges(graph, kvr::graphalgs::visitors::EmptyEdgeFilter(),
                                    [&](int row, const auto& it) { out[{row, it.alter()}] = it.value(); });
    return out;
}

}  // namespace

TEST(TreatAs, PropertyNamesAndValues)
{
    EXPECT_EQ(TreatAs::getPropertyId(TreatAs::SYMMETRIC), "treatAsSymmetric");
    EXPECT_EQ(TreatAs::getPropertyId(TreatAs::BINARY), "treatAsBinary");
    EXPECT_EQ(TreatAs::getPropertyId(TreatAs::NO_SELF_LOOPS), "treatAsNoSelfLoops");
    EXPECT_EQ(TreatAs::getPropertyId(static_cast<TreatAs::EProperty>(7)), "");

    // A value has three outcomes: "TRUE" and "Yes" count as yes whatever their case, "1" is
    // present but reads as NO, and a property that is absent gives NOT_GIVEN.
    const SF graph = makeGraph(2, 2, {}, {{"treatAsSymmetric", "TRUE"}, {"TREATASBINARY", "Yes"},
                                          {"treatAsNoSelfLoops", "1"}});
    EXPECT_EQ(TreatAs::getValue(graph, TreatAs::SYMMETRIC), TreatAs::YES);
    EXPECT_EQ(TreatAs::getValue(graph, TreatAs::BINARY), TreatAs::YES);
    EXPECT_EQ(TreatAs::getValue(graph, TreatAs::NO_SELF_LOOPS), TreatAs::NO);
    EXPECT_EQ(TreatAs::getValue(makeGraph(2, 2, {}), TreatAs::BINARY), TreatAs::NOT_GIVEN);
}

TEST(TreatAs, WithoutPropertiesFlagsFollowTheEntries)
{
    struct Case {
        Entries entries;
        bool symmetric;
        bool binary;
        bool selfLoops;
    };
    // Two entries of 2 mirror each other but aren't 1, so they are symmetric and not binary.
    // Without entries nothing contradicts symmetry or binary values, so both hold, while selfLoops
    // needs an actual diagonal entry.
    const std::vector<Case> cases = {
        {{{{0, 1}, 1.0f}, {{1, 0}, 2.0f}}, false, false, false},  // reverse values differ
        {{{{0, 1}, 2.0f}, {{1, 0}, 2.0f}}, true, false, false},
        {{{{0, 1}, 1.0f}, {{1, 0}, 1.0f}, {{1, 1}, 1.0f}}, true, true, true},
        {{{{0, 0}, 3.0f}}, true, false, true},  // no off-diagonal entry
        {{}, true, true, false},
    };
    for (const Case& c : cases) {
        SF graph = makeGraph(2, 2, c.entries);
        // Starts the flag at the opposite of the expected result, so the check passes only if
        // compute writes it.
        graph.matrixProperties.binary = !c.binary;
        TreatAs::compute(graph);
        EXPECT_EQ(graph.matrixProperties.symmetric, c.symmetric);
        EXPECT_EQ(graph.matrixProperties.binary, c.binary);
        EXPECT_EQ(graph.matrixProperties.diagonal, c.selfLoops);
        EXPECT_EQ(entries(graph), c.entries);  // nothing changed
    }
}

TEST(TreatAs, SymmetricYesSymmetrisesByMaximum)
{
    SF graph = makeGraph(3, 3, {{{0, 1}, 1.0f}, {{1, 2}, 5.0f}, {{2, 1}, 2.0f}}, {{"treatAsSymmetric", "TRUE"}});
    TreatAs::compute(graph);
    // (0, 1) has no reverse, so its 1 is copied to (1, 0); the pair 5 and 2 becomes 5 on both
    // sides. Three entries thus become four.
    EXPECT_EQ(entries(graph), (Entries{{{0, 1}, 1.0f}, {{1, 0}, 1.0f}, {{1, 2}, 5.0f}, {{2, 1}, 5.0f}}));
    EXPECT_TRUE(graph.matrixProperties.symmetric);
}

TEST(TreatAs, BinaryYesAndNo)
{
    SF yes = makeGraph(1, 3, {{{0, 0}, 0.5f}, {{0, 1}, 0.0f}, {{0, 2}, 3.0f}}, {{"treatAsBinary", "yes"}});
    TreatAs::compute(yes);
    // 0.5 and 3 both become 1, while the zero given at (0, 2)'s neighbour (0, 1) leaves no entry.
    EXPECT_EQ(entries(yes), (Entries{{{0, 0}, 1.0f}, {{0, 2}, 1.0f}}));
    EXPECT_TRUE(yes.matrixProperties.binary);

    SF no = makeGraph(1, 2, {{{0, 0}, 1.0f}, {{0, 1}, 1.0f}}, {{"treatAsBinary", "false"}});
    TreatAs::compute(no);
    // Both values are 1, so a flag derived from the entries would be true; the explicit "false"
    // decides instead.
    EXPECT_FALSE(no.matrixProperties.binary);
    EXPECT_EQ(entries(no), (Entries{{{0, 0}, 1.0f}, {{0, 1}, 1.0f}}));
}

TEST(TreatAs, NoSelfLoops)
{
    SF yes = makeGraph(2, 2, {{{0, 0}, 2.0f}, {{0, 1}, 1.0f}}, {{"treatAsNoSelfLoops", "true"}});
    TreatAs::compute(yes);
    EXPECT_EQ(entries(yes), (Entries{{{0, 1}, 1.0f}}));
    EXPECT_FALSE(yes.matrixProperties.diagonal);

    // "1" is not a yes word: nothing removed, the flag not recomputed.
    SF other = makeGraph(2, 2, {{{0, 1}, 1.0f}}, {{"treatAsNoSelfLoops", "1"}});
    TreatAs::compute(other);
    EXPECT_TRUE(other.matrixProperties.diagonal);
}

TEST(TreatAs, NonSquareGraphOnlyTakesTheBinaryStep)
{
    SF graph = makeGraph(3, 4, {{{0, 0}, 2.0f}, {{1, 1}, 3.0f}},
                         {{"treatAsSymmetric", "yes"}, {"treatAsBinary", "yes"}, {"treatAsNoSelfLoops", "yes"}});
    TreatAs::compute(graph);
    // Both entries lie on the diagonal and survive the request for no self-loops; only their
    // values change, 2 and 3 to 1.
    EXPECT_EQ(entries(graph), (Entries{{{0, 0}, 1.0f}, {{1, 1}, 1.0f}}));
    EXPECT_FALSE(graph.matrixProperties.symmetric);
    EXPECT_TRUE(graph.matrixProperties.diagonal);
    EXPECT_TRUE(graph.matrixProperties.binary);
}
