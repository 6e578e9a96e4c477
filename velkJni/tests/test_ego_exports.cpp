// The sphere-of-influence exports on the ego fixture of
// velkjni.tests.SubNetworkFixtures: agent n0..n7 with ag = n0-n1 (3), n0-n2,
// n1-n2, n1-n3, n3-n4, n4-n5, n6-n7 stored both ways, and ak = n2-k0.
// Edge cases are worked by hand; the two-ego union is checked against
// NetworkX's ego_graph at test time.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "sub_network_support.h"
#include "test_support/python_runner.h"

using jvm_test::JvmTest;
using subnet_test::fixture;
using subnet_test::nodes;
using subnet_test::received;

namespace {

// Drives the two ego exports from one parameter set, Sphere, over a meta-matrix that JniEgo builds
// before each test. subNetwork() runs the one-network export, whose nodes and edges the tests take
// from received(); networks() runs the export that returns an array of networks, which the tests
// describe directly. subNetwork() resets the recorded calls on each run, so received() has to be
// read before the next run. Expected edges use positions in the answer's own node list, not the
// fixture's numbers.
struct Sphere {
    // The tests fill these fields by position and leave the rest at their defaults: {{"n0", "n6"},
    // 1, false, true} means radius 1, no lateral filter, intersection, both directions. A field
    // inserted in the middle would shift the meaning of those lists.
    std::vector<std::string> egos;
    int radius = 1;
    bool lateral = false;
    bool intersection = false;
    bool outgoing = true;
    bool incoming = true;
};

class JniEgo : public JvmTest {
protected:
    void SetUp() override
    {
        // Goes first, since fixture() already works through env.
        JvmTest::SetUp();
        metaMatrix = fixture(env, "ego");
    }

    // With graphs left null the export gets no selection of graphs.
    jobject subNetwork(const Sphere& s, jobjectArray graphs = nullptr)
    {
        jobjectArray egos = nodes(env, metaMatrix, "agent", s.egos);
        // Comes after the ego nodes are built, so that host calls made while building them do not
        // count as calls of the export.
        jvm_test::resetCalls(env);
        return Java_ulv_brenn_pellan_dll_Algorithms_computeEgoSubNetworks(
            env, nullptr, metaMatrix, graphs, egos, s.radius, s.lateral, s.intersection, s.outgoing, s.incoming);
    }

    // With combine set the answer is one network for all egos, otherwise one for each ego that is
    // found. Nothing is reset here, because the answer is the returned array.
    jobjectArray networks(const Sphere& s, bool combine)
    {
        jobjectArray egos = nodes(env, metaMatrix, "agent", s.egos);
        return Java_ulv_brenn_pellan_dll_Algorithms_computeEgoNetworks(env, nullptr, metaMatrix, nullptr, egos,
                                                                       combine, s.radius, s.lateral, s.intersection,
                                                                       s.outgoing, s.incoming);
    }

    jobject metaMatrix = nullptr;
};

std::string idOf(JNIEnv* env, jobject element)
{
    return jni::getString(env,
                          static_cast<jstring>(jvm_test::callObject(env, element, "getIdQuietly", "()Ljava/lang/String;")));
}

}  // namespace

