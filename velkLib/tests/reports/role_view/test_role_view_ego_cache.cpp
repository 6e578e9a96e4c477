// The ego cache of the role-view report: reorientation, the ego-by-alter and
// ego-by-ego union graphs, graph networks, moves; and the shared and
// similar nodes it stores (checked by hand and against NumPy).

#include <random>

#include "role_view_support.h"
#include "velk/measures/measure_strings.h"

using namespace role_view_test;
using report_test::caught;

namespace {

// The tests build small agent networks, wrap them in an ego cache for one agent and check the
// graphs and stored values the cache offers. Graphs are expected in ego-by-alter orientation, with
// agents as rows, and square agent graphs are combined into one union graph. Per-agent results are
// filed under a measure key, with a graph id where they belong to one graph; rvStored reads them
// back as a vector in agent order with 0 at the ego. Edge lists give row, column and weight by
// node index, so {0, 1, 2} links a0 to a1 with weight 2.
class RoleViewEgoCache : public RoleViewFixture {};

// Agents a0..a3, knowledge k0..k2.
Network rvecBase()
{
    return report_test::makeNetwork("net", {{rvAgents, rvNames("a", 4)}, {rvKnowledge, rvNames("k", 3)}});
}

}  // namespace

TEST_F(RoleViewEgoCache, SquareGraphCases)
{
    const kvr::GraphID unionId(rvAgents, rvAgents, "Agent x Agent Union");
    struct Case {
        int squareGraphs;
        bool hasUnion;
        std::vector<std::string> grouped;
    } cases[] = {{0, false, {}}, {1, true, {"g0"}}, {2, true, {"g0", "g1"}}};
    for (const Case& c : cases) {
        Network network = rvecBase();
        rvAddGraph(network, rvAgents, rvKnowledge, "ak", {{0, 0, 1}});
        // The a0 to a1 weight differs per graph, 2 in g0 and 3 in g1, so the union shows how it
        // combined them: a sum gives 5, a maximum would give 3.
        for (int g = 0; g < c.squareGraphs; ++g)
            rvAddGraph(network, rvAgents, rvAgents, "g" + std::to_string(g), {{0, 1, 2.0f + g}, {1, 2, 1}});
        // The copy must be taken before the cache is built; a changed id, diagonal flag or edge
        // count in the caller's graphs then shows up in the comparison below.
        const Network before = network;
        auto cache = makeEgoCache(network, rvEgo("a0"));
        SCOPED_TRACE(c.squareGraphs);
        // Filled by getEgoUnionGraph and read after a true result; the case without square graphs
        // leaves through continue before position is dereferenced.
        Network::GraphsConstIterator position;
        EXPECT_EQ(cache->getEgoUnionGraph(position), c.hasUnion);
        ASSERT_EQ(cache->egoUnionGraphIds.size(), c.grouped.size());
        for (std::size_t i = 0; i < c.grouped.size(); ++i)
            EXPECT_EQ(std::string(cache->egoUnionGraphIds[i].id), c.grouped[i]);
        // The caller's network is not changed.
        ASSERT_EQ(network.graphs.size(), before.graphs.size());
        auto b = before.graphs.begin();
        for (auto a = network.graphs.begin(); a != network.graphs.end(); ++a, ++b) {
            EXPECT_EQ(a->id.toStringWithType(), b->id.toStringWithType());
            EXPECT_EQ(a->matrixProperties.diagonal, b->matrixProperties.diagonal);
            EXPECT_EQ(a->edges.nonZeros(), b->edges.nonZeros());
        }

        role_view::EgoNetCaches caches(*cache);
        kvr::VectorSet<kvr::GraphID> nonUnion;
        role_view::getEgoByEgoNonUnionGraphIds(caches, cache->ego, nonUnion);
        if (!c.hasUnion) {
            EXPECT_TRUE(cache->egoUnionGraphId.id.empty());
            EXPECT_TRUE(nonUnion.items.empty());
            continue;
        }
        EXPECT_EQ(std::string(cache->egoUnionGraphId.id), "Agent x Agent Union");
        EXPECT_EQ(std::string(position->id.id), "Agent x Agent Union");
        EXPECT_FALSE(position->matrixProperties.diagonal);
        if (c.squareGraphs == 1) {
            // The single graph itself was renamed.
            EXPECT_TRUE(cache->net().getGraph(kvr::GraphID(rvAgents, rvAgents, "g0"), false) ==
                        cache->net().graphs.end());
            EXPECT_TRUE(nonUnion.items.empty());
            EXPECT_FLOAT_EQ(position->getEdgeValue(0, 1), 2.0f);
        } else {
            // A third graph of sums; both grouped graphs stay and are listed.
            EXPECT_FLOAT_EQ(position->getEdgeValue(0, 1), 5.0f);
            EXPECT_FLOAT_EQ(position->getEdgeValue(1, 2), 2.0f);
            ASSERT_EQ(nonUnion.items.size(), 2u);
            EXPECT_EQ(std::string(nonUnion.items[0].id), "g0");
            EXPECT_EQ(std::string(nonUnion.items[1].id), "g1");
        }
        (void)unionId;
    }
}

