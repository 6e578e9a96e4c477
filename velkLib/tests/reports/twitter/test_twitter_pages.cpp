// The social-media report's key influencers, agent pages, most-retweeted
// tweets, analysis pages and report forms, on the hand-made network of
// twitter_test_support.h (counts worked out there or beside each check).
// Pages go to text streams (files) or in-memory HTML streams; the HTML
// pages of whole runs are opened in the browser by the velk process test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "twitter_test_support.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/reports/twitter/velkreports_twitter.h"

using namespace report_test;
using namespace twitter_test;

namespace {

using OutStream = velk::utils::OutStream;
using OutHtmlStream = velk::utils::OutHtmlStream;

struct TptSpider {
    velk::reports::CategoryDataset dataset;
    velk::reports::SpiderWebChartParameters parameters;
};

// The report with its page operations reachable, a recorded radar chart
// and a region lookup from a table.
class TptTwitter : public CReportTwitter {
public:
    using CReportTwitter::CReportTwitter;
    using CReportTwitter::computeMeasures;
    using CReportTwitter::printComparisonReport;
    using CReportTwitter::printMultiReport;
    using CReportTwitter::printSingleReport;

    bool createHtmlSpiderWebChart(const velk::reports::CategoryDataset& dataset,
                                  const velk::reports::SpiderWebChartParameters& parameters,
                                  OutStream& stream) override
    {
        spiders.push_back({dataset, parameters});
        return CReportTwitter::createHtmlSpiderWebChart(dataset, parameters, stream);
    }
    bool readShapefileAttributeValues(const CNodeSet& locations, const std::vector<int>& indices,
                                      const std::string&, const std::string&,
                                      std::vector<std::string>& values) override
    {
        if (regions.empty()) return false;
        values.clear();
        for (const int index : indices) values.push_back(regions[locations.nodeIds[static_cast<std::size_t>(index)]]);
        return true;
    }

    std::vector<TptSpider> spiders;
    std::map<std::string, std::string> regions;
};

// Cancels from the n-th question on.
class TptCancelling : public velk::CProgress {
public:
    explicit TptCancelling(std::ostream* out) : velk::CProgress(out) {}
    bool isCancelled() override { return ++asked > allowed; }
    int asked = 0;
    int allowed = 1000;
};

// The agent graphs of each measure of the kinds below, all over the four
// agents a, b, c, d.
const kvr::GraphID* const kTptAgentGraphs[] = {&tw::GraphId::SENDER_TWEET, &tw::DerivedGraphId::AK_AGENT_HASHTAG,
                                               &tw::DerivedGraphId::AK_AGENT_WORD,
                                               &tw::DerivedGraphId::AL_SENDER_LOCATION};

class TwitterPagesTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        for (CMeasureScript::Report& entry : catalogue.reports)
            if (entry.id == "twitter") twitterEntry = &entry;
        ASSERT_NE(twitterEntry, nullptr);
    }
    // The group replaces the shipped one of that id; an empty list removes it.
    void setGroup(const std::string& group, const std::vector<velk::Measure>& measures)
    {
        auto& groups = twitterEntry->groups;
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [&group](const CMeasureScript::Report::MeasureGroup& g) { return g.id == group; }),
                     groups.end());
        if (measures.empty()) return;
        CMeasureScript::Report::MeasureGroup added;
        added.id = group;
        for (const velk::Measure& measure : measures) {
            CMeasureScript::Report::Measure copy;
            static_cast<velk::Measure&>(copy) = measure;
            added.measures.push_back(copy);
        }
        groups.push_back(added);
    }
    std::string reportXml(const std::string& base, const std::string& format = "text") const
    {
        return "<report id='twitter' filename='" + out(base) + "'><formats><format>" + format +
               "</format></formats></report>";
    }
    std::unique_ptr<TptTwitter> make(CVelkScriptLoader& loader, velk::CProgress* listener = nullptr)
    {
        auto report = std::make_unique<TptTwitter>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = listener != nullptr ? listener : &progress;
        report->scriptLoader = &loader;
        report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
        report->createNetworkPictures = false;
        return report;
    }
    // The network's derived graphs built, as the report's measures do.
    static void derive(CNetCache& cache)
    {
        tw::DeriveNetCacheData derived;
        derived.createDerivedData(cache);
    }
    // The measure computed once, then its value replaced by `values`.
    static void place(CNetCache& cache, const velk::Measure& measure, const std::vector<float>& values)
    {
        std::vector<INetCache::StorePosition> positions;
        ASSERT_EQ(cache.getOrComputeMeasure(MeasureKey(measure), positions), IMeasureComputer::Computed) << measure.id;
        ASSERT_EQ(positions.size(), 1u) << measure.id;
        const MeasureKey key = positions[0]->first;
        MeasureValue value = positions[0]->second;
        value.nodeLevel = values;
        value.nodeLevelScale = 0;
        cache.cache(key, value);
    }
    // Four degree measures of the agents with the given values.
    CReportTwitter::KeyInfluencerInfo kind(CNetCache& cache, const std::vector<std::vector<float> >& values)
    {
        CReportTwitter::KeyInfluencerInfo info;
        info.type = 2;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const velk::Measure measure("rowDegreeCentrality", *kTptAgentGraphs[i]);
            place(cache, measure, values[i]);
            info.measures.push_back(measure);
        }
        return info;
    }
    std::string text(const std::function<void(OutStream&)>& print) const
    {
        std::ostringstream buffer;
        OutStream stream(buffer);
        print(stream);
        return buffer.str();
    }
    std::string html(const std::function<void(OutHtmlStream&)>& print) const
    {
        std::ostringstream buffer;
        OutHtmlStream stream(buffer);
        print(stream);
        return buffer.str();
    }

    CMeasureScript::Report* twitterEntry = nullptr;
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
};

bool tptHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of the text that start (after blanks) with the prefix.
std::vector<std::string> tptLines(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
}

