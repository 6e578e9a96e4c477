// The graph distance export against the engine's network distance on the
// same two graphs: the bridge answers the first compared graph's union
// distance over its union scale (the distance itself for a scale of 0).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "jvm_support.h"
#include "kelvra/algorithms/network_distance.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jnicommon.h"

extern "C" JNIEXPORT jfloat JNICALL Java_ulv_brenn_pellan_dll_Measures_computeGraphDistance(JNIEnv* env, jclass,
                                                                                          jobject first,
                                                                                          jobject second,
                                                                                          jstring method);

using jvm_test::JvmTest;

namespace {

using Network = jni::EngineNetwork;
const kvr::NodeSetID AGENT(kvr::NodeSetType("agent"), "agent");
const kvr::GraphID G(AGENT, AGENT, "g");

// Directed (or undirected, each link given both ways) weighted graph over
// the named nodes, without self-loops.
Network over(const std::vector<std::string>& nodes, const std::vector<std::tuple<int, int, float>>& arcs,
             bool undirected = false)
{
    Network network;
    network.id = "net";
    auto agent = network.addNodeSet(AGENT, static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) agent->setNodeId(static_cast<int>(i), nodes[i]);
    auto graph = network.addGraph(G);
    graph->matrixProperties.diagonal = false;
    graph->matrixProperties.symmetric = undirected;
    for (const auto& [r, c, v] : arcs) {
        graph->setEdge(r, c, v);
        if (undirected) graph->setEdge(c, r, v);
    }
    return network;
}

}  // namespace

class JniGraphDistance : public JvmTest {};

TEST_F(JniGraphDistance, AnswersTheEnginesUnionValues)
{
    const Network first = over({"a", "b", "c", "e"}, {{1, 2, 2.0f}, {0, 1, 1.0f}, {3, 0, 4.0f}, {2, 3, 1.5f}});
    const Network second = over({"b", "c", "d", "e"}, {{0, 1, 1.0f}, {2, 0, 3.0f}, {1, 3, 1.5f}});
    jni::NetworkMarshaller<Network> writer(env);
    jobject graph1 = writer.marshallGraph(first, G, nullptr);
    jobject graph2 = writer.marshallGraph(second, G, nullptr);
    struct Case {
        const char* name;
        kvr::netalgs::distance::EMethod method;
    };
    for (const Case& c : {Case{"hamming", kvr::netalgs::distance::HAMMING},
                          Case{"euclidean", kvr::netalgs::distance::EUCLIDEAN},
                          Case{"pearson", kvr::netalgs::distance::PEARSON}}) {
        kvr::netalgs::distance::Result result;
        kvr::netalgs::distance::Algorithm<Network>::compute(c.method, first, second, result);
        ASSERT_EQ(result.graphs.size(), 1u) << c.name;
        const auto& d = result.graphs.begin()->second;
        // A scale of 0 (Pearson's) leaves the distance as it is.
        const float expected =
            static_cast<float>(d.unionScale > 0 ? d.unionDistance / d.unionScale : d.unionDistance);
        EXPECT_NE(expected, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(Java_ulv_brenn_pellan_dll_Measures_computeGraphDistance(env, nullptr, graph1, graph2,
                                                                                jvm_test::javaString(env, c.name)),
                        expected)
            << c.name;
    }
    EXPECT_EQ(jvm_test::takeVmOutput(), "");
}

// The path a - b - c - d undirected against the same people's directed
// path a -> b -> c -> d: against a directed graph each undirected link is
// both directions, so 3 of the 4 x 3 cells differ (hand-worked), never a
// negative share or NaN. Against the same cells declared directed nothing
// differs.
TEST_F(JniGraphDistance, UndirectedAgainstDirected)
{
    const std::vector<std::string> people = {"a", "b", "c", "d"};
    const std::vector<std::tuple<int, int, float>> path = {{0, 1, 1.0f}, {1, 2, 1.0f}, {2, 3, 1.0f}};
    std::vector<std::tuple<int, int, float>> bothWays = path;
    for (const auto& [r, c, v] : path) bothWays.emplace_back(c, r, v);
    jni::NetworkMarshaller<Network> writer(env);
    jobject undirected = writer.marshallGraph(over(people, path, true), G, nullptr);
    jobject oneWay = writer.marshallGraph(over(people, path), G, nullptr);
    jobject sameCells = writer.marshallGraph(over(people, bothWays), G, nullptr);
    const auto distance = [&](jobject a, jobject b, const char* method) {
        return Java_ulv_brenn_pellan_dll_Measures_computeGraphDistance(env, nullptr, a, b,
                                                                       jvm_test::javaString(env, method));
    };
    for (const auto& [a, b] : {std::make_pair(undirected, oneWay), std::make_pair(oneWay, undirected)}) {
        EXPECT_FLOAT_EQ(distance(a, b, "hamming"), 3.0f / 12.0f);
        EXPECT_FLOAT_EQ(distance(a, b, "euclidean"), std::sqrt(3.0f) / 12.0f);
    }
    EXPECT_EQ(distance(undirected, sameCells, "hamming"), 0.0f);
    EXPECT_EQ(distance(sameCells, undirected, "euclidean"), 0.0f);
    EXPECT_EQ(jvm_test::takeVmOutput(), "");
}
