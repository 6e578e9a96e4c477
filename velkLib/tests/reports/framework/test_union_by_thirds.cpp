// The union-by-thirds base: the period splitter (equal thirds, index and
// date markers), the period unions, and the report's single, comparison and
// multi-network roads with their title and "Union By Thirds" section.
// Expected splits are hand-worked from floor(n / 3) with the remainder in
// the Middle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_test_support.h"
#include "test_support/html_checker.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/union_by_thirds.h"
#include "velk/script/velk_script_loader.h"

namespace {

using namespace report_test;

// Each network has one agent of its own and one named "shared". A union of n of them therefore
// holds n + 1 agents, which lets the tests tell from the node count how many networks went in.
Network dated(const std::string& id, const std::string& date)
{
    Network network = makeNetwork(id, {{nodeset("agent"), {id + "-a", "shared"}}});
    network.date = date;
    return network;
}

// Records which hook the base class calls and for which networks, so a test can compare the road
// taken with a list of strings. Only the multi-network hook writes to the page, namely the title
// and the period section that the tests look for.
class ThirdsProbe : public CReportUnionByThirds {
public:
    using CReportUnionByThirds::CReportUnionByThirds;
    std::string getReportName() const override { return "probe"; }
    std::vector<std::string> calls;

protected:
    void computeMeasures(CNetCache& cache) override { calls.push_back("compute " + cache.net().id); }
    void printSingleReport(CNetCache& cache, velk::utils::OutStream&) override
    {
        calls.push_back("single " + cache.net().id);
    }
    void printComparisonReport(CNetCache& first, CNetCache& second, velk::utils::OutStream&) override
    {
        calls.push_back("comparison " + first.net().id + " " + second.net().id);
    }
    void printMultiReport(velk::utils::OutStream& stream) override
    {
        calls.push_back(std::string("multi ") + (stream.isHtml() ? "html" : "text"));
        printTitle(stream);
        printUnionByThirdsParameters(stream);
    }
};

TEST(UnionByThirdsPeriod, EqualSplit)
{
    // Pairs a series length with the expected size of each period. For n = 11, floor(11 / 3) = 3
    // goes to the first and last period and the remaining 5 to the middle.
    struct Case {
        int n;
        std::vector<int> counts;
    };
    const std::vector<Case> cases{{3, {1, 1, 1}}, {4, {1, 2, 1}}, {5, {1, 3, 1}}, {10, {3, 4, 3}}, {11, {3, 5, 3}}};
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
    for (const Case& c : cases) {
        velk::UnionByThirdsPeriod period;
        period.initializeAsIndexMethodWithEqualPeriodSize(c.n);
        // One cache can be added repeatedly because the index method files by order of arrival and
        // not by what the network contains.
        CNetCache cache(catalogue);
        for (int i = 0; i < c.n; ++i) period.add(cache);
        std::vector<int> counts;
        for (int p = 0; p < 3; ++p) counts.push_back(period.periodStats[static_cast<std::size_t>(p)].count);
        EXPECT_EQ(counts, c.counts) << c.n;
        // The period knows its announced length, so one network more than n is refused with a
        // message instead of being counted to the last period.
        EXPECT_EQ(caught([&] { period.add(cache); }),
                  "Cannot add more netcache objects to the union by thirds container.");
    }
}

TEST(UnionByThirdsPeriod, DateMarkers)
{
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
    velk::UnionByThirdsPeriod period;
    // A date equal to a marker already belongs to the period the marker opens: "2020-02" is filed
    // in the middle (1) and "2020-03" at the end (2), while "2020-02-15" lies between the two and
    // stays in the middle.
    period.initializeAsDate(4, "2020-02", "2020-03");
    const std::vector<std::pair<std::string, int> > dates{
        {"2020-01", 0}, {"2020-02", 1}, {"2020-02-15", 1}, {"2020-03", 2}};
    for (const auto& d : dates) {
        CNetCache cache(catalogue, dated("n", d.first));
        EXPECT_EQ(period.add(cache), d.second) << d.first;
    }
    // The first and last date describe the networks actually filed, not the markers: the middle
    // ends at "2020-02-15" although its period runs up to "2020-03".
    EXPECT_EQ(period.periodStats[1].firstDate, "2020-02");
    EXPECT_EQ(period.periodStats[1].lastDate, "2020-02-15");

    velk::UnionByThirdsPeriod allEnd;
    // With an empty end marker both dates land in the last period, even 2019, which lies before
    // the middle marker. The end marker thus takes precedence over the middle one.
    allEnd.initializeAsDate(2, "2020-02", "");
    for (const char* date : {"2019", "2021"}) {
        CNetCache cache(catalogue, dated("n", date));
        EXPECT_EQ(allEnd.add(cache), velk::UnionByThirdsPeriod::END);
    }
}

TEST(UnionByThirdsPeriod, MarkerText)
{
    // Surrounding blanks are ignored, an empty marker counts as 0 and a negative number is let
    // through. The whole text must be a number, though, so "2x" is refused and not read as 2.
    EXPECT_EQ(velk::parseUnionByThirdsMarker(" 4 "), 4);
    EXPECT_EQ(velk::parseUnionByThirdsMarker(""), 0);
    EXPECT_EQ(velk::parseUnionByThirdsMarker("-1"), -1);
    EXPECT_EQ(caught([] { velk::parseUnionByThirdsMarker("x2"); }), "Union by thirds marker is not an integer: x2");
    EXPECT_EQ(caught([] { velk::parseUnionByThirdsMarker("2x"); }), "Union by thirds marker is not an integer: 2x");
}

TEST(UnionByThirds, PeriodUnions)
{
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
    velk::UnionByThirds thirds(catalogue);
    // The split has to be set before the first network is added, since add() files each one at
    // once by the period in force.
    thirds.period.initializeAsIndexMethodWithEqualPeriodSize(3);
    for (const char* id : {"first", "second", "third"}) thirds.add(CNetCache(catalogue, dated(id, "")));
    // A period with a single network keeps that network's id. With five networks below, the middle
    // holds three and its union gets the name "Middle Period" instead. Index 3 is the union of the
    // whole series.
    EXPECT_EQ(thirds.periodCaches[0].net().id, "first");
    EXPECT_EQ(thirds.periodCaches[1].net().id, "second");
    EXPECT_EQ(thirds.periodCaches[2].net().id, "third");
    EXPECT_EQ(thirds.periodCaches[3].net().id, "Overall");
    // Overall holds every filed network: the three own nodes and the shared one.
    EXPECT_EQ(thirds.periodCaches[3].net().nodeSets.front().nodeIds.size(), 4u);
    EXPECT_EQ(thirds.periodCaches[0].net().nodeSets.front().nodeIds.size(), 2u);

    velk::UnionByThirds five(catalogue);
    five.period.initializeAsIndexMethodWithEqualPeriodSize(5);
    for (int i = 0; i < 5; ++i) five.add(CNetCache(catalogue, dated("n" + std::to_string(i), "")));
    EXPECT_EQ(five.periodCaches[1].net().id, "Middle Period");
    EXPECT_EQ(five.getPeriodCount(velk::UnionByThirdsPeriod::MIDDLE), 3);
    // Five agents of their own plus the shared one make six, so the common node is merged and not
    // repeated per network.
    EXPECT_EQ(five.periodCaches[3].net().nodeSets.front().nodeIds.size(), 6u);
}

class UnionByThirdsReport : public ReportFixture {
protected:
    // Runs the large-scale road over n networks; answers the probe's calls.
    std::vector<std::string> run(int n, const std::string& parameters = "",
                                 const std::vector<std::string>& formats = {"text"}, int announced = -1)
    {
        // The parameters element is left out altogether when no parameters are given, which runs
        // the report on its defaults.
        parseScript(probeXml(formats, parameters.empty() ? "" : "<parameters>" + parameters + "</parameters>"));
        report = std::make_unique<ThirdsProbe>(catalogue, *script);
        report->streamManager = &manager;
        // The loader tells the report how many networks to expect. A value below zero means the
        // true number; another value lets a test append more networks than were announced.
        loader = std::make_unique<CountingLoader>(catalogue, announced < 0 ? n : announced);
        report->scriptLoader = loader.get();
        report->open();
        for (int i = 0; i < n; ++i) {
            // The cache ends with its pass of the loop. Whatever the report needs later, such as
            // the first network of a comparison, it must have kept for itself.
            CNetCache cache(catalogue, dated("net" + std::to_string(i), ""));
            report->append(cache);
        }
        report->close();
        manager.clear();
        return report->calls;
    }

