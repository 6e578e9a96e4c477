// The DyNetML DOM reader over TinyXML: the subset it reads, the elements it
// skips, and each error with the context lines it gains.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "dynetml_test_support.h"
#include "kelvra/dynetml/dynetml_dom_reader.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/kvr_exception.h"

using namespace dynetml_test;

namespace {

using Reader = CDynetmlDomReaderT<DenseNet>;

// Parses `xml`, appends its first meta-matrix to a new reader and reads it.
struct Loaded {
    // Keeps what had been read when an error struck, which FailedGraphKeepsItsEarlierEdges looks
    // at.
    DenseNet net;
    std::string message;             // empty when the read succeeded
    std::deque<std::string> context;  // earlier messages, the most recent first
};

// Turns a kvr_exception from the read into data, so that a test can check the message, its context
// and the partly filled network together.
Loaded load(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // A non-fatal check, because the fatal form needs a function returning void. Malformed XML is
    // thus reported, but the read is still attempted.
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    Reader reader;
    // The reader gets a pointer to an element owned by the document, so the document has to live
    // until the read is done.
    reader.append(Reader::getFirstMetaMatrix(document));
    Loaded result;
    try {
        // A null position asks for the first appended meta-matrix.
        reader.getNext(nullptr, result.net);
    } catch (const kvr_exception& e) {
        result.message = e.what();
        result.context = e.context();
    }
    return result;
}

// The first argument goes inside <nodes>, while the second has to bring its own <networks>
// element. By default there is none.
std::string metaMatrix(const std::string& nodes, const std::string& networks = "")
{
    return "<DynamicNetwork><MetaMatrix><nodes>" + nodes + "</nodes>" + networks + "</MetaMatrix></DynamicNetwork>";
}

// Node a becomes index 0 and b index 1, the row and column numbers used by the tests below. The
// set has no id attribute, so graphs find it by its type alone.
const char* const kAgents = "<nodeset type=\"agent\"><node id=\"a\"/><node id=\"b\"/></nodeset>";

}  // namespace

TEST(DynetmlDomReader, ReadsNodeSetsTitlesAndEdges)
{
    // The first node set has no id and the second has one, so the graph names its target set by
    // type and id and its source set by type alone.
    const Loaded r = load(metaMatrix(
        "<nodeset type=\"agent\"><node id=\"a\" title=\"Alice\"/><node id=\"b\"/></nodeset>"
        "<nodeset type=\"task\" id=\"jobs\"><node id=\"t\"/></nodeset>",
        "<networks><graph sourceType=\"agent\" targetType=\"task\" target=\"jobs\" id=\"does\">"
        "<edge source=\"a\" target=\"t\" value=\"2.5\"/><edge source=\"b\" target=\"t\"/>"
        "<property id=\"ignored\" value=\"1\"/></graph></networks>"));
    ASSERT_EQ(r.message, "");
    ASSERT_EQ(r.net.nodeSets.size(), 2u);
    const CNodeSet& agents = r.net.nodeSets.front();
    // Without an id attribute the node set takes its type as its id.
    EXPECT_EQ(std::string(agents.id.id), "agent");
    EXPECT_EQ(std::string(agents.id.type), "agent");
    EXPECT_EQ(agents.nodeIds, (std::vector<kvr::string_lowercase>{"a", "b"}));
    std::string title;
    // A title is not stored apart: it arrives as the node attribute "Node Label".
    ASSERT_TRUE(agents.nodeAttributes.find("Node Label")->second.getStringValue(0, title));
    EXPECT_EQ(title, "Alice");
    ASSERT_EQ(r.net.graphs.size(), 1u);
    const auto& graph = r.net.graphs.front();
    EXPECT_EQ(std::string(graph.id.id), "does");
    EXPECT_EQ(std::string(graph.id.type.target.id), "jobs");
    EXPECT_FALSE(graph.matrixProperties.symmetric);
    EXPECT_EQ(graph(0, 0), 2.5f);
    // The second edge has no value attribute and counts as 1.
    EXPECT_EQ(graph(1, 0), 1.0f);
    EXPECT_TRUE(r.net.properties.empty());
}

