// The fixture writer of the whole-process runs: its default output is the
// one the existing runs were written against, and what it writes with every
// option is read back by the engine's streaming DyNetML reader as meant.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/model/network.h"
#include "kelvra/xml/attribute_types.h"
#include "report_run_support.h"

namespace {

using namespace report_run;
using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

Net read(const std::string& xml)
{
    Net net;
    CDynetmlSaxReaderT<Net> reader;
    reader.initialize(net.loadOptions, net);
    std::istringstream in(xml);
    reader.parse(in);
    return net;
}

// The edges of a graph as "(row,col)=value".
std::string edges(const Net::GraphsConstIterator& g)
{
    std::ostringstream out;
    for (int r = 0; r < g->rows(); ++r)
        for (int c = 0; c < g->cols(); ++c)
            if (g->isEdge(r, c)) out << "(" << r << "," << c << ")=" << (*g)(r, c) << " ";
    return out.str();
}

// Node n's values of every attribute column, as "name(type,single)=v;v;".
std::string nodeValues(const CNodeSet& set, int n)
{
    std::string out;
    for (const auto& column : set.nodeAttributes) {
        out += std::string(column.first.name) + "(" + kvr::xml::getAttributeTypeString(column.first.type) + "," +
               (column.first.singleValued ? "single" : "multi") + ")=";
        for (const std::string& v : column.second.getValuesAsStrings(n)) out += v + ";";
        out += " ";
    }
    return out;
}

TEST(DynetmlFixtureWriter, DefaultsKeepTheFormerOutput)
{
    // The text written before the options existed, for a valued and a
    // binary graph.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"n\"><nodes>"
        "<nodeclass type=\"agent\" id=\"agent\"><node id=\"a\"/><node id=\"b\"/></nodeclass>"
        "<nodeclass type=\"task\" id=\"task\"><node id=\"t\"/></nodeclass></nodes><networks>"
        "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"g\" "
        "isDirected=\"true\" isBinary=\"false\" allowSelfLoops=\"false\">"
        "<link source=\"a\" target=\"b\" value=\"2.5\"/></network>"
        "<network sourceType=\"agent\" source=\"agent\" targetType=\"task\" target=\"task\" id=\"at\" "
        "isDirected=\"true\" isBinary=\"true\" allowSelfLoops=\"false\">"
        "<link source=\"b\" target=\"t\"/></network></networks></MetaNetwork></DynamicNetwork>\n";
    EXPECT_EQ(dynetmlXml("n", {{"agent", {"a", "b"}}, {"task", {"t"}}},
                         {{"g", "agent", "agent", {{"a", "b"}}, {2.5f}}, {"at", "agent", "task", {{"b", "t"}}}}),
              expected);
}

TEST(DynetmlFixtureWriter, EveryOptionReadsBackAsWritten)
{
    // Ids carrying markup and every character that needs escaping.
    const std::string markup = "<img src=x onerror=\"document.title='pwned'\">";
    const std::string amp = "R&D \"lab\"\t'x'";
    NodeClass people{"agent", {"a", markup, "c"}, "people"};
    people.attributes = {
        {"team", "categoryText", true, {{"a", {"red"}}, {markup, {"<b>blue</b>"}}}},
        {"age", "number", true, {{"a", {"31"}}, {"c", {"40"}}}},
        {"skill", "text", false, {{"a", {"x", "y & z"}}, {"c", {"w"}}}},
    };
    people.sources = {"survey"};
    GraphSpec friends{"friends", "people", "people", {{"a", markup}, {"c", "c"}}};
    friends.directed = false;
    friends.selfLoops = true;
    friends.sources = {"survey"};
    NetworkExtras extras;
    extras.sources = {"survey", amp};
    extras.properties = {{"region", "text", amp}, {"year", "number", "2025"}};
    const Net net = read(dynetmlXml("net<1>", {people, {"task", {"t&1"}}},
                                    {friends, {"does", "people", "task", {{markup, "t&1"}}}}, extras));

    EXPECT_EQ(net.id, "net<1>");
    ASSERT_EQ(net.sources.sources.size(), 2u);
    EXPECT_EQ(net.sources.sources[1].name, amp);
    ASSERT_EQ(net.properties.size(), 2u);
    EXPECT_EQ(std::string(net.properties.begin()->name), "region");
    EXPECT_EQ(net.properties.begin()->data.text, amp);

    const auto set = net.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("agent"), "people"), true);
    ASSERT_EQ(set->nodeIds.size(), 3u);
    EXPECT_EQ(std::string(set->nodeIds[1]), markup);
    EXPECT_EQ(set->sourceIndices.indices, std::vector<int>{0});
    // Columns in name order; a node without a value of the category column
    // holds its empty category.
    EXPECT_EQ(nodeValues(*set, 0), "age(number,single)=31; skill(text,multi)=x;y & z; team(categoryText,single)=red; ");
    EXPECT_EQ(nodeValues(*set, 1), "age(number,single)= skill(text,multi)= team(categoryText,single)=<b>blue</b>; ");
    EXPECT_EQ(nodeValues(*set, 2), "age(number,single)=40; skill(text,multi)=w; team(categoryText,single)=; ");

    ASSERT_EQ(net.graphs.size(), 2u);
    const auto undirected = net.graphs.begin();
    EXPECT_EQ(undirected->id.type.source.id, "people");
    EXPECT_EQ(undirected->id.type.source.type, "agent");
    EXPECT_TRUE(undirected->matrixProperties.symmetric);
    EXPECT_TRUE(undirected->matrixProperties.diagonal);
    EXPECT_TRUE(undirected->matrixProperties.binary);
    EXPECT_EQ(undirected->sources.indices, std::vector<int>{0});
    // An undirected link gives both directions; c-c is the self-loop.
    EXPECT_EQ(edges(undirected), "(0,1)=1 (1,0)=1 (2,2)=1 ");
    const auto does = std::next(undirected);
    EXPECT_EQ(does->id.type.target.type, "task");
    EXPECT_FALSE(does->matrixProperties.symmetric);
    // Written allowSelfLoops="false", read as a graph between two node sets,
    // whose cell (i, i) is an ordinary link.
    EXPECT_TRUE(does->matrixProperties.diagonal);
    EXPECT_EQ(edges(does), "(1,0)=1 ");
}

TEST(DynetmlFixtureWriter, ControlCharactersBecomeReferences)
{
    EXPECT_EQ(xmlAttribute(std::string("a\tb\nc&'") + '\x01'), "a&#x09;b&#x0A;c&amp;&apos;&#x01;");
}

}  // namespace
