// The bridge's socio-cultural map algorithm without a JVM: its per-task hook
// turns each fit into an output network, in task order on one worker thread,
// and a run repeats exactly after reseeding the shared generator.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/random_init.h"
#include "velkJni/jni_socio_cultural_map.h"

namespace {

using ScmjGraph = jni::scm::Graph;
using ScmjNet = jni::EngineNetwork;

// Six agents by six locations, every row and column used.
ScmjGraph scmjFrequencies()
{
    // A zero here means no link. The fill loop skips zeros, so row 0 stores four cells, in columns
    // 0, 1, 3 and 5.
    const float cells[6][6] = {{5, 1, 0, 2, 0, 1}, {1, 6, 2, 0, 1, 0}, {0, 2, 7, 1, 0, 2},
                               {3, 0, 1, 5, 2, 0}, {0, 1, 0, 2, 6, 3}, {1, 0, 2, 0, 3, 4}};
    ScmjGraph g(6, 6);
    // The name "Frequencies" matters beyond this function: the first test looks the input graph up
    // in each output network under that id.
    g.id = kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"),
                        kvr::NodeSetID(kvr::NodeSetType("location"), "location"), "Frequencies");
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            if (cells[r][c] != 0) g.setEdge(r, c, cells[r][c]);
    return g;
}

// The input keeps only a pointer to g, so the caller's graph must outlive both the input and the
// algorithm built from it.
jni::scm::WorkerInput scmjInput(const ScmjGraph& g, int dimensions, unsigned maxIterations)
{
    jni::scm::WorkerInput input;
    input.graph = &g;
    input.modelType = kvr::graphalgs::scm::Levine;
    input.dimensions = dimensions;
    input.parameters.maxIterations = maxIterations;
    return input;
}

// Names are compared in lower case. A missing attribute records a failure and returns -1, which no
// expected value here equals, so the caller can go on without crashing.
double scmjProperty(const ScmjNet& network, const std::string& name)
{
    for (const CAttribute& attribute : network.properties)
        if (kvr::string_lowercase(attribute.name) == kvr::string_lowercase(name))
            return attribute.data.number;
    ADD_FAILURE() << "no network attribute " << name;
    return -1;
}

// Every graph's stored cells and every node attribute value, as text.
std::string scmjDescribe(const ScmjNet& network)
{
    std::ostringstream out;
    // Nine significant digits are enough to tell any two different floats apart. Doubles that
    // differ only beyond the ninth digit print alike.
    out.precision(9);
    for (const CNodeSet& nodeSet : network.nodeSets) {
        out << "nodeset " << nodeSet.id.id << ' ' << nodeSet.nodeIds.size() << '\n';
        for (const auto& column : nodeSet.nodeAttributes) {
            out << "  " << column.first.name << ':';
            for (int node = 0; node < column.second.nodeCount; ++node)
                out << ' ' << column.second.getValueAsString(node);
            out << '\n';
        }
    }
    for (const ScmjGraph& g : network.graphs) {
        out << "graph " << g.id.id << ' ' << g.rows() << 'x' << g.cols() << '\n';
        for (int r = 0; r < g.rows(); ++r) {
            const auto& row = g.edges.row(r);
            for (std::size_t k = 0; k < row.size(); ++k)
                out << ' ' << r << ',' << row.index(k) << '=' << row.value(k);
        }
        out << '\n';
    }
    for (const CAttribute& attribute : network.properties)
        out << attribute.name << '=' << attribute.data.number << '\n';
    return out.str();
}

