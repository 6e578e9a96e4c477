// The streaming DyNetML reader: element synonyms, link values, the text
// program's variant of the format, the load switches, and one fixture per
// error path (testdata/dynetml/errors). Expected values are worked by hand
// from the fixtures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dynetml_test_support.h"
#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/xml/attribute_types.h"
#include "test_support/python_runner.h"

namespace {

using SparseNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using DenseNet = CNetworkT<CDenseGraphT<float, float> >;

std::string fixture(const std::string& name)
{
    return std::string(VELK_TESTDATA_DIR) + "/dynetml/" + name;
}

template <class NET>
void loadFile(const std::string& file, NET& net)
{
    CDynetmlSaxReaderT<NET> reader;
    reader.initialize(net.loadOptions, net);
    reader.parse(file);
}

template <class NET>
void loadText(const std::string& text, NET& net)
{
    CDynetmlSaxReaderT<NET> reader;
    reader.initialize(net.loadOptions, net);
    std::istringstream in(text);
    reader.parse(in);
}

// The message and every context line of an exception.
std::vector<std::string> messages(const kvr_exception& e)
{
    std::vector<std::string> all{e.what()};
    all.insert(all.end(), e.context().begin(), e.context().end());
    return all;
}

std::string str(const kvr::string_lowercase& s) { return std::string(s); }

void dumpAttributes(std::ostream& out, const CAttributeCollectionT<CAttribute>& attributes)
{
    for (const CAttribute& a : attributes)
        out << " [" << str(a.name) << ' ' << kvr::xml::getAttributeTypeString(a.type) << ' ' << a.singleValued << ' '
            << a.data.isNumber << ' ' << a.data.text << ']';
}

void dumpMeasures(std::ostream& out, const CAttributeCollectionT<CAttributeMeasure>& measures)
{
    for (const CAttributeMeasure& m : measures) {
        out << " [" << str(m.identity.name);
        for (const kvr::GraphID& g : m.identity.input.graphs)
            out << " in(" << g.type.source.type << '/' << g.type.source.id << ',' << g.type.target.type << '/'
                << g.type.target.id << ',' << g.id << ')';
        out << " = " << m.data.number << ']';
    }
}

// Everything the reader can fill, as text, so that two networks compare with
// a readable difference.
template <class NET>
std::string dump(const NET& net)
{
    std::ostringstream out;
    out << "network " << net.id << " date " << net.date << "\n properties";
    dumpAttributes(out, net.properties);
    out << "\n measures";
    dumpMeasures(out, net.measures);
    out << '\n';
    for (const CSource& s : net.sources.sources) {
        out << " source " << s.name;
        dumpAttributes(out, s.properties);
        out << '\n';
    }
    for (const CNodeSet& ns : net.nodeSets) {
        out << " nodeset " << ns.id.type << '/' << ns.id.id << " sources";
        for (int i : ns.sourceIndices.indices) out << ' ' << i;
        out << " properties";
        dumpAttributes(out, ns.properties);
        out << '\n';
        for (std::size_t n = 0; n < ns.nodeIds.size(); ++n) {
            out << "  node " << ns.nodeIds[n] << " sources";
            for (int i : ns.nodeSources.get(static_cast<int>(n)).indices) out << ' ' << i;
            for (const auto& column : ns.nodeAttributes) {
                out << " " << str(column.first.name) << '(' << kvr::xml::getAttributeTypeString(column.first.type)
                    << ',' << column.first.singleValued << ")=";
                for (const std::string& v : column.second.getValuesAsStrings(static_cast<int>(n))) out << v << ';';
            }
            for (const auto& m : ns.nodeMeasures.measures)
                out << " measure " << str(m.first.name) << '=' << m.second[n];
            out << '\n';
        }
    }
    for (const auto& g : net.graphs) {
        out << " graph " << g.id.type.source.id << " x " << g.id.type.target.id << " : " << g.id.id << " size "
            << g.rows() << 'x' << g.cols() << " symmetric " << g.matrixProperties.symmetric << " diagonal "
            << g.matrixProperties.diagonal << " binary " << g.matrixProperties.binary << " sources";
        for (int i : g.sources.indices) out << ' ' << i;
        out << " properties";
        dumpAttributes(out, g.properties);
        out << " measures";
        dumpMeasures(out, g.measures);
        out << "\n  edges";
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                if (g.isEdge(r, c)) out << " (" << r << ',' << c << ")=" << g(r, c);
        out << '\n';
    }
    return out.str();
}

// The expected reading of synonyms_metanetwork.xml, worked out by hand: the
// trimmed node " a ", the repeat "A" dropped with its property, the source
// reference "Twitter" ignored (names are exact), the undirected graph g
// mirrored, the zero link of "ak" not stored, the measure outside a
// "measures" container dropped.
const char* const EXPECTED_MAIN =
    "network n date 2020-01-01\n"
    " properties [label text 0 0 first & <best>] [weight number 1 1 2.5]\n"
    " measures [density in(agent/agent,agent/agent,g) = 0.25]\n"
    " source twitter [weight number 1 1 3]\n"
    " nodeset agent/agent sources 0 properties\n"
    "  node a sources 0 age(number,1)=30; Node Label(text,1)=Alice; tag(text,0)=x;y;\n"
    "  node b sources age(number,1)= Node Label(text,1)=; tag(text,0)=\n"
    "  node c sources age(number,1)= Node Label(text,1)=; tag(text,0)=\n"
    " nodeset knowledge/knowledge sources properties\n"
    "  node k1 sources\n"
    "  node k2 sources\n"
    " graph agent x agent : g size 3x3 symmetric 1 diagonal 1 binary 0 sources 0 properties [weight number 1 1 1]"
    " measures [density = 0.5]\n"
    "  edges (0,1)=2 (1,0)=2 (1,1)=1\n"
    " graph agent x knowledge : ak size 3x2 symmetric 0 diagonal 1 binary 0 sources properties measures\n"
    "  edges (0,1)=-2\n";

template <class NET>
class DynetmlSaxReaderTyped : public ::testing::Test {};

using NetworkTypes = ::testing::Types<SparseNet, DenseNet>;
TYPED_TEST_SUITE(DynetmlSaxReaderTyped, NetworkTypes);

}  // namespace

TYPED_TEST(DynetmlSaxReaderTyped, ReadsEveryPartOfTheMetaNetwork)
{
    TypeParam net;
    loadFile(fixture("synonyms_metanetwork.xml"), net);
    EXPECT_EQ(dump(net), EXPECTED_MAIN);
}

TYPED_TEST(DynetmlSaxReaderTyped, SynonymsReadTheSame)
{
    TypeParam plain, synonyms;
    loadFile(fixture("synonyms_metanetwork.xml"), plain);
    loadFile(fixture("synonyms_metamatrix.xml"), synonyms);
    EXPECT_EQ(dump(synonyms), dump(plain));
}

