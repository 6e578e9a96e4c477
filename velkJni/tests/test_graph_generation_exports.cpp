// Randomised meta-matrices, sparsification in place and the partition by a
// node attribute, called as the host calls them, on the stand-in fixtures of
// velkjni.tests.GenerationFixtures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/sparsify.h"
#include "kelvra/generators/random_graph.h"
#include "kelvra/measures/degree.h"
#include "marshal_support.h"
#include "sub_network_support.h"
#include "test_support/python_runner.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

extern "C" {
// The tests call these exports directly, with the fixture's env and a null class. They have C
// linkage, so a parameter list here that no longer matches the definition still links and passes
// wrong arguments; change both together.
jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createRandomizedNetwork(JNIEnv*, jclass, jobject);
// Answers through the jboolean and writes its result into the meta-matrix it was given, so a test
// that needs the input has to read it before the call.
jboolean JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_sparsifyGraph(JNIEnv*, jclass, jobject, jobject, jstring,
                                                                         jobjectArray);
jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_partitionByAttribute(JNIEnv*, jclass, jobject,
                                                                               jobjectArray, jstring, jobjectArray);
}

using marshal_test::describe;
using subnet_test::edges;

namespace {

using Net = jni::EngineNetwork;
using Graph = Net::Graph;

// The class is named with slashes, while META is a full type descriptor with its leading L and
// closing semicolon. It can therefore be appended to an argument list: "()" + META describes a
// method without arguments that returns a meta-matrix.
constexpr const char* FIXTURES = "velkjni/tests/GenerationFixtures";
constexpr const char* META = "Lulv/brenn/pellan/metamatrix/MetaMatrix;";

// The helpers turn host objects into engine networks or comparable text, and wrap the exports so
// that what they print is returned beside their answer.
class JniGeneration : public jvm_test::JvmTest {
protected:
    jobject fixture(const char* name)
    {
        return marshal_test::callStatic(env, FIXTURES, name, (std::string("()") + META).c_str());
    }

    // The pairs are flat: {0, 1, 1, 2} gives the ties 0-1 and 1-2, so the vector holds two numbers
    // per tie.
    jobject undirected(int size, const std::vector<int>& pairs)
    {
        return marshal_test::callStatic(env, FIXTURES, "undirected", (std::string("(I[I)") + META).c_str(),
                                        static_cast<jint>(size), jni::createIntArray(env, pairs));
    }

    jobject graph(jobject metaMatrix, const char* id)
    {
        return jvm_test::callObject(env, metaMatrix, "findGraph", "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Graph;",
                                    jvm_test::javaString(env, id));
    }

    // The text of one nodeset alone. Tests search for it inside the description of a whole
    // meta-matrix to show that the nodeset was carried over unchanged.
    std::string describeNodeset(jobject metaMatrix, const char* id)
    {
        jobject nodeset = jvm_test::callObject(env, metaMatrix, "findNodeset",
                                               "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Nodeset;",
                                               jvm_test::javaString(env, id));
        return jni::getString(env, static_cast<jstring>(
                                       jvm_test::callObject(env, nodeset, "describe", "()Ljava/lang/String;")));
    }

    // Reads through the marshaller into an engine network. The copy does not follow later changes
    // to the host object, so it can serve as the state before an export runs.
    Net read(jobject metaMatrix)
    {
        Net network;
        jni::MetaMatrixMarshaller<Net> reader(env);
        reader.marshall(metaMatrix, network);
        return network;
    }

    // The items are alternating parameter names and values, as in {"k", "3"}. Whatever the export
    // prints replaces the content of printed, and the answer is returned even when the exception
    // check fails, because that check is not fatal.
    bool sparsify(jobject metaMatrix, const char* graphId, const char* method, const std::vector<std::string>& items,
                  std::string& printed)
    {
        // The graph is looked up before the capture starts, so printed holds the output of the
        // export alone.
        jobject target = graph(metaMatrix, graphId);
        testing::internal::CaptureStdout();
        const jboolean answer = Java_ulv_brenn_pellan_dll_GraphGeneration_sparsifyGraph(
            env, nullptr, metaMatrix, target, jvm_test::javaString(env, method),
            jni::createStringObjectArray(env, items));
        // GoogleTest allows one stdout capture at a time, so it has to end here before a caller
        // can start the next.
        printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(env->ExceptionCheck());
        return answer != JNI_FALSE;
    }

