// Degrees, edge counts, density and the edge-value scans. Small cases are
// hand-worked; density and degrees are compared with NetworkX and
// reciprocity with igraph (reciprocity(mode="ratio")), both run at test time
// with /usr/bin/python3 on fixtures whose graphs have the self-loop flag
// cleared (the Python side drops the self-loops the fixtures hold).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"
#include "test_support/python_runner.h"

namespace {

namespace gm = kvr::graphmeasures;

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SparseBoolFloat = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DenseFloat = CDenseGraphT<float, float>;
using EdgeList = std::vector<std::tuple<int, int, float> >;

// A graph as plain data: nodes 0 to n - 1 and (row, column, value) entries. An undirected edge is
// listed once; build() adds the mirrored copy, so one fixture can feed several graph classes and
// the Python script.
struct Fixture {
    int n = 0;
    EdgeList edges;
};

// The first line that is neither empty nor a # comment gives the node count, and each later one an
// edge. A file that can't be opened records a failure and yields an empty fixture.
Fixture readFixture(const std::string& path)
{
    std::ifstream in(path);
    // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions that
    // return void.
    EXPECT_TRUE(in.good()) << path;
    Fixture f;
    std::string line;
    bool haveCount = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (!haveCount) {
            fields >> f.n;
            haveCount = true;
            continue;
        }
        int r = 0, c = 0;
        float v = 0;
        fields >> r >> c >> v;
        f.edges.emplace_back(r, c, v);
    }
    return f;
}

// Writes the layout that readFixture and the reference script both parse. The stream's default six
// significant digits are enough for randomFixture, whose values are multiples of 0.5 up to 4.
void writeFixture(const std::string& path, const Fixture& f)
{
    std::ostringstream out;
    out << f.n << "\n";
    for (const auto& [r, c, v] : f.edges) out << r << " " << c << " " << v << "\n";
    test_support::writeWholeFile(path, out.str());
}

// Self-loops in the fixture are stored whatever `loops` says, as that argument only sets the flag.
// This lets a test check that a measure obeys the flag and not merely the absence of entries. In a
// bool graph the cast turns every non-zero value into true.
template <class G>
G build(const Fixture& f, bool undirected, bool loops)
{
    G g(f.n, f.n);
    g.matrixProperties.symmetric = undirected;
    g.matrixProperties.diagonal = loops;
    for (const auto& [r, c, v] : f.edges) {
        g.setEdge(r, c, static_cast<typename G::EdgeType>(v));
        // A self-loop writes the same cell twice here, which leaves one entry.
        if (undirected) g.setEdge(c, r, static_cast<typename G::EdgeType>(v));
    }
    return g;
}

