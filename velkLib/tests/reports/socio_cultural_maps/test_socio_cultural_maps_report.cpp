// The socio-cultural maps report inside the library: its parameters, the
// grid of fits over a seeded two-mode fixture (progress, summary and best
// networks, cancellation, repeatability, publishing), several networks, and
// the printed sections against NumPy and SciPy figures computed at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

#include "../../../src/reports/socio_cultural_maps/velkreports_socio_cultural_maps_support.h"
#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "kelvra/streams/markup_text.h"
#include "kelvra/string_utils.h"
#include "test_support/python_runner.h"
#include "velk/attributes/attributes.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"

using namespace report_test;

namespace {

namespace kscm = kvr::graphalgs::scm;

// Parameters of the report entry as attributes of <input>.
std::string scmInput(const std::string& attributes)
{
    return "<parameters><input " + attributes + "/></parameters>";
}

const std::string kScmDefaults =
    "modelType='Levine' frequencyGraphId='freq' dimensions='2' minkowskiPowerValues='1,2' "
    "attenuationValues='[0.5]' cellRepetitions='3' randomSeed='7'";

// Six agents by four events, seeded values 1 .. 5 with a few empty cells.
Network scmFixture(const std::string& id, const std::string& prefix = "a")
{
    // Only the agents take the prefix; the events are e0 to e3 in each fixture. Two networks made
    // with different prefixes can therefore be told apart by their agent names alone.
    Network network = makeNetwork(id, {{nodeset("agent", "agent"), {prefix + "0", prefix + "1", prefix + "2",
                                                                     prefix + "3", prefix + "4", prefix + "5"}},
                                       {nodeset("event", "event"), {"e0", "e1", "e2", "e3"}}});
    auto graph = network.addGraph(kvr::GraphID(nodeset("agent", "agent"), nodeset("event", "event"), "freq"));
    // A cell stays empty when i + 2j is a multiple of 5, which leaves out (0,0), (1,2), (3,1),
    // (4,3) and (5,0) and sets the other 19. The weights depend only on the indices, so each call
    // builds the same data: cell (1,0) gets 1 + 7 % 5 = 3.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            if ((i + 2 * j) % 5 != 0) graph->setEdge(i, j, static_cast<float>(1 + (i * 7 + j * 3) % 5));
    return network;
}

// Stands in for the progress display and doubles as the cancel switch. It keeps each message and
// percentage in call order, and the number of messages so far decides when the run is reported as
// cancelled.
class ScmRecordingProgress : public velk::CProgress {
public:
    ScmRecordingProgress() : velk::CProgress(&sink) {}
    // A negative cancelAfter means no cancellation. Otherwise the answer turns true once that many
    // updates have arrived and stays true: 0 cancels before the first fit, 2 after the second
    // update.
    bool isCancelled() override { return cancelAfter >= 0 && static_cast<int>(messages.size()) >= cancelAfter; }
    void update(const std::string& message, int value) override
    {
        messages.push_back(message);
        percentages.push_back(value);
    }
    std::ostringstream sink;
    std::vector<std::string> messages;
    std::vector<int> percentages;
    int cancelAfter = -1;
};

// The report with its protected parts reachable.
class ScmProbe : public CReportSocioCulturalMaps {
public:
    using CReportSocioCulturalMaps::CReportSocioCulturalMaps;
    using CReportSocioCulturalMaps::parameters;
    using CReportSocioCulturalMaps::publishBestNetwork;
    using CReportSocioCulturalMaps::publishSummaryNetwork;
    using CReportSocioCulturalMaps::results;
    using CReportRankedEntity::colorValues;
    using CReportRankedEntity::maxRank;
    using CReportRankedEntity::printValueSummaries;
};

// Keeps the network's own order, because the tests compare the whole list and so check the
// sequence as well as the names.
std::vector<std::string> scmNodesetIds(const Network& network)
{
    std::vector<std::string> ids;
    for (const CNodeSet& nodes : network.nodeSets) ids.push_back(nodes.id.id);
    return ids;
}

std::vector<std::string> scmGraphIds(const Network& network)
{
    std::vector<std::string> ids;
    for (const auto& graph : network.graphs) ids.push_back(graph.id.id);
    return ids;
}

std::size_t scmCount(const std::string& text, const std::string& part)
{
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A network's content as text, to compare two runs.
std::string scmDump(const Network& network)
{
    // The id, the node sets and then each graph with its typed id go into one string. Two networks
    // compare equal only if their order agrees as well as their content, which is what the
    // repeatability check needs.
    std::ostringstream out;
    out << network.id << "\n";
    for (const CNodeSet& nodes : network.nodeSets) nodes.dump(out);
    for (const auto& graph : network.graphs) {
        out << graph.id.toStringWithType() << "\n";
        graph.dump(out, false);
    }
    return out.str();
}

// Builds probes from generated scripts and drives them over networks. The reports are locals of
// the test bodies, so the listener they point to, a member here, outlives them.
class SocioCulturalMapsReport : public ReportFixture {
protected:
    // Parses a one-report script and returns a probe wired to the fixture's stream manager, asset
    // folder and progress listener. It neither parses the parameters nor opens the report; a test
    // does that itself or calls run. The text in extra lands after the parameters, inside the
    // report element.
    std::unique_ptr<ScmProbe> make(const std::string& attributes, const std::string& formats = "<format>text</format>",
                                   const std::string& stem = "scm", const std::string& extra = "")
    {
        // This has to come before the probe is built, since the constructor is handed the script
        // that parseScript leaves in the fixture.
        parseScript("<report id='socioCulturalMaps' filename='" + out(stem) + "'><formats>" + formats + "</formats>" +
                    scmInput(attributes) + extra + "</report>");
        auto report = std::make_unique<ScmProbe>(catalogue, *script);
        report->streamManager = &manager;
        report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
        // Reports made in the same test share this listener, and nothing resets it. After a second
        // run its lists hold the updates of both, so progress must be checked before another
        // report runs, or that report given a listener of its own.
        report->progressListener = &progress;
        return report;
    }

    // Takes the report through its whole life: open once, append each network in the given order,
    // close. Each cache lives only for its own append, so what the tests read afterwards must be
    // held by the report or written to the page.
    void run(ScmProbe& report, const std::vector<Network>& networks)
    {
        report.open();
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            report.append(cache);
        }
        report.close();
        // Done before returning, because a test may read the finished page file as soon as run is
        // over.
        manager.clear();
    }

    ScmRecordingProgress progress;
};

// Calls parseParameters directly, with no network and no open, so each failure text comes from
// parsing alone.
TEST_F(SocioCulturalMapsReport, Parameters)
{
    // An empty failure marks a case that must parse, and only then are the model, powers and
    // dimensions compared; in the failing cases those fields are fillers. The accepted inputs
    // cover mixed separators and brackets ('[1, 2 3]' gives 1, 2, 3), a fraction cut to a whole
    // number (2.9 gives 2), empty lists, and short, extended or upper-case model names. A missing
    // or empty model name means Levine. Some failing cases omit further attributes too, so they
    // also fix which problem is reported first.
    const struct {
        std::string attributes;
        std::string failure;
        kscm::ModelType model;
        std::vector<double> powers;
        unsigned dimensions;
    } cases[] = {
        {"frequencyGraphId='freq' dimensions='2' minkowskiPowerValues='[1, 2 3]' attenuationValues='' "
         "cellRepetitions='1' randomSeed='1'",
         "", kscm::Levine, {1, 2, 3}, 2},
        {"modelType='' dimensions='2.9' minkowskiPowerValues='' attenuationValues='1' cellRepetitions='1' randomSeed='1'",
         "", kscm::Levine, {}, 2},
        {"modelType='lev' dimensions='1' minkowskiPowerValues='2' attenuationValues='1' cellRepetitions='1' "
         "randomSeed='1'",
         "", kscm::Levine, {2}, 1},
        {"modelType='L' dimensions='3' minkowskiPowerValues='2' attenuationValues='1' cellRepetitions='1' "
         "randomSeed='1'",
         "", kscm::Levine, {2}, 3},
        {"modelType='Levine2' dimensions='1' minkowskiPowerValues='2' attenuationValues='1' cellRepetitions='1' "
         "randomSeed='1'",
         "", kscm::Levine, {2}, 1},
        {"modelType='MORGAN' dimensions='1' minkowskiPowerValues='2' attenuationValues='1' cellRepetitions='1' "
         "randomSeed='1'",
         "", kscm::Morgan, {2}, 1},
        {"modelType='m' dimensions='1' minkowskiPowerValues='2' attenuationValues='1' cellRepetitions='1' "
         "randomSeed='1'",
         "", kscm::Morgan, {2}, 1},
        {"modelType='Gauss' dimensions='1'", "Unrecognized SCM model type Gauss", kscm::Levine, {}, 0},
        {"modelType='lev' minkowskiPowerValues='2'", "<input> has no attribute: dimensions", kscm::Levine, {}, 0},
        {"dimensions='0'", "The socio-cultural map dimensions must be 1, 2 or 3: 0", kscm::Levine, {}, 0},
        {"dimensions='4'", "The socio-cultural map dimensions must be 1, 2 or 3: 4", kscm::Levine, {}, 0},
        {"dimensions='-1'", "The socio-cultural map dimensions must be 1, 2 or 3: -1", kscm::Levine, {}, 0},
        // A count that would wrap (a negative one to a near-endless run).
        {"dimensions='1' minkowskiPowerValues='2' attenuationValues='1' cellRepetitions='-3' randomSeed='1'",
         "The socio-cultural map cell repetitions must be a count from 0 to 4294967295: -3", kscm::Levine, {}, 0},
        {"dimensions='1' minkowskiPowerValues='2' attenuationValues='1' cellRepetitions='4294967296' "
         "randomSeed='1'",
         "The socio-cultural map cell repetitions must be a count from 0 to 4294967295: 4294967296", kscm::Levine,
         {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto report = make(c.attributes);
        const std::string failure = caught([&] { report->parseParameters(); });
        if (!c.failure.empty()) {
            EXPECT_EQ(failure, c.failure);
            continue;
        }
        // The text that caught returns when nothing was thrown. This is an ASSERT because the
        // parameters below mean nothing after a failed parse.
        ASSERT_EQ(failure, "(no exception)");
        EXPECT_EQ(report->parameters.modelType, c.model);
        EXPECT_EQ(report->parameters.minkowskiPowers, c.powers);
        EXPECT_EQ(report->parameters.dimensions, c.dimensions);
        // None of the cases sets these two attributes, so this checks that both are off by
        // default.
        EXPECT_FALSE(report->parameters.ignoreZeroFrequencies);
        EXPECT_FALSE(report->publishBestNetwork);
    }

    // Built by hand because make always writes an input element, and this case needs a parameters
    // element without one.
    parseScript("<report id='socioCulturalMaps' filename='" + out("scm") +
                "'><formats><format>text</format></formats><parameters/></report>");
    ScmProbe noInput(catalogue, *script);
    EXPECT_EQ(caught([&] { noInput.parseParameters(); }), "<parameters> has no <input> child");

    // Mixes the accepted spellings of a flag: YES, true and True switch on, no switches off. Only
    // the summary is asked for, so the best network's flag must stay off, which shows that the two
    // are read separately.
    auto flags = make(kScmDefaults + " ignoreZeroFrequencies='YES' invertFrequencies='true' "
                                     "allowNegativeMultipliers='no' publishSummaryNetwork='True'");
    flags->parseParameters();
    EXPECT_TRUE(flags->parameters.ignoreZeroFrequencies);
    EXPECT_TRUE(flags->parameters.invertFrequencies);
    EXPECT_FALSE(flags->parameters.allowNegativeMultipliers);
    EXPECT_TRUE(flags->publishSummaryNetwork);
    EXPECT_FALSE(flags->publishBestNetwork);
    EXPECT_EQ(flags->parameters.attenuations, (std::vector<double>{0.5}));
    EXPECT_EQ(flags->parameters.cellRepetitions, 3u);
    EXPECT_EQ(flags->parameters.randomSeed, 7);
}

TEST_F(SocioCulturalMapsReport, FitsTheGrid)
{
    auto report = make(kScmDefaults);
    run(*report, {scmFixture("net")});

    // One update follows each fit, with the percentage rounded down: fit 1 of 6 is 16.7 and
    // reported as 16, fit 4 is 66.7 and reported as 66. The messages show the order, with all
    // repetitions of power 1 before power 2.
    EXPECT_EQ(progress.percentages, (std::vector<int>{16, 33, 50, 66, 83, 100}));
    EXPECT_EQ(progress.messages,
              (std::vector<std::string>{"Minkowski power 1, attenuation 0.5", "Minkowski power 1, attenuation 0.5",
                                        "Minkowski power 1, attenuation 0.5", "Minkowski power 2, attenuation 0.5",
                                        "Minkowski power 2, attenuation 0.5", "Minkowski power 2, attenuation 0.5"}));

    ASSERT_EQ(report->results.size(), 1u);
    const scm::Result& result = report->results.begin()->second;
    EXPECT_EQ(result.dimension, 2);
    const Network& summary = result.summaryNetwork;
    EXPECT_EQ(summary.id, "SCM-Output Summary");
    EXPECT_EQ(scmNodesetIds(summary),
              (std::vector<std::string>{"Minkowski", "Attenuation", "SCM Best Nodes", "Input Parameters"}));
    EXPECT_EQ(summary.nodeSets.front().nodeIds, (std::vector<kvr::string_lowercase>{"1", "2"}));
    EXPECT_EQ(scmGraphIds(summary), (std::vector<std::string>{"Chi-Square Min", "Chi-Square Stddev",
                                                               "DegreesOfFreedom", "Dispersion", "Z-Score"}));
    // One row for each Minkowski power and one column for each attenuation, so this grid gives 2 x
    // 1 in each graph.
    for (const auto& graph : summary.graphs) {
        EXPECT_EQ(graph.rows(), 2);
        EXPECT_EQ(graph.cols(), 1);
    }
    // Ten SCM nodes: the six agents, then the four events.
    const CNodeSet& scmNodes = *std::next(summary.nodeSets.begin(), 2);
    ASSERT_EQ(scmNodes.nodeIds.size(), 10u);
    // The ids carry the node set as a prefix, while the display names carry it in brackets. Index
    // 9 is the last event, after six agents (0 to 5) and e0 to e2 (6 to 8).
    EXPECT_EQ(scmNodes.nodeIds[0], "agent::a0");
    EXPECT_EQ(scmNodes.getNodeName(9), "e3 (event)");
    EXPECT_EQ(result.coordinates.x.size(), 10u);
    // Each unordered pair of the ten nodes is counted once: 10 * 9 / 2 = 45.
    EXPECT_EQ(result.coordinateStats.statistics.count, 45);

    const Network& best = result.bestNetwork;
    // Which power wins depends on the random starts, so either is accepted here. The next check
    // then ties the name to the power in the statistics, so the two cannot disagree.
    EXPECT_TRUE(best.id == "SCM-Output M=1 A=0.5" || best.id == "SCM-Output M=2 A=0.5") << best.id;
    EXPECT_EQ(best.id, "SCM-Output M=" + kvr::util::toString(result.bestStatistics.minkowskiPower) + " A=0.5");
    EXPECT_EQ(best.nodeSets.back().id.id, "Input Parameters");
    EXPECT_EQ(scmGraphIds(best), (std::vector<std::string>{"Frequencies", "Frequencies-Fitted", "Attenuated Distance",
                                                            "ChiSquare Error"}));
    // The overview's figures are the best network's statistics node set.
    std::vector<float> values;
    // The six values have a fixed order, which the expected array below repeats. They are read
    // back as float, so the double statistics are narrowed before the comparison.
    velk::attributes::getNodeValues<float>(best.nodeSets.front(), "Value", values);
    ASSERT_EQ(values.size(), 6u);
    const kscm::FitStatistics& stats = result.bestStatistics;
    const double expected[] = {stats.minkowskiPower, stats.attenuation, stats.chiSquare,
                               stats.degreesOfFreedom, stats.zScore, stats.dispersion};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(values[i], static_cast<float>(expected[i])) << i;
    // The best cell's minimum is the best chi-square.
    const int bestRow = stats.minkowskiPower == 1 ? 0 : 1;
    EXPECT_FLOAT_EQ(scm::safeGetEdgeValue(summary, scm::network::ChiSquareMin, bestRow, 0),
                    static_cast<float>(result.bestRunStatistics.min));
    // These statistics cover the winning cell only, so the count is its three repetitions and not
    // the six fits of the whole grid.
    EXPECT_EQ(result.bestRunStatistics.count, 3);

    // The same seed again gives the same networks.
    auto again = make(kScmDefaults);
    run(*again, {scmFixture("net")});
    const scm::Result& second = again->results.begin()->second;
    // Compares full dumps, so a change in any dumped id, attribute or weight shows up, not only a
    // different winner.
    EXPECT_EQ(scmDump(second.summaryNetwork), scmDump(summary));
    EXPECT_EQ(scmDump(second.bestNetwork), scmDump(best));
    // Neither publish flag is set in the defaults, so the networks stay in the results and none is
    // handed on as output.
    EXPECT_TRUE(report->outputNetworks.empty());
}

// The order matters as well as the presence: the summary must be the first output and the best
// network the second.
TEST_F(SocioCulturalMapsReport, PublishesSummaryBeforeBest)
{
    auto report = make(kScmDefaults + " publishSummaryNetwork='true' publishBestNetwork='yes'");
    run(*report, {scmFixture("net")});
    ASSERT_EQ(report->outputNetworks.size(), 2u);
    EXPECT_EQ(report->outputNetworks[0].id, "SCM-Output Summary");
    // Only the 13 characters up to the equals sign are compared, since the winning power that
    // follows is not fixed by this test.
    EXPECT_EQ(report->outputNetworks[1].id.substr(0, 13), "SCM-Output M=");
}

// Covers a run stopped part of the way, which keeps what it has, and one stopped before the first
// fit, which has nothing to keep and must fail without publishing.
TEST_F(SocioCulturalMapsReport, Cancellation)
{
    // Two updates are both repetitions of power 1, so the third repetition and the whole of power
    // 2 are not run. Row 0 of the summary is filled and row 1 keeps its starting values.
    progress.cancelAfter = 2;
    auto report = make(kScmDefaults);
    run(*report, {scmFixture("net")});
    EXPECT_EQ(progress.percentages, (std::vector<int>{16, 33}));
    const scm::Result& result = report->results.begin()->second;
    const Network& summary = result.summaryNetwork;
    // With no fit in the cell, the minimum is still infinity, so it cannot win as the best
    // chi-square. The other four graphs read 0 there.
    EXPECT_TRUE(std::isinf(scm::safeGetEdgeValue(summary, scm::network::ChiSquareMin, 1, 0)));
    for (const kvr::GraphID* id : {&scm::network::ChiSquareStddev, &scm::network::DegreesOfFreedom,
                                   &scm::network::Dispersion, &scm::network::ZScore})
        EXPECT_EQ(scm::safeGetEdgeValue(summary, *id, 1, 0), 0.0f) << id->id;
    EXPECT_GT(scm::safeGetEdgeValue(summary, scm::network::DegreesOfFreedom, 0, 0), 0.0f);
    EXPECT_EQ(result.bestNetwork.id, "SCM-Output M=1 A=0.5");

    // Declared before the report that points to it, so that it is destroyed after it. A fresh
    // listener is needed because the fixture's already holds two messages.
    ScmRecordingProgress early;
    early.cancelAfter = 0;
    auto none = make(kScmDefaults + " publishSummaryNetwork='true' publishBestNetwork='true'", "<format>text</format>",
                     "none");
    none->progressListener = &early;
    // The steps of run are written out here because append is expected to throw, and the test has
    // to catch that and then look at the outputs.
    none->open();
    CNetCache cache(catalogue, scmFixture("net"));
    // Only the middle of the message is matched, which leaves the names around it open. Both
    // publish flags are on, so the empty output list shows that the failure comes before any
    // publishing.
    EXPECT_NE(caught([&] { none->append(cache); }).find(" does not contain the nodeset: "), std::string::npos);
    EXPECT_TRUE(none->outputNetworks.empty());
}

// Runs one report over two networks whose agents differ only in prefix, to show that the first
// network's nodes do not leak into the second page or its results.
TEST_F(SocioCulturalMapsReport, EachNetworkHasItsOwnPage)
{
    auto report = make(kScmDefaults, "<format>text</format>");
    run(*report, {scmFixture("first", "a"), scmFixture("second", "b")});
    const std::string page = readFile(out("scm.txt"));
    EXPECT_EQ(scmCount(page, "Input data: first"), 1u);
    EXPECT_EQ(scmCount(page, "Input data: second"), 1u);
    // Everything from the second heading to the end of the page. An agent named a0 in this part
    // would have been carried over from the first network.
    const std::string secondPage = page.substr(page.find("Input data: second"));
    EXPECT_EQ(secondPage.find("a0 (agent)"), std::string::npos);
    EXPECT_NE(secondPage.find("b0 (agent)"), std::string::npos);
    const scm::Result& result = report->results.begin()->second;
    const CNodeSet& scmNodes = *result.summaryNetwork.getNodeSet(scm::SCM_NODESET_ID, true);
    // After both appends the first entry of results describes the second network. If coordinates
    // piled up, there would be 20 of them for 10 nodes.
    EXPECT_EQ(result.coordinates.x.size(), scmNodes.nodeIds.size());
    EXPECT_EQ(scmNodes.nodeIds[0], "agent::b0");
}

// A hand-made result over one-mode nodes "n0" .. with the given x and y.
scm::Result scmHandResult(const std::vector<float>& x, const std::vector<float>& y, int dimension, double power,
                          unsigned maximum)
{
    // Fills just the parts that the print methods under test use, without running a fit. For two
    // or more dimensions y needs one value for each x; for one dimension it is ignored and may be
    // empty. No SCM-Z is set, even for three dimensions.
    scm::Result result;
    result.dimension = dimension;
    result.bestStatistics.minkowskiPower = power;
    CNodeSet rows(nodeset("agent", "agent"), static_cast<int>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) rows.setNodeId(static_cast<int>(i), "n" + std::to_string(i));
    rows.addAttributeVector("SCM-X", x);
    if (dimension >= 2) rows.addAttributeVector("SCM-Y", y);
    result.bestNetwork.addNodeSet(rows);
    // Starts with no nodes and takes over all rows together with their attributes. The coordinates
    // are read from this set and the distances from the coordinates, so these steps must stay in
    // this order.
    CNodeSet scmNodes(scm::SCM_NODESET_ID, 0);
    std::vector<int> all(x.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    scmNodes.copyAppend(rows, all);
    result.summaryNetwork.addNodeSet(scmNodes);
    result.coordinates.append(scmNodes);
    result.coordinateStats.compute(result.coordinates, maximum, power);
    return result;
}

// Tests the print methods one at a time on hand-made results, so the expected text does not depend
// on a fit.
class SocioCulturalMapsPages : public SocioCulturalMapsReport {
protected:
    // Parses the parameters here because these tests print without opening the report or appending
    // a network. The grid is two powers by two attenuations with four repetitions.
    std::unique_ptr<ScmProbe> pageReport(const std::string& model = "Levine", unsigned dimensions = 2)
    {
        auto report = make("modelType='" + model + "' frequencyGraphId='freq' dimensions='" +
                           std::to_string(dimensions) +
                           "' minkowskiPowerValues='1 2' attenuationValues='0.5,1' cellRepetitions='4' randomSeed='3'");
        report->parseParameters();
        // No network is appended that could supply the graph's node sets, so the full id is set by
        // hand, with agents on both sides like the hand-made nodes.
        report->parameters.frequencyGraphId =
            kvr::GraphID(nodeset("agent", "agent"), nodeset("agent", "agent"), "freq");
        return report;
    }
    // Runs one print method on a string stream and returns the flattened text. Expected strings
    // can then be written with single spaces between cells, whatever the column widths are.
    std::string print(const std::function<void(velk::utils::OutStream&)>& action)
    {
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        action(stream);
        return flatText(text.str());
    }
    // Formats a figure with the stream's own printDecimal, so expected texts follow the page's
    // rounding and need no edit if that format changes.
    std::string decimal(double value)
    {
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        stream.printDecimal(value);
        // Without the column padding, as flatText reads the pages.
        const std::string cell = text.str();
        // Cuts trailing blanks only. For a cell of nothing but blanks the search gives npos, and
        // npos + 1 wraps to 0, so the result is empty.
        return cell.substr(0, cell.find_last_not_of(' ') + 1);
    }
};

TEST_F(SocioCulturalMapsPages, ParametersAndResultParagraphs)
{
    for (const std::string model : {"Levine", "Morgan"}) {
        auto report = pageReport(model);
        const std::string text = print([&](velk::utils::OutStream& s) { report->printParameters(s); });
        EXPECT_NE(text.find("Frequency network freq Model"), std::string::npos) << text;
        EXPECT_NE(text.find("Model " + model), std::string::npos) << text;
        // The line about negative multipliers belongs to Levine alone, so it must be present for
        // that model and absent for Morgan.
        EXPECT_EQ(text.find("Allow negative multipliers?") != std::string::npos, model == "Levine") << text;
        // The two lists appear with the separators they were given in the script, a space in one
        // and a comma in the other.
        EXPECT_NE(text.find("Minkowski power values 1 2 Attenuation values 0.5,1 Dimensions 2 Repetitions 4 "
                            "Random seed 3"),
                  std::string::npos)
            << text;
    }
    const struct {
        unsigned dimension;
        std::string paragraph;
        std::vector<std::string> axes;
    } cases[] = {
        {1, "using one coordinate dimension: x. The coordinate for each node is stored as an attribute.", {"X-Axis"}},
        {2, "using two coordinate dimensions: x and y. The coordinates for each node are stored as attributes.",
         {"X-Axis", "Y-Axis"}},
        {3, "using three coordinate dimensions: x, y, z. The coordinates for each node are stored as attributes.",
         {"X-Axis", "Y-Axis", "Z-Axis"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimension);
        auto report = pageReport("Levine", c.dimension);
        const scm::Result result =
            scmHandResult({0, 1, 3}, {2, 2, 5}, static_cast<int>(c.dimension), 2.0, 100);
        const std::string text = print([&](velk::utils::OutStream& s) { report->printResults(result, s); });
        EXPECT_NE(text.find("These are results for the SCM model " + c.paragraph), std::string::npos) << text;
        // Goes through all three axes for each dimension count, so an axis beyond that count must
        // be missing, not merely unchecked.
        for (const char* axis : {"X-Axis", "Y-Axis", "Z-Axis"}) {
            const bool expected = std::find(c.axes.begin(), c.axes.end(), axis) != c.axes.end();
            EXPECT_EQ(text.find(std::string(axis) + " Summary") != std::string::npos, expected) << axis;
            EXPECT_EQ(text.find(std::string(axis) + " Highest Values") != std::string::npos, expected) << axis;
        }
    }
}

TEST_F(SocioCulturalMapsPages, ResultsSummaryInGridOrder)
{
    auto report = pageReport();
    scm::Result result = scmHandResult({0, 1}, {0, 0}, 2, 2.0, 100);
    Network& summary = result.summaryNetwork;
    // These node sets get a size but no ids, so the powers and attenuations expected in the rows
    // have to come from the report's parameters.
    summary.addNodeSet(CNodeSet(scm::nodeset::Minkowski, 2));
    summary.addNodeSet(CNodeSet(scm::nodeset::Attenuation, 2));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            // Each value encodes its graph and cell, so a swapped row, column or graph changes the
            // text. Cell (1,0) holds 10.25, 110, 210 and 310 and must print after power 2 and
            // attenuation 0.5. The attenuation runs fastest down the table.
            scm::safeSetEdgeValue(summary, scm::network::ChiSquareMin, i, j, 10 * i + j + 0.25);
            scm::safeSetEdgeValue(summary, scm::network::ChiSquareStddev, i, j, 100 + 10 * i + j);
            scm::safeSetEdgeValue(summary, scm::network::Dispersion, i, j, 200 + 10 * i + j);
            scm::safeSetEdgeValue(summary, scm::network::ZScore, i, j, 300 + 10 * i + j);
        }
    const std::string text = print([&](velk::utils::OutStream& s) { report->printResultsOverview(result, s); });
    EXPECT_NE(text.find("pair from 4 repetitions. Minkowski Attenuation Min Chi-Square Stddev Chi-Square Dispersion "
                        "Z-Score 1 0.5 0.25 100 200 300 1 1 1.25 101 201 301 2 0.5 10.25 110 210 310 2 1 11.25 111 "
                        "211 311 "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Best Model Overview"), std::string::npos);
}

TEST_F(SocioCulturalMapsPages, AxisSummariesMatchNumpy)
{
    auto report = pageReport();
    // Both lists contain a tie: x has its maximum 3.0 at n2 and n3, y its minimum -0.75 at n2 and
    // n4. NumPy returns the first index, so the page must name n2 both times. The script below
    // repeats these numbers and has to be changed with them.
    const std::vector<float> x = {0.5f, -1.25f, 3.0f, 3.0f, 0.125f};
    const std::vector<float> y = {2.0f, 1.5f, -0.75f, 4.0f, -0.75f};
    const scm::Result result = scmHandResult(x, y, 2, 2.0, 100);
    // Switched on so that two things can be checked: the axis tables still print without value
    // summaries, and the setting is unchanged afterwards.
    report->printValueSummaries = true;
    const std::string text = print([&](velk::utils::OutStream& s) { report->printResultsAxes(result, s); });
    EXPECT_TRUE(report->printValueSummaries);

    const std::string script =
        "import numpy as np\n"
        "for name, v in (('x', [0.5, -1.25, 3.0, 3.0, 0.125]), ('y', [2.0, 1.5, -0.75, 4.0, -0.75])):\n"
        "    a = np.array(v, dtype=np.float32).astype(np.float64)\n"
        "    print(name, a.max(), int(a.argmax()), a.min(), int(a.argmin()), a.mean(), a.std())\n";
    const auto figures = test_support::parseKeyedNumbers(test_support::runPython(script));
    for (const auto& axis : {std::make_pair(std::string("x"), std::string("X-Axis")),
                             std::make_pair(std::string("y"), std::string("Y-Axis"))}) {
        const std::vector<double>& f = figures.at(axis.first);
        ASSERT_EQ(f.size(), 6u);
        // The extremes are narrowed to float before formatting, while the mean and the deviation
        // stay double. NumPy's std divides by the count, not the count less one. For x the mean is
        // 5.375 / 5 = 1.075.
        const std::string expected = axis.second + " Summary This analyzes the node values along the " + axis.second +
                                     " Maximum value " + decimal(static_cast<float>(f[0])) + " n" +
                                     std::to_string(static_cast<int>(f[1])) + " Minimum value " +
                                     decimal(static_cast<float>(f[2])) + " n" + std::to_string(static_cast<int>(f[3])) +
                                     " Average value " + decimal(f[4]) + " Std.dev " + decimal(f[5]);
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // The ranked tables carry no value summary.
    EXPECT_EQ(text.find("Mean:"), std::string::npos) << text;
    EXPECT_NE(text.find("X-Axis Highest Values"), std::string::npos);
    EXPECT_NE(text.find("Nodes with the lowest computed Y-Axis"), std::string::npos);
}

TEST_F(SocioCulturalMapsPages, PairTablesAndDistanceSummary)
{
    auto report = pageReport();
    // Four nodes on a line at 0, 1, 2 and 3: three pairs at 1, two at 2,
    // one at 3.
    const scm::Result result = scmHandResult({0, 1, 2, 3}, {}, 1, 2.0, 100);
    const std::string text = print([&](velk::utils::OutStream& s) { report->printResultsDyads(result, s); });

    const std::string script =
        "import numpy as np\nfrom scipy.spatial.distance import pdist\n"
        "pts = np.array([[0], [1], [2], [3]], dtype=np.float32).astype(np.float64)\n"
        "d = pdist(pts, 'minkowski', p=2.0)\n"
        "print('d', d.min(), d.max(), d.mean(), d.std())\n";
    const std::vector<double> f = test_support::parseKeyedNumbers(test_support::runPython(script)).at("d");
    ASSERT_EQ(f.size(), 4u);
    const CRunningStatistics& s = result.coordinateStats.statistics;
    // The running statistics hold only sums, so the mean and deviation are derived here. With
    // distances 1, 1, 1, 2, 2, 3 the sum is 10 and the sum of squares 20, giving a mean of 1.667
    // and a deviation of sqrt(3.333 - 2.778) = 0.745. The max with 0 keeps rounding from passing a
    // negative number to sqrt.
    const double mean = s.sum / s.count;
    const double stddev = std::sqrt(std::max(s.sumOfSquares / s.count - mean * mean, 0.0));
    EXPECT_NEAR(s.min, f[0], 1e-6 * f[0]);
    EXPECT_NEAR(s.max, f[1], 1e-6 * f[1]);
    EXPECT_NEAR(mean, f[2], 1e-6 * f[2]);
    EXPECT_NEAR(stddev, f[3], 1e-6 * f[3]);
    EXPECT_NE(text.find("Minimum distance " + decimal(s.min) + " Maximum distance " + decimal(s.max) +
                        " Average distance " + decimal(mean) + " Std.dev distance " + decimal(stddev)),
              std::string::npos)
        << text;

    // Equal distances keep the order (1,0), (2,0), (2,1), (3,0), (3,1), (3,2).
    const auto row = [&](int rank, int source, int target, double value) {
        // One table row as it reads in flattened text. The source is the node with the higher
        // index, matching the order in which the pairs are formed.
        return std::to_string(rank) + " agent n" + std::to_string(source) + " agent n" + std::to_string(target) + " " +
               decimal(value);
    };
    const std::string header = "Rank Source Nodeset Source Node Target Nodeset Target Node Value ";
    // The lowest table is not this one reversed. Ties keep the pair order in both directions, so
    // (1,0), (2,1), (3,2) come in that sequence whether they fill ranks 4 to 6 here or 1 to 3
    // there.
    const std::string highest = header + row(1, 3, 0, 3) + " " + row(2, 2, 0, 2) + " " + row(3, 3, 1, 2) + " " +
                                row(4, 1, 0, 1) + " " + row(5, 2, 1, 1) + " " + row(6, 3, 2, 1);
    const std::string lowest = header + row(1, 1, 0, 1) + " " + row(2, 2, 1, 1) + " " + row(3, 3, 2, 1) + " " +
                               row(4, 2, 0, 2) + " " + row(5, 3, 1, 2) + " " + row(6, 3, 0, 3);
    EXPECT_NE(text.find("Highest Inter-Node Distance This shows nodes that are farthest apart"), std::string::npos);
    EXPECT_NE(text.find(highest), std::string::npos) << highest << "\n" << text;
    EXPECT_NE(text.find(lowest), std::string::npos) << lowest << "\n" << text;
    // The legend's words, without its markup, on the text page.
    EXPECT_NE(text.find(flatText(velk::utils::markupText(velk::reports::getClassifiedMeasureString(1.0)))),
              std::string::npos);
    EXPECT_EQ(text.find("<span"), std::string::npos);

    // Without value colouring: no legend.
    report->colorValues = false;
    const std::string plain = print([&](velk::utils::OutStream& s) { report->printResultsDyads(result, s); });
    EXPECT_EQ(plain.find(flatText(velk::utils::markupText(velk::reports::getClassifiedMeasureString(1.0)))),
              std::string::npos);
    EXPECT_NE(plain.find(highest), std::string::npos);

    // A single node: no summary, both tables with their headers only.
    const scm::Result single = scmHandResult({2}, {1}, 2, 2.0, 100);
    const std::string alone = print([&](velk::utils::OutStream& s) { report->printResultsDyads(single, s); });
    EXPECT_EQ(alone.find("Inter-Node Distance Summary"), std::string::npos);
    EXPECT_EQ(scmCount(alone, "Rank Source Nodeset Source Node Target Nodeset Target Node Value"), 2u);
    EXPECT_EQ(alone.find(" agent n0"), std::string::npos) << alone;
}

}  // namespace