    // Works like sparsify above, but the answer may be null, and callers assert on that before
    // they index it.
    jobjectArray partition(jobject metaMatrix, const std::vector<std::string>& nodesets, const char* attribute,
                           const std::vector<std::string>& values, std::string& printed)
    {
        testing::internal::CaptureStdout();
        jobjectArray answer = Java_ulv_brenn_pellan_dll_Algorithms_partitionByAttribute(
            env, nullptr, metaMatrix, jni::createStringObjectArray(env, nodesets), jvm_test::javaString(env, attribute),
            jni::createStringObjectArray(env, values));
        printed = testing::internal::GetCapturedStdout();
        // A refusal has to come back as null and a printed message; an exception left pending
        // would surface in the Java caller.
        EXPECT_FALSE(env->ExceptionCheck());
        return answer;
    }

    std::vector<std::string> ids(jobjectArray metaMatrices)
    {
        std::vector<std::string> result;
        for (jsize i = 0; i < env->GetArrayLength(metaMatrices); ++i) {
            const std::string text = describe(env, env->GetObjectArrayElement(metaMatrices, i));
            // Ids contain spaces, so the cut is made at " date=" and not at the first blank:
            // "metamatrix net team=a date=..." becomes "net team=a" once the leading word is
            // dropped.
            const std::string first = text.substr(0, text.find(" date="));
            result.push_back(first.substr(std::string("metamatrix ").size()));
        }
        return result;
    }
};

// "r,c=v" items of an edges text as a map.
std::map<std::pair<int, int>, float> cells(const std::string& text)
{
    std::map<std::pair<int, int>, float> result;
    std::istringstream items(text);
    for (std::string item; items >> item;) {
        int row = 0, column = 0;
        float value = 0;
        // An item that does not parse is skipped, so the text "(none)" gives an empty map.
        // "0,1=2.0 1,0=2.0" gives two entries, and a repeated cell keeps its last value.
        if (std::sscanf(item.c_str(), "%d,%d=%f", &row, &column, &value) == 3) result[{row, column}] = value;
    }
    return result;
}

// Component label per node of an undirected edge set over n nodes.
std::vector<int> components(int n, const std::map<std::pair<int, int>, float>& edgeSet)
{
    // Union-find: each node starts as its own root, so a node without edges stays a component by
    // itself.
    std::vector<int> parent(static_cast<std::size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    // Follows parents up to the root and shortens the path on the way. Roots themselves never
    // change here, which is why the calls may be made in any order.
    auto find = [&](int x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    // Hangs the root of one end under the root of the other. With the edges 0-1 and 1-2, parent[0]
    // becomes 1 and parent[1] becomes 2, so all three nodes get the label 2. If both ends already
    // share a root, it is just assigned to itself.
    for (const auto& entry : edgeSet) parent[find(entry.first.first)] = find(entry.first.second);
    std::vector<int> label(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) label[i] = find(i);
    // A label is whichever node ended up as root and depends on the edges seen, so labels from two
    // edge sets must not be compared directly, only which nodes share one.
    return label;
}

// Prints one "edges" line with all the ties, then one "truss u v k" line per edge and level, from
// k = 3 until a truss is empty. An edge that lies in no triangle gets no truss line.
const char* const KARATE_TRUSS = R"(
import networkx as nx
G = nx.karate_club_graph()
print("edges", " ".join(f"{u} {v}" for u, v in G.edges()))
k = 3
while True:
    T = nx.k_truss(G, k)
    if T.number_of_edges() == 0:
        break
    for u, v in T.edges():
        print("truss", u, v, k)
    k += 1
)";

// The ties of the karate club as a flat list of endpoints, the form that undirected takes: 78 ties
// give 156 numbers.
std::vector<int> karateEdges()
{
    const std::string text = test_support::runPython(
        "import networkx as nx\nprint(' '.join(f'{u} {v}' for u, v in nx.karate_club_graph().edges()))\n");
    std::vector<int> pairs;
    std::istringstream numbers(text);
    for (int v; numbers >> v;) pairs.push_back(v);
    return pairs;
}

}  // namespace

TEST_F(JniGeneration, RandomizedNetworkKeepsNodesetsShapesAndDensities)
{
    jobject metaMatrix = fixture("randomize");
    // Both networks are read back through the same marshaller, so they can be compared graph by
    // graph.
    const Net original = read(metaMatrix);
    testing::internal::CaptureStdout();
    jobject result = Java_ulv_brenn_pellan_dll_GraphGeneration_createRandomizedNetwork(env, nullptr, metaMatrix);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(result, nullptr) << printed;
    const std::string text = describe(env, result);
    // The whole nodeset text has to reappear, so a changed node or attribute shown in it fails the
    // test too.
    EXPECT_NE(text.find(describeNodeset(metaMatrix, "agent")), std::string::npos) << text;
    EXPECT_NE(text.find(describeNodeset(metaMatrix, "task")), std::string::npos) << text;

    const Net randomized = read(result);
    // Has to be fatal: the loop below advances two iterators but tests only one against its end.
    ASSERT_EQ(randomized.graphs.size(), original.graphs.size());
    auto before = original.graphs.begin();
    for (auto after = randomized.graphs.begin(); after != randomized.graphs.end(); ++after, ++before) {
        SCOPED_TRACE(before->id.toString());
        EXPECT_EQ(after->id.toString(), before->id.toString());
        EXPECT_EQ(after->rows(), before->rows());
        EXPECT_EQ(after->cols(), before->cols());
        EXPECT_EQ(after->matrixProperties.symmetric, before->matrixProperties.symmetric);
        // The randomised graphs are binary: whatever weights the original had, each stored link
        // must come back as 1.
        for (int r = 0; r < after->rows(); ++r)
            for (std::size_t k = 0; k < after->edges.row(r).size(); ++k) EXPECT_EQ(after->edges.row(r).value(k), 1.0f);
        // The uniform generator's edge count for the measured density.
        CUniformGraphT<Graph> generator;
        // This generator draws nothing. It is filled with the shape and density of the original
        // graph so that edges() and maxEdges() give the count the export should have reached.
        generator.rows = before->rows();
        generator.columns = before->cols();
        // Self-links count as possible cells only where rows and columns are different nodesets;
        // between a nodeset and itself the diagonal is left out.
        generator.diagonal = !before->unimodal();
        double edgeCount = 0, maximum = 0;
        generator.density = kvr::graphmeasures::density(*before, edgeCount, maximum);
        generator.symmetric = before->matrixProperties.symmetric;
        double afterEdges = 0, afterMaximum = 0;
        const double afterDensity = kvr::graphmeasures::density(*after, afterEdges, afterMaximum);
        // Density times the possible edges gives an edge count, so the comparison is made in whole
        // edges. The small tolerance only absorbs floating-point rounding in the division and
        // multiplication.
        EXPECT_NEAR(afterDensity * generator.maxEdges(), generator.edges(), 1e-6);
    }
    // The undirected graph is stored both ways, without self-loops.
    const auto undirected = cells(edges(env, result, "aa"));
    // Without this, an empty graph would pass the loop below with nothing checked.
    EXPECT_FALSE(undirected.empty());
    for (const auto& entry : undirected) {
        EXPECT_NE(entry.first.first, entry.first.second);
        EXPECT_EQ(undirected.count({entry.first.second, entry.first.first}), 1u);
    }
    // Two calls draw different graphs.
    jobject second = Java_ulv_brenn_pellan_dll_GraphGeneration_createRandomizedNetwork(env, nullptr, metaMatrix);
    jobject third = Java_ulv_brenn_pellan_dll_GraphGeneration_createRandomizedNetwork(env, nullptr, metaMatrix);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    // The set keeps distinct texts only, so the test fails just when all three draws agree. One
    // chance repeat between two of them is tolerated.
    const std::set<std::string> drawn{edges(env, result, "at"), edges(env, second, "at"), edges(env, third, "at")};
    EXPECT_GT(drawn.size(), 1u);
}

// A null meta-matrix is answered with null and a printed message, not with a crash.
TEST_F(JniGeneration, RandomizedNetworkOfNullPrintsAndAnswersNull)
{
    testing::internal::CaptureStdout();
    jobject result = Java_ulv_brenn_pellan_dll_GraphGeneration_createRandomizedNetwork(env, nullptr, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, nullptr);
    EXPECT_NE(printed.find("Null Java object passed to function"), std::string::npos) << printed;
}

TEST_F(JniGeneration, TrussOfTheKarateClubMatchesNetworkX)
{
    // The reference is computed by NetworkX while the test runs, so the test needs a working
    // Python with that package.
    const auto reference = test_support::runPython(KARATE_TRUSS);
    std::vector<int> pairs;
    std::map<std::pair<int, int>, float> expected;
    std::istringstream lines(reference);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "edges") {
            for (int v; fields >> v;) pairs.push_back(v);
        } else if (key == "truss") {
            int u = 0, v = 0, k = 0;
            fields >> u >> v >> k;
            // The largest k whose truss holds the edge: the lines come by ascending k.
            expected[{u, v}] = static_cast<float>(k);
            // The host graph holds an undirected tie as two cells, so the expected map needs both
            // directions as well.
            expected[{v, u}] = static_cast<float>(k);
        }
    }
    // 78 ties of two numbers each. This also stops the test early if the Python run gave no usable
    // output.
    ASSERT_EQ(pairs.size(), 156u);
    jobject metaMatrix = undirected(34, pairs);
    std::string printed;
    ASSERT_TRUE(sparsify(metaMatrix, "g", "truss", {"k", "3"}, printed)) << printed;
    // The export replaces each weight with the truss number of its edge. Since whole maps are
    // compared, edges without a truss line must also be gone from the host graph.
    EXPECT_EQ(cells(edges(env, metaMatrix, "g")), expected);
}

