// The video-service report inside the library on small video networks built
// here: which analysis pages and links appear, page names made from the
// network id, the Overview rows (checked against NumPy), the report's own
// "commenterLengthOfComments" (hand-worked), and the fixed ranking options.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "../framework/report_test_support.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/derived/data_schema_youtube.h"
#include "velk/reports/text/velkreports_youtube.h"

using namespace report_test;
using velk::utils::OutStream;
namespace ytr = velk::reports::youtube;

namespace {

using YtrTriples = std::vector<std::tuple<int, int, float> >;
using YtrRows = std::vector<std::vector<std::string> >;

const char* const kYtrLength = "commenterLengthOfComments";

// A video network: node sets by id (a set left out when its names are
// empty) and the six imported graphs as (row, column, value) triples (a
// graph left out when `graphs` has no entry for it).
struct YtrSpec {
    std::vector<std::string> videos{"v0", "v1", "v2"};
    std::vector<std::string> channels{"ch0", "ch1"};
    std::vector<std::string> categories{"cat0", "cat1"};
    std::vector<std::string> comments{"c0", "c1", "c2", "c3", "c4", "c5"};
    std::vector<std::string> commenters{"ann", "bob", "<b>x</b>", "dan"};
    std::vector<std::string> words{"w0", "w1", "w2"};
    std::vector<std::string> sites{"s0"};
    std::vector<std::pair<const kvr::GraphID*, YtrTriples> > graphs;
};

// Comments c0, c1 by ann (c0 valued 3), c2, c4 by bob, c3, c5 by <b>x</b>;
// dan wrote nothing. c0, c1, c5 are on v0, c2, c3 on v1, c4 on v2. Words:
// c0 w0 and w1, c1 w2, c2 w0, c4 w1 and w2, c5 w0 twice.
YtrSpec ytrStandard()
{
    YtrSpec spec;
    spec.graphs = {
        {&ytr::GraphId::COMMENT_VIDEO, {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {3, 1, 1}, {4, 2, 1}, {5, 0, 1}}},
        {&ytr::GraphId::COMMENT_COMMENTER,
         {{0, 0, 3}, {1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 1, 1}, {5, 2, 1}}},
        {&ytr::GraphId::COMMENT_WORD,
         {{0, 0, 1}, {0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {4, 1, 1}, {4, 2, 1}, {5, 0, 2}}},
        {&ytr::GraphId::VIDEO_CHANNEL, {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}}},
        {&ytr::GraphId::VIDEO_CATEGORY, {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}}},
        {&ytr::GraphId::CHANNEL_SOCIAL_MEDIA, {{0, 0, 1}}}};
    return spec;
}

void ytrDropGraph(YtrSpec& spec, const kvr::GraphID& id)
{
    for (auto it = spec.graphs.begin(); it != spec.graphs.end(); ++it)
        if (it->first->id == id.id) {
            spec.graphs.erase(it);
            return;
        }
}

Network ytrNetwork(const std::string& id, const YtrSpec& spec)
{
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets;
    const std::pair<const kvr::NodeSetID*, const std::vector<std::string>*> all[] = {
        {&ytr::NodesetId::VIDEO, &spec.videos},         {&ytr::NodesetId::CHANNEL, &spec.channels},
        {&ytr::NodesetId::CATEGORY, &spec.categories},  {&ytr::NodesetId::COMMENT, &spec.comments},
        {&ytr::NodesetId::COMMENTER, &spec.commenters}, {&ytr::NodesetId::WORD, &spec.words},
        {&ytr::NodesetId::SOCIAL_MEDIA, &spec.sites}};
    for (const auto& set : all)
        if (!set.second->empty()) sets.push_back({*set.first, *set.second});
    Network network = makeNetwork(id, sets);
    for (const auto& graph : spec.graphs) {
        auto added = network.addGraph(*graph.first);
        for (const auto& [r, c, v] : graph.second) added->setEdge(r, c, v);
    }
    return network;
}

