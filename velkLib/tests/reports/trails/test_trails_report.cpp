// The trails report: its parameters, the intake of every period (activity
// and the trail algorithms), its close over a trail meta-network that a test
// subclass places in the report's own cache (a fixture DyNetML file), the
// custom columns of its ranked tables and the pages it writes, with a run
// through the batch driver and the pages opened in the browser.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/file_types.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "test_support/html_checker.h"
#include "test_support/xml_text.h"
#include "velk/driver/velk_driver.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/trails/velkreports_trails.h"

using report_test::caught;
using report_test::readFile;

namespace {

using TrlNetwork = CReport::Network;
using TrlGraph = TrlNetwork::Graph;

// Feeds CReportTrails small hand-made periods and a hand-made trail meta-network whose numbers can
// be checked on paper. makeTrails turns parameters into a report script and a TrlFixtureReport,
// run takes it through open, one append per period, close and the flush of its pages, and the
// tests then read the report's public state or the written pages. The overridden close loads the
// trail network into trailCache before the base close reads it. Activity and ego pair values come
// from the appended periods, while trail, transition and state figures come from the loaded
// network. The last part repeats the run through CVelkDriver, with a factory that hands out the
// same subclass.
const std::string kTrlAssets = VELK_REPORT_ASSETS_DIR;
// Both ids carry a type and a name. trlPeriod builds its node sets and the graph "at" from them,
// and the ego network of the returned output is looked up with them as well.
const kvr::NodeSetID kTrlAgents(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kTrlLocations(kvr::NodeSetType("location"), "location");

// ---------------------------------------------------------------- fixtures

// The ego whose id is markup: pages must show it as text.
const std::string kTrlMarkupEgo = "b<i>x</i>";

// One attribute column of a node class. The values are matched to the nodes by position, so their
// order has to follow the node list; a short list or a blank entry leaves that node without the
// property.
struct TrlAttribute {
    std::string name;
    std::string type;
    bool singleValued;
    std::vector<std::string> values;  // one per node ("" for none)
};

// Writes one DyNetML node class. Node ids, the class id and the values go through xmlText, which
// the ego with markup in its id needs; type and attribute names are written as given, so they have
// to be plain text.
std::string trlNodeClass(const std::string& type, const std::string& id, const std::vector<std::string>& nodes,
                         const std::vector<TrlAttribute>& attributes)
{
    std::ostringstream xml;
    xml << "<nodeclass type=\"" << type << "\" id=\"" << test_support::xmlText(id) << "\">";
    // A node class without attributes gets no identity block at all, as for the plain agent and
    // location sets of the fixture.
    if (!attributes.empty()) {
        xml << "<propertyIdentities>";
        for (const TrlAttribute& a : attributes)
            xml << "<propertyIdentity id=\"" << a.name << "\" type=\"" << a.type << "\" singleValued=\""
                << (a.singleValued ? "true" : "false") << "\"/>";
        xml << "</propertyIdentities>";
    }
    // Position i selects both the node and its entry in each attribute's values, which is how a
    // column such as {"5", "3", ...} reaches e1, e2 and so on.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        xml << "<node id=\"" << test_support::xmlText(nodes[i]) << "\"><properties>";
        for (const TrlAttribute& a : attributes)
            if (i < a.values.size() && !a.values[i].empty())
                xml << "<property id=\"" << a.name << "\" value=\"" << test_support::xmlText(a.values[i]) << "\"/>";
        xml << "</properties></node>";
    }
    return xml.str() + "</nodeclass>";
}

// One weighted link by node ids. It serves both the XML graphs of the fixture and the in-memory
// graphs of trlPeriod.
struct TrlLink {
    std::string source;
    std::string target;
    float value;
};

// Writes one directed, weighted graph that permits self-loops. The source and target names have to
// be the ids of node classes in the same document. An empty link list still yields a graph, which
// the zero total cases rely on.
std::string trlGraph(const std::string& id, const std::string& sourceType, const std::string& source,
                     const std::string& targetType, const std::string& target, const std::vector<TrlLink>& links)
{
    std::ostringstream xml;
    xml << "<network sourceType=\"" << sourceType << "\" source=\"" << source << "\" targetType=\"" << targetType
        << "\" target=\"" << target << "\" id=\"" << test_support::xmlText(id)
        << "\" isDirected=\"true\" isBinary=\"false\" allowSelfLoops=\"true\">";
    for (const TrlLink& link : links)
        xml << "<link source=\"" << test_support::xmlText(link.source) << "\" target=\"" << test_support::xmlText(link.target) << "\" value=\""
            << link.value << "\"/>";
    return xml.str() + "</network>";
}

// The order fixes the node indexes used throughout: e1 is 0 and the markup ego is 6. Each summary
// column lists its seven values in this order, so a new ego needs a value in every column.
const std::vector<std::string> kTrlEgos = {"e1", "e2", "e3", "e4", "e5", "e6", kTrlMarkupEgo};

// The trail meta-network "trailnet" of the trail "walk": egos, states a b c,
// the trail summary node set before the summary node set, and the three
// graphs (plus an empty state graph for the zero total).
std::string trlTrailNetworkXml()
{
    // One row per attribute, one value per ego. The percent columns agree with the counts: the
    // transition counts add up to 23, so e1 has 5 / 23 = 22 and e3 has 8 / 23 = 35. "Target
    // Frequency-Stddev" is left out on purpose, since CustomColumns asks for an attribute that the
    // node set does not have.
    const std::vector<TrlAttribute> summary = {
        {"Transition Count", "number", true, {"5", "3", "8", "1", "2", "0", "4"}},
        {"Transition Count-Unique", "number", true, {"3", "2", "4", "1", "1", "0", "2"}},
        {"Transition Count-Percent of total", "number", true, {"22", "13", "35", "4", "9", "0", "17"}},
        {"Transition Time-Avg", "number", true, {"2.5", "1", "4", "3", "0.5", "6", "2"}},
        {"Transition Time-Stddev", "number", true, {"1", "0", "2", "0", "0.5", "0", "1"}},
        {"Transition Time-Max", "number", true, {"4", "1", "7", "3", "1", "6", "3"}},
        {"Transition Time Max-From node", "categoryText", true, {"a", "a", "c", "b", "a", "c", "a"}},
        {"Transition Time Max-To node", "categoryText", true, {"b", "c", "a", "c", "b", "a", "c"}},
        {"Target Count", "number", true, {"6", "2", "9", "1", "3", "1", "4"}},
        {"Target Count-Percent of total", "number", true, {"23", "8", "35", "4", "12", "4", "15"}},
        {"Target Count-Unique", "number", true, {"3", "1", "3", "1", "2", "1", "2"}},
        {"Target Count-Unique percent", "number", false, {"50", "33", "100", "33", "66", "33", "66"}},
        {"Target Frequency-Avg", "number", true, {"2", "2", "3", "1", "1.5", "1", "2"}},
        {"Target Frequented Most", "categoryText", true, {"a", "a", "a", "a", "a", "a", "b"}},
    };
    // Four trails, t1 to t4. Self-loops mark t2 and t3, cycles mark t1 and t3, so the trails
    // without self-loops are t1 and t4 (2.7 and 3) and those without cycles are t2 and t4 (3 and
    // 3). The fraction in 2.7 shows how the length table groups values that are not whole.
    const std::vector<TrlAttribute> trails = {
        {"Ego ID", "categoryText", true, {"e1", "e1", "e2", kTrlMarkupEgo}},
        {"Length", "number", true, {"2.7", "3", "1", "3"}},
        {"Has Self Loop", "categoryNumber", true, {"0", "1", "1", "0"}},
        {"Has Cycle", "categoryNumber", true, {"1", "0", "1", "0"}},
    };
    // The graph ids start with the trail id "walk", as in kTrlTrail, and the two summary sets have
    // ids starting with "T-". In the count graph the state a has two equally heavy exits (5 and
    // 5), c has one and b has none, which gives the trail tests a tie, a certain step and a dead
    // end.
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"trailnet\"><nodes>"
        << trlNodeClass("agent", "agent", kTrlEgos, {}) << trlNodeClass("location", "location", {"a", "b", "c"}, {})
        << trlNodeClass("event", "T-Trail Summary", {"t1", "t2", "t3", "t4"}, trails)
        << trlNodeClass("agent", "T-Summary", kTrlEgos, summary) << "</nodes><networks>"
        << trlGraph("walk-Frequency", "agent", "agent", "location", "location",
                    {{"e1", "a", 4}, {"e2", "a", 9}, {"e3", "a", 9}, {"e4", "a", 1}, {"e5", "a", 7}, {"e6", "a", 2},
                     {kTrlMarkupEgo, "b", 3}, {"e1", "c", 1}})
        << trlGraph("walk-Transition Count", "location", "location", "location", "location",
                    {{"a", "b", 5}, {"a", "c", 5}, {"c", "a", 2}})
        << trlGraph("walk-Transition Avg Duration", "location", "location", "location", "location",
                    {{"a", "b", 1.5}, {"a", "c", 4}, {"c", "a", 2}})
        << trlGraph("walk-Empty", "location", "location", "location", "location", {})
        << "</networks></MetaNetwork></DynamicNetwork>\n";
    return xml.str();
}

// One period: agents at locations in the graph "at" (or no graph).
TrlNetwork trlPeriod(const std::string& date, const std::vector<std::string>& egos,
                     const std::vector<std::string>& states, const std::vector<TrlLink>& links, bool withGraph = true)
{
    // Builds a period in memory, without a file. Each link is placed by looking up its ends in the
    // two node sets, so it has to name an ego and a state from the lists passed in.
    TrlNetwork network;
    network.id = "period " + date;
    network.date = date;
    CNodeSet egoNodes(kTrlAgents, 0);
    for (const std::string& ego : egos) egoNodes.append(kvr::string_lowercase(ego));
    CNodeSet stateNodes(kTrlLocations, 0);
    for (const std::string& state : states) stateNodes.append(kvr::string_lowercase(state));
    network.addNodeSet(egoNodes);
    network.addNodeSet(stateNodes);
    // Leaves both node sets but no graph "at". This differs from a graph with no links: the intake
    // skips the former and counts the latter as a period with activity 0.
    if (!withGraph) return network;
    TrlGraph& graph = *network.addGraph(kvr::GraphID(kTrlAgents, kTrlLocations, "at"));
    for (const TrlLink& link : links)
        graph.setEdge(egoNodes.nodeIndex(link.source), stateNodes.nodeIndex(link.target), link.value);
    return network;
}

// A period with `edges` distinct ego-to-state links.
TrlNetwork trlPeriodWithLinks(const std::string& date, int edges)
{
    // Every ego gets one link of value 1 to the state a, so the number of links, the sum of the
    // values and the visits to a all equal `edges`. With 0 the ego set is empty and the graph has
    // no links.
    std::vector<std::string> egos;
    std::vector<TrlLink> links;
    for (int i = 0; i < edges; ++i) {
        egos.push_back("e" + std::to_string(i));
        links.push_back({egos.back(), "a", 1});
    }
    return trlPeriod(date, egos, {"a"}, links);
}

// The report with the trail meta-network placed in its cache before the
// close (when a fixture file is set), and everything tests read made public.
class TrlFixtureReport : public CReportTrails {
public:
    using CReportTrails::CReportTrails;
    using CReportTrails::close;
    using CReportTrails::init;
    using CReportTrails::parseParameters;
    using CReportTrails::printSingleReport;
    using CReportTrails::trailCache;
    using CReportTrails::trailParameters;

