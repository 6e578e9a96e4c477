// Tables of text values from networks and files, and the helpers and
// sampling of the decision-tree code. Expected tables are worked by hand
// from the small networks built here; the uniformity of the samplers is
// checked with scipy.stats.chisquare at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/ml/dectree_data.h"
#include "kelvra/ml/dectree_utils.h"
#include "dectree_test_helpers.h"
#include "test_support/python_runner.h"

using kvr::ml::DataTable;
using kvr::ml::DecisionTreeNetwork;
using Strings = std::vector<std::string>;
using dectree_test::fatalMessage;
using dectree_test::writeFile;

namespace {

// The second argument, the set's id, is what prefixes column names, as in "agent_role"; the first
// gives the kind of node. A set of kind Agent with the id "none" gives "none_x" below, so renaming
// an id here changes the expected column names.
const kvr::NodeSetID kAgent(kvr::Agent, "agent");
const kvr::NodeSetID kKnowledge(kvr::Knowledge, "knowledge");

void setText(CNodeSet& nodeSet, int node, const std::string& name, const std::string& value, bool single = true)
{
    nodeSet.addNodeAttribute(node, CAttribute(name, AttributeType::CATEGORY_TEXT, single, CData(value)));
}

// Agents a0, a1, a2 with roles boss, -, clerk (a1 has none) and a list-valued
// "tags"; knowledge k0, k1 with "topic".
DecisionTreeNetwork makeNetwork()
{
    DecisionTreeNetwork net;
    auto agents = net.addNodeSet(kAgent, 3);
    for (int i = 0; i < 3; ++i) agents->setNodeId(i, "a" + std::to_string(i));
    setText(*agents, 0, "role", "boss");
    setText(*agents, 2, "role", "clerk");
    // Two values under one name, both added with single = false, make "tags" list-valued. No
    // expected table has an "agent_tags" column, so these lines check that such attributes are
    // left out.
    setText(*agents, 0, "tags", "t1", false);
    setText(*agents, 0, "tags", "t2", false);
    auto knowledge = net.addNodeSet(kKnowledge, 2);
    for (int i = 0; i < 2; ++i) knowledge->setNodeId(i, "k" + std::to_string(i));
    setText(*knowledge, 0, "topic", "math");
    setText(*knowledge, 1, "topic", "art");
    return net;
}

Strings keys(const DataTable& data)
{
    Strings out;
    dectree_utils::get_map_keys(out, data);
    return out;
}

}  // namespace

TEST(DecisionTreeData, GraphModeSameNodeSet)
{
    DecisionTreeNetwork net = makeNetwork();
    auto graph = net.addGraph(kvr::GraphID(kAgent, kAgent, "g"), 3, 3);
    graph->setEdge(2, 0, 1.0f);
    graph->setEdge(0, 2, 0.5f);
    graph->setEdge(0, 1, 2.0f);
    DataTable data;
    ASSERT_EQ(kvr::ml::cnetwork2data(data, net, "G", "graph_type"), 0);  // identifier ignores case
    // The one single-valued agent attribute appears twice, once for the source end and once for
    // the target end, next to the three fixed columns dst, src and val.
    EXPECT_EQ(keys(data),
              (Strings{"dectree_dst_ns_agent_role", "dectree_src_ns_agent_role", "dst", "src", "val"}));
    // Rows in source order, then ascending target.
    EXPECT_EQ(data["src"], (Strings{"a0", "a0", "a2"}));
    EXPECT_EQ(data["dst"], (Strings{"a1", "a2", "a0"}));
    EXPECT_EQ(data["val"], (Strings{"2", "0.5", "1"}));
    EXPECT_EQ(data["dectree_src_ns_agent_role"], (Strings{"boss", "boss", "clerk"}));
    // Row 0 points at a1, which has no role. The missing value is stored as an empty string, which
    // keeps the columns the same length and the rows aligned.
    EXPECT_EQ(data["dectree_dst_ns_agent_role"], (Strings{"", "clerk", "boss"}));
}

