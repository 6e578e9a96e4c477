// The DyNetML writer: the exact document it writes, how it formats and
// compresses links, what reads back through the streaming reader and
// through Python's ElementTree, and that a file is replaced only whole.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/python_runner.h"
#include "dynetml_test_support.h"
#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "test_support/text_rows.h"

using namespace dynetml_test;

namespace {

// A match has to begin at the first column of a line, so this counts elements only because the
// writer puts each start tag on its own unindented line. A line shorter than the prefix compares
// unequal and is dropped.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : test_support::textLines(text))
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// Runs the streaming path of the writer in its required order: open, append, close. The root's end
// tag comes only with close, so the text is a whole document only after that call.
template <class NET>
std::string writeToString(const NET& net)
{
    std::ostringstream out;
    CDynetmlWriterT<NET> writer;
    writer.open(out);
    writer.append(net);
    writer.close();
    return out.str();
}

// The reader fills the network it was given in initialize, so net has to exist before the reader
// and outlive the parse. It is returned once parse is done.
template <class NET>
NET readBack(const std::string& file)
{
    NET net;
    CDynetmlSaxReaderT<NET> reader;
    reader.initialize(net.loadOptions, net);
    reader.parse(file);
    return net;
}

// One node set "agent" with the nodes a, b, c and one graph g over it.
template <class NET>
NET oneGraphNetwork(int nodes = 3)
{
    NET net;
    net.id = "n";
    CNodeSet agents(agentId(), 0);
    // Ids are single letters counted up from 'a', so nodes = 2 gives a and b. Counts above 26
    // would run past 'z' into punctuation.
    for (int i = 0; i < nodes; ++i) agents.append(kvr::string_lowercase(std::string(1, static_cast<char>('a' + i))));
    net.addNodeSet(agents);
    // The graph is as large as the node set in both directions, because the writer refuses a graph
    // whose size differs from it. It starts without edges, and each test adds its own.
    net.addGraph(kvr::GraphID(agentId(), agentId(), "g"), nodes, nodes);
    return net;
}

}  // namespace

TEST(DynetmlWriter, SmallNetworkIsWrittenByteForByte)
{
    SparseNet net = oneGraphNetwork<SparseNet>(2);
    net.graphs.front().setEdge(0, 1, 2.0f);
    ScratchDir dir;
    CDynetmlWriterT<SparseNet>().write(net, dir.file("small.xml"));
    // The expected bytes are kept in a test data file, so a deliberate change of the output
    // format, even in white space, needs that file changed as well.
    EXPECT_EQ(readFile(dir.file("small.xml")), readFile(std::string(VELK_TESTDATA_DIR) + "/dynetml/writer/small_network.xml"));
}

TEST(DynetmlWriter, EmptyNetworkWritesTheFixedSkeleton)
{
    SparseNet net;
    net.id = "x";
    net.date = "2001";
    // The three sections are written even when empty, as self-closing tags in the order sources,
    // nodes, networks. The date comes out exactly as it was set, here a bare year.
    EXPECT_EQ(writeToString(net),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<DynamicNetwork>\n"
              "<MetaNetwork id=\"x\" date=\"2001\">\n"
              "<sources/>\n"
              "<nodes/>\n"
              "<networks/>\n"
              "</MetaNetwork>\n"
              "</DynamicNetwork>\n");
}