TEST_F(JniGeneration, ConnectednessKeepingBackboneKeepsEveryComponentConnected)
{
    // Two components: the karate club (irregular, so redundancies differ) and a 4-cycle with a chord.
    std::vector<int> pairs = karateEdges();
    ASSERT_EQ(pairs.size(), 156u);
    // Nodes 34 to 37 form the cycle 34-35-36-37 and the last pair, 34-36, is its chord. No pair
    // links them to nodes 0 to 33, so the graph has 38 nodes in two components.
    pairs.insert(pairs.end(), {34, 35, 35, 36, 36, 37, 37, 34, 34, 36});
    jobject metaMatrix = undirected(38, pairs);
    const auto input = cells(edges(env, metaMatrix, "g"));
    std::string printed;
    // The capitals in "Backbone" and "YES" are deliberate input: method names and yes/no values
    // are accepted in other letter cases than the lower case used elsewhere in these tests.
    ASSERT_TRUE(sparsify(metaMatrix, "g", "Backbone", {"sparsification", "0.3", "isMaintainConnectedness", "YES"},
                         printed))
        << printed;
    const auto output = cells(edges(env, metaMatrix, "g"));
    // Something must have been removed, or keeping the components connected would prove nothing.
    // The loop after it checks that no edge was invented.
    EXPECT_LT(output.size(), input.size());
    for (const auto& entry : output) EXPECT_EQ(input.count(entry.first), 1u);
    const std::vector<int> inputComponents = components(38, input);
    const std::vector<int> outputComponents = components(38, output);
    // Compares the two groupings pair by pair, because the label numbers may differ. Two nodes
    // must share a component after the cut exactly when they shared one before.
    for (int a = 0; a < 38; ++a)
        for (int b = 0; b < 38; ++b)
            EXPECT_EQ(inputComponents[a] == inputComponents[b], outputComponents[a] == outputComponents[b]);

    std::string refused;
    // This call runs on the graph already thinned above. Only its refusal matters: 1.5 lies
    // outside the accepted range.
    EXPECT_FALSE(sparsify(metaMatrix, "g", "backbone", {"sparsification", "1.5", "isMaintainConnectedness", "true"},
                          refused));
    EXPECT_NE(refused.find("Sparsification must be in [0,1]"), std::string::npos) << refused;
}