// Every table row of the page as its cells' texts (tags removed).
YtrRows ytrRows(const std::string& html)
{
    YtrRows rows;
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
    const std::regex tag("<[^>]*>");
    for (std::sregex_iterator r(html.begin(), html.end(), row), end; r != end; ++r) {
        const std::string body = (*r)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(body.begin(), body.end(), cell); c != end; ++c)
            cells.push_back(flatText(std::regex_replace(std::string((*c)[1]), tag, "")));
        for (std::string& text : cells) {
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty() && text.front() == ' ') text.erase(0, 1);
        }
        rows.push_back(cells);
    }
    return rows;
}

// The row whose first cell is `label`; empty when there is none.
std::vector<std::string> ytrRow(const YtrRows& rows, const std::string& label)
{
    for (const auto& row : rows)
        if (!row.empty() && row.front() == label) return row;
    return {};
}

class YouTubeReportTest : public ReportFixture {
protected:
    // The report over the fixture's catalogue, writing to out/yt.
    std::unique_ptr<CReportYouTube> make(const std::string& measures = "<measures allMeasures='true'/>",
                                         const std::string& parameters = "")
    {
        parseScript("<report id='youtube' filename='" + out("yt") +
                        "'><formats><format>html</format></formats>" + parameters + "</report>",
                    "", measures);
        auto report = std::make_unique<CReportYouTube>(catalogue, *script);
        report->setReportId("youtube");
        report->streamManager = &manager;
        report->progressListener = &ytrProgress;
        report->parseParameters();
        return report;
    }

    // The main document in HTML; the child pages are finished in out/.
    std::string document(CReportYouTube& report, CNetCache& cache)
    {
        std::ostringstream buffer;
        {
            velk::utils::OutHtmlStream stream(buffer);
            report.init(cache);
            report.computeMeasures(cache);
            report.appendText(cache, stream);
        }
        manager.clear();
        return buffer.str();
    }

    std::string page(const std::string& network, const std::string& title) const
    {
        return out("yt") + "_" + network + "-" + title + ".html";
    }

    CMeasureScript::Report& youTubeEntry()
    {
        for (CMeasureScript::Report& entry : catalogue.reports)
            if (entry.id == "youTube") return entry;
        throw std::runtime_error("no youTube entry");
    }

    CMeasureScript::Report::MeasureGroup& group(const std::string& id)
    {
        for (auto& g : youTubeEntry().groups)
            if (g.id == id) return g;
        throw std::runtime_error("no group " + id);
    }

    std::ostringstream ytrProgressText;
    velk::CProgress ytrProgress{&ytrProgressText};
};

}  // namespace

