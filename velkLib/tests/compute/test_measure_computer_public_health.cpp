/*
 * Checks the computer that answers the single id "densityPublicHealth" by computing an ordinary
 * "density" over four networks named in its own input. The tests cover which ids it accepts, what
 * that inner input holds, how the inner answer decides the outer one, and what construction
 * demands of the catalogue. Requests carry the whole meta-matrix as input, and codes read as 1
 * done, 0 failed and 2 not this computer's id.
 */
#include <gtest/gtest.h>

#include <set>

#include "compute_test_support.h"
#include "kelvra/kvr_exception.h"
#include "velk/compute/measure_computer_public_health.h"
#include "velk/netcache/net_cache.h"

using compute_test::addGraph;
using compute_test::nodeset;

namespace {

const kvr::NodeSetID AGENT = nodeset("agent", "agent");
const kvr::NodeSetID KNOWLEDGE = nodeset("knowledge", "knowledge");

// A public-health organisation with only its "knowledge" network.
INetCache::Network knowledgeOnly()
{
    // One link in a 2 x 2 network is enough: the tests look at return codes and at agreement with
    // the main computer, not at a fixed density.
    INetCache::Network net;
    net.addNodeSet(AGENT, 2);
    net.addNodeSet(KNOWLEDGE, 2);
    addGraph(net, AGENT, KNOWLEDGE, "knowledge", {{{0, 0}, 1}});
    return net;
}

MeasureKey overallKey(const std::string& id)
{
    velk::Measure::Input input;
    // Marks a request on the organisation as a whole; no graph is named, since the computer brings
    // its own list of networks.
    input.metaMatrix = true;
    return MeasureKey(id, input);
}

}  // namespace

TEST(MeasureComputerPublicHealth, ServesOnlyDensityPublicHealth)
{
    const CMeasureScript& catalogue = compute_test::catalogue();
    MeasureComputerPublicHealth computer(catalogue);
    CNetCache cache(catalogue, knowledgeOnly());
    IMeasureComputer::Result result;

    EXPECT_EQ(computer.createDerivedData(cache, overallKey("densityPublicHealth")), 1);
    EXPECT_EQ(computer.createDerivedData(cache, overallKey("density")), 2);
    // Differs from the accepted id only in one lower-case letter, so ids must match exactly here
    // as well as in computeMeasure().
    EXPECT_EQ(computer.createDerivedData(cache, overallKey("densityPublichealth")), 2);

    // Ids of the main computer, other spellings: not this computer's.
    for (const char* id : {"density", "densityPublichealth", "DensityPublicHealth", "weakComponentCount"}) {
        EXPECT_EQ(computer.computeMeasure(cache, overallKey(id), result), 2) << id;
        // Checked after each id, because all of them share one result: a refused request must not
        // leave anything behind.
        EXPECT_TRUE(result.empty());
    }
}

TEST(MeasureComputerPublicHealth, DensityInputNamesTheFourNetworksByIdentifierAlone)
{
    MeasureComputerPublicHealth computer(compute_test::catalogue());
    const velk::Measure::Input& input = computer.getDensityInput();
    std::set<std::string> names;
    for (const kvr::GraphID& graph : input.graphs) {
        names.insert(graph.id);
        // Source and target types stay empty, so a network is described by its identifier alone
        // and not by the node sets it joins.
        EXPECT_TRUE(graph.type.source.type.empty());
        EXPECT_TRUE(graph.type.target.type.empty());
    }
    // Comparing whole sets makes the order of the graphs irrelevant, yet a missing or an
    // additional name still fails.
    EXPECT_EQ(names, (std::set<std::string>{"Information Exchange", "Knowledge", "Resources Available",
                                            "Task Assigned"}));
    EXPECT_TRUE(input.nodesets.empty());
    EXPECT_TRUE(input.parameters.empty());
}

TEST(MeasureComputerPublicHealth, AnswersWhatTheInnerDensityAnswers)
{
    // The pooled "density" is computed by the main computer's graph-level
    // stage; as long as that stage does not serve it, the request fails
    // (0) rather than being passed on, and it is never reported as computed.
    const CMeasureScript& catalogue = compute_test::catalogue();
    MeasureComputerPublicHealth computer(catalogue);
    CNetCache cache(catalogue, knowledgeOnly());
    compute_test::RecordingLogger logger;
    cache.addLogger(&logger);

    IMeasureComputer::Result result;
    MeasureComputerMain main(catalogue.measures);
    // The same input the computer uses internally, so this direct call to the main computer gives
    // the answer to compare with.
    MeasureKey density("density", computer.getDensityInput());
    IMeasureComputer::Result inner;
    const int innerCode = main.computeMeasure(cache, density, inner);
    const int code = computer.computeMeasure(cache, overallKey("densityPublicHealth"), result);
    // The expectation follows the main computer's actual answer instead of a fixed code, so the
    // test holds whether or not "density" is served.
    if (innerCode == 1) {
        ASSERT_EQ(code, 1);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].key.id, "densityPublicHealth");
        // The two values sit under different keys: the outer one under the public-health id, the
        // inner one under "density" with the four-network input.
        EXPECT_EQ(result[0].value.graphLevel, inner.get(density)->value.graphLevel);
    } else {
        // Any inner answer other than 1 becomes 0. Passing on a 2 would say the id is not this
        // computer's, although it is.
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(result.empty());
    }
    // The cache's loggers hear nothing of the inner computation.
    IMeasureComputer::Result viaCache;
    // Goes through the cache this time, since its loggers are what the next check is about.
    cache.computeMeasure(cache, overallKey("densityPublicHealth"), viaCache);
    // The blank after "density" is deliberate: it keeps events about "densityPublicHealth" from
    // matching.
    for (const std::string& event : logger.events) EXPECT_EQ(event.find("density "), std::string::npos) << event;
}

TEST(MeasureComputerPublicHealth, NeedsThePublicHealthReportEntry)
{
    CMeasureScript empty;
    try {
        MeasureComputerPublicHealth computer(empty);
        // Reached only if the constructor accepts the empty catalogue; without it, a missing
        // exception would let the test pass silently.
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        // The full text is compared, so rewording the message or renaming the report id breaks
        // this test.
        EXPECT_STREQ(e.what(), "Unrecognized report id = publicHealth");
    }
}