// A reproducible random graph (a linear congruential sequence): every ordered
// pair (or unordered pair) is an edge with probability about p, values in
// 0.5 .. 4, a few self-loops, and reverse edges often with equal values.
Fixture randomFixture(int n, double p, bool undirected, std::uint32_t seed)
{
    std::uint32_t state = seed;
    auto next = [&state]() {
        // Unsigned arithmetic wraps at 2^32, and that wrap is the modulus of the sequence.
        // Dropping the low 8 bits leaves 24, so dividing by 2^24 gives a number from 0 up to but
        // not including 1.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    Fixture f;
    f.n = n;
    std::set<std::pair<int, int> > seen;  // no pair twice: igraph would see a multi-edge
    auto addEdge = [&](int r, int c, float value) {
        // The first value given to a pair stays; a later attempt is dropped.
        if (seen.emplace(r, c).second) f.edges.emplace_back(r, c, value);
    };
    for (int r = 0; r < n; ++r) {
        // Undirected graphs start at the diagonal, so each unordered pair is drawn once. Directed
        // graphs visit every cell.
        for (int c = undirected ? r : 0; c < n; ++c) {
            const double limit = r == c ? p / 3 : p;
            if (next() >= limit) continue;
            // The truncated product is 0 to 7, giving steps of 0.5 from 0.5 to 4. A draw of 0.3,
            // for example, gives 2 and so the value 1.5.
            const float value = static_cast<float>(0.5 * (1 + static_cast<int>(next() * 8)));
            addEdge(r, c, value);
            // The reverse edge copies the value, which makes the pair mutual for reciprocity. Row
            // c comes later and may draw the same cell again, but addEdge then keeps this value.
            // Every draw advances the shared state, so adding, removing or reordering calls to
            // next() changes the whole graph for a given seed.
            if (!undirected && r < c && next() < 0.4) addEdge(c, r, value);
        }
    }
    return f;
}

// Arguments: pairs of (fixture path, "directed" or "undirected"). For each
// fixture: the density, then the degrees by node (directed: in, out and
// total, weighted then unweighted, then igraph's reciprocity; undirected:
// weighted then unweighted).
const char* const kReferenceScript = R"PY(
import sys
import networkx as nx
import igraph as ig

def show(view):
    print(' '.join(repr(float(d)) for _, d in sorted(view)))

args = sys.argv[1:]
for path, mode in zip(args[0::2], args[1::2]):
    rows = [l.split() for l in open(path) if l.strip() and not l.startswith('#')]
    n = int(rows[0][0])
    edges = [(int(a), int(b), float(w)) for a, b, w in rows[1:]]
    G = nx.DiGraph() if mode == 'directed' else nx.Graph()
    G.add_nodes_from(range(n))
    G.add_weighted_edges_from(edges)
    G.remove_edges_from(list(nx.selfloop_edges(G)))
    print(repr(nx.density(G)))
    if mode == 'directed':
        for weight in ('weight', None):
            show(G.in_degree(weight=weight))
            show(G.out_degree(weight=weight))
            show(G.degree(weight=weight))
        g = ig.Graph(n=n, edges=[(a, b) for a, b, _ in edges], directed=True)
        print(repr(g.reciprocity(ignore_loops=True, mode='ratio')))
    else:
        for weight in ('weight', None):
            show(G.degree(weight=weight))
)PY";

// Runs one Python process for all fixtures and returns its lines in the order given: 8 for a
// directed fixture (density, six degree lines, reciprocity) and 3 for an undirected one (density,
// two degree lines). Callers cut the result by these counts.
std::vector<std::string> runReference(const std::vector<std::pair<Fixture, std::string> >& fixtures)
{
    std::vector<std::string> files;
    std::vector<std::string> args;
    for (const auto& [fixture, mode] : fixtures) {
        files.push_back(test_support::tempPath(".txt", "degree_ref"));
        writeFixture(files.back(), fixture);
        args.push_back(files.back());
        // The script pairs its arguments by position, so each path must be followed directly by
        // its mode.
        args.push_back(mode);
    }
    const std::string output = test_support::runPython(kReferenceScript, args);
    // The files have to stay until the script has returned, as it opens them by path.
    for (const std::string& file : files) std::remove(file.c_str());
    return test_support::outputLines(output);
}

// Reads until the first token that is not a number. An empty line gives an empty vector, so the
// callers' at(0) throws instead of reading past the end.
std::vector<double> numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> out;
    for (double v; in >> v;) out.push_back(v);
    return out;
}

// The size check must be fatal because the loop indexes both vectors. It leaves only this helper,
// and the calling test goes on. The tolerance allows for degrees held as float against Python's
// doubles.
template <class T>
void expectNear(const std::vector<T>& actual, const std::vector<double>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " node " << i;
}

// Checks density against ref[0] and the degrees against ref[1] to ref[6]. `weights` is false for a
// bool graph, which has lost the edge values and could not match the weighted lines.
template <class G>
void checkDirected(const G& g, const std::vector<std::string>& ref, bool weights, const std::string& name)
{
    double edges = 0, maximum = 0;
    EXPECT_NEAR(gm::density(g, edges, maximum), numbers(ref[0]).at(0), 1e-12) << name;
    // The same order as the script's in, out and total lines, since t is part of the line index
    // below.
    const gm::EDegreeType types[] = {gm::DEGREE_IN, gm::DEGREE_OUT, gm::DEGREE_TOTAL};
    for (int weighted = weights ? 1 : 0; weighted >= 0; --weighted) {
        for (int t = 0; t < 3; ++t) {
            std::vector<float> degrees;
            ASSERT_TRUE(gm::degree(g, weighted == 1, types[t], degrees));
            // Weighted lines are 1 to 3 and unweighted ones 4 to 6: weighted out-degree is 1 + 0 +
            // 1 = 2, unweighted in-degree 1 + 3 + 0 = 4.
            expectNear(degrees, numbers(ref[static_cast<std::size_t>(1 + (1 - weighted) * 3 + t)]),
                       name + " type " + std::to_string(types[t]) + " weighted " + std::to_string(weighted));
        }
    }
}