TEST_F(RoleViewEgoCache, TransposedGraphGivesColumnsInGraphOrder)
{
    Network network = rvecBase();
    rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}});
    // Knowledge x agent: k1 held by a0, k2 by a3.
    rvAddGraph(network, rvKnowledge, rvAgents, "ka", {{1, 0, 4}, {2, 3, 1}, {1, 2, 2}});
    auto cache = makeEgoCache(network, rvEgo("a0"));
    // The lookup reverses the type but keeps the name: the cache holds ka as agent x knowledge, so
    // the entry for k1 and a0 with weight 4 is now at row 0, column 1.
    const auto ka = cache->net().getGraph(kvr::GraphID(rvAgents, rvKnowledge, "ka"), false);
    ASSERT_TRUE(ka != cache->net().graphs.end());
    EXPECT_EQ(std::string(ka->id.type.source.id), "agent");
    EXPECT_FLOAT_EQ(ka->getEdgeValue(0, 1), 4.0f);
    // Columns: the agents of "aa" first (graph order), then the knowledge of "ka".
    const Graph& byAlter = cache->egoByAlterGraph;
    // Four columns for agents plus three for knowledge make 7. Knowledge column j therefore sits
    // at 4 + j: k1 at 5 and k2 at 6.
    ASSERT_EQ(byAlter.rows(), 4);
    ASSERT_EQ(byAlter.cols(), 7);
    EXPECT_FLOAT_EQ(byAlter.getEdgeValue(0, 1), 1.0f);
    EXPECT_FLOAT_EQ(byAlter.getEdgeValue(0, 4 + 1), 4.0f);
    EXPECT_FLOAT_EQ(byAlter.getEdgeValue(3, 4 + 2), 1.0f);
    // The shared-node values of the transposed graph are filed under its id.
    const kvr::GraphID kaId(rvKnowledge, rvAgents, "ka");
    // a0 and a2 both hold k1, so a2 gets count 1 and the smaller weight, min(4, 2) = 2. a3 holds
    // k2, which a0 lacks, and gets 0.
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodes(kaId)), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodesWeighted(kaId)), (std::vector<float>{0, 0, 2, 0}));
}

TEST_F(RoleViewEgoCache, GraphNetworkMissingEgoAndMove)
{
    Network network = rvecBase();
    rvAddGraph(network, rvAgents, rvKnowledge, "ak", {{0, 0, 1}});
    rvAddGraph(network, rvAgents, rvKnowledge, "ak2", {{0, 0, 3}, {1, 2, 1}});
    Network out;
    role_view::createGraphNetwork(network, kvr::GraphType(rvAgents, rvResources), out);
    EXPECT_TRUE(out.nodeSets.empty());
    EXPECT_TRUE(out.graphs.empty());
    // Two graphs of this type merge into one that takes the name of the first, ak. The link a0 to
    // k0 has weights 1 and 3 and keeps 3; a1 to k2 occurs in ak2 alone and keeps 1.
    role_view::createGraphNetwork(network, kvr::GraphType(rvAgents, rvKnowledge), out);
    ASSERT_EQ(out.nodeSets.size(), 2u);
    ASSERT_EQ(out.graphs.size(), 1u);
    EXPECT_EQ(std::string(out.graphs.front().id.id), "ak");
    EXPECT_FLOAT_EQ(out.graphs.front().getEdgeValue(0, 0), 3.0f);  // the maximum
    EXPECT_FLOAT_EQ(out.graphs.front().getEdgeValue(1, 2), 1.0f);

    CNetCache plain(catalogue, network);
    // Construction accepts an unknown ego; the exception is expected from initialize, with the
    // missing node's name in its text.
    role_view::EgoNetCache missing(rvEgo("nobody"), plain);
    EXPECT_EQ(caught([&] { missing.initialize(); }), "Ego does not exist in the entity set: nobody");

    auto cache = makeEgoCache(network, rvEgo("a0"));
    role_view::EgoNetCache moved(std::move(*cache));
    EXPECT_EQ(moved.net().nodeSets.size(), 2u);
    EXPECT_FALSE(moved.getMeasureCache().store.empty());
    EXPECT_TRUE(cache->net().nodeSets.empty());
    EXPECT_TRUE(cache->net().graphs.empty());
    EXPECT_TRUE(cache->getMeasureCache().store.empty());
    EXPECT_EQ(cache->egoByAlterGraph.rows(), 0);
    EXPECT_TRUE(cache->sharedNodes.graphResults.empty());
    // The EgoNetCaches argument is a temporary that is gone when the next line runs. The pointers
    // have to refer to the cache it was built from, hence the comparison with the address of
    // moved.
    std::vector<CNetCache*> plainCaches = role_view::asNetCachePointerVec(role_view::EgoNetCaches(moved));
    ASSERT_EQ(plainCaches.size(), 1u);
    EXPECT_EQ(plainCaches[0], static_cast<CNetCache*>(&moved));
}