TEST_F(JniGeneration, JaccardBackboneUsesOneLessTheSparsification)
{
    const std::vector<int> pairs{0, 1, 0, 2, 0, 3, 1, 2, 1, 3, 2, 3, 3, 4, 4, 5, 4, 6, 5, 6, 6, 7, 2, 7};
    jobject metaMatrix = undirected(8, pairs);
    // Read before the export runs, because sparsifying overwrites the host graph this reference is
    // computed from.
    Net network = read(metaMatrix);
    Graph symmetrised(network.graphs.front().id, 0, 0);
    // The direct computation repeats the export's preparation: the graph is made symmetric first,
    // and the larger weight wins where the two directions differ.
    ASSERT_TRUE(kvr::graphalgs::symmetrize(network.graphs.front(), symmetrised, kvr::graphalgs::SYMMETRIZE_MAXIMUM));
    Graph direct(network.graphs.front().id, 0, 0);
    // The engine takes the share to keep and the export the share to drop, so 0.75 here pairs with
    // the "0.25" below. Both numbers are exact in binary, so 1 - 0.25 brings in no rounding
    // difference.
    kvr::graphalgs::sparsify::Backbone<Graph>().computeOptimalJaccardBackbone(symmetrised, 0.75, direct);
    std::map<std::pair<int, int>, float> expected;
    for (int r = 0; r < direct.rows(); ++r) {
        const auto& row = direct.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) expected[{r, static_cast<int>(row.index(k))}] = row.value(k);
    }
    ASSERT_FALSE(expected.empty());

    std::string printed;
    // The two parameters come in the opposite order from the test above, which shows that they are
    // found by name and not by position.
    ASSERT_TRUE(sparsify(metaMatrix, "g", "backbone", {"isMaintainConnectedness", "false", "sparsification", "0.25"},
                         printed))
        << printed;
    EXPECT_EQ(cells(edges(env, metaMatrix, "g")), expected);
}

