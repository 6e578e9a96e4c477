// The beliefs pages for the headless browser check (CTest
// "beliefs_pages_browser" runs this test with VELK_BELIEFS_PAGES_DIR set,
// then opens the pages in Chromium): the key-entity report's Why page, which
// holds the embedded beliefs report, and the standalone beliefs report of
// two networks. They must load offline without a console error or failed
// request, node names must stay text, and the ranked tables must be sortable.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/html_checker.h"
#include "velk/reports/beliefs/velkreports_beliefs.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

const std::string kAssets = VELK_REPORT_ASSETS_DIR;
const kvr::NodeSetID kAgents = nodeset("Agent");
const kvr::NodeSetID kBeliefs = nodeset("Belief", "belief");

// The shift changes two belief weights, so the two networks of the standalone report are not
// identical: with 0.1, b's weight for peace goes from -0.4 to -0.3 and d's for rain from 0.2 to
// 0.3.
Network beliefs(const std::string& id, float shift)
{
    // A belief name that would run as markup if it were not escaped.
    Network network = makeNetwork(id, {{kAgents, {"a", "b", "c", "d"}}, {kBeliefs, {"peace", "b<i>x</i>", "rain"}}});
    auto talk = network.addGraph(kvr::GraphID(kAgents, kAgents, "talk"), 4, 4);
    talk->setEdge(0, 1, 1);
    talk->setEdge(1, 2, 1);
    talk->setEdge(2, 3, 1);
    auto holds = network.addGraph(kvr::GraphID(kAgents, kBeliefs, "holds"), 4, 3);
    // The first two beliefs each have one agent for and one against, such as 0.9 and -0.7 at the
    // extremes, while rain has a single holder.
    holds->setEdge(0, 0, 0.9f);
    holds->setEdge(1, 0, -0.4f + shift);
    holds->setEdge(1, 1, 0.6f);
    holds->setEdge(2, 1, -0.7f);
    holds->setEdge(3, 2, 0.2f + shift);
    return network;
}

class BeliefsPages : public ReportFixture {};

TEST_F(BeliefsPages, ForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_BELIEFS_PAGES_DIR");
    std::ostringstream progressText;
    velk::CProgress progress(&progressText);

    // One script describes both reports; the setReportId calls below tell each report object which
    // element is its own.
    parseScript("<report id='keyentity' filename='" + folder + "/ke'><formats><format>html</format></formats>"
                "<parameters><whoAnalysis/><whyAnalysis/></parameters></report>"
                "<report id='beliefs' filename='" + folder + "/bel'><formats><format>html</format></formats></report>",
                "", "<measures><measure id='totalDegreeCentrality'/></measures>");
    {
        // Each report lives in its own block with its own loader, so the first pair is gone before
        // the second starts. The shared stream manager is cleared at the end of each block.
        CountingLoader loader(catalogue, 1);
        CReportKeyEntity report(catalogue, *script);
        report.setReportId("keyentity");
        report.streamManager = &manager;
        report.progressListener = &progress;
        report.scriptLoader = &loader;
        report.reportAssetFolder = kAssets;
        report.open();
        CNetCache cache(catalogue, beliefs("n1", 0));
        report.append(cache);
        report.close();
        manager.clear();
    }
    {
        CountingLoader loader(catalogue, 2);
        CReportBeliefs report(catalogue, *script);
        report.setReportId("beliefs");
        report.streamManager = &manager;
        report.progressListener = &progress;
        report.scriptLoader = &loader;
        report.reportAssetFolder = kAssets;
        NetCacheVec caches(catalogue);
        caches.end_insert(beliefs("n1", 0));
        caches.end_insert(beliefs("n2", 0.1f));
        // Takes both networks in one call, where the key-entity report above is driven step by
        // step through open, append and close.
        report.generate(caches);
        manager.clear();
    }

    std::string whyPage;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".html") continue;
        EXPECT_EQ(test_support::htmlNestingErrors(entry.path().string()), "errors []") << name;
        // Directory order is unspecified, so the Why page is recognised by its name and not by its
        // position.
        if (name.find("key-Belief") != std::string::npos) whyPage = name;
    }
    // The name is used below to build a path and a JSON key, so the test stops here if no page
    // matched.
    ASSERT_FALSE(whyPage.empty());
    const std::string main = readFile(folder + "/ke.html");
    EXPECT_NE(main.find("Key Belief - Why Analysis"), std::string::npos) << main;
    EXPECT_NE(main.find(whyPage), std::string::npos);
    const std::string why = readFile(folder + "/" + whyPage);
    EXPECT_NE(why.find("Key Entities Ranking: Belief - Why"), std::string::npos);
    EXPECT_NE(why.find("Analysis for the belief network: holds"), std::string::npos);
    // The belief's name must not appear as real markup. Escaped, its angle brackets are written as
    // entities, and this search does not find them.
    EXPECT_EQ(why.find("<i>x</i>"), std::string::npos);
    // An empty list would leave the browser check with no table to sort on this page, so the test
    // stops instead of passing one on.
    ASSERT_NE(rankedTables(why), "[]") << why;
    const std::string standalone = readFile(folder + "/bel.html");
    EXPECT_EQ(standalone.find("<i>x</i>"), std::string::npos);
    EXPECT_NE(standalone.find("n1, n2"), std::string::npos);
    ASSERT_NE(rankedTables(standalone), "[]") << standalone;

    // Builds one JSON object keyed by page name, with the texts and ranked tables the browser
    // should find there. The belief's name is given unescaped, because that is how a correctly
    // escaped page shows it to a reader.
    std::string expect = "{";
    expect += json("ke.html") + ": {\"texts\": [\"Key Belief - Why Analysis\"], \"ranked\": " + rankedTables(main) +
              ", \"charts\": {}}";
    expect += ", " + json(whyPage) + ": {\"texts\": [\"Most Common Beliefs\", \"Most Opinionated\", \"b<i>x</i>\"], " +
              "\"ranked\": " + rankedTables(why) + ", \"charts\": {}}";
    expect += ", " + json("bel.html") + ": {\"texts\": [\"Most Contentious Beliefs\", \"b<i>x</i>\"], " +
              "\"ranked\": " + rankedTables(standalone) + ", \"charts\": {}}";
    expect += "}\n";
    // The temporary stream is destroyed at the end of the statement, which closes the file, so it
    // is complete before the test returns.
    std::ofstream(folder + "/browser-expect.json") << expect;
}

}  // namespace