// The rows of the page's tables, each the texts of its cells (tags removed,
// the escaped characters read back).
using TptRows = std::vector<std::vector<std::string> >;
TptRows tptRows(const std::string& html)
{
    TptRows rows;
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
    const std::regex tag("<[^>]*>");
    for (std::sregex_iterator r(html.begin(), html.end(), row), end; r != end; ++r) {
        const std::string body = (*r)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(body.begin(), body.end(), cell); c != end; ++c) {
            std::string text = std::regex_replace(std::string((*c)[1]), tag, "");
            for (const auto& entity : std::vector<std::pair<std::string, std::string> >{
                     {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
                for (std::size_t at = text.find(entity.first); at != std::string::npos; at = text.find(entity.first, at))
                    text.replace(at, entity.first.size(), entity.second);
            cells.push_back(text);
        }
        rows.push_back(cells);
    }
    return rows;
}

bool tptHasRow(const TptRows& rows, const std::vector<std::string>& wanted)
{
    return std::find(rows.begin(), rows.end(), wanted) != rows.end();
}

// The first row whose first cell is `first`.
std::vector<std::string> tptRowOf(const TptRows& rows, const std::string& first)
{
    for (const auto& row : rows)
        if (!row.empty() && row[0] == first) return row;
    return {"(no row " + first + ")"};
}

}  // namespace

// ---------------------------------------------------------------- key influencers

TEST_F(TwitterPagesTest, KeyInfluencersByTopThreeShare)
{
    parseScript(reportXml("tw"), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 1);
    auto report = make(loader);
    report->open();
    struct Case {
        const char* name;
        std::vector<std::vector<float> > values;
        bool ranked;
        std::vector<std::string> listed;  // the valid agents, best first
        std::vector<float> scores;
    };
    // Top three value groups per measure; four measures, so two of four is
    // 50. Names carry [+] (verified) and [*] (news agency).
    const Case cases[] = {
        {"two of four", {{4, 3, 2, 1}, {1, 2, 3, 4}, {4, 3, 2, 1}, {1, 2, 3, 4}}, true, {"b[+]", "c[*]", "a", "d"},
         {100, 100, 50, 50}},
        // Three distinct values: everyone is in the top three of everything.
        {"all top", {{1, 1, 2, 3}, {3, 2, 1, 1}, {1, 2, 3, 3}, {2, 2, 1, 3}}, false, {}, {}},
        // d is ranked with 0 but not listed.
        {"zero", {{4, 3, 2, 1}, {4, 3, 2, 1}, {4, 3, 2, 1}, {4, 3, 2, 1}}, true, {"a", "b[+]", "c[*]"}, {100, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetCache cache(catalogue, twitterNetwork("n"));
        derive(cache);
        const CReportTwitter::KeyInfluencerInfo info = kind(cache, c.values);
        CReportTwitter::AllKeyInfluencerData data;
        EXPECT_EQ(report->getAllKeyInfluencerData(cache, info, data), c.ranked);
        EXPECT_EQ(data.valid, c.ranked);
        EXPECT_EQ(data.type, 2);
        std::vector<std::string> listed;
        std::vector<float> scores;
        for (int rank = 0; rank < 10; ++rank) {
            CReportTwitter::KeyInfluencerData agent;
            if (!report->getKeyInfluencerData(data, rank, agent)) continue;
            listed.push_back(agent.nodeName);
            scores.push_back(agent.score);
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(scores, c.scores);
        if (std::string(c.name) == "zero") {
            ASSERT_EQ(data.rankedNodes.size(), 4u);
            CReportTwitter::KeyInfluencerData last;
            EXPECT_FALSE(report->getKeyInfluencerData(data, 3, last));
            EXPECT_EQ(last.nodeIndex, 3);  // found, but not valid
        }
    }
}

TEST_F(TwitterPagesTest, KeyInfluencerTableOverNetworksAndCancellation)
{
    parseScript(reportXml("tw"), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 2);
    std::ostringstream cancelText;
    TptCancelling cancelling(&cancelText);
    auto report = make(loader, &cancelling);
    report->open();
    CNetCache first(catalogue, twitterNetwork("first"));
    CNetCache second(catalogue, twitterNetwork("second"));
    derive(first);
    derive(second);
    // first: a, b, c listed (d scores 0); second: b, c, a, d.
    const auto info1 = kind(first, {{4, 3, 2, 1}, {4, 3, 2, 1}, {4, 3, 2, 1}, {4, 3, 2, 1}});
    const auto info2 = kind(second, {{4, 3, 2, 1}, {1, 2, 3, 4}, {4, 3, 2, 1}, {1, 2, 3, 4}});
    std::vector<CReportTwitter::AllKeyInfluencerData> data(2);
    ASSERT_TRUE(report->getAllKeyInfluencerData(first, info1, data[0]));
    ASSERT_TRUE(report->getAllKeyInfluencerData(second, info2, data[1]));
    NetCachePointerVecT<CNetCache> caches;
    caches.push_back(&first);
    caches.push_back(&second);

    const std::string table = text([&](OutStream& s) { report->printKeyInfluencerAnalyses(caches, data, s); });
    EXPECT_TRUE(tptHas(table, "Below is a list of the Other Influencers identified in the report"));
    EXPECT_TRUE(tptHas(table, "first")) << table;
    // Rank 4: nothing in the first network, d at 50% in the second. A link
    // is a line of its own on a text stream, so the cells are read in order.
    std::string cells;
    for (const char c : table.substr(table.find("Rank"))) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (cells.empty() || cells.back() == ' ')) continue;
        cells += blank ? ' ' : c;
    }
    EXPECT_TRUE(tptHas(cells, "1 a 100% b[+] 100% 2 b[+] 100% c[*] 100% 3 c[*] 100% a 50% 4 d 50%")) << cells;
    // On a page every row fills the declared columns, the rank and two per
    // network: the row of network names (each spanning two), the titles and
    // the four ranks.
    const std::string page =
        html([&](OutHtmlStream& s) { report->printKeyInfluencerAnalyses(caches, data, s); });
    const RankedTableShape shape = rankedTableShape(page);
    EXPECT_EQ(shape.columns, 5) << page;
    EXPECT_EQ(shape.rowCells, std::vector<int>(6, 5)) << page;
    // The agent pages, one per listed agent and network.
    for (const char* page : {"key-influencer-first-a", "key-influencer-second-d"})
        EXPECT_TRUE(std::filesystem::exists(out("tw ") + page + ".txt") ||
                    std::filesystem::exists(out("tw_") + page + ".txt"))
            << page;

    // A listener that cancels at the second row's question stops after row 1.
    manager.clear();
    cancelling.asked = 0;
    cancelling.allowed = 1;
    const std::string cut = text([&](OutStream& s) { report->printKeyInfluencerAnalyses(caches, data, s); });
    EXPECT_TRUE(tptHas(cut, "100%")) << cut;
    EXPECT_EQ(cut.find("50%"), std::string::npos) << cut;
    EXPECT_EQ(cut.find("c[*]"), std::string::npos) << cut;
    EXPECT_TRUE(tptLines(cut, "2 ").empty()) << cut;
    // No cache or unequal lists print nothing.
    NetCachePointerVecT<CNetCache> none;
    EXPECT_EQ(text([&](OutStream& s) { report->printKeyInfluencerAnalyses(none, {}, s); }), "");
    EXPECT_EQ(text([&](OutStream& s) { report->printKeyInfluencerAnalyses(caches, {data[0]}, s); }), "");
    manager.clear();
}

TEST(TwitterPagesHelpers, DotProductRowSumAndSafeErase)
{
    local::TwitterGraph graph(2, 3);
    graph.setEdge(0, 0, 2);
    graph.setEdge(0, 2, 0.5f);
    graph.setEdge(1, 1, 3);
    float result = -1;
    EXPECT_FALSE(local::dotProduct(graph, 0, {1, 2}, result));
    ASSERT_TRUE(local::dotProduct(graph, 0, {10, 20, 40}, result));
    EXPECT_FLOAT_EQ(result, 2 * 10 + 0.5f * 40);
    std::vector<float> sums;
    EXPECT_TRUE(local::computeRowSum({}, graph, sums));
    EXPECT_EQ(sums, (std::vector<float>{0, 0, 0}));
    EXPECT_TRUE(local::computeRowSum({0, 1, 0}, graph, sums));
    EXPECT_EQ(sums, (std::vector<float>{4, 3, 1}));
    EXPECT_FALSE(local::computeRowSum({1, 2}, graph, sums));
    std::vector<kvr::string_lowercase> list{"A", "b", "a"};
    local::safe_erase(list, "a");
    EXPECT_EQ(list, (std::vector<kvr::string_lowercase>{"b", "a"}));
    local::safe_erase(list, "zzz");
    EXPECT_EQ(list.size(), 2u);
}

// ---------------------------------------------------------------- agent pages

TEST_F(TwitterPagesTest, AgentPageSections)
{
    parseScript(reportXml("tw"), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 1);
    auto report = make(loader);
    report->open();
    TwitterNetworkOptions options;
    options.agentA = "a b/c";
    Network network = twitterNetwork("n", options);
    CNodeSet& tweets = *network.getNodeSet(tw::NodesetId::TWEET, true);
    tweets.setNodeId(0, "1?x");
    tweets.addNodeAttribute(0, CAttribute(tw::AttributeId::RETWEET_COUNT, AttributeType::NUMBER, true, CData(2.7)));
    tweets.addNodeAttribute(0, CAttribute(tw::AttributeId::MESSAGE, AttributeType::TEXT, true, CData(std::string("m0"))));
    tweets.addNodeAttribute(0, CAttribute(tw::AttributeId::DATE, AttributeType::TEXT, true, CData(std::string("2020-01-01"))));
    CNetCache cache(catalogue, network);
    derive(cache);
    const CNodeSet& agents = *cache.getNodeSet(tw::NodesetId::AGENT);
    const CReportTwitter::KeyInfluencerInfo& info = report->keyInfluencers[2];

    // Agent a: followers 10; retweeted by b (100) and c (1000).
    const std::string a = html([&](OutHtmlStream& s) { report->printKeyInfluencerAnalysis(cache, info, agents, 0, s); });
    const TptRows rowsA = tptRows(a);
    EXPECT_TRUE(tptHasRow(rowsA, {"Number of direct followers", "10",
                                  "The peak number of followers that the tweeter had during any time period."}));
    EXPECT_TRUE(tptHasRow(rowsA, {"Number of retweeters", "2", "Number of agents that retweeted the key influencer."}));
    EXPECT_TRUE(tptHasRow(rowsA, {"Number of secondary followers", "1100",
                                  "The sum of the followers of those who retweeted the key influencer."}));
    // Where: a sent from the located spot; a, b and c from spot and Harbour,
    // of which only spot has a coordinate.
    EXPECT_TRUE(tptHas(a, "The agent was in 1 different locations."));
    EXPECT_TRUE(tptHas(a, "The agent and retweeters were in 1 different locations."));
    // What: a, b and c used #x twice (t0), #y twice (t1, t5), #z once; rain twice, sun once.
    EXPECT_TRUE(tptHasRow(rowsA, {"Rank", "hashtag", "Count"}));
    EXPECT_TRUE(tptHasRow(rowsA, {"1", "#x", "2"}));
    EXPECT_TRUE(tptHasRow(rowsA, {"2", "#y", "2"}));
    EXPECT_TRUE(tptHasRow(rowsA, {"3", "#z", "1"}));
    EXPECT_TRUE(tptHasRow(rowsA, {"1", "rain", "2"}));
    EXPECT_TRUE(tptHasRow(rowsA, {"2", "sun", "1"}));
    // Tweets t2, t1, "1?x" (descending index): only "1?x" has a date, a
    // message and a retweet count (2.7 read as 2).
    EXPECT_TRUE(tptHasRow(rowsA, {"1", "t2", "N/A", "", "N/A"})) << ::testing::PrintToString(rowsA);
    EXPECT_TRUE(tptHasRow(rowsA, {"3", "1?x", "2020-01-01", "2", "m0"}));
    EXPECT_LT(a.find(">t2<"), a.find(">1?x<"));
    // The tweet link: both names percent-encoded as path segments.
    EXPECT_TRUE(tptHas(a, "https://twitter.com/a%20b%2Fc/status/1%3Fx")) << a;
    // The radar chart (HTML only): no measure of the kind is cached here.
    ASSERT_EQ(report->spiders.size(), 1u);
    EXPECT_TRUE(report->spiders[0].dataset.columnKeys.empty());

    // Agent d: no followers, no retweeter, no location, no topic, no tweet.
    const std::string d = html([&](OutHtmlStream& s) { report->printKeyInfluencerAnalysis(cache, info, agents, 3, s); });
    const TptRows rowsD = tptRows(d);
    EXPECT_EQ(tptRowOf(rowsD, "Number of direct followers").at(1), "N/A");
    EXPECT_EQ(tptRowOf(rowsD, "Number of retweeters").at(1), "0");
    EXPECT_TRUE(tptHas(d, "The agent is not recorded as being in any locations."));
    EXPECT_TRUE(tptHas(d, "The agent and its resenders are not recorded as being in any locations."));
    EXPECT_TRUE(tptHas(d, "No hashtags were used."));
    EXPECT_TRUE(tptHas(d, "No words were used."));
    EXPECT_FALSE(tptHas(d, "Tweet List"));
    // No radar chart on a text stream.
    text([&](OutStream& s) { report->printKeyInfluencerAnalysis(cache, info, agents, 3, s); });
    EXPECT_EQ(report->spiders.size(), 2u);

    // The service address is a setting.
    report->setServiceAddress("https://example.test/");
    const std::string links = html([&](OutHtmlStream& s) { report->printKeyInfluenceAnalysisTweets(cache, agents, 0, s); });
    EXPECT_TRUE(tptHas(links, "https://example.test/a%20b%2Fc/status/1%3Fx")) << links;

    // Region table through the lookup: a's group sent twice from spot.
    report->shapefileName = "regions.shp";
    report->shapefileAttributeName = "Region";
    report->regions = {{"spot", "North"}, {"harbour", "South"}};
    const TptRows where = tptRows(
        html([&](OutHtmlStream& s) { report->printKeyInfluenceAnalysisWhere(cache, agents, 0, {0, 1, 2}, s); }));
    EXPECT_TRUE(tptHasRow(where, {"Region", "Count"}));
    EXPECT_TRUE(tptHasRow(where, {"North", "2"}));
    EXPECT_EQ(tptRowOf(where, "South").at(0), "(no row South)");

    // Without the retweet graph: the follower row only, the group a alone.
    CNetCache plain(catalogue, twitterNetwork("bare"));
    tw::getOrCreateDerivedGraph<INetCache>(plain, tw::DerivedGraphId::AK_AGENT_HASHTAG);
    report->shapefileName.clear();
    const std::string alone = html([&](OutHtmlStream& s) {
        report->printKeyInfluencerAnalysis(plain, info, *plain.getNodeSet(tw::NodesetId::AGENT), 0, s);
    });
    EXPECT_TRUE(tptHas(alone, "Number of direct followers"));
    EXPECT_FALSE(tptHas(alone, "Number of retweeters"));
    EXPECT_FALSE(tptHas(alone, "secondary"));
    // a alone: #x 2, #y 1 (b's and c's hashtags not counted).
    EXPECT_TRUE(tptHasRow(tptRows(alone), {"2", "#y", "1"}));
    EXPECT_FALSE(tptHasRow(tptRows(alone), {"3", "#z", "1"}));
    manager.clear();
}

// A tweeter's list keeps its first 1000 rows on the page, most recent first,
// and names the CSV file that holds all of them; Python's csv module reads
// the file back at test time. Agent "a b/c" sent the 1003 tweets t0..t1002,
// b the two others; t5 and t1001 carry a message with a comma, quotes and
// a line break.
TEST_F(TwitterPagesTest, LongTweetListOnThePageAndInItsCsv)
{
    parseScript(reportXml("tw"), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 1);
    auto report = make(loader);
    report->open();
    const int sent = 1003;
    std::vector<std::string> names;
    for (int t = 0; t < sent + 2; ++t) names.push_back("t" + std::to_string(t));
    Network network;
    network.id = "n/1";
    network.addNodeSet(twitterNodes(tw::NodesetId::AGENT, {"a b/c", "b"}));
    CNodeSet tweets = twitterNodes(tw::NodesetId::TWEET, names);
    const std::string hostile = "rain, \"sun\"\nand <b>fog</b>";
    for (const int t : {5, 1001})
        tweets.addNodeAttribute(
            t, CAttribute(tw::AttributeId::MESSAGE, AttributeType::TEXT, true, CData(hostile)));
    tweets.addNodeAttribute(
        1002, CAttribute(tw::AttributeId::RETWEET_COUNT, AttributeType::NUMBER, true, CData(4.0)));
    network.addNodeSet(tweets);
    std::vector<std::tuple<int, int, float> > links;
    for (int t = 0; t < sent; ++t) links.emplace_back(0, t, 1.0f);
    links.emplace_back(1, sent, 1.0f);
    links.emplace_back(1, sent + 1, 1.0f);
    twitterEdges(network, tw::GraphId::SENDER_TWEET, links);
    CNetCache cache(catalogue, network);
    const CNodeSet& agents = *cache.getNodeSet(tw::NodesetId::AGENT);

    const std::string page =
        html([&](OutHtmlStream& s) { report->printKeyInfluenceAnalysisTweets(cache, agents, 0, s); });
    const TptRows rows = tptRows(page);
    // The header and rows 1..1000: t1002 (retweet count 4) down to t3.
    ASSERT_EQ(rows.size(), 1u + 1000u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Number", "Tweet ID", "Date", "Retweet Count", "Message"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "t1002", "N/A", "4", "N/A"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "t1001", "N/A", "", hostile}));
    EXPECT_EQ(rows[1000], (std::vector<std::string>{"1000", "t3", "N/A", "", "N/A"}));
    EXPECT_TRUE(
        tptHas(page, "This displays all of the tweets of the influencer starting with the most recent."));
    // The network and agent ids are made safe for a file name.
    const std::string file = "tw-n_1-a b_c-tweets.csv";
    EXPECT_TRUE(tptHas(page,
                       "The list holds the first 1000 of the influencer&#39;s 1003 tweets; the file "
                       "<a href=\"tw-n_1-a%20b_c-tweets.csv\">" +
                           file + "</a> beside this page holds them all."))
        << page.substr(page.size() > 600 ? page.size() - 600 : 0);
    ASSERT_TRUE(fs::exists(out(file)));

    const std::string read = test_support::runPython(
        "import csv, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
        "print(len(rows), sorted({len(r) for r in rows}))\n"
        "print(repr(rows[0]))\n"
        "print(repr(rows[1]))\n"
        "print(repr(rows[2]))\n"
        "print(repr(rows[-1]))\n"
        "print(repr([r[1] for r in rows[1:]] == ['t%d' % t for t in range(1002, -1, -1)]))\n",
        {out(file)});
    const std::string quoted = "'rain, \"sun\"\\nand <b>fog</b>'";
    EXPECT_EQ(read,
              "1004 [5]\n"
              "['Number', 'Tweet ID', 'Date', 'Retweet Count', 'Message']\n"
              "['1', 't1002', 'N/A', '4', 'N/A']\n"
              "['2', 't1001', 'N/A', '', " +
                  quoted +
                  "]\n"
                  "['1003', 't0', 'N/A', '', 'N/A']\n"
                  "True\n");

    // The other kinds' pages of the same tweeter and network name the same
    // file, written once; a text page says it in plain words.
    std::ofstream(out(file)) << "kept\n";
    // (the text stream wraps the sentence at 80 columns)
    const std::string plain = std::regex_replace(
        text([&](OutStream& s) { report->printKeyInfluenceAnalysisTweets(cache, agents, 0, s); }),
        std::regex("\\s+"), " ");
    EXPECT_TRUE(tptHas(plain, "The list holds the first 1000 of the influencer's 1003 tweets; the file " +
                                  file + " beside this page holds them all."))
        << plain.substr(plain.size() > 400 ? plain.size() - 400 : 0);
    std::ifstream kept(out(file));
    std::string first;
    std::getline(kept, first);
    EXPECT_EQ(first, "kept");

    // A list within the bound: every row, no sentence and no file.
    const std::string shortList =
        html([&](OutHtmlStream& s) { report->printKeyInfluenceAnalysisTweets(cache, agents, 1, s); });
    EXPECT_EQ(tptRows(shortList).size(), 3u);
    EXPECT_FALSE(tptHas(shortList, "The list holds"));
    EXPECT_FALSE(fs::exists(out("tw-n_1-b-tweets.csv")));
    manager.clear();
}

TEST_F(TwitterPagesTest, RadarChartOfCachedMeasures)
{
    parseScript(reportXml("tw", "html"), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 1);
    auto report = make(loader);
    report->open();
    TwitterNetworkOptions options;
    options.agentA = "../../out";
    CNetCache cache(catalogue, twitterNetwork("n", options));
    CReportTwitter::KeyInfluencerInfo info = report->keyInfluencers[0];
    const velk::Measure cached("first-kept", tw::NodesetId::AGENT);
    const velk::Measure zero("all-zero", tw::NodesetId::AGENT);
    const velk::Measure missing("never-cached", tw::NodesetId::AGENT);
    info.measures.clear();
    for (const velk::Measure* m : {&cached, &missing, &zero}) info.measures.push_back(*m);
    MeasureValue first(tw::NodesetId::AGENT);
    first.nodeLevel = {2, 4, 0, 0};
    cache.cache(MeasureKey(cached), first);
    MeasureValue none(tw::NodesetId::AGENT);
    none.nodeLevel = {0, 0, 0, 0};
    cache.cache(MeasureKey(zero), none);

    const std::string page =
        html([&](OutHtmlStream& s) { report->printKeyInfluencerSpiderGraph(cache, info, *cache.getNodeSet(tw::NodesetId::AGENT), 0, s); });
    ASSERT_EQ(report->spiders.size(), 1u);
    const TptSpider& spider = report->spiders[0];
    EXPECT_EQ(spider.dataset.columnKeys, (std::vector<std::string>{"first-kept", "all-zero"}));
    EXPECT_EQ(spider.dataset.rowKeys, (std::vector<std::string>{"../../out", "Tweeter Average"}));
    // a: 2 / 4; mean 1.5 / 4; the all-zero measure 0 in both.
    EXPECT_EQ(spider.dataset.values[0], (std::vector<float>{0.5f, 0}));
    EXPECT_EQ(spider.dataset.values[1], (std::vector<float>{0.375f, 0}));
    EXPECT_EQ(spider.parameters.width, 600);
    EXPECT_EQ(spider.parameters.maxValue, 1.0f);
    EXPECT_TRUE(tptHas(page, "Measure Values of Super Spreaders node versus dataset Tweeter Average"));
    // The hostile node id stays a file-name part inside the output folder.
    const std::filesystem::path file(spider.parameters.fileName);
    EXPECT_EQ(file.parent_path(), std::filesystem::path(out("tw")).parent_path());
    // Named by the network ("n") as well, so that networks keep their own charts.
    EXPECT_EQ(file.filename().string().rfind("tw-n-key-influencer-super-spreader-", 0), 0u) << file;
    manager.clear();
}

// ---------------------------------------------------------------- most-retweeted tweets

TEST_F(TwitterPagesTest, MostRetweetedTweets)
{
    parseScript(reportXml("tw"), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 1);
    auto report = make(loader);
    report->open();
    const velk::Measure influence("twitter-actualInfluencer");
    const auto page = [&](CNetCache& cache) {
        return html([&](OutHtmlStream& s) { report->printTweetAnalysis("Analysis of Tweets", cache, s); });
    };
    const auto rank = [](const std::string& p, const std::string& k) { return tptRowOf(tptRows(p), k); };
    const auto header = [](const std::string& p) { return tptRowOf(tptRows(p), "Rank"); };

    // Retweets: t0 by t4 (b) and t6 (c), t3 by t2 (a). Influence b 5, c 3.
    {
        Network network = twitterNetwork("n");
        network.getGraph(tw::GraphId::TWEET_RETWEETED_BY, true)->setEdge(0, 4, 1.7f);
        network.getGraph(tw::GraphId::TWEET_LOCATION, true)->setEdge(4, 1, 1);
        CNetCache cache(catalogue, network);
        place(cache, influence, {0, 5, 3, 0});
        const std::string p = page(cache);
        EXPECT_TRUE(tptHas(p, "them some of its information"));
        EXPECT_EQ(header(p), (std::vector<std::string>{"Rank", "Tweet ID", "Tweeter", "Retweet Count", "Message",
                                                       "Influential Re-tweeters", "Hashtags", "Words", "Locations"}));
        // t0: 1.7 + 1 = 2.7 retweets, shown 2; hashtags of its retweets
        // (t6: #z), words none, located retweet t4 at spot.
        EXPECT_EQ(rank(p, "1"), (std::vector<std::string>{"1", "t0", "a", "2", "N/A", "b, c", "#z", "",
                                                          "Tweeted or re-tweeted from 1 different locations."}));
        // t3: retweeted by a, whose influence is 0 like all the others';
        // no located retweet.
        EXPECT_EQ(rank(p, "2"), (std::vector<std::string>{"2", "t3", "b", "1", "N/A",
                                                          "There were 1 retweeters.", "", "", "N/A"}));
        EXPECT_TRUE(tptHas(p, "https://twitter.com/a/status/t0"));
        // Each row ends once: no empty row between the ranked rows.
        for (const auto& row : tptRows(p)) EXPECT_FALSE(row.empty()) << p;
    }
    // Equal counts by name; a tweet without sender; three retweeters of
    // influence 0; no hashtag graph.
    {
        Network network = twitterNetwork("n");
        auto retweeted = network.getGraph(tw::GraphId::TWEET_RETWEETED_BY, true);
        retweeted->setEdge(0, 2, 1);  // t0 also retweeted by t2 (a): 3 retweets by a, b, c
        retweeted->setEdge(5, 7, 3);  // t5 retweeted with weight 3 by t7 (c)
        // t5 has no known sender.
        network.removeGraph(tw::GraphId::SENDER_TWEET);
        twitterEdges(network, tw::GraphId::SENDER_TWEET,
                     {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {1, 4, 1}, {2, 6, 1}, {2, 7, 1}});
        network.removeGraph(tw::GraphId::TWEET_HASHTAG);
        CNetCache cache(catalogue, network);
        place(cache, influence, {0, 0, 0, 0});
        const std::string p = page(cache);
        EXPECT_TRUE(tptHas(p, "No tweets have any hashtags."));
        EXPECT_EQ(header(p).size(), 8u);
        const std::vector<std::string> titles = header(p);
        EXPECT_EQ(std::count(titles.begin(), titles.end(), "Hashtags"), 0);
        EXPECT_EQ(rank(p, "1").at(1), "t0");
        EXPECT_EQ(rank(p, "1").at(5), "There were 3 retweeters.");
        EXPECT_EQ(rank(p, "2").at(1), "t5");
        EXPECT_EQ(rank(p, "2").at(2), "N/A");
        EXPECT_FALSE(tptHas(p, "/status/t5"));
    }
    // Ten agents; x1 and x2 retweeted o four times in all (5 and 3), the
    // others have 0: exactly those two are named.
    {
        Network network;
        network.id = "ten";
        std::vector<std::string> names;
        for (int i = 0; i < 10; ++i) names.push_back("x" + std::to_string(i));
        CNodeSet agents = twitterNodes(tw::NodesetId::AGENT, names);
        agents.addAttributeVector(tw::AttributeId::NUMBER_FOLLOWERS, std::vector<float>(10, 1.0f));
        network.addNodeSet(agents);
        network.addNodeSet(twitterNodes(tw::NodesetId::TWEET, {"o", "q1", "q2", "q3", "q4"}));
        twitterEdges(network, tw::GraphId::SENDER_TWEET, {{0, 0, 1}, {1, 1, 1}, {1, 2, 1}, {2, 3, 1}, {2, 4, 1}});
        twitterEdges(network, tw::GraphId::TWEET_RETWEETED_BY, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}});
        twitterEdges(network, tw::GraphId::TWEET_MENTIONS, {{0, 5, 1}});
        CNetCache cache(catalogue, network);
        place(cache, influence, {0, 5, 3, 0, 0, 0, 0, 0, 0, 0});
        const std::string p = page(cache);
        EXPECT_TRUE(tptHas(p, "No tweets have any words."));
        EXPECT_TRUE(tptHas(p, "No tweets are geo-tagged. There is no location information."));
        EXPECT_EQ(rank(p, "1"), (std::vector<std::string>{"1", "o", "x0", "4", "N/A", "x1, x2"}));
    }
    // No retweet graph; a retweet graph without links.
    {
        Network network = twitterNetwork("n");
        network.removeGraph(tw::GraphId::TWEET_RETWEETED_BY);
        CNetCache cache(catalogue, network);
        const std::string p = page(cache);
        EXPECT_TRUE(tptHas(p, "No tweets were retweeted, and therefore they are not ranked."));
        EXPECT_TRUE(tptRows(p).empty());
        Network empty = twitterNetwork("n");
        empty.removeGraph(tw::GraphId::TWEET_RETWEETED_BY);
        empty.addGraph(tw::GraphId::TWEET_RETWEETED_BY);
        CNetCache emptyCache(catalogue, empty);
        place(emptyCache, influence, {1, 2, 3, 4});
        const TptRows rows = tptRows(page(emptyCache));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at(0), "Rank");
    }
    manager.clear();

    // A script that does not request the influence measure.
    parseScript(reportXml("tw2"), "", "<measures><measure id='density'/></measures>");
    auto unrequested = make(loader);
    unrequested->open();
    CNetCache cache(catalogue, twitterNetwork("n"));
    const std::string p =
        html([&](OutHtmlStream& s) { unrequested->printTweetAnalysis("Analysis of Tweets", cache, s); });
    ASSERT_EQ(tptRows(p).size(), 1u);
    EXPECT_GT(p.find("Could not compute Actual Influencer values."), p.find("Influential Re-tweeters"));
    manager.clear();
}

