// Random-graph generators: the base arithmetic and checks, the three direct
// generators and the Edo family. Expected counts are hand-worked from the
// generators' definitions; random results are checked for structure, with
// the shared generator seeded in this process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/generators/edo_random_graph.h"
#include "kelvra/generators/random_graph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/random_init.h"

namespace {

using SB = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using SBB = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Ties = std::set<std::pair<int, int> >;

// Reads a graph back cell by cell through isEdge, so the result does not depend on how ties are
// stored. Being a set, its size counts distinct cells; a symmetric tie between two nodes appears
// twice, once per direction.
template <class G>
Ties ties(const G& g)
{
    Ties out;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c)
            if (g.isEdge(r, c)) out.insert({r, c});
    return out;
}

// The set is ordered by row and then column, so the columns come out ascending and can be compared
// directly with a sorted list.
std::vector<int> rowOf(const Ties& t, int row)
{
    std::vector<int> out;
    for (const auto& [r, c] : t)
        if (r == row) out.push_back(c);
    return out;
}

// A refusal must be a kvr_exception to be turned into text; other exceptions pass through and fail
// the test.
std::string message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Fields not set here keep the values of the generator's constructor, so tests built on this also
// check those defaults, such as self-ties being off.
template <class Gen>
Gen square(int n, double density)
{
    Gen g;
    g.rows = n;
    g.columns = n;
    g.density = density;
    return g;
}

// ---- base ------------------------------------------------------------------------------

TEST(RandomGraphBase, EdgesRoundHalfDownAndMaxEdgesFollowFlags)
{
    struct Case {
        int rows, cols;
        bool diagonal, symmetric;
        double density;
        double maxEdges, edges;
    };
    // maxEdges is rows x columns, less the diagonal when self-ties are off, then halved when
    // symmetric: 10 x 10 gives 100 - 10 = 90, and 45 when symmetric. It may be fractional, as with
    // 4.5, and edges() then rounds its product with the density.
    const Case cases[] = {
        {1, 5, true, false, 0.5, 5, 2},     // 2.5 rounds down
        {1, 7, true, false, 0.5, 7, 3},     // 3.5 rounds down
        {1, 7, true, false, 0.51, 7, 4},    // 3.57 rounds up
        {3, 3, true, true, 1.0, 4.5, 4},    // 9 halved, nothing subtracted
        {10, 10, false, false, 0.1, 90, 9},
        {10, 10, false, true, 0.2, 45, 9},
        {0, 0, false, false, 0.5, 0, -1},   // nothing possible
    };
    for (const Case& c : cases) {
        CUniformGraphT<SB> g;
        g.rows = c.rows;
        g.columns = c.cols;
        g.diagonal = c.diagonal;
        g.symmetric = c.symmetric;
        g.density = c.density;
        EXPECT_DOUBLE_EQ(g.maxEdges(), c.maxEdges) << c.rows << "x" << c.cols;
        EXPECT_EQ(g.edges(), c.edges) << c.rows << "x" << c.cols << " " << c.density;
    }
}

TEST(RandomGraphBase, ChecksRefuseWithTheirMessages)
{
    struct Case {
        int rows, cols;
        double density;
        bool symmetric;
        const char* expected;
    };
    // The message names the side at fault; when both counts are equal and negative it speaks of
    // nodes. A 0 x 3 graph is refused although 0 x 0 passes below.
    const Case cases[] = {
        {0, 3, 0.1, false, "number of rows must be greater than zero"},
        {3, -1, 0.1, false, "number of columns must be greater than zero"},
        {-2, -2, 0.1, false, "number of nodes must be greater than zero"},
        {3, 3, 1.5, false, "density must be in the range [0, 1.0]"},
        {3, 3, -0.1, false, "density must be in the range [0, 1.0]"},
        {3, 4, 0.1, true, "invalid combination of symmetric and non-square"},
    };
    for (const Case& c : cases) {
        CUniformGraphT<SB> g;
        g.rows = c.rows;
        g.columns = c.cols;
        g.density = c.density;
        g.symmetric = c.symmetric;
        EXPECT_EQ(message([&] { g.checkParameters(); }), c.expected);
    }
    CUniformGraphT<SB> empty;
    EXPECT_NO_THROW(empty.checkParameters());  // 0 nodes pass
    empty.density = std::nan("");
    EXPECT_NO_THROW(empty.checkParameters());  // a density that is not a number passes
}