TEST_F(JniGeneration, SparsifyRefusalsLeaveTheHostGraphAsItWas)
{
    struct Refusal {
        const char* method;
        std::vector<std::string> items;
        const char* message;
    };
    // In turn: an unknown method, a name with no value after it, and a backbone call lacking each
    // of its two required parameters. A name without a value is reported as a parameter that was
    // not found.
    const std::vector<Refusal> refusals = {
        {"spanning tree", {"k", "3"}, "Uncrecognized sparsify method: spanning tree"},
        {"truss", {"k"}, "Could not find parameter: k"},
        {"backbone", {"sparsification", "0.3"}, "Could not find parameter: isMaintainConnectedness"},
        {"backbone", {"isMaintainConnectedness", "yes"}, "Could not find parameter: sparsification"},
    };
    jobject metaMatrix = undirected(4, {0, 1, 1, 2, 0, 2, 2, 3});
    // The full description is the baseline, so a change to any graph or nodeset it shows would be
    // noticed, not just one to "g".
    const std::string before = describe(env, metaMatrix);
    for (const Refusal& refusal : refusals) {
        std::string printed;
        EXPECT_FALSE(sparsify(metaMatrix, "g", refusal.method, refusal.items, printed)) << refusal.method;
        EXPECT_NE(printed.find(refusal.message), std::string::npos) << printed;
        EXPECT_EQ(describe(env, metaMatrix), before) << refusal.method;
    }
    // Equal descriptions could also come from removing the graph and writing it back. The empty
    // call record shows that the builder was not used at all.
    EXPECT_TRUE(marshal_test::callsStartingWith(env, "MetaMatrixBuilder.").empty());

    testing::internal::CaptureStdout();
    // A null graph is refused with its own message, which names the graph and differs from the one
    // for a null meta-matrix.
    const jboolean nullGraph = Java_ulv_brenn_pellan_dll_GraphGeneration_sparsifyGraph(
        env, nullptr, metaMatrix, nullptr, jvm_test::javaString(env, "truss"),
        jni::createStringObjectArray(env, {"k", "3"}));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullGraph, JNI_FALSE);
    EXPECT_NE(printed.find("Null Graph Java object passed to function."), std::string::npos) << printed;
}

namespace {
// A string literal cannot be a template argument, so the fault name has to be a named array with
// static storage.
constexpr char FAILING_AFTER_REMOVE[] = "fail-after-remove";
}
using FailingBuilderSparsify = jvm_test::HostFaultJvmTest<FAILING_AFTER_REMOVE>;