// ---------------------------------------------------------------- analysis pages

namespace {

// Agents with a verified and a news-agency flag (categorical numbers), a
// categorical attribute of `distinct` values over as many agents, an
// optional number attribute, and one tweet each.
Network tptAttributeNetwork(int distinct, bool continuous)
{
    Network network;
    network.id = "attributes";
    std::vector<std::string> names;
    for (int i = 0; i < distinct; ++i) names.push_back("agent" + std::to_string(i));
    CNodeSet agents = twitterNodes(tw::NodesetId::AGENT, names);
    for (int i = 0; i < distinct; ++i) {
        agents.addNodeAttribute(i, CAttribute(tw::AttributeId::IS_VERIFIED, AttributeType::CATEGORY_NUMBER, true,
                                              CData(i % 2 == 0 ? 1.0 : 0.0)));
        agents.addNodeAttribute(i, CAttribute(tw::AttributeId::IS_NEWS_AGENCY, AttributeType::CATEGORY_NUMBER, true,
                                              CData(i % 3 == 0 ? 1.0 : 0.0)));
        agents.addNodeAttribute(i, CAttribute(tw::AttributeId::LOCATION, AttributeType::CATEGORY_TEXT, true,
                                              CData(std::string(i % 2 == 0 ? "north" : "south"))));
        agents.addNodeAttribute(i, CAttribute("CITY", AttributeType::CATEGORY_TEXT, true,
                                              CData("city" + std::to_string(i))));
        agents.addNodeAttribute(i, CAttribute("TEAM", AttributeType::CATEGORY_TEXT, true,
                                              CData(std::string(i % 2 == 0 ? "red" : "blue"))));
    }
    if (continuous) {
        std::vector<float> followers;
        for (int i = 0; i < distinct; ++i) followers.push_back(static_cast<float>(i % 7));
        agents.addAttributeVector("FOLLOWERS", followers);
    }
    network.addNodeSet(agents);
    std::vector<std::string> tweetNames;
    std::vector<std::tuple<int, int, float> > sent;
    for (int i = 0; i < distinct; ++i) {
        tweetNames.push_back("t" + std::to_string(i));
        sent.emplace_back(i, i, static_cast<float>(1 + i % 5));
    }
    CNodeSet tweets = twitterNodes(tw::NodesetId::TWEET, tweetNames);
    for (int i = 0; i < distinct; ++i) {
        for (const char* name : {"MESSAGE", "DATE"})
            tweets.addNodeAttribute(i, CAttribute(name, AttributeType::CATEGORY_TEXT, true, CData("v" + std::to_string(i))));
        tweets.addNodeAttribute(i, CAttribute(tw::AttributeId::LANGUAGE, AttributeType::CATEGORY_TEXT, true,
                                              CData(std::string(i % 2 == 0 ? "en" : "fr"))));
        tweets.addNodeAttribute(i, CAttribute("SOURCE", AttributeType::CATEGORY_TEXT, true,
                                              CData(std::string(i % 3 == 0 ? "web" : "phone"))));
    }
    std::vector<float> length;
    for (int i = 0; i < distinct; ++i) length.push_back(static_cast<float>(10 + i % 4));
    tweets.addAttributeVector("LENGTH", length);
    network.addNodeSet(tweets);
    twitterEdges(network, tw::GraphId::SENDER_TWEET, sent);
    return network;
}

}  // namespace