TYPED_TEST(DynetmlSaxReaderTyped, LinkValues)
{
    TypeParam net;
    loadText(R"(<MetaNetwork id="v"><nodes>
<nodeclass type="agent" id="p"><node id="a"/><node id="b"/><node id="c"/><node id="d"/><node id="e"/></nodeclass>
<nodeclass type="knowledge" id="k"><node id="k0"/><node id="k1"/></nodeclass>
</nodes><networks>
<network sourceType="agent" source="p" targetType="agent" target="p" id="g">
<link source="C" target="A" value="1e-1"/>
<link source="a" target="b" value="0"/>
<link source="a" target="c"/>
<link source="a" target="d" value="-2"/>
<link source="a" target="e" value=""/>
<link source="b" target="a" value="abc"/>
<link source="b" target="c" value="5"/>
<link source="b" target="c" value="7"/>
<link source="b" target="d" value="true"/>
<link source="b" target="e" value="2.5kg"/>
</network>
<network sourceType="agent" source="p" targetType="knowledge" target="k" id="bimodal" isDirected="false">
<link source="a" target="k1" value="4"/>
</network>
</networks></MetaNetwork>)",
             net);
    ASSERT_EQ(net.graphs.size(), 2u);
    const auto& g = net.graphs.front();
    // "0" and "abc" (no leading number) give no edge; absent and empty give
    // 1; "true" 1; a later link replaces; a leading number is taken; node ids
    // ignore case.
    const struct {
        int row, col;
        float value;
    } expected[] = {{0, 2, 1}, {0, 3, -2}, {0, 4, 1}, {1, 2, 7}, {1, 3, 1}, {1, 4, 2.5f}, {2, 0, 0.1f}};
    int count = 0;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) count += g.isEdge(r, c) ? 1 : 0;
    EXPECT_EQ(count, 7);
    for (const auto& e : expected) {
        EXPECT_TRUE(g.isEdge(e.row, e.col)) << e.row << ',' << e.col;
        EXPECT_FLOAT_EQ(g(e.row, e.col), e.value) << e.row << ',' << e.col;
    }
    // Undirected between two node sets: not mirrored.
    const auto& b = net.graphs.back();
    EXPECT_TRUE(b.matrixProperties.symmetric);
    EXPECT_TRUE(b.isEdge(0, 1));
    EXPECT_FLOAT_EQ(b(0, 1), 4);
    EXPECT_FALSE(b.isEdge(1, 0));
}

TYPED_TEST(DynetmlSaxReaderTyped, TextProgramVariant)
{
    TypeParam net;
    loadFile(fixture("text_program.xml"), net);
    EXPECT_EQ(dump(net),
              "network texts date \n"
              " properties [created date 0 0 2021-03-04] [documents number 0 1 12]\n"
              " measures\n"
              " nodeset agent/agent sources properties\n"
              "  node x sources count(number,0)=4; Node Label(text,1)=Smith & Sons; quote(text,0)=\"yes\";\n"
              "  node y sources count(number,0)= Node Label(text,1)=; quote(text,0)=\n"
              " nodeset knowledge/concept sources properties\n"
              "  node k sources\n"
              " graph agent x concept : agent x concept size 2x1 symmetric 0 diagonal 1 binary 0 sources properties "
              "measures\n"
              "  edges (0,0)=3 (1,0)=1\n");
}

TEST(DynetmlSaxReader, NodeIdTable)
{
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "agent"), 0);
    for (int i = 0; i < 1000; ++i) nodes.append(kvr::string_lowercase("Node" + std::to_string(i)));
    nodes.append(kvr::string_lowercase("NODE7"));  // a repeat ignoring case keeps the first position
    kvr::dynetml::NodeIdTable table;
    EXPECT_EQ(table.find("node1"), -1);
    table.build(nodes);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(table.find("node" + std::to_string(i)), i);
        ASSERT_EQ(table.find("NODE" + std::to_string(i)), i);
    }
    EXPECT_EQ(table.find("node1000"), -1);
    EXPECT_EQ(table.find(""), -1);
    EXPECT_EQ(table.find("node 1"), -1);
    // Nodes appended after the table was built are not found.
    nodes.append(kvr::string_lowercase("late"));
    EXPECT_EQ(table.find("late"), -1);
    table.clear();
    EXPECT_EQ(table.find("node1"), -1);
}

TEST(DynetmlSaxReader, NodeIdTableFindOrAddGrowsWithTheNodeSet)
{
    // Filled the way the reader fills it: each new id is appended right after
    // the table took it; repeats ignoring case give the first position, also
    // after the table has grown several times.
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "agent"), 0);
    kvr::dynetml::NodeIdTable table;
    table.build(nodes);
    for (int i = 0; i < 3000; ++i) {
        const std::string id = "Node" + std::to_string(i);
        ASSERT_EQ(table.findOrAdd(id), -1) << id;
        nodes.append(kvr::string_lowercase(id));
        if (i % 7 == 0) {
            ASSERT_EQ(table.findOrAdd("NODE" + std::to_string(i / 2)), i / 2);
        }
    }
    ASSERT_EQ(nodes.nodeIds.size(), 3000u);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(table.find("nOdE" + std::to_string(i)), i);
    EXPECT_EQ(table.find("node3000"), -1);
    kvr::dynetml::NodeIdTable unbuilt;
    EXPECT_THROW(unbuilt.findOrAdd("a"), kvr_exception);
}

