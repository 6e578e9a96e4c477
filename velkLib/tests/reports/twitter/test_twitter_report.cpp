// The social-media report's frame, tables, line charts, CSV files, location
// and region operations and custom ranked-table columns, on the hand-made
// network of twitter_test_support.h (expected values worked out there or
// beside each check).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "../framework/ranked_probe_support.h"
#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/html_checker.h"
#include "twitter_test_support.h"
#include "velk/compute/measure_computer_twitter.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/reports/twitter/velkreports_twitter.h"

using namespace report_test;
using namespace twitter_test;

namespace {

using OutStream = velk::utils::OutStream;
using OutHtmlStream = velk::utils::OutHtmlStream;
using velk::reports::twitter::SummaryDataVec;
using velk::reports::twitter::TweeterStats;

// VELK_REPORT_ASSETS_DIR is a macro the build has to define as a string; makeTwitter hands the
// folder on to each report it makes.
const std::string kTrpAssets = VELK_REPORT_ASSETS_DIR;
// Used as the title of agent a in the browser page test. It must never reach the page raw, but the
// browser expectations list it as text a reader has to see.
const char* const kTrpEvilAgent = "<img src=x onerror=alert(1)>";
// Holds a double quote, an ampersand and angle brackets in one title, so a single hashtag
// exercises the escaping of each of these characters.
const char* const kTrpEvilHashtag = "\"&<b>";

// The report with the page forms this test needs: the sections it has so
// far, a region lookup from a table, and a record of the map pictures.
class TrpTwitter : public CReportTwitter {
public:
    using CReportTwitter::CReportTwitter;
    using CReportTwitter::computeMeasures;
    using CReportTwitter::htmlStream;
    using CReportTwitter::readShapefileAttributeValues;

    // The key tweeter tables are printed only when probeTables is set, so a single-network run
    // that does not fill probeMeasures still gets a complete page with title, import summary,
    // statistics, note and footer.
    void printSingleReport(CNetCache& cache, OutStream& stream) override
    {
        printTitle(stream);
        printImportSummary(stream);
        if (probeTables) {
            printKeyNodes("Key Tweeters", probeMeasures, cache, true, stream);
        }
        printSummaryData(networkSummaryData, stream);
        printResearchNote(stream);
        stream.setIndent(0);
        appendFooter(stream);
    }
    void printComparisonReport(CNetCache&, CNetCache&, OutStream& stream) override
    {
        printSummaryData(networkSummaryData, stream);
    }
    // The tables read periodSummaryData, which for three networks holds a fourth entry named
    // Overall, while the charts read networkSummaryData with one entry per network. Swapping them
    // would put the total into the charts as if it were another period.
    void printMultiReport(OutStream& stream) override
    {
        printTitle(stream);
        printSummaryData(periodSummaryData, stream);
        printSummaryDataLineCharts(networkSummaryData, stream);
        printNetworkDensityLineChart(networkSummaryData, stream);
        stream.setIndent(0);
        appendFooter(stream);
    }

    // Stands in for a real shapefile. Without regions it passes the call to the report's own
    // lookup; otherwise it records the indices asked for and answers from the map, one value per
    // index and in the same order, because the caller matches values to locations by position.
    bool readShapefileAttributeValues(const CNodeSet& locations, const std::vector<int>& indices,
                                      const std::string& shapefile, const std::string& attribute,
                                      std::vector<std::string>& values) override
    {
        if (regions.empty())
            return CReportTwitter::readShapefileAttributeValues(locations, indices, shapefile, attribute, values);
        lookups.push_back(indices);
        values.clear();
        // The map's index operator gives an empty region for a location id that was not listed, so
        // the answer keeps the length of the request.
        for (const int index : indices) values.push_back(regions[locations.nodeIds[static_cast<std::size_t>(index)]]);
        return true;
    }
    // Records the parameters before forwarding, so a test can check size and file name whatever
    // the base method then does with the picture.
    bool createHtmlGisPicture(const Network& network, const velk::reports::GisPictureParameters& parameters,
                              OutStream& stream) override
    {
        maps.push_back({network.id, parameters});
        return CReportTwitter::createHtmlGisPicture(network, parameters, stream);
    }

    // Must be set before the report prints, together with probeMeasures, because printSingleReport
    // reads both.
    bool probeTables = false;
    MeasureVec probeMeasures;
    std::map<std::string, std::string> regions;  // location id -> region
    // One entry per request answered from regions. Requests passed on to the base class are not
    // recorded, so the size tells how many times the map was asked.
    std::vector<std::vector<int> > lookups;
    std::vector<std::pair<std::string, velk::reports::GisPictureParameters> > maps;
};

using TrpRecording = RecordingLineCharts<TrpTwitter>;

// Fixture for the whole file. The usual order in a test is addGroup, parseScript, a loader, then
// makeTwitter: the report takes its key influencer measures from the catalogue while it is built,
// so a group added later would not show up there.
class TwitterReportTest : public ReportFixture {
protected:
    // Works on every catalogue entry with the id "twitter" and leaves the others alone; if there
    // is none, nothing happens. Erasing the old group first matters because appending alone would
    // leave two groups with one id.
    void addGroup(const std::string& group, const std::vector<velk::Measure>& measures)
    {
        for (CMeasureScript::Report& entry : catalogue.reports) {
            if (entry.id != "twitter") continue;
            // The test's group replaces the shipped one of that id.
            entry.groups.erase(std::remove_if(entry.groups.begin(), entry.groups.end(),
                                              [&group](const CMeasureScript::Report::MeasureGroup& g) {
                                                  return g.id == group;
                                              }),
                               entry.groups.end());
            CMeasureScript::Report::MeasureGroup added;
            added.id = group;
            for (const velk::Measure& measure : measures) {
                // The catalogue's measure type derives from velk::Measure. Assigning through a
                // base reference copies the base part only, and the members added by the derived
                // type keep their defaults.
                CMeasureScript::Report::Measure copy;
                static_cast<velk::Measure&>(copy) = measure;
                added.measures.push_back(copy);
            }
            entry.groups.push_back(added);
        }
    }
    // All three arguments are pasted into the XML unescaped. The parameters text is meant to be
    // XML itself, but a file name or format containing a quote or an angle bracket would break the
    // script.
    std::string twitterXml(const std::string& base, const std::vector<std::string>& formats,
                           const std::string& parameters = "") const
    {
        std::string xml = "<report id='twitter' filename='" + base + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        return xml + "</formats><parameters>" + parameters + "</parameters></report>";
    }
    // Needs parseScript to have run, since it dereferences the script. The report is given plain
    // pointers to the manager, the progress listener and the loader, so the loader has to outlive
    // it; the tests declare the loader first and it is therefore destroyed last.
    std::unique_ptr<TrpRecording> makeTwitter(CVelkScriptLoader& loader)
    {
        auto report = std::make_unique<TrpRecording>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->scriptLoader = &loader;
        report->reportAssetFolder = kTrpAssets;
        return report;
    }
    // Runs the report over the networks.
    void run(TrpRecording& report, const std::vector<Network>& networks)
    {
        report.open();
        for (const Network& network : networks) {
            // The cache lives for one pass of the loop, so whatever the report still needs in
            // close() must have been taken over during append().
            CNetCache cache(catalogue, network);
            report.append(cache);
        }
        report.close();
        // Done before any test reads the written files back; the tests that print without run()
        // make the same call themselves before reading.
        manager.clear();
    }

    // Declared before progress because members are built in declaration order and progress
    // receives this stream's address. In the reverse order it would get a stream that does not
    // exist yet.
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
};

// Builds the usual network but with its own date range and import file. No aggregation period is
// set, so a test that wants one adds it afterwards.
Network trpDated(const std::string& id, const std::string& first, const std::string& last, const std::string& file)
{
    Network network = twitterNetwork(id);
    // Drops the properties that twitterNetwork set, so the four added below are the only ones and
    // no default date can hide a wrong expectation.
    network.properties.clear();
    network.properties.add(CAttribute(tw::MetaDataAttributeId::FIRST_TWEET_DATE, CData(first)));
    network.properties.add(CAttribute(tw::MetaDataAttributeId::LAST_TWEET_DATE, CData(last)));
    network.properties.add(CAttribute(tw::MetaDataAttributeId::IMPORT_FILES, CData(file)));
    network.properties.add(CAttribute(tw::MetaDataAttributeId::IMPORT_FILE_FORMAT, CData(std::string("json"))));
    return network;
}

// The rows of a CSV file as read by Python's csv module, one JSON list each.
std::vector<std::string> trpCsvRows(const std::string& file)
{
    // The file name travels as a program argument and so needs no quoting inside the Python text.
    // Opening with an empty newline setting leaves line ends to the csv module, as it requires for
    // quoted cells that contain line breaks.
    const auto run = test_support::runProcess(
        "/usr/bin/python3",
        {"-c", "import csv, json, sys\nfor row in csv.reader(open(sys.argv[1], newline='')): print(json.dumps(row))",
         file},
        ".");
    // A failed run is recorded but does not stop the test; the caller then gets whatever lines
    // were printed and fails on those as well.
    EXPECT_EQ(run.status, 0) << run.errors;
    return run.lines();
}

// Compares the start of the JSON list with the opening bracket, the quoted title and the comma
// after it. Because of the closing quote, "Number of tweets" does not match the row "Number of
// tweets with URL". A missing row gives a text that names the title, which makes the failed
// comparison readable.
std::string trpRow(const std::vector<std::string>& rows, const std::string& title)
{
    for (const std::string& row : rows)
        if (row.rfind("[" + test_support::json(title) + ",", 0) == 0) return row;
    return "(no row " + title + ")";
}

// The rows of the HTML tables of a page, each the texts of its cells.
std::vector<std::vector<std::string> > trpHtmlRows(const std::string& html)
{
    std::vector<std::vector<std::string> > rows;
    // The class of space and non-space characters is used since a dot does not match line breaks
    // in this regex dialect. The match is non-greedy and ends at the first closing row tag, so a
    // table nested in a cell cuts its outer row short.
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    // A cell counts only if it holds plain text up to its closing tag. Cells with elements inside
    // them are left out, which shifts the positions of the cells after them.
    const std::regex cell("<t[dh][^>]*>([^<]*)</t[dh]>");
    for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) {
        const std::string body = (*it)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(body.begin(), body.end(), cell); c != end; ++c) cells.push_back((*c)[1]);
        // Rows in which no cell matched are kept as empty lists, so the number of rows stays true
        // to the page. Readers must therefore test for an empty row before they look at its first
        // cell.
        rows.push_back(cells);
    }
    return rows;
}