TEST_F(TwitterPagesTest, AttributePages)
{
    parseScript(reportXml("tw"), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 1);
    auto report = make(loader);
    report->open();
    const CReportTwitter::MeasureVec none;
    CReportTwitter::MeasureVec degree;
    degree.push_back(velk::Measure("rowDegreeCentrality", tw::GraphId::SENDER_TWEET));

    for (const int distinct : {500, 501}) {
        SCOPED_TRACE(distinct);
        CNetCache cache(catalogue, tptAttributeNetwork(distinct, false));
        const std::string page = text([&](OutStream& s) { report->printTweetersAttributeAnalysis("T", none, cache, s); });
        EXPECT_TRUE(tptHas(page, "Categorical Attribute CITY"));
        EXPECT_TRUE(tptHas(page, "Categorical Attribute TEAM"));
        for (const char* excluded : {"IS_VERIFIED", "IS_NEWS_AGENCY", "LOCATION"})
            EXPECT_FALSE(tptHas(page, std::string("Categorical Attribute ") + excluded)) << excluded;
        // (A paragraph wraps on a text stream.)
        EXPECT_EQ(tptHas(page, "There are 501 distinct values for this attribute,"), distinct == 501);
        EXPECT_EQ(tptHas(page, "continuous."), distinct == 501);
        EXPECT_FALSE(tptHas(page, "Top Ranked"));
        // Without a top-ranked group the verified agents come first.
        if (distinct == 500) {
            ASSERT_TRUE(tptHas(page, "Verified"));
            EXPECT_LT(page.find("Verified"), page.find("News Agencies"));
        }
        EXPECT_FALSE(tptHas(page, "by Tweeter Group"));
    }
    // A measure and no continuous attribute: no measure section; with one:
    // both sections, and the top-ranked group from the measure.
    CNetCache plain(catalogue, tptAttributeNetwork(12, false));
    EXPECT_FALSE(tptHas(text([&](OutStream& s) { report->printTweetersAttributeAnalysis("T", degree, plain, s); }),
                        "by Tweeter Group"));
    CNetCache numbers(catalogue, tptAttributeNetwork(12, true));
    const std::string page = text([&](OutStream& s) { report->printTweetersAttributeAnalysis("T", degree, numbers, s); });
    EXPECT_TRUE(tptHas(page, "Continuous Attribute FOLLOWERS by Tweeter Group"));
    EXPECT_TRUE(tptHas(page, "Measure ")) << page;
    EXPECT_TRUE(tptHas(page, "Top Ranked"));

    // Tweets by language: MESSAGE, DATE and LANGUAGE are no categories.
    const std::string tweets = text([&](OutStream& s) { report->printTweetAttributeAnalysis("L", plain, s); });
    EXPECT_TRUE(tptHas(tweets, "Categorical Attributes: Language x SOURCE"));
    for (const char* excluded : {"MESSAGE", "DATE", "LANGUAGE"})
        EXPECT_FALSE(tptHas(tweets, std::string("Language x ") + excluded)) << excluded;
    EXPECT_TRUE(tptHas(tweets, "Continuous Attribute Statistics"));
    EXPECT_TRUE(tptHas(tweets, "Continous Attribute LENGTH by Language"));
    manager.clear();
}