    std::unique_ptr<ThirdsProbe> report;
    std::unique_ptr<CountingLoader> loader;
};

TEST_F(UnionByThirdsReport, OneAndTwoNetworksPrintAsTheyCome)
{
    EXPECT_EQ(run(1), (std::vector<std::string>{"compute net0", "single net0"}));
    // Both networks are computed before the comparison is printed, and neither gets a single
    // report of its own.
    EXPECT_EQ(run(2), (std::vector<std::string>{"compute net0", "compute net1", "comparison net0 net1"}));
}

TEST_F(UnionByThirdsReport, LongSeriesPrintTheMultiReportWithThePeriods)
{
    // Blanks around a marker and the case of the method do not matter. Counting from zero, net0
    // lies before marker 1, net1 and net2 before marker 3, and net3 and net4 from there on, which
    // gives 1, 2 and 2.
    run(5, "<unionByThirds markerMethod='INDEX' middleMarker=' 1' endMarker='3'/>");
    EXPECT_EQ(report->calls.back(), "multi text");
    EXPECT_EQ(report->thirds.getPeriodCount(velk::UnionByThirdsPeriod::BEGINNING), 1);
    EXPECT_EQ(report->thirds.getPeriodCount(velk::UnionByThirdsPeriod::MIDDLE), 2);
    EXPECT_EQ(report->thirds.getPeriodCount(velk::UnionByThirdsPeriod::END), 2);
    const std::string text = readFile(out("probe.txt"));
    EXPECT_NE(text.find("net0, net1, net2, net3, net4"), std::string::npos);
    EXPECT_NE(text.find("Union By Thirds"), std::string::npos);
    EXPECT_NE(text.find("For the purpose of analysis, the 5 input meta-networks were divided"), std::string::npos);
    EXPECT_NE(text.find("Periods determined by the order of the input meta-networks:"), std::string::npos);
    EXPECT_NE(text.find("first input meta-networks"), std::string::npos);
    EXPECT_NE(text.find("all meta-networks"), std::string::npos);
    EXPECT_EQ(report->thirds.periodCaches[3].net().nodeSets.front().nodeIds.size(), 6u);
    EXPECT_EQ(report->measureValues.count, 5);
}

TEST_F(UnionByThirdsReport, ThreeNetworksByIndexHaveNoPeriodSection)
{
    run(3);
    const std::string text = readFile(out("probe.txt"));
    EXPECT_EQ(text.find("Union By Thirds"), std::string::npos);
    // The section is left out although the probe asks for it, yet the networks are still filed
    // into their periods, one to each.
    EXPECT_EQ(report->thirds.periodCaches[1].net().id, "net1");
}

TEST_F(UnionByThirdsReport, DateSeriesExplainTheMarkers)
{
    // The networks of run() have no date, and the end marker is empty too, so the four of them
    // fall into the last period.
    run(4, "<unionByThirds markerMethod='date' middleMarker='2021' endMarker=''/>");
    const std::string text = readFile(out("probe.txt"));
    EXPECT_NE(text.find("Periods determined by the dates of the input meta-networks:"), std::string::npos);
    EXPECT_NE(text.find("meta-networks before date 2021"), std::string::npos);
    EXPECT_EQ(report->thirds.getPeriodCount(velk::UnionByThirdsPeriod::END), 4);
}

TEST_F(UnionByThirdsReport, LongSeriesTitleCountsTheNetworks)
{
    run(8);
    const std::string text = readFile(out("probe.txt"));
    // A long series is summed up by its number, whereas the title of five networks lists their
    // ids.
    EXPECT_NE(text.find("8 meta-networks"), std::string::npos);
    EXPECT_EQ(text.find("net0, net1"), std::string::npos);
}

TEST_F(UnionByThirdsReport, FailuresStopTheReport)
{
    // Three networks are announced and four appended. The fourth must raise an error, since the
    // periods were laid out for three.
    EXPECT_EQ(caught([&] { run(4, "", {"text"}, 3); }),
              "The netcache cannot be added because the number of time periods has been exceeded.");
    EXPECT_EQ(caught([&] { run(4, "<unionByThirds markerMethod='index' middleMarker='x2' endMarker='3'/>"); }),
              "Union by thirds marker is not an integer: x2");
}

TEST_F(UnionByThirdsReport, XmlAndPageAreClosed)
{
    run(4, "", {"xml", "html"});
    // ElementTree refuses XML that is not well formed, so an unclosed element would leave no root
    // tag to print.
    const std::string parsed = test_support::runPython(
        "import sys, xml.etree.ElementTree as ET\nprint(ET.parse(sys.argv[1]).getroot().tag)\n", {out("probe.xml")});
    EXPECT_EQ(parsed, "probeReports\n");
    std::string html = readFile(out("probe.html"));
    while (!html.empty() && (html.back() == '\n' || html.back() == ' ')) html.pop_back();
    // Guards the next line, where size() - 7 would wrap around for a shorter page.
    ASSERT_GE(html.size(), 7u);
    EXPECT_EQ(html.substr(html.size() - 7), "</html>");
    EXPECT_EQ(test_support::htmlNestingErrors(out("probe.html")), "errors []");
}

}  // namespace