// The first row whose first cell is `title`.
std::vector<std::string> trpRowOf(const std::string& html, const std::string& title)
{
    for (const auto& row : trpHtmlRows(html))
        if (!row.empty() && row[0] == title) return row;
    // An impossible one-cell row is returned instead of an empty list, so the failure message says
    // which title was looked for.
    return {"(no row " + title + ")"};
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
int trpCount(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The texts of the table cells of an HTML fragment, in order.
std::vector<std::string> trpCells(const std::string& html)
{
    std::vector<std::string> cells;
    // Unlike trpHtmlRows this ignores header cells and row limits, so it also reads the inner
    // cells of nested tables, which is what the location cells need.
    const std::regex cell("<td[^>]*>([^<]*)</td>");
    for (std::sregex_iterator it(html.begin(), html.end(), cell), end; it != end; ++it) cells.push_back((*it)[1]);
    return cells;
}

// ---------------------------------------------------------------- frame

TEST_F(TwitterReportTest, ConstructorSettingsAndKeyInfluencerKinds)
{
    addGroup("agentLevelSuperSpreaders", {velk::Measure("twitter-trustedSource")});
    addGroup("agentLevel", {velk::Measure("twitter-numberOfFollowers"), velk::Measure("twitter-mostMentioned")});
    // A kind whose group the entry lacks has no measures.
    for (CMeasureScript::Report& entry : catalogue.reports)
        if (entry.id == "twitter")
            entry.groups.erase(std::remove_if(entry.groups.begin(), entry.groups.end(),
                                              [](const CMeasureScript::Report::MeasureGroup& g) {
                                                  return g.id == "agentLevelSuperFriends";
                                              }),
                               entry.groups.end());
    parseScript(twitterXml(out("tw"), {"csv"}));
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);

    EXPECT_EQ(report->getReportName(), "twitter");
    EXPECT_EQ(report->rankTies, 1);
    EXPECT_TRUE(report->tableOfContents);
    EXPECT_TRUE(report->printOverallChart);
    EXPECT_FALSE(report->useMeasureContext);
    EXPECT_TRUE(report->createNetworkPictures);
    EXPECT_FALSE(report->computePeriodMeasures);

    // Stops the test here on a wrong size, as the loop below reads the entries 0 to 2 by index.
    ASSERT_EQ(report->keyInfluencers.size(), 3u);
    const struct {
        int type;
        const char* id;
        const char* title;
        std::vector<std::string> measures;
    } kinds[] = {
        {0, "key-influencer-super-spreader", "Super Spreaders", {"twitter-trustedSource"}},
        {1, "key-influencer-super-friend", "Super Friends", {}},  // no such group
        {2, "key-influencer", "Other Influencers", {"twitter-numberOfFollowers", "twitter-mostMentioned"}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const CReportTwitter::KeyInfluencerInfo& info = report->keyInfluencers[i];
        EXPECT_EQ(info.type, kinds[i].type);
        EXPECT_EQ(info.id, kinds[i].id);
        EXPECT_EQ(info.title, kinds[i].title);
        std::vector<std::string> ids;
        for (const velk::Measure& measure : info.measures) ids.push_back(measure.id);
        EXPECT_EQ(ids, kinds[i].measures) << info.id;
    }
    EXPECT_NE(report->keyInfluencers[0].description.find("spread information effectively"), std::string::npos);

    using Combine = kvr::xml::EAttributeCombineMethod;
    const auto& combine = report->thirds.unionComputer.validator.attributeCombineMethods;
    const std::map<std::string, Combine> expected{{"NUMBER_FOLLOWERS", Combine::max}, {"IS_VERIFIED", Combine::max},
                                                  {"IS_NEWS_AGENCY", Combine::max},   {"RETWEET_COUNT", Combine::max},
                                                  {"TWEET_COUNT", Combine::sum}};
    // The equal size together with the five lookups below shows that the two maps match exactly;
    // the lookups alone would let an additional method pass.
    EXPECT_EQ(combine.size(), expected.size());
    for (const auto& entry : expected) {
        // The validator stores attribute names in lower case, hence the conversion. Maximum suits
        // values that describe the same agent in every network: 100 followers in two networks stay
        // 100. Tweet counts belong to one network each, so 3 and 2 add up to 5.
        const auto found = combine.find(kvr::string_lowercase(entry.first));
        ASSERT_NE(found, combine.end()) << entry.first;
        EXPECT_EQ(found->second, entry.second) << entry.first;
    }
}

TEST_F(TwitterReportTest, ParametersPicturesAndShapefile)
{
    const struct {
        std::string parameters;
        bool pictures;
        std::string shapefile;
        std::string attribute;
        std::string error;
    } cases[] = {
        {"", false, "", "", "(no exception)"},
        {"<createNetworkPictures>false</createNetworkPictures>", true, "", "", "(no exception)"},
        {"<shapefile filename='world.shp' attributeName='region'/>", false, "world.shp", "region", "(no exception)"},
        {"<shapefile filename='world.shp'/>", false, "world.shp", "", "(no exception)"},
        {"<shapefile attributeName='region'/>", false, "", "", "<shapefile> has no attribute: filename"},
    };
    for (const auto& c : cases) {
        parseScript(twitterXml(out("tw"), {"csv"}, c.parameters));
        CountingLoader loader(catalogue, 1);
        auto report = makeTwitter(loader);
        // The helper returns "(no exception)" when nothing is thrown, so one comparison covers
        // both the cases that open and the one that must fail with a given message.
        EXPECT_EQ(caught([&] { report->open(); }), c.error) << c.parameters;
        // After a failed open() the settings are not checked, as the report never got through
        // reading its parameters.
        if (c.error != "(no exception)") continue;
        EXPECT_EQ(report->createNetworkPictures, c.pictures) << c.parameters;
        EXPECT_EQ(report->shapefileName, c.shapefile) << c.parameters;
        EXPECT_EQ(report->shapefileAttributeName, c.attribute) << c.parameters;
        // With a file name but no attribute name the answer must be false, as in the fourth case:
        // a lookup needs both names.
        EXPECT_EQ(report->hasShapefileAttribute(), !c.attribute.empty()) << c.parameters;
        // The loader announces one network here and there are still four date ranges, so their
        // number does not follow the number of networks.
        EXPECT_EQ(report->periodDateRanges.size(), 4u);
    }
}

TEST_F(TwitterReportTest, ComputeMeasuresCachesAttributeMeasuresAndTheGraphLevelGroup)
{
    addGroup("graphLevel", {velk::Measure("density", tw::GraphId::TWEET_HASHTAG)});
    parseScript(twitterXml(out("tw"), {"csv"}), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);
    report->open();
    // The measures are computed directly on a cache owned by the test. Going through run() would
    // destroy the cache before its contents could be examined.
    CNetCache cache(catalogue, twitterNetwork("net"));
    report->computeMeasures(cache);

    // Finds the first stored measure with this id, whatever its input graphs. If there is none,
    // the single value -1 comes back, which cannot be mistaken for the four agent values expected
    // below.
    const auto nodeValues = [&cache](const std::string& id) {
        for (const auto& entry : cache.getMeasureCache().store)
            if (entry.first.id == id) return entry.second.nodeLevel;
        return std::vector<float>{-1};
    };
    // Positions follow the agents a, b, c and d: b is the verified one and c, in the next check,
    // the news agency.
    EXPECT_EQ(nodeValues("attribute-Is-Verified"), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(nodeValues("attribute-Is-NewsAgency"), (std::vector<float>{0, 0, 1, 0}));
    // The network has no TWEET_COUNT yet: a value is stored all the same.
    EXPECT_EQ(nodeValues("attribute-Tweets-Sent-Count").size(), 4u);
    bool density = false;
    // The cache may hold a density for several graphs, so the id alone does not identify the one
    // added by this test. Checking for exactly one input graph also makes it valid to read the
    // first element.
    for (const auto& entry : cache.getMeasureCache().store)
        if (entry.first.id == "density" && entry.first.input.graphs.size() == 1 &&
            entry.first.input.graphs.begin()->id == tw::GraphId::TWEET_HASHTAG.id) {
            density = true;
            // 4 links of 8 x 3 possible.
            EXPECT_FLOAT_EQ(entry.second.graphLevel, 4.0f / 24);
        }
    // Without this flag the test would pass silently if the measure had never been computed,
    // because the value check sits inside the loop.
    EXPECT_TRUE(density);
    ASSERT_EQ(report->networkSummaryData.size(), 1u);
    EXPECT_EQ(report->networkSummaryData[0].tweetStats.tweetCount, 8);
    // The single network is counted in slot 0, its own period, and again in slot 3, the same
    // position that Overall takes in the period summary of three networks.
    EXPECT_EQ(report->periodDateRanges[0].count, 1);
    EXPECT_EQ(report->periodDateRanges[3].count, 1);
    EXPECT_EQ(report->periodDateRanges[3].first, "2020-01-01");

    // The attribute measures read the agents' attribute whatever node set
    // the key names; with the attribute present, its values.
    Network counted = twitterNetwork("counted");
    counted.getNodeSet(tw::NodesetId::AGENT, true)
        ->addAttributeVector(tw::DerivedAttributeId::SENDER_TWEET_COUNT.name, std::vector<float>{3, 2, 3, 0});
    CNetCache countedCache(catalogue, counted);
    // The key names the tweet node set, which has eight nodes, yet the four agent values are what
    // must be stored under it.
    createAttributeValuesAsMeasure(countedCache, *countedCache.getNodeSet(tw::NodesetId::TWEET),
                                   tw::DerivedAttributeId::SENDER_TWEET_COUNT.name, "sent");
    INetCache::StorePosition position;
    // An assertion rather than an expectation, because the position is dereferenced next and means
    // nothing if the key was not found.
    ASSERT_TRUE(countedCache.get(MeasureKey(std::string("sent"), tw::NodesetId::TWEET), position));
    EXPECT_EQ(position->second.nodeLevel, (std::vector<float>{3, 2, 3, 0}));
}

// The report's pages, tables and shipped groups read no common-topic graph:
// its measures leave both out of the network. A group measure that names
// one gets it, built from the hand-made network: a used #x and #y, c #y
// and #z; b and d no hashtag.
TEST_F(TwitterReportTest, CommonTopicGraphsOnlyWhenAMeasureNamesOne)
{
    parseScript(twitterXml(out("tw"), {"csv"}), "", "<measures allMeasures='true'/>");
    const auto present = [](const CNetCache& cache, const kvr::GraphID& id) {
        return cache.getGraph(id) != cache.endGraphs();
    };
    {
        // This report is built and used up before addGroup changes the catalogue, so it works with
        // the shipped groups only. The enclosing block also frees the names for the second report.
        CountingLoader loader(catalogue, 1);
        auto report = makeTwitter(loader);
        report->open();
        CNetCache cache(catalogue, twitterNetwork("net"));
        report->computeMeasures(cache);
        EXPECT_FALSE(present(cache, tw::DerivedGraphId::AA_COMMON_HASHTAG));
        EXPECT_FALSE(present(cache, tw::DerivedGraphId::AA_COMMON_WORD));
        // What the pages and groups read is there.
        for (const kvr::GraphID* id :
             {&tw::DerivedGraphId::AK_AGENT_HASHTAG, &tw::DerivedGraphId::AK_AGENT_WORD,
              &tw::DerivedGraphId::AA_RETWEETED_BY, &tw::DerivedGraphId::AA_RECIPROCAL,
              &tw::DerivedGraphId::AL_SENDER_LOCATION})
            EXPECT_TRUE(present(cache, *id)) << id->id;
        EXPECT_FALSE(report->networkSummaryData.empty());
    }
    // Has to come before makeTwitter, so that the second report is built with a catalogue that
    // already names the common hashtag graph.
    addGroup("graphLevel", {velk::Measure("density", tw::DerivedGraphId::AA_COMMON_HASHTAG)});
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);
    report->open();
    CNetCache cache(catalogue, twitterNetwork("net"));
    report->computeMeasures(cache);
    ASSERT_TRUE(present(cache, tw::DerivedGraphId::AA_COMMON_HASHTAG));
    EXPECT_FALSE(present(cache, tw::DerivedGraphId::AA_COMMON_WORD));
    const auto& common = *cache.getGraph(tw::DerivedGraphId::AA_COMMON_HASHTAG);
    // Collects just the stored links, keyed by row and column, so a link too many shows up in the
    // comparison as clearly as a missing one.
    std::map<std::pair<int, int>, float> cells;
    for (int r = 0; r < common.rows(); ++r)
        for (auto it = common.edgesBegin(r); it != common.edgesEnd(r); ++it)
            cells[{r, it.alter()}] = it.value();
    // Agents a (0) and c (2) share only #y, so the cells between them hold 1 in both directions.
    // The diagonal holds each agent's own number of hashtags, 2 for both. Agents b and d have no
    // hashtag and therefore no cell.
    EXPECT_EQ(cells,
              (std::map<std::pair<int, int>, float>{{{0, 0}, 2}, {{0, 2}, 1}, {{2, 0}, 1}, {{2, 2}, 2}}));
    bool density = false;
    for (const auto& entry : cache.getMeasureCache().store)
        if (entry.first.id == "density" && entry.first.input.graphs.size() == 1 &&
            entry.first.input.graphs.begin()->id == tw::DerivedGraphId::AA_COMMON_HASHTAG.id) {
            density = true;
            // 4 cells of 4 x 4, the diagonal allowed where the data holds one.
            EXPECT_FLOAT_EQ(entry.second.graphLevel, 4.0f / 16);
        }
    EXPECT_TRUE(density);
}

// Runs the series once with and once without an aggregation period, which changes the labels but
// neither the number of entries nor their date ranges.
TEST_F(TwitterReportTest, ThreeNetworksGiveFourPeriodEntriesWithDateRanges)
{
    for (const bool aggregation : {true, false}) {
        parseScript(twitterXml(out("tw"), {"csv"}), "", "<measures allMeasures='true'/>");
        CountingLoader loader(catalogue, 3);
        auto report = makeTwitter(loader);
        std::vector<Network> networks{trpDated("n1", "2020-01-01", "2020-01-03", "first.json"),
                                      trpDated("n2", "2020-01-04", "2020-01-06", "second.json"),
                                      // Byte-wise, "2020-1-9" sorts after every "2020-01-..".
                                      trpDated("n3", "2020-01-07", "2020-1-9", "third.json")};
        // Only the first network gets the period, yet it is expected in the labels of all entries:
        // the report takes this setting from the first network it is given.
        if (aggregation)
            networks[0].properties.add(
                CAttribute(tw::MetaDataAttributeId::IMPORT_AGGREGATION_PERIOD, CData(std::string("day"))));
        run(*report, networks);

        // The import details also come from the first network; the file names of the second and
        // third are not added to them.
        EXPECT_EQ(report->importFiles, "first.json");
        EXPECT_EQ(report->importFileFormat, "json");
        EXPECT_EQ(report->hasAggregationPeriod, aggregation);
        ASSERT_EQ(report->networkSummaryData.size(), 3u);
        ASSERT_EQ(report->periodSummaryData.size(), 4u);
        const std::string period = aggregation ? "day" : "";
        // The label is the number of networks in the entry, " x " and the period, so Overall reads
        // "3 x day". Without a period the text after the space is empty and the trailing space
        // stays. Overall takes the smallest first date and the largest last date by text
        // comparison, where "2020-1-9" wins over "2020-01-06".
        const std::vector<std::vector<std::string> > expected{{"n1", "1 x " + period, "2020-01-01", "2020-01-03"},
                                                              {"n2", "1 x " + period, "2020-01-04", "2020-01-06"},
                                                              {"n3", "1 x " + period, "2020-01-07", "2020-1-9"},
                                                              {"Overall", "3 x " + period, "2020-01-01", "2020-1-9"}};
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& entry = report->periodSummaryData[k];
            EXPECT_EQ((std::vector<std::string>{entry.name, entry.periodLabel, entry.firstTweetDate,
                                                entry.lastTweetDate}),
                      expected[k]);
        }
        // The union of three networks with the same tweets holds them once.
        for (const auto& entry : report->periodSummaryData) EXPECT_EQ(entry.tweetStats.tweetCount, 8);
        // The per-network data carries the bare period, without the count in front that the period
        // entries have.
        EXPECT_EQ(report->networkSummaryData[2].periodLabel, period);

        // The multi-network CSV: the base files, then the summary files.
        EXPECT_EQ(trpRow(trpCsvRows(out("tw") + "-summary-data-general.csv"), "Number of tweets"),
                  jsonList({"Number of tweets", "8", "8", "8", ""}));
    }
}

// A series whose networks lack "firstTweetDate" and "lastTweetDate" takes
// each period's dates from its tweets' DATE: the earliest and the latest of
// the networks added to it (picked by hand from the lists below); a network
// with the properties keeps them.
TEST_F(TwitterReportTest, PeriodDatesOfNetworksWithoutDateProperties)
{
    parseScript(twitterXml(out("tw"), {"csv"}), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 3);
    auto report = makeTwitter(loader);
    // The list holds one date for each of the eight tweets, and an empty text stands for a tweet
    // without a date.
    const auto dated = [](const std::string& id, const std::vector<std::string>& dates, bool properties) {
        TwitterNetworkOptions options;
        options.tweetDates = dates;
        // Empty dates in the options make a network without the two date properties, which forces
        // the report to fall back on the tweets.
        if (!properties) options.firstTweetDate = options.lastTweetDate = "";
        return twitterNetwork(id, options);
    };
    // The first network has two times on the same day, 08:00 and 07:59, so the earliest date is
    // found only if the time takes part in the comparison. Empty dates must be skipped, as an
    // empty text would sort before all of them.
    std::vector<Network> networks{
        dated("n1", {"2021-01-03", "", "2021-01-01T08:00", "2021-01-02", "", "", "", "2021-01-01T07:59"}, false),
        dated("n2", {"2021-01-05", "2021-01-04", "", "", "", "", "", "2021-01-06T23:00"}, false),
        dated("n3", {"2021-01-07", "2021-01-08", "", "", "", "", "", ""}, true)};
    run(*report, networks);
    ASSERT_EQ(report->periodSummaryData.size(), 4u);
    // The third network keeps the dates of its properties although its tweets say 2021-01-07 and
    // 2021-01-08. That is why Overall starts at 2020-01-01, from the third network, and ends at
    // 2021-01-06T23:00, from the second.
    const std::vector<std::vector<std::string> > expected{{"n1", "2021-01-01T07:59", "2021-01-03"},
                                                          {"n2", "2021-01-04", "2021-01-06T23:00"},
                                                          {"n3", "2020-01-01", "2020-01-09"},
                                                          {"Overall", "2020-01-01", "2021-01-06T23:00"}};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& entry = report->periodSummaryData[k];
        EXPECT_EQ((std::vector<std::string>{entry.name, entry.firstTweetDate, entry.lastTweetDate}), expected[k]);
    }
    // The same fallback must reach the per-network data, which is filled separately from the
    // period entries.
    ASSERT_EQ(report->networkSummaryData.size(), 3u);
    EXPECT_EQ(report->networkSummaryData[0].firstTweetDate, "2021-01-01T07:59");
    EXPECT_EQ(report->networkSummaryData[1].lastTweetDate, "2021-01-06T23:00");
}