TEST(DynetmlDomReader, RepeatedNodeIdsAreSkippedIgnoringCase)
{
    // Traced in order: 1 and 2 are kept, the second 1 is dropped, 3 is kept, <anything/> enters
    // with an empty id, <other/> repeats that id and is dropped, B is kept and b is dropped.
    const Loaded r = load(metaMatrix(
        "<nodeset type=\"agent\"><node id=\"1\"/><node id=\"2\"/><node id=\"1\" title=\"dropped\"/>"
        "<node id=\"3\" title=\"three\"/><anything/><other/><node id=\"B\"/><node id=\"b\"/></nodeset>"));
    ASSERT_EQ(r.message, "");
    const CNodeSet& nodes = r.net.nodeSets.front();
    // Any child element is a node; the second one without "id" repeats the empty id.
    EXPECT_EQ(nodes.nodeIds, (std::vector<kvr::string_lowercase>{"1", "2", "3", "", "B"}));
    const auto& labels = nodes.nodeAttributes.find("Node Label")->second;
    // The title of a dropped repeat is lost with it and does not pass to the node kept earlier.
    EXPECT_EQ(labels.getValueAsString(0), "");
    // Node 3 is the fourth element but has index 2, so titles have to follow the kept nodes and
    // not the elements read.
    EXPECT_EQ(labels.getValueAsString(2), "three");
    // The ids compare equal ignoring case, so the check above would accept "b" as well. The
    // conversion to std::string shows that the first spelling stays.
    EXPECT_EQ(std::string(nodes.nodeIds[4]), "B");
}

TEST(DynetmlDomReader, EdgeValuesAndDirection)
{
    struct Case {
        const char* graphAttributes;
        const char* value;  // null: no "value" attribute
        float ab, ba;
    };
    // Text that is not a number, including an empty one, gives 0, and just a missing attribute
    // gives 1. For the direction, "false" and "no" in lower case mean undirected, while "False"
    // leaves the graph directed. The test reads cell values, so it does not tell a stored 0 from a
    // missing edge.
    const Case cases[] = {
        {"", "0", 0, 0},          {"", "0.0", 0, 0},         {"", "", 0, 0},
        {"", "abc", 0, 0},        {"", nullptr, 1, 0},       {"", "-2", -2, 0},
        {" isDirected=\"false\"", "3", 3, 3}, {" isDirected=\"no\"", "3", 3, 3},
        {" isDirected=\"False\"", "3", 3, 0}, {" isDirected=\"true\"", "3", 3, 0},
    };
    for (const Case& c : cases) {
        // A null value leaves the attribute out, while an empty one writes value="". The two give
        // different results, 1 and 0.
        const std::string value = c.value == nullptr ? "" : std::string(" value=\"") + c.value + "\"";
        const Loaded r = load(metaMatrix(kAgents, std::string("<networks><graph sourceType=\"agent\" "
                                                              "targetType=\"agent\" id=\"g\"") +
                                                      c.graphAttributes + "><edge source=\"a\" target=\"b\"" +
                                                      value + "/></graph></networks>"));
        ASSERT_EQ(r.message, "") << c.graphAttributes << value;
        const auto& graph = r.net.graphs.front();
        EXPECT_EQ(graph(0, 1), c.ab) << c.graphAttributes << value;
        EXPECT_EQ(graph(1, 0), c.ba) << c.graphAttributes << value;
    }
}

TEST(DynetmlDomReader, LaterEdgeReplacesEarlierOne)
{
    // The second edge spells the nodes in upper case and still reaches the same cell. Its value
    // replaces the first one: the result is 5, not the sum 9.
    const Loaded r = load(metaMatrix(kAgents, "<networks><graph sourceType=\"agent\" targetType=\"agent\" id=\"g\">"
                                              "<edge source=\"a\" target=\"b\" value=\"4\"/>"
                                              "<edge source=\"A\" target=\"B\" value=\"5\"/></graph></networks>"));
    ASSERT_EQ(r.message, "");
    EXPECT_EQ(r.net.graphs.front()(0, 1), 5.0f);
}