TEST_F(JniEgo, SphereEdgeCasesOfTheOneNetworkForm)
{
    struct Case {
        const char* what;
        Sphere sphere;
        std::string agentNodes;  // "" when the node set is not sent
        // Parallel lists: edge i runs from rows[i] to columns[i]. An edge stored both ways appears
        // twice, as 0 to 1 and 1 to 0.
        std::vector<int> rows;
        std::vector<int> columns;
    };
    // No step is taken, so only the egos remain, but the edge between them is kept.
    Sphere radius0{{"n0", "n1"}, 0};
    // The sphere of n3 is n1, n3, n4, listed in the fixture's order at positions 0, 1, 2. The
    // edges n1-n3 and n3-n4 therefore become 0-1 and 1-2, and naming n3 twice changes nothing.
    Sphere twice{{"n3", "n3"}, 1};
    // The spheres {n0, n1, n2} and {n6, n7} share no node, yet the egos themselves stay in the
    // answer, without edges.
    Sphere apart{{"n0", "n6"}, 1, false, true};
    // With both directions off nothing is reached, so radius 2 gives the same answer as radius 0.
    Sphere noSteps{{"n0", "n1"}, 2, false, false, false, false};
    // n1 and n2 are both reached, but the edge between them does not touch the ego and is dropped.
    Sphere lateral{{"n0"}, 1, true};
    const std::vector<Case> cases = {
        {"radius 0", radius0, "[n0, n1]", {0, 1}, {1, 0}},
        {"one node named twice", twice, "[n1, n3, n4]", {0, 1, 1, 2}, {1, 0, 2, 1}},
        {"intersection of spheres that do not meet", apart, "[n0, n6]", {}, {}},
        {"no direction", noSteps, "[n0, n1]", {0, 1}, {1, 0}},
        {"lateral filter with one ego", lateral, "[n0, n1, n2]", {0, 0, 1, 2}, {1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        jobject result = subNetwork(c.sphere);
        ASSERT_NE(result, nullptr) << c.what;
        const subnet_test::Received got = received(env);
        EXPECT_EQ(got.nodeIds.at("agent"), c.agentNodes) << c.what;
        // The lateral case reaches n2, which links to k0, and even there no knowledge node set is
        // sent.
        EXPECT_EQ(got.nodeIds.count("knowledge"), 0u) << c.what;
        EXPECT_EQ(got.graphs.at("ag").first, c.rows) << c.what;
        EXPECT_EQ(got.graphs.at("ag").second, c.columns) << c.what;
        EXPECT_EQ(marshal_test::stringField(env, result, "description"), "(null)") << c.what;
    }
}

TEST_F(JniEgo, EgosTheMetaMatrixLacksGiveEmptyAnswers)
{
    const Sphere missing{{"zz", "yy"}, 1};
    jobject one = subNetwork(missing);
    ASSERT_NE(one, nullptr);
    // The export returns an object, but nothing is sent to the host side.
    EXPECT_EQ(received(env).calls, 0);

    jobjectArray combined = networks(missing, true);
    ASSERT_NE(combined, nullptr);
    // The combined form still answers with one network, which is empty; the form per ego below
    // answers with an array of length 0.
    ASSERT_EQ(env->GetArrayLength(combined), 1);
    const std::string text = marshal_test::describe(env, env->GetObjectArrayElement(combined, 0));
    EXPECT_EQ(text.find("nodeset "), std::string::npos) << text;
    EXPECT_EQ(text.find("graph "), std::string::npos) << text;

    jobjectArray perEgo = networks(missing, false);
    ASSERT_NE(perEgo, nullptr);
    EXPECT_EQ(env->GetArrayLength(perEgo), 0);
}

TEST_F(JniEgo, PerEgoNetworksAreNamedAndOneNodeTwiceGivesTwo)
{
    jobjectArray perEgo = networks(Sphere{{"n3", "n3", "zz"}, 1}, false);
    ASSERT_NE(perEgo, nullptr);
    // Unknown zz is skipped without an error, while each mention of n3 gets its own network.
    ASSERT_EQ(env->GetArrayLength(perEgo), 2);
    for (jsize i = 0; i < 2; ++i) {
        jobject network = env->GetObjectArrayElement(perEgo, i);
        EXPECT_EQ(idOf(env, network), "Agent-n3 (n3)");
        // Positions 0, 1, 2 are n1, n3, n4, so these are the edges n1-n3 and n3-n4, both ways.
        EXPECT_EQ(subnet_test::edges(env, network, "ag"), "0,1=1.0 1,0=1.0 1,2=1.0 2,1=1.0");
    }
}

TEST_F(JniEgo, LateralFilteringWithTwoEgosKeepsSharedValuesOnce)
{
    jobjectArray combined = networks(Sphere{{"n0", "n1"}, 1, true}, true);
    ASSERT_NE(combined, nullptr);
    ASSERT_EQ(env->GetArrayLength(combined), 1);
    jobject network = env->GetObjectArrayElement(combined, 0);
    // Ego n0 keeps n0-n1 (3) and n0-n2 and drops n1-n2; ego n1 keeps n1-n0 (3), n1-n2 and n1-n3 and drops
    // n0-n2. The union holds each edge once, with its own value; n0's sphere places n0, n1, n2 first.
    EXPECT_EQ(subnet_test::edges(env, network, "ag"), "0,1=3.0 0,2=1.0 1,0=3.0 1,2=1.0 1,3=1.0 2,0=1.0 2,1=1.0 3,1=1.0");
    const std::string text = marshal_test::describe(env, network);
    EXPECT_NE(text.find("nodes=n0|n1|n2|n3"), std::string::npos) << text;
    // n2 lies in both spheres and keeps its rank 2.
    EXPECT_NE(text.find("values rank [0=0.0, 1=1.0, 2=2.0, 3=3.0]"), std::string::npos) << text;
}

TEST_F(JniEgo, ANegativeRadiusAndAFailingHostCallAnswerNull)
{
    // One capture spans all the failing calls; their texts are looked up together at the end.
    testing::internal::CaptureStdout();
    EXPECT_EQ(subNetwork(Sphere{{"n0"}, -1}), nullptr);
    EXPECT_EQ(networks(Sphere{{"n0"}, -1}, true), nullptr);
    jvm_test::throwOn(env, "OrgNode.getContainer", "refused");
    EXPECT_EQ(networks(Sphere{{"n0"}, 1}, false), nullptr);
    jvm_test::resetCalls(env);
    jvm_test::throwOn(env, "MetaMatrixMarshaller.getNodeIds", "reader refused");
    jobjectArray egos = nodes(env, metaMatrix, "agent", {"n0"});
    // Called directly because subNetwork() runs resetCalls() just before the export, which would
    // come between throwOn() and the call it is meant for.
    EXPECT_EQ(Java_ulv_brenn_pellan_dll_Algorithms_computeEgoSubNetworks(env, nullptr, metaMatrix, nullptr, egos, 1,
                                                                         false, false, true, true),
              nullptr);
    EXPECT_EQ(networks(Sphere{{"n0"}, 1}, true), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The host's exceptions must not stay pending after the exports have returned null.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_NE(printed.find("Parameter radius has value -1 and is less than the lower bound 0"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("refused"), std::string::npos) << printed;
    EXPECT_NE(printed.find("reader refused"), std::string::npos) << printed;
}

TEST_F(JniEgo, UnionOfTwoEgosMatchesNetworkXEgoGraphs)
{
    // Two steps from n0 reach n0 to n3, and two steps from n5 reach n3 to n5. The union is n0 to
    // n5, and the reference takes the edges of the graph between those nodes.
    const std::string reference = test_support::runPython(R"(
import networkx as nx
g = nx.Graph([(0,1),(0,2),(1,2),(1,3),(3,4),(4,5),(6,7)])
g.add_nodes_from(range(8))
nodes = set(nx.ego_graph(g, 0, 2).nodes) | set(nx.ego_graph(g, 5, 2).nodes)
print("nodes", " ".join(str(n) for n in sorted(nodes)))
print("edges", " ".join("%d %d" % (min(e), max(e)) for e in sorted(g.subgraph(nodes).edges)))
)");
    const auto expected = test_support::parseKeyedNumbers(reference);
    jobject ag = jvm_test::callObject(env, metaMatrix, "findGraph",
                                      "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Graph;",
                                      jvm_test::javaString(env, "ag"));
    jclass graphClass = jvm_test::findClass(env, "ulv/brenn/pellan/metamatrix/Graph");
    // The third argument fills the single slot with ag, so only that graph is selected.
    jobjectArray graphs = env->NewObjectArray(1, graphClass, ag);
    jobject result = subNetwork(Sphere{{"n0", "n5"}, 2}, graphs);
    ASSERT_NE(result, nullptr);
    const subnet_test::Received got = received(env);
    // Sub-network node ids back to fixture positions.
    std::vector<int> order;
    std::string ids = got.nodeIds.at("agent");
    // order[i] becomes the fixture number of the node at position i of the answer.
    for (int position : subnet_test::intList(ids)) order.push_back(position);
    std::set<int> answerNodes(order.begin(), order.end());
    std::set<int> referenceNodes;
    for (double n : expected.at("nodes")) referenceNodes.insert(static_cast<int>(n));
    EXPECT_EQ(answerNodes, referenceNodes) << ids;
    std::set<std::pair<int, int> > answerEdges;
    const auto& ag2 = got.graphs.at("ag");
    ASSERT_EQ(ag2.first.size(), ag2.second.size());
    for (std::size_t i = 0; i < ag2.first.size(); ++i) {
        const int a = order.at(static_cast<std::size_t>(ag2.first[i]));
        const int b = order.at(static_cast<std::size_t>(ag2.second[i]));
        // Smaller end first, so that 0 to 1 and 1 to 0 fall together as one pair, the form the
        // reference prints.
        answerEdges.insert({std::min(a, b), std::max(a, b)});
    }
    std::set<std::pair<int, int> > referenceEdges;
    const auto& flat = expected.at("edges");
    // The numbers come flat, two to an edge: 0 1 0 2 gives the pairs (0, 1) and (0, 2).
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2)
        referenceEdges.insert({static_cast<int>(flat[i]), static_cast<int>(flat[i + 1])});
    EXPECT_EQ(answerEdges, referenceEdges);
    EXPECT_EQ(got.nodeIds.count("knowledge"), 0u);
}

TEST_F(JniEgo, ALargeMetaMatrixPassesTheJniChecks)
{
    jobject large = marshal_test::callStatic(env, subnet_test::FIXTURES, "large",
                                             "(II)Lulv/brenn/pellan/metamatrix/MetaMatrix;", 5000, 3);
    jvm_test::callStaticVoid(env, jvm_test::CALLS, "setRecording", "(Z)V", JNI_FALSE);
    jobjectArray egos = nodes(env, large, "agent", {"n0", "n100"});
    jobjectArray result =
        Java_ulv_brenn_pellan_dll_Algorithms_computeEgoNetworks(env, nullptr, large, nullptr, egos, JNI_FALSE, 2,
                                                                false, false, true, true);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(env->GetArrayLength(result), 2);
    // Two steps of at most 3 either way round the ring: 13 nodes per ego.
    const std::string text = marshal_test::describe(env, env->GetObjectArrayElement(result, 0));
    EXPECT_NE(text.find("nodes=n0|"), std::string::npos);
    // Ids are joined by bars, so 13 ids show 12 bars and the count starts at 1. Only the first
    // line with nodes= is searched.
    int count = 1;
    for (char c : text.substr(text.find("nodes="), text.find('\n', text.find("nodes=")) - text.find("nodes=")))
        if (c == '|') ++count;
    EXPECT_EQ(count, 13);
}
