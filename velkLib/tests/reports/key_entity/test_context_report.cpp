// The context report on hand-made catalogue tables and a 15-node directed
// graph of 42 links without self-loops (density 42 / (15 x 14) = 0.2).
// Expected interpolations are worked by hand; t values come from scipy.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/key_entity/velkreports_context.h"

using namespace report_test;

namespace {

// Checks how the context report compares a network's measures with reference tables in the
// catalogue. Tables are written as XML and parsed by the catalogue's own code, while the fixture
// supplies a 15-node network and a cache that keeps computed measures. The tests follow the path
// from a table to a verdict: interpolate avg and stddev for the network's size and density, run a
// means test, then print marks or score topologies. The last tests cover table layout and the
// section on value ranges.
const kvr::NodeSetID kAgents = nodeset("agent");
// The same id is used to add the graph, to build measure keys and to classify, so it has to match
// in all three places.
const kvr::GraphID kGraph(kAgents, kAgents, "g");

// i -> i+1, i -> i+2 for every node and i -> i+4 for the first twelve.
Network fifteen(const std::string& id)
{
    std::vector<std::string> ids;
    for (int i = 0; i < 15; ++i) ids.push_back("a" + std::to_string(i));
    Network network = makeNetwork(id, {{kAgents, ids}});
    auto graph = network.addGraph(kGraph, 15, 15);
    // Rules out self-links, so that density divides by 15 x 14 and not 15 x 15: 0.2 rather than
    // about 0.187. The interpolation test is worked from 0.2.
    graph->matrixProperties.diagonal = false;
    // The modulo wraps the ring, so node 14 links to 0 and 1. Steps 1, 2 and 4 never meet on the
    // same target, so no link is set twice and the count is 15 + 15 + 12 = 42. Total degree is 5
    // for nodes 1 to 3 and 12 to 14 and 6 for the other nine, which gives the means test a spread
    // that is not zero.
    for (int i = 0; i < 15; ++i) {
        graph->setEdge(i, (i + 1) % 15, 1);
        graph->setEdge(i, (i + 2) % 15, 1);
        if (i < 12) graph->setEdge(i, (i + 4) % 15, 1);
    }
    return network;
}

// Describes a reference table as a grid: sizes are the rows, densities the columns. Both are
// strings because they become node ids in the XML.
struct TableSpec {
    std::string measure;
    std::string topology;  // the topology element
    std::vector<std::string> sizes;
    std::vector<std::string> densities;
    std::vector<float> avg;     // row-major, sizes x densities
    std::vector<float> stddev;  // empty: no "stddev" graph
};

// Encodes the grid as a meta-matrix: sizes are the agent nodes, densities the knowledge nodes, and
// each cell is the value of the edge between them. Going through parse means the tests use tables
// in the form the catalogue reads.
CMeasureScript::Table makeTable(const TableSpec& spec)
{
    std::ostringstream xml;
    xml << "<table><measure id='" << spec.measure << "'><input><matrix sourceType='agent' targetType='agent'/>"
        << "</input></measure>" << spec.topology << "<MetaMatrix><nodes><nodeset type='agent' id='agent'>";
    for (const auto& s : spec.sizes) xml << "<node id='" << s << "'/>";
    xml << "</nodeset><nodeset type='knowledge' id='knowledge'>";
    for (const auto& d : spec.densities) xml << "<node id='" << d << "'/>";
    xml << "</nodeset></nodes><networks>";
    const auto graph = [&](const char* name, const std::vector<float>& cells) {
        // With no cells the graph element is left out entirely, which is not the same as a graph
        // of zeros; the tests for a missing stddev rely on this.
        if (cells.empty()) return;
        xml << "<graph id='" << name << "' sourceType='agent' source='agent' targetType='knowledge' "
            << "target='knowledge' isDirected='true'>";
        // Cell (i, j) sits at i x column count + j. With two densities, size 20 at density 0.1 is
        // index 2. The vector must hold sizes x densities values, or this reads past its end.
        for (std::size_t i = 0; i < spec.sizes.size(); ++i)
            for (std::size_t j = 0; j < spec.densities.size(); ++j)
                xml << "<edge source='" << spec.sizes[i] << "' target='" << spec.densities[j] << "' value='"
                    << cells[i * spec.densities.size() + j] << "'/>";
        xml << "</graph>";
    };
    graph("avg", spec.avg);
    graph("stddev", spec.stddev);
    xml << "</networks></MetaMatrix></table>";
    TiXmlDocument document;
    document.Parse(xml.str().c_str());
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    CMeasureScript::Table table;
    table.parse(document.RootElement());
    return table;
}

// A flat table: the same avg and stddev everywhere on a 2 x 2 grid.
TableSpec flat(const std::string& measure, const std::string& topology, float avg, float stddev)
{
    // The grid spans 15 nodes and density 0.2, and with equal cells interpolation returns the
    // given numbers unchanged, so a test can choose exactly what the network is compared with.
    return {measure, topology, {"10", "20"}, {"0.1", "0.3"}, {avg, avg, avg, avg}, {stddev, stddev, stddev, stddev}};
}

class ContextReport : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Only tables pushed by a test remain, so the expected numbers of scores and printed lines
        // do not depend on what the catalogue came with.
        catalogue.tables.clear();
        parseScript("<report id='context' filename='" + out("context") + "'><formats><format>text</format>"
                        "</formats></report>",
                    "", "<measures><measure id='totalDegreeCentrality'/><measure id='betweennessCentrality'/>"
                        "</measures>");
        // The measures are stored here, and the position returned by entry refers to this cache,
        // so it must stay alive while a position is in use.
        cache = std::make_unique<CNetCache>(catalogue, fifteen("net"));
    }

    std::unique_ptr<CReportContext> makeContext()
    {
        auto report = std::make_unique<CReportContext>(catalogue, *script);
        report->streamManager = &manager;
        return report;
    }

    // The node-level entry of the measure on "g", computed.
    velk::netcache::Entry entry(CReportContext& report, const std::string& measure)
    {
        INetCache::StorePosition position;
        // The position comes back through the last argument, and the measure is then in the cache;
        // some tests call entry for that effect and ignore the result. EXPECT is used because
        // ASSERT cannot return from a function that has a return value.
        EXPECT_TRUE(report.getMeasure(*cache, MeasureKey(velk::Measure(measure, kGraph)), position)) << measure;
        return position;
    }

    std::unique_ptr<CNetCache> cache;
};