using Lines = std::vector<std::string>;

// Runs one fixture through sparse, dense and bool storage against the same eight lines, then
// compares reciprocity with the last of them.
void compareDirected(const Fixture& directed, const Lines& ref, const std::string& label)
{
    ASSERT_EQ(ref.size(), 8u) << label;
    checkDirected(build<SparseFloat>(directed, false, false), ref, true, label + " sparse");
    checkDirected(build<DenseFloat>(directed, false, false), ref, true, label + " dense");
    checkDirected(build<SparseBoolFloat>(directed, false, false), ref, false, label + " bool");

    // Reciprocity on the binary graph (every value 1).
    std::int64_t asymmetric = 0, mutual = 0, edges = 0;
    double ratio = -1;
    // igraph looks only at whether the reverse link exists, while gm::reciprocity also wants equal
    // values. The comparison therefore needs graphs whose links all have one value, which bool
    // storage provides.
    ASSERT_TRUE(gm::reciprocity(build<SparseBoolFloat>(directed, false, false), asymmetric, mutual, edges, ratio));
    EXPECT_NEAR(ratio, numbers(ref[7]).at(0), 1e-12) << label;
    Fixture ones = directed;
    for (auto& e : ones.edges) std::get<2>(e) = 1;
    float floatRatio = -1;
    // Here the self-loop flag is set, unlike above. The ratio must not change, because diagonal
    // entries are not part of any pair.
    ASSERT_TRUE(gm::reciprocity(build<SparseFloat>(ones, false, true), asymmetric, mutual, edges, floatRatio));
    EXPECT_NEAR(floatRatio, numbers(ref[7]).at(0), 1e-6) << label;
}

// The three lines are density, weighted degrees and unweighted degrees. The graph is built with
// the self-loop flag cleared, so stored loops must be left out just as the script removes them.
void compareUndirected(const Fixture& undirected, const Lines& ref, const std::string& label)
{
    ASSERT_EQ(ref.size(), 3u) << label;
    const SparseFloat g = build<SparseFloat>(undirected, true, false);
    double edges = 0, maximum = 0;
    EXPECT_NEAR(gm::density(g, edges, maximum), numbers(ref[0]).at(0), 1e-12) << label;
    for (int weighted = 1; weighted >= 0; --weighted) {
        std::vector<double> degrees;
        // Any type asked of an undirected graph is the undirected degree.
        ASSERT_TRUE(gm::degree(g, weighted == 1, gm::DEGREE_IN, degrees));
        // Weighted 1 selects ref[1] and weighted 0 selects ref[2].
        expectNear(degrees, numbers(ref[static_cast<std::size_t>(2 - weighted)]),
                   label + " undirected weighted " + std::to_string(weighted));
    }
}

TEST(DegreeReference, FixturesAgreeWithNetworkXAndIgraph)
{
    const std::string dir = std::string(VELK_TESTDATA_DIR) + "/measures/";
    const Fixture directed = readFixture(dir + "degree_directed.txt");
    const Fixture undirected = readFixture(dir + "degree_undirected.txt");
    const Fixture randomDirected = randomFixture(30, 0.15, false, 17);
    const Fixture randomUndirected = randomFixture(25, 0.2, true, 29);
    const Lines ref = runReference({{directed, "directed"},
                                    {undirected, "undirected"},
                                    {randomDirected, "directed"},
                                    {randomUndirected, "undirected"}});
    // 8 + 3 + 8 + 3 lines. The check is fatal because the slices below would run past the end of a
    // shorter result.
    ASSERT_EQ(ref.size(), 22u);
    compareDirected(directed, Lines(ref.begin(), ref.begin() + 8), "fixture");
    compareUndirected(undirected, Lines(ref.begin() + 8, ref.begin() + 11), "fixture");
    compareDirected(randomDirected, Lines(ref.begin() + 11, ref.begin() + 19), "random");
    compareUndirected(randomUndirected, Lines(ref.begin() + 19, ref.end()), "random");
}