    // Stands in for the step that fills trailCache. The order matters: edit needs the loaded
    // network, prepare caches values under the ids left after the edit, and the base close reads
    // both. With no fixture file it goes straight to the base close.
    void close() override
    {
        if (!fixtureFile.empty()) {
            trailCache.net().load(fixtureFile, kvr::DYNETML);
            if (edit) edit(trailCache.net());
            if (prepare) prepare(trailCache);
        }
        CReportTrails::close();
    }
    // Only a fixture stands in for the host's trail builder.
    bool buildsTrailNetwork() const override { return !fixtureFile.empty(); }

    // Keeps what each pair table received.
    void printRankedDyads(const std::string& title, const std::string& description, bool descending,
                          const CNodeSet& rows, const CNodeSet& columns, const DyadContainer& dyads,
                          OutStream& stream) override
    {
        // The count is taken from the statistics and the values from the ranked top list. The two
        // can differ when the rank limit cuts the list, so a test that wants every pair has to set
        // a limit at least as high as the number of pairs.
        pairCounts[title] = dyads.statistics.count;
        for (const auto& edge : dyads.top)
            pairValues[title][rows.nodeIds[static_cast<std::size_t>(edge.row)] + "|" +
                              columns.nodeIds[static_cast<std::size_t>(edge.col)]] = edge.value;
        CReportTrails::printRankedDyads(title, description, descending, rows, columns, dyads, stream);
    }

    // Path of the DyNetML file to load. While it is empty, nothing is loaded, edit and prepare are
    // not called, and buildsTrailNetwork answers false.
    std::string fixtureFile;
    // Changes the loaded network in memory, before the report sees it. The file on disk stays as
    // written, so one test can build several reports with different edits.
    std::function<void(TrlNetwork&)> edit;
    // Puts measure values into the cache ahead of the close, for pages that show a value when it
    // is already cached.
    std::function<void(CMutableNetCache&)> prepare;
    // Number of pairs per table title, as counted by the statistics.
    std::map<std::string, double> pairCounts;
    // Pair values per table title, keyed "row|column" by node id, for example "e0|e1".
    // PairValuesAgreeWithNumpy builds its expected map with the same keys.
    std::map<std::string, std::map<std::string, float> > pairValues;
};

// The usual parameters of a run. stateGraphId names the graph that trlPeriod creates, the ids
// agent and location match the fixture's node classes, and a restart interval of 0 is shown as
// "None" and leaves out the tables of egos with the most trails.
const std::string kTrlTrail =
    "<egos id='agent'/><states id='location'/>"
    "<trail id='walk' stateGraphId='at' dimension='1' transitionDurationUnit='days' restartInterval='0'/>";

// Shared setup of the report tests. A test calls makeTrails as often as it needs; the reports
// share the scratch folder, the stream manager and the progress listener, so reports that write in
// one test are given different base names.
class TrailsReportTest : public report_test::ReportFixture {
protected:
    // A report entry with these formats and parameters writing to `base`.
    std::unique_ptr<TrlFixtureReport> makeTrails(const std::string& parameters, const std::string& formats = "text",
                                                 const std::string& base = "", const std::string& measures = "",
                                                 bool withFixture = true)
    {
        // The file name falls back to "trails" in the scratch folder. Parameters are pasted in as
        // raw XML, so a test can pass elements that are incomplete or out of place.
        std::string xml = "<report id='trails' filename='" + (base.empty() ? out("trails") : base) + "'><formats>";
        // Formats come as a comma-separated list: "text,html" becomes two format elements.
        std::istringstream list(formats);
        for (std::string format; std::getline(list, format, ',');) xml += "<format>" + format + "</format>";
        xml += "</formats><parameters>" + parameters + "</parameters></report>";
        // A report is constructed on *script, and a test may still hold an earlier report when it
        // asks for the next one. The old script is therefore moved aside and lives as long as the
        // test, and parseScript sets a new one.
        if (script) earlierScripts.push_back(std::move(script));
        parseScript(xml, "", measures);
        // Has to follow parseScript, because the report is built on the script just parsed.
        auto report = std::make_unique<TrlFixtureReport>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->reportAssetFolder = kTrlAssets;
        if (withFixture) {
            // Written once per test and shared by its reports. That works because edits change the
            // loaded copy and not the file.
            if (!fixtureWritten) {
                // The stream is a temporary, so the file is closed at the end of this statement
                // and complete before a report loads it.
                std::ofstream(out("trailnet.xml")) << trlTrailNetworkXml();
                fixtureWritten = true;
            }
            report->fixtureFile = out("trailnet.xml");
        }
        return report;
    }

    // open, one append per period, close; the pages are flushed.
    void run(TrlFixtureReport& report, const std::vector<TrlNetwork>& periods)
    {
        // The full life of a report in the order it needs. An exception from close would skip the
        // flush at the end, so tests that expect a failure call the steps themselves and clear the
        // manager afterwards.
        report.open();
        for (const TrlNetwork& period : periods) {
            // The cache lives for one append, so whatever the report needs later it has to take
            // from the period during that call.
            CNetCache cache(catalogue, period);
            report.append(cache);
        }
        report.close();
        manager.clear();
    }

    // Two periods with one change each way: e1 moves from a to b, e2 stays at a and e3 moves from
    // b to c. The state c first appears in the second period, so the state sets of the periods
    // differ.
    std::vector<TrlNetwork> twoPeriods() const
    {
        return {trlPeriod("2026-01-01", {"e1", "e2", "e3"}, {"a", "b"}, {{"e1", "a", 1}, {"e2", "a", 2}, {"e3", "b", 1}}),
                trlPeriod("2026-01-02", {"e1", "e2", "e3"}, {"a", "b", "c"},
                          {{"e1", "b", 1}, {"e2", "a", 1}, {"e3", "c", 3}})};
    }

