// The paths export and the sub-meta-matrix it answers. Node sets on paths of
// the undirected case come from NetworkX at test time; the directed, option
// and failure cases are worked by hand from the fixtures of
// velkjni.tests.SubNetworkFixtures.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "sub_network_support.h"
#include "test_support/python_runner.h"

using jvm_test::JvmTest;
using subnet_test::description;
using subnet_test::fixture;
using subnet_test::node;
using subnet_test::received;

namespace {

struct PathCall {
    bool pathEdgesOnly = false;
    bool directed = false;
    bool weighted = false;
    bool negativeAsAbsolute = false;
    bool inverseWeights = false;
    const char* option = nullptr;
    const char* optionNode = nullptr;  // in node set agent
    float tolerance = 0;
};

class JniPaths : public JvmTest {
protected:
    jobject paths(jobject metaMatrix, const char* source, const char* target, const PathCall& call,
                  const char* sourceSet = "agent", const char* targetSet = "agent")
    {
        jvm_test::resetCalls(env);
        jstring option = call.option == nullptr ? nullptr : jvm_test::javaString(env, call.option);
        jobject optionNode = call.optionNode == nullptr ? nullptr : node(env, metaMatrix, "agent", call.optionNode);
        return Java_ulv_brenn_pellan_dll_Algorithms_computePaths(
            env, nullptr, metaMatrix, node(env, metaMatrix, sourceSet, source), node(env, metaMatrix, targetSet, target),
            call.pathEdgesOnly, call.directed, call.weighted, call.negativeAsAbsolute, call.inverseWeights, option,
            optionNode, call.tolerance);
    }

    // The answer's nodes as positions of the whole paths fixture (agent 0..6, resource 7..8).
    std::set<int> globalNodes()
    {
        std::set<int> result;
        const subnet_test::Received got = received(env);
        for (const auto& entry : got.positions)
            for (int position : entry.second) result.insert(position + (entry.first == "resource" ? 7 : 0));
        return result;
    }
};

// The undirected paths fixture in NetworkX: for each pair, the shortest length L, the nodes of all
// shortest paths and the nodes of all simple paths of at most L + 1 edges.
const char* const REFERENCE = R"(
import networkx as nx
g = nx.Graph()
g.add_nodes_from(range(9))
g.add_edges_from([(0,1),(1,2),(0,3),(3,2),(1,3),(2,4),(4,7),(5,8),(4,5)])
for s, t in [(0,2),(0,7),(1,8),(3,5),(0,4)]:
    length = nx.shortest_path_length(g, s, t)
    shortest = sorted({n for p in nx.all_shortest_paths(g, s, t) for n in p})
    near = sorted({n for p in nx.all_simple_paths(g, s, t, cutoff=length + 1) for n in p})
    print("s%d_%d %d %s" % (s, t, length, " ".join(map(str, shortest))))
    print("t%d_%d %d %s" % (s, t, length, " ".join(map(str, near))))
)";

std::string name(int global) { return global < 7 ? "a" + std::to_string(global) : "r" + std::to_string(global - 7); }
const char* setOf(int global) { return global < 7 ? "agent" : "resource"; }

}  // namespace

TEST_F(JniPaths, ShortestAndNearShortestNodesMatchNetworkX)
{
    const auto reference = test_support::parseKeyedNumbers(test_support::runPython(REFERENCE));
    ASSERT_EQ(reference.size(), 10u);
    jobject metaMatrix = fixture(env, "paths");
    for (const auto& entry : reference) {
        jni::LocalFrame frame(env, 32);
        const bool near = entry.first[0] == 't';
        const int s = std::stoi(entry.first.substr(1, entry.first.find('_') - 1));
        const int t = std::stoi(entry.first.substr(entry.first.find('_') + 1));
        PathCall call;
        call.tolerance = near ? 1.0f : 0.0f;
        jobject result = paths(metaMatrix, name(s).c_str(), name(t).c_str(), call, setOf(s), setOf(t));
        ASSERT_NE(result, nullptr) << entry.first;
        std::set<int> expected;
        for (std::size_t i = 1; i < entry.second.size(); ++i) expected.insert(static_cast<int>(entry.second[i]));
        EXPECT_EQ(globalNodes(), expected) << entry.first;
        EXPECT_EQ(description(env, result), std::to_string(static_cast<int>(entry.second[0]))) << entry.first;
    }
}