TEST_F(RoleViewEgoCache, SharedNodesByHand)
{
    // Ego a0 and a1 both hold k0 (3 and 5) and k1 (1 and 1); a2 holds k2.
    Network network = rvecBase();
    rvAddGraph(network, rvAgents, rvKnowledge, "ak", {{0, 0, 3}, {1, 0, 5}, {0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {0, 2, 2}});
    rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}, {2, 1, 1}});
    auto cache = makeEgoCache(network, rvEgo("a0"));
    const kvr::GraphID ak(rvAgents, rvKnowledge, "ak");
    // a1 shares k0 and k1 with the ego: count 2, weight min(3, 5) + min(1, 1) = 4. a2 shares k2,
    // where a0 has 2 and a2 has 1: count 1, weight 1. a3 has no links and scores 0.
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodes(ak)), (std::vector<float>{0, 2, 1, 0}));
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodesWeighted(ak)), (std::vector<float>{0, 4, 1, 0}));
    // One square graph: under its former id and under the union id.
    const kvr::GraphID aa(rvAgents, rvAgents, "aa");
    const std::vector<float> squareCounts{0, 0, 1, 0};
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodes(aa)), squareCounts);
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodes(cache->egoUnionGraphId)), squareCounts);
    // Sums over the graphs: ak gives 2 and 1 for a1 and a2, and aa adds 1 for a2, so both reach 2.
    // The square graph is stored under two ids but counted once here; counting both would give a2
    // a 3.
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodesOverall()), (std::vector<float>{0, 2, 2, 0}));
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodesWeightedOverall()), (std::vector<float>{0, 4, 2, 0}));
    EXPECT_EQ(velk::getMeasureName(role_view::measures::SharedNodesWeightedOverall()),
              "Most Shared Nodes, Weighted Overall");
    EXPECT_EQ(velk::getMeasureName(role_view::measures::SharedNodes(aa)), "Most Shared Nodes");

    // The row must be the ego's node set.
    velk::SharedNodes shared;
    kvr::netalgs::Ego resolved = rvEgo("a0");
    // No cache resolves this ego, so its index is set by hand. Index 0 would be a valid row of the
    // 3 x 4 graph, so the mismatch of node sets alone must cause the exception.
    resolved.index = 0;
    EXPECT_EQ(caught([&] { shared.compute(ak, Graph(kvr::GraphID(rvKnowledge, rvAgents, "x"), 3, 4), resolved); }),
              "Row nodeset must match the ego nodeset");
}

TEST_F(RoleViewEgoCache, TwoSquareGraphsSumIntoTheUnion)
{
    Network network = rvecBase();
    rvAddGraph(network, rvAgents, rvAgents, "g0", {{0, 1, 1}, {2, 1, 1}});
    rvAddGraph(network, rvAgents, rvAgents, "g1", {{0, 1, 2}, {3, 1, 4}, {2, 1, 1}});
    auto cache = makeEgoCache(network, rvEgo("a0"));
    const auto g0 = rvStored(*cache, role_view::measures::SharedNodes(kvr::GraphID(rvAgents, rvAgents, "g0")));
    const auto g1 = rvStored(*cache, role_view::measures::SharedNodes(kvr::GraphID(rvAgents, rvAgents, "g1")));
    EXPECT_EQ(g0, (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(g1, (std::vector<float>{0, 0, 1, 1}));
    // The union values add up the per-graph results and are not computed on the summed matrix. For
    // a2 that is 1 + 1 = 2, while the summed graph has a single shared column, a1, and would give
    // 1.
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodes(cache->egoUnionGraphId)),
              (std::vector<float>{0, 0, 2, 1}));
    // The same rule holds for weights: a2 gets min(1, 1) + min(2, 1) = 2 and a3 gets min(2, 4) =
    // 2. On the summed weights a3 would get min(3, 4) = 3.
    EXPECT_EQ(rvStored(*cache, role_view::measures::SharedNodesWeighted(cache->egoUnionGraphId)),
              (std::vector<float>{0, 0, 2, 2}));
}