TEST_F(ContextReport, InterpolationIsFirstOrderFromTheGridPointBelow)
{
    // The network lies midway on both axes. The estimate uses the corner at (10, 0.1) and its two
    // neighbours: 0.2 - 0.05 + 0.1 = 0.25. The fourth cell, 0.5, plays no part, and it is what
    // would pull a bilinear blend up to 0.3.
    const CMeasureScript::Table table = makeTable({"totalDegreeCentrality", "<topology id='uniform'/>",
                                                   {"10", "20"}, {"0.1", "0.3"}, {0.2f, 0.4f, 0.1f, 0.5f}, {}});
    auto report = makeContext();
    const auto result =
        report->getInterpolatedValue(cache->net(), entry(*report, "totalDegreeCentrality"),
                                     CMeasureScript::Table::avg, table);
    ASSERT_TRUE(result.first);
    // 0.2 + 5 x (0.1 - 0.2) / 10 + 0.1 x (0.4 - 0.2) / 0.2; a bilinear blend would give 0.3.
    EXPECT_NEAR(result.second, 0.25f, 1e-5);
    // No stddev graph, no key graph: not found.
    EXPECT_FALSE(report->getInterpolatedValue(cache->net(), entry(*report, "totalDegreeCentrality"),
                                              CMeasureScript::Table::stddev, table)
                     .first);
}

TEST_F(ContextReport, TValueIsWelchsWithPopulationVariances)
{
    const CMeasureScript::Table table = makeTable(flat("totalDegreeCentrality", "<topology id='uniform'/>", 0.25f, 0.05f));
    auto report = makeContext();
    const auto position = entry(*report, "totalDegreeCentrality");
    const CMeansTest::Result result = report->meansTestSignificant(cache->net(), position, table);
    ASSERT_TRUE(result.valid);
    // 15 + 15 - 2: the table side is given the same number of observations as the network, and the
    // degrees of freedom are the pooled count, not Welch's fractional estimate.
    EXPECT_EQ(result.degreesOfFreedom, 28);

    std::ostringstream values;
    const MeasureValue& value = position->second;
    // Node values are stored unscaled and divided by the scale here; a scale of 0 counts as 1,
    // which avoids dividing by zero.
    for (float v : value.nodeLevel) values << v / (value.nodeLevelScale != 0 ? value.nodeLevelScale : 1) << " ";
    // x.var() divides by n, while scipy expects sample deviations. Multiplying each variance by n
    // / (n - 1) converts it, so the expected statistic is the difference of means over the square
    // root of (v1 + v2) / (n - 1).
    const std::string script = R"PY(
import sys, numpy as np
from scipy import stats
x = np.array([float(v) for v in sys.argv[1].split()])
n = len(x)
v1 = x.var()
t = stats.ttest_ind_from_stats(x.mean(), np.sqrt(v1 * n / (n - 1)), n, 0.25, np.sqrt(0.05**2 * n / (n - 1)), n,
                               equal_var=False).statistic
print(repr(t))
)PY";
    const double expected = std::stod(test_support::runPython(script, {values.str()}));
    // The tolerance is relative for large t values and never tighter than 1e-4. It leaves room for
    // float arithmetic and for the six significant digits with which the values were streamed to
    // the script.
    EXPECT_NEAR(result.tValue, expected, 1e-4 * std::max(1.0, std::fabs(expected)));
}