// ---- hand-worked cases ------------------------------------------------------------------

kvr::GraphID bimodalId()
{
    // Two different node sets, so a graph with this id counts as bimodal even when it has as many
    // rows as columns.
    return kvr::GraphID(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Knowledge, "k"), "ak");
}

// The loop on node 0 is stored in both variants; only the flag differs. Tests use the pair to
// separate measures that obey the flag from those that read the diagonal regardless.
SparseFloat undirectedPathWithLoop(bool loops)
{
    // 0-1, 1-2 and a self-loop on 0.
    Fixture f;
    f.n = 3;
    f.edges = {{0, 1, 1}, {1, 2, 1}, {0, 0, 1}};
    return build<SparseFloat>(f, true, loops);
}

TEST(Degree, EdgeCountsWithAndWithoutSelfLoops)
{
    struct Case {
        bool loops;
        std::int64_t count, edges, selfLoops;
        double maximum;
    };
    // With loops, 2 edges and 1 loop give 3 out of 3 x 4 / 2 = 6 possible. Without them the stored
    // loop is ignored, leaving 2 out of 3 x 2 / 2 = 3.
    for (const Case& c : std::vector<Case>{{true, 3, 2, 1, 6}, {false, 2, 2, 0, 3}}) {
        const SparseFloat g = undirectedPathWithLoop(c.loops);
        std::int64_t edges = -1, selfLoops = -1;
        EXPECT_EQ(gm::edgeCount(g, edges, selfLoops), c.count);
        EXPECT_EQ(edges, c.edges);
        EXPECT_EQ(selfLoops, c.selfLoops);
        EXPECT_EQ(gm::edgeCountMax(g), c.maximum);
        double offDiagonal = 0, diagonal = 0;
        // Every stored value is 1, so the weighted sum has to equal the count.
        EXPECT_EQ(gm::edgeSum(g, true, offDiagonal, diagonal), static_cast<double>(c.count));
        EXPECT_EQ(diagonal, static_cast<double>(c.selfLoops));
        EXPECT_TRUE(gm::diagonal(g));  // the flag is not consulted
    }
    std::vector<unsigned int> counts;
    ASSERT_TRUE(gm::degree(undirectedPathWithLoop(true), false, gm::DEGREE_UNDIRECTED, counts));
    // Node 0 has one neighbour and its loop, which adds 1 here and not 2.
    EXPECT_EQ(counts, (std::vector<unsigned int>{2, 2, 1}));
}

TEST(Degree, EmptyGraph)
{
    const SparseFloat g(4, 4);
    std::int64_t edges = -1, selfLoops = -1;
    EXPECT_EQ(gm::edgeCount(g, edges, selfLoops), 0);
    double e = -1, maximum = -1;
    EXPECT_EQ(gm::density(g, e, maximum), 0);
    // A graph with default properties is directed and allows loops, so all 4 x 4 cells are
    // possible edges.
    EXPECT_EQ(maximum, 16);
    const gm::MinMaxValue mm = gm::edgeMinMax(g, false);
    EXPECT_EQ(mm.count, 0);
    // Without edges, the scan reports 1 for both ends of the range and calls the graph binary.
    EXPECT_EQ(mm.min, 1);
    EXPECT_EQ(mm.max, 1);
    EXPECT_TRUE(mm.binary);
    EXPECT_TRUE(gm::binary(g));
    EXPECT_FALSE(gm::diagonal(g));
    std::int64_t asymmetric = -1, mutual = -1;
    float ratio = 0;
    ASSERT_TRUE(gm::reciprocity(g, asymmetric, mutual, edges, ratio));
    // With no linked pair at all, nothing is unreciprocated and the ratio is defined as 1.
    // Starting from 0 shows that the call really writes it.
    EXPECT_EQ(ratio, 1);
    EXPECT_EQ(edges, 0);
}