TEST(DynetmlSaxReader, NodeIdTableComparesWholeIdsIgnoringAsciiCaseOnly)
{
    // Ids up to sixteen bytes are matched inside the table, longer ones
    // against the node set: both must fold A-Z only and compare every byte.
    const std::vector<std::string> ids = {
        "abcdefgh", "abcdefghX", "abcdefghY", "Agent_Number_000123",  "Agent_Number_000124",
        "@[`{",     "\xC3\x84",  "\xC3\xA4",  std::string("a\0b", 3), "a",
        "",         "abcdefghijklmnop", "abcdefghijklmnopQ"};
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "agent"), 0);
    for (const auto& id : ids) nodes.append(kvr::string_lowercase(id));
    kvr::dynetml::NodeIdTable table;
    table.build(nodes);
    struct Case {
        std::string id;
        int position;
    };
    const Case cases[] = {
        {"ABCDEFGH", 0},
        {"abcdefghx", 1},
        {"ABCDEFGHY", 2},
        {"agent_number_000123", 3},
        {"AGENT_NUMBER_000124", 4},
        {"@[`{", 5},
        {"`{@[", -1},
        {"\xC3\x84", 6},
        {"\xC3\xA4", 7},
        {std::string("A\0B", 3), 8},
        {"A", 9},
        {"", 10},
        {"abcdefg", -1},
        {"abcdefghZ", -1},
        {"Agent_Number_000125", -1},
        {std::string("a\0", 2), -1},
        {"ABCDEFGHIJKLMNOP", 11},
        {"abcdefghijklmnoq", -1},
        {"abcdefghijklmnopq", 12},
        {"abcdefghijklmnopR", -1},
        {"abcdefghijklmno", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(table.find(c.id), c.position) << c.id;
}

TEST(DynetmlSaxReader, LinksWithinAndAcrossNodeSets)
{
    // One network inside a node set (both ends from one table) and one from it
    // to another node set, with long ids and ids differing only in case.
    const std::string xml =
        "<DynamicNetwork><MetaNetwork id=\"m\"><nodes>"
        "<nodeclass type=\"agent\" id=\"agent\"><node id=\"Agent_Number_0001\"/><node id=\"b\"/>"
        "<node id=\"agent_number_0001\"/></nodeclass>"
        "<nodeclass type=\"task\" id=\"task\"><node id=\"t\"/><node id=\"Task_Number_0002\"/></nodeclass>"
        "</nodes><networks>"
        "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"aa\" "
        "isDirected=\"true\"><link source=\" b \" target=\"AGENT_NUMBER_0001\" value=\"2\"/></network>"
        "<network sourceType=\"agent\" source=\"agent\" targetType=\"task\" target=\"task\" id=\"at\" "
        "isDirected=\"true\"><link source=\"Agent_Number_0001\" target=\"task_number_0002\"/>"
        "<link source=\"b\" target=\"b\"/></network>"
        "</networks></MetaNetwork></DynamicNetwork>";
    SparseNet net;
    CDynetmlSaxReaderT<SparseNet> reader;
    reader.initialize(net.loadOptions, net);
    std::istringstream in(xml);
    try {
        reader.parse(in);
        ADD_FAILURE() << "a target from the wrong node set was found";
    } catch (const kvr_exception& e) {
        EXPECT_THAT(messages(e), ::testing::Contains(std::string("Invalid target attribute for the link: b")));
    }
    ASSERT_EQ(net.nodeSets.front().nodeIds.size(), 2u);  // the repeat ignoring case is dropped
    ASSERT_EQ(net.graphs.size(), 2u);
    const auto& aa = net.graphs.front();
    ASSERT_EQ(aa.edges.row(1).size(), 1u);
    EXPECT_EQ(aa.edges.row(1).indexPtr()[0], 0);
    EXPECT_EQ(aa.edges.row(1).valuePtr()[0], 2.0f);
    const auto& at = net.graphs.back();
    ASSERT_EQ(at.edges.row(0).size(), 1u);
    EXPECT_EQ(at.edges.row(0).indexPtr()[0], 1);
}

TEST(DynetmlSaxReader, LoadSwitches)
{
    {
        SparseNet net;
        net.loadOptions.loadGraphs = false;
        loadFile(fixture("synonyms_metanetwork.xml"), net);
        EXPECT_EQ(net.nodeSets.size(), 2u);
        EXPECT_TRUE(net.graphs.empty());
        EXPECT_EQ(net.properties.size(), 2u);
        EXPECT_EQ(net.sources.sources.size(), 1u);
        EXPECT_EQ(net.measures.size(), 1u);
    }
    {
        SparseNet net;
        net.loadOptions.loadEdges = false;
        loadFile(fixture("synonyms_metanetwork.xml"), net);
        ASSERT_EQ(net.graphs.size(), 2u);
        EXPECT_TRUE(net.graphs.front().matrixProperties.symmetric);
        EXPECT_EQ(net.graphs.front().properties.size(), 1u);
        EXPECT_EQ(net.graphs.front().edges.nonZeros(), 0u);
        EXPECT_EQ(net.graphs.back().edges.nonZeros(), 0u);
    }
    {
        SparseNet net;
        net.loadOptions.loadMeasures = false;
        loadFile(fixture("synonyms_metanetwork.xml"), net);
        EXPECT_TRUE(net.measures.empty());
        EXPECT_TRUE(net.graphs.front().measures.empty());
    }
    {
        SparseNet net;
        net.loadOptions.loadSources = false;
        loadFile(fixture("synonyms_metanetwork.xml"), net);
        EXPECT_TRUE(net.sources.sources.empty());
        EXPECT_TRUE(net.graphs.front().sources.indices.empty());
        EXPECT_TRUE(net.nodeSets.front().sourceIndices.indices.empty());
    }
    {
        SparseNet net;
        net.loadOptions.loadProperties = false;
        loadFile(fixture("synonyms_metanetwork.xml"), net);
        EXPECT_TRUE(net.properties.empty());
        EXPECT_TRUE(net.graphs.front().properties.empty());
        // Only the title column remains.
        EXPECT_EQ(net.nodeSets.front().nodeAttributes.attributes.size(), 1u);
    }
}

TEST(DynetmlSaxReader, IdentitiesAndMeasuresTheEngineWrites)
{
    // An untyped attribute is written with type "unknown"; a text measure
    // with type "string", its value possibly empty or not a number.
    SparseNet net;
    loadText(R"(<DynamicNetwork><MetaNetwork id="m">
<propertyIdentities><propertyIdentity id="note" type="unknown" singleValued="false"/></propertyIdentities>
<sources/>
<property id="note" value="hello"/>
<measures>
<measure name="empty" type="string" value=""/>
<measure name="label" type="string" value="n/a"/>
<measure name="count" type="double" value="2"/>
</measures>
<nodes/><networks/>
</MetaNetwork></DynamicNetwork>)",
             net);
    ASSERT_EQ(net.properties.size(), 1u);
    EXPECT_EQ(net.properties[0].type, AttributeType::UNKNOWN);
    EXPECT_EQ(net.properties[0].data.text, "hello");
    EXPECT_FALSE(net.properties[0].data.isNumber);
    ASSERT_EQ(net.measures.size(), 3u);
    EXPECT_EQ(str(net.measures[0].identity.name), "count");
    EXPECT_TRUE(net.measures[0].data.isNumber);
    EXPECT_DOUBLE_EQ(net.measures[0].data.number, 2);
    EXPECT_FALSE(net.measures[1].data.isNumber);
    EXPECT_EQ(net.measures[1].data.text, "");
    EXPECT_FALSE(net.measures[2].data.isNumber);
    EXPECT_EQ(net.measures[2].data.text, "n/a");
}

TEST(DynetmlSaxReader, PropertyTypedByFirstUse)
{
    // A typed property without identity declares one for the untyped
    // properties after it; a second meta-network starts the network afresh.
    SparseNet net;
    loadText(R"(<MetaNetwork id="first"><nodes><nodeclass type="agent"/></nodes></MetaNetwork>
<MetaNetwork name="second" timePeriod="t1" date="d1">
<property id="size" type="number" value="3"/>
<property id="SIZE" value="4"/>
</MetaNetwork>)",
             net);
    EXPECT_EQ(net.id, "second");
    EXPECT_EQ(net.date, "t1");
    EXPECT_TRUE(net.nodeSets.empty());
    ASSERT_EQ(net.properties.size(), 2u);
    EXPECT_EQ(net.properties[1].type, AttributeType::NUMBER);
    EXPECT_DOUBLE_EQ(net.properties[1].data.number, 4);
}

// A link's target is looked up after the next tag is scanned: an unknown
// target is still the error told, with the link's context, when the tag
// after it is broken, and the links before it are kept.
TEST(DynetmlSaxReader, UnknownTargetComesBeforeTheNextTagsError)
{
    const std::string head =
        "<MetaNetwork id=\"m\"><nodes><nodeclass type=\"agent\" id=\"agent\"><node id=\"a\"/>"
        "<node id=\"b\"/></nodeclass></nodes><networks><network sourceType=\"agent\" source=\"agent\" "
        "targetType=\"agent\" target=\"agent\" id=\"g\" isDirected=\"true\">"
        "<link source=\"a\" target=\"b\"/><link source=\"b\" target=\"zz\"/>";
    for (const std::string& tail : {std::string("<link source=\"a"), std::string("</network>"), std::string()}) {
        SparseNet net;
        CDynetmlSaxReaderT<SparseNet> reader;
        reader.initialize(net.loadOptions, net);
        std::istringstream in(head + tail);
        try {
            reader.parse(in);
            ADD_FAILURE() << "no error before " << tail;
        } catch (const kvr_exception& e) {
            ASSERT_FALSE(e.context().empty());
            EXPECT_EQ(e.context().back(), "Invalid target attribute for the link: zz") << tail;
            EXPECT_THAT(messages(e), ::testing::Contains(std::string("Could not parse an edge of graph: g"))) << tail;
        }
        ASSERT_EQ(net.graphs.size(), 1u);
        EXPECT_TRUE(net.graphs.front().isEdge(0, 1)) << tail;
        EXPECT_FALSE(net.graphs.front().isEdge(1, 0)) << tail;
    }
}

