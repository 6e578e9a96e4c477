// Whole-process runs of the social-media report ("twitter") through velk in
// HTML, text and CSV over one, two and three small social-media networks
// written here. One agent is named "<script>alert(1)</script>", a tweet
// message reads `</td><b>"x"` and a hashtag holds "&"; the agent "a b/c"
// sent the tweet "1?x", whose link to the service encodes both names. With
// VELK_TWITTER_RUN_PAGES_DIR set (the CTest step twitter_run_pages_write)
// the three runs are kept in sub-folders for the headless-Chromium step.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/python_runner.h"
#include "velk/measures/measure_script.h"

namespace {

using namespace report_run;

const char* const kTwrPagesVariable = "VELK_TWITTER_RUN_PAGES_DIR";
const char* const kTwrLongListVariable = "VELK_TWITTER_LONG_LIST_PAGES_DIR";
const std::string kTwrScriptAgent = "<script>alert(1)</script>";
const std::string kTwrMessage = "</td><b>\"x\"";
const std::string kTwrHashtag = "#a&b";
const std::string kTwrService = "https://twitter.com/";

// A social-media network. Agents: alice, bob, carol, the script-named one,
// "a b/c", dave. Originals t0 (alice), t1 (bob, the hostile message), "1?x"
// ("a b/c"), t2 (script agent), t3 (carol); retweets r0..r5 of t0 (bob,
// carol, script agent), "1?x" (alice, carol) and t1 (dave). With `late`
// false the retweet r5 and its sender dave stay out.
std::string twrNetwork(const std::string& id, const std::string& first, const std::string& last, bool late,
                       bool aggregation)
{
    std::vector<std::string> agents = {"alice", "bob", "carol", kTwrScriptAgent, "a b/c"};
    if (late) agents.push_back("dave");
    std::vector<std::string> tweets = {"t0", "t1", "1?x", "t2", "t3", "r0", "r1", "r2", "r3", "r4"};
    if (late) tweets.push_back("r5");
    NodeAttribute followers{"NUMBER_FOLLOWERS", "number"};
    followers.values = {{"alice", {"120"}}, {"bob", {"40"}}, {"carol", {"7"}}, {kTwrScriptAgent, {"0"}}, {"a b/c", {"300"}}};
    NodeAttribute verified{"IS_VERIFIED", "number"};
    verified.values = {{"alice", {"1"}}, {"bob", {"0"}}, {"carol", {"0"}}, {kTwrScriptAgent, {"0"}}, {"a b/c", {"0"}}};
    NodeAttribute news{"IS_NEWS_AGENCY", "number"};
    news.values = {{"alice", {"0"}}, {"bob", {"0"}}, {"carol", {"1"}}, {kTwrScriptAgent, {"0"}}, {"a b/c", {"0"}}};
    NodeAttribute team{"TEAM", "categoryText"};
    team.values = {{"alice", {"red"}}, {"bob", {"blue"}}, {"carol", {"red"}}, {kTwrScriptAgent, {"blue"}}};
    NodeAttribute message{"MESSAGE", "text"};
    message.values = {{"t0", {"rain again #a&b"}}, {"t1", {kTwrMessage}}, {"1?x", {"sun #a&b"}}, {"t3", {"sun"}}};
    NodeAttribute date{"DATE", "text"};
    date.values = {{"t0", {first}}, {"t1", {first}}, {"1?x", {last}}, {"t2", {last}}, {"r0", {last}}};
    NodeAttribute language{"LANGUAGE", "categoryText"};
    language.values = {{"t0", {"en"}}, {"t1", {"en"}}, {"1?x", {"fr"}}, {"t2", {"en"}}, {"t3", {"fr"}}};
    NodeAttribute retweetCount{"RETWEET_COUNT", "number"};
    retweetCount.values = {{"t0", {"3"}}, {"1?x", {"2"}}, {"t1", {late ? "1" : "0"}}};
    NodeAttribute retweet{"IS_RETWEET", "number"};
    for (const std::string& t : tweets) retweet.values.push_back({t, {t[0] == 'r' ? "1" : "0"}});
    NodeAttribute latitude{"latitude", "text"};
    latitude.values = {{"spot", {"10.5"}}};
    NodeAttribute longitude{"longitude", "text"};
    longitude.values = {{"spot", {"-20.25"}}};

    std::vector<NodeClass> classes = {
        {"agent", agents, "Agent", {followers, verified, news, team}},
        {"event", tweets, "Tweet", {message, date, language, retweetCount, retweet}},
        {"knowledge", {kTwrHashtag, "#news"}, "Hashtag"},
        {"knowledge", {"rain", "sun"}, "Word"},
        {"location", {"spot", "harbour"}, "Location", {latitude, longitude}},
    };
    GraphSpec sender{"Agent x Tweet - Sender", "Agent", "Tweet",
                     {{"alice", "t0"}, {"bob", "t1"}, {"a b/c", "1?x"}, {kTwrScriptAgent, "t2"}, {"carol", "t3"},
                      {"bob", "r0"}, {"carol", "r1"}, {kTwrScriptAgent, "r2"}, {"alice", "r3"}, {"carol", "r4"}}};
    GraphSpec retweeted{"Tweet x Tweet - Retweeted-By", "Tweet", "Tweet",
                        {{"t0", "r0"}, {"t0", "r1"}, {"t0", "r2"}, {"1?x", "r3"}, {"1?x", "r4"}}};
    if (late) {
        sender.links.push_back({"dave", "r5"});
        retweeted.links.push_back({"t1", "r5"});
    }
    GraphSpec mentions{"Tweet x Agent - Mentions", "Tweet", "Agent",
                       {{"t0", "bob"}, {"t1", "alice"}, {"t2", "alice"}, {"t3", "bob"}, {"t3", kTwrScriptAgent},
                        {"1?x", "carol"}, {"r0", "alice"}}};
    GraphSpec hashtags{"Tweet x Hashtag", "Tweet", "Hashtag",
                       {{"t0", kTwrHashtag}, {"r0", kTwrHashtag}, {"r1", kTwrHashtag}, {"1?x", kTwrHashtag},
                        {"t1", "#news"}, {"r3", kTwrHashtag}}};
    GraphSpec words{"Tweet x Word", "Tweet", "Word", {{"t0", "rain"}, {"r0", "rain"}, {"t1", "sun"}, {"t3", "sun"}, {"1?x", "sun"}}};
    GraphSpec located{"Tweet x Location", "Tweet", "Location", {{"t0", "spot"}, {"r1", "spot"}, {"r3", "harbour"}}};

    NetworkExtras extras;
    extras.properties = {{"importFile", "text", "tweets-" + id + ".json"},
                         {"importFileFormat", "text", "json"},
                         {"importFirstTweetDate", "text", first},
                         {"importLastTweetDate", "text", last},
                         {"firstTweetDate", "text", first},
                         {"lastTweetDate", "text", last}};
    if (aggregation) extras.properties.push_back({"importAggregationPeriod", "text", "day"});
    return dynetmlXml(id, classes, {sender, retweeted, mentions, hashtags, words, located}, extras);
}

std::string twrReportXml()
{
    return "<report id=\"twitter\" filename=\"twitter\"><formats><format>html</format><format>text</format>"
           "<format>csv</format></formats></report>";
}

// The names of the analysis pages every form writes (without extension).
const std::vector<std::string> kTwrTweeterPages = {"twitter_tweeter-analysis-key-influencer-super-spreader",
                                                   "twitter_tweeter-analysis-key-influencer-super-friend",
                                                   "twitter_tweeter-analysis-key-influencer"};

// The per-page browser expectations of one run, each page under `sub`; a
// page that cuts a tweet list must show `cutTexts` as text.
std::string twrExpectations(const ReportRun& run, const std::string& sub,
                            const std::vector<std::string>& cutTexts = {})
{
    const std::regex canvas("<canvas class='chart-canvas' id='([^']+)'");
    std::string expect;
    for (const std::string& page : run.files()) {
        if (fs::path(page).extension() != ".html") continue;
        const std::string content = run.read(page);
        std::string charts;
        for (std::sregex_iterator c(content.begin(), content.end(), canvas), end; c != end; ++c)
            charts += (charts.empty() ? "" : ", ") + test_support::json((*c)[1]) + ": null";
        std::vector<std::string> texts;
        for (const std::string& hostile : {kTwrScriptAgent, kTwrMessage, kTwrHashtag}) {
            // Shown as text wherever the page holds its escaped form.
            std::string escaped;
            for (const char ch : hostile) {
                if (ch == '<') escaped += "&lt;";
                else if (ch == '>') escaped += "&gt;";
                else if (ch == '&') escaped += "&amp;";
                else if (ch == '"') escaped += "&quot;";
                else escaped += ch;
            }
            if (contains(content, escaped)) texts.push_back(hostile);
        }
        if (contains(content, "The list holds the first"))
            texts.insert(texts.end(), cutTexts.begin(), cutTexts.end());
        expect += (expect.empty() ? "" : ", ") + test_support::json(sub + "/" + page) +
                  ": {\"texts\": " + test_support::jsonList(texts) +
                  ", \"ranked\": " + test_support::rankedTables(content) + ", \"charts\": {" + charts +
                  "}, \"links\": " + test_support::jsonList({kTwrService}) + "}";
    }
    return expect;
}

// The display names of the measures of each level group of the shipped
// "twitter" entry, with the page that lists them.
std::vector<std::pair<std::string, std::vector<std::string> > > twrGroupNames()
{
    CMeasureScript shipped;
    TiXmlDocument document(catalogue());
    EXPECT_TRUE(document.LoadFile());
    shipped.parse(document, CMeasureScript::ParseMask());
    const std::vector<std::pair<std::string, std::string> > pages = {
        {"agentLevelSuperSpreaders", "twitter_tweeter-analysis-key-influencer-super-spreader"},
        {"agentLevelSuperFriends", "twitter_tweeter-analysis-key-influencer-super-friend"},
        {"agentLevel", "twitter_tweeter-analysis-key-influencer"},
        {"hashtagLevel", "twitter_hashtag-analysis"},
        {"wordLevel", "twitter_word-analysis"},
        {"locationLevel", "twitter_location-analysis"}};
    std::vector<std::pair<std::string, std::vector<std::string> > > out;
    const auto entry = shipped.getReport("twitter", true);
    for (const auto& page : pages) {
        const auto group = entry->getMeasureGroup(page.first);
        EXPECT_NE(group, entry->groups.end()) << page.first;
        if (group == entry->groups.end()) continue;
        std::vector<std::string> names;
        for (const auto& measure : group->measures) names.push_back(shipped.getMeasureName(measure));
        out.emplace_back(page.second, names);
    }
    return out;
}

}  // namespace

