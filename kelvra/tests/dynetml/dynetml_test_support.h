/*
 * Gives a test a network to write, a folder to write it in and a check of what is read back.
 * richNetwork() builds the same content for whichever network type is asked for, and
 * expectSameNetwork() walks two networks side by side, passing properties and measures to the two
 * smaller comparisons. Edges are first flattened by edgesOf() into lists of one fixed order, so
 * that dense and sparse storage compare alike. Elements are matched by position, so a changed
 * order counts as a difference. Expected edge values go through sixDigits() first, because the
 * text form is shorter than a float.
 */
#pragma once
// Shared helpers of the DyNetML tests: a scratch folder, file reading, a
// richly filled network and a field-by-field network comparison that knows
// what the format does not carry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/string_utils.h"
#include "test_support/whole_file.h"

namespace dynetml_test {

using SparseNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using DenseNet = CNetworkT<CDenseGraphT<float, float> >;
using BoolNet = CNetworkT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;

// A fresh folder removed with everything in it at the end of the test.
class ScratchDir {
public:
    // mkdtemp replaces the X characters in place, so it needs a writable copy of the pattern. If
    // it fails, the constructor throws, the destructor does not run and there is no folder to
    // remove.
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvr-dynetml-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // The vector was filled from the string's characters alone, without the terminator that
        // mkdtemp needs.
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = buffer.data();
    }
    ~ScratchDir()
    {
        // The overload with an error code reports a failed removal there instead of throwing,
        // since an exception leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Joins the path without creating the file. The path is usable while this object lives, as the
    // folder goes with it.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order, so the names are sorted to let a test
        // compare them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& name) { return test_support::readWholeFile(name); }

// An empty result means that no kvr_exception was thrown or that its message was empty. Other
// exception types pass through to the test framework, and the context lines are not returned.
inline std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "";
}

// The type and id differ in case. expectSameNetwork() compares both as std::string, so a changed
// spelling shows up.
inline kvr::NodeSetID agentId() { return kvr::NodeSetID(kvr::NodeSetType("Agent"), "agent"); }
inline kvr::NodeSetID orgId() { return kvr::NodeSetID(kvr::NodeSetType("organization"), "Org"); }

// Two node sets with titles, node attributes (single numbers, text lists),
// sources on every level, typed and untyped properties, network and graph
// measures, and three graphs: directed, undirected on one node set, and
// undirected between the two node sets. Values avoid what the format does
// not carry (stored zeros, empty property values, node measures).
template <class NET>
NET richNetwork()
{
    NET net;
    net.id = "rich";
    net.date = "2024-02-29";

    // Both variables receive the index of their source in the adds below and are used further down
    // as references from nodes, node sets and graphs. The sources therefore have to be added
    // first.
    int twitter = -1;
    int news = -1;
    CSource source("twitter");
    // The address holds & and < >, which have to be escaped in XML and restored on reading.
    source.properties.add(CAttribute("url", AttributeType::URI, CData(std::string("http://x.org/?a=1&b=<2>"))));
    net.sources.add(source, twitter);
    net.sources.add(CSource("News Wire"), news);

    // Combines a two-byte UTF-8 character, quotes and a tab. An XML parser turns a literal tab
    // inside an attribute into a space, so it survives there just as a character reference.
    net.properties.add(CAttribute("region", AttributeType::TEXT, CData(std::string("N\xC3\xB6rth \"quoted\"\ttab"))));
    net.properties.add(CAttribute("count", AttributeType::NUMBER, CData(12.5)));
    net.properties.add(CAttribute("misc", CData(std::string("untyped value"))));

    CAttributeMeasure density(CMeasureIdentity("density"), CData(0.25));
    // The measure refers to its input graph by id, so it can name g1 before that graph is added
    // below.
    density.identity.input.graphs.insert(kvr::GraphID(agentId(), agentId(), "g1"));
    net.measures.add(density);
    net.measures.add(CAttributeMeasure(CMeasureIdentity("label"), CData(std::string("high"))));
    // An empty text is used for a measure here, while the properties avoid empty values.
    net.measures.add(CAttributeMeasure(CMeasureIdentity("blank"), CData(std::string(""))));

    CNodeSet agents(agentId(), 0);
    // The append order fixes the node indices: a is 0, b is 1, c is 2 and d is 3. Titles,
    // attributes, sources and edges below use these numbers.
    for (const char* id : {"a", "b", "c", "d"}) agents.append(kvr::string_lowercase(id));
    agents.properties.add(CAttribute("Node Title Property", AttributeType::CATEGORY_TEXT, true,
                                     CData(std::string("Node Label"))));
    agents.properties.add(CAttribute("kind", AttributeType::TEXT, CData(std::string("people"))));
    // Nodes 0 and 2 have titles while 1 and 3 have none, so both situations are compared. The
    // angle brackets need escaping as well.
    agents.setNodeTitle(0, "Alice <A>");
    agents.setNodeTitle(2, "Carol");
    agents.addNodeAttribute(0, CAttribute("age", AttributeType::NUMBER, true, CData(30.0)));
    agents.addNodeAttribute(2, CAttribute("age", AttributeType::NUMBER, true, CData(41.5)));
    // Node 0 gets three values under one name and node 3 gets a single one. The number of values
    // on a node therefore does not tell whether the column is single-valued; the flag has to be
    // carried along.
    for (const char* tag : {"x", "y", "z"})
        agents.addNodeAttribute(0, CAttribute("tags", AttributeType::TEXT, false, CData(std::string(tag))));
    agents.addNodeAttribute(3, CAttribute("tags", AttributeType::TEXT, false, CData(std::string("w"))));
    agents.sourceIndices.indices.push_back(news);
    agents.nodeSources.addSourceIndex(1, twitter);
    net.addNodeSet(agents);

    CNodeSet orgs(orgId(), 0);
    orgs.append(kvr::string_lowercase("o1"));
    orgs.append(kvr::string_lowercase("o2"));
    orgs.addNodeAttribute(1, CAttribute("size", AttributeType::CATEGORY_NUMBER, true, CData(3.0)));
    net.addNodeSet(orgs);

    auto g1 = net.addGraph(kvr::GraphID(agentId(), agentId(), "g1"), 4, 4);
    // Cells (0, 1) and (1, 0) hold different weights, 1 and 2.5, so a reader that mirrored this
    // directed graph would be noticed.
    g1->setEdge(0, 1, 1.0f);
    g1->setEdge(1, 0, 2.5f);
    g1->setEdge(2, 3, -3.0f);
    // Seven digits: written with six, the value comes back as 1234570. The edge is also a
    // self-loop.
    g1->setEdge(3, 3, 1234567.0f);
    g1->setEdge(3, 0, 0.1f);
    g1->matrixProperties.binary = false;
    g1->matrixProperties.diagonal = true;
    g1->sources.indices.push_back(twitter);
    g1->properties.add(CAttribute("weighting", AttributeType::TEXT, CData(std::string("yes"))));
    CAttributeMeasure graphMeasure(CMeasureIdentity("gm"), CData(0.5));
    g1->measures.add(graphMeasure);

    auto g2 = net.addGraph(kvr::GraphID(agentId(), agentId(), "g2"), 4, 4);
    g2->matrixProperties.symmetric = true;
    g2->matrixProperties.diagonal = false;
    // The mirrored cell is set by hand with the same weight, as the symmetric flag promises; the
    // pair (1, 3) is treated alike.
    g2->setEdge(0, 1, 4.0f);
    g2->setEdge(1, 0, 4.0f);
    g2->setEdge(2, 2, 1.0f);
    g2->setEdge(1, 3, 0.5f);
    g2->setEdge(3, 1, 0.5f);

    // Four agents by two organizations: row and column numbers refer to different node sets here,
    // so cell (2, 1) has no mirrored partner inside the matrix.
    auto g3 = net.addGraph(kvr::GraphID(agentId(), orgId(), "g3"), 4, 2);
    g3->matrixProperties.symmetric = true;
    g3->matrixProperties.binary = true;
    g3->setEdge(0, 0, 1.0f);
    // A weight of 7 under the binary flag. Flag and value are compared separately, so in a float
    // network a reader that turned the weight into 1 would be noticed.
    g3->setEdge(2, 1, 7.0f);
    return net;
}

// The edges of a graph as (row, column, value) in row order.
struct Edge {
    int row;
    int column;
    float value;
};

template <class G>
std::vector<Edge> edgesOf(const G& graph)
{
    std::vector<Edge> edges;
    // Asks for each cell instead of using the storage's own iterators, which works for dense and
    // sparse graphs alike and gives both the same order. The cost grows with rows times columns,
    // which suits small test networks.
    for (int row = 0; row < graph.rows(); ++row)
        for (int column = 0; column < graph.cols(); ++column)
            if (graph.isEdge(row, column)) edges.push_back({row, column, static_cast<float>(graph(row, column))});
    return edges;
}

// The value that survives being written with six significant digits.
inline float sixDigits(float value) { return static_cast<float>(std::strtod(kvr::util::toString<float>(value).c_str(), nullptr)); }

inline void expectSameAttributes(const CAttributeCollectionT<CAttribute>& expected,
                                 const CAttributeCollectionT<CAttribute>& actual, const std::string& where)
{
    // A fatal failure leaves just this helper, and the caller goes on with its next comparison. It
    // also keeps the loop from indexing past the shorter collection.
    ASSERT_EQ(expected.size(), actual.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::string(expected[i].name), std::string(actual[i].name)) << where;
        EXPECT_EQ(expected[i].type, actual[i].type) << where << " " << expected[i].name;
        EXPECT_EQ(expected[i].data.isNumber, actual[i].data.isNumber) << where << " " << expected[i].name;
        EXPECT_EQ(expected[i].data.text, actual[i].data.text) << where << " " << expected[i].name;
    }
}