TEST_F(YouTubeReportTest, FourPagesWithoutCategoriesAndSitesAndNamesFromTheNetworkId)
{
    auto report = make();
    YtrSpec spec = ytrStandard();
    spec.categories.clear();
    spec.sites.clear();
    ytrDropGraph(spec, ytr::GraphId::VIDEO_CATEGORY);
    ytrDropGraph(spec, ytr::GraphId::CHANNEL_SOCIAL_MEDIA);
    CNetCache cache(catalogue, ytrNetwork("a:b c", spec));
    const std::string html = document(*report, cache);
    const struct {
        const char* title;
        const char* file;
        bool present;
    } pages[] = {{"Video Analysis", "Video_Analysis", true},
                 {"Commenter Analysis", "Commenter_Analysis", true},
                 {"Category Analysis", "Category_Analysis", false},
                 {"Channel Analysis", "Channel_Analysis", true},
                 {"Social Media Analysis", "Social_Media_Analysis", false},
                 {"Co-Commenter Analysis", "Co-Commenter_Analysis", true}};
    for (const auto& p : pages) {
        const std::string file = page("a_b_c", p.file);
        EXPECT_EQ(fs::exists(file), p.present) << file;
        const std::string name = fs::path(file).filename().string();
        EXPECT_EQ(html.find(name) != std::string::npos, p.present) << name;
        EXPECT_EQ(html.find(std::string(">") + p.title + "<") != std::string::npos, p.present) << p.title;
    }
    EXPECT_NE(html.find("Select an analysis:"), std::string::npos);
    // Node-set sizes in the network's order, the commenters' set among them.
    const YtrRows rows = ytrRows(html);
    EXPECT_EQ(ytrRow(rows, "Commenter"), (std::vector<std::string>{"Commenter", "4"}));
    EXPECT_EQ(ytrRow(rows, "Comment"), (std::vector<std::string>{"Comment", "6"}));
    EXPECT_TRUE(ytrRow(rows, "Category").empty());

    // Every other character of the nine, and the commenter's markup escaped.
    CNetCache other(catalogue, ytrNetwork("n<>?=/\\#", ytrStandard()));
    const std::string second = document(*report, other);
    EXPECT_TRUE(fs::exists(page("n_______", "Video_Analysis")));
    const std::string commenters = readFile(page("n_______", "Commenter_Analysis"));
    EXPECT_EQ(commenters.find("<b>x</b>"), std::string::npos);
    EXPECT_NE(commenters.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(commenters.find("Return to previous page"), std::string::npos);
}

TEST_F(YouTubeReportTest, OverviewRowsMatchNumpy)
{
    auto report = make();
    CNetCache cache(catalogue, ytrNetwork("net", ytrStandard()));
    document(*report, cache);
    const YtrRows rows = ytrRows(readFile(page("net", "Commenter_Analysis")));
    // The header: six cells, "Minimim" as the report has always spelled it.
    EXPECT_EQ(ytrRow(rows, "Statistic"),
              (std::vector<std::string>{"Statistic", "Minimim", "Maximum", "Mean", "Stddev", "Median"}));

    // The commenter vectors from the edge lists: comments (weighted), distinct
    // videos, and words per comment (CC^T CW row sums, the words of the
    // commenter's own comments, over the unweighted comment counts, 0
    // without comments).
    const auto expected = test_support::parseKeyedNumbers(
        test_support::runPython("import numpy as np\nimport scipy.sparse as sp\n"
                                "def m(r, c, e):\n"
                                "    return sp.csr_matrix(([x[2] for x in e], ([x[0] for x in e], [x[1] for "
                                "x in e])), shape=(r, c))\n"
                                "CV = m(6, 3, [(0,0,1),(1,0,1),(2,1,1),(3,1,1),(4,2,1),(5,0,1)])\n"
                                "CC = m(6, 4, [(0,0,3),(1,0,1),(2,1,1),(3,2,1),(4,1,1),(5,2,1)])\n"
                                "CW = m(6, 3, [(0,0,1),(0,1,1),(1,2,1),(2,0,1),(4,1,1),(4,2,1),(5,0,2)])\n"
                                "CmV = (CC.T @ CV)\n"
                                "words = np.asarray((CC.T @ CW).sum(axis=1)).ravel()\n"
                                "n = np.asarray((CC != 0).sum(axis=0)).ravel()\n"
                                "vectors = {'comments': np.asarray(CC.sum(axis=0)).ravel(),\n"
                                "           'videos': np.asarray((CmV != 0).sum(axis=1)).ravel(),\n"
                                "           'length': np.divide(words, n, out=np.zeros(4), where=n != 0)}\n"
                                "for k, x in vectors.items():\n"
                                "    print(k, x.min(), x.max(), x.mean(), x.std(ddof=0), np.median(x))\n"));
    const std::pair<const char*, const char*> checked[] = {
        {"comments", "Number of comments per commenter"},
        {"videos", "Number of distinct videos per commenter"},
        {"length", "Average number of words per comment"}};
    for (const auto& [key, alias] : checked) {
        const std::vector<std::string> row = ytrRow(rows, alias);
        ASSERT_EQ(row.size(), 6u) << alias;
        const std::vector<double>& numbers = expected.at(key);
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(std::stod(row[k + 1]), numbers[k], 1e-3) << alias << " " << k;
    }
}

TEST_F(YouTubeReportTest, OneVideoAndMeasuresWithoutRows)
{
    // A density (no node values) and a degree of a graph the network lacks.
    CMeasureScript::Report::Measure density;
    density.id = "density";
    density.name = "Density of comments";
    density.input = velk::Measure::Input(ytr::GraphId::COMMENT_VIDEO);
    CMeasureScript::Report::Measure missing;
    missing.id = "rowDegreeCentrality";
    missing.name = "Tags per video";
    missing.input = velk::Measure::Input(velk::createGraphId(ytr::NodesetId::VIDEO, ytr::NodesetId::TAG, ""));
    group("videoAnalysis").measures.push_back(density);
    group("videoAnalysis").measures.push_back(missing);
    auto report = make();

    YtrSpec spec = ytrStandard();
    spec.videos = {"only"};
    spec.graphs[0].second = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}};
    spec.graphs[3].second = {{0, 1, 1}};
    spec.graphs[4].second = {{0, 0, 1}};
    CNetCache cache(catalogue, ytrNetwork("one", spec));
    document(*report, cache);
    const YtrRows rows = ytrRows(readFile(page("one", "Video_Analysis")));
    const std::vector<std::string> comments = ytrRow(rows, "Number of comments per video");
    ASSERT_EQ(comments.size(), 6u);
    EXPECT_EQ(std::stod(comments[1]), 6.0);
    EXPECT_EQ(comments[2], comments[1]);
    EXPECT_EQ(comments[3], comments[1]);
    EXPECT_EQ(comments[5], comments[1]);
    EXPECT_EQ(std::stod(comments[4]), 0.0);
    EXPECT_TRUE(ytrRow(rows, "Density of comments").empty());
    EXPECT_TRUE(ytrRow(rows, "Tags per video").empty());
}