TEST(TwitterReport, OneTwoAndThreeNetworksThroughVelk)
{
    struct Run {
        std::string sub;
        std::vector<std::string> networks;
    };
    const std::vector<Run> runs = {{"one", {"tw1"}}, {"two", {"tw1", "tw2"}}, {"three", {"tw1", "tw2", "tw3"}}};
    std::string expect;
    for (const Run& spec : runs) {
        SCOPED_TRACE(spec.sub);
        ReportRun run("velk_twitter_" + spec.sub);
        run.keepInFolderOf(kTwrPagesVariable, spec.sub);
        const bool series = spec.networks.size() == 3;
        const char* dates[][2] = {{"2021-03-01", "2021-03-02"}, {"2021-03-03", "2021-03-04"}, {"2021-03-05", "2021-03-06"}};
        for (std::size_t i = 0; i < spec.networks.size(); ++i)
            run.network(spec.networks[i] + ".xml",
                        twrNetwork(spec.networks[i], dates[i][0], dates[i][1], i != 1, series));
        ASSERT_EQ(run.velk(spec.networks, "<measures allMeasures=\"true\"/>", twrReportXml()), 0) << run.console;
        EXPECT_FALSE(contains(run.console, "could not compute")) << run.console;

        const std::string html = run.read("twitter.html");
        const std::string text = run.read("twitter.txt");
        for (const char* section : {"Import Summary", "Available Analyses", "Research Notes"}) {
            EXPECT_TRUE(contains(html, section)) << section;
            EXPECT_TRUE(contains(text, section)) << section;
        }
        std::vector<std::string> pages = kTwrTweeterPages;
        for (const char* page : {"twitter_hashtag-analysis", "twitter_word-analysis", "twitter_location-analysis",
                                 "twitter_tweet-analysis"})
            pages.push_back(page);
        if (spec.networks.size() == 1)
            for (const char* page : {"twitter_tweeter-analysis-attributes", "twitter_tweet-analysis-attributes"})
                pages.push_back(page);
        if (series)
            for (const char* page : {"twitter_tweeter-trend-analysis", "twitter_hashtag-trend-analysis",
                                     "twitter_word-trend-analysis", "twitter_location-trend-analysis",
                                     "twitter_network-trend-analysis"})
                pages.push_back(page);
        for (const std::string& page : pages)
            for (const char* extension : {".html", ".txt"}) EXPECT_TRUE(run.exists(page + extension)) << page << extension;
        for (const char* csv : {"-summary-data-general.csv", "-summary-data-tweets.csv",
                                "-summary-data-all-tweeter.csv", "-summary-data-verified-tweeter.csv",
                                "-summary-data-news-agency-tweeter.csv"})
            EXPECT_TRUE(run.exists(std::string("twitter") + csv)) << csv;

        // The most-retweeted tweets: "1?x" by "a b/c" links to the service
        // with both names encoded; the hostile message stays text.
        const std::string tweets = run.read("twitter_tweet-analysis.html");
        EXPECT_TRUE(contains(tweets, "href='" + kTwrService + "a%20b%2Fc/status/1%3Fx'") ||
                    contains(tweets, "href=\"" + kTwrService + "a%20b%2Fc/status/1%3Fx\""))
            << tweets;
        EXPECT_FALSE(contains(tweets, kTwrMessage));
        if (spec.networks.size() == 1) {
            EXPECT_TRUE(contains(tweets, "&lt;/td&gt;&lt;b&gt;")) << tweets;
        }
        // No data text turned into markup anywhere.
        for (const std::string& page : run.files()) {
            if (fs::path(page).extension() != ".html") continue;
            const std::string content = run.read(page);
            EXPECT_FALSE(contains(content, kTwrScriptAgent)) << page;
            EXPECT_FALSE(contains(content, "#a&b")) << page;
        }
        // Agent pages exist and are linked from the tweeter pages.
        int agentPages = 0;
        for (const std::string& page : run.files())
            if (page.rfind("twitter_key-influencer", 0) == 0 && fs::path(page).extension() == ".html") ++agentPages;
        EXPECT_GT(agentPages, 0);
        if (series) {
            // The five count charts and the components chart.
            const std::string trends = run.read("twitter_network-trend-analysis.html");
            const std::regex canvas("<canvas class='chart-canvas'");
            EXPECT_EQ(std::distance(std::sregex_iterator(trends.begin(), trends.end(), canvas), std::sregex_iterator()), 6)
                << trends;
            // One table per period cache, the all-networks union last.
            const std::string tweetPage = run.read("twitter_tweet-analysis.html");
            const std::regex titled("<h1>([^<]*) Analysis of Tweets");
            std::vector<std::string> periods;
            for (std::sregex_iterator t(tweetPage.begin(), tweetPage.end(), titled), end; t != end; ++t)
                periods.push_back((*t)[1]);
            EXPECT_EQ(periods.size(), 4u);
            EXPECT_EQ(periods.empty() ? "" : periods.back(), "Overall");
        }
        // Every measure of the level groups is listed with its table: none
        // refused on the one-network fixture.
        if (spec.networks.size() == 1) {
            for (const auto& [page, names] : twrGroupNames()) {
                const std::string content = run.read(page + ".html");
                for (const std::string& name : names) EXPECT_TRUE(contains(content, name)) << page << ": " << name;
            }
        }
        // Every radar chart is named by its network (a series adds the
        // overall period): each network of the run has its own, and no chart
        // of one replaces another's.
        std::map<std::string, std::map<std::string, std::string> > radar;  // rest of the name -> network -> script
        const std::regex chart("twitter-(tw[0-9]|Overall)-(.*)-spider-chart\\.js");
        for (const std::string& file : run.files()) {
            std::smatch m;
            if (std::regex_match(file, m, chart)) {
                radar[m[2]][m[1]] = run.read(file);
            } else {
                EXPECT_FALSE(contains(file, "spider-chart")) << file;
            }
        }
        EXPECT_FALSE(radar.empty());
        bool someDiffer = false;
        for (const auto& [rest, byNetwork] : radar) {
            // dave takes part in tw1 and tw3 only.
            if (rest.size() < 5 || rest.compare(rest.size() - 5, 5, "-dave") != 0) {
                for (const std::string& network : spec.networks) EXPECT_EQ(byNetwork.count(network), 1u) << rest;
            }
            // Network tw2 lacks dave and his retweet, so its averages differ.
            if (byNetwork.count("tw1") != 0 && byNetwork.count("tw2") != 0)
                someDiffer = someDiffer || byNetwork.at("tw1") != byNetwork.at("tw2");
        }
        if (spec.networks.size() >= 2) {
            EXPECT_TRUE(someDiffer);
        }
        run.checkPages({kTwrService});
        const std::string part = twrExpectations(run, spec.sub);
        expect += (expect.empty() || part.empty() ? "" : ", ") + part;
    }
    const char* folder = std::getenv(kTwrPagesVariable);
    if (folder != nullptr && *folder != '\0') std::ofstream(fs::path(folder) / "browser-expect.json") << "{" << expect << "}\n";
}

