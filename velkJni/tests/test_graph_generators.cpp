// The random graphs of the host's six topologies: sizes, refusals, the
// lattice against NetworkX's ring lattice computed at test time, and the
// exports answering exactly the generators' graphs.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jvm_support.h"
#include "kelvra/random_init.h"
#include "marshal_support.h"
#include "test_support/python_runner.h"
#include "velkJni/jni_graph_generators.h"

namespace {

using jni::generation::GeneratedGraph;
using Cells = std::set<std::pair<int, int> >;

// A set drops the order within a row and merges duplicates, which suits the tests that ask only
// which cells exist.
Cells cellsOf(const GeneratedGraph& graph)
{
    Cells cells;
    for (int r = 0; r < graph.rows(); ++r)
        for (const auto& edge : graph.edges[static_cast<std::size_t>(r)]) cells.insert({r, edge.column});
    return cells;
}

// Both directions of every tie: the lists the host receives per row.
Cells bothWays(const Cells& cells)
{
    // Inserts into a copy while reading the original, since the loop must not run over a set that
    // is growing. {(0,1)} becomes {(0,1), (1,0)}, and a tie already present both ways adds
    // nothing.
    Cells result(cells);
    for (const auto& cell : cells) result.insert({cell.second, cell.first});
    return result;
}

// The cells of a host BoolGraph, read from its rows in their stored order.
std::vector<std::pair<int, int> > cellsOf(JNIEnv* env, jobject boolGraph)
{
    // The host keeps one int array of column numbers per row, hence the descriptor "[[I". A null
    // outer array is read as a graph without cells.
    auto outer = static_cast<jobjectArray>(marshal_test::objectField(env, boolGraph, "edges", "[[I"));
    std::vector<std::pair<int, int> > cells;
    const jsize n = outer == nullptr ? 0 : env->GetArrayLength(outer);
    for (jsize i = 0; i < n; ++i) {
        std::vector<int> columns;
        auto row = static_cast<jintArray>(env->GetObjectArrayElement(outer, i));
        jni::getIntArray(env, row, columns, true);
        // Each row is a new local reference, so it is dropped at once and the count does not grow
        // with the number of rows.
        env->DeleteLocalRef(row);
        for (const int column : columns) cells.emplace_back(i, column);
    }
    return cells;
}

// Unlike the set version, this keeps row order and duplicates, so that comparing it with the
// host's arrays is an exact match.
std::vector<std::pair<int, int> > orderedCellsOf(const GeneratedGraph& graph)
{
    std::vector<std::pair<int, int> > cells;
    for (int r = 0; r < graph.rows(); ++r)
        for (const auto& edge : graph.edges[static_cast<std::size_t>(r)]) cells.emplace_back(r, edge.column);
    return cells;
}

}  // namespace

extern "C" {
// C linkage means that the linker does not compare parameter lists. Several neighbours here share
// a type, so keep the order in step with the definitions by hand.
JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createErdosGraph(JNIEnv*, jclass, jint,
                                                                                     jint, jboolean, jboolean,
                                                                                     jdouble);
JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createCorePeripheryGraph(JNIEnv*, jclass,
                                                                                             jint, jdouble,
                                                                                             jdouble);
JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createScaleFreeGraph(JNIEnv*, jclass,
                                                                                         jint, jint, jdouble,
                                                                                         jdouble);
JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createCellularGraph(JNIEnv*, jclass, jint,
                                                                                        jint, jdouble,
                                                                                        jdouble);
JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createLatticeGraph(JNIEnv*, jclass, jint,
                                                                                       jint);
JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createSmallWorldGraph(JNIEnv*, jclass,
                                                                                          jint, jint, jdouble,
                                                                                          jdouble, jdouble);
}

// Only the exports need a running VM. The tests of the generators themselves use plain TEST and do
// without one.
class JniGraphGeneratorExports : public jvm_test::JvmTest {};