// Runs only in a child process: this VM's builder fails the first createEdges after the first removeGraph.
TEST_F(FailingBuilderSparsify, DISABLED_AFailedWriteLeavesTheOriginalGraph)
{
    // Built by hand because this fixture derives from the fault-injecting one and does not have
    // the helpers of JniGeneration.
    jobject metaMatrix = marshal_test::callStatic(env, FIXTURES, "undirected", (std::string("(I[I)") + META).c_str(),
                                                  static_cast<jint>(4), jni::createIntArray(env, {0, 1, 1, 2, 0, 2, 2, 3}));
    const std::string before = edges(env, metaMatrix, "g");
    jobject target = jvm_test::callObject(env, metaMatrix, "findGraph",
                                          "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Graph;",
                                          jvm_test::javaString(env, "g"));
    testing::internal::CaptureStdout();
    const jboolean answer = Java_ulv_brenn_pellan_dll_GraphGeneration_sparsifyGraph(
        env, nullptr, metaMatrix, target, jvm_test::javaString(env, "truss"),
        jni::createStringObjectArray(env, {"k", "3"}));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, JNI_FALSE);
    // The failure has to be reported as well as undone: the caller gets false, the cause is
    // printed, and the edges below read as before.
    EXPECT_NE(printed.find("createEdges failed"), std::string::npos) << printed;
    EXPECT_EQ(edges(env, metaMatrix, "g"), before);
}

TEST(JniGenerationVariants, AFailedSparsifyWriteLeavesTheOriginalGraph)
{
    // A process can hold only one VM, so the faulty builder needs a child process. The string must
    // match the fixture and test name above, including the DISABLED_ prefix that keeps the test
    // out of normal runs.
    jvm_test::expectDisabledTestPassesInChild("FailingBuilderSparsify.DISABLED_AFailedWriteLeavesTheOriginalGraph");
}

TEST_F(JniGeneration, PartitionGivesOneMetaMatrixPerDistinctValueInOrder)
{
    jobject metaMatrix = fixture("teams");
    std::string printed;
    // "Agent" finds the nodeset "agent" regardless of case. The values b, a, b give two results,
    // sorted and without the repeat.
    jobjectArray result = partition(metaMatrix, {"Agent"}, "team", {"b", "a", "b"}, printed);
    ASSERT_NE(result, nullptr) << printed;
    EXPECT_EQ(ids(result), (std::vector<std::string>{"net team=a", "net team=b"}));

    // No values is a valid request and gives an empty array; null is kept for failures.
    jobjectArray none = partition(metaMatrix, {"agent"}, "team", {}, printed);
    ASSERT_NE(none, nullptr) << printed;
    EXPECT_EQ(env->GetArrayLength(none), 0);
}

TEST_F(JniGeneration, PartitionCutsTheChosenNodesetsAndTheirGraphs)
{
    jobject metaMatrix = fixture("teams");
    const std::string task = describeNodeset(metaMatrix, "task");
    std::string printed;
    jobjectArray result = partition(metaMatrix, {"Agent"}, "team", {"red", "blue", "green"}, printed);
    ASSERT_NE(result, nullptr) << printed;
    // The values were passed as red, blue, green but come back sorted, and the indexes 0 to 2
    // below rely on that order. The assertion also guarantees that those three elements exist.
    ASSERT_EQ(ids(result), (std::vector<std::string>{"net team=blue", "net team=green", "net team=red"}));
    jobject blue = env->GetObjectArrayElement(result, 0);
    jobject green = env->GetObjectArrayElement(result, 1);
    jobject red = env->GetObjectArrayElement(result, 2);

    const std::string redText = describe(env, red);
    EXPECT_NE(redText.find("nodeset agent type=agent nodes=r0|r1\n"), std::string::npos) << redText;
    EXPECT_NE(redText.find(task), std::string::npos) << redText;
    // The agents that are kept are renumbered from 0, so r0 and r1 are rows 0 and 1 here. Only
    // links with both ends still present survive.
    EXPECT_EQ(edges(env, red, "aa"), "0,1=2.0");
    EXPECT_EQ(edges(env, red, "at"), "0,0=5.0 1,1=7.0");
    // Tasks were not among the chosen nodesets, so their own graph passes through whole, just as
    // it does for green below.
    EXPECT_EQ(edges(env, red, "tt"), "0,1=8.0");

    EXPECT_NE(describe(env, blue).find("nodeset agent type=agent nodes=b0|b1\n"), std::string::npos);
    EXPECT_EQ(edges(env, blue, "aa"), "0,1=3.0");
    EXPECT_EQ(edges(env, blue, "at"), "0,1=6.0");

    // No node is green: the agents go with their graphs, the rest stays.
    const std::string greenText = describe(env, green);
    EXPECT_EQ(greenText.find("nodeset agent"), std::string::npos) << greenText;
    EXPECT_EQ(edges(env, green, "aa"), "(none)");
    EXPECT_EQ(edges(env, green, "tt"), "0,1=8.0");
}