TEST_F(RoleViewEgoCache, SimilarityOfAOneColumnGraphIsZero)
{
    // With one column a row equals its own mean, so its variance is 0 and a correlation would
    // divide by zero. The scores must be 0, not NaN.
    Graph graph(kvr::GraphID(rvAgents, rvKnowledge, "one"), 3, 1);
    graph.setEdge(0, 0, 1);
    graph.setEdge(1, 0, 2);
    std::vector<float> scores;
    role_view::measures::computeSimilarNodeScore(graph, 0, scores);
    EXPECT_EQ(scores, (std::vector<float>{0, 0, 0}));
}

// Counts, weights and similarity of a random weighted agent x knowledge
// graph against NumPy.
TEST_F(RoleViewEgoCache, RandomGraphAgainstNumpy)
{
    const int agents = 9;
    const int knowledge = 7;
    std::mt19937 random(72);
    std::uniform_real_distribution<float> weight(0.5f, 4.0f);
    std::bernoulli_distribution present(0.45);
    Network network =
        report_test::makeNetwork("net", {{rvAgents, rvNames("a", agents)}, {rvKnowledge, rvNames("k", knowledge)}});
    Edges edges;
    std::string matrix = "[";
    for (int i = 0; i < agents; ++i) {
        matrix += "[";
        for (int j = 0; j < knowledge; ++j) {
            float w = 0;
            // Row 5 stays empty: a row without variance.
            if (i != 5 && present(random)) {
                // Rounds down to quarters: 2.7 becomes 10.8, then 10, then 2.5. Quarters are exact
                // in float and in the six decimals of std::to_string, so Python sees the same
                // numbers. The smallest weight stays 0.5, so a link is never mistaken for an
                // absent one by the m > 0 test.
                w = static_cast<float>(static_cast<int>(weight(random) * 4)) / 4.0f;
                edges.emplace_back(i, j, w);
            }
            matrix += std::to_string(w) + (j + 1 < knowledge ? "," : "");
        }
        matrix += i + 1 < agents ? "]," : "]";
    }
    matrix += "]";
    rvAddGraph(network, rvAgents, rvKnowledge, "ak", edges);
    for (int ego : {0, 3}) {
        auto cache = makeEgoCache(network, rvEgo("a" + std::to_string(ego)));
        // Python prints counts, then weights, then similarities, one value per agent each, so
        // agent v is found at v, 9 + v and 18 + v. The std test avoids the NaN that corrcoef
        // returns for a constant row such as row 5.
        const std::string out = test_support::runPython(
            "import numpy as np\n"
            "m = np.array(" + matrix + ", dtype=float)\n"
            "e = " + std::to_string(ego) + "\n"
            "b = m > 0\n"
            "counts = [0 if v == e else int(np.sum(b[e] & b[v])) for v in range(len(m))]\n"
            "weights = [0 if v == e else float(np.sum(np.where(b[e] & b[v], np.minimum(m[e], m[v]), 0)))"
            " for v in range(len(m))]\n"
            "sims = []\n"
            "for v in range(len(m)):\n"
            "    if v == e or np.std(m[v]) == 0 or np.std(m[e]) == 0:\n"
            "        sims.append(0.0)\n"
            "    else:\n"
            "        sims.append(float(np.corrcoef(m[e], m[v])[0, 1]))\n"
            "print(' '.join(str(x) for x in counts + weights + sims))\n");
        const std::vector<double> expected = rvNumbers(out);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(3 * agents));
        const kvr::GraphID ak(rvAgents, rvKnowledge, "ak");
        const auto counts = rvStored(*cache, role_view::measures::SharedNodes(ak));
        const auto weights = rvStored(*cache, role_view::measures::SharedNodesWeighted(ak));
        std::vector<float> sims;
        role_view::measures::computeSimilarNodeScore(cache->egoByAlterGraph, ego, sims);
        ASSERT_EQ(counts.size(), static_cast<std::size_t>(agents));
        ASSERT_EQ(sims.size(), static_cast<std::size_t>(agents));
        for (int v = 0; v < agents; ++v) {
            EXPECT_FLOAT_EQ(counts[v], expected[v]) << v;
            EXPECT_NEAR(weights[v], expected[agents + v], 1e-5) << v;
            EXPECT_NEAR(sims[v], expected[2 * agents + v], 1e-5) << v;
        }
    }
}
