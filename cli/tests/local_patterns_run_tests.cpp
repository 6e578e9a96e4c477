// The local patterns report through velk: one network holding every pattern
// the report looks for, searched around three egos and over the whole
// graph, written as HTML and text. With VELK_LOCAL_PATTERNS_RUN_PAGES_DIR
// set (the CTest step local_patterns_run_pages_write) the run is kept there
// with its browser-expect.json for the headless-Chromium check that follows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kLprPagesVariable = "VELK_LOCAL_PATTERNS_RUN_PAGES_DIR";
// The star's centre, an ego, whose name must stay text on the page.
const std::string kLprMarkupEgo = "b<i>x</i>";

void lprClique(const std::vector<std::string>& nodes,
               std::vector<std::pair<std::string, std::string> >& links)
{
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t j = i + 1; j < nodes.size(); ++j) links.emplace_back(nodes[i], nodes[j]);
}

// Two cliques a0-a3 and a0-a2+a4 with the hidden link a3-a4; the star of
// the markup-named centre with s1-s4; c0 joining the triangles c1-c3 and
// c4-c6; the barbell b0-b3, b3-b4-b5-b6, b6-b9; the cycle y0-y4; and k0 in
// cliques of three, four and five nodes.
std::string lprNetworkXml()
{
    std::vector<std::string> agents;
    std::vector<std::pair<std::string, std::string> > links;
    const auto named = [](const char* prefix, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
        return out;
    };
    for (const char* prefix : {"a", "c", "b", "y"}) {
        const auto nodes = named(prefix, prefix[0] == 'a'   ? 5
                                         : prefix[0] == 'c' ? 7
                                         : prefix[0] == 'b' ? 10
                                                            : 5);
        agents.insert(agents.end(), nodes.begin(), nodes.end());
    }
    agents.push_back(kLprMarkupEgo);
    for (const std::string& leaf : named("s", 5))
        if (leaf != "s0") agents.push_back(leaf);
    const auto k = named("k", 10);
    agents.insert(agents.end(), k.begin(), k.end());

    lprClique({"a0", "a1", "a2", "a3"}, links);
    links.insert(links.end(), {{"a4", "a0"}, {"a4", "a1"}, {"a4", "a2"}});
    for (const char* leaf : {"s1", "s2", "s3", "s4"}) links.emplace_back(kLprMarkupEgo, leaf);
    lprClique({"c0", "c1", "c2", "c3"}, links);
    lprClique({"c0", "c4", "c5", "c6"}, links);
    lprClique({"b0", "b1", "b2", "b3"}, links);
    lprClique({"b6", "b7", "b8", "b9"}, links);
    links.insert(links.end(), {{"b3", "b4"}, {"b4", "b5"}, {"b5", "b6"}});
    links.insert(links.end(), {{"y0", "y1"}, {"y1", "y2"}, {"y2", "y3"}, {"y3", "y4"}, {"y4", "y0"}});
    lprClique({"k0", "k1", "k2"}, links);
    lprClique({"k0", "k3", "k4", "k5"}, links);
    lprClique({"k0", "k6", "k7", "k8", "k9"}, links);
    return dynetmlXml("net", {{"agent", agents}}, {{"g", "agent", "agent", links, {}, false}});
}

TEST(LocalPatternsRun, EgosAndWholeNetworkAsHtmlAndText)
{
    ReportRun run("velk_local_patterns");
    run.keepInFolderOf(kLprPagesVariable);
    run.network("net.xml", lprNetworkXml());
    const std::string report =
        "<report id=\"localPatterns\" "
        "filename=\"lp\"><formats><format>html</format><format>text</format></formats>"
        "<parameters><graph id=\"g\"/><patterns><clique/><hiddenClique/><cluster/><cycle/>"
        "<checkerboard minTileSize=\"3\"/><star/><ballAndChain/><minimumSpanningTree/></patterns>"
        "<findPatternsForEgos><ego id=\"" +
        xmlAttribute(kLprMarkupEgo) +
        "\"/><ego id=\"c0\"/><ego id=\"a3\"/><ego id=\"k0\"/></findPatternsForEgos><findEgosWithPattern/>"
        "<returnPatternNetworks/></parameters></report>";
    ASSERT_EQ(run.velk({"net"}, "", report), 0) << run.console;
    ASSERT_TRUE(run.exists("lp.html")) << run.console;
    ASSERT_TRUE(run.exists("lp.txt")) << run.console;
    const std::string page = run.read("lp.html");
    const std::string text = run.read("lp.txt");
    for (const char* part :
         {"Input network: g", "Clique Membership", "Star Pattern", "The star has 5 members.",
          "Checkerboard Pattern", "The checkerboard has 2 tiles.",
          "The following nodes have hidden links:", "Nodes in Clusters",
          "No nodes are embedded in a cluster.", "Nodes in Cliques", "Nodes with Hidden Links",
          "Nodes in Stars", "Nodes in Checkerboards", "Ball and Chains", "Chains with two balls (barbells)",
          "Cycles", "Minimum Spanning Tree", "Total cost of minimum spanning tree: "}) {
        EXPECT_TRUE(contains(page, part)) << part;
        EXPECT_TRUE(contains(text, part)) << part;
    }
    EXPECT_TRUE(contains(page, "Distribution of clique sizes")) << page;
    EXPECT_FALSE(contains(text, "Distribution of ")) << text;
    EXPECT_TRUE(contains(page, "Input node: b&lt;i&gt;x&lt;/i&gt;")) << page;
    EXPECT_FALSE(contains(page, kLprMarkupEgo)) << "data text written as markup";
    EXPECT_TRUE(contains(text, "Input node: " + kLprMarkupEgo)) << text;
    run.checkPages();

    // Every chart of the page, the clique sizes of k0 with their labels.
    const std::regex canvas("<canvas class='chart-canvas' id='([^']+)'");
    std::string charts;
    bool cliqueChart = false;
    for (std::sregex_iterator it(page.begin(), page.end(), canvas), end; it != end; ++it) {
        const std::string id = (*it)[1];
        if (!charts.empty()) charts += ", ";
        if (id == "lp-net-k0-clique-size-distribution-bar-chart") {
            cliqueChart = true;
            charts += test_support::json(id) + ": {\"labels\": " + test_support::jsonList({"3", "4", "5"}) +
                      ", \"datasets\": [null]}";
        } else {
            charts += test_support::json(id) + ": null";
        }
    }
    EXPECT_TRUE(cliqueChart) << page;
    const char* folder = std::getenv(kLprPagesVariable);
    if (folder != nullptr && *folder != '\0') {
        std::ofstream(fs::path(folder) / "browser-expect.json")
            << "{" << test_support::json("lp.html")
            << ": {\"texts\": " << test_support::jsonList({kLprMarkupEgo}) << ", \"charts\": {" << charts
            << "}}}\n";
    }
}

}  // namespace