    // The files of a folder whose names contain `part`.
    std::vector<std::string> files(const std::string& folder, const std::string& part) const
    {
        // Names are sorted because a directory iterator gives no fixed order, and the tests
        // compare whole lists.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(part) != std::string::npos) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }


    // The text a written page shows: tags dropped, blanks folded.
    std::string shown(const std::string& name) const
    {
        // A tag becomes a blank instead of nothing, so that neighbouring cells do not run
        // together: two cells holding 1 and p1 read "1 p1". Expected strings can then span a whole
        // table. Ids with markup survive as long as the page has escaped them.
        static const std::regex tag("<[^>]*>");
        return report_test::flatText(std::regex_replace(readFile(out(name)), tag, " "));
    }

    // What a page operation writes on a text stream, blanks folded.
    template <class F>
    std::string textOf(F print)
    {
        // Lets a test call a single print method on a finished report, without looking for the
        // page it would normally go to.
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        print(stream);
        return report_test::flatText(text.str());
    }

    // Declared before progress, which keeps its address; members are destroyed in reverse order,
    // so the stream outlives its user.
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    // Scripts of earlier reports in the same test, kept alive because those reports were
    // constructed on them.
    std::vector<std::unique_ptr<CVelkScript> > earlierScripts;
    // Set once trailnet.xml is in the scratch folder. The test framework builds a new fixture
    // object per test, so each test starts with false.
    bool fixtureWritten = false;
};

bool trlHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------- parameters

TEST_F(TrailsReportTest, ParametersAndTheirErrors)
{
    // Each error case pairs parameters with the exact message of the exception.
    struct Case {
        std::string parameters;
        std::string message;
    };
    // The cases take away one required part at a time: the trail element, its dimension, its
    // restart interval, the pattern element inside an analysis, and the start of a most likely
    // trail. The rest of each string stays valid, so the message can be traced to that one part.
    const std::vector<Case> cases = {
        {"<egos id='agent'/>", "<parameters> has no <trail> child"},
        {"<trail id='walk' restartInterval='0'/>", "<trail> has no attribute: dimension"},
        {"<trail id='walk' dimension='1'/>", "<trail> has no attribute: restartInterval"},
        {kTrlTrail + "<analysis><mostLikelyTrail startingNodeId='a' steps='2'/></analysis>",
         "<analysis> has no <egoTransitionPatterns> child"},
        {kTrlTrail + "<analysis><mostLikelyTrail steps='2'/><egoTransitionPatterns/></analysis>",
         "<mostLikelyTrail> has no attribute: startingNodeId"},
    };
    // parseParameters is called directly, so the message comes from parsing alone and no output is
    // opened.
    for (const Case& c : cases) {
        auto report = makeTrails(c.parameters);
        EXPECT_EQ(caught([&] { report->parseParameters(); }), c.message) << c.parameters;
    }

    for (const std::pair<std::string, bool>& unit : {std::make_pair(std::string("FIXED"), true),
                                                     std::make_pair(std::string("days"), false),
                                                     std::make_pair(std::string(""), false)}) {
        // The other attributes are checked in the same pass: the dimension 2.9 is cut to 2, not
        // rounded to 3, and the flags accept "YES" as true and "no" as false.
        auto report = makeTrails("<trail dimension='2.9' restartInterval='3' transitionDurationUnit='" + unit.first +
                                 "' translate='YES' compress='no'/>");
        report->parseParameters();
        EXPECT_EQ(report->isSequentialTimeUnit(), unit.second) << unit.first;
        EXPECT_EQ(report->getTrailParameters().dimension, 2);
        EXPECT_EQ(report->getTrailParameters().restartInterval, 3);
        EXPECT_TRUE(report->getTrailParameters().translate);
        EXPECT_FALSE(report->getTrailParameters().compress);
    }

    // Without analysis nothing of it is read, whatever else is present.
    auto plain = makeTrails(kTrlTrail + "<returnEgoTransitionNetwork/><returnTransitionNetwork/>"
                                        "<egoTransitionPatterns coEntry='true'/>");
    // The pattern element and the request for the ego network are ignored without an analysis
    // element around the patterns, while the request for the trail network stands on its own and
    // is still honoured.
    plain->parseParameters();
    EXPECT_FALSE(plain->isComputeTransitionPatterns());
    EXPECT_FALSE(plain->isComputeTransitionMarkovPatterns());
    EXPECT_FALSE(plain->isReturnEgoTransitionNetwork());
    EXPECT_TRUE(plain->isReturnTransitionNetwork());
    EXPECT_TRUE(plain->getMostLikelyTrailParameters().empty());

    auto full = makeTrails(
        "<egos id='agent'><node id='e1'/><node id='e2'/></egos><states id='location'><node id='a'/></states>" +
        std::string("<trail id='walk' stateGraphId='at' dimension='1' restartInterval='0' dateMode='day'/>") +
        "<analysis><mostLikelyTrail startingNodeId='a' steps='-1' forward='true'/>"
        "<mostLikelyTrail startingNodeId='b' steps='2'/>"
        "<egoTransitionPatterns coExit='true' coTransition='yes'/></analysis><returnEgoTransitionNetwork/>");
    // Everything present at once. The attributes left out check the defaults: the second most
    // likely trail names no direction and is not forward, and coEntry stays false beside a true
    // coExit.
    full->parseParameters();
    // Only the id of the ego node set is filled from the script; its type stays empty. The -1 for
    // steps is kept as given, not corrected while parsing.
    const auto& p = full->getTrailParameters();
    EXPECT_EQ(p.egoNodeSetId.id, "agent");
    EXPECT_TRUE(p.egoNodeSetId.type.empty());
    EXPECT_EQ(p.egoNodeIds, std::vector<std::string>({"e1", "e2"}));
    EXPECT_EQ(p.stateNodeIds, std::vector<std::string>({"a"}));
    EXPECT_EQ(p.stateGraphId.id, "at");
    EXPECT_EQ(p.dateMode, "day");
    ASSERT_EQ(full->getMostLikelyTrailParameters().size(), 2u);
    EXPECT_TRUE(full->getMostLikelyTrailParameters()[0].forward);
    EXPECT_EQ(full->getMostLikelyTrailParameters()[0].steps, -1);
    EXPECT_FALSE(full->getMostLikelyTrailParameters()[1].forward);
    EXPECT_TRUE(full->getLocationAnalysis().coExit);
    EXPECT_FALSE(full->getLocationAnalysis().coEntry);
    EXPECT_TRUE(full->getMarkovAnalysis().coTransition);
    // The pattern analysis has no graph attribute of its own; it takes over the state graph id of
    // the trail.
    EXPECT_EQ(full->getMarkovAnalysis().graphId.id, "at");
    EXPECT_TRUE(full->isReturnEgoTransitionNetwork());
    EXPECT_FALSE(full->isReturnTransitionNetwork());
}

// ---------------------------------------------------------------- intake

TEST_F(TrailsReportTest, ActivityKeepsTheBusiestPeriodsAndCountsEvery)
{
    // No fixture is needed, since the test stops before close and reads what the appends have
    // collected.
    auto report = makeTrails("<rankedEntities maxRank='2'/>" + kTrlTrail, "text", "", "", false);
    report->open();
    // With a limit of 2 the list ends as p2 and p3, both 7, in order of arrival. The statistics
    // still cover all four periods: 5 + 7 + 7 + 3 = 22. The limit applies to the kept list and not
    // to the totals.
    const int counts[] = {5, 7, 7, 3};
    for (int i = 0; i < 4; ++i) {
        CNetCache cache(catalogue, trlPeriodWithLinks("p" + std::to_string(i + 1), counts[i]));
        report->append(cache);
    }
    // A period without the graph adds nothing.
    CNetCache without(catalogue, trlPeriod("p5", {"e1"}, {"a"}, {}, false));
    // The count stays 4 and the sum 22 after this call, which is what separates a period without
    // the graph from one without links.
    report->append(without);
    std::vector<std::string> kept;
    for (const auto& activity : report->getActivities())
        kept.push_back(activity.timePeriod + "=" + kvr::util::toString<float>(activity.totalActivity));
    EXPECT_EQ(kept, std::vector<std::string>({"p2=7", "p3=7"}));
    EXPECT_EQ(report->getActivityStatistics().count, 4);
    EXPECT_EQ(report->getActivityStatistics().sum, 22);
    // Seven egos with a link of value 1 each add up to 7 visits to a.
    EXPECT_EQ(report->getActivities().begin()->mostActiveStates, "a (7)");
}

TEST_F(TrailsReportTest, ActivityOfEmptyPeriodsStatesAndAZeroLimit)
{
    {
        // Links and values differ here on purpose. The activity of a period is its number of
        // links, 3, while a state is rated by the sum of its values, 2 + 1 = 3 for the first and
        // 2.5 for the second. The values of all links would add up to 5.5, so the expected sum of
        // 3 tells the two apart.
        auto report = makeTrails(kTrlTrail, "text", out("busy"), "", false);
        report->open();
        // A (3), B (2.5); C and D are not visited.
        CNetCache busy(catalogue, trlPeriod("busy", {"e1", "e2", "e3", "e4"}, {"C", "B", "A", "D"},
                                            {{"e1", "A", 2}, {"e2", "A", 1}, {"e3", "B", 2.5}}));
        report->append(busy);
        // The graph exists but has no links, so the period counts with activity 0: the count rises
        // to 2, the sum stays 3 and the list of active states is blank.
        CNetCache empty(catalogue, trlPeriod("empty", {"e1"}, {"a"}, {}));
        report->append(empty);
        std::vector<std::pair<std::string, std::string> > kept;
        for (const auto& activity : report->getActivities()) kept.emplace_back(activity.timePeriod, activity.mostActiveStates);
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0], std::make_pair(std::string("busy"), std::string("A (3), B (2.5)")));
        EXPECT_EQ(kept[1], std::make_pair(std::string("empty"), std::string()));
        EXPECT_EQ(report->getActivityStatistics().count, 2);
        EXPECT_EQ(report->getActivityStatistics().sum, 3);
    }
    // A limit of 0 keeps no period; "rankedEntities" without "maxRank" keeps
    // the default limit, which holds all three.
    for (const char* ranked : {"<rankedEntities maxRank='0'/>", "<rankedEntities/>"}) {
        // The limit in the string decides the expected size; the statistics have to count three
        // periods in both cases.
        const bool zero = std::string(ranked).find("'0'") != std::string::npos;
        // Separate base names keep the outputs of the two reports apart, as both live in the same
        // scratch folder.
        auto report = makeTrails(ranked + kTrlTrail, "text", out(zero ? "zero" : "default"), "", false);
        report->open();
        for (int i = 0; i < 3; ++i) {
            CNetCache cache(catalogue, trlPeriodWithLinks("p" + std::to_string(i), i + 1));
            report->append(cache);
        }
        EXPECT_EQ(report->getActivities().size(), zero ? 0u : 3u) << ranked;
        EXPECT_EQ(report->getActivityStatistics().count, 3) << ranked;
    }
}

// ---------------------------------------------------------------- close

TEST_F(TrailsReportTest, CloseCollectsTheTrailInformation)
{
    // The first start names a state that is not in the network. It has to be passed over without
    // an error and without an empty entry in the results.
    auto report = makeTrails(kTrlTrail +
                             "<analysis><mostLikelyTrail startingNodeId='nowhere' steps='3' forward='true'/>"
                             "<mostLikelyTrail startingNodeId='a' steps='3' forward='true'/>"
                             "<egoTransitionPatterns/></analysis>");
    run(*report, twoPeriods());
    // The ids are found from the loaded network: the two summary sets by their names, the graphs
    // by the trail id in front of theirs. The graph ids come back with their full source and
    // target types.
    const auto& info = report->getTrailInfo();
    EXPECT_EQ(info.trailId, "walk");
    EXPECT_EQ(info.summaryNodeSetId.id, "T-Summary");
    EXPECT_EQ(info.trailSummaryNodeSetId.id, "T-Trail Summary");
    EXPECT_EQ(info.frequencyGraphId.id, "walk-Frequency");
    EXPECT_EQ(info.transitionCountGraphId.id, "walk-Transition Count");
    EXPECT_EQ(info.transitionAvgDurationGraphId.id, "walk-Transition Avg Duration");
    EXPECT_EQ(info.frequencyGraphId.type.source.id, "agent");
    EXPECT_EQ(info.transitionCountGraphId.type.target.id, "location");
    // The unknown start is left out; a -> c (50 %), c -> a (100 %).
    ASSERT_EQ(report->getMostLikelyTrails().size(), 1u);
    EXPECT_EQ(report->getMostLikelyTrails()[0].parameters.startingNodeId, "a");
    // Indexes into the state set a, b, c, without the start itself. From a the exits to b and c
    // tie at 5 of 10, and c is taken with 50 %; from c the one exit leads back to a with 2 of 2,
    // 100 %.
    EXPECT_EQ(report->getMostLikelyTrails()[0].result.trail, std::vector<int>({2, 0}));
    EXPECT_EQ(report->getMostLikelyTrails()[0].result.percentages, std::vector<float>({50, 100}));
    // Neither return element is among the parameters, so nothing is handed over.
    EXPECT_EQ(report->outputNetworks.size(), 0u);
    // A text-only entry writes no trails page.
    EXPECT_EQ(files(dir.path.string(), "trailnet"), std::vector<std::string>({"trailnet.xml"}));
    EXPECT_FALSE(trlHas(readFile(out("trails.txt")), "Trail Information"));
}