TEST(DecisionTreeData, GraphModeTwoNodeSetsAndEmptyGraph)
{
    DecisionTreeNetwork net = makeNetwork();
    auto graph = net.addGraph(kvr::GraphID(kAgent, kKnowledge, "ak"), 3, 2);
    graph->setEdge(1, 1, 3.0f);
    graph->setEdge(2, 0, 0.25f);
    net.addGraph(kvr::GraphID(kAgent, kAgent, "empty"), 3, 3);
    DataTable data;
    ASSERT_EQ(kvr::ml::cnetwork2data(data, net, "ak", "graph_type"), 0);
    // With two node sets, both prefixes are applied to the attributes of both sets: 2 prefixes
    // times 2 attributes plus dst, src and val make seven columns.
    EXPECT_EQ(keys(data), (Strings{"dectree_dst_ns_agent_role", "dectree_dst_ns_knowledge_topic",
                                   "dectree_src_ns_agent_role", "dectree_src_ns_knowledge_topic", "dst", "src",
                                   "val"}));
    EXPECT_EQ(data["dectree_src_ns_agent_role"], (Strings{"", "clerk"}));
    EXPECT_EQ(data["dectree_dst_ns_knowledge_topic"], (Strings{"art", "math"}));
    // Agents are never targets in this graph and knowledge is never a source. Those columns still
    // get one blank cell per row instead of being dropped.
    EXPECT_EQ(data["dectree_dst_ns_agent_role"], (Strings{"", ""}));
    EXPECT_EQ(data["dectree_src_ns_knowledge_topic"], (Strings{"", ""}));
    EXPECT_EQ(data["val"], (Strings{"3", "0.25"}));

    DataTable empty;
    ASSERT_EQ(kvr::ml::cnetwork2data(empty, net, "empty", "graph_type"), 0);
    // A graph without links succeeds and still yields its full set of column names, so code that
    // looks a column up by name finds it with zero rows.
    EXPECT_EQ(keys(empty), (Strings{"dectree_dst_ns_agent_role", "dectree_src_ns_agent_role", "dst", "src", "val"}));
    for (const auto& column : empty) EXPECT_TRUE(column.second.empty()) << column.first;
}

TEST(DecisionTreeData, NodeSetModeUnknownIdsAndModes)
{
    DecisionTreeNetwork net = makeNetwork();
    auto agents = net.getNodeSet(kAgent, true);
    agents->addNodeAttribute(1, CAttribute("age", AttributeType::NUMBER, true, CData(41.5)));
    DataTable data;
    ASSERT_EQ(kvr::ml::cnetwork2data(data, net, "agent", "nodeset_type"), 0);
    EXPECT_EQ(keys(data), (Strings{"agent_age", "agent_role"}));
    EXPECT_EQ(data["agent_role"], (Strings{"boss", "", "clerk"}));
    EXPECT_EQ(data["agent_age"], (Strings{"", "41.5", ""}));

    const DataTable before = {{"keep", {"x"}}};
    // An unknown id under a known mode gives -1. A mode that isn't recognised gives 0, and mode
    // names count letter case, so "Graph_Type" falls in that group. A result of 0 therefore
    // doesn't prove that the table was filled; in all six cases it stays as it was.
    struct Case {
        const char* id;
        const char* mode;
        int result;
    } cases[] = {{"nothing", "graph_type", -1}, {"nothing", "nodeset_type", -1}, {"", "nodeset_type", -1},
                 {"agent", "Graph_Type", 0},    {"agent", "NODESET_TYPE", 0},     {"agent", "edges", 0}};
    for (const Case& c : cases) {
        DataTable table = before;
        EXPECT_EQ(kvr::ml::cnetwork2data(table, net, c.id, c.mode), c.result) << c.id << " " << c.mode;
        EXPECT_EQ(table, before) << c.id << " " << c.mode;
    }
    // An empty node set gives its columns and no rows.
    auto none = net.addNodeSet(kvr::NodeSetID(kvr::Agent, "none"), 0);
    none->nodeAttributes.getOrCreate(AttributeInfo("x", AttributeType::TEXT, true));
    DataTable empty;
    ASSERT_EQ(kvr::ml::cnetwork2data(empty, net, "none", "nodeset_type"), 0);
    EXPECT_EQ(empty, (DataTable{{"none_x", {}}}));
}