TEST(Degree, Reciprocity)
{
    struct Case {
        float back;  // value of 1->0
        std::int64_t mutual, asymmetric;
        double ratio;
    };
    // Pairs are counted, not links. With 1->0 equal to 2, the pair {0, 1} is one mutual pair and
    // 1->2 one asymmetric, so the ratio is 1 / 2. With 3 the values differ, both links count as
    // asymmetric beside 1->2, and the ratio is 0 / 3.
    for (const Case& c : std::vector<Case>{{2, 1, 1, 0.5}, {3, 0, 3, 0}}) {
        SparseFloat g(3, 3);
        g.setEdge(0, 1, 2);
        g.setEdge(1, 0, c.back);
        g.setEdge(1, 2, 1);
        g.setEdge(2, 2, 7);  // diagonal entries are not dyads
        std::int64_t asymmetric = -1, mutual = -1, edges = -1;
        double ratio = -1;
        ASSERT_TRUE(gm::reciprocity(g, asymmetric, mutual, edges, ratio));
        EXPECT_EQ(edges, 3);
        EXPECT_EQ(mutual, c.mutual);
        EXPECT_EQ(asymmetric, c.asymmetric);
        EXPECT_DOUBLE_EQ(ratio, c.ratio);
    }
    std::int64_t a = 0, m = 0, e = 0;
    float ratio = 0;
    // A graph with unequal dimensions has no reverse cells to compare, so the call refuses it.
    EXPECT_FALSE(gm::reciprocity(SparseFloat(2, 3), a, m, e, ratio));
    ASSERT_TRUE(gm::reciprocity(undirectedPathWithLoop(true), a, m, e, ratio));
    EXPECT_EQ(a, 0);
    // Each edge of an undirected graph is one mutual pair; the loop on node 0 adds nothing even
    // though loops are allowed.
    EXPECT_EQ(m, 2);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(ratio, 1);
}

// The early-ending test agrees with reciprocity's ratio on every case: all
// pairs mutual, a value apart, a link with no partner above or below the
// diagonal, loops only, no links, a graph stored undirected and a
// non-square one.
TEST(Degree, AllDyadsMutualIsReciprocityRatioOne)
{
    struct Case {
        const char* name;
        int rows, cols;
        EdgeList edges;
        bool symmetric;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"mutual", 3, 3, {{0, 1, 2}, {1, 0, 2}, {1, 2, 1}, {2, 1, 1}, {2, 2, 5}}, false, true},
        {"value apart", 3, 3, {{0, 1, 2}, {1, 0, 3}}, false, false},
        {"lone link above", 3, 3, {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}}, false, false},
        {"lone link below", 3, 3, {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}}, false, false},
        {"loops only", 3, 3, {{1, 1, 4}}, false, true},
        {"no links", 3, 3, {}, false, true},
        {"stored undirected", 3, 3, {{0, 1, 2}}, true, true},
        {"two node sets", 2, 3, {{0, 1, 2}}, false, false},
    };
    for (const Case& c : cases) {
        SparseFloat g(c.rows, c.cols);
        // The "stored undirected" case sets 0->1 without its mirror and still expects true, so
        // both functions must go by this flag and not search for the partner entry.
        g.matrixProperties.symmetric = c.symmetric;
        for (const auto& [r, col, v] : c.edges) g.setEdge(r, col, v);
        std::int64_t asymmetric = 0, mutual = 0, edges = 0;
        double ratio = 0;
        const bool square = gm::reciprocity(g, asymmetric, mutual, edges, ratio);
        // reciprocity returns false for the 2 x 3 graph, and the test on `square` keeps its ratio
        // from being used.
        EXPECT_EQ(square && ratio == 1.0, c.expected) << c.name;
        EXPECT_EQ(gm::allDyadsMutual(g), c.expected) << c.name;
    }
}