TEST(DynetmlSaxReader, ErrorFixtures)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"duplicate_nodeset", "Found a duplicate nodeset: Agent"},
        {"missing_nodeset", "Network does not contain the nodeset: other"},
        {"link_bad_source", "Invalid source attribute for the link: x"},
        {"link_bad_source", "Could not parse an edge of graph: g"},
        {"link_bad_target", "Invalid target attribute for the link: zz"},
        {"network_without_id", "Element <network> does not contain an ID attribute."},
        {"node_without_id", "Element <node> does not contain a id attribute."},
        {"link_without_source", "Element <link> does not contain a source attribute."},
        {"identity_without_type", "Element <propertyIdentity> does not contain an attribute: type"},
        {"identity_unknown_type", "property identity has an unknown type: boolean"},
        {"identity_before_metanetwork", "CurrentAttributeIdentities is null"},
        {"identity_conflict", "Attribute w first has singleValued = true, but then singleValued = false"},
        {"property_untyped", "Attribute does not contain a type and is not already identified: color"},
        {"property_type_conflict", "Attribute age first has type = number, but then type = text"},
        {"property_before_metanetwork", "Element <property> is not inside a <MetaNetwork> element."},
        {"node_property_kind", "CData type dos not match the attribute type."},
        {"measure_without_name", "Element <measure> does not contain an attribute: name"},
        {"measure_without_value", "Element <measure> does not contain an attribute: value"},
        {"measure_bad_value", "could not parse the measure value: 1.5x"},
        {"input_outside_measure", "encountered an <input> element outside of a <measure> element."},
        {"input_without_id", "Element <input> does not contain an ID attribute."},
        {"close_empty_stack", "Stack is unexpectedly empty when trying to close the element: MetaNetwork"},
        {"close_mismatch", "Invalid stack: closing nodeclass, but expected something else."},
        {"node_outside_nodeclass", "Element <node> is not inside a <nodeclass> element."},
        {"link_outside_network", "Element <link> is not inside a <network> element."},
        {"network_redefined", "Found a duplicate network with other nodesets: G"},
        {"nodeclass_nested_network", "Could not add the node b because a network already uses the nodeset agent"},
    };
    for (const auto& c : cases) {
        SparseNet net;
        try {
            loadFile(fixture(std::string("errors/") + c.file + ".xml"), net);
            ADD_FAILURE() << c.file << ": no exception";
        } catch (const kvr_exception& e) {
            EXPECT_THAT(messages(e), ::testing::Contains(std::string(c.message))) << c.file;
        }
    }
}

TEST(DynetmlSaxReader, ErrorsOfStartTagsNameTheElement)
{
    SparseNet net;
    try {
        loadFile(fixture("errors/measure_bad_value.xml"), net);
        FAIL();
    } catch (const kvr_exception& e) {
        const std::vector<std::string> all = messages(e);
        EXPECT_THAT(all, ::testing::Contains(::testing::StartsWith("Could not parse the element: <measure")));
    }
}

TEST(DynetmlSaxReader, MissingFile)
{
    SparseNet net;
    try {
        loadFile(fixture("no_such_file.xml"), net);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_THAT(messages(e), ::testing::Contains(::testing::HasSubstr("Could not open the file: ")));
    }
}

// Ids that differ only in letter case are one node to the engine; the reader
// keeps the first and says which ids it merged: the first five pairs of a
// node set one per line, then how many more. Identical repeats are not told.
TEST(DynetmlSaxReader, MergedIdsThatDifferInCaseAreLogged)
{
    std::string agents;
    for (const char* id : {"bob", "Bob", "bob", "BOB", "x", "X"}) agents += std::string("<node id=\"") + id + "\"/>";
    std::string tasks;
    for (int i = 0; i < 8; ++i) tasks += "<node id=\"t" + std::to_string(i) + "\"/><node id=\"T" + std::to_string(i) + "\"/>";
    const std::string xml =
        "<DynamicNetwork><MetaNetwork id=\"m\"><nodes><nodeclass type=\"agent\" id=\"agent\">" + agents +
        "</nodeclass><nodeclass type=\"task\" id=\"task\">" + tasks +
        "</nodeclass><nodeclass type=\"resource\" id=\"resource\"><node id=\"r\"/></nodeclass></nodes><networks>"
        "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"aa\" "
        "isDirected=\"true\"><link source=\"Bob\" target=\"X\"/></network></networks></MetaNetwork></DynamicNetwork>";
    SparseNet net;
    ::testing::internal::CaptureStdout();
    loadText(xml, net);
    const std::string log = ::testing::internal::GetCapturedStdout();

    const std::string agent = "Node ids equal ignoring case in the nodeset agent: ";
    const std::string task = "Node ids equal ignoring case in the nodeset task: ";
    std::string expected = agent + "\"Bob\" was merged into \"bob\".\n" + agent + "\"BOB\" was merged into \"bob\".\n" +
                           agent + "\"X\" was merged into \"x\".\n";
    for (int i = 0; i < 5; ++i)
        expected += task + "\"T" + std::to_string(i) + "\" was merged into \"t" + std::to_string(i) + "\".\n";
    expected += task + "3 more pairs merged.\n";
    EXPECT_EQ(log, expected);

    // Hand-worked: bob, x / t0..t7 / r, and the link between the merged ids.
    ASSERT_EQ(net.nodeSets.size(), 3u);
    const std::vector<kvr::string_lowercase>& kept = net.nodeSets.front().nodeIds;
    EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.end()), (std::vector<std::string>{"bob", "x"}));
    EXPECT_EQ(std::next(net.nodeSets.begin())->nodeIds.size(), 8u);
    ASSERT_EQ(net.graphs.front().edges.row(0).size(), 1u);
    EXPECT_EQ(net.graphs.front().edges.row(0).indexPtr()[0], 1);
}

namespace {

// One line per graph: its id as stored, whether it is symmetric, and its
// edges with their values.
template <class NET>
std::string graphLines(const NET& net)
{
    std::ostringstream out;
    for (const auto& g : net.graphs) {
        out << std::string(g.id.id) << " symmetric " << g.matrixProperties.symmetric << ':';
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                if (g.isEdge(r, c)) out << " (" << r << ',' << c << ")=" << g(r, c);
        out << '\n';
    }
    return out.str();
}

std::string attributes(const CAttributeCollectionT<CAttribute>& list)
{
    std::ostringstream out;
    dumpAttributes(out, list);
    return out.str();
}

}  // namespace