inline void expectSameMeasures(const CAttributeCollectionT<CAttributeMeasure>& expected,
                               const CAttributeCollectionT<CAttributeMeasure>& actual, const std::string& where)
{
    ASSERT_EQ(expected.size(), actual.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CAttributeMeasure& e = expected[i];
        const CAttributeMeasure& a = actual[i];
        EXPECT_EQ(std::string(e.identity.name), std::string(a.identity.name)) << where;
        EXPECT_EQ(e.identity.input.graphs.size(), a.identity.input.graphs.size()) << where;
        auto ai = a.identity.input.graphs.begin();
        for (const kvr::GraphID& input : e.identity.input.graphs) {
            // A differing count above is recorded without stopping, so the shorter input list may
            // end first; this keeps the iterator from being read at its end.
            if (ai == a.identity.input.graphs.end()) break;
            EXPECT_EQ(input.toStringWithType(), ai->toStringWithType()) << where;
            EXPECT_EQ(input.type.source.type, ai->type.source.type) << where;
            ++ai;
        }
        EXPECT_EQ(e.data.isNumber, a.data.isNumber) << where << " " << e.identity.name;
        // Numbers get a relative tolerance: 0.25 may be off by 2.5e-7, while an expected 0 has to
        // match exactly. Texts, including the empty one, have to be equal.
        if (e.data.isNumber)
            EXPECT_NEAR(e.data.number, a.data.number, 1e-6 * std::fabs(e.data.number)) << where;
        else
            EXPECT_EQ(e.data.text, a.data.text) << where;
    }
}