TEST(RandomGraphBase, ParameterStringLines)
{
    CUniformGraphT<SB> g = square<CUniformGraphT<SB> >(4, 0.25);
    g.symmetric = true;
    // One name and value per line, separated by a comma, switches as yes or no, and no line break
    // after the last line.
    EXPECT_EQ(g.parameterString(),
              "topology,uniform\nnodes,4\ndensity,0.25\nsymmetric,yes\ndiagonal,no\noneEdgePerRow,no");
    CEdoLatticeGraphT<SB> lattice = square<CEdoLatticeGraphT<SB> >(6, 0);
    lattice.neighbors = 2;
    // The lattice prints its own parameter and leaves out density, diagonal and oneEdgePerRow,
    // which the uniform generator lists.
    EXPECT_EQ(lattice.parameterString(), "topology,edoLattice\nnodes,6\nsymmetric,no\nneighbors,2");
    CUniformGraphT<SB> rect;
    rect.rows = 2;
    rect.columns = 3;
    // A graph that is not square has no single node count, so -1 is printed. The line break in the
    // searched text keeps a longer number from matching.
    EXPECT_NE(rect.parameterString().find("nodes,-1\n"), std::string::npos);
}

// ---- uniform ---------------------------------------------------------------------------

TEST(UniformGraph, DrawsExactlyTheBudgetOfDistinctTies)
{
    CRandomInit::RandomReseed(11);
    {   // directed, bool-over-float graph: node sets from the generator
        auto g = square<CUniformGraphT<SB> >(30, 0.2);
        g.sourceNodeSet = kvr::NodeSetID(kvr::NodeSetType(), "agent");
        g.targetNodeSet = kvr::NodeSetID(kvr::NodeSetType(), "agent");
        SB graph;
        ASSERT_TRUE(g.generate(graph));
        const Ties t = ties(graph);
        EXPECT_EQ(t.size(), 174u);  // 870 x 0.2
        // square() leaves the diagonal switch alone, so this also checks that self-ties are off by
        // default: 30 x 30 less 30 leaves the 870 cells.
        for (const auto& [r, c] : t) EXPECT_NE(r, c);
        EXPECT_EQ(std::string(graph.id.type.source.id), "agent");
        EXPECT_FALSE(graph.matrixProperties.diagonal);
    }
    {   // symmetric, float store: every tie stored both ways
        auto g = square<CUniformGraphT<SF> >(20, 0.3);
        g.symmetric = true;
        SF graph;
        ASSERT_TRUE(g.generate(graph));
        const Ties t = ties(graph);
        // The budget counts a symmetric tie once, but reading the graph back finds both
        // directions, hence the factor 2.
        EXPECT_EQ(t.size(), 2u * 57u);  // 190 x 0.3
        for (const auto& [r, c] : t) EXPECT_TRUE(t.count({c, r}));
    }
    {   // non-square with self-ties, density 1: every cell
        CUniformGraphT<SBB> g;
        g.rows = 4;
        g.columns = 7;
        g.diagonal = true;
        g.density = 1.0;
        SBB graph;
        ASSERT_TRUE(g.generate(graph));
        // A full graph is the hardest case for random drawing without repeats: the draws have to
        // reach the very last empty cell.
        EXPECT_EQ(ties(graph).size(), 28u);
    }
}

TEST(UniformGraph, OneEdgePerRow)
{
    CRandomInit::RandomReseed(12);
    auto g = square<CUniformGraphT<SB> >(25, 0.1);
    g.oneEdgePerRow = true;
    SB graph;
    ASSERT_TRUE(g.generate(graph));
    const Ties t = ties(graph);
    // The ties laid down for the rows count toward the budget, so the total stays 60 and does not
    // grow to 85.
    EXPECT_EQ(t.size(), 60u);  // 600 x 0.1: 25 row ties first, 35 more
    for (int r = 0; r < 25; ++r) EXPECT_FALSE(rowOf(t, r).empty()) << r;

    g.density = 0.04;  // 25 / 600 > 0.04
    // Called through generate, which shows that generation applies the check itself and does not
    // rely on the caller running checkParameters first.
    EXPECT_EQ(message([&] { g.generate(graph); }), "density is too small to create one edge per row");
}