TEST_F(TwitterReportTest, ImportSummaryAndResearchNotes)
{
    parseScript(twitterXml(out("tw"), {"csv"}));
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);
    for (const bool aggregation : {false, true}) {
        // The fields are set by hand because no network is read here. The period name is "week" in
        // both passes, but only the flag decides whether the text mentions it.
        report->hasAggregationPeriod = aggregation;
        report->aggregationPeriod = "week";
        report->importFiles = "a.json";
        report->importFileFormat = "JSON";
        std::ostringstream html;
        OutHtmlStream stream(html);
        report->printImportSummary(stream);
        const std::string flat = flatText(html.str());
        EXPECT_NE(flat.find("Import Summary"), std::string::npos);
        EXPECT_NE(flat.find("This is an overview of the import process that was used to create the dataset."),
                  std::string::npos);
        using Row = std::vector<std::string>;
        EXPECT_EQ(trpRowOf(html.str(), "Twitter file(s) imported"), (Row{"Twitter file(s) imported", "a.json"}));
        EXPECT_EQ(trpRowOf(html.str(), "Twitter file format"), (Row{"Twitter file format", "JSON"}));
        EXPECT_EQ(trpRowOf(html.str(), "Dynamic meta-network?"),
                  (Row{"Dynamic meta-network?", aggregation
                                                    ? "Yes, tweets are in meta-networks with a week time period"
                                                    : "No, all tweets are in one meta-network"}));
    }
    // The notes are printed to a plain text stream, so the phrases can be looked up without any
    // page elements between the words.
    std::ostringstream text;
    OutStream stream(text);
    report->printResearchNote(stream);
    const std::string flat = flatText(text.str());
    for (const char* note :
         {"Research Notes", "Paths in re-tweet networks tend to be small and hierarchical",
          "Closeness is not calculated for twitter data because: a) most nodes are not reachable",
          "Traditional betweenness is not calculated because", "Eigenvector centrality is not calculated because",
          "Verified actors have a plus(+) appended to their name. News sources have an asterisk(*) appended to their "
          "name."})
        EXPECT_NE(flat.find(note), std::string::npos) << note;
}