// A network whose id matches an earlier one's ignoring ASCII letter case
// adds its links to that one, which keeps its id and flags (only the first
// network element of each case is directed); letters outside ASCII count as
// written (hand-worked from the byte values: "Ä" is C3 84 and
// "ä" C3 A4, the Kelvin sign E2 84 AA is not "K").
TEST(DynetmlSaxReader, NetworksAreFoundByIdIgnoringAsciiCaseOnly)
{
    const struct {
        std::vector<std::string> ids;  // of successive networks, the i-th with a link of value i + 1
        const char* graphs;
    } cases[] = {
        {{"Day1", "dAY1"}, "Day1 symmetric 0: (0,1)=2\n"},
        {{"g-1", "G-1", "g-2", "G-1"}, "g-1 symmetric 0: (0,1)=4\ng-2 symmetric 1: (0,1)=3 (1,0)=3\n"},
        {{"\xC3\x84" "1", "\xC3\xA4" "1"},
         "\xC3\x84" "1 symmetric 0: (0,1)=1\n\xC3\xA4" "1 symmetric 1: (0,1)=2 (1,0)=2\n"},
        {{"stra\xC3\x9F" "e", "STRASSE", "Strasse"},
         "stra\xC3\x9F" "e symmetric 0: (0,1)=1\nSTRASSE symmetric 1: (0,1)=3 (1,0)=3\n"},
        {{"K", "\xE2\x84\xAA", "k"}, "K symmetric 0: (0,1)=3\n\xE2\x84\xAA symmetric 1: (0,1)=2 (1,0)=2\n"},
        {{"@[`{", "`{@["}, "@[`{ symmetric 0: (0,1)=1\n`{@[ symmetric 1: (0,1)=2 (1,0)=2\n"},
        {{"series-of-days-number-00001A", "SERIES-OF-DAYS-NUMBER-00001a", "series-of-days-number-00001B"},
         "series-of-days-number-00001A symmetric 0: (0,1)=2\n"
         "series-of-days-number-00001B symmetric 1: (0,1)=3 (1,0)=3\n"},
    };
    for (const auto& c : cases) {
        std::string networks;
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            networks += "<network source=\"agent\" target=\"agent\" id=\"" + c.ids[i] + "\" isDirected=\"" +
                        (i == 0 ? "true" : "false") + "\"><link source=\"a\" target=\"b\" value=\"" +
                        std::to_string(i + 1) + "\"/></network>";
        SparseNet net;
        loadText("<MetaNetwork id=\"m\"><nodes><nodeclass type=\"agent\" id=\"agent\"><node id=\"a\"/>"
                 "<node id=\"b\"/></nodeclass></nodes><networks>" + networks + "</networks></MetaNetwork>",
                 net);
        EXPECT_EQ(graphLines(net), c.graphs) << c.ids.front();
    }
}

// The graphs a network held before the read are found too; a second
// meta-network starts afresh, its graphs, property lists and measures
// included (only the last is read).
TEST(DynetmlSaxReader, NetworkLookupCoversEarlierGraphsAndStartsAfreshWithEachMetaNetwork)
{
    SparseNet net;
    net.addNodeSet(kvr::NodeSetID(kvr::Agent, "agent"), 2);
    net.addGraph(kvr::GraphID(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Agent, "agent"), "Old"), 2, 2);
    loadText("<network source=\"agent\" target=\"agent\" id=\"OLD\"><link source=\"1\" target=\"2\"/></network>"
             "<network source=\"agent\" target=\"agent\" id=\"new\"><link source=\"2\" target=\"1\"/></network>",
             net);
    EXPECT_EQ(graphLines(net), "Old symmetric 0: (0,1)=1\nnew symmetric 0: (1,0)=1\n");

    SparseNet twice;
    const std::string meta =
        "<nodes><nodeclass type=\"agent\" id=\"agent\"><node id=\"a\"/><node id=\"b\"/></nodeclass></nodes>";
    loadText("<MetaNetwork id=\"1\"><property id=\"p\" type=\"text\" value=\"z\"/>"
             "<measures><measure name=\"first\" value=\"1\"/></measures>" + meta +
                 "<networks><network source=\"agent\" target=\"agent\" id=\"g\">"
                 "<property id=\"q\" type=\"text\" value=\"y\"/><property id=\"p\" value=\"x\"/>"
                 "<link source=\"a\" target=\"b\"/></network></networks></MetaNetwork>"
                 "<MetaNetwork id=\"2\"><property id=\"p\" type=\"text\" value=\"w\"/>"
                 "<measures><measure name=\"second\" value=\"2\"/></measures>" + meta +
                 "<networks><network source=\"agent\" target=\"agent\" id=\"G\">"
                 "<property id=\"p\" type=\"text\" value=\"v\"/><link source=\"b\" target=\"a\"/></network>"
                 "</networks></MetaNetwork>",
             twice);
    EXPECT_EQ(graphLines(twice), "G symmetric 0: (1,0)=1\n");
    EXPECT_EQ(attributes(twice.properties), " [p text 0 0 w]");
    EXPECT_EQ(attributes(twice.graphs.front().properties), " [p text 0 0 v]");
    std::ostringstream measures;
    dumpMeasures(measures, twice.measures);
    EXPECT_EQ(measures.str(), " [second = 2]");
}

// Hand-worked from the rule of the property lists: sorted by name ignoring
// ASCII case, names equal ignoring case in the order read, an entry equal in
// name and value to an earlier one left out (a number by its number: 2.0 is
// 2, -0 is 0, NaN equals nothing; a text as written). A network read in two
// parts has one list; an error leaves the lists read so far in order.
TEST(DynetmlSaxReader, PropertyListsSortedAsAddingOneByOne)
{
    const std::string head =
        "<MetaNetwork id=\"m\"><propertyIdentities><propertyIdentity id=\"c\" type=\"number\"/>"
        "</propertyIdentities><nodes><nodeclass type=\"agent\" id=\"agent\"><node id=\"a\"/></nodeclass></nodes>"
        "<networks><network source=\"agent\" target=\"agent\" id=\"g\">"
        "<property id=\"b\" type=\"text\" value=\"1\"/><property id=\"A\" type=\"text\" value=\"x\"/>"
        "<property id=\"\xC3\x84\" type=\"text\" value=\"u\"/>"
        "<properties><property id=\"a\" value=\"y\"/><property id=\"B\" value=\"1\"/></properties>"
        "<property id=\"c\" value=\"2\"/><property id=\"C\" value=\"2.0\"/><property id=\"c\" value=\"-0\"/>"
        "</network><network source=\"agent\" target=\"agent\" id=\"G\">"
        "<property id=\"c\" value=\"0\"/><property id=\"c\" value=\"nan\"/><property id=\"c\" value=\"nan\"/>"
        "<property id=\"a\" value=\"x\"/><property id=\"a\" value=\"X\"/><property id=\"\xC3\xA4\" type=\"text\" "
        "value=\"u\"/><property id=\"a\" value=\"\"/>";
    // Non-ASCII bytes sort before ASCII (the names compare as signed chars).
    const std::string expected =
        " [\xC3\x84 text 0 0 u] [\xC3\xA4 text 0 0 u] [A text 0 0 x] [a text 0 0 y] [a text 0 0 X] [b text 0 0 1]"
        " [c number 0 1 2] [c number 0 1 -0] [c number 0 1 nan] [c number 0 1 nan]";
    for (const std::string& tail : {std::string("</network></networks></MetaNetwork>"),
                                    std::string("<link source=\"a\" target=\"nobody\"/>")}) {
        SparseNet net;
        try {
            loadText(head + tail, net);
            EXPECT_EQ(tail.find("nobody"), std::string::npos) << "no error";
        } catch (const kvr_exception& e) {
            EXPECT_THAT(messages(e), ::testing::Contains(std::string("Invalid target attribute for the link: nobody")));
        }
        ASSERT_EQ(net.graphs.size(), 1u);
        EXPECT_EQ(attributes(net.graphs.front().properties), expected) << tail;
    }
}