TEST(UniformGraph, RandomDensityIsDrawnForEveryGraph)
{
    // 20 x 20 without self-ties: 380 cells. The switch replaces the field's
    // density by min + u (1 - min), u one unit draw of the shared generator.
    for (bool perRow : {false, true}) {
        SCOPED_TRACE(perRow);
        // The field is left at 0, which would give no ties if it were used, so the counts below
        // can come only from the drawn density.
        auto g = square<CUniformGraphT<SB> >(20, 0.0);
        g.randomDensity = true;
        g.oneEdgePerRow = perRow;
        std::set<std::size_t> counts;
        for (int i = 0; i < 6; ++i) {
            // The same seed is set twice: first to look at the unit draw, then again so that
            // generate meets the same one. This relies on the density being the first thing
            // generate draws; an earlier draw there would break the expected count.
            CRandomInit::RandomReseed(40 + i);
            const double u = CRandomInit::Rand();
            // With one edge per row the lowest usable density is 20 ties in 380 cells, about
            // 0.053. For u = 0.5 the density becomes about 0.526, a budget of 200 ties; without
            // the switch it is 0.5, or 190 ties.
            const double minimum = perRow ? 20.0 / 380.0 : 0.0;
            // edgesAt applies the generator's own rounding to a given density, so the expected
            // count matches exactly and needs no tolerance.
            const double expected = g.edgesAt(minimum + u * (1 - minimum));
            CRandomInit::RandomReseed(40 + i);
            SB graph;
            ASSERT_TRUE(g.generate(graph));
            const Ties t = ties(graph);
            EXPECT_EQ(static_cast<double>(t.size()), expected);
            counts.insert(t.size());
            if (perRow) {
                for (int r = 0; r < 20; ++r) EXPECT_FALSE(rowOf(t, r).empty()) << r;
            }
        }
        // Guards against a density that is the same for every seed: six seeds must give at least
        // two different counts.
        EXPECT_GT(counts.size(), 1u);
    }

    // The switch lifts the one-edge-per-row density check; off, it stays.
    auto g = square<CUniformGraphT<SB> >(20, 0.01);
    g.oneEdgePerRow = true;
    // 0.01 lies below the 20 / 380 needed to give each row a tie, so it is refused while the field
    // is what counts.
    EXPECT_EQ(message([&] { g.checkParameters(); }), "density is too small to create one edge per row");
    g.randomDensity = true;
    EXPECT_EQ(message([&] { g.checkParameters(); }), "(no exception)");
}

TEST(UniformGraph, RefusesABudgetAboveTheCellsLeft)
{
    // 1 x 16777219 cells: the single-precision product rounds up to 16777220,
    // one more than the graph holds; without the check the draws never end.
    CUniformGraphT<SBB> g;
    g.rows = 1;
    // Above 2^24 = 16777216 single precision holds even numbers only. 16777219 lies halfway
    // between two of them and rounds to 16777220.
    g.columns = 16777219;
    g.diagonal = true;
    g.density = 1.0;
    // Confirms the premise of the test: should the arithmetic change so that the budget fits, the
    // refusal below would no longer be exercised.
    ASSERT_EQ(g.edges(), 16777220.0);
    SBB graph;
    EXPECT_EQ(message([&] { g.generate(graph); }), "density is too large for the edges left to draw");
}

// ---- core-periphery --------------------------------------------------------------------

TEST(CorePeripheryGraph, DrawsTheBudgetConcentratedOnLowIndices)
{
    CRandomInit::RandomReseed(21);
    auto g = square<CCorePeripheryGraphT<SB> >(40, 0.1);
    SB graph;
    ASSERT_TRUE(g.generate(graph));
    const Ties t = ties(graph);
    EXPECT_EQ(t.size(), 156u);  // 1560 x 0.1
    int low = 0, high = 0;
    for (const auto& [r, c] : t) {
        EXPECT_NE(r, c);
        // Counts tie ends and not ties, so a tie between two low nodes adds 2. The first 8 and the
        // last 8 of the 40 indices are compared, groups of equal size.
        low += (r < 8) + (c < 8);
        high += (r >= 32) + (c >= 32);
    }
    // The floor of 1 keeps the bound meaningful when no tie touches the high indices; low must
    // then still exceed 10.
    EXPECT_GT(low, 10 * std::max(high, 1));

    g.density = 1.0;
    g.symmetric = true;
    // At density 1 the draws must also reach the least likely pairs, those among the highest
    // indices. The budget is 780 symmetric ties, read back as 1560 cells.
    ASSERT_TRUE(g.generate(graph));
    EXPECT_EQ(ties(graph).size(), 1560u);  // every tie, both directions stored
}

