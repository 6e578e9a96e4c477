// The semantic-network comparison report over three and more inputs: the
// multi-network document with its child pages, the CSV tables in their
// order, the shared-concept and missing-link tables, the statistics across
// the inputs and the file of pairwise Hamming distances.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/streams/out_csv_stream.h"
#include "semantic_network_test_support.h"

using namespace semantic_network_test;

namespace {

// Four texts: a and b in all four, c in two, d in one; the union's links
// a>b 3, a>c 2, c>d 1.
std::vector<Network> snpFourTexts()
{
    return {snNetwork("m1", {"a", "b", "c", "d"}, {{"a", "b"}, {"a", "c"}, {"c", "d"}}),
            snNetwork("m2", {"a", "b", "c"}, {{"a", "b"}, {"a", "c"}}),
            snNetwork("m3", {"a", "b"}, {{"a", "b"}}), snNetwork("m4", {"a", "b"}, {})};
}

// The pair of networks of the distance definition: {a, b, c} with a>b and
// b>c, {b, c, d} with b>c; union distance 1 over 12 node pairs.
std::vector<Network> snpDistanceTexts()
{
    return {snNetwork("p", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}}),
            snNetwork("q", {"b", "c", "d"}, {{"b", "c"}}), snNetwork("r", {"a", "d"}, {{"d", "a"}})};
}

bool snpContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(SemanticNetworkReport, MultiFormWithoutCentralGraphs)
{
    prepare(snpDistanceTexts(), "<computeHammingDistances/>", {"html", "text", "csv"});
    SnRecordingManager recording;
    auto report = run(recording);
    const std::string main = text("sn.txt");
    EXPECT_TRUE(snpContains(main, "This is an analysis of multiple semantic networks. All nodes")) << main;
    EXPECT_TRUE(snpContains(main, "Total number of semantic networks: 3"));
    EXPECT_TRUE(snpContains(main, "Text Processing Definitions"));
    EXPECT_FALSE(snpContains(main, "Central Network Statistics"));
    EXPECT_TRUE(snpContains(main, "Shared Links"));
    EXPECT_TRUE(snpContains(main, "Saving output networks"));

    // The CSV files of the tables: the unique concepts and the two shared
    // tables, nothing per central network.
    std::vector<std::string> tables;
    for (const std::string& name : recording.created)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0 &&
            name.find("summary_statistics") == std::string::npos)
            tables.push_back(name);
    EXPECT_EQ(tables, (std::vector<std::string>{out("sn_unique_difference_nodes_node_level.csv"),
                                                out("sn_shared_nodes_at_nodeLevel.csv"),
                                                out("sn_shared_nodes_at_linkLevel.csv")}));
    // Two groups: the union and the true intersection.
    const auto shared = csvRows("sn_shared_nodes_at_nodeLevel.csv");
    ASSERT_GE(shared.size(), 2u);
    EXPECT_EQ(shared[1],
              (std::vector<std::string>{"Concept", "Count", "Percent", "Concept", "Count", "Percent"}));
    const std::string links = text("sn_-shared-links.txt");
    EXPECT_TRUE(snpContains(links, "Union True Intersection")) << links;
    EXPECT_FALSE(std::regex_search(links, std::regex("Lossy Intersection -?[0-9]"))) << links;

    // The distances: p to q is 1/12 (definition's example); every cell
    // above the diagonal is filled, labelled by the input ids.
    const auto distances = csvRows("sn_hamming_distances.csv");
    ASSERT_EQ(distances.size(), 4u);
    EXPECT_EQ(distances[0], (std::vector<std::string>{"", "p", "q", "r"}));
    EXPECT_EQ(distances[1][0], "p");
    EXPECT_EQ(distances[3][0], "r");
    EXPECT_NEAR(std::stod(distances[1][2]), 1.0 / 12.0, 1e-6);
    std::vector<double> values;
    for (int row = 1; row <= 3; ++row)
        for (int column = row + 1; column <= 3; ++column) {
            ASSERT_FALSE(distances[row][column].empty()) << row << " " << column;
            values.push_back(std::stod(distances[row][column]));
        }
    ASSERT_EQ(values.size(), 3u);
    EXPECT_TRUE(snpContains(main, "The hamming distances between semantic network pairs saved to: " +
                                      out("sn_hamming_distances.csv")));
    // The row of the statistics across the inputs summarises the three.
    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    report->printAcrossMapAnalysis(csv);
    const auto row = snRow(snCsvCells(written.str()), "Hamming distances");
    ASSERT_EQ(row.size(), 5u) << written.str();
    const double mean = (values[0] + values[1] + values[2]) / 3;
    double squares = 0;
    for (const double v : values) squares += (v - mean) * (v - mean);
    EXPECT_NEAR(std::stod(row[1]), *std::min_element(values.begin(), values.end()), 1e-4);
    EXPECT_NEAR(std::stod(row[2]), mean, 1e-4);
    EXPECT_NEAR(std::stod(row[3]), *std::max_element(values.begin(), values.end()), 1e-4);
    EXPECT_NEAR(std::stod(row[4]), std::sqrt(squares / 3), 1e-4);
}