TEST(DecisionTreeData, AttributeLists)
{
    DecisionTreeNetwork net = makeNetwork();
    auto agents = net.getNodeSet(kAgent, true);
    setText(*agents, 0, "alpha", "v");
    // This node set belongs to neither graph added below, so its "zzz" must not show up in the
    // list for the network.
    net.addNodeSet(kvr::NodeSetID(kvr::Resource, "unused"), 1)->addNodeAttribute(
        0, CAttribute("zzz", AttributeType::TEXT, true, CData("q")));
    net.addGraph(kvr::GraphID(kAgent, kKnowledge, "ak"), 3, 2);
    net.addGraph(kvr::GraphID(kAgent, kAgent, "aa"), 3, 3);
    Strings list = {"stale"};
    kvr::ml::get_cattribute_list_for_net(list, net);
    // The old entry "stale" is gone, so the list is replaced. The agent set takes part in both
    // graphs, three times in all, yet its names are listed once.
    EXPECT_EQ(list, (Strings{"agent_alpha", "agent_role", "knowledge_topic"}));

    // Unlike the list for the whole network, this one is appended to: "first" survives, and the
    // unknown id "missing" adds nothing and raises no error.
    Strings forNodeSet = {"first"};
    kvr::ml::get_cattribute_list_for_nodeset(forNodeSet, net, "agent");
    kvr::ml::get_cattribute_list_for_nodeset(forNodeSet, net, "missing");
    EXPECT_EQ(forNodeSet, (Strings{"first", "agent_alpha", "agent_role"}));

    Strings values;
    kvr::ml::get_all_possible_values(values, {"b", "a", "b", "", "a"});
    EXPECT_EQ(values, (Strings{"", "a", "b"}));
    EXPECT_EQ(kvr::ml::load_from_cnetwork(net), 0);
}

TEST(DecisionTreeUtils, TokenizeToIntToString)
{
    // Pieces are trimmed, and empty ones are kept: "a,b," has three pieces, the last one empty.
    // Entirely empty text is the exception and gives none. The delimiter is matched as a whole, so
    // "::" leaves the single colon in "b:c" alone.
    struct Case {
        std::string text;
        std::string delimiter;
        Strings pieces;
    } cases[] = {{" a , b ,, c ", ",", {"a", "b", "", "c"}},
                 {"a,b,", ",", {"a", "b", ""}},
                 {"", ",", {}},
                 {"a::b:c", "::", {"a", "b:c"}},
                 {"\tx\r", ",", {"x"}}};
    for (const Case& c : cases) {
        Strings out = {"old"};
        dectree_utils::tokenize(out, c.text, c.delimiter);
        EXPECT_EQ(out, c.pieces) << "'" << c.text << "'";
    }
    std::string padded = " \t\v\f\r\n x y \n";
    dectree_utils::strip_surrounding_whitespace(padded);
    EXPECT_EQ(padded, "x y");

    // Parsing skips leading whitespace, takes a sign and stops at the first character that isn't a
    // digit. Text without leading digits gives 0, the same as a real zero, and a value too big for
    // a 32-bit int is held at its maximum.
    EXPECT_EQ(dectree_utils::toInt(" -12x"), -12);
    EXPECT_EQ(dectree_utils::toInt("+7"), 7);
    EXPECT_EQ(dectree_utils::toInt("x1"), 0);
    EXPECT_EQ(dectree_utils::toInt("99999999999"), 2147483647);
    // Floats follow the default stream format of six significant digits, so a large value loses
    // detail: 123456.7 becomes "123457".
    EXPECT_EQ(dectree_utils::toString<float>(1e6f), "1e+06");
    EXPECT_EQ(dectree_utils::toString<float>(0.5f), "0.5");
    EXPECT_EQ(dectree_utils::toString<float>(123456.7f), "123457");
    EXPECT_EQ(dectree_utils::toString<bool>(true), "1");
    EXPECT_EQ(dectree_utils::toString<int>(-3), "-3");
    EXPECT_EQ(dectree_utils::toString<unsigned int>(4000000000u), "4000000000");
}