// Identities by name ignoring ASCII case only: the first of a name stands
// and a later one must agree; a node set's identities are its own.
TEST(DynetmlSaxReader, IdentityScopesMatchNamesIgnoringAsciiCaseOnly)
{
    const std::string head = "<MetaNetwork id=\"m\"><nodes><nodeclass type=\"agent\" id=\"agent\">";
    const std::string tail = "</nodeclass></nodes></MetaNetwork>";
    const struct {
        const char* body;
        const char* columns;  // node a's columns, or the error
    } cases[] = {
        {"<propertyIdentities><propertyIdentity id=\"Size\" type=\"number\" singleValued=\"true\"/>"
         "</propertyIdentities><node id=\"a\"><property id=\"SIZE\" value=\"3\"/><property id=\"size\" value=\"4\"/>"
         "</node>",
         " SIZE(number,1)=4;"},  // the column is named as its first property
        {"<node id=\"a\"><property id=\"tag\" type=\"text\" value=\"x\"/><property id=\"TAG\" value=\"y\"/>"
         "<property id=\"Tag\" value=\"x\"/></node>",
         " tag(text,0)=x;y;x;"},
        {"<propertyIdentities><propertyIdentity id=\"\xC3\x84\" type=\"text\"/></propertyIdentities>"
         "<node id=\"a\"><property id=\"\xC3\xA4\" value=\"1\"/></node>",
         "Attribute does not contain a type and is not already identified: \xC3\xA4"},
        {"<propertyIdentities><propertyIdentity id=\"w\" type=\"text\"/><propertyIdentity id=\"W\" type=\"number\"/>"
         "</propertyIdentities>",
         "Attribute w first has type = text, but then type = number"},
        {"<node id=\"a\"><property id=\"n\" type=\"number\" value=\"1\"/><property id=\"N\" type=\"text\" "
         "value=\"2\"/></node>",
         "Attribute n first has type = number, but then type = text"},
        {"<propertyIdentities><propertyIdentity id=\"k\" type=\"number\"/></propertyIdentities></nodeclass>"
         "<nodeclass type=\"task\" id=\"task\"><node id=\"a\"><property id=\"K\" value=\"1\"/></node>",
         "Attribute does not contain a type and is not already identified: K"},
    };
    for (const auto& c : cases) {
        SparseNet net;
        std::string got;
        try {
            loadText(head + c.body + tail, net);
            std::ostringstream out;
            for (const auto& column : net.nodeSets.front().nodeAttributes) {
                out << ' ' << str(column.first.name) << '(' << kvr::xml::getAttributeTypeString(column.first.type)
                    << ',' << column.first.singleValued << ")=";
                for (const std::string& v : column.second.getValuesAsStrings(0)) out << v << ';';
            }
            got = out.str();
        } catch (const kvr_exception& e) {
            got = e.context().empty() ? e.what() : e.context().back();  // the first message
        }
        EXPECT_EQ(got, c.columns) << c.body;
    }
}

// The lists the reader fills hold what adding their properties one by one
// with CAttributeCollectionT::add (the model's rule, run here as the
// reference) leaves: some thousands of properties in a shuffled order, with
// names that differ in ASCII case or only outside ASCII, repeated names and
// values, numbers equal as numbers and NaN, on the meta-network, a node set,
// a network read in three parts and two sources (the first one's list is
// filled again after the second is declared).
TEST(DynetmlSaxReader, PropertyListsHoldWhatAddingOneByOneGives)
{
    const struct {
        const char* name;  // as declared; the properties use case variants of ASCII letters
        const char* type;
        AttributeType kind;
    } names[] = {{"alpha", "number", AttributeType::NUMBER},   {"beta", "text", AttributeType::TEXT},
                 {"gamma", "categoryText", AttributeType::CATEGORY_TEXT},
                 {"zeta", "integer", AttributeType::NUMBER},  {"\xC3\xA4", "text", AttributeType::TEXT},
                 {"\xC3\x84", "number", AttributeType::NUMBER}, {"\xC3\xA9mile", "date", AttributeType::DATE},
                 {"\xC3\x89mile", "categoryNumber", AttributeType::CATEGORY_NUMBER},
                 {"a b", "URI", AttributeType::URI},          {"x1", "text", AttributeType::TEXT},
                 {"_x", "number", AttributeType::NUMBER}};
    const std::vector<std::string> numbers = {"1", "1.0", "2", "-0", "0", "nan", "1e0", "3", "2.5x", ""};
    const std::vector<std::string> texts = {"v", "V", "w", "1", "x y", "", "1.0"};
    const std::vector<std::string> lists = {"meta", "nodeset", "graph", "s1", "s2"};

    std::mt19937 random(20240611);
    auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::map<std::string, CAttributeCollectionT<CAttribute>> expected;
    std::map<std::string, std::string> written;  // the property elements of each list, in order
    for (int i = 0; i < 6000; ++i) {
        const std::string& list = lists[pick(lists.size())];
        const auto& entry = names[pick(sizeof names / sizeof names[0])];
        std::string name = entry.name;
        for (char& ch : name)
            if (ch >= 'a' && ch <= 'z' && pick(2) == 0) ch = static_cast<char>(ch - 'a' + 'A');
        const bool number = entry.kind == AttributeType::NUMBER || entry.kind == AttributeType::CATEGORY_NUMBER;
        const std::string& value = number ? numbers[pick(numbers.size())] : texts[pick(texts.size())];
        written[list] += "<property id=\"" + name + "\" value=\"" + value + "\"/>\n";
        if (value.empty()) continue;  // declares nothing new and stores nothing
        CAttribute property(kvr::string_lowercase(name), entry.kind, false, CData());
        property.setData(value);
        expected[list].add(property);
    }
    auto part = [&written](const std::string& list, int k) {
        // The k-th of three parts of a list's elements, cut at line ends.
        const std::string& all = written[list];
        std::size_t begin = k == 0 ? 0 : all.find('\n', all.size() * k / 3) + 1;
        std::size_t end = k == 2 ? all.size() : all.find('\n', all.size() * (k + 1) / 3) + 1;
        return all.substr(begin, end - begin);
    };
    std::string identities;
    for (const auto& entry : names)
        identities += std::string("<propertyIdentity id=\"") + entry.name + "\" type=\"" + entry.type + "\"/>";
    const std::string network = "<network source=\"agent\" target=\"agent\" id=\"";
    const std::string xml =
        "<MetaNetwork id=\"m\"><propertyIdentities>" + identities + "</propertyIdentities><sources><source id=\"s1\">" +
        part("s1", 0) + part("s1", 1) + "</source><source id=\"s2\">" + written["s2"] + "</source><source id=\"s1\">" +
        part("s1", 2) + "</source></sources>" + part("meta", 0) + "<nodes><nodeclass type=\"agent\" id=\"agent\">" +
        written["nodeset"] + "<node id=\"a\"/></nodeclass></nodes><networks>" + network + "g\">" + part("graph", 0) +
        "</network>" + network + "G\">" + part("graph", 1) + "</network>" + network + "g\">" + part("graph", 2) +
        "</network></networks><properties>" + part("meta", 1) + "</properties>" + part("meta", 2) + "</MetaNetwork>";
    SparseNet net;
    loadText(xml, net);
    ASSERT_EQ(net.sources.sources.size(), 2u);
    ASSERT_EQ(net.graphs.size(), 1u);
    EXPECT_EQ(attributes(net.properties), attributes(expected["meta"]));
    EXPECT_EQ(attributes(net.nodeSets.front().properties), attributes(expected["nodeset"]));
    EXPECT_EQ(attributes(net.graphs.front().properties), attributes(expected["graph"]));
    EXPECT_EQ(attributes(net.sources.sources[0].properties), attributes(expected["s1"]));
    EXPECT_EQ(attributes(net.sources.sources[1].properties), attributes(expected["s2"]));
    // Each list was filled with some hundreds and kept fewer (the repeats).
    for (const std::string& list : lists) {
        EXPECT_GT(expected[list].size(), 50u) << list;
        EXPECT_LT(expected[list].size(), 1000u) << list;
    }
}