// ---------------------------------------------------------------- tables

TEST_F(TwitterReportTest, StatsRowsAverageBoldPopulationDeviationAndEmptyStatistics)
{
    // The second statistics object in the list below never receives a value; it is the case that
    // must print N/A in all four rows.
    CRunningStatistics values;
    for (const double value : {1.0, 2.0, 3.0, 4.0}) values += value;
    const std::vector<CRunningStatistics> stats{values, CRunningStatistics()};

    std::ostringstream html;
    OutHtmlStream page(html);
    page.columns("30 25 25");
    local::printStatsVec("tweets", stats, page);
    const std::vector<std::string> cells = trpCells(html.str());
    // Four rows of three cells: the title, the filled statistics and the empty one. The cell in
    // row r and column c, both from zero, is therefore at 3r + c, which the indices below rely on.
    ASSERT_EQ(cells.size(), 12u) << html.str();
    // The average and the deviation of the filled statistics are left out of the text comparison
    // and checked further down as numbers, so their formatting does not matter.
    EXPECT_EQ((std::vector<std::string>{cells[0], cells[2]}), (std::vector<std::string>{"Average tweets", "N/A"}));
    EXPECT_EQ((std::vector<std::string>{cells[3], cells[4], cells[5]}),
              (std::vector<std::string>{"Min tweets", "1", "N/A"}));
    EXPECT_EQ((std::vector<std::string>{cells[6], cells[7], cells[8]}),
              (std::vector<std::string>{"Max tweets", "4", "N/A"}));
    EXPECT_EQ((std::vector<std::string>{cells[9], cells[11]}), (std::vector<std::string>{"Stddev tweets", "N/A"}));
    // Mean 2.5; population variance 30/4 - 2.5^2 = 1.25.
    EXPECT_DOUBLE_EQ(std::stod(cells[1]), 2.5);
    // The tolerance allows for the digits lost in printing, as the square root of 1.25 is
    // 1.1180339 and continues.
    EXPECT_NEAR(std::stod(cells[10]), std::sqrt(1.25), 1e-4);
    // The average row alone is bold.
    const std::string text = html.str();
    // Everything before this position belongs to the average row and everything after it to the
    // other three rows.
    const std::size_t minRow = text.find("Min tweets");
    EXPECT_GE(trpCount(text.substr(0, minRow), "bold"), 1);
    EXPECT_EQ(trpCount(text.substr(minRow), "bold"), 0);
}

TEST_F(TwitterReportTest, SummaryTables)
{
    parseScript(twitterXml(out("tw"), {"csv"}));
    CountingLoader loader(catalogue, 2);
    auto report = makeTwitter(loader);
    SummaryDataVec data;
    // Each pass adds one entry and fills it from a cache that is gone afterwards, so the entry
    // must hold its own values.
    for (const char* id : {"one", "two"}) {
        CNetCache cache(catalogue, twitterNetwork(id));
        report->computeSummaryData(cache, data.addEntry());
    }
    // Just the first entry gets a label, so the period table below shows how a missing one is
    // printed.
    data[0].periodLabel = "day";
    using Row = std::vector<std::string>;
    // Prints one table to a string. The columns are cleared before the string is taken, so that
    // whatever the stream writes at the end of a table is included.
    const auto table = [&](const std::function<void(OutStream&)>& print) {
        std::ostringstream html;
        OutHtmlStream stream(html);
        print(stream);
        stream.clearColumns();
        return html.str();
    };

    const std::string corpus = table([&](OutStream& s) { report->printCorpusSummary(data, s); });
    const std::vector<Row> corpusRows = trpHtmlRows(corpus);
    // The heading and the fifteen rows listed next; the size is asserted because the loop reads
    // the rows by index.
    ASSERT_EQ(corpusRows.size(), 16u);
    EXPECT_EQ(corpusRows[0], (Row{"Network", "one", "two"}));
    const std::vector<Row> expectedCorpus{
        {"First tweet date", "2020-01-01", "2020-01-01"},
        {"Last tweet date", "2020-01-09", "2020-01-09"},
        {"Number of tweets", "8", "8"},
        {"Number of tweets with geotag", "2", "2"},
        {"Number of tweets with URL", "1", "1"},
        {"Number of retweets", "3", "3"},
        {"Number of tweeters", "3", "3"},
        {"Number of verified tweeters", "1", "1"},
        {"Number of news agency tweeters", "1", "1"},
        {"Number of mentions", "5", "5"},
        {"Number of distinct hashtags", "3", "3"},
        {"Number of distinct hashtags used more than once", "2", "2"},
        {"Number of distinct words", "2", "2"},
        {"Number of distinct words used more than once", "1", "1"},
        {"Number of distinct locations", "2", "2"}};
    for (std::size_t i = 0; i < expectedCorpus.size(); ++i) EXPECT_EQ(corpusRows[i + 1], expectedCorpus[i]);

    report->hasAggregationPeriod = true;
    const std::string periods = table([&](OutStream& s) { report->printCorpusSummary(data, s); });
    const std::vector<Row> periodRows = trpHtmlRows(periods);
    // One row more than before: with an aggregation period the duration row follows the heading,
    // and the heading itself changes from "Network" to "Time period".
    ASSERT_EQ(periodRows.size(), 17u);
    EXPECT_EQ(periodRows[0], (Row{"Time period", "one", "two"}));
    EXPECT_EQ(periodRows[1], (Row{"Time period duration", "day", ""}));

    // The tweet and tweeter tables still say "Network".
    const std::string tweets = table([&](OutStream& s) { report->printTweetSummaryData(data, s); });
    // A heading, four rows each for retweets, mentions, hashtags and words, and the minimum and
    // maximum of latitude and longitude: 1 + 16 + 4 = 21.
    EXPECT_EQ(trpHtmlRows(tweets).size(), 1u + 4 * 4 + 4);
    EXPECT_EQ(trpRowOf(tweets, "Network"), (Row{"Network", "one", "two"}));
    EXPECT_EQ(trpRowOf(tweets, "Max retweets per tweet"), (Row{"Max retweets per tweet", "2", "2"}));
    EXPECT_EQ(trpRowOf(tweets, "Max distinct mentions per tweet"), (Row{"Max distinct mentions per tweet", "2", "2"}));
    // Four tweet-hashtag links over eight tweets give 0.5, so tweets without a hashtag count as
    // zero instead of being left out.
    EXPECT_EQ(trpRowOf(tweets, "Average distinct hashtags per tweet"),
              (Row{"Average distinct hashtags per tweet", "0.5", "0.5"}));
    EXPECT_EQ(trpRowOf(tweets, "Min distinct words per tweet"), (Row{"Min distinct words per tweet", "0", "0"}));
    EXPECT_EQ(trpRowOf(tweets, "Latitude minimum"), (Row{"Latitude minimum", "10", "10"}));
    EXPECT_EQ(trpRowOf(tweets, "Longitude maximum"), (Row{"Longitude maximum", "-20", "-20"}));
    // An entry that was never computed has no coordinates, and the table must say N/A instead of
    // showing a number that looks like a real position.
    SummaryDataVec unlocated(1);
    unlocated[0].name = "none";
    EXPECT_EQ(trpRowOf(table([&](OutStream& s) { report->printTweetSummaryData(unlocated, s); }), "Latitude maximum"),
              (Row{"Latitude maximum", "N/A"}));

    // Verified tweeters: b alone (2 tweets, 100 followers, 2 words).
    std::vector<TweeterStats> stats;
    velk::reports::twitter::getTweeterStats(CReportTwitter::TweeterType::VERIFIED, data, stats);
    const std::string tweeters = table([&](OutStream& s) { report->printTweeterSummaryData(data, stats, s); });
    // The heading, eleven count rows and seventeen statistics of four rows each, 80 rows in all.
    EXPECT_EQ(trpHtmlRows(tweeters).size(), 1u + 11 + 17 * 4);
    EXPECT_EQ(trpRowOf(tweeters, "Network"), (Row{"Network", "one", "two"}));
    EXPECT_EQ(trpRowOf(tweeters, "Number of tweets"), (Row{"Number of tweets", "2", "2"}));
    EXPECT_EQ(trpRowOf(tweeters, "Number of tweeters"), (Row{"Number of tweeters", "1", "1"}));
    EXPECT_EQ(trpRowOf(tweeters, "Number of distinct words"), (Row{"Number of distinct words", "2", "2"}));
    EXPECT_EQ(trpRowOf(tweeters, "Max followers per tweeter"), (Row{"Max followers per tweeter", "100", "100"}));
    EXPECT_EQ(trpRowOf(tweeters, "Average tweeters per location"),
              (Row{"Average tweeters per location", "1", "1"}));
    // The only verified tweeter, b, uses no hashtag, so this statistic received no value and
    // prints N/A although the tweeter count is 1.
    EXPECT_EQ(trpRowOf(tweeters, "Stddev tweeters per hashtag"), (Row{"Stddev tweeters per hashtag", "N/A", "N/A"}));

    // A type without tweeters: 0 in the counts, N/A in every statistics row,
    // while the number of tweeters shows the flagged agents.
    SummaryDataVec empty(2);
    empty[0].name = "none";
    empty[1].name = "nil";
    // Sets the number of flagged agents alone and leaves all activity at zero, which separates the
    // tweeter count from the counts taken from tweets.
    empty[1].newsAgencyStats.count = 2;
    velk::reports::twitter::getTweeterStats(CReportTwitter::TweeterType::NEWS_AGENCY, empty, stats);
    const std::string nobody = table([&](OutStream& s) { report->printTweeterSummaryData(empty, stats, s); });
    // Seventeen statistics of four rows in two columns make 136 cells. An exact number also shows
    // that none of the count rows prints N/A.
    EXPECT_EQ(trpCount(nobody, ">N/A<"), 17 * 4 * 2);
    EXPECT_EQ(trpRowOf(nobody, "Number of tweeters"), (Row{"Number of tweeters", "0", "2"}));
    EXPECT_EQ(trpRowOf(nobody, "Number of tweets"), (Row{"Number of tweets", "0", "0"}));
    EXPECT_EQ(trpRowOf(nobody, "Number of distinct mentions"), (Row{"Number of distinct mentions", "0", "0"}));
}