TEST_F(TrailsReportTest, CloseFailsWithoutTheTrailNodeSets)
{
    // Each case removes one node set that close has to find. The text names the set, so the cases
    // also fix which search fails.
    struct Case {
        std::function<void(TrlNetwork&)> edit;
        std::string message;
    };
    // Builds an edit for one id. The id is captured by value because the inner function runs
    // later, inside close, when the argument is gone. The empty node set type in the search leaves
    // the match to the id.
    const auto remove = [](const std::string& id) {
        return [id](TrlNetwork& network) {
            network.removeNodeSet(network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), id), true));
        };
    };
    const std::vector<Case> cases = {
        {remove("T-Summary"), "Could not find Summary nodeset."},
        {remove("T-Trail Summary"), "Could not find Trail Summary nodeset."},
        {remove("location"), "Could not find Trail state nodeset."},
        {remove("agent"), "Could not find Trail ego nodeset."},
    };
    int k = 0;
    for (const Case& c : cases) {
        // A base name per case, since the html format opens a page before the failure and the
        // pages must not share a file.
        auto report = makeTrails(kTrlTrail, "text,html", out("fail" + std::to_string(k++)));
        report->edit = c.edit;
        report->open();
        // The steps are called one by one instead of through run, so that the exception caught is
        // known to come from close.
        EXPECT_EQ(caught([&] { report->close(); }), c.message);
    }
    // Without a subclass that fills the cache, text output or not.
    for (const char* formats : {"text", "html"}) {
        // With no fixture, buildsTrailNetwork answers false and close has to refuse whatever the
        // format is. The text and html reports fail with the same message.
        auto report = makeTrails(kTrlTrail, formats, out(std::string("plain_") + formats), "", false);
        report->open();
        EXPECT_EQ(caught([&] { report->close(); }),
                  "The trails report needs a trail network from a Java host; velk cannot build one.")
            << formats;
    }
    // The page opened before the failure is finished all the same.
    manager.clear();
    const std::string page = readFile(out("plain_html.html"));
    EXPECT_TRUE(trlHas(page, "<html") && trlHas(page, "</html>")) << page;
}

TEST_F(TrailsReportTest, ReturnedNetworks)
{
    {
        // Both: the trail meta-network, then the ego network.
        auto report = makeTrails(kTrlTrail + "<analysis><egoTransitionPatterns coEntry='true'/></analysis>"
                                             "<returnEgoTransitionNetwork/><returnTransitionNetwork/>");
        // The order of the output is fixed: first the trail network, then the ego network. coEntry
        // is enough to make the ego analysis run and to put a "co-entry" graph into its result.
        run(*report, twoPeriods());
        ASSERT_EQ(report->outputNetworks.size(), 2u);
        EXPECT_EQ(report->outputNetworks[0].id, "trailnet");
        EXPECT_EQ(report->outputNetworks[1].id, "Ego x Ego Patterns");
        EXPECT_NE(report->outputNetworks[1].getGraph(kvr::GraphID(kTrlAgents, kTrlAgents, "co-entry"), false),
                  report->outputNetworks[1].graphs.end());
    }
    {
        // Every co-pattern off: the analysis never ran.
        auto report = makeTrails(kTrlTrail + "<analysis><egoTransitionPatterns coLocation='true'/></analysis>"
                                             "<returnEgoTransitionNetwork/>");
        // coLocation belongs to the Markov analysis, so it does not fill the ego network. The
        // request is still answered with one network, but that network has no graphs, no node sets
        // and not the usual id.
        run(*report, twoPeriods());
        ASSERT_EQ(report->outputNetworks.size(), 1u);
        EXPECT_NE(report->outputNetworks[0].id, "Ego x Ego Patterns");
        EXPECT_TRUE(report->outputNetworks[0].graphs.empty());
        EXPECT_TRUE(report->outputNetworks[0].nodeSets.empty());
    }
}

// ---------------------------------------------------------------- custom columns

TEST_F(TrailsReportTest, CustomColumns)
{
    auto report = makeTrails(kTrlTrail);
    run(*report, twoPeriods());
    // trailCache stays filled after close, so the column methods can be asked directly, in the way
    // the ranked tables ask them.
    CNetCache& cache = report->trailCache;
    const TrlNetwork& network = cache.net();
    // Looks a graph up by name alone and returns its stored id, which includes the node set types.
    // The measure keys below need that full id to point at the graph.
    const auto graph = [&](const std::string& id) { return network.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), id), true)->id; };

    CReportRankedEntity::CustomTableInfo info;
    // Returns "id/title" for each extra column, or an empty list if the measure has none. One info
    // object serves all calls, so the exact lists also show that a call does not add to the
    // columns of the call before.
    const auto columnsOf = [&](const std::string& measure) {
        info.name.clear();
        std::vector<std::string> ids;
        if (report->getCustomTableInfo(cache, MeasureKey(velk::Measure(measure)), MeasureValue(), info))
            for (const auto& column : info.columns) ids.push_back(column.id + "/" + column.title);
        return ids;
    };
    EXPECT_EQ(columnsOf("trailCount"), std::vector<std::string>());
    EXPECT_EQ(columnsOf("mostCommonPositions"), std::vector<std::string>({"mostFrequentEgos/Most Frequent Ego Nodes"}));
    EXPECT_EQ(info.name, "mostCommonPositions");
    EXPECT_EQ(columnsOf("outDegreeCentrality"), std::vector<std::string>({"percentOfTotal/Percent of Total"}));
    EXPECT_EQ(columnsOf("fastTransitioners"),
              std::vector<std::string>({"Transition Time-Stddev/Transition Time-Stddev", "Transition Time-Max/Transition Time-Max",
                                        "Transition Time Max-From node/Transition Time Max-From node",
                                        "Transition Time Max-To node/Transition Time Max-To node"}));
    EXPECT_EQ(columnsOf("complexTransitioners").size(), 6u);

    // The state a: e1 .. e6 hold 4, 9, 9, 1, 7, 2.
    const CReportRankedEntity::CustomColumn egosColumn("mostFrequentEgos", "Most Frequent Ego Nodes", 60);
    // The key names the frequency graph, because the column reads its values from the graph of the
    // measure and not from the MeasureValue, which is empty here.
    const MeasureKey positions(velk::Measure("mostCommonPositions", graph("walk-Frequency")));
    // Six egos visit a and five are shown, by falling value; e4 with 1 drops out. e2 and e3 tie at
    // 9 and stay in node order.
    EXPECT_EQ(report->getCustomColumnValue(cache, positions, MeasureValue(), egosColumn, 0),
              "e2 (9), e3 (9), e5 (7), e1 (4), e6 (2)");
    // The id appears as plain text at this level. Escaping it is left to the output of the page,
    // which the browser test checks.
    EXPECT_EQ(report->getCustomColumnValue(cache, positions, MeasureValue(), egosColumn, 1), kTrlMarkupEgo + " (3)");

    // Edge sum 12 and three edges; the empty graph has no total.
    const CReportRankedEntity::CustomColumn percent("percentOfTotal", "Percent of Total", 15);
    // The value of a node is set by hand and not computed: 3 for the state a. The column has to
    // divide it by the total of the graph that the measure names.
    MeasureValue in(kTrlLocations);
    in.nodeLevel = {3, 0, 0};
    const velk::Measure inDegree("inDegreeCentrality", graph("walk-Transition Count"));
    // 3 of the edge sum 12 is 25 %. With edge weights ignored, the total is the number of edges,
    // 3, and the same value becomes 100 %. A graph without edges has the total 0, and the cell
    // reads "N/A" instead of the result of a division by zero.
    EXPECT_EQ(report->getCustomColumnValue(cache, MeasureKey(inDegree), in, percent, 0), "25%");
    EXPECT_EQ(report->getCustomColumnValue(cache, MeasureKey(velk::setIgnoreEdgeWeightsParameter(inDegree, true)), in,
                                           percent, 0),
              "100%");
    EXPECT_EQ(report->getCustomColumnValue(cache, MeasureKey(velk::Measure("inDegreeCentrality", graph("walk-Empty"))),
                                           in, percent, 0),
              "N/A");
    // The overload for links takes row, column and value. The 6 passed in differs from the stored
    // 5 of a to b, so 50 % (6 of 12) shows that the passed value is the one used.
    const MeasureKey used(velk::Measure("mostUsedTransitions", graph("walk-Transition Count")));
    EXPECT_EQ(report->getCustomColumnValue(cache, used, percent, 0, 1, 6.0f), "50%");
    // A column made for nodes gives an empty cell when it is asked about a link.
    EXPECT_EQ(report->getCustomColumnValue(cache, used, egosColumn, 0, 1, 6.0f), "");

    // Summary attributes by column name; one the node set lacks gives "".
    const kvr::NodeSetID summary = report->getTrailInfo().summaryNodeSetId;
    // Here the measure refers to a node set instead of a graph, and the column id is the name of
    // the attribute to read.
    const MeasureKey complex(velk::Measure("complexTransitioners", summary));
    MeasureValue values(summary);
    const CReportRankedEntity::CustomColumn most("Target Frequented Most", "Target Frequented Most", 15);
    const CReportRankedEntity::CustomColumn missing("Target Frequency-Stddev", "Target Frequency-Stddev", 15);
    // Node 6 is the markup ego, whose last entry in the fixture is "b" where the other egos have
    // "a".
    EXPECT_EQ(report->getCustomColumnValue(cache, complex, values, most, 6), "b");
    EXPECT_EQ(report->getCustomColumnValue(cache, complex, values, missing, 6), "");
}

// ---------------------------------------------------------------- pages

using TrailsReportPages = TrailsReportTest;