template <class NET>
void expectSameNetwork(const NET& expected, const NET& actual)
{
    EXPECT_EQ(expected.id, actual.id);
    EXPECT_EQ(expected.date, actual.date);
    expectSameAttributes(expected.properties, actual.properties, "network properties");
    expectSameMeasures(expected.measures, actual.measures, "network measures");

    ASSERT_EQ(expected.sources.sources.size(), actual.sources.sources.size());
    for (std::size_t i = 0; i < expected.sources.sources.size(); ++i) {
        EXPECT_EQ(expected.sources.sources[i].name, actual.sources.sources[i].name);
        expectSameAttributes(expected.sources.sources[i].properties, actual.sources.sources[i].properties, "source");
    }

    ASSERT_EQ(expected.nodeSets.size(), actual.nodeSets.size());
    // Advances in step with the loop over the expected node sets. The size check just before keeps
    // it within the list.
    auto an = actual.nodeSets.begin();
    for (const CNodeSet& e : expected.nodeSets) {
        const CNodeSet& a = *an++;
        const std::string where = "node set " + e.id.toString();
        EXPECT_EQ(std::string(e.id.id), std::string(a.id.id)) << where;
        EXPECT_EQ(std::string(e.id.type), std::string(a.id.type)) << where;
        ASSERT_EQ(e.nodeIds.size(), a.nodeIds.size()) << where;
        for (std::size_t i = 0; i < e.nodeIds.size(); ++i) {
            EXPECT_EQ(std::string(e.nodeIds[i]), std::string(a.nodeIds[i])) << where;
            EXPECT_EQ(e.getNodeTitle(static_cast<int>(i)), a.getNodeTitle(static_cast<int>(i))) << where;
            EXPECT_EQ(e.nodeSources.get(static_cast<int>(i)).indices, a.nodeSources.get(static_cast<int>(i)).indices)
                << where;
        }
        expectSameAttributes(e.properties, a.properties, where);
        // Source references are compared as plain indices. This is meaningful because the source
        // lists were already found equal, name by name and in the same order.
        EXPECT_EQ(e.sourceIndices.indices, a.sourceIndices.indices) << where;

        ASSERT_EQ(e.nodeAttributes.attributes.size(), a.nodeAttributes.attributes.size()) << where;
        auto ac = a.nodeAttributes.begin();
        for (const auto& column : e.nodeAttributes) {
            const auto& other = *ac++;
            EXPECT_EQ(std::string(column.first.name), std::string(other.first.name)) << where;
            EXPECT_EQ(column.first.type, other.first.type) << where << " " << column.first.name;
            EXPECT_EQ(column.first.singleValued, other.first.singleValued) << where << " " << column.first.name;
            // Nodes without a value are asked too, so a value that moved to another node is
            // noticed on both of them.
            for (int node = 0; node < static_cast<int>(e.nodeIds.size()); ++node)
                EXPECT_EQ(column.second.getValuesAsStrings(node), other.second.getValuesAsStrings(node))
                    << where << " " << column.first.name << " node " << node;
        }
    }

    ASSERT_EQ(expected.graphs.size(), actual.graphs.size());
    auto ag = actual.graphs.begin();
    for (const auto& e : expected.graphs) {
        const auto& a = *ag++;
        const std::string where = "graph " + e.id.toStringWithType();
        EXPECT_EQ(e.id.toStringWithType(), a.id.toStringWithType());
        EXPECT_EQ(e.matrixProperties.symmetric, a.matrixProperties.symmetric) << where;
        EXPECT_EQ(e.matrixProperties.diagonal, a.matrixProperties.diagonal) << where;
        EXPECT_EQ(e.matrixProperties.binary, a.matrixProperties.binary) << where;
        EXPECT_EQ(e.sources.indices, a.sources.indices) << where;
        expectSameAttributes(e.properties, a.properties, where);
        expectSameMeasures(e.measures, a.measures, where);
        ASSERT_EQ(e.rows(), a.rows()) << where;
        ASSERT_EQ(e.cols(), a.cols()) << where;
        const std::vector<Edge> ee = edgesOf(e);
        const std::vector<Edge> ae = edgesOf(a);
        ASSERT_EQ(ee.size(), ae.size()) << where;
        for (std::size_t i = 0; i < ee.size(); ++i) {
            EXPECT_EQ(ee[i].row, ae[i].row) << where;
            EXPECT_EQ(ee[i].column, ae[i].column) << where;
            // Just the expected side is rounded. The value read back has to equal the rounded one
            // exactly, so 1234567 is expected as 1234570.
            EXPECT_EQ(sixDigits(ee[i].value), ae[i].value) << where;
        }
    }
}

}  // namespace dynetml_test