TEST_F(TwitterReportTest, ColumnClassesAlternateFromEven)
{
    SummaryDataVec data;
    for (const char* name : {"p", "q", "r"}) data.addEntry().name = name;
    std::ostringstream html;
    OutHtmlStream page(html);
    local::createColumns(data, page);
    local::printColumnHeaders("Network", data, page);
    page.clearColumns();
    std::vector<std::string> classes;
    // Matches only the column elements that close themselves, one for each column of the table.
    const std::regex column("<col([^>]*)/>");
    const std::string text = html.str();
    for (std::sregex_iterator it(text.begin(), text.end(), column), end; it != end; ++it) {
        const std::string attributes = (*it)[1];
        classes.push_back(attributes.find("multi-even") != std::string::npos  ? "even"
                          : attributes.find("multi-odd") != std::string::npos ? "odd"
                                                                              : "none");
    }
    // The title column has neither class, and the alternation starts at the first data column.
    // Three data columns are the fewest that show it returning to even.
    EXPECT_EQ(classes, (std::vector<std::string>{"none", "even", "odd", "even"}));
    // The title column is 300 pixels wide and each of the three entries 250.
    EXPECT_NE(text.find("300px"), std::string::npos);
    EXPECT_EQ(trpCount(text, "250px"), 3);
}

TEST_F(TwitterReportTest, OutNeighborsAndNodeTitles)
{
    CNodeSet nodes = twitterNodes(tw::NodesetId::AGENT, {"a", "b", "c"});
    twitterUseTitles(nodes);
    nodes.setNodeTitle(1, "Bee");
    // Two rows by three columns, one column per node. The links are set in the order 2, 1, but the
    // titles must come out in column order, "Bee" before "c".
    local::TwitterGraph graph(2, 3);
    graph.setEdge(0, 2, 1);
    graph.setEdge(0, 1, 1);
    EXPECT_EQ(local::getOutNeighbors(graph, 0, nodes), "Bee, c");
    EXPECT_EQ(local::getOutNeighbors(graph, 1, nodes), "");
    // Two columns do not match the three nodes, and the expected answer is then an empty text even
    // though the row has a link to a valid node.
    local::TwitterGraph narrow(2, 2);
    narrow.setEdge(0, 1, 1);
    EXPECT_EQ(local::getOutNeighbors(narrow, 0, nodes), "");
    // Here the order of the given list is kept, in contrast to getOutNeighbors, which follows the
    // columns.
    EXPECT_EQ(local::getNodeTitles({2, 0, 1}, nodes), "c, a, Bee");
    EXPECT_EQ(local::getNodeTitles({}, nodes), "");
}

TEST_F(TwitterReportTest, ImportDataStatisticsParagraphsAndPages)
{
    // Each case gives the number of networks, whether there is an aggregation period, the number
    // of summary entries and the phrases that must or must not appear. Three networks have four
    // entries because of Overall. Without a period a series prints no introduction at all, just
    // the heading and the links.
    const struct {
        int networks;
        bool aggregation;
        std::size_t entries;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {1, false, 1,
         {"This is an overview of the tweet activity in the dataset. The dataset contains only one meta-network and "
          "all tweets are analyzed."},
         {"Note that"}},
        {1, true, 1,
         {"This is an overview of the tweet activity during the time period(s) analyzed.",
          "Note that a retweet will import its original tweet into its time period."},
         {"contains only one"}},
        {2, true, 2,
         {"This is an overview of the tweet activity for two time periods.", "Note that a retweet"},
         {"multiple"}},
        {3, true, 4,
         {"This is an overview of the tweet activity for multiple time periods.", "Note that a retweet"},
         {"two time periods"}},
        {3, false, 4, {}, {"This is an overview", "Note that"}},
    };
    for (const auto& c : cases) {
        parseScript(twitterXml(out("tw"), {"csv"}));
        CountingLoader loader(catalogue, c.networks);
        auto report = makeTwitter(loader);
        report->hasAggregationPeriod = c.aggregation;
        SummaryDataVec data;
        for (std::size_t i = 0; i < c.entries; ++i) data.addEntry().name = "e" + std::to_string(i);
        std::ostringstream text;
        OutStream stream(text);
        report->printSummaryData(data, stream);
        // Clears the manager after each case, because all cases write pages under the same names
        // and the files are read after the loop.
        manager.clear();
        const std::string flat = flatText(text.str());
        const std::string label = std::to_string(c.networks) + (c.aggregation ? " with period" : "");
        EXPECT_NE(flat.find("Import Data Statistics"), std::string::npos) << label;
        EXPECT_NE(flat.find("The following links give more detailed statistics by category."), std::string::npos)
            << label;
        for (const std::string& part : c.present) EXPECT_NE(flat.find(part), std::string::npos) << label << part;
        for (const std::string& part : c.absent) EXPECT_EQ(flat.find(part), std::string::npos) << label << part;
        for (const char* link : {"Tweet Statistics", "All Tweeters Statistics", "Verified Tweeter Statistics",
                                 "News Agency Tweeter Statistics"})
            EXPECT_NE(flat.find(link), std::string::npos) << label << link;
    }
    // The four pages, each with its title and paragraph.
    const std::pair<const char*, const char*> pages[] = {
        {"tweet-statistics", "This summarizes the characteristics of tweets."},
        {"all-tweeter-statistics", "This summarizes the activity of all tweeters."},
        {"verified-tweeter-statistics", "This summarizes the activity of tweeters that are known to be verified."},
        {"news-agency-tweeter-statistics",
         "This summarizes the activity of tweeters that are known to be news agencies."},
    };
    for (const auto& page : pages) {
        std::string found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            const std::string name = entry.path().filename().string();
            // An underscore introduces the page part of a file name. A name that has the page
            // after a hyphen belongs to something else and is passed over, so for instance a
            // longer name that merely ends the same way is not taken for it.
            if (name.find(std::string("_") + page.first) != std::string::npos &&
                name.find("-" + std::string(page.first)) == std::string::npos)
                found = entry.path().string();
        }
        ASSERT_FALSE(found.empty()) << page.first;
        EXPECT_NE(flatText(readFile(found)).find(page.second), std::string::npos) << page.first;
    }

    // Under each tweeter table, after it, the note on what its per-topic rows
    // count; the tweet table has none. The CSV files are the tables alone.
    parseScript(twitterXml(out("pages"), {"html"}));
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);
    SummaryDataVec data;
    data.addEntry().name = "e0";
    std::ostringstream main;
    velk::utils::OutHtmlStream html(main);
    report->printSummaryData(data, html);
    manager.clear();
    // Built with the stream's own escape function, so the search compares the exact characters
    // that the page should contain.
    const std::string note =
        "<p>" + velk::utils::OutHtmlStream::escape(local::description::TopicLinkRows) + "</p>";
    // Makes sure the phrase searched for really contains escaped quotes; a changed note text would
    // otherwise weaken the check without anyone noticing.
    EXPECT_NE(note.find("so every &quot;distinct&quot; value is 1"), std::string::npos) << note;
    for (const auto& page : pages) {
        const std::string content = readFile(out(std::string("pages_") + page.first + ".html"));
        const std::size_t at = content.find(note);
        // The tweet table has no per-topic tweeter rows to explain, so the note must be missing
        // there and the position check below does not apply.
        if (std::string(page.first) == "tweet-statistics") {
            EXPECT_EQ(at, std::string::npos);
            continue;
        }
        ASSERT_NE(at, std::string::npos) << page.first;
        // The first place of the note must lie behind the last table end on the page, which rules
        // out a note printed above or between the rows.
        EXPECT_LT(content.rfind("</table>"), at) << page.first;
    }
}