TEST_F(JniPaths, TheAnswerSendsPositionsPerNodesetAndGraphsInSubNetworkOrder)
{
    jobject metaMatrix = fixture(env, "paths");
    // a0 -> a2: the two shortest paths over a1 and a3, with the chord a1-a3 at equal distance.
    for (bool edgesOnly : {false, true}) {
        PathCall call;
        call.pathEdgesOnly = edgesOnly;
        jobject result = paths(metaMatrix, "a0", "a2", call);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(description(env, result), "2");
        const subnet_test::Received got = received(env);
        // Index calls in node-set id order; with path edges only every node set has an entry.
        const std::vector<std::string> order =
            edgesOnly ? std::vector<std::string>{"agent", "resource"} : std::vector<std::string>{"agent"};
        EXPECT_EQ(got.nodesetOrder, order);
        EXPECT_EQ(got.positions.at("agent"), (std::vector<int>{0, 1, 2, 3}));
        if (edgesOnly) {
            EXPECT_TRUE(got.positions.at("resource").empty());
        }
        // aa among a0..a3 in sub-network order; the chord (1,3) only without the path filter.
        const auto& aa = got.graphs.at("aa");
        EXPECT_EQ(aa.first.size(), aa.second.size());
        if (edgesOnly) {
            EXPECT_EQ(aa.first, (std::vector<int>{0, 0, 1, 3}));
            EXPECT_EQ(aa.second, (std::vector<int>{1, 3, 2, 2}));
        } else {
            EXPECT_EQ(aa.first, (std::vector<int>{0, 0, 1, 1, 3}));
            EXPECT_EQ(aa.second, (std::vector<int>{1, 3, 2, 3, 2}));
        }
        // neg joins agent to agent but has no entry among the path nodes: two empty arrays.
        ASSERT_EQ(got.graphs.count("neg"), 1u);
        EXPECT_TRUE(got.graphs.at("neg").first.empty());
        EXPECT_TRUE(got.graphs.at("neg").second.empty());
        EXPECT_EQ(got.graphs.count("ar"), 0u);
    }
}

TEST_F(JniPaths, ADirectedPathDropsTheEdgeBackTowardsTheSource)
{
    jobject metaMatrix = fixture(env, "directedPath");
    for (bool edgesOnly : {true, false}) {
        PathCall call;
        call.directed = true;
        call.pathEdgesOnly = edgesOnly;
        jobject result = paths(metaMatrix, "x", "z", call);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(description(env, result), "2");
        const auto g = received(env).graphs.at("g");
        EXPECT_EQ(g.first, edgesOnly ? std::vector<int>({0, 1}) : std::vector<int>({0, 1, 1})) << edgesOnly;
        EXPECT_EQ(g.second, edgesOnly ? std::vector<int>({1, 2}) : std::vector<int>({1, 0, 2})) << edgesOnly;
    }
}

TEST_F(JniPaths, NegativeWeightsAreLeftRemovedOrCountedAsAbsolute)
{
    // a4 -> a5: only the "neg" edge of -2 joins them (a5's other edge leads to r1 alone).
    struct Case {
        bool weighted;
        bool absolute;
        const char* description;
        std::vector<int> negRows;
    };
    const std::vector<Case> cases = {
        {false, false, "1", {0}},
        {true, false, "0", {}},
        {true, true, "2", {0}},
    };
    jobject metaMatrix = fixture(env, "paths");
    for (const Case& c : cases) {
        PathCall call;
        call.weighted = c.weighted;
        call.negativeAsAbsolute = c.absolute;
        jobject result = paths(metaMatrix, "a4", "a5", call);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(description(env, result), c.description) << c.weighted << c.absolute;
        const subnet_test::Received got = received(env);
        EXPECT_EQ(got.positions.at("agent"), (std::vector<int>{4, 5}));
        EXPECT_EQ(got.graphs.at("neg").first, c.negRows) << c.weighted << c.absolute;
    }
}