TEST(Degree, CentralityScaleAndCentralization)
{
    // Five nodes, directed, no self-loops, largest value 4.
    SparseFloat g(5, 5);
    g.matrixProperties.diagonal = false;
    g.setEdge(0, 1, 4);
    g.setEdge(2, 3, 1.5f);
    struct Case {
        bool binary;
        gm::EDegreeType type;
        float scale;
    };
    // The scale is (n - 1) times the largest value, doubled for total degree: 4 x 4 x 2 = 32 and 4
    // x 4 = 16. Once the graph is flagged binary the largest value counts as 1, giving 8 and 4,
    // although the stored 4 and 1.5 stay as they are.
    for (const Case& c : std::vector<Case>{{false, gm::DEGREE_TOTAL, 32},
                                           {false, gm::DEGREE_IN, 16},
                                           {true, gm::DEGREE_TOTAL, 8},
                                           {true, gm::DEGREE_IN, 4}}) {
        g.matrixProperties.binary = c.binary;
        float scale = 0;
        ASSERT_TRUE(gm::degreeCentralityScale(g, true, c.type, scale));
        EXPECT_EQ(scale, c.scale) << c.binary << " " << c.type;
    }

    // An undirected star of four nodes: raw degrees 3, 1, 1, 1, sum 6 over n - 2.
    Fixture star;
    star.n = 4;
    star.edges = {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}};
    const SparseFloat s = build<SparseFloat>(star, true, false);
    std::vector<float> degrees;
    float scale = 0;
    // An undirected graph answers an out-degree request with its undirected degrees. They come
    // back raw, with n - 1 = 3 reported separately for the caller to divide by.
    ASSERT_TRUE(gm::degreeCentrality(s, false, gm::DEGREE_OUT, degrees, scale));
    EXPECT_EQ(degrees, (std::vector<float>{3, 1, 1, 1}));
    EXPECT_EQ(scale, 3);
    float sum = 0;
    ASSERT_TRUE(gm::centralization(degrees, sum));
    // The sum of each node's distance from the largest degree: 0 + 2 + 2 + 2.
    EXPECT_EQ(sum, 6);
    float value = 0;
    ASSERT_TRUE(gm::degreeCentralization(s, gm::DEGREE_OUT, degrees, value));
    EXPECT_EQ(value, 3);

    EXPECT_FALSE(gm::degreeCentralization(SparseFloat(2, 5), gm::DEGREE_IN, degrees, value));
    EXPECT_FALSE(gm::centralization(std::vector<float>{}, sum));
}

TEST(Degree, RefusedTypes)
{
    const SparseFloat directed(3, 3);
    // Square on purpose: the total degree is refused because the two node sets differ, not because
    // of the shape.
    SparseFloat bimodal(bimodalId(), 3, 3);
    std::vector<float> out;
    float scale = 0;
    EXPECT_FALSE(gm::degree(directed, false, gm::DEGREE_UNDIRECTED, out));
    EXPECT_FALSE(gm::degree(bimodal, false, gm::DEGREE_TOTAL, out));
    EXPECT_TRUE(gm::degree(bimodal, false, gm::DEGREE_IN, out));
    EXPECT_FALSE(gm::degreeCentralityScale(directed, false, gm::DEGREE_UNDIRECTED, scale));
    // One node with total degree, or no nodes at all, gives no usable scale, and the call reports
    // this by returning false.
    EXPECT_FALSE(gm::degreeCentralityScale(SparseFloat(1, 1), false, gm::DEGREE_TOTAL, scale));
    EXPECT_FALSE(gm::degreeCentralityScale(SparseFloat(0, 0), false, gm::DEGREE_IN, scale));
}