TEST_F(ContextReport, SameSignificanceAndScores)
{
    auto report = makeContext();
    const auto position = entry(*report, "totalDegreeCentrality");
    const CStatisticsT<float> statistics(position->second.nodeLevel);
    // The statistics are taken over unscaled values, so the mean is divided by the scale before it
    // can stand in a table.
    const float mean = static_cast<float>(statistics.mean / (position->second.nodeLevelScale != 0 ? position->second.nodeLevelScale : 1));
    // Uniform: the network's own mean, so the same; core-periphery: far off
    // with a small spread, so clearly different.
    catalogue.tables.push_back(makeTable(flat("totalDegreeCentrality", "<topology id='uniform'/>", mean, 0.05f)));
    // Differs from the next table in its core parameter as well as its numbers, so the two must be
    // kept apart although their topology type is the same.
    catalogue.tables.push_back(
        makeTable(flat("totalDegreeCentrality", "<topology id='corePeriphery'><core>0.2</core></topology>", 0.9f, 0.01f)));
    catalogue.tables.push_back(
        makeTable(flat("totalDegreeCentrality", "<topology id='corePeriphery'><core>0.4</core></topology>", mean, 0.05f)));

    std::vector<CReportContext::TopologyScore> scores;
    report->classify(*cache, kGraph, CMeasureScript::Table::avg, scores);
    // Three tables but two scores: the far table matches on no measure, so its topology is left
    // out rather than listed with 0. The ASSERT also guards the indexing below.
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].topology.type, CMeasureScript::Table::uniform);
    // One measure was found to be the same as in the table, which counts as one point.
    EXPECT_EQ(scores[0].score, 1);
    EXPECT_FLOAT_EQ(scores[1].topology.parameters.at("core"), 0.4f);

    std::ostringstream text;
    velk::utils::OutStream out(text);
    report->generateTablesContext(*cache, CMeasureScript::Table::avg, out);
    const std::string s = text.str();
    // Three topologies, three tables; the parameters name the second and third.
    EXPECT_NE(s.find("Topology Erdos-Remy"), std::string::npos) << s;
    EXPECT_NE(s.find("Topology Core Periphery (core=0.2)"), std::string::npos) << s;
    EXPECT_NE(s.find("Topology Core Periphery (core=0.4)"), std::string::npos) << s;
    // The far table: significant at 99.5 percent, not the same.
    std::istringstream lines(s);
    int different = 0;
    int same = 0;
    // Sorts the printed lines by verdict: three stars with "no" is a clear difference, "yes"
    // without a star is a match. Lines that fit neither, such as headings, are not counted.
    for (std::string line; std::getline(lines, line);) {
        if (line.find("***") != std::string::npos && line.find(" no") != std::string::npos) ++different;
        if (line.find(" yes") != std::string::npos && line.find("*") == std::string::npos) ++same;
    }
    EXPECT_EQ(different, 1) << s;
    // The matching tables: no marks, the same.
    EXPECT_EQ(same, 2) << s;
    EXPECT_EQ(CReportContext::significanceMarks(CMeansTest::Result()), "");
}