TEST(DynetmlWriter, LinkValuesHaveSixSignificantDigitsAndOneIsLeftOut)
{
    // Expected texts are C's %g with precision 6, worked by hand.
    const std::vector<std::pair<float, std::string>> cases = {
        {1.0f, ""},          {0.5f, " value=\"0.5\""}, {3.0f, " value=\"3\""},
        {1234567.0f, " value=\"1.23457e+06\""}, {-2.25f, " value=\"-2.25\""}, {1e-7f, " value=\"1e-07\""},
        {0.0f, " value=\"0\""},  // a stored zero of the sparse store is written
        {std::numeric_limits<float>::quiet_NaN(), " value=\"nan\""},
    };
    // Each case gets a fresh network with one edge from row 1 to column 0. Rows are sources and
    // columns are targets, so the link must run from b to a, and a writer that swapped the two
    // would fail here. A value of 1 has no attribute because a link without one means 1.
    for (const auto& [value, attribute] : cases) {
        SparseNet one = oneGraphNetwork<SparseNet>(2);
        one.graphs.front().setEdge(1, 0, value);
        const auto links = linesStartingWith(writeToString(one), "<link");
        ASSERT_EQ(links.size(), 1u) << attribute;
        EXPECT_EQ(links[0], "<link source=\"b\" target=\"a\"" + attribute + "/>");
    }

    // Any other float prints as the default stream does.
    std::mt19937 random(7);
    // The exponent is drawn, not the value, so the numbers spread evenly over 24 powers of ten and
    // reach both the plain and the scientific notation of %g. The standard leaves the
    // distribution's exact results to the library, so the numbers may differ between platforms;
    // the expected texts are therefore computed from the values drawn.
    std::uniform_real_distribution<double> exponent(-12, 12);
    SparseNet many = oneGraphNetwork<SparseNet>(3);
    std::vector<float> values;
    for (int i = 0; i < 9; ++i) {
        const float value = static_cast<float>(std::pow(10.0, exponent(random))) * (i % 2 ? -1.0f : 1.0f);
        values.push_back(value);
        // Fills the 3 by 3 matrix row by row: i = 5 goes to row 1, column 2. The links are written
        // in the same row order, which lets the loop below compare link i with values[i].
        many.graphs.front().setEdge(i / 3, i % 3, value);
    }
    const auto links = linesStartingWith(writeToString(many), "<link");
    ASSERT_EQ(links.size(), values.size());
    // The closing quote is part of the searched text, so a value with extra digits after the
    // expected ones does not match.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NE(links[i].find(" value=\"" + kvr::util::toString<float>(values[i]) + "\""), std::string::npos)
            << links[i];
}