TEST(CorePeripheryGraph, Refusals)
{
    auto g = square<CCorePeripheryGraphT<SB> >(5, 0.1);
    g.diagonal = true;
    EXPECT_EQ(message([&] { g.checkParameters(); }), "diagonal must not be used");
    // Switched back off first, so that the unequal sides are the one fault left for the next
    // check.
    g.diagonal = false;
    g.columns = 6;
    EXPECT_EQ(message([&] { g.checkParameters(); }), "number of rows must equal columns");
}

// ---- cellular --------------------------------------------------------------------------

TEST(CellularGraph, Refusals)
{
    struct Case {
        int n, mean, min;
        double stddev, density;
        const char* expected;
    };
    // The fourth row shows the density check: in a cell of the minimum size 3, a node ties to 2 of
    // the 9 others, so the density must exceed 2/9, about 0.222. The other rows set a density of
    // 0.5, well clear of that limit.
    const Case cases[] = {
        {10, 0, 2, 1.0, 0.5, "invalid parameters: mean cell size < min cell size"},  // the defaults
        {10, 5, 1, 1.0, 0.5, "invalid parameter: min cell size too small = 1"},
        {10, 11, 2, 1.0, 0.5, "invalid parameters: mean cell size is greater than number of nodes"},
        {10, 5, 3, 1.0, 0.2, "density is too small to create cell edges"},  // 2/9 >= 0.2
        {10, 5, 2, std::nan(""), 0.5, "stddevCellSize must be a finite number"},
    };
    for (const Case& c : cases) {
        auto g = square<CCellularGraphT<SB> >(c.n, c.density);
        // A mean of 0 in the table means that the constructor's value is kept, which the first row
        // shows to be below the minimum cell size of 2.
        if (c.mean != 0) g.meanCellSize = c.mean;
        g.minCellSize = c.min;
        g.stddevCellSize = c.stddev;
        EXPECT_EQ(message([&] { g.checkParameters(); }), c.expected);
    }
}

TEST(CellularGraph, FillsCellsThenTheBudget)
{
    CRandomInit::RandomReseed(31);
    // Six cells of exactly 5 nodes (no spread), complete inside: 120 ties;
    // budget 870 x 0.16 = 139 ties in all.
    auto g = square<CCellularGraphT<SB> >(30, 0.16);
    g.meanCellSize = 5;
    g.minCellSize = 3;
    // Without spread each cell gets the mean size, which makes the cell borders and the count of
    // 120 inner ties predictable.
    g.stddevCellSize = 0.0;
    SB graph;
    ASSERT_TRUE(g.generate(graph));
    const Ties t = ties(graph);
    EXPECT_EQ(t.size(), 139u);
    // Cells take consecutive node numbers: cell 2, for example, is nodes 10 to 14. The three loops
    // visit the 120 ordered pairs inside the cells; the other 19 ties of the budget run between
    // cells.
    for (int cell = 0; cell < 6; ++cell)
        for (int a = 5 * cell; a < 5 * cell + 5; ++a)
            for (int b = 5 * cell; b < 5 * cell + 5; ++b)
                if (a != b) {
                    EXPECT_TRUE(t.count({a, b})) << a << "," << b;
                }
    for (const auto& [r, c] : t) EXPECT_NE(r, c);
}

TEST(CellularGraph, CellTiesThatExceedTheBudgetAndBudgetsBeyondThePairsBetweenCells)
{
    // One cell of 6 nodes (30 ties) and a budget of 45: no external ties can
    // exist, so the generation ends with the cell alone.
    auto single = square<CCellularGraphT<SB> >(6, 1.5);
    single.meanCellSize = 6;
    single.stddevCellSize = 0.0;
    SB graph;
    ASSERT_TRUE(single.generate(graph));
    EXPECT_EQ(ties(graph).size(), 30u);

    single.density = 0.9;  // budget 27 below the 30 cell ties
    EXPECT_EQ(message([&] { single.generate(graph); }), "density is too small to create cell edges");

    // Cells of 18 and 2 nodes: 308 cell ties and 1 leader tie leave 71 free
    // pairs between cells, short of the budget 380 x 1.2 = 456.
    auto wide = square<CCellularGraphT<SB> >(20, 1.2);
    // The cells hold 18 x 17 = 306 and 2 x 1 = 2 ties. Between them lie 2 x 18 x 2 = 72 ordered
    // pairs, one taken by the leader tie. The budget still wants 456 - 309 = 147 more, over twice
    // the 71 that are free.
    wide.meanCellSize = 18;
    wide.stddevCellSize = 0.0;
    EXPECT_EQ(message([&] { wide.generate(graph); }), "density is too large to create external edges");
}