TEST(DecisionTreeUtils, TableHelpers)
{
    const DataTable in = {{"c", {"x", "y", "x"}}, {"k", {"1", "2", "3"}}, {"z", {"p", "q", "r"}}};
    DataTable out = {{"k", {"old"}}};
    // Rows 0 and 2 have "x" and are appended, so "k" keeps its "old" and ends with three cells.
    // The result counts the matched rows, 2, not the length of the columns.
    EXPECT_EQ(dectree_utils::select_rows_by_col_val(out, in, "c", "x", {"k", "c"}), 2);
    EXPECT_EQ(out, (DataTable{{"c", {"x", "x"}}, {"k", {"old", "1", "3"}}}));

    kvr::ml::RowMap row;
    dectree_utils::get_row_map(row, in, {"k", "z"}, 1);
    EXPECT_EQ(row, (kvr::ml::RowMap{{"k", "2"}, {"z", "q"}}));

    kvr::ml::CountMap counts = {{"a", 1}};
    dectree_utils::get_data_frequency(counts, {"a", "b", "a"});
    EXPECT_EQ(counts, (kvr::ml::CountMap{{"a", 3}, {"b", 1}}));

    EXPECT_EQ(fatalMessage([&] { dectree_utils::select_rows_by_col_val(out, in, "c", "x", {}); }),
              "select_rows_by_col_val() feature_set input is empty");
    EXPECT_EQ(fatalMessage([&] { dectree_utils::get_row_map(row, in, {}, 0); }),
              "get_row_map() feature_set input is empty");
}

TEST(DecisionTreeUtils, DataFiles)
{
    const std::string good = writeFile("a, b ,c\r\n1,2,3\r\n4, 5 ,6\n7,8,9");  // last row lacks its line feed
    DataTable data = {{"stale", {"x"}}};
    // The result is the number of columns. The file has three data rows, but only two are loaded,
    // because a row counts only when a line feed ends it.
    EXPECT_EQ(dectree_utils::load_data_file_cols(data, good, ","), 3);
    EXPECT_EQ(data, (DataTable{{"a", {"1", "4"}}, {"b", {"2", "5"}}, {"c", {"3", "6"}}}));
    Strings row;
    dectree_utils::load_data_row(row, good, ",", 0);
    EXPECT_EQ(row, (Strings{"a", "b", "c"}));
    dectree_utils::load_data_row(row, good, ",", 2);
    EXPECT_EQ(row, (Strings{"4", "5", "6"}));
    dectree_utils::load_data_row(row, good, ",", 3);  // not ended by a line feed
    EXPECT_TRUE(row.empty());

    // A short row prints both counts and throws; the process carries on.
    std::string printed;
    const std::string shortRow = writeFile("a,b,c\n1,2,3\n4,5\n");
    EXPECT_EQ(fatalMessage([&] { dectree_utils::load_data_file_cols(data, shortRow, ","); }, &printed),
              "load_data_file_cols() cant have row with col_cnt != header_row_col_cnt");
    EXPECT_NE(printed.find("col_cnt: 3\ncells.size(): 2\n"), std::string::npos) << printed;
    EXPECT_EQ(dectree_utils::load_data_file_cols(data, good, ","), 3);

    // The blank line splits into zero cells, which differs from the two header columns, so it is
    // refused and not skipped.
    const std::string blank = writeFile("a,b\n1,2\n\n3,4\n");
    EXPECT_EQ(fatalMessage([&] { dectree_utils::load_data_file_cols(data, blank, ","); }),
              "load_data_file_cols() cant have row with col_cnt != header_row_col_cnt");

    const std::string missing = good + ".missing";
    EXPECT_EQ(fatalMessage([&] { dectree_utils::load_data_file_cols(data, missing, ","); }),
              "load_data_file_cols() could not open file for reading: " + missing);
    EXPECT_EQ(fatalMessage([&] { dectree_utils::load_data_row(row, missing, ",", 0); }),
              "load_data_file() could not open file for reading: " + missing);

    const std::string headerOnly = writeFile("x,y,z\n");
    EXPECT_EQ(dectree_utils::load_data_file_cols(data, headerOnly, ","), 3);
    // Without data rows not even the column names are stored, in contrast to an empty graph, which
    // keeps its columns.
    EXPECT_TRUE(data.empty());
    for (const std::string& path : {good, shortRow, blank, headerOnly}) std::remove(path.c_str());
}