TEST_F(JniPaths, OptionsIncludeExcludeAndAvoid)
{
    jobject metaMatrix = fixture(env, "paths");
    {
        // a0 -> a4 (3 steps over a1 or a3 and a2) then a4 -> r0 (1 step).
        PathCall call;
        call.option = "INCLUDE";
        call.optionNode = "a4";
        jobject result = paths(metaMatrix, "a0", "r0", call, "agent", "resource");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(description(env, result), "4");
        EXPECT_EQ(globalNodes(), (std::set<int>{0, 1, 2, 3, 4, 7}));
    }
    {
        PathCall call;
        call.option = "exclude";
        call.optionNode = "a0";
        jobject result = paths(metaMatrix, "a0", "a2", call);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(description(env, result), "0");
        EXPECT_EQ(globalNodes(), (std::set<int>{0, 2}));
    }
    {
        // a1 is one edge from a0: the limit is 1 and nothing is removed.
        PathCall call;
        call.option = "Avoid";
        call.optionNode = "a1";
        jobject result = paths(metaMatrix, "a0", "a2", call);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(description(env, result), "2");
        EXPECT_EQ(globalNodes(), (std::set<int>{0, 1, 2, 3}));
    }
    jobject avoid = fixture(env, "avoid");
    {
        // s -> f -> t; avoiding o removes f, and restoring t never gives s its edge back.
        PathCall call;
        call.directed = true;
        call.option = "Avoid";
        call.optionNode = "o";
        EXPECT_EQ(paths(avoid, "s", "t", call), nullptr);
        // Any other text, or no option node, runs without option.
        call.option = "around";
        jobject plain = paths(avoid, "s", "t", call);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(description(env, plain), "2");
        call.option = "avoid";
        call.optionNode = nullptr;
        EXPECT_NE(paths(avoid, "s", "t", call), nullptr);
        // z reaches nothing and t has no path to s.
        call.optionNode = "z";
        EXPECT_EQ(paths(avoid, "t", "s", call), nullptr);
    }
}

TEST_F(JniPaths, EndPointsAloneForUnreachableAndEqualNodesAndNullForANegativeTolerance)
{
    jobject metaMatrix = fixture(env, "paths");
    PathCall call;
    jobject unreachable = paths(metaMatrix, "a0", "a6", call);
    ASSERT_NE(unreachable, nullptr);
    EXPECT_EQ(description(env, unreachable), "0");
    EXPECT_EQ(globalNodes(), (std::set<int>{0, 6}));

    jobject same = paths(metaMatrix, "a2", "a2", call);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(description(env, same), "0");
    EXPECT_EQ(globalNodes(), (std::set<int>{2}));

    call.tolerance = -1;
    testing::internal::CaptureStdout();
    jobject refused = paths(metaMatrix, "a0", "a2", call);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(printed.find("Parameter tolerance has value -1 and is less than the lower bound 0"), std::string::npos)
        << printed;
    EXPECT_TRUE(received(env).positions.empty());
}

TEST_F(JniPaths, AFailingHostCallAnswersNullWithoutAJavaException)
{
    jobject metaMatrix = fixture(env, "paths");
    jobject source = node(env, metaMatrix, "agent", "a0");
    jobject target = node(env, metaMatrix, "agent", "a2");
    for (const char* method : {"MetaMatrixMarshaller.getNodeIds", "SubMetaMatrix.setGraph"}) {
        jvm_test::resetCalls(env);
        jvm_test::throwOn(env, method, "refused");
        testing::internal::CaptureStdout();
        jobject result = Java_ulv_brenn_pellan_dll_Algorithms_computePaths(env, nullptr, metaMatrix, source, target,
                                                                           false, false, false, false, false, nullptr,
                                                                           nullptr, 0.0f);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, nullptr) << method;
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_NE(printed.find("refused"), std::string::npos) << printed;
    }
}

TEST_F(JniPaths, ALargeMetaMatrixPassesTheJniChecks)
{
    jobject metaMatrix = marshal_test::callStatic(env, subnet_test::FIXTURES, "large",
                                                  "(II)Lulv/brenn/pellan/metamatrix/MetaMatrix;", 5000, 3);
    jvm_test::callStaticVoid(env, jvm_test::CALLS, "setRecording", "(Z)V", JNI_FALSE);
    jobject result = Java_ulv_brenn_pellan_dll_Algorithms_computePaths(
        env, nullptr, metaMatrix, node(env, metaMatrix, "agent", "n0"), node(env, metaMatrix, "agent", "n2500"),
        false, false, false, false, false, nullptr, nullptr, 0.0f);
    ASSERT_NE(result, nullptr);
    // 2500 steps of at most 3 around the ring of 5000: 834 in either direction.
    EXPECT_EQ(description(env, result), "834");
}