// ---- Edo family ------------------------------------------------------------------------

TEST(EdoLattice, RingNeighbours)
{
    struct Case {
        int n, k;
        std::vector<int> row0;
    };
    // Half of the k ties go forward and half backward around the ring, with an odd one going
    // forward: for n = 6 and k = 3, node 0 reaches 1 and 2 ahead and 5 behind. The expected rows
    // must be sorted, as rowOf returns them.
    const Case cases[] = {
        {6, 4, {1, 2, 4, 5}}, {6, 3, {1, 2, 5}}, {6, 1, {1}}, {6, 2, {1, 5}},
        {6, 0, {}},           {4, 8, {0, 1, 2, 3}},  // offsets beyond n wrap; 4 lands on itself
    };
    for (const Case& c : cases) {
        auto g = square<CEdoLatticeGraphT<SB> >(c.n, 0);
        g.neighbors = c.k;
        SB graph;
        ASSERT_TRUE(g.generate(graph));
        // Density is 0 in these generators and the ties still appear: the lattice is set by
        // neighbors alone.
        EXPECT_EQ(rowOf(ties(graph), 0), c.row0) << "k=" << c.k;
    }
    // Every node has exactly k out- and in-ties on a larger ring.
    auto g = square<CEdoLatticeGraphT<SB> >(25, 0);
    g.neighbors = 6;
    SB graph;
    g.generate(graph);
    // Counts ties by their target. Equal out-ties alone would not prove a ring, since they could
    // all point to the same few nodes.
    std::vector<int> in(25, 0);
    const Ties t = ties(graph);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(rowOf(t, r).size(), 6u);
    for (const auto& rc : t) ++in[static_cast<std::size_t>(rc.second)];
    for (int v : in) EXPECT_EQ(v, 6);
}

TEST(EdoSmallWorld, ZeroProbabilitiesGiveTheLatticeAndFarTiesAddUp)
{
    CRandomInit::RandomReseed(41);
    auto lattice = square<CEdoLatticeGraphT<SB> >(30, 0);
    lattice.neighbors = 4;
    SB expected;
    lattice.generate(expected);

    auto world = square<CEdoSmallWorldGraphT<SB> >(30, 0);
    world.neighbors = 4;
    world.powerLawExponent = 2.0;
    SB graph;
    ASSERT_TRUE(world.generate(graph));
    // The removal and far-tie probabilities have not been set yet, so this also checks that they
    // start at zero.
    EXPECT_EQ(ties(graph), ties(expected));

    world.probRemoveCloseNeighbor = 1.0;  // every lattice tie goes
    ASSERT_TRUE(world.generate(graph));
    // The same graph object held the full lattice a moment ago, so an empty result also shows that
    // generate discards earlier ties.
    EXPECT_TRUE(ties(graph).empty());

    world.probRemoveCloseNeighbor = 0.0;
    world.probAddFarNeighbor = 1.0;  // 4 far partners per node, none itself
    ASSERT_TRUE(world.generate(graph));
    const Ties t = ties(graph);
    for (int r = 0; r < 30; ++r) {
        const auto row = rowOf(t, r);
        // The 4 lattice ties stay, as removal is back at zero, which sets the lower bound. The 4
        // far partners raise it to at most 8, and the range leaves room for a far partner that is
        // already a lattice neighbour.
        EXPECT_GE(row.size(), 4u);
        EXPECT_LE(row.size(), 8u);
        EXPECT_EQ(std::count(row.begin(), row.end(), r), 0);
    }

    // More partners than other nodes: the sample space runs out.
    auto tiny = square<CEdoSmallWorldGraphT<SB> >(3, 0);
    // In a graph of 3 nodes there are 2 others to pick from, so 5 distinct partners cannot be
    // found. The refusal comes from the sampling during generation.
    tiny.neighbors = 5;
    tiny.probAddFarNeighbor = 1.0;
    EXPECT_EQ(message([&] { tiny.generate(graph); }), "randomSample() : sample space is empty");
}

