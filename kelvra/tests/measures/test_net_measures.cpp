// The meta-network measure facade: graph selection and node-set binding, the
// resolution of graph and node-set requests, the geodesic methods and the
// forwarding methods on hand-worked graphs, and failures (missing graphs,
// a parallel run whose worker threads cannot start).

#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/model/network.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using Facade = CNetMeasuresT<Net>;
namespace gm = kvr::graphmeasures;
namespace pgm = kvr::parallel::graphmeasures;

kvr::NodeSetID nodeSet(const kvr::NodeSetType& type, const char* id)
{
    return kvr::NodeSetID(type, kvr::string_lowercase(id));
}

// Functions, not namespace-scope constants: the library's node classes are
// themselves initialised at start-up, in an order this file cannot rely on.
// Functions rather than constants: the node classes are themselves built at
// start-up, in an order this file cannot rely on.
kvr::NodeSetID agents()
{
    return nodeSet(kvr::Agent, "agents");
}
kvr::NodeSetID staff()
{
    return nodeSet(kvr::Agent, "staff");
}
kvr::NodeSetID skills()
{
    return nodeSet(kvr::Knowledge, "skills");
}

kvr::GraphID graph(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const char* id)
{
    return kvr::GraphID(source, target, kvr::string_lowercase(id));
}

// agents (3) and staff (4), both agent node sets, and skills (2):
//   "comm"    agents x agents  directed path 0 -> 1 -> 2
//   "friends" agents x agents  undirected, 0 - 1 only, edge value 2
//   "knows"   agents x skills  (0,0) (1,1) (2,0)
//   "crew"    staff x staff    undirected triangle 0 1 2 and node 3 alone
//   "learns"  staff x skills   (3,1)
Net makeNetwork()
{
    Net net;
    net.addNodeSet(agents(), 3);
    net.addNodeSet(staff(), 4);
    net.addNodeSet(skills(), 2);
    auto comm = net.addGraph(graph(agents(), agents(), "comm"));
    comm->matrixProperties.diagonal = false;
    comm->matrixProperties.binary = true;
    comm->setEdge(0, 1, 1);
    comm->setEdge(1, 2, 1);
    auto friends = net.addGraph(graph(agents(), agents(), "friends"));
    friends->matrixProperties.symmetric = true;
    friends->matrixProperties.diagonal = false;
    friends->setEdge(0, 1, 2);
    friends->setEdge(1, 0, 2);
    auto knows = net.addGraph(graph(agents(), skills(), "knows"));
    knows->setEdge(0, 0, 1);
    knows->setEdge(1, 1, 1);
    knows->setEdge(2, 0, 1);
    auto crew = net.addGraph(graph(staff(), staff(), "crew"));
    crew->matrixProperties.symmetric = true;
    crew->matrixProperties.diagonal = false;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (a != b) crew->setEdge(a, b, 1);
    auto learns = net.addGraph(graph(staff(), skills(), "learns"));
    learns->setEdge(3, 1, 1);
    return net;
}

// The id text of the graph that a type request resolves to, or "-".
std::string resolved(const Facade& facade, const kvr::GraphType& type)
{
    Facade::GraphsConstIterator it;
    return facade.getGraph(type, it) ? std::string(it->id.id) : std::string("-");
}

TEST(NetMeasures, ConstructionLeavesNothingSelected)
{
    const Net net = makeNetwork();
    const Facade facade(net);
    EXPECT_EQ(facade.getThreadCount(), 0);
    EXPECT_TRUE(facade.getSelectedGraphs().empty());
    EXPECT_TRUE(facade.getNodesetBindings().empty());
    // Without a selection a type resolves to the first matching graph.
    EXPECT_EQ(resolved(facade, kvr::MMP), "comm");
    EXPECT_EQ(resolved(facade, kvr::MMPK), "knows");
}

TEST(NetMeasures, SetGraphIgnoresIdsWithEmptyNodeSets)
{
    const Net net = makeNetwork();
    Facade facade(net);
    const kvr::NodeSetID empty{kvr::NodeSetType()};
    facade.setGraph(kvr::GraphID(empty, empty, kvr::string_lowercase("comm")));
    facade.setGraph(kvr::GraphID(agents(), empty, kvr::string_lowercase("comm")));
    EXPECT_TRUE(facade.getSelectedGraphs().empty());
    EXPECT_TRUE(facade.getNodesetBindings().empty());
}