// A tweeter of 1005 tweets: each of alice's pages lists the 1000 most
// recent and names twitter-tw-alice-tweets.csv, which holds all 1005 as
// Python's csv module reads them; a message with a comma, quotes and markup
// stays text on the page and one field in the file. With
// VELK_TWITTER_LONG_LIST_PAGES_DIR set (the CTest step
// twitter_long_list_pages_write) the run is kept for the headless-Chromium
// step, which also finds the file the sentence links to.
TEST(TwitterReport, LongTweetListThroughVelk)
{
    ReportRun run("velk_twitter_long_list");
    run.keepInFolderOf(kTwrLongListVariable);
    const int sent = 1005;
    std::vector<std::string> tweets;
    GraphSpec sender{"Agent x Tweet - Sender", "Agent", "Tweet", {}};
    for (int t = 0; t < sent; ++t) {
        tweets.push_back("a" + std::to_string(t));
        sender.links.push_back({"alice", tweets.back()});
    }
    const std::vector<std::pair<std::string, std::string> > others = {
        {"bob", "b0"}, {"carol", "c0"}, {"dave", "d0"}, {"bob", "r0"}, {"carol", "r1"}, {"dave", "r2"}, {"erin", "r3"}};
    for (const auto& [agent, tweet] : others) {
        tweets.push_back(tweet);
        sender.links.push_back({agent, tweet});
    }
    const std::string hostile = "sun, \"rain\" </td><b>x</b>";
    NodeAttribute message{"MESSAGE", "text"};
    message.values = {{"a1004", {hostile}}, {"a0", {"first, \"one\""}}, {"b0", {"hello"}}};
    NodeAttribute date{"DATE", "text"};
    date.values = {{"a1004", {"2021-03-02"}}, {"a0", {"2021-03-01"}}};
    NodeAttribute followers{"NUMBER_FOLLOWERS", "number"};
    followers.values = {
        {"alice", {"500"}}, {"bob", {"40"}}, {"carol", {"7"}}, {"dave", {"3"}}, {"erin", {"1"}}};
    const std::vector<NodeClass> classes = {
        {"agent", {"alice", "bob", "carol", "dave", "erin"}, "Agent", {followers}},
        {"event", tweets, "Tweet", {message, date}},
        {"knowledge", {"#sun"}, "Hashtag"},
    };
    GraphSpec retweeted{"Tweet x Tweet - Retweeted-By",
                        "Tweet",
                        "Tweet",
                        {{"a1004", "r0"}, {"a1004", "r1"}, {"a1003", "r2"}, {"b0", "r3"}}};
    GraphSpec mentions{"Tweet x Agent - Mentions",
                       "Tweet",
                       "Agent",
                       {{"b0", "alice"}, {"c0", "alice"}, {"d0", "bob"}, {"a5", "carol"}}};
    GraphSpec hashtags{"Tweet x Hashtag", "Tweet", "Hashtag", {{"a1004", "#sun"}, {"b0", "#sun"}}};
    run.network("tw.xml", dynetmlXml("tw", classes, {sender, retweeted, mentions, hashtags}));
    ASSERT_EQ(run.velk({"tw"}, "<measures allMeasures=\"true\"/>",
                       "<report id=\"twitter\" filename=\"twitter\"><formats><format>html</format>"
                       "<format>csv</format></formats></report>"),
              0)
        << run.console;

    const std::string sentence =
        "The list holds the first 1000 of the influencer's 1005 tweets; the file "
        "twitter-tw-alice-tweets.csv beside this page holds them all.";
    int alicePages = 0;
    for (const std::string& page : run.files()) {
        if (page.rfind("twitter_key-influencer", 0) != 0 || fs::path(page).extension() != ".html") continue;
        const std::string content = run.read(page);
        if (page.size() < 11 || page.compare(page.size() - 11, 11, "-alice.html") != 0) {
            EXPECT_FALSE(contains(content, "The list holds")) << page;
            continue;
        }
        ++alicePages;
        EXPECT_TRUE(
            contains(content, "<a href=\"twitter-tw-alice-tweets.csv\">twitter-tw-alice-tweets.csv</a>"))
            << page;
        EXPECT_TRUE(contains(content, "sun, &quot;rain&quot; &lt;/td&gt;&lt;b&gt;x&lt;/b&gt;")) << page;
        // Rows 1 to 1000 and none after: a1004 down to a5.
        EXPECT_TRUE(contains(content, ">a5</a>")) << page;
        EXPECT_FALSE(contains(content, ">a4</a>")) << page;
    }
    EXPECT_GT(alicePages, 0) << run.console;
    const std::string read = test_support::runPython(
        "import csv, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
        "print(len(rows), sorted({len(r) for r in rows}))\n"
        "print(rows[0])\n"
        "print(rows[1])\n"
        "print(rows[-1])\n",
        {(run.path / "twitter-tw-alice-tweets.csv").string()});
    EXPECT_EQ(read,
              "1006 [5]\n"
              "['Number', 'Tweet ID', 'Date', 'Retweet Count', 'Message']\n"
              "['1', 'a1004', '2021-03-02', '', 'sun, \"rain\" </td><b>x</b>']\n"
              "['1005', 'a0', '2021-03-01', '', 'first, \"one\"']\n");
    run.checkPages({kTwrService});
    const char* folder = std::getenv(kTwrLongListVariable);
    if (folder != nullptr && *folder != '\0')
        std::ofstream(fs::path(folder) / "browser-expect.json")
            << "{" << twrExpectations(run, ".", {sentence, hostile}) << "}\n";
}