TEST(DecisionTreeUtils, SamplingEdgesAndSeedHook)
{
    std::vector<int> indices;
    dectree_utils::KnuthSampleWithoutReplacement(5, 5, indices);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4}));
    dectree_utils::KnuthSampleWithoutReplacement(7, 0, indices);
    EXPECT_TRUE(indices.empty());

    const Strings input = {"p", "q", "r"};
    Strings subset;
    dectree_utils::get_random_subset_without_replacement(subset, input, 3);
    EXPECT_EQ(subset, input);
    dectree_utils::get_random_subset_without_replacement(subset, input, 2);
    ASSERT_EQ(subset.size(), 2u);
    EXPECT_LT(std::find(input.begin(), input.end(), subset[0]), std::find(input.begin(), input.end(), subset[1]));

    EXPECT_EQ(fatalMessage([&] { dectree_utils::get_random_subset_without_replacement(subset, input, 4); }),
              "get_random_subset_without_replacement() requested sample size is larger than size of data to "
              "sample");
    // Drawing with replacement could go past the population's size, yet three draws from two
    // values are refused just like the draw without replacement.
    std::vector<int> ints = {10, 20};
    std::vector<int> drawn;
    EXPECT_EQ(fatalMessage([&] { dectree_utils::get_random_subset_with_replacement(drawn, ints, 3); }),
              "get_random_subset_with_replacement() requested sample size is larger than size of data to sample");

    // With the hook set, a restarted sequence repeats its draws.
    std::vector<int> first, second, firstDraws, secondDraws;
    const std::vector<int> population = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each run makes the same two calls in the same order after setting the seed, since both
    // samplers must repeat. Clearing the seed afterwards keeps later tests from drawing a fixed
    // sequence.
    dectree_utils::set_test_seed(99);
    dectree_utils::KnuthSampleWithoutReplacement(1000, 20, first);
    dectree_utils::get_random_subset_with_replacement(firstDraws, population, 10);
    dectree_utils::set_test_seed(99);
    dectree_utils::KnuthSampleWithoutReplacement(1000, 20, second);
    dectree_utils::get_random_subset_with_replacement(secondDraws, population, 10);
    dectree_utils::clear_test_seed();
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstDraws, secondDraws);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    // is_sorted accepts equal neighbours, so the set is needed to show that the 20 indices are
    // distinct.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 20u);
}

TEST(DecisionTreeUtils, SamplersAreUniform)
{
    // Counts of the six 2-subsets of 4 and of the five values drawn with
    // replacement, tested for uniformity with scipy's chi-square test.
    std::map<std::vector<int>, int> subsets;
    std::vector<int> indices;
    for (int i = 0; i < 12000; ++i) {
        dectree_utils::KnuthSampleWithoutReplacement(4, 2, indices);
        // The indices can serve as the key because they are ascending: the pair 0 and 3 is never
        // also counted as 3 and 0. 12000 draws over six pairs give about 2000 each.
        ++subsets[indices];
    }
    // A pair that never came up would have no entry, and the chi-square test would then judge only
    // the remaining ones, so the number of pairs must be checked first.
    ASSERT_EQ(subsets.size(), 6u);
    std::vector<int> drawn;
    dectree_utils::get_random_subset_with_replacement(drawn, std::vector<int>{0, 1, 2, 3, 4}, 5);
    std::vector<int> values(5, 0);
    for (int i = 0; i < 12000 / 5; ++i) {
        dectree_utils::get_random_subset_with_replacement(drawn, std::vector<int>{0, 1, 2, 3, 4}, 5);
        for (int v : drawn) ++values.at(static_cast<std::size_t>(v));
    }
    std::ostringstream args;
    for (const auto& entry : subsets) args << entry.second << " ";
    args << "|";
    for (int count : values) args << " " << count;
    const std::string output = test_support::runPython(R"(
import sys
from scipy.stats import chisquare
left, right = " ".join(sys.argv[1:]).split("|")
print("subsets", chisquare([int(x) for x in left.split()]).pvalue)
print("draws", chisquare([int(x) for x in right.split()]).pvalue)
)",
                                                       {args.str()});
    const auto p = test_support::parseKeyedNumbers(output);
    ASSERT_EQ(p.count("subsets"), 1u) << output;
    ASSERT_EQ(p.count("draws"), 1u) << output;
    // No seed is set in this test. Even a uniform sampler falls below 0.001 about once in a
    // thousand runs, so a single rare failure of one check can be chance, while repeated ones are
    // not.
    EXPECT_GT(p.at("subsets").at(0), 0.001);
    EXPECT_GT(p.at("draws").at(0), 0.001);
}