TEST(NetMeasures, LaterSelectionOfTheSameTypeWins)
{
    const Net net = makeNetwork();
    Facade facade(net);
    facade.setGraph(graph(agents(), agents(), "comm"));
    EXPECT_EQ(resolved(facade, kvr::MMP), "comm");
    facade.setGraph(graph(agents(), agents(), "friends"));
    EXPECT_EQ(resolved(facade, kvr::MMP), "friends");
    EXPECT_EQ(facade.getSelectedGraphs().size(), 1u);
    // The other types still resolve through the binding of "agents".
    EXPECT_EQ(resolved(facade, kvr::MMPK), "knows");
}

TEST(NetMeasures, FirstNodeSetOfATypeBindsIt)
{
    const Net net = makeNetwork();
    Facade facade(net);
    facade.setGraph(graph(staff(), skills(), "learns"));
    facade.setGraph(graph(agents(), agents(), "comm"));
    // "staff" came first: an agent request resolves to it, and "agents" is
    // silently ignored.
    const kvr::NodeSetID bound = facade.getNodeset(kvr::NodeSetID(kvr::Agent));
    EXPECT_EQ(std::string(bound.id), "staff");
    Facade::NodeSetsConstIterator it;
    ASSERT_TRUE(facade.getNodeset(kvr::NodeSetID(kvr::Agent), it));
    EXPECT_EQ(it->nodeIds.size(), 4u);
    // An unbound type resolves to itself.
    EXPECT_EQ(std::string(facade.getNodeset(kvr::NodeSetID(kvr::Task)).type), std::string(kvr::Task));
    EXPECT_FALSE(facade.getNodeset(kvr::NodeSetID(kvr::Task), it));

    EXPECT_EQ(resolved(facade, kvr::MMPK), "learns");  // the selection
    EXPECT_EQ(resolved(facade, kvr::MMP), "crew");     // staff x staff of the network
    float size = 0;
    ASSERT_TRUE(facade.nodesetSize(kvr::NodeSetID(kvr::Agent), size));
    EXPECT_EQ(size, 4.0f);
    EXPECT_FALSE(facade.nodesetSize(kvr::NodeSetID(kvr::Task), size));
}

TEST(NetMeasures, InvalidOrMissingGraphsGiveFalse)
{
    const Net net = makeNetwork();
    const Facade facade(net);
    const kvr::NodeSetID empty{kvr::NodeSetType()};
    Facade::GraphsConstIterator it;
    EXPECT_FALSE(facade.getGraph(net, kvr::GraphID(empty, empty, kvr::string_lowercase()), it));
    EXPECT_FALSE(facade.getGraph(kvr::MMT, it));

    const kvr::GraphID missing = graph(agents(), agents(), "nothing");
    pgm::GeodesicResult<float> result;
    EXPECT_FALSE(facade.geodesicMeasures(missing, {}, result));
    EXPECT_FALSE(facade.geodesicMeasuresWithoutBetweenness(missing, {}, result));
    float value = 7;
    EXPECT_FALSE(facade.density(missing, value));
    EXPECT_EQ(value, 7.0f);
    DenseMatrixT<float> dense;
    EXPECT_FALSE(facade.getEdges(kvr::MMT, dense));
}