TEST(EdoUniform, DensityAndSelfTies)
{
    CRandomInit::RandomReseed(51);
    // Unlike the uniform generator, which draws an exact budget, this one gives a count that
    // varies around the expected value, so the test needs a tolerance.
    auto g = square<CEdoUniformGraphT<SBB> >(60, 0.3);
    SBB graph;
    ASSERT_TRUE(g.generate(graph));
    const Ties t = ties(graph);
    // 3540 pairs x 0.3 = 1062, binomial sd 27: within 5 sd.
    EXPECT_NEAR(static_cast<double>(t.size()), 1062.0, 140.0);
    for (const auto& [r, c] : t) EXPECT_NE(r, c);

    // At densities 1 and 0 chance plays no part, so the counts are exact: 60 x 60 = 3600 cells
    // with self-ties, then none.
    g.density = 1.0;
    g.diagonal = true;
    ASSERT_TRUE(g.generate(graph));
    EXPECT_EQ(ties(graph).size(), 3600u);
    g.density = 0.0;
    ASSERT_TRUE(g.generate(graph));
    EXPECT_TRUE(ties(graph).empty());
}

TEST(EdoCellular, TiesStayInsideCellsWithoutOuterDensity)
{
    CRandomInit::RandomReseed(61);
    auto g = square<CEdoCellularGraphT<SB> >(40, 0);
    // outerDensity keeps its default, and the checks below hold only if that default creates no
    // ties between cells.
    g.cells = 4;
    g.innerDensity = 1.0;
    SB graph;
    ASSERT_TRUE(g.generate(graph));

    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), 40);
    // Must follow generate: it writes out the cell assignment of the last generated graph, which
    // the test then holds against the ties.
    g.createNodeAttributes(nodes);
    auto column = nodes.nodeAttributes.find("cell");
    ASSERT_NE(column, nodes.nodeAttributes.end());
    std::vector<float> cell(40);
    for (int v = 0; v < 40; ++v) ASSERT_TRUE(column->second.getNumberValue(v, cell[static_cast<std::size_t>(v)]));
    const Ties t = ties(graph);
    // The cell sizes are not assumed. The expected count is derived from the assignment read back,
    // as the number of ordered pairs of distinct nodes that share a cell.
    std::size_t expected = 0;
    for (int a = 0; a < 40; ++a)
        for (int b = 0; b < 40; ++b)
            if (a != b && cell[static_cast<std::size_t>(a)] == cell[static_cast<std::size_t>(b)]) ++expected;
    EXPECT_EQ(t.size(), expected);  // complete cells, nothing between them
    for (const auto& [r, c] : t) EXPECT_EQ(cell[static_cast<std::size_t>(r)], cell[static_cast<std::size_t>(c)]);

    // The assignment covers 40 nodes, so a node set of 10 is too small to take it and is refused.
    CNodeSet small(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), 10);
    EXPECT_EQ(message([&] { g.createNodeAttributes(small); }), "Node index out of range.");

    g.cells = 0;
    EXPECT_EQ(message([&] { g.generate(graph); }), "cells must be at least 1");
}

TEST(EdoCorePeriphery, PeripheryTiesOnceToTheCore)
{
    CRandomInit::RandomReseed(71);
    auto g = square<CEdoCorePeripheryGraphT<SB> >(30, 0);
    // The test does not assume that exactly 9 of the 30 nodes become core; it reads the split back
    // from the type attribute.
    g.proportionCoreNodes = 0.3;
    g.densityCoreNodes = 1.0;
    SB graph;
    ASSERT_TRUE(g.generate(graph));
    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), 30);
    g.createNodeAttributes(nodes);
    auto column = nodes.nodeAttributes.find("type");
    ASSERT_NE(column, nodes.nodeAttributes.end());
    std::vector<std::string> type(30);
    for (int v = 0; v < 30; ++v) ASSERT_TRUE(column->second.getStringValue(v, type[static_cast<std::size_t>(v)]));
    // Without a core node there would be nothing for the periphery to tie to, and the checks below
    // would say nothing.
    ASSERT_NE(std::count(type.begin(), type.end(), "core"), 0);
    const Ties t = ties(graph);
    for (int v = 0; v < 30; ++v) {
        const auto row = rowOf(t, v);
        if (type[static_cast<std::size_t>(v)] == "periphery") {
            // Has to stop the test on failure, because the next line reads row[0].
            ASSERT_EQ(row.size(), 1u);
            EXPECT_EQ(type[static_cast<std::size_t>(row[0])], "core");
        } else {
            // With a core density of 1, a core node ties to each other core node and to nothing
            // else: a core of 9 gives rows of 8. Ties from the periphery are stored in the
            // periphery node's row and do not show up here.
            EXPECT_EQ(static_cast<long>(row.size()), std::count(type.begin(), type.end(), "core") - 1);
        }
    }

    g.proportionCoreNodes = 0.0;  // what a script leaves when the parameter is absent
    EXPECT_EQ(message([&] { g.generate(graph); }), "proportionCoreNodes must be greater than zero");
    // Not a number is refused here, with the same message as zero, whereas the base check lets
    // such a density pass.
    g.proportionCoreNodes = std::nan("");
    EXPECT_EQ(message([&] { g.generate(graph); }), "proportionCoreNodes must be greater than zero");

    auto none = square<CEdoCorePeripheryGraphT<SB> >(0, 0);
    none.proportionCoreNodes = 0.5;
    // A graph without nodes is reported by the return value and not by an exception, although the
    // proportion itself is valid.
    EXPECT_FALSE(none.generate(graph));
}

