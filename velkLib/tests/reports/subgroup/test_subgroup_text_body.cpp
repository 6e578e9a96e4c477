// The sub-group report's page: the parameters, the overview, the sections
// in the page or on child pages, the correlation of the groupings, and the
// message of an input without rows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../framework/ranked_entity_support.h"
#include "subgroup_test_support.h"
#include "velk/reports/framework/report_factory.h"

using namespace sgr;

namespace {

// Two 5-cliques (0-4, 5-9) joined by 4-5, in the network "net1".
std::vector<SgrLink> sgbLinks()
{
    std::vector<SgrLink> links;
    // Starting j at i + 1 lists each pair once and leaves out self-links, so base 0 gives 0-1, 0-2
    // and so on up to 3-4: ten links for each clique.
    for (int base : {0, 5})
        for (int i = base; i < base + 5; ++i)
            for (int j = i + 1; j < base + 5; ++j) links.push_back({i, j, 1});
    // This is the 21st link and the sole bridge, so nodes 4 and 5 have degree 5 while the other
    // eight have degree 4.
    links.push_back({4, 5, 1});
    return links;
}

// The two identifiers matter to the tests: "g" is the matrix id their parameters select, and
// "net1" becomes part of the child page names, as in "net1-louvain".
Network sgbNetwork()
{
    Network network = report_test::makeNetwork("net1", {{sgrAgents(), sgrNames(10)}});
    sgrAddGraph(network, "g", sgbLinks(), true);
    return network;
}

// Holds the last report between calls: sgbText runs it and captures the parent page in memory,
// then sgbPage reads the child pages from disk through that same report's file name. sgbText
// therefore has to come first.
class SubGroupTextBody : public SubGroupFixture {
protected:
    // Runs the report and writes its text body; returns the page text.
    std::string sgbText(const std::string& parameters, const Network& network,
                        const std::string& measures = "<measures/>")
    {
        // Kept in the member, not in a local, because the tests go on to ask the report for its
        // partitions, its success count and its file name. A second call replaces the earlier
        // report.
        report = sgrRun(parameters, network, measures);
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        report->appendText(*cache, stream);
        return text.str();
    }
    // The text of a child page of the last report.
    std::string sgbPage(const std::string& name)
    {
        // For "net1-louvain" this is the report's file name followed by "_net1-louvain.txt". A
        // file that cannot be opened records a failure but does not stop the test.
        const std::string path = report->getReport().fileName + "_" + name + ".txt";
        std::ifstream in(path);
        EXPECT_TRUE(in.good()) << path;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::unique_ptr<SgrReport> report;
};

bool sgbHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SubGroupTextBody, OneAlgorithmWritesItsSectionInThePage)
{
    const std::string text = sgbText("<parameters><input><matrix id='g'/></input><louvain/></parameters>", sgbNetwork());
    EXPECT_TRUE(sgbHas(text, "Louvain Method Clustering Algorithm"));
    EXPECT_TRUE(sgbHas(text, "Parameters"));
    EXPECT_TRUE(sgbHas(text, "Transformations applied:"));
    EXPECT_TRUE(sgbHas(text, "None"));
    // The plural is what makes this check work: the Louvain heading itself contains "Clustering
    // Algorithm", so searching for the singular would match a page that has just one section.
    EXPECT_FALSE(sgbHas(text, "Clustering Algorithms"));
    EXPECT_FALSE(sgbHas(text, "Correlation of Clustering Algorithms"));
    EXPECT_TRUE(sgbHas(text, "The Louvain algorithm requires a symmetric network"));
}

TEST_F(SubGroupTextBody, TwoAlgorithmsGoToChildPagesAndAreCorrelated)
{
    const std::string text =
        sgbText("<parameters><input><matrix id='g'/></input><louvain/><newman/></parameters>", sgbNetwork());
    EXPECT_TRUE(sgbHas(text, "Clustering Algorithms"));
    const std::string louvain = sgbPage("net1-louvain");
    const std::string newman = sgbPage("net1-newman");
    EXPECT_TRUE(sgbHas(louvain, "Louvain Method Clustering Algorithm"));
    EXPECT_TRUE(sgbHas(newman, "Newman Clustering Algorithm"));
    // Has to be an assertion, since the heading is searched for again below and its position
    // passed to substr, which throws when given npos.
    ASSERT_TRUE(sgbHas(text, "Correlation of Clustering Algorithms"));

    // The oracle: numpy's correlation of the two co-membership indicators.
    const auto groupsText = [](const kvr::graphalgs::Partition& partition) {
        // Groups {0, 0, 1} become "0,0,1,". The trailing comma yields an empty last piece, which
        // the "if x" in the Python script drops.
        std::string out;
        for (int group : partition.groupOf) out += std::to_string(group) + ",";
        return out;
    };
    const kvr::graphalgs::Partition a = report->getOutputPartition(velk::reports::subgroup::NEWMAN);
    const kvr::graphalgs::Partition b = report->getOutputPartition(velk::reports::subgroup::LOUVAIN);
    // Ten nodes give 45 pairs, each marked 1 when both nodes share a group. If both methods found
    // the two cliques, each list would hold 20 ones and the correlation would be 1. A grouping
    // that marks all pairs alike has no deviation, so the script prints 0.0 instead of dividing by
    // zero. Correlation is symmetric, so the order of the two arguments does not matter.
    const std::string value = test_support::runPython(
        "import sys, numpy\n"
        "a = [int(x) for x in sys.argv[1].split(',') if x]\n"
        "b = [int(x) for x in sys.argv[2].split(',') if x]\n"
        "n = len(a)\n"
        "x = [1 if a[i] == a[j] else 0 for i in range(n) for j in range(i + 1, n)]\n"
        "y = [1 if b[i] == b[j] else 0 for i in range(n) for j in range(i + 1, n)]\n"
        "c = numpy.corrcoef(x, y)[0][1] if numpy.std(x) > 0 and numpy.std(y) > 0 else 0.0\n"
        "print(repr(float(c)))\n",
        {groupsText(a), groupsText(b)});
    const double expected = std::atof(value.c_str());
    const std::string table = text.substr(text.find("Correlation of Clustering Algorithms"));
    // Newman comes first in section order: its row holds "1", then the value.
    std::istringstream lines(table);
    std::string line;
    bool found = false;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::string first;
        cells >> first;
        // Compares just the first word of the line, which skips the heading, the column titles and
        // the rows of other algorithms.
        if (first != "Newman") continue;
        std::string one;
        // No correlation can be -2, so a row that ends after its first value leaves this number in
        // place and fails the comparison.
        double correlation = -2;
        cells >> one >> correlation;
        // The diagonal cell identifies the matrix row; another line that happens to begin with
        // "Newman" is passed over.
        if (one != "1") continue;
        EXPECT_NEAR(correlation, expected, 1e-4);
        found = true;
    }
    // Without this flag a table with no matching row would pass, because the loop would never
    // reach its comparison.
    EXPECT_TRUE(found) << table;
}

