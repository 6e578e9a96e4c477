/*
 * Checks nearest neighbor clustering along its two inputs, a ready similarity graph and a node set
 * with Gower attribute similarities, and also its building blocks: neighbor graphs, mutual
 * linking, shuffling and the split of work over threads. Inputs are made by fixed formulas, so a
 * failure can be repeated, while results that depend on random shuffles are checked by range or
 * after reseeding. Two tests write their input to a temporary file, let a Python script compute
 * the expected answer from the definitions, and compare its printed lines with the C++ result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/nearest_neighbor.h"
#include "kelvra/model/node_set.h"
#include "kelvra/random_init.h"
#include "test_support/python_runner.h"

using clustertest::SF;
using NN = CClusterNearestNeighbor<SF>;
using kvr::graphalgs::gower::AttributeInput;
namespace nn = kvr::graphalgs::nearest_neighbor;
namespace nnc = kvr::graphclusters::nearest_neighbor;

namespace {

// A symmetric similarity graph on n nodes: two halves of strong ties (0.6 ..
// 1.0) and weak ties between them (0.1 .. 0.3), values on a 0.1 grid so that
// many are equal; a fixed linear congruential sequence picks them.
SF similarityGraph(int n, std::uint64_t seed)
{
    SF g(n, n);
    // The flags are set by hand and not derived from the links, so the loop below has to store
    // both directions and no diagonal to keep them true.
    g.matrixProperties.symmetric = true;
    g.matrixProperties.diagonal = false;
    std::uint64_t state = seed;
    const auto next = [&state](int m) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The high bits are used because the low bits of a linear congruential sequence modulo
        // 2^64 repeat after short periods; the lowest bit would simply alternate.
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(m));
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            // Drops about a third of the pairs. A dropped pair draws no value, so changing this
            // line changes the values of the pairs after it as well.
            if (next(3) == 0) continue;
            // For odd n the second half is the larger one: with n = 9, nodes 0 to 3 face nodes 4
            // to 8.
            const bool same = (i < n / 2) == (j < n / 2);
            const float v = same ? static_cast<float>(6 + next(5)) / 10.f : static_cast<float>(1 + next(3)) / 10.f;
            g.setEdge(i, j, v);
            g.setEdge(j, i, v);
        }
    return g;
}

// Writes one line per stored link, in row order and then in the graph's own edge order. Callers
// compare these texts as a whole, so a difference in order, in a value or in the number of links
// shows up as a mismatch.
std::string edgeLines(const SF& g, bool lowerOnly)
{
    std::ostringstream out;
    // Seventeen significant digits bring a double back exactly, so two different float values
    // cannot print alike.
    out.precision(17);
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            if (!lowerOnly || it.alter() < r)
                out << r << ' ' << it.alter() << ' ' << static_cast<double>(it.value()) << '\n';
    return out.str();
}

// The file outlives this call; the tests that use it remove it themselves at their end.
std::string writeTemp(const std::string& text)
{
    const std::string path = test_support::tempPath(".txt");
    test_support::writeWholeFile(path, text);
    return path;
}

// With n = 20, node 1 gets x = 10 + 7 % 5 = 12 and node 12 gets 40 + 84 % 5 = 44, while nodes 3,
// 10 and 17 get the missing marker. "Red" and "RED" differ in case alone, which shows whether
// colours are compared without regard to case.
CNodeSet attributeNodes(int n)
{
    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType("agent"), "agents"), n);
    std::vector<float> x(static_cast<std::size_t>(n));
    std::vector<std::string> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Two clusters of x, a few missing, and a colour in three kinds.
        x[static_cast<std::size_t>(i)] = i % 7 == 3 ? -999.f : static_cast<float>((i < n / 2 ? 10 : 40) + (i * 7) % 5);
        c[static_cast<std::size_t>(i)] = i % 5 == 0 ? "" : (i % 3 == 0 ? "Red" : (i % 3 == 1 ? "blue" : "RED"));
    }
    nodes.addAttributeVector("x", x);
    nodes.addAttributeVector("colour", c);
    return nodes;
}

}  // namespace

TEST(NearestNeighbor, InputChecks)
{
    NN cluster;
    SF directed = similarityGraph(6, 1);
    // The links stay mirrored; the flag alone makes this graph count as directed.
    directed.matrixProperties.symmetric = false;
    const std::string message = "Nearest neighbor clustering requires a unimodal, symmetric similarity network.";
    EXPECT_EQ(clustertest::message([&] { cluster.compute(directed); }), message);
    SF rectangular(4, 5);
    // Flagged symmetric so that the shape is the one thing left to refuse. Both faults give the
    // same message.
    rectangular.matrixProperties.symmetric = true;
    EXPECT_EQ(clustertest::message([&] { cluster.compute(rectangular); }), message);
    // Two nodes are too few for even the smallest k of 2, so the call returns false without
    // throwing and leaves bestK and gain at the values checked next.
    EXPECT_FALSE(cluster.compute(similarityGraph(2, 1)));
    EXPECT_EQ(cluster.bestK, 0);
    EXPECT_EQ(cluster.gain, -1);
}

TEST(NearestNeighbor, GraphPathTriesDoublingK)
{
    struct Case {
        int n;
        std::set<int> ks;
    };
    // The trials take k = 2, 4, 8 and so on while k is below the number of nodes: 9 nodes still
    // allow 8, but 8 nodes stop at 4.
    for (const Case& c : std::vector<Case>{{9, {2, 4, 8}}, {8, {2, 4}}}) {
        NN cluster;
        ASSERT_TRUE(cluster.compute(similarityGraph(c.n, 3)));
        // Which k wins depends on the random shuffles, so the test asks for membership in the set
        // and not for one value.
        EXPECT_TRUE(c.ks.count(cluster.bestK)) << c.n << " nodes gave k = " << cluster.bestK;
        EXPECT_EQ(cluster.partition.groupOf.size(), static_cast<std::size_t>(c.n));
        // The gain is -1 before a trial has succeeded, so a larger value proves that some trial
        // was accepted.
        EXPECT_GT(cluster.gain, -1);
    }
}

// A complete graph is its own shuffle: every trial gains exactly 0.
TEST(NearestNeighbor, EqualGainsKeepTheSmallerK)
{
    std::vector<std::pair<int, int> > links;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < i; ++j) links.push_back({i, j});
    const SF complete = clustertest::undirected(5, links);
    NN cluster;
    SF scratch;
    // The trials are run by hand on one object, because bestK and gain carry over from call to
    // call. The first gain of 0 beats the initial -1.
    ASSERT_TRUE(cluster.runLouvain(2, complete, scratch));
    EXPECT_EQ(cluster.bestK, 2);
    EXPECT_EQ(cluster.gain, 0);
    // The second gain is 0 again and does not exceed the stored one, so k stays 2. Accepting equal
    // gains would move it to 4.
    ASSERT_TRUE(cluster.runLouvain(4, complete, scratch));
    EXPECT_EQ(cluster.bestK, 2);
}

TEST(NearestNeighbor, AttributePath)
{
    NN cluster;
    AttributeInput input;
    input.addContinuousNumber("x", false, 1);
    input.addCategoricalString("colour", true, 1);
    ASSERT_TRUE(cluster.compute(attributeNodes(20), input));
    // K = floor(3 ln 20) = 8.
    ASSERT_EQ(cluster.neighbors.size(), 20u);
    for (const auto& list : cluster.neighbors) EXPECT_EQ(list.size(), 8u);
    // The winning k is drawn from the trials and cannot exceed the length of the neighbor lists.
    EXPECT_GE(cluster.bestK, 2);
    EXPECT_LE(cluster.bestK, 8);
    // A single node has no neighbor to list, and 3 ln 1 is 0; the call reports this by returning
    // false.
    EXPECT_FALSE(cluster.compute(attributeNodes(1), input));
}

TEST(NearestNeighbor, RunJobsInParallelRanges)
{
    struct Case {
        unsigned n, t;
        std::vector<std::pair<unsigned, unsigned> > ranges;
    };
    // Each thread gets n / t jobs, rounded down, and the last one takes the rest as well: 10 jobs
    // on 4 threads give 2, 2, 2 and 4. With 3 jobs on 5 threads the share is 0, so four calls see
    // an empty range, and a job function has to accept that.
    for (const Case& c : std::vector<Case>{{10, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
                                           {3, 5, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 3}}}}) {
        std::mutex lock;
        std::vector<std::pair<unsigned, unsigned> > ranges;
        nnc::runJobsInParallel(c.n, c.t, [&](unsigned b, unsigned e) {
            // The function is called from several threads at once, and push_back on a shared
            // vector would be a data race without the lock.
            std::lock_guard<std::mutex> guard(lock);
            ranges.push_back({b, e});
        });
        // Threads finish in no fixed order, so the ranges are sorted before they are compared.
        std::sort(ranges.begin(), ranges.end());
        EXPECT_EQ(ranges, c.ranges);
    }
    // One thread (or none asked for): the whole range in the calling thread.
    for (const unsigned t : {1u, 0u}) {
        std::vector<std::pair<unsigned, unsigned> > ranges;
        std::thread::id ranIn;
        nnc::runJobsInParallel(7, t, [&](unsigned b, unsigned e) {
            ranges.push_back({b, e});
            ranIn = std::this_thread::get_id();
        });
        EXPECT_EQ(ranges, (std::vector<std::pair<unsigned, unsigned> >{{0, 7}})) << t;
        EXPECT_EQ(ranIn, std::this_thread::get_id()) << t;
    }
    EXPECT_EQ(clustertest::message([] {
                  nnc::runJobsInParallel(8, 4, [](unsigned b, unsigned) {
                      // The 8 jobs split into ranges starting at 0, 2, 4 and 6, so exactly one
                      // worker throws. The exception has to be carried over to the calling thread,
                      // since one that leaves a std::thread function ends the program.
                      if (b == 4) throw kvr_exception("worker failed");
                  });
              }),
              "worker failed");
}

TEST(NearestNeighbor, ShuffleKeepsLowerLinks)
{
    SF out;
    // Row 1 has a single lower column, 0, so its one link has nowhere else to go and the shuffle
    // must return the graph unchanged.
    const SF single = clustertest::undirected(4, {{0, 1}});
    nnc::shuffleGraph(single, out);
    EXPECT_EQ(edgeLines(out, false), edgeLines(single, false));

    const SF g = similarityGraph(40, 5);
    // The target still holds the 4-node result, so the shuffle has to replace its contents.
    nnc::shuffleGraph(g, out);
    EXPECT_TRUE(out.matrixProperties.symmetric);
    for (int r = 0; r < 40; ++r) {
        // A shuffle may move a row's lower links to other columns but keeps their number and
        // values. Multisets compare just that, and they count repeated values, which are common on
        // the 0.1 grid.
        std::multiset<float> before, after;
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            if (it.alter() < r) before.insert(it.value());
        for (auto it = out.edgesBegin(r); it != out.edgesEnd(r); ++it)
            if (it.alter() < r) after.insert(it.value());
        EXPECT_EQ(before, after) << "row " << r;
    }
    SF directed = g;
    directed.matrixProperties.symmetric = false;
    EXPECT_EQ(clustertest::message([&] { nnc::shuffleGraph(directed, out); }),
              "shuffleGraph must be symmetric and without diagonal values");
}

TEST(NearestNeighbor, ReseedingRepeatsARun)
{
    const SF g = similarityGraph(30, 9);
    std::vector<NN> runs(2);
    for (auto& run : runs) {
        // Reseeding comes before each run; without it the second run would continue the random
        // sequence where the first one stopped and shuffle differently.
        CRandomInit::RandomReseed(77);
        ASSERT_TRUE(run.compute(g));
    }
    // Equal seeds must give identical arithmetic, hence exact equality even for the gain.
    EXPECT_EQ(runs[0].gain, runs[1].gain);
    EXPECT_EQ(runs[0].bestK, runs[1].bestK);
    EXPECT_EQ(runs[0].partition.groupOf, runs[1].partition.groupOf);
}

// Reference: the same definitions written directly in Python (per row the k
// largest positive values, lower column first among equals; mutual links
// keep the larger value), and NetworkX modularity.
TEST(NearestNeighbor, AgainstPython)
{
    const SF g = similarityGraph(30, 21);
    const std::string file = writeTemp(edgeLines(g, false));
    NN cluster;
    // Makes the object keep the neighbor graph of the winning k, which is compared with Python's
    // near the end.
    cluster.keepGraph = true;
    ASSERT_TRUE(cluster.compute(g));
    std::string ids;
    // Leaves a comma after the last id; the script skips the empty piece this produces.
    for (const int id : cluster.partition.groupOf) ids += std::to_string(id) + ",";
    // The script prints links sorted by row and column, the order in which edgeLines is expected
    // to list them. For a node with values 0.9, 0.8 and 0.8 and k = 2, the second place goes to
    // the 0.8 in the lower column.
    const std::string script = R"(
import sys
import networkx as nx
from networkx.algorithms.community import modularity
n = 30
rows = {i: [] for i in range(n)}
for line in open(sys.argv[1]):
    i, j, v = line.split()
    rows[int(i)].append((int(j), float(v)))
def knn(k):
    out = {}
    for i in range(n):
        ranked = sorted([(j, v) for j, v in rows[i] if v > 0 and j != i], key=lambda p: (-p[1], p[0]))[:k]
        for j, v in ranked:
            out[(i, j)] = v
    return out
def mutual(d):
    return {(i, j): max(v, d[(j, i)]) for (i, j), v in d.items() if (j, i) in d}
for k in (2, 4, 8, 16):
    for (i, j), v in sorted(knn(k).items()):
        print('knn', k, i, j, repr(v))
    for (i, j), v in sorted(mutual(knn(k)).items()):
        print('mutual', k, i, j, repr(v))
best = int(sys.argv[2])
G = nx.Graph()
G.add_nodes_from(range(n))
for (i, j), v in mutual(knn(best)).items():
    G.add_edge(i, j, weight=v)
ids = [int(x) for x in sys.argv[3].split(',') if x]
print('modularity', repr(modularity(G, [{v for v in G if ids[v] == c} for c in set(ids)], weight='weight')))
)";
    std::istringstream lines(test_support::runPython(script, {file, std::to_string(cluster.bestK), ids}));
    std::map<std::string, std::string> expected;  // "<kind> <k>" -> edge lines
    double expectedModularity = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "modularity") {
            f >> expectedModularity;
            continue;
        }
        int k = 0, i = 0, j = 0;
        double v = 0;
        f >> k >> i >> j >> v;
        // The values are read and printed again in the format of edgeLines, so that the two texts
        // can match character by character.
        std::ostringstream edge;
        edge.precision(17);
        edge << i << ' ' << j << ' ' << v << '\n';
        expected[kind + " " + std::to_string(k)] += edge.str();
    }
    for (const int k : {2, 4, 8, 16}) {
        SF knn;
        nn::createKNearestNeighborGraph(g, k, knn);
        // Being among a node's k best is not mutual: j may be in the list of i while j itself has
        // k better partners.
        EXPECT_FALSE(knn.matrixProperties.symmetric);
        EXPECT_EQ(edgeLines(knn, false), expected["knn " + std::to_string(k)]) << k;
        // Changes knn in place, so the directed lists have to be compared before this call.
        nn::applyLinkCreateMethod(nn::LINK_CREATE_MUTUAL, knn);
        EXPECT_TRUE(knn.matrixProperties.symmetric);
        EXPECT_EQ(edgeLines(knn, false), expected["mutual " + std::to_string(k)]) << k;
    }
    EXPECT_EQ(edgeLines(cluster.neighborGraph, false), expected["mutual " + std::to_string(cluster.bestK)]);
    EXPECT_NEAR(cluster.modularity, expectedModularity, 1e-6);
    SF rectangular(3, 4);
    EXPECT_EQ(clustertest::message([&] { nn::applyLinkCreateMethod(nn::LINK_CREATE_MUTUAL, rectangular); }),
              "applyLinkCreateMethod: could not symmetrize graph");
    std::remove(file.c_str());
}

// Reference: the Gower formula written in Python, float32-rounded, ranked
// by value with the lower index first among equals.
TEST(NearestNeighbor, NeighborListsAgainstPythonGower)
{
    const int n = 20;
    const CNodeSet nodes = attributeNodes(n);
    AttributeInput input;
    // The weights 2 and 1 are repeated in the script as the factor 2 and the division by 3.
    input.addContinuousNumber("x", false, 2);
    input.addCategoricalString("colour", true, 1);
    NN cluster;
    const kvr::graphalgs::gower::GowerDirect gower(nodes, input);
    // Called directly with 8 neighbors, so no shuffling or clustering takes part and the lists are
    // fully determined by the similarities.
    cluster.computeAllNearestNeighbors(gower, nodes, 8);
    std::ostringstream values;
    const auto& x = nodes.nodeAttributes.find("x")->second;
    const auto& c = nodes.nodeAttributes.find("colour")->second;
    for (int i = 0; i < n; ++i) {
        float v = 0;
        std::string s;
        values << (x.getNumberValue(i, v) && v != -999.f ? std::to_string(v) : "None") << ' '
               << (c.getStringValue(i, s) ? s : "None") << '\n';
    }
    const std::string file = writeTemp(values.str());
    // The largest x is 44, so nodes 2 (x = 14, RED) and 6 (x = 12, Red) have similarity (2 * (1 -
    // 2/44) + 1) / 3, about 0.970. Rounding to float32 comes before sorting, because values that
    // tie in single precision may differ in double and would then be ranked differently.
    const std::string script = R"(
import sys
import numpy as np
rows = [line.split() for line in open(sys.argv[1])]
x = [None if a == 'None' else float(a) for a, b in rows]
c = [None if b == 'None' else b for a, b in rows]
scale = max(abs(v) for v in x if v is not None)
def term_x(a, b):
    if a is not None and b is not None:
        return 1 - abs(a - b) / scale
    return 0.0
def term_c(a, b):
    if a is not None and b is not None:
        return 1.0 if a.lower() == b.lower() else 0.0
    return 1.0 if a is None and b is None else 0.0
n = len(rows)
for f in range(n):
    sims = [(-np.float32((2 * term_x(x[f], x[i]) + term_c(c[f], c[i])) / 3), i) for i in range(n) if i != f]
    print(*[i for _, i in sorted(sims)[:8]])
)";
    std::istringstream lines(test_support::runPython(script, {file}));
    for (int f = 0; f < n; ++f) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream fields(line);
        std::vector<int> expected;
        for (int i; fields >> i;) expected.push_back(i);
        // Compares the lists in order, so the ranking is checked along with the membership.
        EXPECT_EQ(cluster.neighbors[static_cast<std::size_t>(f)], expected) << "node " << f;
    }
    std::remove(file.c_str());
}