TEST_F(ContextReport, MissingStddevGraphCannotBeTested)
{
    // The average equals the network's own mean of 0.2, so the absent stddev graph is the only
    // thing that stands in the way of a match.
    catalogue.tables.push_back(makeTable({"totalDegreeCentrality", "<topology id='uniform'/>", {"10", "20"},
                                          {"0.1", "0.3"}, {0.2f, 0.2f, 0.2f, 0.2f}, {}}));
    auto report = makeContext();
    entry(*report, "totalDegreeCentrality");
    std::ostringstream text;
    velk::utils::OutStream out(text);
    report->generateTablesContext(*cache, CMeasureScript::Table::avg, out);
    EXPECT_NE(text.str().find("Means test could not be computed"), std::string::npos) << text.str();
    std::vector<CReportContext::TopologyScore> scores;
    report->classify(*cache, kGraph, CMeasureScript::Table::avg, scores);
    // A test that cannot be computed gives no score, so the topology does not show up as a
    // candidate.
    EXPECT_TRUE(scores.empty());
}

TEST_F(ContextReport, NetworkColumnIsAtMostTwelveWide)
{
    catalogue.tables.push_back(makeTable(flat("totalDegreeCentrality", "<topology id='uniform'/>", 0.2f, 0.05f)));
    // The expected widths are 10 pixels per character: 3 characters give 30px, while 20 would give
    // 200px but are held at 12, so 120px.
    for (const auto& c : std::vector<std::pair<std::string, std::string> >{{"abc", "width='30px'"},
                                                                          {"network-name-of-20ch", "width='120px'"}}) {
        // Needs its own cache, because the column is sized from the id of the network and the
        // fixture's network is called "net".
        CNetCache named(catalogue, fifteen(c.first));
        auto report = makeContext();
        std::ostringstream html;
        velk::utils::OutHtmlStream out(html);
        report->generateTablesContext(named, CMeasureScript::Table::avg, out);
        // Columns: 30, 20, then the network's.
        const std::string s = html.str();
        // The 20-character column is found by its width, and the next col element is then the
        // network's.
        const std::size_t second = s.find("width='200px'");
        ASSERT_NE(second, std::string::npos) << s;
        const std::size_t next = s.find("<col", second + 1);
        ASSERT_NE(next, std::string::npos) << s;
        // The search is cut to that one element, so a matching width in another column cannot
        // satisfy the check.
        EXPECT_NE(s.substr(next, s.find("/>", next) - next).find(c.second), std::string::npos) << s;
    }
}

TEST_F(ContextReport, ValuesSectionRangeLinesAndAverageOnlyWhenSet)
{
    CMeasureScript::Value withAverage;
    withAverage.measure = velk::Measure("totalDegreeCentrality");
    withAverage.lowerBound = "0";
    withAverage.upperBound = "1";
    withAverage.lowerBoundInterpretation = "isolated";
    withAverage.upperBoundInterpretation = "linked to all";
    withAverage.avg.isSet = true;
    // 0.125 is exact in binary, so it prints without rounding noise.
    withAverage.avg.value = 0.125f;
    // Copied first so both records share the same bounds and meanings; then the measure is changed
    // and the average replaced by a default one, which is not set.
    CMeasureScript::Value withoutAverage = withAverage;
    withoutAverage.measure = velk::Measure("betweennessCentrality");
    withoutAverage.avg = CMeasureScript::Value::Data();
    // Replaces the catalogue's own records, so the count of average lines below depends on these
    // two alone.
    catalogue.values = {withAverage, withoutAverage};

    auto report = makeContext();
    // Both measures are computed up front, so a missing average line cannot be put down to a
    // measure that has no value.
    entry(*report, "totalDegreeCentrality");
    entry(*report, "betweennessCentrality");
    std::ostringstream text;
    velk::utils::OutStream out(text);
    report->generateValuesContext(*cache, CMeasureScript::Table::avg, out);
    const std::string s = text.str();
    EXPECT_NE(s.find("Input network: g"), std::string::npos) << s;
    EXPECT_NE(s.find("The range of this measure is 0 to 1"), std::string::npos);
    EXPECT_NE(s.find("0 means: isolated"), std::string::npos);
    EXPECT_NE(s.find("1 means: linked to all"), std::string::npos);
    // The 42 links give a degree sum of 84, a mean of 5.6 over 15 nodes, and 5.6 / 28 = 0.2 when
    // scaled by the highest possible total degree, 2 x 14.
    EXPECT_NE(s.find("The measure value in this network is 0.2"), std::string::npos) << s;
    // One record states an average; the other has none to state.
    std::size_t count = 0;
    // Counts the occurrences by searching again from one past the last hit. Exactly one shows that
    // the record without an average prints no such line, not even with a default value.
    for (std::size_t at = s.find("The average value across networks is"); at != std::string::npos;
         at = s.find("The average value across networks is", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << s;
    EXPECT_NE(s.find("The average value across networks is 0.125"), std::string::npos);
}

}  // namespace