TEST_F(SemanticNetworkReport, MultiFormWithACentralGraph)
{
    prepare(snpFourTexts(), "<centralGraphs><centralGraph value='50'/></centralGraphs>",
            {"text", "html", "csv"});
    SnRecordingManager recording;
    auto report = run(recording);
    std::vector<std::string> tables;
    for (const std::string& name : recording.created)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) tables.push_back(name);
    // The text and HTML documents save the summaries once.
    EXPECT_EQ(tables, (std::vector<std::string>{
                          out("sn_summary_statistics.csv"), out("sn_central_network_summary_statistics.csv"),
                          out("sn_unique_difference_nodes_node_level.csv"),
                          out("sn_symmetric_difference_nodes_nodeLevel_for_central_network_50.csv"),
                          out("sn_symmetric_difference_nodes_at_linkLevel_for_central_network_50.csv"),
                          out("sn_symmetric_difference_links_for_central_network_50.csv"),
                          out("sn_shared_nodes_at_nodeLevel.csv"), out("sn_shared_nodes_at_linkLevel.csv")}));
    EXPECT_FALSE(exists("sn_hamming_distances.csv"));
    EXPECT_FALSE(snpContains(text("sn.txt"), "Hamming distances"));

    // The true intersection {a, b}: every input holds both.
    const auto shared = csvRows("sn_shared_nodes_at_nodeLevel.csv");
    ASSERT_GE(shared.size(), 4u);
    EXPECT_EQ(shared[0][0], "Union");
    for (std::size_t r = 2; r < 4; ++r) {
        ASSERT_EQ(shared[r].size(), 9u) << r;
        EXPECT_EQ(shared[r][8], "100%") << r;
    }
    // m1 alone has d; its link c>d is beyond the central network.
    const auto nodes = csvRows("sn_symmetric_difference_nodes_nodeLevel_for_central_network_50.csv");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], (std::vector<std::string>{"m1", "m2", "m3", "m4"}));
    EXPECT_EQ(nodes[1][0], "d");
    const auto links = csvRows("sn_symmetric_difference_links_for_central_network_50.csv");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1][0], "c, d");

    const std::string linkLevel = text("sn_-symmetric-difference-nodes-linkLevel.txt");
    EXPECT_TRUE(snpContains(linkLevel, "not in the link-level intersection network formed at 50%"))
        << linkLevel;
    const std::string missing = text("sn_-symmetric-difference-links.txt");
    EXPECT_TRUE(snpContains(missing, "but not in the link level intersection network formed at 50 "));
    EXPECT_TRUE(snpContains(missing, "Number of links 1 0 0 0")) << missing;
    const std::string central = text("sn_-central-network-stats.txt");
    EXPECT_TRUE(snpContains(central, "Number of concepts 3")) << central;
    EXPECT_TRUE(snpContains(text("sn.txt"), "Central Network Statistics"));
    EXPECT_TRUE(snpContains(text("sn_-unique-difference-nodes-nodeLevel.txt"), "m1 m2 m3 m4"));
    const std::string sharedLinks = text("sn_-shared-links.txt");
    // Nodes: union 4, link level at 50% 3; m4 has no link, so the true
    // intersection has none and, at link level, no concept. Links: 3, 2, 0.
    EXPECT_TRUE(snpContains(sharedLinks, "Number of nodes 4 3 0")) << sharedLinks;
    EXPECT_TRUE(snpContains(sharedLinks, "Number of links 3 2 0")) << sharedLinks;
}

TEST_F(SemanticNetworkReport, MultiFormEdgeTexts)
{
    // Three equal texts without links: nothing is unique, the central
    // network at 0% covers every input, every density is 0.
    prepare(
        {snNetwork("e1", {"a", "b"}, {}), snNetwork("e2", {"a", "b"}, {}), snNetwork("e3", {"a", "b"}, {})},
        "<centralGraphs><centralGraph value='0'/></centralGraphs>", {"text"},
        "<decimal format='scientific'/>");
    run();
    EXPECT_TRUE(snpContains(text("sn_-unique-difference-nodes-nodeLevel.txt"),
                            "No semantic network contains a unique node."));
    const std::string nodeLevel = text("sn_-symmetric-difference-nodes-nodeLevel.txt");
    EXPECT_TRUE(snpContains(nodeLevel, "There are no concepts in the difference.")) << nodeLevel;
    const std::string main = text("sn.txt");
    const std::size_t density = main.find("Density ");
    ASSERT_NE(density, std::string::npos) << main;
    EXPECT_FALSE(snpContains(main, "e-308")) << main;
    // Minimum, mean, maximum and standard deviation all 0.
    std::istringstream cells(main.substr(density + 8));
    for (int k = 0; k < 4; ++k) {
        std::string cell;
        ASSERT_TRUE(static_cast<bool>(cells >> cell));
        EXPECT_EQ(std::stod(cell), 0.0) << cell;
        EXPECT_NE(cell.find('e'), std::string::npos) << cell;
    }
}