// ---------------------------------------------------------------- locations and regions

TEST_F(TwitterReportTest, DrawableLocationGraphsAndLocatedLocations)
{
    const kvr::GraphID locationAgent(tw::NodesetId::LOCATION, tw::NodesetId::AGENT, "Location x Agent");
    const kvr::GraphID agentAgent(tw::NodesetId::AGENT, tw::NodesetId::AGENT, "Agent x Agent");
    // If locations are the rows, any link makes the graph drawable. If they are the columns, a
    // link must lead to a location with coordinates: column 0, Harbour, has none, so a graph with
    // that link alone is not drawable, while adding one to column 1 makes it so.
    const struct {
        const char* label;
        kvr::GraphID graph;
        std::vector<std::tuple<int, int, float> > edges;
        bool located;
        bool drawable;
    } cases[] = {
        // Row 0 is Harbour, without a coordinate: a row with a link is enough.
        {"location as source", locationAgent, {{0, 2, 1}}, true, true},
        {"location as source, no link", locationAgent, {}, true, false},
        {"location as target, located", tw::DerivedGraphId::AL_SENDER_LOCATION, {{0, 0, 1}, {3, 1, 1}}, true, true},
        {"location as target, unlocated only", tw::DerivedGraphId::AL_SENDER_LOCATION, {{0, 0, 1}}, true, false},
        {"no located location", tw::DerivedGraphId::AL_SENDER_LOCATION, {{3, 1, 1}}, false, false},
        {"no location side", agentAgent, {{0, 1, 1}}, true, false},
    };
    for (const auto& c : cases) {
        Network network = twitterNetwork("n");
        // Removing the latitude is enough to make every location count as unlocated, since a point
        // needs both values.
        if (!c.located) network.getNodeSet(tw::NodesetId::LOCATION, true)->nodeAttributes.remove(kvr::string_lowercase("latitude"));
        twitterEdges(network, c.graph, c.edges);
        EXPECT_EQ(local::isNonEmptyGeospatialGraph(network, c.graph), c.drawable) << c.label;
        // A graph id that the network does not contain must give false, not an error.
        EXPECT_FALSE(local::isNonEmptyGeospatialGraph(network, kvr::GraphID(agentAgent.type, "missing"))) << c.label;
    }

    std::vector<bool> flags{true};
    CNetCache cache(catalogue, twitterNetwork("n"));
    // Just the second location has coordinates. The flag list passed in had one element and is
    // replaced by one flag per location.
    EXPECT_EQ(local::computeLocationsWithLatLon(cache, flags), 1);
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));
    TwitterNetworkOptions options;
    options.topics = false;
    // Without topics the network has no location node set. The result is then 0 and the list keeps
    // its old content, so a caller cannot rely on it having been reset.
    flags = {true};
    EXPECT_EQ(local::computeLocationsWithLatLon(twitterNetwork("n", options), flags), 0);
    EXPECT_EQ(flags, std::vector<bool>{true});
}

TEST_F(TwitterReportTest, RegionCountsThroughTheLookup)
{
    parseScript(twitterXml(out("tw"), {"csv"}));
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);
    report->shapefileName = "world.shp";
    report->shapefileAttributeName = "region";
    // Keyed by location id. Two locations share a region, so the counts have to be added up by
    // region and not by location.
    report->regions = {{"harbour", "North"}, {"spot", "North"}, {"pier", "South"}};

    TwitterNetworkOptions bare;
    // Leaving the topics out keeps twitterNetwork from adding its own locations, which makes room
    // for the three added below.
    bare.topics = false;
    Network network = twitterNetwork("n", bare);
    network.addNodeSet(twitterNodes(tw::NodesetId::LOCATION, {"harbour", "spot", "pier"}));
    CNetCache cache(catalogue, network);

    // Two locations of one region: 2 + 1.7 = 3.7, kept as 3.
    std::map<std::string, int> counts;
    ASSERT_TRUE(report->getShapefileLocationCountMap(cache, {2.0f, 1.7f, 0.0f}, counts));
    EXPECT_EQ(counts, (std::map<std::string, int>{{"North", 3}}));
    // The third location has weight 0 and is not looked up, as it adds nothing to any region.
    ASSERT_EQ(report->lookups.size(), 1u);
    EXPECT_EQ(report->lookups[0], (std::vector<int>{0, 1}));
    const CNodeSet& locations = *cache.getNodeSet(tw::NodesetId::LOCATION);
    // The regions found are kept as an attribute of the cache's location node set, under the
    // lower-case attribute name. A blank value marks a location that has not been looked up yet.
    const auto column = locations.nodeAttributes.find(kvr::string_lowercase("region"));
    ASSERT_NE(column, locations.nodeAttributes.end());
    EXPECT_EQ(column->second.getValueAsString(0), "North");
    EXPECT_EQ(column->second.getValueAsString(1), "North");
    EXPECT_EQ(column->second.getValueAsString(2), "");

    // A second request looks up only the location without a region.
    ASSERT_TRUE(report->getShapefileLocationCountMap(cache, {1.0f, 0.0f, 4.0f}, counts));
    // The map is filled afresh: North is 1 and not 3 + 1, and the second location with weight 0
    // adds nothing.
    EXPECT_EQ(counts, (std::map<std::string, int>{{"North", 1}, {"South", 4}}));
    ASSERT_EQ(report->lookups.size(), 2u);
    // The region of location 0 is already stored from the first request, so the lookup is asked
    // for index 2 alone.
    EXPECT_EQ(report->lookups[1], (std::vector<int>{2}));
    EXPECT_EQ(cache.getNodeSet(tw::NodesetId::LOCATION)->nodeAttributes.find(kvr::string_lowercase("region"))
                  ->second.getValueAsString(2),
              "South");

    // Only one of the two names: no shapefile attribute, no counts.
    report->shapefileName.clear();
    // False is returned and the counts of the previous request are cleared, so a caller that
    // ignores the result does not see old regions.
    EXPECT_FALSE(report->getShapefileLocationCountMap(cache, {1.0f, 1.0f, 1.0f}, counts));
    EXPECT_TRUE(counts.empty());
    // The number of recorded lookups is unchanged, which shows that the names are checked before
    // any lookup is made.
    EXPECT_EQ(report->lookups.size(), 2u);

    // The report's own lookup answers false.
    report->shapefileName = "world.shp";
    // With no regions the probe passes the request on to the report's own method.
    report->regions.clear();
    // A new cache is needed since the first one already stores the regions, and no lookup would be
    // made for them.
    CNetCache fresh(catalogue, network);
    EXPECT_FALSE(report->getShapefileLocationCountMap(fresh, {1.0f, 1.0f, 1.0f}, counts));
    std::vector<std::string> values;
    // The qualified name calls the base method directly and bypasses the probe's override.
    EXPECT_FALSE(report->CReportTwitter::readShapefileAttributeValues(*fresh.getNodeSet(tw::NodesetId::LOCATION),
                                                                      {0}, "world.shp", "region", values));

    // A number attribute of that name cannot be read as regions.
    Network numeric = network;
    numeric.getNodeSet(tw::NodesetId::LOCATION, true)
        ->addAttributeVector(kvr::string_lowercase("region"), std::vector<float>{1, 2, 3});
    CNetCache numericCache(catalogue, numeric);
    // The map can answer again, so the exception expected next comes from the number column and
    // not from a failed lookup.
    report->regions = {{"harbour", "North"}};
    EXPECT_THROW(report->getShapefileLocationCountMap(numericCache, {1.0f, 0.0f, 0.0f}, counts), std::exception);
}

TEST_F(TwitterReportTest, OverallLocationMapOfASanitisedNetworkId)
{
    parseScript(twitterXml(out("tw"), {"html"}));
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);
    CNetCache cache(catalogue, twitterNetwork("a/b"));
    std::ostringstream before;
    OutHtmlStream beforeStream(before);
    report->printGeospatialPicture(cache, beforeStream);  // the graph is not derived yet
    // Neither a map nor any text may be produced: the method leaves without the sender location
    // graph and does not create it itself.
    EXPECT_TRUE(report->maps.empty());
    EXPECT_EQ(before.str(), "");

    // Adds the graph to the same cache, seen through its interface type, so the second call
    // differs from the first in this one point.
    INetCache& derived = cache;
    velk::reports::twitter::getOrCreateDerivedGraph(derived, tw::DerivedGraphId::AL_SENDER_LOCATION);
    std::ostringstream html;
    OutHtmlStream stream(html);
    report->printGeospatialPicture(cache, stream);
    ASSERT_EQ(report->maps.size(), 1u);
    EXPECT_EQ(report->maps[0].second.width, 800);
    EXPECT_EQ(report->maps[0].second.height, 600);
    // The slash of the network id becomes an underscore, as it would otherwise be read as a
    // folder. The title on the page keeps the id as it is.
    EXPECT_EQ(report->maps[0].second.fileName, out("tw") + "-a_b-overall-region-viewer.png");
    EXPECT_NE(html.str().find("a/b Geospatial Locations"), std::string::npos);
}

// ---------------------------------------------------------------- custom columns