TEST(NetMeasures, GeodesicMeasuresOfTheSelectedGraph)
{
    const Net net = makeNetwork();
    Facade facade(net);
    facade.setGraph(graph(agents(), agents(), "comm"));
    facade.setThreadCount(2);
    pgm::GeodesicResult<float> result;
    Facade::GeodesicParameters parameters;
    parameters.weighted = true;
    ASSERT_TRUE(facade.geodesicMeasures(kvr::GraphID(kvr::MMP, kvr::string_lowercase()), parameters, result));
    // The directed path a -> b -> c: b lies on (a, c); a reaches b at 1 and
    // c at 2; c reaches nobody and is charged D = 3 twice.
    ASSERT_TRUE(result.betweenness.valid);
    EXPECT_FLOAT_EQ(result.betweenness.values[1], 1);
    EXPECT_FLOAT_EQ(result.betweenness.maximum, 2);
    EXPECT_FLOAT_EQ(result.closeness.values[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(result.closeness.values[2], 1.0f / 6);
    EXPECT_FALSE(result.connected);
    EXPECT_TRUE(facade.errorMessage().empty());
}

TEST(NetMeasures, GeodesicsWithoutBetweennessWeighByTheGraph)
{
    const Net net = makeNetwork();
    const Facade facade(net);
    // "friends" holds a 2: the pass goes by values whatever the parameters
    // say, so node 0 reaches node 1 at distance 2 (and node 2 at D = 3 x 2).
    Facade::GeodesicParameters parameters;
    parameters.weighted = false;
    pgm::GeodesicResult<float> result;
    ASSERT_TRUE(
        facade.geodesicMeasuresWithoutBetweenness(graph(agents(), agents(), "friends"), parameters, result));
    EXPECT_FALSE(result.betweenness.valid);
    EXPECT_FLOAT_EQ(result.distanceSums[0], 2);
    EXPECT_FLOAT_EQ(result.closeness.values[0], 1.0f / (2 + 6));
}

TEST(NetMeasures, EdgesAndHorizontalConcatenation)
{
    const Net net = makeNetwork();
    const Facade facade(net);
    DenseMatrixT<float> dense;
    ASSERT_TRUE(facade.getEdges(kvr::MMPK, dense));
    ASSERT_EQ(dense.rows(), 3);
    ASSERT_EQ(dense.cols(), 2);
    EXPECT_EQ(dense.edges(2, 0), 1.0f);
    EXPECT_EQ(dense.edges(2, 1), 0.0f);

    SF out(5, 5);
    out.setEdge(4, 4, 9);
    // [knows | comm], the missing id skipped.
    ASSERT_TRUE(facade.getGraphConcatHorizontal(
        {graph(agents(), skills(), "knows"), graph(agents(), agents(), "nothing"),
         graph(agents(), agents(), "comm")},
        out));
    EXPECT_EQ(out.rows(), 3);
    EXPECT_EQ(out.cols(), 5);
    EXPECT_EQ(std::string(out.id.type.source.id), "agents");
    EXPECT_EQ(out.getEdgeValue(1, 1), 1.0f);  // knows (1, 1)
    EXPECT_EQ(out.getEdgeValue(1, 4), 1.0f);  // comm (1, 2)
    EXPECT_EQ(out.getEdgeValue(0, 0), 1.0f);
    EXPECT_FALSE(out.isEdge(2, 3));

    // Nothing found, and row counts that differ (3 against 4).
    EXPECT_FALSE(facade.getGraphConcatHorizontal({graph(agents(), agents(), "nothing")}, out));
    EXPECT_EQ(out.rows(), 0);
    EXPECT_FALSE(facade.getGraphConcatHorizontal(
        {graph(agents(), skills(), "knows"), graph(staff(), skills(), "learns")}, out));
}

TEST(NetMeasures, ForwardingMethods)
{
    const Net net = makeNetwork();
    Facade facade(net);
    facade.setThreadCount(3);
    const kvr::GraphID crew = graph(staff(), staff(), "crew");
    const kvr::GraphID comm = graph(agents(), agents(), "comm");

    float value = 0;
    // crew: 3 undirected edges of 4 x 3 / 2 = 6 possible.
    ASSERT_TRUE(facade.density(crew, value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    ASSERT_TRUE(facade.edgeCount(crew, value));
    EXPECT_EQ(value, 3.0f);
    ASSERT_TRUE(facade.edgeSum(crew, value));
    EXPECT_EQ(value, 3.0f);

    std::vector<float> values, sizes;
    float total = 0;
    ASSERT_TRUE(facade.isolateCount(crew, values, total));
    EXPECT_EQ(values, (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(total, 1.0f);
    ASSERT_TRUE(facade.clusteringCoefficient(crew, values, value));
    EXPECT_EQ(values, (std::vector<float>{1, 1, 1, 0}));
    EXPECT_FLOAT_EQ(value, 0.75f);
    ASSERT_TRUE(facade.weakComponents(crew, values, sizes));
    EXPECT_EQ(values, (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(sizes, (std::vector<float>{3, 1}));

    ASSERT_TRUE(facade.degree(comm, gm::DEGREE_OUT, values));
    EXPECT_EQ(values, (std::vector<float>{1, 1, 0}));
    ASSERT_TRUE(facade.egoBetweennessCentrality(comm, gm::DEGREE_TOTAL, values));
    EXPECT_EQ(values, (std::vector<float>{0, 0.5f, 0}));
    ASSERT_TRUE(facade.strongComponents(comm, values, sizes));
    EXPECT_EQ(sizes, (std::vector<float>{1, 1, 1}));

    SF distances;
    ASSERT_TRUE(facade.distanceGraph(comm, distances));
    EXPECT_EQ(distances.getEdgeValue(0, 2), 2.0f);
    EXPECT_FALSE(distances.isEdge(2, 0));

    // knows is 3 x 2 with 3 of 6 cells: load over out-degrees = 2 x 0.5.
    const kvr::GraphID knows = graph(agents(), skills(), "knows");
    ASSERT_TRUE(facade.load(knows, gm::DEGREE_OUT, value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    ASSERT_TRUE(facade.load(knows, gm::DEGREE_IN, value));
    EXPECT_FLOAT_EQ(value, 1.5f);
    EXPECT_FALSE(facade.load(knows, gm::DEGREE_TOTAL, value));
    ASSERT_TRUE(facade.nodeCount(knows, gm::DEGREE_IN, value));
    EXPECT_EQ(value, 2.0f);
    ASSERT_TRUE(facade.nodeCount(knows, gm::DEGREE_TOTAL, value));
    EXPECT_EQ(value, 3.0f);
    EXPECT_FALSE(facade.nodeCount(knows, static_cast<gm::EDegreeType>(9), value));
    EXPECT_EQ(value, -1.0f);
    // Not unimodal.
    EXPECT_FALSE(facade.isolateCount(knows, values, total));
    EXPECT_FALSE(facade.clusteringCoefficient(knows, values, value));
}

// Makes every thread started without explicit attributes ask for a stack
// larger than the address space, so that the system refuses to create it.
class UnstartableThreads {
public:
    UnstartableThreads()
    {
        saved = pthread_getattr_default_np(&previous) == 0;
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t(1) << 52);
        active = pthread_setattr_default_np(&huge) == 0;
        pthread_attr_destroy(&huge);
    }
    ~UnstartableThreads()
    {
        if (saved) {
            pthread_setattr_default_np(&previous);
            pthread_attr_destroy(&previous);
        }
    }
    bool active = false;

private:
    pthread_attr_t previous;
    bool saved = false;
};

TEST(NetMeasures, WorkerFailureMessageIsPassedOn)
{
    const Net net = makeNetwork();
    Facade facade(net);
    facade.setThreadCount(2);
    const kvr::GraphID crew = graph(staff(), staff(), "crew");
    pgm::GeodesicResult<float> result;
    std::vector<float> values;
    float average = 0;
    {
        const UnstartableThreads guard;
        ASSERT_TRUE(guard.active);
        // The system's refusal (EAGAIN) is the failed worker's message.
        const std::string refused = std::generic_category().message(EAGAIN);
        EXPECT_FALSE(facade.geodesicMeasures(crew, {}, result));
        EXPECT_EQ(facade.errorMessage(), refused);
        EXPECT_FALSE(facade.clusteringCoefficient(crew, values, average));
        EXPECT_EQ(facade.errorMessage(), refused);
        EXPECT_FALSE(facade.egoBetweennessCentrality(crew, gm::DEGREE_TOTAL, values));
        EXPECT_EQ(facade.errorMessage(), refused);
    }
    // Threads start again; a successful run clears the message.
    ASSERT_TRUE(facade.clusteringCoefficient(crew, values, average));
    EXPECT_TRUE(facade.errorMessage().empty());
}

}  // namespace