// One motif search with one pattern yields two successes and two child pages, one for the search
// and one for the clique pattern. That is enough for the "Clustering Algorithms" heading, yet no
// correlation is written.
TEST_F(SubGroupTextBody, AMotifSearchAloneCountsTwiceAndHasNoCorrelation)
{
    const std::string text = sgbText(
        "<parameters><input><matrix id='g'/></input><motifs/><patterns><clique/></patterns></parameters>",
        sgbNetwork());
    EXPECT_EQ(report->getSuccessCount(), 2);
    EXPECT_TRUE(sgbHas(text, "Clustering Algorithms"));
    EXPECT_FALSE(sgbHas(text, "Correlation of Clustering Algorithms"));
    const std::string motifs = sgbPage("net1-motifs");
    EXPECT_TRUE(sgbHas(motifs, "Motifs"));
    const std::string clique = sgbPage("net1-motif-clique");
    EXPECT_TRUE(sgbHas(clique, "Clique Motif"));
}

// The network holds only "g", so the requested matrix is not found. Writing the text must still
// complete without throwing, with the message in the page and no Louvain section.
TEST_F(SubGroupTextBody, AnInputWithoutTheGraphPrintsTheMessage)
{
    const std::string text =
        sgbText("<parameters><input><matrix id='missing'/></input><louvain/></parameters>", sgbNetwork());
    EXPECT_TRUE(sgbHas(text, "The network does not contain the network ")) << text;
    EXPECT_TRUE(sgbHas(text, "missing"));
    EXPECT_TRUE(sgbHas(text, "The report could not be computed."));
    EXPECT_FALSE(sgbHas(text, "Louvain Method"));
}