TEST_F(JniGraphGeneratorExports, AfterReseedingEachExportAnswersTheGeneratorsGraph)
{
    // Pairs an export call with the direct generator call that must give the same graph; the
    // arguments of both have to be kept equal.
    struct Case {
        const char* name;
        std::function<jobject()> call;
        std::function<void(GeneratedGraph&)> direct;
    };
    using namespace jni::generation;
    const std::vector<Case> cases = {
        {"erdos",
         [&] {
             // 9 rows and 7 columns, so an export that swapped the two would fail the size checks.
             return Java_ulv_brenn_pellan_dll_GraphGeneration_createErdosGraph(env, nullptr, 9, 7, JNI_TRUE,
                                                                               JNI_FALSE, 0.3);
         },
         [](GeneratedGraph& g) { erdos(9, 7, true, false, 0.3, g); }},
        {"core periphery",
         [&] {
             return Java_ulv_brenn_pellan_dll_GraphGeneration_createCorePeripheryGraph(env, nullptr, 12, 0.25,
                                                                                       0.8);
         },
         [](GeneratedGraph& g) { corePeriphery(12, 0.25, 0.8, g); }},
        {"scale free",
         [&] {
             return Java_ulv_brenn_pellan_dll_GraphGeneration_createScaleFreeGraph(env, nullptr, 12, 3, 0.2,
                                                                                   0.5);
         },
         [](GeneratedGraph& g) { scaleFree(12, 3, 0.2, 0.5, g); }},
        {"cellular",
         [&] {
             return Java_ulv_brenn_pellan_dll_GraphGeneration_createCellularGraph(env, nullptr, 12, 3, 0.6,
                                                                                  0.1);
         },
         [](GeneratedGraph& g) { cellular(12, 3, 0.6, 0.1, g); }},
        {"lattice",
         [&] { return Java_ulv_brenn_pellan_dll_GraphGeneration_createLatticeGraph(env, nullptr, 10, 3); },
         [](GeneratedGraph& g) { lattice(10, 3, g); }},
        {"small world",
         [&] {
             return Java_ulv_brenn_pellan_dll_GraphGeneration_createSmallWorldGraph(env, nullptr, 12, 2, 0.3,
                                                                                    0.2, 2.0);
         },
         [](GeneratedGraph& g) { smallWorld(12, 2, 0.3, 0.2, 2.0, g); }},
    };
    for (const Case& c : cases) {
        // The generators draw from shared random state. The same seed is set again before the
        // export, which would otherwise continue where the direct call stopped and draw another
        // graph.
        CRandomInit::RandomReseed(4242);
        GeneratedGraph expected;
        c.direct(expected);
        CRandomInit::RandomReseed(4242);
        jobject answer = c.call();
        ASSERT_NE(answer, nullptr) << c.name;
        EXPECT_TRUE(marshal_test::boolField(env, answer, "success")) << c.name;
        EXPECT_EQ(env->GetIntField(answer, marshal_test::field(env, answer, "rows", "I")), expected.rows())
            << c.name;
        EXPECT_EQ(env->GetIntField(answer, marshal_test::field(env, answer, "cols", "I")), expected.cols())
            << c.name;
        // Compares the cells in stored order, so the export has to keep the generator's order
        // within each row too.
        EXPECT_EQ(cellsOf(env, answer), orderedCellsOf(expected)) << c.name;
        // Two empty graphs would also be equal, so the expected one must contain something.
        EXPECT_FALSE(orderedCellsOf(expected).empty()) << c.name;
        env->DeleteLocalRef(answer);
    }
}

TEST(JniGraphGenerators, UniformGraphOfFourUndirectedEdges)
{
    GeneratedGraph graph;
    // Five nodes without self-links have 5 x 4 / 2 = 10 possible ties, and a density of 0.4 picks
    // 4 of them. Counted both ways that makes 8 cells, whichever ties are drawn.
    jni::generation::erdos(5, 5, false, true, 0.4, graph);
    EXPECT_EQ(graph.rows(), 5);
    EXPECT_EQ(graph.cols(), 5);
    const Cells ties = bothWays(cellsOf(graph));
    EXPECT_EQ(ties.size(), 8u);
    for (const auto& cell : ties) EXPECT_NE(cell.first, cell.second);
}