TEST(DynetmlDomReader, GraphOverAnEmptyNodeSetIsSkipped)
{
    // The edge names unknown nodes, which is an error in the Errors test. Here the graph is
    // dropped because its target set is empty, and no error appears.
    const Loaded r = load(metaMatrix(std::string(kAgents) + "<nodeset type=\"task\"/>",
                                     "<networks><graph sourceType=\"agent\" targetType=\"task\" id=\"g\">"
                                     "<edge source=\"zz\" target=\"zz\"/></graph></networks>"));
    ASSERT_EQ(r.message, "");
    EXPECT_TRUE(r.net.graphs.empty());
}

TEST(DynetmlDomReader, OnlyTheSynonymsAreKnown)
{
    // "nodeclass" after the first "nodeset" is read as a node set; on its own it is not.
    const Loaded after = load(metaMatrix(std::string(kAgents) + "<nodeclass type=\"task\"><node id=\"t\"/></nodeclass>"));
    ASSERT_EQ(after.message, "");
    EXPECT_EQ(after.net.nodeSets.size(), 2u);
    // An element name that is not recognised is passed over without an error: the message is empty
    // and so is the list of node sets.
    const Loaded alone = load(metaMatrix("<nodeclass type=\"task\"><node id=\"t\"/></nodeclass>"));
    ASSERT_EQ(alone.message, "");
    EXPECT_TRUE(alone.net.nodeSets.empty());
}

TEST(DynetmlDomReader, Errors)
{
    struct Case {
        std::string xml;
        std::string message;
        std::vector<std::string> context;
    };
    // Left open, so that a case can add its own edge and the closing tags.
    const std::string graphOpen = "<networks><graph sourceType=\"agent\" targetType=\"agent\" id=\"g\">";
    // The message is the outermost one and the context runs inwards, so its last entry is the
    // original cause. A bad edge passes two levels and gains two context lines, while a missing
    // <nodes> is reported directly and has none. The ids g and G collide because case is ignored.
    const Case cases[] = {
        {"<DynamicNetwork><MetaMatrix/></DynamicNetwork>", "<MetaMatrix> has no <nodes> child", {}},
        {metaMatrix("<nodeset id=\"x\"/>"), "Could not parse XML document's <nodeset> element.",
         {"<nodeset> has no attribute: type"}},
        {metaMatrix(std::string(kAgents) + "<nodeset type=\"agent\"/>"),
         "Could not parse XML document's <nodeset> element.", {"Nodeset already exists: agent"}},
        {metaMatrix(kAgents, "<networks><graph sourceType=\"task\" targetType=\"agent\" id=\"g\"/></networks>"),
         "Could not parse XML document's <graph> element.", {"Nodeset does not exist in the network: task"}},
        {metaMatrix(kAgents, "<networks><graph sourceType=\"agent\" targetType=\"agent\" id=\"g\"/>"
                             "<graph sourceType=\"agent\" targetType=\"agent\" id=\"G\"/></networks>"),
         "Could not parse XML document's <graph> element.",
         {"Could not add the graph because a graph with the same id exists: G"}},
        {metaMatrix(kAgents, graphOpen + "<edge source=\"x\" target=\"b\"/></graph></networks>"),
         "Could not parse XML document's <graph> element.",
         {"Failed to get edges for graph: g", "Edge (x,b) has invalid 'source' node"}},
        {metaMatrix(kAgents, graphOpen + "<edge source=\"a\" target=\"y\"/></graph></networks>"),
         "Could not parse XML document's <graph> element.",
         {"Failed to get edges for graph: g", "Edge (a,y) has invalid 'target' node"}},
    };
    for (const Case& c : cases) {
        const Loaded r = load(c.xml);
        EXPECT_EQ(r.message, c.message) << c.xml;
        // The context is a deque and the expectation a vector, so it is copied before the
        // comparison, which also covers the order.
        EXPECT_EQ(std::vector<std::string>(r.context.begin(), r.context.end()), c.context) << c.xml;
    }
}