TEST(DynetmlWriter, DenseGraphWritesNonZeroCellsOnly)
{
    // A dense matrix has a cell for every pair of nodes, so zero stands for no edge. The cell (0,
    // 0) set to zero and the untouched cell (1, 0) both give no link, unlike a zero stored in the
    // sparse graph. NaN compares unequal to zero and is written.
    DenseNet net = oneGraphNetwork<DenseNet>(2);
    net.graphs.front().setEdge(0, 0, 0.0f);
    net.graphs.front().setEdge(0, 1, 1.0f);
    net.graphs.front().setEdge(1, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(linesStartingWith(writeToString(net), "<link"),
              (std::vector<std::string>{"<link source=\"a\" target=\"b\"/>",
                                        "<link source=\"b\" target=\"b\" value=\"nan\"/>"}));
}

TEST(DynetmlWriter, NodeIdsAreEscapedInEveryLink)
{
    SparseNet net;
    CNodeSet agents(agentId(), 0);
    agents.append(kvr::string_lowercase("a&b"));
    agents.append(kvr::string_lowercase("<\"c\">"));
    net.addNodeSet(agents);
    // The three edges put both ids in the source and in the target position, and make the second
    // id the source of two links in a row and both ends of a loop. An id escaped in one position
    // only, or escaped twice on reuse, would show up in the expected lines.
    auto graph = net.addGraph(kvr::GraphID(agentId(), agentId(), "g"), 2, 2);
    graph->setEdge(0, 1, 0.25f);
    graph->setEdge(1, 0, 1.0f);
    graph->setEdge(1, 1, 2.0f);
    EXPECT_EQ(linesStartingWith(writeToString(net), "<link"),
              (std::vector<std::string>{"<link source=\"a&amp;b\" target=\"&lt;&quot;c&quot;&gt;\" value=\"0.25\"/>",
                                        "<link source=\"&lt;&quot;c&quot;&gt;\" target=\"a&amp;b\"/>",
                                        "<link source=\"&lt;&quot;c&quot;&gt;\" target=\"&lt;&quot;c&quot;&gt;\" value=\"2\"/>"}));
}

// Shared by the bool graph types. Both edges start at b, so row 0 is empty and must give no link.
// The links carry no value attribute, since an edge that is present can only be true.
template <class NET>
void expectBinaryWithoutValues()
{
    NET net;
    CNodeSet agents(agentId(), 0);
    agents.append(kvr::string_lowercase("a"));
    agents.append(kvr::string_lowercase("b"));
    net.addNodeSet(agents);
    auto graph = net.addGraph(kvr::GraphID(agentId(), agentId(), "g"), 2, 2);
    graph->setEdge(1, 0, true);
    graph->setEdge(1, 1, true);
    const std::string text = writeToString(net);
    // The blank at the end of the prefix keeps the enclosing <networks> tag out of the count.
    const auto networks = linesStartingWith(text, "<network ");
    ASSERT_EQ(networks.size(), 1u);
    EXPECT_NE(networks[0].find("isBinary=\"true\""), std::string::npos);
    EXPECT_EQ(linesStartingWith(text, "<link"), (std::vector<std::string>{"<link source=\"b\" target=\"a\"/>",
                                                                          "<link source=\"b\" target=\"b\"/>"}));
}

TEST(DynetmlWriter, BoolGraphsAreBinaryWithoutValues)
{
    expectBinaryWithoutValues<BoolNet>();
    // The second network type keeps its bools in a sparse matrix, so the same expectations are
    // checked against another edge store.
    expectBinaryWithoutValues<CNetworkT<CSparseGraphT<bool, float, SparseMatrixT<bool> > > >();
}

TEST(DynetmlWriter, StepsOutsideAnAppendAreRefused)
{
    std::ostringstream out;
    CDynetmlWriterT<SparseNet> writer;
    writer.open(out);
    // The stream is open but no append is running, so there is no network whose node sets could be
    // written. messageOf gives an empty string when nothing is thrown, so this asks for some error
    // without fixing its text.
    EXPECT_NE(messageOf([&] { writer.writeNodeSets(); }), "");
}

TEST(DynetmlWriter, UndirectedGraphOnOneNodeSetIsCompressedAndReadsBackWhole)
{
    SparseNet net = oneGraphNetwork<SparseNet>(2);
    auto& graph = net.graphs.front();
    // The symmetric flag marks the graph as undirected, but the test still sets both directions
    // itself. The writer then keeps one link of each mirrored pair: (0, 1) is written, (1, 0) is
    // left out, and the loop (1, 1) stays.
    graph.matrixProperties.symmetric = true;
    graph.setEdge(0, 1, 1.0f);
    graph.setEdge(1, 0, 1.0f);
    graph.setEdge(1, 1, 1.0f);

    ScratchDir dir;
    CDynetmlWriterT<SparseNet>().write(net, dir.file("u.xml"));
    const std::string text = readFile(dir.file("u.xml"));
    EXPECT_EQ(linesStartingWith(text, "<link"), (std::vector<std::string>{"<link source=\"a\" target=\"b\"/>",
                                                                          "<link source=\"b\" target=\"b\"/>"}));
    EXPECT_NE(text.find("isDirected=\"false\""), std::string::npos);
    EXPECT_NE(text.find("dynetmlUndirectedCompressed=\"true\""), std::string::npos);

    const SparseNet back = readBack<SparseNet>(dir.file("u.xml"));
    ASSERT_EQ(back.graphs.size(), 1u);
    // Two links in the file become three edges: the reader adds the mirror of a to b, while the
    // loop on b is its own mirror and must not be counted twice.
    const auto edges = edgesOf(back.graphs.front());
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_TRUE(back.graphs.front().isEdge(0, 1));
    EXPECT_TRUE(back.graphs.front().isEdge(1, 0));
    EXPECT_TRUE(back.graphs.front().isEdge(1, 1));
}

TEST(DynetmlWriter, UndirectedGraphBetweenTwoNodeSetsIsWrittenWhole)
{
    // Both node sets use the ids a and b on purpose. The link from agent a to org b and the one
    // from agent b to org a join four different nodes, so neither can be rebuilt from the other
    // and dropping one would lose an edge. Compression therefore depends on the graph having the
    // same node set on both sides, not on the symmetric flag alone or on matching ids.
    SparseNet net;
    CNodeSet agents(agentId(), 0);
    agents.append(kvr::string_lowercase("a"));
    agents.append(kvr::string_lowercase("b"));
    net.addNodeSet(agents);
    CNodeSet orgs(orgId(), 0);
    orgs.append(kvr::string_lowercase("a"));
    orgs.append(kvr::string_lowercase("b"));
    net.addNodeSet(orgs);
    auto graph = net.addGraph(kvr::GraphID(agentId(), orgId(), "g"), 2, 2);
    graph->matrixProperties.symmetric = true;
    graph->setEdge(0, 1, 1.0f);
    graph->setEdge(1, 0, 1.0f);
    graph->setEdge(1, 1, 1.0f);
    const std::string text = writeToString(net);
    EXPECT_EQ(text.find("dynetmlUndirectedCompressed"), std::string::npos);
    EXPECT_EQ(linesStartingWith(text, "<link").size(), 3u);
}

TEST(DynetmlWriter, InvalidSourceIndicesAreSkipped)
{
    SparseNet net = oneGraphNetwork<SparseNet>(1);
    int index = -1;
    net.sources.add(CSource("s"), index);
    // With one source in the network only index 0 is valid. The list holds one index below the
    // range and one above it, placed before the valid one, so the writer has to go on after a bad
    // entry instead of stopping.
    net.nodeSets.front().sourceIndices.indices = {-1, 5, 0};
    const auto refs = linesStartingWith(writeToString(net), "<source id=");
    // The declaration and the one valid reference.
    EXPECT_EQ(refs, (std::vector<std::string>{"<source id=\"s\"/>", "<source id=\"s\"/>"}));
}

TEST(DynetmlWriter, RichNetworkDocumentParts)
{
    const std::string text = writeToString(richNetwork<SparseNet>());
    // Network-level identities: one per name over network, sources, graphs and node sets.
    EXPECT_NE(text.find("<propertyIdentity id=\"misc\" type=\"unknown\" singleValued=\"false\"/>"), std::string::npos);
    // The identity says whether a name can hold several values: count is declared with
    // singleValued false, while the node attribute age below is declared true.
    EXPECT_NE(text.find("<propertyIdentity id=\"count\" type=\"number\" singleValued=\"false\"/>"), std::string::npos);
    // Node attribute identities inside their node class.
    EXPECT_NE(text.find("<propertyIdentity id=\"age\" type=\"number\" singleValued=\"true\"/>"), std::string::npos);
    // Escaping of a value with markup, a quote and a tab.
    EXPECT_NE(text.find("value=\"N\xC3\xB6rth &quot;quoted&quot;&#x09;tab\""), std::string::npos);
    // Node a: its title, then three values of the list attribute.
    EXPECT_NE(text.find("<node id=\"a\" title=\"Alice &lt;A&gt;\">"), std::string::npos);
    // The count runs over the whole document: three of the four lines belong to node a and are
    // checked next, as neighbouring lines in the order x, y, z.
    EXPECT_EQ(linesStartingWith(text, "<property id=\"tags\" value=").size(), 4u);
    EXPECT_NE(text.find("<property id=\"tags\" value=\"x\"/>\n<property id=\"tags\" value=\"y\"/>\n"
                        "<property id=\"tags\" value=\"z\"/>"),
              std::string::npos);
    // A missing single number gives no property.
    EXPECT_EQ(linesStartingWith(text, "<property id=\"age\"").size(), 2u);
    // Measures: type by the value's kind, inputs by graph id.
    EXPECT_NE(text.find("<measure name=\"density\" type=\"double\" value=\"0.25\">\n"
                        "<input sourceType=\"Agent\" source=\"agent\" targetType=\"Agent\" target=\"agent\" id=\"g1\"/>"),
              std::string::npos);
    // An empty text still gets its value attribute, with type string, and a measure without inputs
    // is closed in its own tag.
    EXPECT_NE(text.find("<measure name=\"blank\" type=\"string\" value=\"\"/>"), std::string::npos);
}

TEST(DynetmlWriter, SparseRoundTripGivesAnEqualNetwork)
{
    const SparseNet net = richNetwork<SparseNet>();
    ScratchDir dir;
    CDynetmlWriterT<SparseNet>().write(net, dir.file("rich.xml"));
    // The comparison covers the whole network, so a part that the writer leaves out or the reader
    // ignores fails here even if no text check mentions it.
    expectSameNetwork(net, readBack<SparseNet>(dir.file("rich.xml")));
}

TEST(DynetmlWriter, DenseRoundTripGivesAnEqualNetwork)
{
    const DenseNet net = richNetwork<DenseNet>();
    ScratchDir dir;
    CDynetmlWriterT<DenseNet>().write(net, dir.file("rich.xml"));
    // Zero cells are not in the file, so this also relies on the reader leaving every cell without
    // a link at zero.
    expectSameNetwork(net, readBack<DenseNet>(dir.file("rich.xml")));
}

TEST(DynetmlWriter, ElementTreeReadsTheSameEdges)
{
    const SparseNet net = richNetwork<SparseNet>();
    ScratchDir dir;
    const std::string file = dir.file("rich.xml");
    CDynetmlWriterT<SparseNet>().write(net, file);

    // Independent reading: Python's ElementTree, adding the mirror of every
    // link of a compressed graph.
    const test_support::CommandRun run = test_support::runPythonScript(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "edges = set()\n"
        "for net in root.iter('network'):\n"
        "    mirror = net.get('dynetmlUndirectedCompressed') == 'true'\n"
        "    for link in net.findall('link'):\n"
        "        value = float(link.get('value', '1'))\n"
        "        s, t = link.get('source'), link.get('target')\n"
        "        edges.add((net.get('id'), s, t, '%g' % value))\n"
        "        if mirror: edges.add((net.get('id'), t, s, '%g' % value))\n"
        "for e in sorted(edges): print('\\t'.join(e))\n",
        {file});
    // A document that ElementTree cannot parse ends the script with a non-zero status, so the test
    // stops here and does not compare an incomplete edge list.
    ASSERT_EQ(run.status, 0);

    std::vector<std::string> expected;
    for (const auto& graph : net.graphs) {
        const CNodeSet& rows = *net.getNodeSet(graph.id.type.source, true);
        const CNodeSet& cols = *net.getNodeSet(graph.id.type.target, true);
        for (const Edge& e : edgesOf(graph)) {
            char value[32];
            // The same %g format as in the script. The value in the file has already been rounded
            // to six digits, and formatting it again does not change it: 0.1f is slightly above
            // 0.1 as a double, is written as 0.1, and both sides print 0.1.
            std::snprintf(value, sizeof(value), "%g", static_cast<double>(e.value));
            expected.push_back(std::string(graph.id.id) + "\t" + std::string(rows.nodeIds[e.row]) + "\t" +
                               std::string(cols.nodeIds[e.column]) + "\t" + value);
        }
    }
    // Python sorts tuples field by field, while this sorts joined lines. The two orders agree
    // because the tab between the fields is lower than any printable character, so a shorter id
    // comes before a longer one that begins with it. UTF-8 bytes also sort in the order of their
    // code points.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test_support::textLines(run.output), expected);
}

TEST(DynetmlWriter, SeveralAppendsShareOneRoot)
{
    SparseNet first;
    first.id = "one";
    SparseNet second;
    second.id = "two";
    std::ostringstream out;
    CDynetmlWriterT<SparseNet> writer;
    writer.open(out);
    // Any number of appends may stand between open and close. Each adds one MetaNetwork element,
    // and the root is opened and closed once around them.
    writer.append(first);
    writer.append(second);
    writer.close();
    const auto lines = test_support::textLines(out.str());
    EXPECT_EQ(linesStartingWith(out.str(), "<MetaNetwork").size(), 2u);
    EXPECT_EQ(lines.back(), "</DynamicNetwork>");
    // The first close has taken the root off the writer's stack of open elements, so a second one
    // finds nothing to close and throws instead of writing another end tag.
    EXPECT_EQ(messageOf([&] { writer.close(); }), "Cannot close the element: empty stack!");
}

TEST(DynetmlWriter, FailedValidationLeavesAnEarlierFileUntouched)
{
    ScratchDir dir;
    const std::string file = dir.file("net.xml");
    SparseNet net = oneGraphNetwork<SparseNet>(2);
    CDynetmlWriterT<SparseNet>().write(net, file);
    const std::string before = readFile(file);

    // One identity is written per property name over the network and its node sets, so all uses of
    // a name must agree on the type. Here date is text on the network and a number on the node
    // set.
    net.properties.add(CAttribute("date", AttributeType::TEXT, CData(std::string("2020"))));
    net.nodeSets.front().properties.add(CAttribute("date", AttributeType::NUMBER, CData(5.0)));
    EXPECT_EQ(messageOf([&] { CDynetmlWriterT<SparseNet>().write(net, file); }),
              "Attribute date first has type = text, but then type = number");
    EXPECT_EQ(readFile(file), before);
    // The single entry shows that the failed write left no temporary file beside the old one.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"net.xml"});
}

TEST(DynetmlWriter, GraphWithoutItsNodeSetIsRefused)
{
    ScratchDir dir;
    const std::string file = dir.file("net.xml");
    SparseNet net = oneGraphNetwork<SparseNet>(2);
    // Only the target is renamed. The source still names an existing node set, so the error has to
    // come from looking up the target. No file was written before, and the folder must stay empty.
    net.graphs.front().id.type.target.id = "ghost";
    EXPECT_EQ(messageOf([&] { CDynetmlWriterT<SparseNet>().write(net, file); }),
              "Could not write the graph g because the network does not contain the nodeset: ghost");
    EXPECT_TRUE(dir.entries().empty());

    SparseNet small = oneGraphNetwork<SparseNet>(2);
    // Row 2 now has no node in the set of two, so its links would have no source id. The whole
    // graph is refused even though that row holds no edges.
    small.graphs.front().resizeAndKeepData(3, 2);
    EXPECT_NE(messageOf([&] { CDynetmlWriterT<SparseNet>().write(small, file); }), "");
    EXPECT_TRUE(dir.entries().empty());
}

TEST(DynetmlWriter, UncreatableFileFailsWithItsName)
{
    const SparseNet net = oneGraphNetwork<SparseNet>(1);
    EXPECT_EQ(messageOf([&] { CDynetmlWriterT<SparseNet>().write(net, "/nonexistent-kvr-dir/net.xml"); }),
              "Could not open the file: /nonexistent-kvr-dir/net.xml");
}

TEST(DynetmlWriter, FailedReplacementIsReportedAndCleanedUp)
{
    // A folder in the file's place: refused before the document is written,
    // which could not replace it.
    ScratchDir dir;
    const std::string file = dir.file("net.xml");
    std::filesystem::create_directory(file);
    const SparseNet net = oneGraphNetwork<SparseNet>(2);
    EXPECT_EQ(messageOf([&] { CDynetmlWriterT<SparseNet>().write(net, file); }), "Could not open the file: " + file);
    // The folder is still the only entry, so the refused write left nothing beside it.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"net.xml"});
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(DynetmlWriter, OpenOnABadStreamFails)
{
    std::ostringstream out;
    // The flag is set before open, which has to look at the stream's state before it writes the
    // XML header.
    out.setstate(std::ios::failbit);
    CDynetmlWriterT<SparseNet> writer;
    EXPECT_EQ(messageOf([&] { writer.open(out); }), "Invalid stream: it has a bad state.");
    EXPECT_TRUE(out.str().empty());
}

// A node set whose ids are equal ignoring case would read back merged (the
// readers keep ids unique ignoring case), so the writer refuses it before
// touching the file or the stream.
TEST(DynetmlWriter, NodeIdsEqualIgnoringCaseAreRefusedAndNothingIsWritten)
{
    struct Case {
        std::vector<std::string> ids;
        std::string message;  // empty: written
    };
    // Begins with the quote that closes the second id, so each case adds only the text up to that
    // id.
    const std::string tail = "\" are equal ignoring case, so the file could not be read back whole.";
    // The error names the first repeat met in node order, with the earlier id first. In the second
    // case x and X clash too, but alice at index 2 repeats ALICE before X at index 3 is reached.
    // The ids are quoted in their own case, although they pass through string_lowercase.
    const Case cases[] = {
        {{"bob", "alice", "Bob"}, "Could not write the nodeset agent: its node ids \"bob\" and \"Bob" + tail},
        {{"x", "ALICE", "alice", "X"}, "Could not write the nodeset agent: its node ids \"ALICE\" and \"alice" + tail},
        {{"a", "b", "a"}, "Could not write the nodeset agent: its node ids \"a\" and \"a" + tail},
        // Only A to Z fold: these differ. Empty ids are unnamed nodes, not ids.
        {{"\xC3\xA9", "\xC3\x89", "a1", "a2"}, ""},
        {{"a", "", "b", ""}, ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string file = dir.file("net.xml");
        CDynetmlWriterT<SparseNet>().write(oneGraphNetwork<SparseNet>(2), file);
        const std::string before = readFile(file);

        SparseNet net;
        net.id = "n";
        CNodeSet agents(agentId(), 0);
        for (const std::string& id : c.ids) agents.append(kvr::string_lowercase(id));
        net.addNodeSet(agents);
        const int n = static_cast<int>(c.ids.size());
        // The edge joins the first and the last node, so the graph has a link to write in the
        // cases that are accepted.
        net.addGraph(kvr::GraphID(agentId(), agentId(), "g"), n, n)->setEdge(0, n - 1, 1.0f);

        EXPECT_EQ(messageOf([&] { CDynetmlWriterT<SparseNet>().write(net, file); }), c.message);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"net.xml"});
        if (!c.message.empty()) {
            EXPECT_EQ(readFile(file), before);
            std::ostringstream out;
            CDynetmlWriterT<SparseNet> writer;
            writer.open(out);
            // Taken after open, which may already have written the start of the document. The
            // refused append must add nothing to it.
            const std::string opened = out.str();
            EXPECT_EQ(messageOf([&] { writer.append(net); }), c.message);
            EXPECT_EQ(out.str(), opened);
        } else {
            // Nodes with an empty id count as well: the last case must give four <node> lines, two
            // of them with an empty id.
            EXPECT_EQ(linesStartingWith(readFile(file), "<node id=").size(), c.ids.size());
            // Named nodes read back as they were (the reader refuses blank ids).
            if (std::find(c.ids.begin(), c.ids.end(), "") == c.ids.end()) {
                const SparseNet back = readBack<SparseNet>(file);
                ASSERT_EQ(back.nodeSets.size(), 1u);
                // Equal sizes show that no two nodes were merged, in particular the accented
                // letters that differ only in case.
                EXPECT_EQ(back.nodeSets.front().nodeIds.size(), c.ids.size());
            }
        }
    }
}

// Text holding a C0 control other than tab, line feed and carriage return
// cannot be written as XML 1.0: wherever it sits, the write fails naming the
// place, and an earlier file stays as it was with no temporary file left.
TEST(DynetmlWriter, TextXmlCannotHoldIsRefusedNamingWhereItIs)
{
    using Edit = std::function<void(SparseNet&)>;
    struct Case {
        Edit edit;
        std::string where;  // the message up to the text
    };
    // Built from a count and a character because a string literal would end at the null: "b" + nul
    // is two characters long, and the second must reach the writer.
    const std::string nul(1, '\0');
    // The place is given from the inside out, each element with its id where that can be shown.
    // When the id itself is the bad text, the element stands without it, as in <node> or
    // <network>. The control character is shown as U+ and four digits, so the message stays
    // readable.
    const Case cases[] = {
        {[&](SparseNet& n) { n.nodeSets.front().setNodeId(1, "b" + nul); },
         "Could not write the attribute \"id\" of <node> in <nodeclass id=\"agent\"> in <nodes> in "
         "<MetaNetwork id=\"n\"> in <DynamicNetwork>: the text \"bU+0000\" holds the character U+0000"},
        {[](SparseNet& n) {
             n.nodeSets.front().addNodeAttribute(0, CAttribute("note", AttributeType::TEXT, true,
                                                               CData(std::string("x\x07y"))));
         },
         "Could not write the attribute \"value\" of <property id=\"note\"> in <node id=\"a\"> in "
         "<nodeclass id=\"agent\">"},
        {[](SparseNet& n) {
             // The node set names Node Label as its title property before the title is set. The
             // error must still point to the title attribute of <node>, which is where the text
             // would go in the file.
             CNodeSet& agents = n.nodeSets.front();
             agents.properties.add(CAttribute("Node Title Property", AttributeType::CATEGORY_TEXT, true,
                                              CData(std::string("Node Label"))));
             agents.setNodeTitle(1, "Bee\x1F");
         },
         "Could not write the attribute \"title\" of <node id=\"b\"> in <nodeclass id=\"agent\">"},
        {[](SparseNet& n) { n.graphs.front().id.id = "g\x0B"; },
         "Could not write the attribute \"id\" of <network> in <networks> in <MetaNetwork id=\"n\">"},
        {[](SparseNet& n) { n.properties.add(CAttribute("p", AttributeType::TEXT, CData(std::string("\x1B[0m")))); },
         "Could not write the attribute \"value\" of <property id=\"p\"> in <MetaNetwork id=\"n\">"},
        {[](SparseNet& n) { n.id = "n\x01"; },
         "Could not write the attribute \"id\" of <MetaNetwork> in <DynamicNetwork>: the text \"nU+0001\""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string file = dir.file("net.xml");
        // The same network is first written in its valid form and then edited, so the edit is the
        // only reason for the second write to fail.
        SparseNet net = oneGraphNetwork<SparseNet>(2);
        net.graphs.front().setEdge(0, 1, 2.0f);
        CDynetmlWriterT<SparseNet>().write(net, file);
        const std::string before = readFile(file);

        c.edit(net);
        const std::string message = messageOf([&] { CDynetmlWriterT<SparseNet>().write(net, file); });
        // Only the start of the message and its ending are checked; what lies between may quote
        // the text in full.
        EXPECT_EQ(message.compare(0, c.where.size(), c.where), 0) << message;
        EXPECT_NE(message.find(", which XML cannot hold."), std::string::npos) << message;
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"net.xml"});
    }

    // Tab, line feed and carriage return are written and read back as they were.
    ScratchDir dir;
    const std::string file = dir.file("net.xml");
    SparseNet net = oneGraphNetwork<SparseNet>(2);
    // An XML parser turns a raw tab, line feed or carriage return in an attribute into a space.
    // They survive only as character references, such as &#x09; for the tab, so the exact text
    // below would not come back if they were written raw.
    net.properties.add(CAttribute("p", AttributeType::TEXT, CData(std::string("a\tb\nc\rd"))));
    CDynetmlWriterT<SparseNet>().write(net, file);
    const SparseNet back = readBack<SparseNet>(file);
    // get reports success by its return value and hands the match back through the iterator, which
    // may be followed only after the assertion.
    auto property = back.properties.end();
    ASSERT_TRUE(back.properties.get(kvr::string_lowercase("p"), property));
    EXPECT_EQ(property->data.text, "a\tb\nc\rd");
}