TEST_F(TrailsReportPages, MainPageLinksOneChildPagePerAnalysis)
{
    // The suffixes are the child pages a set of patterns should produce, checked both as files and
    // as links on the main page.
    struct Case {
        std::string trailId;
        std::string patterns;
        std::vector<std::string> suffixes;
    };
    // Six pages are written whatever the analysis. coTransition and coLocation bring the Markov
    // page, coMovement brings the ego transition page, so the third case has all eight.
    const std::vector<std::string> six = {"-most-likely-trail-analysis-", "-state-analysis-", "-time-analysis-",
                                          "-trail-analysis-", "-transition-analysis-", "-transitioner-analysis-"};
    std::vector<std::string> seven = six;
    seven.push_back("-ego-transition-markov-analysis-");
    std::vector<std::string> eight = seven;
    eight.push_back("-ego-transition-analysis-");
    const std::vector<Case> cases = {
        {"walk", "", six},
        {"walk", "<analysis><egoTransitionPatterns coTransition='true'/></analysis>", seven},
        {"walk", "<analysis><egoTransitionPatterns coMovement='true' coLocation='true'/></analysis>", eight},
        // Without a trail id the names end with the suffix.
        {"", "", six},
    };
    int k = 0;
    for (const Case& c : cases) {
        // A folder per case, so that the listing holds the pages of one report and not those of
        // the cases before.
        const std::string folder = out("main" + std::to_string(k++));
        std::filesystem::create_directories(folder);
        auto report = makeTrails("<egos id='agent'/><states id='location'/><trail id='" + c.trailId +
                                     "' stateGraphId='at' dimension='1' restartInterval='0'/>" + c.patterns,
                                 "html", folder + "/trails");
        run(*report, twoPeriods());
        std::vector<std::string> expected;
        // A child page is named after the report file, the id of the trail network, the analysis
        // and the trail id, for example trails_trailnet-time-analysis-walk.html.
        for (const std::string& suffix : c.suffixes) expected.push_back("trails_trailnet" + suffix + c.trailId + ".html");
        std::sort(expected.begin(), expected.end());
        // Whole lists are compared, so a page too many fails as well as one too few. The hyphen in
        // the search part confines it to child pages.
        EXPECT_EQ(files(folder, "trailnet-"), expected) << c.patterns;
        const std::string main = readFile(folder + "/trails.html");
        // Either kind of quote around the link is accepted.
        for (const std::string& name : expected) EXPECT_TRUE(trlHas(main, "href='" + name + "'") || trlHas(main, "href=\"" + name + "\"")) << name;
    }
}

TEST_F(TrailsReportPages, ParameterTable)
{
    // The lines are parts of the page text after shown has dropped the tags, so a long line also
    // checks the order of the table rows.
    struct Case {
        std::string trail;
        std::vector<std::string> lines;
    };
    // The first case shows settings that read "None": a FIXED time unit and a restart interval of
    // 0. The second shows the same rows with real values and with translation switched on.
    const std::vector<Case> cases = {
        {"<trail id='walk' stateGraphId='at' dimension='2' transitionDurationUnit='FIXED' restartInterval='0'/>",
         {"Trail dimension 2 Trail transition time unit None Trail restart interval None "
          "Trials translated to same start time false"}},
        {"<trail id='walk' stateGraphId='at' dimension='1' transitionDurationUnit='days' restartInterval='5' "
         "translate='true'/>",
         {"Trail transition time unit days", "Trail restart interval 5", "Trials translated to same start time true"}},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string base = "params" + std::to_string(k++);
        auto report = makeTrails("<egos id='agent'><node id='e1'/><node id='e2'/></egos><states id='location'/>" + c.trail,
                                 "html", out(base));
        run(*report, twoPeriods());
        const std::string text = shown(base + ".html");
        // The counts are those of the nodes listed in the parameters: two egos are named, and no
        // state is, so the table says 0 states although the network has three.
        EXPECT_TRUE(trlHas(text, "Ego nodeset agent Number of egos 2 State nodeset location Number of states 0 "
                                 "Ego x State frequency network at"))
            << text;
        for (const std::string& line : c.lines) EXPECT_TRUE(trlHas(text, line)) << line << "\n" << text;
    }
}

TEST_F(TrailsReportPages, TrailStatistics)
{
    {
        // Lengths 2.7, 3, 1, 3; without self-loops 2.7 and 3; without cycles 3 and 3.
        auto report = makeTrails(kTrlTrail, "html", out("stats"));
        // Mean (2.7 + 3 + 1 + 3) / 4 = 2.425. The squared deviations add up to 2.7675; divided by
        // 4, not 3, they give 0.6919 and the root 0.8318. The count table cuts lengths to whole
        // numbers, so 2.7 is counted under 2.
        run(*report, twoPeriods());
        const std::string text = shown("stats_trailnet-trail-analysis-walk.html");
        for (const char* line :
             {"This displays trail statistics for the state nodeset: T-Trail Summary",
              "Trail Length Statistics (All Trails) This analyzes the lengths of all trails across all Egos. "
              "Measure Value Count 4 Longest length 3 Mean length 2.4250 Stddev length 0.8318",
              "Measure Value Count 2 Longest length 3 Mean length 2.8500 Stddev length 0.1500",
              "Measure Value Count 2 Longest length 3 Mean length 3 Stddev length 0",
              "Trail Length Count 1 1 2 1 3 2"})
            EXPECT_TRUE(trlHas(text, line)) << line << "\n" << text;
        // With a restart interval of 0 the tables of egos with the most trails are left out; the
        // next block sets one and expects them.
        EXPECT_FALSE(trlHas(text, "Egos with the Most Trails")) << text;
    }
    {
        // One trail of length 3 with a self-loop; a restart interval adds the ego tables.
        auto report = makeTrails(
            "<egos id='agent'/><states id='location'/>"
            "<trail id='walk' stateGraphId='at' dimension='1' restartInterval='3'/>",
            "html", out("one"));
        // Removes t1, t3 and t4. The one left is t2, of length 3, and it is node 0 after the
        // removal, so the self-loop flag is set at index 0 and has to be set after the nodes are
        // gone.
        report->edit = [](TrlNetwork& network) {
            CNodeSet& trails = *network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), "T-Trail Summary"), true);
            network.removeNodes(network.getNodeSet(trails.id, true), {0, 2, 3});
            trails.nodeAttributes.find("Has Self Loop")->second.addNumber(0, 1);
        };
        run(*report, twoPeriods());
        const std::string text = shown("one_trailnet-trail-analysis-walk.html");
        // With no trail free of self-loops, every figure of that table is 0, including mean and
        // deviation, so an empty selection has to be handled before dividing by its count. The
        // count table lists the single length 3.
        for (const char* line : {"(All Trails) This analyzes the lengths of all trails across all Egos. Measure Value "
                                 "Count 1 Longest length 3 Mean length 3 Stddev length 0",
                                 "(Trails without Self-loops) This analyzes the lengths of all trails without "
                                 "self-loops across all Egos. Measure Value Count 0 Longest length 0 Mean length 0 "
                                 "Stddev length 0",
                                 "Trail Length Count 3 1", "Egos with the Most Trails",
                                 "Egos with the Most Trails without Self-loops", "Egos with the Most Trails without Cycles"})
            EXPECT_TRUE(trlHas(text, line)) << line << "\n" << text;
    }
    {
        // A trail of an ego the ego node set lacks ends the report; the
        // pages before it stay written.
        auto report = makeTrails(kTrlTrail, "html", out("ghost"));
        // Changes the ego of t3, at index 2, from e2 to an id that the ego node set lacks. The
        // report looks up trail egos by id, and this lookup ends the close.
        report->edit = [](TrlNetwork& network) {
            network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), "T-Trail Summary"), true)
                ->nodeAttributes.find("Ego ID")
                ->second.addString(2, "ghost");
        };
        // The steps of run written out, because close throws and the pages still have to be
        // flushed before they are read.
        report->open();
        for (const TrlNetwork& period : twoPeriods()) {
            CNetCache cache(catalogue, period);
            report->append(cache);
        }
        EXPECT_EQ(caught([&] { report->close(); }), "Map does not contain the value.");
        manager.clear();
        // The main page already has its parameter table and the trail page its opening part, so
        // both were being written before the lookup failed.
        EXPECT_TRUE(trlHas(readFile(out("ghost.html")), "Trail restart interval")) << readFile(out("ghost.html"));
        EXPECT_TRUE(trlHas(readFile(out("ghost_trailnet-trail-analysis-walk.html")), "Trail Information"));
    }
}