std::vector<ScmjNet> scmjRun(const ScmjGraph& g, int dimensions, unsigned maxIterations, long seed)
{
    // The generator is shared by the whole process, so it is reseeded right before the run.
    // Otherwise the draws would depend on which tests ran earlier.
    CRandomInit::RandomReseed(seed);
    const jni::scm::WorkerInput input = scmjInput(g, dimensions, maxIterations);
    jni::scm::Algorithm algorithm(input);
    // With one worker the tasks draw from the shared generator one after another. More workers
    // could interleave their draws, and neither the order of results nor their values would be
    // fixed.
    algorithm.threadCount = 1;
    // The first list holds the Minkowski values and the second the attenuations, giving 2 x 3 = 6
    // fits. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    EXPECT_TRUE(algorithm.run({1.0f, 2.0f}, {0.5f, 1.0f, 1.5f})) << algorithm.errorMessage();
    // The networks are copied out because the algorithm, a local object, ends with this function.
    return std::vector<ScmjNet>(algorithm.result.begin(), algorithm.result.end());
}

}  // namespace

TEST(JniSocioCulturalMap, OneWorkerPublishesTheFitsInTaskOrder)
{
    const ScmjGraph g = scmjFrequencies();
    const std::vector<ScmjNet> networks = scmjRun(g, 2, 20, 17);
    // Attenuation varies fastest: task i uses Minkowski value i / 3 and attenuation i % 3. Task 4
    // is therefore {2, 1}.
    const std::vector<std::pair<double, double> > expected = {{1, 0.5}, {1, 1}, {1, 1.5},
                                                              {2, 0.5}, {2, 1}, {2, 1.5}};
    ASSERT_EQ(networks.size(), expected.size());
    for (std::size_t i = 0; i < networks.size(); ++i) {
        EXPECT_DOUBLE_EQ(scmjProperty(networks[i], "Minkowski"), expected[i].first) << i;
        EXPECT_DOUBLE_EQ(scmjProperty(networks[i], "Attenuation"), expected[i].second) << i;
        const ScmjNet& network = networks[i];
        for (const char* id : {"Frequencies", "Frequencies-Fitted", "Attenuated Distance", "ChiSquare Error"})
            EXPECT_NE(network.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), id), false),
                      network.graphs.end())
                << id;
        // The copied frequency graph brings node sets of nodes "1" to "6".
        const auto agent = network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), "agent"), true);
        // Fatal on purpose, since the lines below index nodes 0 and 5.
        ASSERT_EQ(agent->nodeIds.size(), 6u);
        EXPECT_EQ(std::string(agent->nodeIds[0]), "1");
        EXPECT_EQ(std::string(agent->nodeIds[5]), "6");
    }
}

TEST(JniSocioCulturalMap, ReseedingRepeatsTheRun)
{
    const ScmjGraph g = scmjFrequencies();
    const std::vector<ScmjNet> first = scmjRun(g, 2, 20, 4242);
    const std::vector<ScmjNet> second = scmjRun(g, 2, 20, 4242);
    const std::vector<ScmjNet> other = scmjRun(g, 2, 20, 4243);
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(scmjDescribe(first[i]), scmjDescribe(second[i])) << i;
    ASSERT_EQ(other.size(), first.size());
    // One differing fit is enough to show that the seed reaches the results.
    EXPECT_NE(scmjDescribe(first[0]), scmjDescribe(other[0]));
}

TEST(JniSocioCulturalMap, AFitWithoutIterationsYieldsNothing)
{
    const ScmjGraph g = scmjFrequencies();
    // scmjRun also expects run() to return true, so zero iterations count as success with an empty
    // result, not as an error.
    EXPECT_TRUE(scmjRun(g, 2, 0, 1).empty());
}

TEST(JniSocioCulturalMap, AFailedOutputFailsTheRun)
{
    const ScmjGraph g = scmjFrequencies();
    // Four dimensions exceed the output's limit of three. The iteration count must not be zero,
    // because such a run succeeds with nothing to output.
    const jni::scm::WorkerInput input = scmjInput(g, 4, 5);
    jni::scm::Algorithm algorithm(input);
    EXPECT_FALSE(algorithm.run({1.0f}, {1.0f, 2.0f}));
    EXPECT_EQ(algorithm.errorMessage(), "Socio-cultural map output supports at most 3 dimensions.");
}