TEST(DynetmlDomReader, FailedGraphKeepsItsEarlierEdges)
{
    // The first edge is valid and the second names the unknown node q. The graph is already part
    // of the network when its edges are read, and the error does not take it out again.
    const Loaded r = load(metaMatrix(kAgents, "<networks><graph sourceType=\"agent\" targetType=\"agent\" id=\"g\">"
                                              "<edge source=\"a\" target=\"b\"/><edge source=\"q\" target=\"b\"/>"
                                              "</graph></networks>"));
    EXPECT_NE(r.message, "");
    ASSERT_EQ(r.net.graphs.size(), 1u);
    EXPECT_EQ(r.net.graphs.front()(0, 1), 1.0f);
}

TEST(DynetmlDomReader, WalksSeveralMetaMatricesAndEndsEmpty)
{
    TiXmlDocument document;
    // The <other/> element stands between the two meta-matrices, so finding the second one depends
    // on a search by name. The root element can have a different name too.
    document.Parse("<root><MetaMatrix><nodes><nodeset type=\"agent\"><node id=\"a\"/></nodeset></nodes></MetaMatrix>"
                   "<other/><MetaMatrix><nodes><nodeset type=\"task\"/></nodes></MetaMatrix></root>");
    Reader reader;
    const TiXmlElement* first = Reader::getFirstMetaMatrix(document);
    ASSERT_NE(first, nullptr);
    reader.append(first);
    reader.append(first->NextSiblingElement("MetaMatrix"));
    // Appending null adds nothing and returns null; the walk below still ends after two elements.
    EXPECT_EQ(reader.append(nullptr), nullptr);

    DenseNet net;
    // The returned element is the position to pass to the next call, which makes the reader move
    // on from there.
    const TiXmlElement* one = reader.getNext(nullptr, net);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::string(net.nodeSets.front().id.id), "agent");
    const TiXmlElement* two = reader.getNext(one, net);
    ASSERT_NE(two, nullptr);
    // The same network is passed in again and holds just the second meta-matrix afterwards, so a
    // caller has to use or copy the first result before going on.
    ASSERT_EQ(net.nodeSets.size(), 1u);
    EXPECT_EQ(std::string(net.nodeSets.front().id.id), "task");
    // Past the last element the result is null and the network is emptied as well.
    EXPECT_EQ(reader.getNext(two, net), nullptr);
    EXPECT_TRUE(net.nodeSets.empty());
}

TEST(DynetmlDomReader, EmptyReaderAndNullArguments)
{
    Reader reader;
    DenseNet net;
    // A reader to which nothing was appended throws, whereas the end of a walk gives null, so a
    // caller can tell the two apart.
    EXPECT_EQ(messageOf([&] { reader.getNext(nullptr, net); }), "XML document does not contain a <MetaMatrix> element.");
    TiXmlDocument metaNetwork;
    metaNetwork.Parse("<DynamicNetwork><MetaNetwork/></DynamicNetwork>");
    // The name MetaNetwork is not accepted, which is why the writer's output is renamed in the
    // test further down.
    EXPECT_EQ(Reader::getFirstMetaMatrix(metaNetwork), nullptr);
    TiXmlDocument topLevel;
    topLevel.Parse("<MetaMatrix/>");
    // The root element itself may be the meta-matrix; it need not be wrapped in another element.
    EXPECT_EQ(Reader::getFirstMetaMatrix(topLevel), topLevel.RootElement());

    EXPECT_EQ(messageOf([&] { reader.getNodeset(net, nullptr); }), "NULL nodeset pointer passed in");
    EXPECT_EQ(messageOf([&] { reader.getNodesetId(nullptr); }), "NULL nodeset input parameter");
    EXPECT_EQ(messageOf([&] { reader.getGraph(net, nullptr); }), "NULL graph pointer passed in");
    EXPECT_EQ(messageOf([&] { reader.getGraphId(nullptr); }), "NULL elemGraph input parameter");
    // An empty graph and empty index maps are enough here, since the null element is reported
    // before an edge is looked up.
    CDenseGraphT<float, float> graph;
    EXPECT_EQ(messageOf([&] { reader.getGraphEdges(graph, nullptr, kvr::NodeIndexMap(), kvr::NodeIndexMap()); }),
              "NULL graph pointer input");
}