TEST_F(TrailsReportPages, TransitionAndStatePages)
{
    // The measures are requested in the script; the tables below appear on the state page when
    // they are and are absent when no measure is.
    const std::string four = "<measures><measure id='inDegreeCentrality'/><measure id='outDegreeCentrality'/>"
                             "<measure id='betweennessCentrality'/><measure id='closenessCentrality'/></measures>";
    // Titles exactly as the state page prints them. One block expects all of them and a later one
    // expects none.
    const std::vector<std::string> keyTables = {
        "Most In-Degree Positions (most transitions to that position)",
        "Most In-Degree Unique Positions (most unique transitions to that position)",
        "Most Out-Degree Positions (most unique transitions from that position)",
        "Most Out-Degree Unique Positions (most unique transitions from that position)", "Highest Inverted Betweenness",
        "Highest Binarized Betweenness", "Most Central", "Sites with Long Average time Since Last Site"};
    {
        auto report = makeTrails(kTrlTrail, "html", out("four"), four);
        // The inverted betweenness of the count graph, cached beforehand.
        report->prepare = [](CMutableNetCache& cache) {
            // The value has to be stored under the graph's full id, as found in the network after
            // loading, or the page would not find it.
            const kvr::GraphID id = cache.net().getGraph(
                kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "walk-Transition Count"), true)->id;
            MeasureValue value;
            // The page shows the graph value divided by its scale: 0.5 / 2 = 0.2500. The scale
            // differs from 1 so that a page that forgets the division is noticed.
            value.graphLevel = 0.5f;
            value.graphLevelScale = 2.0f;
            value.isGraphLevel = true;
            // Node values too, so that the state page's table of it prints.
            value.isNodeLevel = true;
            value.nodeset = kTrlLocations;
            value.nodeLevel = {0.5f, 0.25f, 0.0f};
            // The inversion is a parameter of the measure and so part of the key. Without it the
            // value would be filed under the plain betweenness.
            cache.cache(MeasureKey(velk::setGeodesicInvertedParameter(velk::Measure("betweennessCentrality", id), true)),
                        value);
        };
        run(*report, twoPeriods());
        // Density is 3 links out of 3 x 3 possible ones, self-loops included, 0.3333. The average
        // of 5, 5 and 2 is 4, and the deviation is the root of (1 + 1 + 4) / 3 = 2, which is
        // 1.4142.
        const std::string transitions = shown("four_trailnet-transition-analysis-walk.html");
        // Edge sum 12, no self-transitions; values 5, 5, 2.
        for (const char* line : {"statistics on the transition count network: walk-Transition Count",
                                 "Number of states 3 Density 0.3333 Inverse Betweenness Centralization 0.2500 "
                                 "Number of self-transitions 0 Percentage of self-transitions 0% "
                                 "Average transition value 4 Stddev transition value 1.4142",
                                 "Most Used Transitions"})
            EXPECT_TRUE(trlHas(transitions, line)) << line << "\n" << transitions;
        const std::string states = shown("four_trailnet-state-analysis-walk.html");
        for (const std::string& title : keyTables) EXPECT_TRUE(trlHas(states, title)) << title << "\n" << states;
        // The node counts come from the trail network, 7 egos and 3 states, and not from the two
        // appended periods, which have 3 egos.
        EXPECT_TRUE(trlHas(states, "Ego Node Count (nodeset agent) 7 State Node Count (nodeset location) 3"))
            << states;
        // The highest link value in the frequency graph, reached by both e2 and e3 at the state a.
        EXPECT_TRUE(trlHas(states, "Max frequency 9")) << states;
    }
    {
        // Requested but not cached before the transition page: the state
        // page computes it after that page is written.
        auto report = makeTrails(kTrlTrail, "html", out("late"), four);
        // Differs from the block above in having no prepare. The transition page leaves its
        // centralization row out if the value is not cached, and does not compute it itself.
        run(*report, twoPeriods());
        const std::string transitions = readFile(out("late_trailnet-transition-analysis-walk.html"));
        EXPECT_TRUE(trlHas(transitions, "Percentage of self-transitions")) << transitions;
        EXPECT_FALSE(trlHas(transitions, "Inverse Betweenness Centralization")) << transitions;
        EXPECT_TRUE(trlHas(readFile(out("late_trailnet-state-analysis-walk.html")), "Highest Inverted Betweenness"));
    }
    {
        // Every transition a stay; nothing cached; no measure requested.
        auto report = makeTrails(kTrlTrail, "html", out("none"));
        // Replaces the transitions by stays, 3 at a and 1 at c. The count adds the link values,
        // not the links: 4 of 4 is 100 %.
        report->edit = [](TrlNetwork& network) {
            TrlGraph& graph = *network.getGraph(
                kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "walk-Transition Count"), true);
            graph.clearEdges();
            graph.setEdge(0, 0, 3);
            graph.setEdge(2, 2, 1);
            // A frequency graph without edges.
            network.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "walk-Frequency"), true)
                ->clearEdges();
        };
        run(*report, twoPeriods());
        const std::string transitions = shown("none_trailnet-transition-analysis-walk.html");
        EXPECT_TRUE(trlHas(transitions, "Number of self-transitions 4 Percentage of self-transitions 100%"))
            << transitions;
        EXPECT_FALSE(trlHas(transitions, "Inverse Betweenness")) << transitions;
        const std::string states = shown("none_trailnet-state-analysis-walk.html");
        for (const std::string& title : keyTables) EXPECT_FALSE(trlHas(states, title)) << title;
        // The frequency graph has been emptied as well, and its statistics have to read 0
        // throughout.
        EXPECT_TRUE(trlHas(states, "Average frequency 0 Stddev frequency 0 Max frequency 0")) << states;
    }
    {
        // A count graph without edges.
        auto report = makeTrails(kTrlTrail, "html", out("bare"));
        // No edges at all, so the share of self-transitions has no total to divide by. It reads
        // "N/A", whereas the average and the deviation read 0.
        report->edit = [](TrlNetwork& network) {
            network.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                                          "walk-Transition Count"), true)
                ->clearEdges();
        };
        run(*report, twoPeriods());
        const std::string transitions = shown("bare_trailnet-transition-analysis-walk.html");
        EXPECT_TRUE(trlHas(transitions, "Number of self-transitions 0 Percentage of self-transitions N/A "
                                        "Average transition value 0 Stddev transition value 0"))
            << transitions;
    }
}

TEST_F(TrailsReportPages, TransitionerAndTimePages)
{
    {
        // Sequential time: no fast transitioners, no longest transitions,
        // and without a duration graph its statistics say so.
        auto report = makeTrails("<egos id='agent'/><states id='location'/><trail id='walk' stateGraphId='at' "
                                 "dimension='1' transitionDurationUnit='Fixed' restartInterval='0'/>",
                                 "html", out("fixed"));
        // The unit is spelled "Fixed" here and "FIXED" in the parameter tests, and both mean
        // sequential time. With the duration graph gone, the page still names it and says that
        // there are no transitions.
        report->edit = [](TrlNetwork& network) {
            network.removeGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                                             "walk-Transition Avg Duration"));
        };
        run(*report, twoPeriods());
        const std::string time = shown("fixed_trailnet-time-analysis-walk.html");
        EXPECT_TRUE(trlHas(time, "The unit of time is sequential (a.k.a Fixed)")) << time;
        EXPECT_TRUE(trlHas(time, "Transition Duration Statistics This table shows statistics on the transition "
                                 "duration network: walk-Transition Avg Duration There are no transitions."))
            << time;
        EXPECT_FALSE(trlHas(time, "Longest Transitions")) << time;
        // The frequent and the complex transitioners do not depend on durations, so they stay on
        // the page when the fast ones are dropped.
        const std::string movers = shown("fixed_trailnet-transitioner-analysis-walk.html");
        EXPECT_TRUE(trlHas(movers, "Frequent Transitioners")) << movers;
        EXPECT_TRUE(trlHas(movers, "Complex Transitioners")) << movers;
        EXPECT_FALSE(trlHas(movers, "Fast Transitioners")) << movers;
    }
    {
        // No "Transition Time-Avg": the fast transitioners keep their title only.
        auto report = makeTrails(kTrlTrail, "html", out("slow"));
        // Time is measured in days here, so the section of fast transitioners is printed, but the
        // attribute its ranking is built on is gone.
        report->edit = [](TrlNetwork& network) {
            network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), "T-Summary"), true)
                ->nodeAttributes.remove("Transition Time-Avg");
        };
        run(*report, twoPeriods());
        const std::string movers = readFile(out("slow_trailnet-transitioner-analysis-walk.html"));
        const std::size_t frequent = movers.find("Frequent Transitioners");
        const std::size_t fast = movers.find("Fast Transitioners");
        const std::size_t complex = movers.find("Complex Transitioners");
        // The three titles have to be in this order, since their positions mark where one section
        // ends and the next begins.
        ASSERT_TRUE(frequent < fast && fast < complex) << movers;
        // Counts the tables that open between two positions. A search that finds nothing returns
        // npos, which is not less than any `to`, so the loop also ends when npos is passed for the
        // end of the page.
        const auto tables = [&](std::size_t from, std::size_t to) {
            int count = 0;
            for (std::size_t at = movers.find("<table", from); at < to; at = movers.find("<table", at + 1)) ++count;
            return count;
        };
        EXPECT_GE(tables(frequent, fast), 1);
        EXPECT_EQ(tables(fast, complex), 0);
        EXPECT_GE(tables(complex, std::string::npos), 1);
        // The summary values of the frequent transitioners' columns.
        EXPECT_TRUE(trlHas(movers, "Transition Count-Unique")) << movers;
    }
}

TEST_F(TrailsReportPages, ActivityRanksAndColours)
{
    // The two ways to rank ties. With "minimum" the periods with 9 share rank 1 and the next rank
    // is 2, giving 1, 1, 2, 3; with "sequential" each row gets its own number, 1 to 4.
    for (const char* ties : {"minimum", "sequential"}) {
        const std::string base = out(std::string("act_") + ties);
        auto report = makeTrails("<rankedEntities maxRank='10' rankTies='" + std::string(ties) + "'/>" + kTrlTrail,
                                 "text,html", base);
        // Two equal totals at the top for the tie, one in the middle, and two zeros at the end.
        const int totals[] = {9, 9, 5, 0, 0};
        std::vector<TrlNetwork> periods;
        for (int i = 0; i < 5; ++i) periods.push_back(trlPeriodWithLinks("p" + std::to_string(i + 1), totals[i]));
        run(*report, periods);
        const std::string text = shown(std::string("act_") + ties + "_trailnet-time-analysis-walk.html");
        const std::string rows = std::string(ties) == "minimum"
                                     ? "Rank Time Period Total Activity Most Active States 1 p1 9 a (9) 1 p2 9 a (9) "
                                       "2 p3 5 a (5) 3 p4 0"
                                     : "Rank Time Period Total Activity Most Active States 1 p1 9 a (9) 2 p2 9 a (9) "
                                       "3 p3 5 a (5) 4 p4 0";
        // The limit is 10, yet of the two periods with activity 0 the table shows p4 and not p5.
        // The cell of active states is blank for p4.
        EXPECT_TRUE(trlHas(text, rows)) << text;
        EXPECT_FALSE(trlHas(text, " p5 ")) << text;
        // Mean 4.6, standard deviation 4.03: 9 above, 5 within, 0 below.
        const std::string html = readFile(base + "_trailnet-time-analysis-walk.html");
        // Finds the cell of the period, goes back to the start of its row and searches that
        // stretch for a colour. The colour therefore has to be set on the row or in a cell up to
        // the period, and other rows cannot be mistaken for it.
        const auto colourOf = [&](const std::string& period) {
            const std::size_t at = html.find(">" + period + "<");
            const std::size_t row = html.rfind("<tr", at);
            const std::string part = html.substr(row, at - row);
            for (const char* colour : {"red", "green", "blue"})
                if (trlHas(part, colour)) return std::string(colour);
            return std::string("none");
        };
        // One deviation around the mean spans about 0.57 to 8.63, so 9 is above it, 5 inside and 0
        // below.
        EXPECT_EQ(colourOf("p1"), "red") << html;
        EXPECT_EQ(colourOf("p3"), "green");
        EXPECT_EQ(colourOf("p4"), "blue");
    }
}