TEST_F(TwitterPagesTest, LocationPageAndMeasureTables)
{
    parseScript(reportXml("tw"), "", "<measures allMeasures='true'/>");
    CountingLoader loader(catalogue, 3);
    auto report = make(loader);
    report->open();
    TwitterNetworkOptions bareOptions;
    bareOptions.topics = false;
    CNetCache bare(catalogue, twitterNetwork("bare", bareOptions));
    CNetCache full(catalogue, twitterNetwork("full"));
    CReportTwitter::MeasureVec locations;
    locations.push_back(velk::Measure("columnDegreeCentrality", tw::GraphId::TWEET_LOCATION));
    const std::string page = text([&](OutStream& s) { report->printLocationAnalysis("Analysis of Locations", locations, bare, s); });
    EXPECT_TRUE(tptHas(page, "This section analyzes the locations of tweeters."));
    EXPECT_TRUE(tptHas(page, "There were no geo-tagged tweets and therefore no location information."));
    const std::string located = text([&](OutStream& s) { report->printLocationAnalysis("Analysis of Locations", locations, full, s); });
    EXPECT_FALSE(tptHas(located, "There were no geo-tagged tweets"));

    NetCachePointerVecT<CNetCache> caches;
    caches.push_back(&bare);
    caches.push_back(&full);
    // Without a measure list, every cache gets its table or its note.
    report->tableOfContents = false;
    const std::string tables = text([&](OutStream& s) { report->printMeasures(locations, caches, s); });
    const std::string name = report->getMeasureName(locations[0]);
    // bare has no location graph: its own section with the note; full its table.
    EXPECT_TRUE(tptHas(tables, "bare " + name)) << tables;
    EXPECT_TRUE(tptHas(tables, "There was not enough data to compute the measure for this period."));
    EXPECT_TRUE(tptHas(tables, "full " + name));
    EXPECT_EQ(tables.find("There was not enough data", tables.find("full " + name)), std::string::npos);
    manager.clear();
}