TEST_F(TwitterReportTest, CustomTableColumnsByNodeSet)
{
    parseScript(twitterXml(out("tw"), {"csv"}));
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);
    TwitterNetworkOptions bare;
    bare.topics = false;
    // The two caches differ in whether hashtags, words and locations exist. The agent columns that
    // list them are offered only where they do, so the plain network gets two columns instead of
    // five.
    CNetCache full(catalogue, twitterNetwork("full"));
    CNetCache plain(catalogue, twitterNetwork("plain", bare));
    const struct {
        CNetCache* cache;
        kvr::NodeSetID nodeset;
        std::string name;
        std::vector<std::string> titles;
    } cases[] = {
        {&full, tw::NodesetId::AGENT, "agentTable",
         {"Tweet count", "Average mentions per tweet", "Most common hashtags", "Most common words",
          "Most common locations"}},
        {&plain, tw::NodesetId::AGENT, "agentTable", {"Tweet count", "Average mentions per tweet"}},
        {&full, tw::NodesetId::HASHTAG, "hashtagTable", {"Most common tweeters", "Most common locations"}},
        {&full, tw::NodesetId::WORD, "wordTable", {"Most common tweeters", "Most common locations"}},
        {&full, tw::NodesetId::URL, "", {}},
        {&full, tw::NodesetId::LOCATION, "", {}},
    };
    for (const auto& c : cases) {
        CReportRankedEntity::CustomTableInfo info;
        // Filled in beforehand to show that the call resets the structure, even for node sets that
        // get no custom table.
        info.emptyText = "old";
        const bool added = report->getCustomTableInfo(*c.cache, MeasureKey(std::string("m")), MeasureValue(c.nodeset), info);
        std::vector<std::string> titles;
        for (const auto& column : info.columns) titles.push_back(column.title);
        EXPECT_EQ(added, !c.titles.empty()) << c.nodeset.id;
        EXPECT_EQ(titles, c.titles) << c.nodeset.id;
        EXPECT_EQ(info.name, c.name) << c.nodeset.id;
        EXPECT_EQ(info.emptyText, "") << c.nodeset.id;
        // The last column exists only if columns were added, so it is not read otherwise.
        if (added) {
            // Lists of names need 40, the plain average 15. The hashtag and word tables have two
            // columns as well but end in a list, which is why the table name takes part in the
            // condition.
            EXPECT_EQ(info.columns.back().column.width,
                      info.columns.size() == 2 && c.name == "agentTable" ? 15 : 40);
        }
    }
}

TEST_F(TwitterReportTest, CustomCellsOfAgentsHashtagsAndWords)
{
    parseScript(twitterXml(out("tw"), {"csv"}));
    CountingLoader loader(catalogue, 1);
    auto report = makeTwitter(loader);
    TwitterNetworkOptions options;
    // Adds a hashtag and a word that no tweet uses, at index 3 and index 2, for the cells that
    // must show a sentence instead of a list.
    options.unusedTopics = true;
    CNetCache cache(catalogue, twitterNetwork("n", options));
    // The derived graphs the cells read.
    velk::reports::twitter::DeriveNetCacheData().createDerivedData(cache);
    // The measure key is arbitrary: the cell is chosen by the node set of the measure value, the
    // column name and the row.
    const auto cell = [&](const kvr::NodeSetID& nodeset, const std::string& column, int row) {
        return report->getCustomColumnValue(cache, MeasureKey(std::string("m")), MeasureValue(nodeset),
                                            CReportRankedEntity::CustomColumn(column, column, 10), row);
    };
    const auto& A = tw::NodesetId::AGENT;
    EXPECT_EQ(cell(A, "tweetCount", 0), "3");
    // Agent d sent nothing and still gets a number, while its list columns below answer with a
    // sentence.
    EXPECT_EQ(cell(A, "tweetCount", 3), "0");
    // The column sums of Mentioned-By (the mentions an agent makes) over
    // the tweets it sent: a 3 of 3, b 0 of 2, c 2 of 3.
    EXPECT_EQ(cell(A, "avgMentionsPerTweet", 0), "1");
    EXPECT_EQ(cell(A, "avgMentionsPerTweet", 1), "0");
    // Two mentions over three tweets, printed with six digits.
    EXPECT_EQ(cell(A, "avgMentionsPerTweet", 2), "0.666667");
    // Most frequent first, with the number of uses in brackets and a line break element between
    // the entries. The cell is therefore ready-made page text, and titles in it have to be escaped
    // when it is built.
    EXPECT_EQ(cell(A, "commonHashtags", 0), "#x (2)<br>#y (1)");
    EXPECT_EQ(cell(A, "commonHashtags", 3), "Does not use hashtags");
    EXPECT_EQ(cell(A, "commonWords", 1), "rain (1)<br>sun (1)");
    EXPECT_EQ(cell(A, "commonWords", 2), "Does not use words");
    // Location cells are small tables: a place with coordinates gives latitude, longitude and
    // count in three cells, while one without them gives its title and count in a single cell with
    // no space between.
    EXPECT_EQ(trpCells(cell(A, "commonLocations", 0)), (std::vector<std::string>{"10.5", "-20.25", "(1)"}));
    EXPECT_EQ(trpCells(cell(A, "commonLocations", 1)), (std::vector<std::string>{"Harbour(1)"}));
    EXPECT_EQ(cell(A, "commonLocations", 3), "Is not at any locations");
    // An unknown column name gives an empty cell and no error.
    EXPECT_EQ(cell(A, "unknown", 0), "");

    const auto& H = tw::NodesetId::HASHTAG;
    // Both agents use #y once, and entries with equal counts stay in node order.
    EXPECT_EQ(cell(H, "commonAgents", 1), "a (1)<br>c (1)");
    EXPECT_EQ(cell(H, "commonAgents", 3), "No tweeters use the hashtag");
    EXPECT_EQ(trpCells(cell(H, "commonLocations", 0)), (std::vector<std::string>{"10.5", "-20.25", "(2)"}));
    EXPECT_EQ(cell(H, "commonLocations", 3), "Not tweeted from any locations");
    const auto& W = tw::NodesetId::WORD;
    EXPECT_EQ(cell(W, "commonAgents", 0), "a (1)<br>b (1)");
    EXPECT_EQ(cell(W, "commonAgents", 2), "No tweeters use the word");
    EXPECT_EQ(cell(W, "commonLocations", 2), "Not tweeted from any locations");
    // The column name is valid, but the URL node set has no custom table, so the cell is empty.
    EXPECT_EQ(cell(tw::NodesetId::URL, "commonAgents", 0), "");
}

TEST_F(TwitterReportTest, TopRankedTitlesAndLocationsTable)
{
    // Weights 4, 3, 3, 2, 2, 1: the five largest, equal weights in column
    // order; the last 3 offered replaces the 1 kept so far.
    CNodeSet hashtags = twitterNodes(tw::NodesetId::HASHTAG, {"h0", "h1", "h2", "h3", "h4", "h5"});
    local::TwitterGraph row(1, 6);
    const float weights[] = {2, 3, 1, 4, 2, 3};  // h3 4, h1 3, h5 3, h0 2, h4 2, h2 1
    for (int i = 0; i < 6; ++i) row.setEdge(0, i, weights[i]);
    std::string text = "old";
    ASSERT_TRUE(local::getTopRankedNodeTitles(row, 0, hashtags, 5, text));
    EXPECT_EQ(text, "h3 (4)<br>h1 (3)<br>h5 (3)<br>h0 (2)<br>h4 (2)");
    // A row without links gives false and clears the text left from the call before, so no old
    // list can end up in a cell.
    local::TwitterGraph empty(1, 6);
    EXPECT_FALSE(local::getTopRankedNodeTitles(empty, 0, hashtags, 5, text));
    EXPECT_EQ(text, "");

    Network network = twitterNetwork("n");
    const CNodeSet& locations = *network.getNodeSet(tw::NodesetId::LOCATION, true);
    // The second location has the larger weight, 3 against 2, so it must come first although its
    // index is higher.
    local::TwitterGraph located(1, 2);
    located.setEdge(0, 0, 2);
    located.setEdge(0, 1, 3);
    ASSERT_TRUE(local::getTopRankedLocationsTable(located, 0, locations, 5, text));
    EXPECT_EQ(trpCells(text), (std::vector<std::string>{"10.5", "-20.25", "(3)", "Harbour(2)"}));
    EXPECT_NE(text.find("border"), std::string::npos);
    EXPECT_NE(text.find("padding"), std::string::npos);
    // All ranked locations share one table; a table per location would show up as a count of 2.
    EXPECT_EQ(trpCount(text, "<table"), 1);
    EXPECT_EQ(trpCount(text, "</table>"), 1);
    EXPECT_FALSE(local::getTopRankedLocationsTable(empty, 0, locations, 5, text));
    EXPECT_EQ(text, "");
}