TEST(Degree, TotalDegreeAndPerNodeCounts)
{
    // 0->1 (2), 1->2 (3), 2->0 (1), self-loop on 1 (5), loops allowed.
    SparseFloat g(3, 3);
    g.setEdge(0, 1, 2);
    g.setEdge(1, 2, 3);
    g.setEdge(2, 0, 1);
    g.setEdge(1, 1, 5);
    std::vector<float> total;
    ASSERT_TRUE(gm::degree(g, true, gm::DEGREE_TOTAL, total));
    // Node 1 has in-degree 2 + 5 = 7 and out-degree 3 + 5 = 8. Taking the loop's 5 off once leaves
    // 10.
    EXPECT_EQ(total, (std::vector<float>{3, 10, 4}));  // the loop counted once
    ASSERT_TRUE(gm::degree(g, false, gm::DEGREE_TOTAL, total));
    EXPECT_EQ(total, (std::vector<float>{2, 3, 2}));

    // Flagged binary, every link counts 1 whether or not values are asked
    // for, in each direction.
    {
        // A copy, so that the checks after this block still see g without the binary flag. The
        // copy keeps the values 2, 3, 1 and 5, which shows that the flag overrides them.
        SparseFloat binary(g);
        binary.matrixProperties.binary = true;
        const std::pair<gm::EDegreeType, std::vector<float> > cases[] = {
            {gm::DEGREE_IN, {1, 2, 1}}, {gm::DEGREE_COLUMN, {1, 2, 1}}, {gm::DEGREE_OUT, {1, 2, 1}},
            {gm::DEGREE_TOTAL, {2, 3, 2}}};
        for (const auto& c : cases) {
            for (const bool weighted : {true, false}) {
                std::vector<float> degrees;
                ASSERT_TRUE(gm::degree(binary, weighted, c.first, degrees));
                EXPECT_EQ(degrees, c.second) << c.first << " " << weighted;
            }
        }
    }

    std::vector<unsigned int> counts;
    gm::edgeCount(g, gm::DEGREE_TOTAL, counts);
    // Unlike the unweighted total degree above, which gives node 1 a 3, this adds the row and
    // column counts as they are: 2 + 2 = 4.
    EXPECT_EQ(counts, (std::vector<unsigned int>{2, 4, 2}));  // the loop counted twice
    gm::edgeCount(g, gm::DEGREE_IN, counts);
    EXPECT_EQ(counts, (std::vector<unsigned int>{1, 2, 1}));
    std::vector<int> rowCounts;
    gm::edgeCount(g, rowCounts);
    EXPECT_EQ(rowCounts, (std::vector<int>{1, 2, 1}));

    std::vector<double> sums;
    gm::edgeSum(g, sums);
    // Row sums: node 1 has 3 to node 2 and 5 on its loop. The in-type call below sums columns
    // instead, where node 1 gets 2 + 5 = 7.
    EXPECT_EQ(sums, (std::vector<double>{2, 8, 1}));
    gm::edgeSum(g, gm::DEGREE_IN, sums);
    EXPECT_EQ(sums, (std::vector<double>{1, 7, 3}));

    SparseFloat wide(2, 3);
    wide.setEdge(0, 2, 1);
    // Total counts add row i to column i and so need equal dimensions. This overload returns no
    // status and throws instead.
    EXPECT_THROW(gm::edgeCount(wide, gm::DEGREE_TOTAL, counts), kvr_exception);
}

TEST(Degree, EdgeValueScans)
{
    SparseFloat negative(3, 3);
    negative.setEdge(0, 1, -2);
    negative.setEdge(1, 2, -0.5f);
    const gm::MinMaxValue mm = gm::edgeMinMax(negative, false);
    EXPECT_EQ(mm.count, 2);
    EXPECT_EQ(mm.max, 2.2250738585072014e-308);
    EXPECT_EQ(mm.min, -2);
    EXPECT_FALSE(mm.binary);
    // With `true` the scan works on reciprocals: -2 becomes -0.5 and -0.5 becomes -2. The minimum
    // matches the plain scan's but comes from the other edge.
    EXPECT_EQ(gm::edgeMinMax(negative, true).min, -2);  // 1 / -0.5

    const SparseFloat path = undirectedPathWithLoop(false);
    const CRunningStatistics stats = gm::edgeStats(path);
    EXPECT_EQ(stats.count, 2);  // each undirected edge once, the loop not allowed
    EXPECT_TRUE(gm::binary(path));
    SparseFloat weighted = path;
    // Only the copy below the diagonal changes and (1, 2) stays 1, so a binary test that read just
    // the upper half of an undirected graph would miss it.
    weighted.setEdge(2, 1, 3);
    EXPECT_FALSE(gm::binary(weighted));

    std::vector<float> diag;
    // Reads the stored diagonal although this graph's flag disallows loops, so node 0 still
    // reports 1.
    EXPECT_TRUE(gm::diagonal(path, diag));
    EXPECT_EQ(diag, (std::vector<float>{1, 0, 0}));
    SparseFloat bimodal(bimodalId(), 2, 2);
    // Row i and column i name different things in a bimodal graph, so a 2 x 2 shape is not enough
    // to have a diagonal.
    EXPECT_FALSE(gm::diagonal(bimodal, diag));
}