TEST(JniGraphGenerators, RefusedParametersThrowTheGeneratorsMessages)
{
    struct Refusal {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; one that
        // did would not convert.
        void (*make)(GeneratedGraph&);
        const char* message;
    };
    // Each row breaks one rule: a symmetric graph that is not square, a density above 1 for the
    // uniform and the core-periphery generator, a row count of zero, and a negative node count.
    const std::vector<Refusal> refusals = {
        {"symmetric 3 x 4", [](GeneratedGraph& g) { jni::generation::erdos(3, 4, false, true, 0.5, g); },
         "invalid combination of symmetric and non-square"},
        {"density 1.5", [](GeneratedGraph& g) { jni::generation::erdos(5, 5, false, false, 1.5, g); },
         "density must be in the range [0, 1.0]"},
        {"no rows", [](GeneratedGraph& g) { jni::generation::erdos(0, 5, false, false, 0.5, g); },
         "number of rows must be greater than zero"},
        {"core density 2", [](GeneratedGraph& g) { jni::generation::corePeriphery(10, 0.3, 2.0, g); },
         "density must be in the range [0, 1.0]"},
        {"negative nodes", [](GeneratedGraph& g) { jni::generation::lattice(-1, 2, g); },
         "number of nodes must be greater than zero"},
    };
    for (const Refusal& refusal : refusals) {
        GeneratedGraph graph;
        // The message is compared whole and not searched for, so any change to the generator's
        // wording has to be repeated in the table.
        EXPECT_EQ(jvm_test::failureOf([&] { refusal.make(graph); }), refusal.message) << refusal.name;
    }
}

TEST(JniGraphGenerators, LatticeIsNetworkXsRingLattice)
{
    // With a rewiring probability of 0 the NetworkX graph is the bare ring, where each node is
    // tied to its k nearest neighbours. NetworkX uses k // 2 on each side, so only even values are
    // compared: k = 2 gives 10 ties and k = 4 gives 20.
    const std::string reference = test_support::runPython(R"(
import networkx as nx
for k in (2, 4):
    G = nx.watts_strogatz_graph(10, k, 0)
    print(k, " ".join(f"{u} {v}" for u, v in G.edges()))
)");
    std::istringstream lines(reference);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int k = 0;
        fields >> k;
        Cells expected;
        for (int u, v; fields >> u >> v;) expected.insert({u, v});
        GeneratedGraph graph;
        jni::generation::lattice(10, k, graph);
        EXPECT_EQ(graph.rows(), 10);
        // Either side may list a tie in just one direction, and not necessarily the same one, so
        // both are completed before they are compared.
        EXPECT_EQ(bothWays(cellsOf(graph)), bothWays(expected)) << "k = " << k;
        ++checked;
    }
    // If Python printed nothing the loop would not run and the test would pass unchecked; both
    // values of k must have been seen.
    EXPECT_EQ(checked, 2);
}

TEST(JniGraphGenerators, SmallWorldWithoutRewiringIsTheLattice)
{
    // Includes the odd value 3, which the NetworkX comparison leaves out.
    for (int neighbors : {2, 3, 4}) {
        // These variables have the names of the generator functions and hide them in this scope,
        // so the calls below need their full namespace.
        GeneratedGraph lattice, smallWorld;
        jni::generation::lattice(10, neighbors, lattice);
        // With the third and fourth arguments at 0.0 no tie is moved or added at random, so the
        // result can be compared without setting a seed.
        jni::generation::smallWorld(10, neighbors, 0.0, 0.0, 2.0, smallWorld);
        EXPECT_EQ(cellsOf(smallWorld), cellsOf(lattice)) << neighbors;
        EXPECT_FALSE(cellsOf(lattice).empty());
    }
}

TEST(JniGraphGenerators, EveryTopologyDrawsSquareGraphs)
{
    // No seed is set, so only what holds for different draws is checked: 12 rows, 12 columns and
    // at least one cell.
    GeneratedGraph corePeriphery, scaleFree, cellular;
    jni::generation::corePeriphery(12, 0.25, 0.8, corePeriphery);
    jni::generation::scaleFree(12, 3, 0.2, 0.5, scaleFree);
    jni::generation::cellular(12, 3, 0.6, 0.1, cellular);
    for (const GeneratedGraph* graph : {&corePeriphery, &scaleFree, &cellular}) {
        EXPECT_EQ(graph->rows(), 12);
        EXPECT_EQ(graph->cols(), 12);
        EXPECT_FALSE(cellsOf(*graph).empty());
    }
}