TEST(EdoScaleFree, HeavyTailedDegreesAndInitialNodeRange)
{
    CRandomInit::RandomReseed(81);
    // With 400 nodes, a density of 0.01 means about 399 x 0.01 = 4 ties per node, the mean used in
    // the comparison with a uniform graph below.
    auto g = square<CEdoScaleFreeGraphT<SB> >(400, 0.01);
    g.initialNodes = 5;
    g.initialDensity = 1.0;
    SB graph;
    ASSERT_TRUE(g.generate(graph));
    const Ties t = ties(graph);
    std::vector<double> degree(400, 0.0);
    for (const auto& [r, c] : t) {
        EXPECT_TRUE(t.count({c, r}));  // both directions inserted
        // Self-ties are left out of the degree. Counting by row is enough, since each tie is also
        // present in the opposite direction.
        if (r != c) degree[static_cast<std::size_t>(r)] += 1;
    }
    double mean = 0, var = 0;
    for (double d : degree) mean += d;
    mean /= 400;
    for (double d : degree) var += (d - mean) * (d - mean);
    // The spread is divided by the mean below, which makes the bound independent of how many ties
    // this seed happens to give.
    const double sd = std::sqrt(var / 400);
    const double maxDegree = *std::max_element(degree.begin(), degree.end());
    // A uniform graph of the same mean (about 4) has a coefficient of
    // variation near 0.5 and a largest degree near 3 times the mean.
    EXPECT_GT(sd / mean, 1.0);
    EXPECT_GT(maxDegree, 6 * mean);

    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), 400);
    g.createNodeAttributes(nodes);
    std::string value;
    // Nodes 0 to 4 form the initial block of 5, so indices 4 and 5 sit on either side of the
    // border between initial and added.
    ASSERT_TRUE(nodes.nodeAttributes.find("type")->second.getStringValue(4, value));
    EXPECT_EQ(value, "initial");
    ASSERT_TRUE(nodes.nodeAttributes.find("type")->second.getStringValue(5, value));
    EXPECT_EQ(value, "added");

    // initialNodes = n: only the initial block, complete at initialDensity 1.
    auto block = square<CEdoScaleFreeGraphT<SB> >(6, 1.0);
    block.initialNodes = 6;
    block.initialDensity = 1.0;
    ASSERT_TRUE(block.generate(graph));
    // 6 x 5 = 30 ordered pairs: the block is complete, has no self-ties, and no further node is
    // added.
    EXPECT_EQ(ties(graph).size(), 30u);

    // The values just outside the allowed range on either side; the upper end itself, 6, was
    // accepted above.
    for (int bad : {-1, 7}) {
        block.initialNodes = bad;
        EXPECT_EQ(message([&] { block.generate(graph); }), "initialNodes must be in the range [0, nodes]");
    }
}

TEST(EdoGenerators, RefuseNonSquare)
{
    CEdoLatticeGraphT<SB> g;
    g.rows = 3;
    g.columns = 4;
    SB graph;
    // Refused by generate itself, with the same message that the core-periphery check gives.
    EXPECT_EQ(message([&] { g.generate(graph); }), "number of rows must equal columns");
}

}  // namespace