// A reference to a C0 control other than tab and the line ends, which XML
// does not allow and no save could write, is refused at load by its line
// (hand-counted; a stream has no file name to give), in an attribute value,
// in a tag over several lines and in text; tab, LF and CR references and
// U+0020 load as their characters.
TEST(DynetmlSaxReader, ControlCharacterReferencesAreRefusedByLine)
{
    const auto network = [](const std::string& node, const std::string& text) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"m\"><nodes>\n"
               "<nodeclass type=\"agent\" id=\"agent\"><node id=\"c\"/>\n<node\n id=\"" +
               node + "\"/>" + text + "</nodeclass></nodes></MetaNetwork></DynamicNetwork>\n";
    };
    const struct {
        const char* name;
        std::string text;
        const char* refusal;  // empty: loads, the second node's id decoded as `id`
        const char* id;
    } cases[] = {
        {"hexadecimal", network("a&#x1;b", ""), "line 5: the character U+0001 (written &#x1;) is not allowed in XML", ""},
        {"decimal, after a tab", network("&#9;&#31;", ""), "line 5: the character U+001F (written &#31;) is not allowed in XML", ""},
        {"in text", network("a", "\n<!-- x -->&#x0b;"), "line 6: the character U+000B (written &#x0b;) is not allowed in XML", ""},
        {"tab and line ends", network("a&#9;b&#xA;c&#13;d&#32;e", ""), "", "a\tb\nc\rd e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SparseNet net;
        std::string refusal;
        try {
            CDynetmlSaxReaderT<SparseNet> reader;
            reader.initialize(net.loadOptions, net);
            std::istringstream in(c.text);
            reader.parse(in);
        } catch (const kvr_exception& e) {
            const std::vector<std::string> all = messages(e);
            for (const std::string& line : all)
                if (line.find("is not allowed in XML") != std::string::npos) refusal = line;
            if (refusal.empty()) refusal = e.what();
        }
        EXPECT_EQ(refusal, c.refusal);
        if (*c.refusal == '\0') {
            ASSERT_EQ(net.nodeSets.size(), 1u);
            ASSERT_EQ(net.nodeSets.front().nodeIds.size(), 2u);
            EXPECT_EQ(str(net.nodeSets.front().nodeIds[1]), c.id);
        }
    }
}

namespace {

// What a load of the text gives: "" when it loads, else its message.
template <class NET>
std::string refusalOf(const std::string& text, const std::string& file = std::string())
{
    NET net;
    try {
        if (file.empty()) {
            loadText(text, net);
        } else {
            loadFile(file, net);
        }
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "";
}

// For each file of the command line, Python's expat over the file, and for
// "cuts" over every prefix of it that ends at a line end, with and without
// that line end: per input "<key>\tok", "<key>\tnone" (no element opened)
// or "<key>\t<expat's line>\t<the open element as the refusal names it>\t
// <its start line>", the innermost element that expat saw open when the
// input ran out, its "id" (or "name") attribute as expat decodes it.
const char* const kExpatCuts = R"PY(
import sys
import xml.parsers.expat as expat

def verdict(data):
    stack = []
    parser = expat.ParserCreate()
    def start(name, attributes):
        key = "id" if attributes.get("id") else ("name" if attributes.get("name") else "")
        shown = "<" + name + (' %s="%s"' % (key, attributes[key]) if key else "") + ">"
        stack.append((shown, parser.CurrentLineNumber))
    parser.StartElementHandler = start
    parser.EndElementHandler = lambda name: stack.pop()
    try:
        parser.Parse(data, True)
        return "ok"
    except expat.ExpatError as e:
        if e.code != expat.errors.codes[expat.errors.XML_ERROR_NO_ELEMENTS] or not stack:
            return "none" if not stack else "error " + expat.ErrorString(e.code)
        return "%d\t%s\t%d" % (e.lineno, stack[-1][0], stack[-1][1])

mode, paths = sys.argv[1], sys.argv[2:]
for path in paths:
    data = open(path, "rb").read()
    if mode == "whole":
        print(path + "\t" + verdict(data))
        continue
    lines = data.splitlines(keepends=True)
    for k in range(1, len(lines)):
        cut = b"".join(lines[:k])
        print("%d+\t%s" % (k, verdict(cut)))
        print("%d-\t%s" % (k, verdict(cut.rstrip(b"\r\n"))))
)PY";

// "<key>\t<rest>" lines by key.
std::map<std::string, std::string> expatVerdicts(const std::string& mode, const std::vector<std::string>& paths)
{
    std::vector<std::string> args{mode};
    args.insert(args.end(), paths.begin(), paths.end());
    std::istringstream out(test_support::runPython(kExpatCuts, args));
    std::map<std::string, std::string> verdicts;
    for (std::string line; std::getline(out, line);) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) verdicts[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return verdicts;
}

// The refusal that an expat verdict of a cut input stands for.
std::string cutShort(const std::string& file, const std::string& verdict)
{
    std::istringstream fields(verdict);
    std::string line, element, opened;
    std::getline(fields, line, '\t');
    std::getline(fields, element, '\t');
    std::getline(fields, opened, '\t');
    return file + ", line " + line + ": the file ends inside " + element + " (opened at line " + opened +
           "): it is cut short";
}

}  // namespace

// testdata/velk_e2e/path4.xml cut between two tags: after a link, after the
// <network> tag, after </nodes>, inside the node class, after </MetaNetwork>
// (the root still open), and after a link without its line end. Each is
// refused naming the innermost element still open (hand-read from the
// file), on the line where the input ends, which is the line Python's expat
// gives for the same cut ("no element found"); the whole file loads.
TYPED_TEST(DynetmlSaxReaderTyped, AFileCutBetweenTagsIsRefused)
{
    const std::string whole = dynetml_test::readFile(std::string(VELK_TESTDATA_DIR) + "/velk_e2e/path4.xml");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < whole.size();) {
        const std::size_t end = whole.find('\n', at);
        lines.push_back(whole.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
        at = end == std::string::npos ? whole.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), 21u);
    const struct {
        const char* name;
        std::size_t lines;  // the first lines kept
        bool lineEnd;       // the last one with its line end
        const char* refusal;
    } cases[] = {
        {"after a link", 15, true, "line 16: the file ends inside <network id=\"g\"> (opened at line 14)"},
        {"after <network>", 14, true, "line 15: the file ends inside <network id=\"g\"> (opened at line 14)"},
        {"after </nodes>", 12, true, "line 13: the file ends inside <MetaNetwork id=\"net1\"> (opened at line 4)"},
        {"after a node", 8, true, "line 9: the file ends inside <nodeclass id=\"agent\"> (opened at line 6)"},
        {"after </MetaNetwork>", 20, true, "line 21: the file ends inside <DynamicNetwork> (opened at line 3)"},
        {"after a link, no line end", 15, false, "line 15: the file ends inside <network id=\"g\"> (opened at line 14)"},
    };
    dynetml_test::ScratchDir dir;
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        std::string text;
        for (std::size_t i = 0; i < c.lines; ++i) text += lines[i];
        if (!c.lineEnd) text.pop_back();
        paths.push_back(dir.file("cut" + std::to_string(paths.size()) + ".xml"));
        std::ofstream(paths.back(), std::ios::binary) << text;
    }
    const std::map<std::string, std::string> expat = expatVerdicts("whole", paths);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string expected = paths[i] + ", " + cases[i].refusal + ": it is cut short";
        EXPECT_EQ(refusalOf<TypeParam>("", paths[i]), expected);
        ASSERT_EQ(expat.count(paths[i]), 1u);
        EXPECT_EQ(cutShort(paths[i], expat.at(paths[i])), expected);
    }

    // The whole file: the path of three links.
    TypeParam net;
    loadFile(std::string(VELK_TESTDATA_DIR) + "/velk_e2e/path4.xml", net);
    ASSERT_EQ(net.graphs.size(), 1u);
    EXPECT_TRUE(net.graphs.front().isEdge(0, 1));
    EXPECT_TRUE(net.graphs.front().isEdge(1, 2));
    EXPECT_TRUE(net.graphs.front().isEdge(2, 3));
}