TEST_F(TrailsReportPages, MostLikelyTrails)
{
    // The second trail has no direction and is followed backward; the third starts at a state
    // without exits.
    auto report = makeTrails(kTrlTrail + "<analysis><mostLikelyTrail startingNodeId='a' steps='5' forward='true'/>"
                                         "<mostLikelyTrail startingNodeId='a' steps='3'/>"
                                         "<mostLikelyTrail startingNodeId='b' steps='2' forward='yes'/>"
                                         "<egoTransitionPatterns/></analysis>",
                             "html", out("likely"));
    run(*report, twoPeriods());
    const std::string text = shown("likely_trailnet-most-likely-trail-analysis-walk.html");
    // Forward from a, the trail ends on reaching a again, after two of the five steps asked for.
    // Backward, a is entered from c alone and c from a alone, so both steps read 100 %. Nothing
    // leaves b, so that trail is just its start.
    for (const char* line : {"Most Common Positions (most visits to that position)", "Most Likely Trails",
                             "Forward, 5 steps a 50% c 100% a Backward, 3 steps a 100% c 100% a Forward, 2 steps b"})
        EXPECT_TRUE(trlHas(text, line)) << line << "\n" << text;
    // The state a's most frequent egos in the common positions.
    EXPECT_TRUE(trlHas(text, "e2 (9), e3 (9), e5 (7), e1 (4), e6 (2)")) << text;
}

TEST_F(TrailsReportPages, EgoPairPages)
{
    // Titles that must and must not appear for a set of patterns.
    struct Case {
        std::string patterns;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Each flag brings its own table, with no side effects on the others: coOccurrence alone
    // prints no other ego table, and coTransition alone prints no "Presence".
    const std::vector<Case> cases = {
        {"coOccurrence='true'", {"Co-Occurrence Analysis"}, {"Co-Entry Analysis", "Co-Exit Analysis", "Co-Movement Analysis", "Presence"}},
        {"coTransition='true'", {"Transitions"}, {"Presence", "Co-Occurrence Analysis"}},
        {"coTransition='true' coLocation='true' coEntry='true' coExit='true' coMovement='true'",
         {"Presence", "Transitions", "Co-Entry Analysis", "Co-Exit Analysis", "Co-Movement Analysis"}, {}},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string base = "pairs" + std::to_string(k++);
        auto report = makeTrails(kTrlTrail + "<analysis><egoTransitionPatterns " + c.patterns + "/></analysis>", "text",
                                 out(base));
        run(*report, twoPeriods());
        // Both analyses are printed straight to text after the run, whether or not a page exists
        // for them, and joined so that one search covers both.
        const std::string text = textOf([&](velk::utils::OutStream& s) { report->printEgoTransitionAnalysis(s); }) + " " +
                                 textOf([&](velk::utils::OutStream& s) { report->printEgoTransitionMarkovAnalysis(s); });
        for (const std::string& title : c.present) EXPECT_TRUE(trlHas(text, title)) << title << "\n" << text;
        for (const std::string& title : c.absent) EXPECT_FALSE(trlHas(text, title)) << title << "\n" << text;
        // When both Markov tables are printed, the one on shared states comes before the one on
        // shared transitions.
        if (trlHas(text, "Presence")) {
            EXPECT_LT(text.find("Presence"), text.find("Transitions"));
        }
    }
    {
        // One ego: nothing to pair.
        auto report = makeTrails(kTrlTrail + "<analysis><egoTransitionPatterns coLocation='true' coTransition='true'/>"
                                             "</analysis>",
                                 "text", out("alone"));
        // One ego that moves from a to b has states and a transition, but there is no second ego
        // to compare it with. The tables keep their titles, count 0 pairs and say that there are
        // no links.
        run(*report, {trlPeriod("1", {"e1"}, {"a"}, {{"e1", "a", 1}}), trlPeriod("2", {"e1"}, {"b"}, {{"e1", "b", 1}})});
        const std::string text = textOf([&](velk::utils::OutStream& s) { report->printEgoTransitionMarkovAnalysis(s); });
        EXPECT_TRUE(trlHas(text, "Presence")) << text;
        EXPECT_EQ(report->pairCounts["Presence"], 0);
        EXPECT_EQ(report->pairCounts["Transitions"], 0);
        EXPECT_TRUE(trlHas(text, "The network has no links.")) << text;
    }
}

// The pair values against NumPy's sums of minima of truncated counts over a
// seeded series (python3-numpy at test time).
const char* const kTrlPairScript = R"PY(
import numpy as np
rng = np.random.default_rng(95)
egos = ["e%d" % i for i in range(6)]
states = ["s%d" % i for i in range(4)]
periods = []
for t in range(5):
    cells = {}
    for e in egos:
        for s in states:
            if rng.random() < 0.3:
                cells[(e, s)] = float(rng.choice([1.0, 1.5, 2.7, 3.0]))
    periods.append(cells)
ue = egos[:]
us = states[:]
n, m = len(ue), len(us)
uni = np.zeros((n, m)); trans = [np.zeros((m, m)) for _ in range(n)]; last = [set() for _ in range(n)]
for cells in periods:
    c = np.zeros((n, m))
    for (e, s), v in cells.items():
        c[ue.index(e), us.index(s)] = v
    uni += c
    for i in range(n):
        now = set(np.nonzero(c[i])[0])
        for a in last[i]:
            for b in now:
                trans[i][a, b] += 1
        if now:
            last[i] = now
for t, cells in enumerate(periods):
    print("P", t)
    for (e, s), v in cells.items():
        print("C", e, s, v)
def overlap(a, b):
    both = (a != 0) & (b != 0)
    return int(np.minimum(np.trunc(a[both]), np.trunc(b[both])).sum())
for j in range(n):
    for k in range(j + 1, n):
        print("Presence", ue[j], ue[k], overlap(uni[j], uni[k]))
        print("Transitions", ue[j], ue[k], overlap(trans[j], trans[k]))
print("END")
)PY";

TEST_F(TrailsReportPages, PairValuesAgreeWithNumpy)
{
    // The script works the values out on its own. Presence adds up the link values per ego and
    // state over all periods, then sums the smaller of the two truncated totals wherever both egos
    // have one: totals of 4.2 and 3.0 share 3. Transitions pair the states of a period with those
    // of the ego's last period that had any, so a gap is bridged.
    dir.write("pairs.py", kTrlPairScript);
    const test_support::ProcessRun python = test_support::runProcess("/usr/bin/python3", {"pairs.py"}, dir.path.string());
    // The error output of the script is shown on failure, for instance when numpy cannot be
    // imported.
    ASSERT_EQ(python.status, 0) << python.errors;
    // The links of each period as the script drew them, so that the report is fed the same data
    // and not a second drawing.
    std::vector<std::vector<TrlLink> > cells;
    std::map<std::string, std::map<std::string, float> > expected;
    bool ended = false;
    // Each line starts with a tag: P opens a period, C adds a link to the open period, the two
    // table names carry an expected pair value, and END closes the output. A P line therefore has
    // to come before its C lines.
    for (const std::string& line : python.lines()) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "P") {
            cells.emplace_back();
        } else if (tag == "C") {
            TrlLink link;
            in >> link.source >> link.target >> link.value;
            cells.back().push_back(link);
        } else if (tag == "Presence" || tag == "Transitions") {
            std::string a;
            std::string b;
            float value = 0;
            in >> a >> b >> value;
            // Pairs are printed with the lower index first, which gives the same "row|column" keys
            // as the report's tables.
            expected[tag][a + "|" + b] = value;
        } else if (tag == "END") {
            ended = true;
        }
    }
    // Without the closing tag the output was cut short, and a comparison with half the expected
    // pairs would say little.
    ASSERT_TRUE(ended) << python.output;
    // Every ego and state in every period's node sets, so the union keeps
    // the listed order.
    std::vector<TrlNetwork> periods;
    for (std::size_t t = 0; t < cells.size(); ++t)
        periods.push_back(trlPeriod("p" + std::to_string(t), {"e0", "e1", "e2", "e3", "e4", "e5"},
                                    {"s0", "s1", "s2", "s3"}, cells[t]));
    // The limit of 100 is above the 15 possible pairs, so the top list that fills pairValues holds
    // each of them.
    auto report = makeTrails("<rankedEntities maxRank='100'/>" + kTrlTrail +
                                 "<analysis><egoTransitionPatterns coLocation='true' coTransition='true'/></analysis>",
                             "html", out("numpy"));
    run(*report, periods);
    for (const char* table : {"Presence", "Transitions"}) {
        EXPECT_EQ(report->pairCounts[table], 15) << table;  // 6 x 5 / 2, zeros included
        // Exact comparison is fine: the values are sums of whole numbers, small enough for a float
        // to hold without rounding.
        EXPECT_EQ(report->pairValues[table], expected[table]) << table;
    }
}