TEST_F(YouTubeReportTest, LengthOfCommentsIsWordsOverUnweightedComments)
{
    for (const bool requested : {true, false}) {
        // Requested: allMeasures; otherwise only its two inputs.
        auto report = make(requested ? "<measures allMeasures='true'/>"
                                     : "<measures><measure id='rowDegreeCentrality'/>"
                                       "<measure id='columnDegreeCentrality'/></measures>");
        CNetCache cache(catalogue, ytrNetwork("net", ytrStandard()));
        report->init(cache);
        report->computeMeasures(cache);
        const MeasureKey key{velk::Measure(kYtrLength)};
        INetCache::StorePosition position;
        ASSERT_TRUE(report->getMeasure(cache, key, position)) << requested;
        // Hand-worked: "Commenter x Word" row sums over the commenter's own
        // comments, 7 (ann: c0 valued 3 with two words, c1 one word), 3 (bob:
        // c2 one, c4 two), 2 (<b>x</b>: c5 w0 twice), 0, over 2, 2, 2, 0
        // comments (ann's c0 counts once however it is valued).
        EXPECT_EQ(position->second.nodeLevel, (std::vector<float>{3.5f, 1.5f, 1, 0})) << requested;
        EXPECT_EQ(std::string(position->second.nodeset.id), "Commenter");
        ASSERT_TRUE(report->getMeasure(cache, key, position));
        EXPECT_EQ(position->second.nodeLevel, (std::vector<float>{3.5f, 1.5f, 1, 0}));
        const MeasureStore& store = cache.getMeasureCache().store;
        EXPECT_EQ(std::distance(store.begin(kYtrLength), store.end(kYtrLength)), 1) << requested;
    }

    // Without "Comment x Commenter": no value and no Overview row.
    auto report = make();
    YtrSpec spec = ytrStandard();
    ytrDropGraph(spec, ytr::GraphId::COMMENT_COMMENTER);
    CNetCache cache(catalogue, ytrNetwork("nocc", spec));
    document(*report, cache);
    INetCache::StorePosition position;
    EXPECT_FALSE(report->getMeasure(cache, MeasureKey{velk::Measure(kYtrLength)}, position));
    const YtrRows rows = ytrRows(readFile(page("nocc", "Commenter_Analysis")));
    EXPECT_TRUE(ytrRow(rows, "Average number of words per comment").empty());
    EXPECT_FALSE(ytrRow(rows, "Statistic").empty());
}