TEST(DynetmlDomReader, ReadsAnEngineWrittenFileRestoringCompressedHalves)
{
    // The engine writer's element names are not the DOM reader's, so rename
    // them as the catalogue's embedded networks have them. Every child of a
    // node set counts as a node here, so the node sets carry nothing but nodes.
    DenseNet net = richNetwork<DenseNet>();
    // Changes the network before it is written. The nodes and graphs compared later stay as
    // richNetwork() made them.
    for (CNodeSet& nodeSet : net.nodeSets) {
        nodeSet.properties.clear();
        nodeSet.sourceIndices.indices.clear();
        nodeSet.nodeAttributes.attributes.clear();
    }
    std::string text;
    {
        // The folder disappears at the end of this block, so the text has to be read into memory
        // before that.
        ScratchDir dir;
        CDynetmlWriterT<DenseNet>().write(net, dir.file("n.xml"));
        text = readFile(dir.file("n.xml"));
    }
    // Names without a bracket change opening and closing tags in one step. The space in "<network
    // " and the bracket in "</network>" keep the enclosing networks element from being renamed
    // with them.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"MetaNetwork", "MetaMatrix"}, {"nodeclass", "nodeset"}, {"<network ", "<graph "},
             {"</network>", "</graph>"}, {"<link ", "<edge "}}) {
        // The search goes on behind the inserted text, so a replacement is not scanned again and
        // the loop comes to an end.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    Reader reader;
    reader.append(Reader::getFirstMetaMatrix(document));
    DenseNet back;
    reader.getNext(nullptr, back);
    // The loop below moves through both graph lists in step, so their sizes have to agree first.
    ASSERT_EQ(back.graphs.size(), net.graphs.size());
    auto b = back.graphs.begin();
    for (const auto& g : net.graphs) {
        const auto& r = *b++;
        EXPECT_EQ(g.matrixProperties.symmetric, r.matrixProperties.symmetric);
        // edgesOf() lists both halves of a symmetric graph. For g2 that is (0, 1), (1, 0), (1, 3),
        // (2, 2) and (3, 1); if one half were not restored, 3 edges would come back instead of 5.
        const auto expected = edgesOf(g);
        const auto actual = edgesOf(r);
        ASSERT_EQ(expected.size(), actual.size()) << g.id.id;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].row, actual[i].row);
            EXPECT_EQ(expected[i].column, actual[i].column);
            // The file holds six significant digits, so the expected value is shortened the same
            // way before the exact comparison.
            EXPECT_EQ(sixDigits(expected[i].value), actual[i].value);
        }
    }
}

TEST(DynetmlDomReader, MergedIdsThatDifferInCaseAreLogged)
{
    ::testing::internal::CaptureStdout();
    const Loaded r = load(metaMatrix("<nodeset type=\"agent\" id=\"people\"><node id=\"Ann\"/><node id=\"ann\"/>"
                                     "<node id=\"Ann\"/><node id=\"ANN\"/><node id=\"b\"/></nodeset>"));
    // The capture ends before the first fatal check, which would otherwise leave the test with the
    // output still redirected.
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(r.message, "");
    const std::vector<kvr::string_lowercase>& kept = r.net.nodeSets.front().nodeIds;
    // Converted to std::string so that case counts in the comparison: the spelling met first,
    // "Ann", has to be the one kept.
    EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.end()), (std::vector<std::string>{"Ann", "b"}));
    const std::string prefix = "Node ids equal ignoring case in the nodeset people: ";
    // The log has one line for each differing spelling, in document order. The second "Ann" is
    // dropped too, but it is spelled the same and leaves no line.
    EXPECT_EQ(log, prefix + "\"ann\" was merged into \"Ann\".\n" + prefix + "\"ANN\" was merged into \"Ann\".\n");
}