TEST_F(JniGeneration, PartitionWithANullArgumentPrintsAndAnswersNull)
{
    jobject metaMatrix = fixture("teams");
    // Each round replaces exactly one of the four arguments with null, in parameter order, so each
    // null check is reached on its own.
    for (int which = 0; which < 4; ++which) {
        // Releases the local references of a round when it ends, so they do not pile up over the
        // loop.
        jni::LocalFrame frame(env, 16);
        testing::internal::CaptureStdout();
        jobjectArray answer = Java_ulv_brenn_pellan_dll_Algorithms_partitionByAttribute(
            env, nullptr, which == 0 ? nullptr : metaMatrix,
            which == 1 ? nullptr : jni::createStringObjectArray(env, {"agent"}),
            which == 2 ? nullptr : jvm_test::javaString(env, "team"),
            which == 3 ? nullptr : jni::createStringObjectArray(env, {"red"}));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(answer, nullptr) << which;
        EXPECT_NE(printed.find("Null Java object passed to function"), std::string::npos) << printed;
    }
}

TEST_F(JniGeneration, NoExportThrowsIntoJavaWhenTheReaderOrBuilderThrows)
{
    jobject metaMatrix = fixture("teams");
    const std::string before = describe(env, metaMatrix);
    // The fault is raised inside the host's Java code in the middle of an export. The export must
    // turn it into a null or false answer and print its message.
    jvm_test::throwOn(env, "MetaMatrixBuilder.createEdges", "builder refused");
    std::string printed;
    EXPECT_EQ(partition(metaMatrix, {"agent"}, "team", {"red"}, printed), nullptr);
    EXPECT_NE(printed.find("builder refused"), std::string::npos) << printed;
    // This export has no wrapper in the fixture, so its output is captured by hand.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Java_ulv_brenn_pellan_dll_GraphGeneration_createRandomizedNetwork(env, nullptr, metaMatrix), nullptr);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("builder refused"), std::string::npos) << printed;

    jvm_test::resetCalls(env);
    // Now reading fails instead of writing, which covers the other half of the exports' calls into
    // Java.
    jvm_test::throwOn(env, "MetaMatrixMarshaller.getNodeIds", "reader refused");
    EXPECT_EQ(partition(metaMatrix, {"agent"}, "team", {"red"}, printed), nullptr);
    EXPECT_NE(printed.find("reader refused"), std::string::npos) << printed;
    EXPECT_FALSE(sparsify(metaMatrix, "aa", "truss", {"k", "3"}, printed));
    EXPECT_NE(printed.find("reader refused"), std::string::npos) << printed;
    // Neither kind of fault may leave a trace in the meta-matrix that was passed in.
    EXPECT_EQ(describe(env, metaMatrix), before);
}

TEST_F(JniGeneration, SparsifyRefusesAGraphThatIsNotSquare)
{
    jobject metaMatrix = fixture("teams");
    const std::string before = describe(env, metaMatrix);
    std::string printed;
    // "at" links agents to tasks. The graph has to be made symmetric before it can be sparsified,
    // and that step fails for it, so the refusal comes before anything is written.
    EXPECT_FALSE(sparsify(metaMatrix, "at", "truss", {"k", "3"}, printed));
    EXPECT_NE(printed.find("Could not symmetrize the graph"), std::string::npos) << printed;
    EXPECT_NE(printed.find("it is not square"), std::string::npos) << printed;
    EXPECT_EQ(describe(env, metaMatrix), before);
}