// Three tweeters whose ids make one file name, "x/y", "x_y" and "x:y" (in
// that node order), with 1050, 1055 and 1060 tweets in the network "n/1":
// each gets its own page per kind that lists it, spider chart and tweet
// list, named in node order whatever their ranks ("x_y", then "x_y-2" and
// "x_y-3"), every link reaches its file, and the pages show the ids as they
// are. With VELK_TWITTER_CLASH_PAGES_DIR set (the CTest step
// twitter_clash_pages_write) the run is kept for the headless-Chromium step.
TEST(TwitterReport, TweetersWhoseIdsMakeOneFileName)
{
    ReportRun run("velk_twitter_clash");
    run.keepInFolderOf("VELK_TWITTER_CLASH_PAGES_DIR");
    const std::vector<std::pair<std::string, int> > clashing = {{"x/y", 1050}, {"x_y", 1055}, {"x:y", 1060}};
    std::vector<std::string> tweets;
    GraphSpec sender{"Agent x Tweet - Sender", "Agent", "Tweet", {}};
    GraphSpec retweeted{"Tweet x Tweet - Retweeted-By", "Tweet", "Tweet", {}};
    GraphSpec mentions{"Tweet x Agent - Mentions", "Tweet", "Agent", {}};
    for (std::size_t a = 0; a < clashing.size(); ++a) {
        const std::string prefix = "a" + std::to_string(a) + "-";
        for (int t = 0; t < clashing[a].second; ++t) {
            tweets.push_back(prefix + std::to_string(t));
            sender.links.push_back({clashing[a].first, tweets.back()});
        }
        // bob and carol retweet each of them and mention them.
        for (const char* other : {"bob", "carol"}) {
            tweets.push_back(std::string("r-") + other + "-" + std::to_string(a));
            sender.links.push_back({other, tweets.back()});
            retweeted.links.push_back({prefix + "0", tweets.back()});
            mentions.links.push_back({tweets.back(), clashing[a].first});
        }
        mentions.links.push_back({prefix + "1", "bob"});
    }
    const std::vector<NodeClass> classes = {
        {"agent", {"x/y", "x_y", "x:y", "bob", "carol"}, "Agent"},
        {"event", tweets, "Tweet"},
    };
    run.network("n.xml", dynetmlXml("n/1", classes, {sender, retweeted, mentions}));
    run.write("script.xml",
              "<velkScript><input><metaMatrix id=\"n/1\" filename=\"n.xml\"/></input><output>"
              "<measures allMeasures=\"true\"/><reports><report id=\"twitter\" filename=\"twitter\">"
              "<formats><format>html</format><format>text</format><format>csv</format></formats>"
              "</report></reports></output></velkScript>\n");
    const test_support::ProcessRun velk =
        test_support::runProcess(VELK_EXECUTABLE, {"-m", catalogue(), "-s", "script.xml"}, run.path.string());
    ASSERT_EQ(velk.status, 0) << velk.output << velk.errors;

    // Each tweeter's list: all of its tweets, most recent first, as
    // Python's csv module reads it.
    for (std::size_t a = 0; a < clashing.size(); ++a) {
        const std::string file =
            "twitter-n_1-x_y" + std::string(a == 0 ? "" : "-" + std::to_string(a + 1)) + "-tweets.csv";
        ASSERT_TRUE(run.exists(file)) << file << "\n" << run.console;
        const std::string read = test_support::runPython(
            "import csv, sys\n"
            "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
            "print(len(rows) - 1, all(r[1].startswith(sys.argv[2]) for r in rows[1:]), rows[1][1])\n",
            {(run.path / file).string(), "a" + std::to_string(a) + "-"});
        const int sent = clashing[a].second;
        EXPECT_EQ(read, std::to_string(sent) + " True a" + std::to_string(a) + "-" +
                            std::to_string(sent - 1) + "\n")
            << file;
    }

    // Every agent page of a clashing tweeter shows its id as it is and names
    // its own tweet list; no two tweeters share a page.
    std::map<std::string, std::set<std::string> > pagesOf;  // id -> pages
    for (const std::string& page : run.files()) {
        if (page.rfind("twitter_key-influencer", 0) != 0 || fs::path(page).extension() != ".html") continue;
        const std::string content = run.read(page);
        for (std::size_t a = 0; a < clashing.size(); ++a) {
            const std::string& id = clashing[a].first;
            if (!contains(content, "<h1>n/1 Other Influencer - " + id + "</h1>") &&
                !contains(content, "<h1>n/1 Super Spreader - " + id + "</h1>") &&
                !contains(content, "<h1>n/1 Super Friend - " + id + "</h1>"))
                continue;
            pagesOf[id].insert(page);
            const std::string list =
                "twitter-n_1-x_y" + std::string(a == 0 ? "" : "-" + std::to_string(a + 1)) + "-tweets.csv";
            EXPECT_TRUE(contains(content, "the file <a href=\"" + list + "\">" + list + "</a> beside"))
                << page;
        }
    }
    std::set<std::string> all;
    for (const auto& [id, pages] : pagesOf) {
        EXPECT_FALSE(pages.empty()) << id;
        for (const std::string& page : pages) EXPECT_TRUE(all.insert(page).second) << page << " is shared";
    }
    EXPECT_EQ(pagesOf.size(), clashing.size()) << run.console;

    // The spider charts of one kind: one per tweeter, each with its own
    // tweeter's name as the first series.
    for (std::size_t a = 0; a < clashing.size(); ++a) {
        const std::string chart = "twitter-n_1-key-influencer-x_y" +
                                  std::string(a == 0 ? "" : "-" + std::to_string(a + 1)) + "-spider-chart.js";
        ASSERT_TRUE(run.exists(chart)) << chart;
        EXPECT_TRUE(contains(run.read(chart), "label: '" + clashing[a].first + "'")) << chart;
    }
    run.checkPages({kTwrService});
    const char* folder = std::getenv("VELK_TWITTER_CLASH_PAGES_DIR");
    if (folder != nullptr && *folder != '\0')
        std::ofstream(fs::path(folder) / "browser-expect.json") << "{" << twrExpectations(run, ".") << "}\n";
}