// ---------------------------------------------------------------- report forms

TEST_F(TwitterPagesTest, ReportForms)
{
    const auto runReport = [&](const std::string& base, int count, const std::vector<std::string>& ids) {
        parseScript(reportXml(base), "", "<measures allMeasures='true'/>");
        CountingLoader loader(catalogue, count);
        auto report = make(loader);
        report->open();
        for (const std::string& id : ids) {
            CNetCache cache(catalogue, twitterNetwork(id));
            report->append(cache);
        }
        report->close();
        manager.clear();
        return readFile(out(base) + ".txt");
    };
    const auto inOrder = [](const std::string& text, const std::vector<std::string>& parts) {
        std::size_t at = 0;
        for (const std::string& part : parts) {
            const std::size_t found = text.find(part, at);
            if (found == std::string::npos) return part;
            at = found + part.size();
        }
        return std::string();
    };
    const std::vector<std::string> kinds = {"Analysis of Tweeters - Super Spreaders",
                                            "Analysis of Tweeters - Super Friends",
                                            "Analysis of Tweeters - Other Influencers"};
    std::vector<std::string> single = kinds;
    for (const char* page : {"Analysis of Tweeters - Attributes", "Analysis of Hashtags", "Analysis of Words",
                             "Analysis of Locations", "Analysis of Tweets", "Analysis of Tweets - Attributes"})
        single.push_back(page);

    const std::string one = runReport("one", 1, {"n"});
    EXPECT_EQ(inOrder(one, {"Import Summary", "Available Analyses"}), "");
    EXPECT_EQ(inOrder(one, single), "") << one;
    EXPECT_EQ(inOrder(one, {"Available Analyses", "Research Notes"}), "");
    EXPECT_TRUE(std::filesystem::exists(out("one_tweet-analysis.txt")) ||
                std::filesystem::exists(out("one tweet-analysis.txt")));

    const std::string two = runReport("two", 2, {"first", "second"});
    EXPECT_EQ(inOrder(two, {kinds[0], kinds[1], kinds[2], "Analysis of Hashtags", "Analysis of Words",
                            "Analysis of Locations", "Analysis of Tweets"}),
              "");
    EXPECT_FALSE(tptHas(two, "Attributes"));
    std::string tweetPage = readFile(out("two_tweet-analysis.txt"));
    EXPECT_EQ(inOrder(tweetPage, {"first Analysis of Tweets", "second Analysis of Tweets"}), "") << tweetPage;

    const std::string three = runReport("three", 3, {"n1", "n2", "n3"});
    EXPECT_EQ(inOrder(three, {kinds[0], kinds[1], kinds[2], "Tweeter Trends", "Analysis of Hashtags", "Hashtag Trends",
                              "Analysis of Words", "Word Trends", "Analysis of Locations", "Location Trends",
                              "Analysis of Tweets", "Network-Level Trends"}),
              "")
        << three;
    tweetPage = readFile(out("three_tweet-analysis.txt"));
    // The period caches of a series of one network each carry its id.
    EXPECT_EQ(inOrder(tweetPage, {"n1 Analysis of Tweets", "n2 Analysis of Tweets", "n3 Analysis of Tweets",
                                  "Overall Analysis of Tweets"}),
              "")
        << tweetPage;
    EXPECT_TRUE(tptHas(readFile(out("three_network-trend-analysis.txt")), "Network-Level Trend Analysis"));

    // Without the four level groups: the key-influencer and the two tweet pages.
    for (const char* group : {"agentLevel", "hashtagLevel", "wordLevel", "locationLevel"}) setGroup(group, {});
    const std::string reduced = runReport("reduced", 1, {"n"});
    EXPECT_EQ(inOrder(reduced, {kinds[0], kinds[1], kinds[2], "Analysis of Tweets", "Analysis of Tweets - Attributes"}),
              "");
    for (const char* absent :
         {"Analysis of Tweeters - Attributes", "Analysis of Hashtags", "Analysis of Words", "Analysis of Locations"})
        EXPECT_FALSE(tptHas(reduced, absent)) << absent;
}