// A parse that stops on purpose, at the first network when networks are not
// read, is no cut file, also when the file is cut after that network; a
// file cut before it is still refused, and so is a stream.
TEST(DynetmlSaxReader, AStoppedParseIsNoCutFile)
{
    const std::string whole = dynetml_test::readFile(std::string(VELK_TESTDATA_DIR) + "/velk_e2e/path4.xml");
    std::size_t afterLink = 0;
    for (int line = 0; line < 15; ++line) afterLink = whole.find('\n', afterLink) + 1;
    const std::string cut = whole.substr(0, afterLink);

    SparseNet net;
    net.loadOptions.loadGraphs = false;
    loadText(cut, net);
    ASSERT_EQ(net.nodeSets.size(), 1u);
    EXPECT_EQ(net.nodeSets.front().nodeIds.size(), 4u);
    EXPECT_TRUE(net.graphs.empty());

    SparseNet before;
    before.loadOptions.loadGraphs = false;
    const std::string nodes = whole.substr(0, whole.find("<node id=\"c\""));
    try {
        loadText(nodes, before);
        ADD_FAILURE() << "a file cut inside its node class loaded";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "(stream), line 9: the file ends inside <nodeclass id=\"agent\"> (opened at line 6): it is cut "
                  "short");
    }
}

// The engine writer's output of a network that holds every kind of element
// (sources, properties and identities, measures and their inputs, node
// titles and attributes, three graphs) loads whole; cut at every line end,
// with and without that line end, it is refused exactly where Python's
// expat refuses it, naming the element expat saw open innermost and its
// line.
TYPED_TEST(DynetmlSaxReaderTyped, TheWritersOutputCutAtEveryLineIsRefusedAsExpatRefusesIt)
{
    dynetml_test::ScratchDir dir;
    const std::string path = dir.file("rich.xml");
    CDynetmlWriterT<TypeParam>().write(dynetml_test::richNetwork<TypeParam>(), path);
    const std::string whole = dynetml_test::readFile(path);
    EXPECT_EQ(refusalOf<TypeParam>(whole), "");

    const std::map<std::string, std::string> expat = expatVerdicts("cuts", {path});
    std::size_t lineEnd = 0;
    int refused = 0;
    for (int k = 1;; ++k) {
        lineEnd = whole.find('\n', lineEnd);
        if (lineEnd == std::string::npos || lineEnd + 1 == whole.size()) break;
        ++lineEnd;
        for (const bool withEnd : {true, false}) {
            const std::string key = std::to_string(k) + (withEnd ? "+" : "-");
            SCOPED_TRACE(key);
            ASSERT_EQ(expat.count(key), 1u);
            const std::string& verdict = expat.at(key);
            ASSERT_NE(verdict, "ok");
            const std::string cut = whole.substr(0, withEnd ? lineEnd : lineEnd - 1);
            // Before the root element: nothing to read, nothing open.
            if (verdict == "none") {
                EXPECT_EQ(refusalOf<TypeParam>(cut), "");
                continue;
            }
            EXPECT_EQ(refusalOf<TypeParam>(cut), cutShort("(stream)", verdict));
            ++refused;
        }
    }
    EXPECT_GT(refused, 60);
}

// Every DyNetML file of testdata/ and examples/ that Python's expat reads
// as well-formed loads as it did: none is taken for a cut file (the error
// fixtures and the fuzz seeds, scripts among them, keep their own refusals;
// the others load). velk_e2e/graph_level.xml holds "a <-> b" in a comment,
// which the parser ends at that ">": the rest of the comment leaves an
// element open before the document's root, which is no cut.
TEST(DynetmlSaxReader, EveryFixtureWellFormedForExpatIsNoCutFile)
{
    std::vector<std::string> paths;
    for (const char* root : {"testdata", "examples"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(VELK_SOURCE_DIR) + "/" + root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
            const std::string text = dynetml_test::readFile(entry.path().string());
            if (text.find("<MetaNetwork") != std::string::npos || text.find("<MetaMatrix") != std::string::npos)
                paths.push_back(entry.path().string());
        }
    }
    ASSERT_GT(paths.size(), 30u);
    const std::map<std::string, std::string> expat = expatVerdicts("whole", paths);
    int wellFormed = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_EQ(expat.count(path), 1u);
        if (expat.at(path) != "ok") continue;
        ++wellFormed;
        const std::string refusal = refusalOf<SparseNet>("", path);
        EXPECT_EQ(refusal.find("it is cut short"), std::string::npos) << refusal;
        if (path.find("/dynetml/errors/") == std::string::npos && path.find("/fuzz/") == std::string::npos) {
            EXPECT_EQ(refusal, "");
        }
        EXPECT_EQ(refusalOf<DenseNet>("", path), refusal);
    }
    EXPECT_GT(wellFormed, 30);
}

// A link with an end tag of its own (its properties inside) is named by the
// element name the file gives it, "link" or its synonym "edge", without an
// id (links have none). Hand-counted lines.
TEST(DynetmlSaxReader, AFileCutInsideALinkNamesIt)
{
    const std::string head =
        "<MetaNetwork id=\"m\"><nodes><nodeclass type=\"agent\" id=\"agent\"><node id=\"a\"/><node id=\"b\"/>"
        "</nodeclass></nodes><networks>\n<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" "
        "target=\"agent\" id=\"g\">\n";
    for (const char* name : {"link", "edge"}) {
        SCOPED_TRACE(name);
        const std::string link = std::string("<") + name + " source=\"a\" target=\"b\">\n";
        EXPECT_EQ(refusalOf<SparseNet>(head + link),
                  std::string("(stream), line 4: the file ends inside <") + name + "> (opened at line 3): it is cut short");
        EXPECT_EQ(refusalOf<SparseNet>(head + link + "<properties>\n"),
                  "(stream), line 5: the file ends inside <properties> (opened at line 4): it is cut short");
        EXPECT_EQ(refusalOf<SparseNet>(head + link + "</" + name + ">\n"),
                  "(stream), line 5: the file ends inside <network id=\"g\"> (opened at line 2): it is cut short");
    }
}