// The bundled social-media example (examples/social), run by its own script
// in a copy: velk exits 0 and writes the report's pages, and the summary's
// first and last tweet dates are the earliest and the latest DATE of the
// example's posts (the network has no date properties), read here from the
// file itself. With "firstTweetDate" and "lastTweetDate" added to the
// network, the summary gives those instead.
TEST(TwitterReport, TheExampleNetworkThroughItsScript)
{
    const fs::path example = fs::path(VELK_SOURCE_DIR) / "examples" / "social";
    const std::string posts = readFile(example / "posts.xml");
    ASSERT_FALSE(contains(posts, "id=\"firstTweetDate\""));
    std::set<std::string> dates;
    const std::regex date("<property id=\"DATE\" value=\"([^\"]+)\"");
    for (std::sregex_iterator it(posts.begin(), posts.end(), date), end; it != end; ++it) dates.insert((*it)[1]);
    ASSERT_EQ(dates.size(), 10u);

    const std::string withProperties = std::regex_replace(
        posts, std::regex("<properties>"),
        "<properties><property id=\"firstTweetDate\" type=\"text\" value=\"2024-04-01\"/>"
        "<property id=\"lastTweetDate\" type=\"text\" value=\"2024-06-30\"/>",
        std::regex_constants::format_first_only);
    struct Case {
        std::string sub, network, first, last;
    };
    for (const Case& c : {Case{"dates", posts, *dates.begin(), *dates.rbegin()},
                          Case{"properties", withProperties, "2024-04-01", "2024-06-30"}}) {
        SCOPED_TRACE(c.sub);
        ReportRun run("velk_twitter_example_" + c.sub);
        fs::create_directories(run.path / "output");
        fs::copy_file(example / "analysis.xml", run.path / "analysis.xml");
        run.write("posts.xml", c.network);
        const test_support::ProcessRun velk = test_support::runProcess(
            VELK_EXECUTABLE, {"-m", catalogue(), "-s", "analysis.xml", "-l", "output/velk_log.txt"},
            run.path.string());
        ASSERT_EQ(velk.status, 0) << velk.output << velk.errors;
        for (const char* page : {"output/twitter.html", "output/twitter_tweet-analysis.html",
                                 "output/twitter_tweeter-analysis-key-influencer.html"})
            EXPECT_TRUE(run.exists(page)) << page;
        const std::string html = run.read("output/twitter.html");
        for (const auto& [row, value] : {std::pair<std::string, std::string>{"First tweet date", c.first},
                                         std::pair<std::string, std::string>{"Last tweet date", c.last}}) {
            std::smatch m;
            const std::regex cell("<td>" + row + "</td>\\s*<td>([^<]*)</td>");
            ASSERT_TRUE(std::regex_search(html, m, cell)) << row;
            EXPECT_EQ(m[1], value) << row;
        }
        const std::string general = run.read("output/twitter-summary-data-general.csv");
        EXPECT_TRUE(contains(general, "First tweet date," + c.first + ",")) << general;
        EXPECT_TRUE(contains(general, "Last tweet date," + c.last + ",")) << general;
        // The influencer pages rank the measures the script lets the report compute.
        EXPECT_TRUE(contains(run.read("output/twitter_tweeter-analysis-key-influencer.html"), "Connectors, Potential"));
        run.checkPages({kTwrService});
    }
}