TEST_F(SubGroupTextBody, TheParametersNameEveryTransform)
{
    struct Case {
        const char* transform;
        const char* expected;
    };
    // The first case puts four transforms in one script and expects their sentences in the same
    // order. The strings are matched exactly, spacing included, but as part of the cell, so text
    // around them is allowed.
    const Case cases[] = {
        {"<transform><removeIsolates/><removePendants/><symmetrize method='maximum'/><coreComponent/></transform>",
         "Removed isolates. Removed pendants. Symmetrized the input network using the union/maximize method. Only "
         "the core-component is used in the analysis."},
        {"<transform><symmetrize method='sum'/></transform>", "Symmetrized the input network using the  method. "},
        {"<transform><symmetrize method='minimum'/></transform>", "using the intersect/minimize method."},
        {"", "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transform);
        const auto run = sgrRun(std::string("<parameters><input><matrix id='g'/></input>") + c.transform +
                                    "<louvain/></parameters>",
                                sgbNetwork());
        ranked_test::Html html;
        run->printParameters(html.out);
        // Maps the label in the first cell to the value in the second. Rows of another width are
        // ignored, and a repeated label keeps its last value.
        std::map<std::string, std::string> values;
        for (const auto& row : html.rows())
            if (row.size() == 2) values[row[0]] = row[1];
        // Indexing the map with a label that was not printed gives an empty string, so a missing
        // row shows up as a failed check.
        EXPECT_TRUE(sgbHas(values["Transformations applied:"], c.expected)) << values["Transformations applied:"];
        EXPECT_EQ(values["Networks used to calculate groups:"], "g");
        const std::string flat = html.text();
        EXPECT_TRUE(sgbHas(flat, "Groups contain nodes from nodesets:"));
    }
}

TEST_F(SubGroupTextBody, TheOverviewShowsTheTransitivity)
{
    report = sgrRun("<parameters><input><matrix id='g'/></input><louvain/></parameters>", sgbNetwork(),
                    "<measures><measure id='transitivity'/></measures>");
    ranked_test::Html html;
    report->printInputNetworkStats(html.out);
    // By hand, the cliques hold 20 triangles, which close 60 connected triples. Eight nodes of
    // degree 4 give 6 triples each and two of degree 5 give 10 each, 68 in all, so the value is 60
    // / 68, about 0.882.
    const std::string expected = test_support::runPython(sgrNetworkxGraph() + "print(nx.transitivity(G))\n",
                                                         {"10", sgrEdgeText(sgbLinks())});
    ASSERT_TRUE(sgbHas(html.text(), "Clustering Overview"));
    bool found = false;
    for (const auto& row : html.rows()) {
        if (row.size() != 2 || row[0] != "Global clustering coefficient (transitivity)") continue;
        EXPECT_NEAR(std::atof(row[1].c_str()), std::atof(expected.c_str()), 1e-4);
        found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(SubGroupTextBody, TheDispatchFollowsTheKeyAndRejectsOthers)
{
    // A copy of the Newman entry with both texts changed must still find appendNewman, which shows
    // that neither the name nor the description takes part in the choice.
    velk::reports::subgroup::AlgorithmInfo renamed = velk::reports::subgroup::NEWMAN;
    renamed.name = "other";
    renamed.description = "other";
    EXPECT_EQ(CReportSubGroup::getAppendAlgorithmFunction(renamed), &CReportSubGroup::appendNewman);
    EXPECT_EQ(CReportSubGroup::getAppendAlgorithmFunction(velk::reports::subgroup::MOTIFS),
              &CReportSubGroup::appendMotifs);
    try {
        // The star motif has no append function of its own, unlike MOTIFS above. Reaching the next
        // line means nothing was thrown; an exception of another type escapes the handler and
        // fails the test.
        CReportSubGroup::getAppendAlgorithmFunction(velk::reports::subgroup::MOTIF_STAR);
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& error) {
        EXPECT_NE(std::string(error.what()).find("No append function is defined for algorithm: motif-star"),
                  std::string::npos);
    }
}

TEST_F(SubGroupTextBody, TheFactoryCreatesTheReportAndTheCatalogueHasItsEntry)
{
    // Comes before the factory is set up, because the script is dereferenced when it is handed
    // over.
    sgrScript("<parameters/>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    for (const char* id : {"subGroup", "SUBGROUP"}) {
        std::unique_ptr<CReport> created(factory.create(id));
        // Covers both a null result and a report of another class, since dynamic_cast gives null
        // for each. It stops the test because the following lines dereference the pointer.
        ASSERT_NE(dynamic_cast<CReportSubGroup*>(created.get()), nullptr) << id;
        EXPECT_EQ(created->getReportName(), "subGroup");
        EXPECT_TRUE(created->isLargeScale());
        EXPECT_FALSE(created->hasComparisonReport());
        EXPECT_FALSE(created->hasMultiReport());
    }
}

TEST_F(SubGroupTextBody, TwelveGroupedNodesetsEndTheListWithTheTotal)
{
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets;
    std::string group;
    for (int i = 0; i < 12; ++i) {
        // Zero padding gives s00 to s11, all of one length. Unpadded, "s1" would also match inside
        // "s10", and sorting by text would no longer follow the numbers.
        const std::string id = "s" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        sets.push_back({report_test::nodeset(id), sgrNames(2, id + "n")});
        group += "<nodeset id='" + id + "'/>";
    }
    const Network network = report_test::makeNetwork("net1", sets);
    const auto run = sgrRun("<parameters><input bimodal='true'><nodesetsToGroup>" + group +
                                "</nodesetsToGroup></input></parameters>",
                            network);
    // The report keeps all twelve nodesets; the shortening tested below concerns only the printed
    // list.
    ASSERT_EQ(run->getNodesetsGrouped().size(), 12u);
    ranked_test::Html html;
    run->printParameters(html.out);
    std::string listed;
    for (const auto& row : html.rows())
        if (row.size() == 2 && row[0] == "Groups contain nodes from nodesets:") listed = row[1];
    const std::string suffix = "...(12 total)";
    // Guards the subtraction on the next line: the suffix has 13 characters, so a shorter or empty
    // list would wrap the unsigned result and make substr throw.
    ASSERT_GE(listed.size(), suffix.size()) << listed;
    EXPECT_EQ(listed.substr(listed.size() - suffix.size()), suffix) << listed;
    EXPECT_TRUE(sgbHas(listed, "s00")) << listed;
    // The last nodeset must be missing, which proves that the list was cut and not merely followed
    // by the total.
    EXPECT_FALSE(sgbHas(listed, "s11")) << listed;
}

}  // namespace