TEST_F(TrailsReportPages, ForTheBrowser)
{
    // The variable names the folder in which a browser step can find the pages afterwards.
    const std::string folder = pagesFolder("VELK_TRAILS_PAGES_DIR");
    // Switches on each analysis and a restart interval, so that all the child pages exist and the
    // ego tables are among them.
    auto report = makeTrails("<rankedEntities maxRank='10'/><egos id='agent'/><states id='location'/>"
                             "<trail id='walk' stateGraphId='at' dimension='1' transitionDurationUnit='days' "
                             "restartInterval='3'/><analysis><mostLikelyTrail startingNodeId='a' steps='3' "
                             "forward='true'/><egoTransitionPatterns coEntry='true' coExit='true' coMovement='true' "
                             "coOccurrence='true' coLocation='true' coTransition='true'/></analysis>",
                             "html", folder + "/trails",
                             "<measures><measure id='inDegreeCentrality'/><measure id='outDegreeCentrality'/>"
                             "<measure id='betweennessCentrality'/><measure id='closenessCentrality'/></measures>");
    // The markup ego takes part in both periods, so its id reaches the pair tables. In the second
    // period e1 is at two states at once.
    run(*report, {trlPeriod("2026-01-01", {"e1", kTrlMarkupEgo, "e3"}, {"a", "b"},
                            {{"e1", "a", 1}, {kTrlMarkupEgo, "a", 2}, {"e3", "b", 1}}),
                  trlPeriod("2026-01-02", {"e1", kTrlMarkupEgo, "e3"}, {"a", "b", "c"},
                            {{"e1", "b", 1}, {kTrlMarkupEgo, "a", 1}, {"e3", "c", 3}, {"e1", "a", 1}})});
    // For each page, texts that a reader should see. The ego's id is given in its raw form,
    // because a browser shows escaped markup as the original characters.
    const std::map<std::string, std::vector<std::string> > texts = {
        {"trails.html", {"Parameters", "Trails Analysis", "Ego x Ego Markov Analysis"}},
        {"trails_trailnet-trail-analysis-walk.html", {"Trail Information", "Egos with the Most Trails", kTrlMarkupEgo}},
        {"trails_trailnet-transition-analysis-walk.html", {"Transition Analysis", "Most Used Transitions"}},
        {"trails_trailnet-state-analysis-walk.html", {"Position (State) Analysis", "Most Central"}},
        {"trails_trailnet-transitioner-analysis-walk.html", {"Transitioners", "Fast Transitioners"}},
        {"trails_trailnet-time-analysis-walk.html", {"Time Analysis", "Activity", "Longest Transitions"}},
        {"trails_trailnet-most-likely-trail-analysis-walk.html", {"Most Likely Trails", "Forward, 3 steps"}},
        {"trails_trailnet-ego-transition-analysis-walk.html", {"Co-Occurrence Analysis", kTrlMarkupEgo}},
        {"trails_trailnet-ego-transition-markov-analysis-walk.html", {"Presence", "Transitions", kTrlMarkupEgo}},
    };
    std::string expect = "{";
    for (const auto& entry : texts) {
        // Each page is checked here for its nesting and for unescaped markup; the texts and ranked
        // tables are passed on to the browser step.
        const std::string html = readFile(folder + "/" + entry.first);
        ASSERT_FALSE(html.empty()) << entry.first;
        EXPECT_EQ(test_support::htmlNestingErrors(folder + "/" + entry.first), "errors []") << entry.first;
        EXPECT_FALSE(trlHas(html, "<i>x</i>")) << entry.first;
        // The string starts as a single brace, so a length above 1 means that an entry is already
        // there and a comma is needed.
        expect += std::string(expect.size() > 1 ? ", " : "") + report_test::json(entry.first) +
                  ": {\"texts\": " + report_test::jsonList(entry.second) +
                  ", \"ranked\": " + report_test::rankedTables(html) + "}";
    }
    std::ofstream(folder + "/browser-expect.json") << expect << "}\n";
}

// ---------------------------------------------------------------- through the driver

// Makes the trails report with the fixture placed in its cache.
class TrlFactory : public velk::IReportFactory {
public:
    // Both setters keep an address and not a copy. The scripts have to outlive the factory's use
    // of them, and both have to be set before create, which dereferences the two pointers.
    void setMeasureScript(const CMeasureScript& catalogue) override { measureScript = &catalogue; }
    void setVelkScript(const CVelkScript& script) override { velkScript = &script; }
    // Gives the driver a TrlFixtureReport in place of the usual trails report. The edit and the
    // file are set before it is returned, so they are in place whenever the driver closes the
    // report. The factory keeps no pointer to it.
    CReport* create(const std::string& id) override
    {
        // An id other than "trails" is an error in the test's script, so it fails loudly instead
        // of returning a null pointer.
        if (id != "trails") throw kvr_exception("no such test report: " + id);
        auto* report = new TrlFixtureReport(*measureScript, *velkScript);
        report->setReportId(id);
        report->fixtureFile = fixtureFile;
        report->edit = edit;
        return report;
    }

    const CMeasureScript* measureScript = nullptr;
    const CVelkScript* velkScript = nullptr;
    // Copied into each report that create makes; it has to be set before the driver runs.
    std::string fixtureFile;
    std::function<void(TrlNetwork&)> edit;
};

// Keeps the ids of the networks each report hands over.
class TrlDriver : public CVelkDriver {
public:
    // One entry per network as "report id: network id", in the order handed over.
    std::vector<std::string> outputs;

protected:
    // Records the ids instead of passing the networks on to the base class, so the test sees what
    // was handed over without looking for files.
    void saveReportNetworkOutput(const std::string& id, const std::vector<Network>& networks) override
    {
        for (const Network& network : networks) outputs.push_back(id + ": " + network.id);
    }
};

// A complete driver run in a scratch folder: the periods and the trail network as files, a script
// that names them, and the driver wired to the test factory. A test may set factory.edit between
// construction and run.
struct TrlDriverRun {
    TrlDriverRun()
    {
        // The files are written in the constructor, before the script that refers to them. The
        // periods are saved as DyNetML, so the driver reads them through its normal input path and
        // not from memory.
        std::ofstream(dir.file("trailnet.xml")) << trlTrailNetworkXml();
        trlPeriod("2026-01-01", {"e1", "e2"}, {"a", "b"}, {{"e1", "a", 1}, {"e2", "a", 2}})
            .save(dir.file("p1.xml"), kvr::DYNETML);
        trlPeriod("2026-01-02", {"e1", "e2"}, {"a", "b"}, {{"e1", "b", 1}, {"e2", "a", 1}})
            .save(dir.file("p2.xml"), kvr::DYNETML);
        factory.fixtureFile = dir.file("trailnet.xml");
        driver.progressMonitor = &progress;
        driver.streamManager = &streams;
        driver.reportFactory = &factory;
    }

    // Writes the script around the given parameters, runs the driver and returns its exit status.
    int run(const std::string& parameters)
    {
        std::ofstream(dir.file("script.xml"))
            << "<script><input><metaMatrix id='p1' filename='" << dir.file("p1.xml") << "'/>"
            << "<metaMatrix id='p2' filename='" << dir.file("p2.xml") << "'/></input><output><reports>"
            << "<report id='trails' filename='" << dir.file("trails") << "'><formats><format>html</format></formats>"
            << "<parameters>" << parameters << "</parameters></report></reports></output></script>";
        CVelkDriver::CommandLineArguments arguments;
        arguments.measureScriptFile = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
        arguments.scriptFile = dir.file("script.xml");
        arguments.logFile = dir.file("log.txt");
        // The console output is caught by swapping the buffer of std::cout, so that tests can look
        // for error texts. The old buffer goes back as soon as the run returns, before its target
        // can go away.
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        const int status = driver.run(arguments);
        std::cout.rdbuf(old);
        // Finishes the pages, which the tests read after this call.
        streams.clear();
        return status;
    }

    // Declared first and so destroyed last, after the driver and the streams that work with files
    // in it.
    test_support::ScratchDirectory dir{"velk_trails_driver"};
    std::ostringstream console;
    std::ostringstream progressText;
    // Keeps the address of progressText, which therefore has to stay declared above it.
    velk::CProgress progress{&progressText};
    velk::StreamManager streams;
    TrlFactory factory;
    // Declared after the objects whose addresses the constructor gives it, so it is destroyed
    // before them.
    TrlDriver driver;
};

TEST(TrailsReportDriver, RunsWithTheTrailNetworkInEitherOrderAndHandsOverBothNetworks)
{
    const std::string parameters =
        kTrlTrail + "<analysis><egoTransitionPatterns coOccurrence='true' coLocation='true'/></analysis>"
                    "<returnEgoTransitionNetwork/><returnTransitionNetwork/>";
    // Both summary ids contain the word "Summary", so a careless search could take one for the
    // other depending on which comes first. The fixture has the trail summary first; the second
    // pass turns that round.
    for (const bool summaryFirst : {false, true}) {
        TrlDriverRun run;
        if (summaryFirst)
            run.factory.edit = [](TrlNetwork& network) {
                // A copy, not a reference: the node set is removed from the network and the copy
                // is added again at the end, which puts "T-Summary" ahead of it.
                CNodeSet trails = *network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), "T-Trail Summary"), true);
                network.removeNodeSet(network.getNodeSet(trails.id, true));
                network.addNodeSet(trails);
            };
        ASSERT_EQ(run.run(parameters), 0) << run.console.str();
        // The same order of networks as in ReturnedNetworks, now under the report's id as the
        // driver passes it on.
        EXPECT_EQ(run.driver.outputs, std::vector<std::string>({"trails: trailnet", "trails: Ego x Ego Patterns"}));
        const std::string main = readFile(run.dir.file("trails.html"));
        // The closing tag in the search makes sure that the title is the text of a link and not a
        // heading. Both kinds of ego analysis are switched on, so all eight links are expected.
        for (const char* link : {"Trails Analysis", "Transition Analysis", "State Analysis", "Transitioner Analysis",
                                 "Time Analysis", "Most Likely Trail Analysis", "Ego x Ego Analysis",
                                 "Ego x Ego Markov Analysis"})
            EXPECT_TRUE(trlHas(main, std::string(link) + "</a>")) << link;
    }
}

TEST(TrailsReportDriver, AMissingSummaryNodeSetFailsTheRun)
{
    TrlDriverRun run;
    run.factory.edit = [](TrlNetwork& network) {
        network.removeNodeSet(network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), "T-Summary"), true));
    };
    // A failed close ends the run with status 8 instead of an exception that reaches the caller.
    EXPECT_EQ(run.run(kTrlTrail), 8);
    const std::string console = run.console.str();
    // The console has to name both the cause and the report it belongs to.
    EXPECT_TRUE(trlHas(console, "Could not find Summary nodeset.")) << console;
    EXPECT_TRUE(trlHas(console, "Could not close report: trails")) << console;
}

}  // namespace