TEST(Degree, DensityOverListsAndWeights)
{
    matrix::Properties undirected(true, false, false, false);
    // The lists share nodes 1 and 2. Of the 3 x 3 = 9 cells, (1, 2) and (2, 1) are the same
    // undirected edge, which takes off 1, and the two diagonal cells take off 2. The second number
    // of the result holds those 2.
    EXPECT_EQ(gm::edgeCountMax(true, undirected, {0, 1, 2}, {1, 2, 3}).first, 9 - 1 - 2);
    EXPECT_EQ(gm::edgeCountMax(true, undirected, {0, 1, 2}, {1, 2, 3}).second, 2);
    // Between two different node sets no cell is a mirror or a loop, so the full 4 x 5 remains
    // despite the undirected properties.
    EXPECT_EQ(gm::edgeCountMax(false, undirected, 4, 5), std::make_pair(20.0, 0.0));
    // Large counts stay exact: never formed in 32-bit arithmetic.
    EXPECT_EQ(gm::edgeCountMax(true, matrix::Properties(), 100000, 100000).first, 1e10);

    // Block counts: each undirected edge of a diagonal block once.
    const SparseFloat path = undirectedPathWithLoop(false);
    EXPECT_EQ(gm::edgeSubgraphCount(path, {0, 1, 2}, {0, 1, 2}), 2);
    // The block from node 0 to nodes 1 and 2 holds only the edge 0-1.
    EXPECT_EQ(gm::edgeSubgraphCount(path, {0}, {1, 2}), 1);

    SparseFloat g(2, 2);
    g.matrixProperties.diagonal = false;
    g.setEdge(0, 1, 4);
    g.setEdge(1, 0, 2);
    double total = 0, maximum = 0;
    // The possible total is the 2 off-diagonal cells times the largest value, 4, which makes 8;
    // the values present add up to 4 + 2 = 6.
    EXPECT_DOUBLE_EQ(gm::weightedDensity(g, total, maximum), 6.0 / 8);
    EXPECT_EQ(total, 6);
    EXPECT_EQ(maximum, 8);
    g.matrixProperties.binary = true;
    // Flagged binary, the two links count 1 each out of 2 possible cells, whatever values are
    // stored.
    EXPECT_DOUBLE_EQ(gm::weightedDensity(g, total, maximum), 1.0);
}

TEST(Degree, RowsAndGini)
{
    SparseFloat g(3, 3);
    g.setEdge(0, 0, 1);
    g.setEdge(0, 2, 1);
    g.setEdge(1, 0, 3);
    g.setEdge(1, 1, 1);
    g.setEdge(1, 2, 1);
    // Row 0 has columns 0 and 2, both present in row 1. Column 0 holds 1 in one row and 3 in the
    // other, so only the presence of an edge matters. Row 2 is empty and therefore a subset of any
    // row.
    EXPECT_TRUE(gm::isEdgeSubset(g, 0, g, 1));
    EXPECT_FALSE(gm::isEdgeSubset(g, 1, g, 0));
    EXPECT_TRUE(gm::isEdgeSubset(g, 2, g, 0));

    // Column 0 holds (1, 3) among n = 3 rows: pairs |1-3| twice = 4, plus the
    // missing zero pairing twice with each value: 2 x 4 -> 12 / 9.
    std::vector<float> gini;
    ASSERT_TRUE(gm::giniMeansDifference(g, gm::DEGREE_IN, gini));
    ASSERT_EQ(gini.size(), 3u);
    EXPECT_NEAR(gini[0], 12.0 / 9, 1e-6);
    ASSERT_TRUE(gm::giniMeansDifference(g, gm::DEGREE_OUT, gini));
    // Row 1 holds 3, 1 and 1: the differences 2, 2 and 0 each count twice, over 3 x 3 ordered
    // pairs. No column is missing, so no zero takes part.
    EXPECT_NEAR(gini[1], (2 * (2 + 2 + 0)) / 9.0, 1e-6);
}

}  // namespace