TEST_F(YouTubeReportTest, RankedEntitiesParameterChangesNothing)
{
    auto report = make("<measures allMeasures='true'/>",
                       "<parameters><rankedEntities maxRank='3' rankTies='minimum'/></parameters>");
    EXPECT_EQ(report->maxRank, 100);
    EXPECT_EQ(report->rankTies, 1);
    EXPECT_FALSE(report->printValueSummaries);

    // 120 commenters on the one video: the first 60 with two comments, the
    // others with one (ties on both values).
    YtrSpec spec = ytrStandard();
    spec.videos = {"v0"};
    spec.comments.clear();
    spec.commenters.clear();
    YtrTriples onVideo;
    YtrTriples byCommenter;
    for (int i = 0; i < 180; ++i) {
        spec.comments.push_back("c" + std::to_string(i));
        if (i < 120) spec.commenters.push_back("p" + std::to_string(i));
        onVideo.emplace_back(i, 0, 1.0f);
        byCommenter.emplace_back(i, i < 120 ? i : i - 120, 1.0f);
    }
    spec.graphs = {{&ytr::GraphId::COMMENT_VIDEO, onVideo}, {&ytr::GraphId::COMMENT_COMMENTER, byCommenter}};
    CNetCache cache(catalogue, ytrNetwork("many", spec));
    document(*report, cache);
    const std::string html = readFile(page("many", "Commenter_Analysis"));
    // Every ranked table numbers its rows 1, 2, 3, ... whatever the ties;
    // the comments per commenter stop at 100 rows.
    const std::regex ranked("<table[^>]*measures-ranked[^>]*>[\\s\\S]*?</table>");
    std::size_t longest = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), ranked), end; it != end; ++it) {
        const YtrRows rows = ytrRows(it->str());
        longest = std::max(longest, rows.size());
        for (std::size_t k = 1; k < rows.size(); ++k) {
            ASSERT_FALSE(rows[k].empty());
            EXPECT_EQ(rows[k][0], std::to_string(k));
        }
    }
    EXPECT_EQ(longest, 101u);  // the header and 100 ranks
    EXPECT_EQ(html.find("Min:"), std::string::npos);
    EXPECT_EQ(html.find("have the same value"), std::string::npos);
}

TEST_F(YouTubeReportTest, CoCommenterPageFollowsTheCommenterPage)
{
    // No "Comment x Video": no co-commenter graph, yet both pages appear.
    {
        auto report = make();
        YtrSpec spec = ytrStandard();
        ytrDropGraph(spec, ytr::GraphId::COMMENT_VIDEO);
        CNetCache cache(catalogue, ytrNetwork("nocv", spec));
        document(*report, cache);
        EXPECT_TRUE(fs::exists(page("nocv", "Commenter_Analysis")));
        EXPECT_TRUE(fs::exists(page("nocv", "Co-Commenter_Analysis")));
    }
    // No commenters: neither.
    {
        auto report = make();
        YtrSpec spec = ytrStandard();
        spec.commenters.clear();
        ytrDropGraph(spec, ytr::GraphId::COMMENT_COMMENTER);
        CNetCache cache(catalogue, ytrNetwork("nobody", spec));
        document(*report, cache);
        EXPECT_TRUE(fs::exists(page("nobody", "Video_Analysis")));
        EXPECT_FALSE(fs::exists(page("nobody", "Commenter_Analysis")));
        EXPECT_FALSE(fs::exists(page("nobody", "Co-Commenter_Analysis")));
    }
    // An empty group drops its page only.
    group("coCommenter").measures.clear();
    auto report = make();
    CNetCache cache(catalogue, ytrNetwork("nogroup", ytrStandard()));
    const std::string html = document(*report, cache);
    EXPECT_TRUE(fs::exists(page("nogroup", "Commenter_Analysis")));
    EXPECT_FALSE(fs::exists(page("nogroup", "Co-Commenter_Analysis")));
    EXPECT_EQ(html.find("Co-Commenter Analysis"), std::string::npos);
}