TEST(DynetmlWriter, TitlesReadFromAFileAreWrittenBackWithoutATitleProperty)
{
    // A node class with titles and no "Node Title Property": the titles are
    // read, named, written back as `title` and read again; no property is
    // added to the node set on the way.
    ScratchDir dir;
    {
        // The inner block closes the stream, and so flushes the file, before it is read. Binary
        // mode keeps the line ends as written.
        std::ofstream in(dir.file("titled.xml"), std::ios::binary);
        in << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"t\"><nodes>"
              "<nodeclass type=\"agent\" id=\"agent\"><node id=\"a\" title=\"Alice &amp; Co\"/><node id=\"b\"/>"
              "<node id=\"c\" title=\"Carol\"/></nodeclass></nodes><networks/></MetaNetwork></DynamicNetwork>\n";
    }
    const SparseNet first = readBack<SparseNet>(dir.file("titled.xml"));
    ASSERT_EQ(first.nodeSets.size(), 1u);
    const CNodeSet& agents = first.nodeSets.front();
    EXPECT_TRUE(agents.properties.empty());
    EXPECT_EQ(agents.getNodeTitle(0), "Alice & Co");
    EXPECT_EQ(agents.getNodeName(0), "Alice & Co");
    // Node b has no title, so its name falls back to its id.
    EXPECT_EQ(agents.getNodeName(1), "b");
    EXPECT_EQ(agents.getNodeName(2), "Carol");

    const std::string text = writeToString(first);
    EXPECT_NE(text.find("<node id=\"a\" title=\"Alice &amp; Co\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<node id=\"c\" title=\"Carol\">"), std::string::npos) << text;
    // The property name must not occur anywhere in the text, neither as an identity nor as a
    // value.
    EXPECT_EQ(text.find("Node Title Property"), std::string::npos) << text;

    CDynetmlWriterT<SparseNet>().write(first, dir.file("again.xml"));
    const SparseNet second = readBack<SparseNet>(dir.file("again.xml"));
    ASSERT_EQ(second.nodeSets.size(), 1u);
    EXPECT_TRUE(second.nodeSets.front().properties.empty());
    // Compared with the names from the first reading, so node b must again come back without a
    // title and be named by its id.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(second.nodeSets.front().getNodeName(i), agents.getNodeName(i)) << i;
}