// Custom cells of the social-media report may contain page elements, but the specialty column of
// the ranked report underneath is plain text. A title with tags in it must therefore still be
// escaped there.
TEST_F(TwitterReportTest, BaseSpecialtyCellsStayEscapedText)
{
    parseScript(probeXml({}), "", "<measures allMeasures='true'/>");
    ranked_probe::RankedProbe report(catalogue, *script);
    report.streamManager = &manager;
    report.logTables = false;
    const kvr::NodeSetID agents = nodeset("agent");
    const kvr::NodeSetID topics = nodeset("knowledge", "knowledge");
    Network network = makeNetwork("n", {{agents, {"a", "b"}}, {topics, {"<b>k</b>", "j"}}});
    const kvr::GraphID graph(agents, topics, "knows");
    // Agent a is linked to both topics and b only to the second, so the topic with the tags
    // belongs to a alone.
    twitterEdges(network, graph, {{0, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    CNetCache cache(catalogue, network);
    MeasureValue value(agents);
    // The values are set by hand, one per agent, because only the printing is under test and no
    // measure is computed.
    value.nodeLevel = {1, 0.5f};
    const MeasureKey key(std::string("rowExclusivity"), graph);
    std::ostringstream html;
    OutHtmlStream stream(html);
    report.printRankedMeasure("Exclusive", "", false, true, cache, value, key, stream);
    EXPECT_NE(html.str().find("Specialty"), std::string::npos);
    EXPECT_NE(html.str().find("&lt;b&gt;k&lt;/b&gt;"), std::string::npos) << html.str();
    // The escaped form alone would not be enough: the raw title could still appear elsewhere on
    // the page.
    EXPECT_EQ(html.str().find("<b>k</b>"), std::string::npos);
}

// ---------------------------------------------------------------- pages

// The pages of one network (key tweeters with custom columns, import data
// statistics with its four pages, CSV files beside them) and of a
// three-network series (count and density charts), for the headless browser
// check (CTest "twitter_pages_browser" runs this with VELK_TWITTER_PAGES_DIR
// set, then opens the pages in Chromium).
TEST_F(TwitterReportTest, PagesForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_TWITTER_PAGES_DIR");

    // One network, with data texts that would run as markup.
    parseScript(twitterXml(folder + "/tw1", {"html", "csv"}), "", "<measures allMeasures='true'/>");
    CountingLoader one(catalogue, 1);
    auto single = makeTwitter(one);
    single->probeTables = true;
    // The probe page shows tables only (the overall bar chart is another
    // report base's page check).
    single->printOverallChart = false;
    // One measure on agents and one on hashtags, so the page shows both kinds of custom table; the
    // check of the ranked tables near the end counts on exactly two.
    single->probeMeasures.push_back(velk::Measure("twitter-numberOfFollowers"));
    single->probeMeasures.push_back(velk::Measure("columnDegreeCentrality", tw::GraphId::TWEET_HASHTAG));
    TwitterNetworkOptions options;
    options.agentA = kTrpEvilAgent;
    options.hashtagX = kTrpEvilHashtag;
    options.harbour = "<i>Harbour</i>";
    // The comma in the network id has to survive the CSV files, where an unquoted one would split
    // the heading into two cells.
    Network network = twitterNetwork("net,one", options);
    // Equal follower counts rank one after the other.
    network.getNodeSet(tw::NodesetId::AGENT, true)
        ->addAttributeVector(tw::AttributeId::NUMBER_FOLLOWERS, std::vector<float>{50, 50, 50, 10});
    run(*single, {network});

    const std::string main = readFile(folder + "/tw1.html");
    ASSERT_FALSE(main.empty());
    // None of the three hostile texts may appear raw in the page source. That they are still
    // visible to a reader is left to the browser expectations written at the end.
    EXPECT_EQ(main.find(kTrpEvilAgent), std::string::npos);
    EXPECT_EQ(main.find(kTrpEvilHashtag), std::string::npos);
    EXPECT_EQ(main.find("<i>Harbour"), std::string::npos);
    // The constructor's settings: a measure list, no context column.
    EXPECT_NE(main.find("Measure List"), std::string::npos);
    EXPECT_NE(main.find("Back to measure list"), std::string::npos);
    EXPECT_EQ(main.find("Context*"), std::string::npos);
    EXPECT_NE(main.find("Most common hashtags"), std::string::npos);
    EXPECT_NE(main.find("Most common tweeters"), std::string::npos);
    EXPECT_NE(main.find("No, all tweets are in one meta-network"), std::string::npos);
    // Sequential ranks: the three equal values take ranks 1, 2 and 3.
    std::vector<std::string> ranks;
    // A row belongs to a ranked table if its first cell consists of digits only. The follower
    // table comes first with four agents, so the first four numbers found are its ranks.
    for (const auto& row : trpHtmlRows(main))
        if (!row.empty() && std::regex_match(row[0], std::regex("[0-9]+"))) ranks.push_back(row[0]);
    // Guards the iterator four places past the beginning that the next line builds.
    ASSERT_GE(ranks.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(ranks.begin(), ranks.begin() + 4), (std::vector<std::string>{"1", "2", "3", "4"}));
    std::vector<std::string> childPages;
    for (const char* page : {"tweet-statistics", "all-tweeter-statistics", "verified-tweeter-statistics",
                             "news-agency-tweeter-statistics"}) {
        std::string found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The folder also receives CSV files, so the extension is checked along with the page
            // name.
            if (entry.path().extension() == ".html" && name.find(std::string("_") + page) != std::string::npos &&
                name.find(std::string("-") + page) == std::string::npos)
                found = name;
        }
        ASSERT_FALSE(found.empty()) << page;
        // The main page must mention the file by its name, so a renamed page with an outdated link
        // is caught.
        EXPECT_NE(main.find(found), std::string::npos) << page;
        childPages.push_back(found);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".html") {
            EXPECT_EQ(test_support::htmlNestingErrors(entry.path().string()), "errors []") << entry.path();
        }
    }

    // The summary files, read back by Python's csv; every row ends with the
    // stream's separator, so an empty last cell follows.
    const std::string base = folder + "/tw1-summary-data";
    const std::vector<std::string> general = trpCsvRows(base + "-general.csv");
    ASSERT_FALSE(general.empty());
    // The id comes back as a single cell, comma included, which shows that it was quoted in the
    // file.
    EXPECT_EQ(general[0], jsonList({"Network", "net,one", ""}));
    EXPECT_EQ(trpRow(general, "Number of tweets"), jsonList({"Number of tweets", "8", ""}));
    EXPECT_EQ(trpRow(general, "Last tweet date"), jsonList({"Last tweet date", "2020-01-09", ""}));
    EXPECT_EQ(trpRow(trpCsvRows(base + "-tweets.csv"), "Max retweets per tweet"),
              jsonList({"Max retweets per tweet", "2", ""}));
    EXPECT_EQ(trpRow(trpCsvRows(base + "-all-tweeter.csv"), "Number of tweeters"),
              jsonList({"Number of tweeters", "3", ""}));
    // The verified tweeter has 50 followers here and not the usual 100, because this test replaced
    // the follower counts.
    EXPECT_EQ(trpRow(trpCsvRows(base + "-verified-tweeter.csv"), "Max followers per tweeter"),
              jsonList({"Max followers per tweeter", "50", ""}));
    EXPECT_EQ(trpRow(trpCsvRows(base + "-news-agency-tweeter.csv"), "Number of tweets"),
              jsonList({"Number of tweets", "3", ""}));
    // The attribute-analysis and dynamic-measure files beside them.
    int otherCsv = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".csv" && name.find("summary-data") == std::string::npos) ++otherCsv;
    }
    EXPECT_GE(otherCsv, 2);

    // A series of three: the count and density charts.
    parseScript(twitterXml(folder + "/tw3", {"html"}), "", "<measures allMeasures='true'/>");
    CountingLoader three(catalogue, 3);
    auto series = makeTwitter(three);
    run(*series, {twitterNetwork("n1"), twitterNetwork("n2"), twitterNetwork("n3")});
    // Five count charts and the density chart. The exact number matters again below, where two
    // further calls must not add any.
    ASSERT_EQ(series->charts.size(), 6u);
    const std::vector<std::string> names{"number-of-tweets", "number-of-tweeters", "mentions", "hashtags", "words",
                                         "network-densities"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(series->charts[i].first, folder + "/tw3-" + names[i] + "-line-chart.png");
        // The charts have one column per network and none for Overall, since they are drawn from
        // the per-network data.
        EXPECT_EQ(series->charts[i].second.columnKeys, (std::vector<std::string>{"n1", "n2", "n3"}));
    }
    EXPECT_EQ(series->charts[0].second.rowKeys, (std::vector<std::string>{"Number of tweets", "Number of retweets"}));
    EXPECT_EQ(series->charts[0].second.values[0], (std::vector<float>{8, 8, 8}));
    EXPECT_EQ(series->charts[5].second.rowKeys,
              (std::vector<std::string>{"Agent x Agent - Mentioned-By", "Agent x Agent - Retweeted-By",
                                        "Tweet x Hashtag", "Tweet x Word"}));
    // No count charts for two entries or on a text stream.
    SummaryDataVec two(series->networkSummaryData.begin(), series->networkSummaryData.begin() + 2);
    std::ostringstream html;
    OutHtmlStream htmlStream(html);
    series->printSummaryDataLineCharts(two, htmlStream);
    std::ostringstream text;
    OutStream textStream(text);
    series->printSummaryDataLineCharts(series->networkSummaryData, textStream);
    // Still six, so neither the call with two entries nor the one on the text stream drew a chart.
    EXPECT_EQ(series->charts.size(), 6u);
    manager.clear();
    const std::string multi = readFile(folder + "/tw3.html");
    ASSERT_FALSE(multi.empty());

    // Every page written: the two main pages with what they must show, the
    // others (statistics and data description pages) with their ranked
    // tables.
    std::string expect = "{";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The two main pages are left out here and written after the loop, with the texts they
        // must show.
        if (entry.path().extension() != ".html" || name == "tw1.html" || name == "tw3.html") continue;
        const bool statistics = name.find("statistics") != std::string::npos;
        // Each entry ends with a comma and a space. That stays valid JSON because the entry for
        // the first main page always follows the loop.
        expect += json(name) + ": {\"texts\": " + (statistics ? "[\"This summarizes\"]" : "[]") + ", \"ranked\": " +
                  rankedTables(readFile(entry.path().string())) + ", \"charts\": {}}, ";
    }
    expect += json("tw1.html") + ": {\"texts\": " +
              jsonList({kTrpEvilAgent, kTrpEvilHashtag, std::string(kTrpEvilHashtag) + " (2)", "<i>Harbour</i>(1)",
                        "Import Data Statistics", "Key Tweeters"}) +
              // Both ranked tables hold location tables in their cells; the
              // table script counts only the outer table's own columns.
              ", \"ranked\": " + rankedTables(main) + ", \"charts\": {}}";
    // Both tables must count as rankable in spite of the small location tables inside their cells.
    EXPECT_EQ(rankedTables(main), "[true, true]");
    expect += ", " + json("tw3.html") + ": {\"texts\": [\"Import Data Statistics\", \"Overall\"], \"ranked\": " +
              rankedTables(multi) + ", \"charts\": {";
    for (std::size_t i = 0; i < series->charts.size(); ++i) {
        // The chart's id on the page is its file name without folder and extension, such as
        // "tw3-number-of-tweets-line-chart".
        const std::string id = std::filesystem::path(series->charts[i].first).stem().string();
        expect += (i ? ", " : "") + json(id) + ": {\"labels\": " + jsonList(series->charts[i].second.columnKeys) +
                  ", \"datasets\": " + jsonList(series->charts[i].second.rowKeys) + "}";
    }
    // The three braces close the chart list, the entry of the second main page and the whole
    // object.
    expect += "}}}\n";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when the browser check reads it.
    std::ofstream(folder + "/browser-expect.json") << expect;
}

}  // namespace
