// The meta-network file adapters, the one-file-per-graph-type save and the
// VNA writer. Expected node ids, file names and file texts are hand-worked
// from the adapters' rules.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "format_test_support.h"
#include "kelvra/io/graph_parser_ucinet.h"
#include "kelvra/io/net_parser_vna.h"
#include "kelvra/io/netparse.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"

using namespace format_tests;

namespace {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SparseFloat>;
using DenseNet = CNetworkT<CDenseGraphT<float, float> >;
using BoolNet = CNetworkT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;

kvr::NodeSetID agents()
{
    return kvr::NodeSetID(kvr::Agent, "agent");
}
kvr::NodeSetID tasks()
{
    return kvr::NodeSetID(kvr::Task, "task");
}

std::string idsOf(const CNodeSet& nodeSet)
{
    std::string text;
    for (std::size_t i = 0; i < nodeSet.nodeIds.size(); ++i) text += (i ? "|" : "") + nodeSet.nodeIds[i];
    return text;
}

std::string cellsOf(const SparseFloat& g)
{
    std::ostringstream out;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) out << r << "," << it.alter() << "=" << it.value() << ";";
    return out.str();
}

// The file names writeGraphs would use for the network's graphs.
std::string fileNames(const Net& net, const std::string& file, kvr::EFileType type)
{
    std::vector<kvr::GraphType> types;
    for (const auto& g : net.graphs) types.push_back(g.id.type);
    std::string names;
    for (const auto& entry : kvr::netparse::graphFiles(types, file, type))
        names += (names.empty() ? "" : "|") + entry.second;
    return names;
}

void addGraph(Net& net, const kvr::NodeSetID& source, int rows, const kvr::NodeSetID& target, int cols,
              const char* id)
{
    if (net.getNodeSet(source, false) == net.nodeSets.end()) net.addNodeSet(source, rows);
    if (net.getNodeSet(target, false) == net.nodeSets.end()) net.addNodeSet(target, cols);
    net.addGraph(kvr::GraphID(source, target, id), rows, cols);
}

}  // namespace

TEST(NetParse, NodeSetsFromLabels)
{
    const std::vector<std::pair<std::vector<std::string>, std::string> > cases = {
        {{"x", "y", "x", "x"}, "x|y|x2|x3"},
        {{"A", "a"}, "A|a"},
        {{"", ""}, "|2"},
        {{"a", "a", "a2"}, "a|a2|a2"},
    };
    for (const auto& c : cases) {
        Net net;
        kvr::netparse::createNodeset(net, agents(), c.first);
        ASSERT_EQ(net.nodeSets.size(), 1u);
        EXPECT_EQ(idsOf(net.nodeSets.front()), c.second);
    }
    // No labels: nothing is created; an existing node set stays as it is.
    Net net;
    kvr::netparse::createNodeset(net, agents(), std::vector<std::string>());
    EXPECT_TRUE(net.nodeSets.empty());
    net.addNodeSet(agents(), 2);
    kvr::netparse::createNodeset(net, agents(), std::vector<std::string>{"p", "q", "r"});
    EXPECT_EQ(idsOf(net.nodeSets.front()), "1|2");
}

TEST(NetParse, DelimitedTextReading)
{
    CNetParserT<Net> csv;
    const kvr::GraphID id(agents(), tasks(), "assign");

    Net labelled;
    std::istringstream file(",t1,t2\nx,1,0\ny,0,2\nx,3,0\nx,0,0\n");
    const auto added = csv.read(labelled, id, file);
    EXPECT_EQ(added->id.id, "assign");
    EXPECT_EQ(idsOf(*labelled.getNodeSet(agents(), true)), "x|y|x2|x3");
    EXPECT_EQ(idsOf(*labelled.getNodeSet(tasks(), true)), "t1|t2");
    EXPECT_EQ(cellsOf(*added), "0,0=1;1,1=2;2,0=3;");

    // Without labels the graph's add names the nodes by position.
    Net plain;
    std::istringstream numbers("1,0\n0,1\n0,0\n");
    csv.read(plain, id, numbers);
    EXPECT_EQ(idsOf(*plain.getNodeSet(agents(), true)), "1|2|3");

    // An existing source node set of another size refuses the graph, under
    // the line of its first row beyond the node set; the target node set
    // made from the column labels stays.
    Net existing;
    existing.addNodeSet(agents(), 2);
    std::istringstream three(",t1\nx,1\ny,1\nz,1\n");
    EXPECT_EQ(errorLinesOf([&] { csv.read(existing, id, three); }),
              "the input, line 4\nCould not add the graph assign because it has 3 row nodes, whereas it "
              "should have 2.");
    EXPECT_EQ(existing.nodeSets.size(), 2u);
    EXPECT_TRUE(existing.graphs.empty());

    // A one-mode file of more columns than rows is refused under the line
    // that set the column count.
    Net wide;
    std::istringstream columns("\n,a,b,c\nx,1,0,0\ny,0,1,0\n");
    EXPECT_EQ(errorLinesOf([&] { csv.read(wide, kvr::GraphID(agents(), agents(), "g"), columns); }),
              "the input, line 2\nCould not add the graph g because it has 3 column nodes, whereas it should "
              "have 2.");

    // A square type takes the row labels; other column labels are ignored.
    Net square;
    std::istringstream grid(",c,d\na,1,0\nb,0,1\n");
    csv.read(square, kvr::GraphID(agents(), agents(), "g"), grid);
    ASSERT_EQ(square.nodeSets.size(), 1u);
    EXPECT_EQ(idsOf(square.nodeSets.front()), "a|b");
}

// Labels name nodes: a node set that exists places the rows and columns of
// its labels in another order (ignoring case, as node ids compare); labels
// that are not its ids leave the file read by position, told. Hand-worked.
TEST(NetParse, DelimitedTextPlacedByLabel)
{
    struct Case {
        const char* name;
        bool oneMode;
        const char* file;
        const char* cells;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"one mode, both orders differ", true, ",c,a,B\nb,0,1,0\nc,0,0,2\na,3,0,0\n", "0,2=3;1,0=1;2,1=2;", {}},
        {"two-mode, rows by the node set, columns new", false, ",y,x\nb,1,0\na,0,2\nc,0,0\n", "0,1=2;1,0=1;", {}},
        {"a label that is no node id", true, ",a,b,z\na,0,1,0\nb,0,0,1\nc,1,0,0\n", "0,1=1;1,2=1;2,0=1;",
         {"in.csv: the column label 'z' (column 3) is not the id of node 3 of agent ('c'); the columns are read "
          "by position"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Net net;
        const auto agentSet = net.addNodeSet(agents(), 3);
        for (int i = 0; i < 3; ++i) agentSet->setNodeId(i, std::string(1, static_cast<char>('a' + i)));
        std::vector<std::string> notices;
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        std::istringstream in(c.file);
        const auto added =
            CNetParserT<Net>().read(net, kvr::GraphID(agents(), c.oneMode ? agents() : tasks(), "g"), in, "in.csv");
        EXPECT_EQ(cellsOf(*added), c.cells);
        EXPECT_EQ(idsOf(*net.getNodeSet(agents(), true)), "a|b|c");
        if (!c.oneMode) {
            EXPECT_EQ(idsOf(*net.getNodeSet(tasks(), true)), "y|x");
        }
        EXPECT_EQ(notices, c.notices);
    }
}

// A delimited file is an adjacency matrix. A failed read of an edge list
// (rows of two names and an optional number or data dict, under a first
// line of two or three cells that are no numbers or, names that are no
// numbers, without one) is refused with one line naming the formats that
// read one; another failed read whose first line names a Source and a
// Target column (any case) says that it looks like an edge list. Other
// failures, and files that read, get neither line.
TEST(NetParse, DelimitedTextThatLooksLikeAnEdgeList)
{
    const std::string hint =
        "edges.csv looks like an edge list; a CSV graph is read as an adjacency matrix (labels in the first row and "
        "column)";
    const std::string edgeList =
        "edges.csv holds an edge list (two names and an optional number per row), and velk reads CSV graphs as "
        "adjacency matrices: write the edge list as DL (format = edgelist1) or Pajek (*Arcs), as the example "
        "\"Edge lists\" in docs/network-formats.md shows";
    struct Case {
        const char* name;
        const char* text;
        bool square;
        const char* message;
        const char* context;
    };
    const Case cases[] = {
        {"gephi edges table, two-mode", "Source,Target,Type,Id,Label,timeset,Weight\na,b,Directed,0,,,1.0\n",
         false, "Encountered a non-numeric value in edges.csv, line 2, column 2: b", hint.c_str()},
        {"gephi edges table, one-mode",
         "Source,Target,Type,Id,Label,timeset,Weight\r\na,b,Directed,0,,,1.0\r\n", true,
         "Encountered a non-numeric value in edges.csv, line 2, column 2: b", hint.c_str()},
        // A one-mode file that is not square names the line that set the
        // size: the first row beyond the column count, else the first line.
        {"quoted, any case", "\"source\",\"TARGET\",weight\n1,2,3\n4,5,6\n", true, edgeList.c_str(), ""},
        {"no source column", "from,to\na,b\n", true, edgeList.c_str(), ""},
        {"a survey's edges", "respondent,named,strength\r\nZo\xC3\xAB \xC3\x85ngstr\xC3\xB6m,\"Bo, Ann\",2\r\n"
         "Bo,Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m,\r\nAnn,Bo,0.5\r\n", false, edgeList.c_str(), ""},
        // A row of four cells, a third cell that is no number, a number in
        // the first line: no edge list.
        {"a row too wide", "from,to\na,b\nb,c,1,2\n", true,
         "Encountered a non-numeric value in edges.csv, line 2, column 2: b", ""},
        {"a word where the value goes", "from,to,kind\na,b,friend\n", true,
         "Encountered a non-numeric value in edges.csv, line 2, column 2: b", ""},
        {"a number in the first line", "from,2\na,b\n", true,
         "Encountered a non-numeric value in edges.csv, line 2, column 2: b", ""},
        {"blanks between the cells", "\"a\" \"b\"\n\"a\" 0 1\n\"b\" 1 0\n", true,
         "edges.csv is not comma-separated (its first line holds blanks between values): a CSV graph is an "
         "adjacency matrix with commas between cells",
         ""},
        {"a matrix with such labels reads", ",Source,Target\nSource,0,1\nTarget,1,0\n", true, "", ""},
        // Without a first line of names: rows of two names and a number, or
        // the link's data as NetworkX writes a dict (one cell for one key,
        // more for more keys, {} for none).
        {"weighted, no first line of names", "ann,bob,2\r\nbob,cal,1.5\r\n", true, edgeList.c_str(), ""},
        {"a dict of one key", "ann,bob,{'weight': 2}\nbob,cal,{'weight': 1.5}\n", true, edgeList.c_str(), ""},
        {"dicts of two keys", "ann,bob,{'weight': 2, 'color': 'red'}\nbob,cal,{'weight': 1.5}\n", false,
         edgeList.c_str(), ""},
        {"empty dicts", "x,y,{}\ny,z,{}\n", true, edgeList.c_str(), ""},
        // A labelled matrix's rows (a name, then numbers) are no edge rows.
        {"a labelled matrix that is not square", "a,0.5,2\nb,3,4\nc,5,6\n", true,
         "Could not add the graph g because it has 2 column nodes, whereas it should have 3.", "edges.csv, line 3"},
        {"a row of two names and a word", "ann,bob,2\nbob,cal,friend\n", true,
         "Encountered a non-numeric value in edges.csv, line 2, column 2: cal", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Net net;
        std::istringstream in(c.text);
        const kvr::GraphID id(agents(), c.square ? agents() : tasks(), "g");
        // The message and its context lines, outermost first.
        std::string stack;
        try {
            CNetParserT<Net>().read(net, id, in, "edges.csv");
        } catch (const kvr_exception& e) {
            stack = e.what();
            for (const std::string& line : e.context()) stack += "\n" + line;
        }
        EXPECT_EQ(stack, *c.context == '\0' ? std::string(c.message) : std::string(c.context) + "\n" + c.message);
        // A refused file adds no graph.
        EXPECT_EQ(net.graphs.size(), *c.message == '\0' ? 1u : 0u);
    }
}

// A number in the corner of a one-mode matrix (pandas' to_csv of a frame
// whose index is named 2024) names nothing when the other cells of the first
// line are the row labels below, in their order or another: read as pandas
// reads it with index_col=0 (columns put in the rows' order), at test time.
// Two-mode files and first lines whose labels are not the rows' read as
// before (hand-worked: the first line is a data row, refused at its word).
TEST(NetParse, NumberInTheCornerOfAOneModeMatrix)
{
    struct Case {
        const char* name;
        const char* text;
        bool oneMode;
        const char* refusal;  // empty: read as pandas reads it
    };
    const Case cases[] = {
        {"same order", "2024,ann,bob,cal\nann,0,1,0\nbob,0,0,1\ncal,1,0,0\n", true, ""},
        {"another order", "2024,ann,bob,cal\r\ncal,1,0,2.5\r\nann,0,1,0\r\nbob,0,0,1\r\n", true, ""},
        {"a number among the labels", "1.5,ann,7\n7,0,1\nann,3,0\n", true, ""},
        {"two-mode", "2024,ann,bob,cal\nann,0,1,0\nbob,0,0,1\ncal,1,0,0\n", false,
         "Encountered a non-numeric value in in.csv, line 1, column 2: ann"},
        {"a row label that is not on the first line", "2024,ann,bob\nann,0,1\ndan,1,0\n", true,
         "Encountered a non-numeric value in in.csv, line 1, column 2: ann"},
        {"a label twice among the rows", "2024,ann,bob\nann,0,1\nann,1,0\n", true,
         "Encountered a non-numeric value in in.csv, line 1, column 2: ann"},
        {"fewer rows than labels", "2024,ann,bob,cal\nann,0,1,0\nbob,0,0,1\n", true,
         "Encountered a non-numeric value in in.csv, line 1, column 2: ann"},
    };
    ScratchDir dir;
    std::vector<std::string> files;
    for (const Case& c : cases) {
        if (*c.refusal != '\0') continue;
        files.push_back(dir.file(std::to_string(files.size()) + ".csv"));
        writeFile(files.back(), c.text);
    }
    const std::vector<std::string> expected = test_support::outputLines(test_support::runPython(
        "import sys\n"
        "import pandas as pd\n"
        "for name in sys.argv[1:]:\n"
        "    frame = pd.read_csv(name, index_col=0)\n"
        "    frame.columns = [str(c) for c in frame.columns]\n"
        "    rows = [str(r) for r in frame.index]\n"
        "    frame.index = rows\n"
        "    frame = frame[rows]\n"
        "    cells = ''.join('%d,%d=%g;' % (r, c, frame.iat[r, c]) for r in range(len(rows))\n"
        "                    for c in range(len(rows)) if frame.iat[r, c] != 0)\n"
        "    print('|'.join(rows) + ' ' + cells)\n",
        files));
    std::size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Net net;
        std::istringstream in(c.text);
        const kvr::GraphID id(agents(), c.oneMode ? agents() : tasks(), "g");
        if (*c.refusal != '\0') {
            std::string refusal;
            try {
                CNetParserT<Net>().read(net, id, in, "in.csv");
            } catch (const kvr_exception& e) {
                refusal = e.what();
            }
            EXPECT_EQ(refusal, c.refusal);
            continue;
        }
        const auto added = CNetParserT<Net>().read(net, id, in, "in.csv");
        ASSERT_LT(next, expected.size());
        EXPECT_EQ(idsOf(*net.getNodeSet(agents(), true)) + " " + cellsOf(*added), expected[next++]);
    }
    EXPECT_EQ(next, expected.size());
}

TEST(NetParse, DelimitedTextRoundTripKeepsNodeIdsAndValues)
{
    ScratchDir dir;
    Net net;
    net.addNodeSet(agents(), 3);
    net.addNodeSet(tasks(), 2);
    auto& people = net.nodeSets.front();
    people.setNodeId(0, "Lee, Ann");
    people.setNodeId(1, "Bob Smith");
    people.setNodeId(2, "3");
    const auto graph = net.addGraph(kvr::GraphID(agents(), tasks(), "assign"), 3, 2);
    graph->setEdge(0, 1, 0.125f);
    graph->setEdge(2, 0, -4.0f);
    CNetParserT<Net> csv;
    const std::string file = dir.file("assign.csv");
    EXPECT_TRUE(csv.write(net, kvr::GraphID(agents(), tasks(), "assign"), file));
    EXPECT_EQ(readFile(file), ",1,2\n\"Lee, Ann\",0,0.125\nBob Smith,0,0\n3,-4,0\n");

    // Numeric node ids read back as labels with label mode 1.
    CNetParserT<Net> reader;
    reader.rowLabelMode = 1;
    reader.columnLabelMode = 1;
    Net back;
    const auto read = reader.read(back, kvr::GraphID(agents(), tasks(), "assign"), file);
    EXPECT_EQ(idsOf(*back.getNodeSet(agents(), true)), "Lee, Ann|Bob Smith|3");
    EXPECT_EQ(idsOf(*back.getNodeSet(tasks(), true)), "1|2");
    EXPECT_EQ(cellsOf(*read), cellsOf(*graph));

    // No matching graph: no file, and the write says so.
    EXPECT_FALSE(csv.write(net, kvr::GraphID(agents(), tasks(), "none"), dir.file("none.csv")));
    EXPECT_FALSE(exists(dir.file("none.csv")));
}

TEST(NetParse, UcinetStacksRoundTrip)
{
    ScratchDir dir;
    Net net;
    net.addNodeSet(agents(), 2);
    net.addNodeSet(tasks(), 3);
    net.nodeSets.front().setNodeId(0, "Lee, Ann");
    net.nodeSets.front().setNodeId(1, "Bob Smith");
    const char* ids[] = {"g1", "g2", "g3"};
    for (int k = 0; k < 3; ++k) {
        const auto g = net.addGraph(kvr::GraphID(agents(), tasks(), ids[k]), 2, 3);
        g->setEdge(k % 2, k, 1.5f + k);
    }
    CNetParserUcinet<Net> ucinet;
    CNetParserUcinet<Net>::Parser::Header header;
    ASSERT_TRUE(ucinet.getHeader(header, net, kvr::GraphID(agents(), tasks(), "")));
    EXPECT_EQ(header.dimensionCount, 3);
    EXPECT_EQ(header.matrixCount, 3);
    ASSERT_TRUE(ucinet.getHeader(header, net, kvr::GraphID(agents(), tasks(), "G2")));
    EXPECT_EQ(header.dimensionCount, 2);
    EXPECT_EQ(header.matrixCount, 1);
    // An id without a graph type selects nothing: no file.
    const kvr::GraphID untyped(kvr::NodeSetType(), kvr::NodeSetType(), "g1");
    EXPECT_FALSE(ucinet.getHeader(header, net, untyped));
    EXPECT_FALSE(ucinet.write(net, untyped, dir.file("none")));
    EXPECT_FALSE(exists(dir.file("none.##h")));

    const std::string file = dir.file("stack.##h");
    EXPECT_TRUE(ucinet.write(net, kvr::GraphID(agents(), tasks(), ""), file));
    Net back;
    const auto first = ucinet.read(back, kvr::GraphID(agents(), tasks(), ""), file);
    ASSERT_EQ(back.graphs.size(), 3u);
    EXPECT_EQ(first->id.id, "g1");
    EXPECT_EQ(idsOf(*back.getNodeSet(agents(), true)), "Lee, Ann|Bob Smith");
    EXPECT_EQ(idsOf(*back.getNodeSet(tasks(), true)), "1|2|3");
    auto original = net.graphs.begin();
    for (const auto& g : back.graphs) EXPECT_EQ(cellsOf(g), cellsOf(*original++)) << g.id.id;

    // A second write to the name leaves only its own cells.
    ucinet.write(net, kvr::GraphID(agents(), tasks(), "g3"), file);
    EXPECT_EQ(readFile(dir.file("stack.##d")).size(), 24u);
}

TEST(NetParse, DlWritingChoosesOneLayoutThatKeepsEveryValue)
{
    ScratchDir dir;
    Net net;
    addGraph(net, agents(), 2, agents(), 2, "g1");
    addGraph(net, agents(), 2, agents(), 2, "g2");
    auto g1 = net.graphs.begin();
    auto g2 = std::next(g1);
    g1->matrixProperties.binary = true;
    g1->setEdge(0, 1, 1.0f);
    g2->setEdge(1, 0, 2.5f);
    CNetParserDL<Net> dl;
    const std::string file = dir.file("pair.dl");
    const kvr::GraphID pair(net.graphs.front().id.type, "");
    // Binary first, valued second: an edge list, so 2.5 survives.
    EXPECT_TRUE(dl.write(net, pair, file));
    EXPECT_NE(readFile(file).find("FORMAT = EDGELIST1"), std::string::npos) << readFile(file);
    Net back;
    const auto first = dl.read(back, pair, file);
    ASSERT_EQ(back.graphs.size(), 2u);
    EXPECT_EQ(first->id.id, "g1");
    EXPECT_EQ(cellsOf(back.graphs.back()), "1,0=2.5;");
    // Both binary: a node list.
    g2->matrixProperties.binary = true;
    dl.write(net, pair, file);
    EXPECT_NE(readFile(file).find("FORMAT = NODELIST1"), std::string::npos);
    // No matching graph: no file, and the write says so.
    EXPECT_FALSE(dl.write(net, kvr::GraphID(agents(), agents(), "none"), dir.file("none.dl")));
    EXPECT_FALSE(exists(dir.file("none.dl")));

    // A boolean network always writes node lists.
    BoolNet bools;
    bools.addNodeSet(agents(), 2);
    bools.addNodeSet(tasks(), 3);
    bools.addGraph(kvr::GraphID(agents(), tasks(), "b"), 2, 3)->setEdge(1, 2, true);
    CNetParserDL<BoolNet>().write(bools, kvr::GraphID(agents(), tasks(), "b"), file);
    EXPECT_NE(readFile(file).find("FORMAT = NODELIST2"), std::string::npos);

    // Two unlabelled matrices: the first is added under its type's text,
    // the second is refused as a duplicate.
    writeFile(file, "DL N=2 NM=2\nFORMAT = FULLMATRIX\nDATA:\n0 1\n0 0\n0 0\n1 0\n");
    Net twice;
    EXPECT_EQ(errorOf([&] { dl.read(twice, pair, file); }),
              "Could not add the graph because a graph with the same id exists: agent x agent");
    ASSERT_EQ(twice.graphs.size(), 1u);
    EXPECT_EQ(twice.graphs.front().id.id, "agent x agent");
}

// A DL or UCINET file of one matrix without a matrix label holds the graph
// the script asked for, so it takes the requested id (as a delimited-text
// graph does); matrix labels still name the graphs of a file that has
// them, and several unlabelled matrices are named by their type as before.
TEST(NetParse, OneUnlabelledDlOrUcinetMatrixTakesTheRequestedId)
{
    ScratchDir dir;
    const std::string dl = dir.file("g.dl");
    const std::string ucinet = dir.file("g.##h");
    const auto writeDl = [&](const std::string& text) { return [&, text] { writeFile(dl, text); }; };
    // A UCINET file of one matrix never carries a matrix label; a stack does.
    const auto writeUcinet = [&](std::vector<std::string> labels) {
        return [&, labels] {
            SparseFloat graph(2, 2);
            graph.setEdge(0, 1, 2.0f);
            if (labels.empty()) {
                CGraphParserUcinet<SparseFloat>().write(ucinet, graph);
                return;
            }
            Net net;
            for (const std::string& label : labels) {
                addGraph(net, agents(), 2, agents(), 2, label.c_str());
                net.graphs.back().setEdge(0, 1, 2.0f);
            }
            CNetParserUcinet<Net>().write(net, kvr::GraphID(agents(), agents(), ""), ucinet);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> write;
        bool isDl;
        const char* requested;
        const char* ids;
        const char* error;
    };
    const char* const twoUnlabelled = "DL N=2 NM=2\nFORMAT = FULLMATRIX\nDATA:\n0 1\n0 0\n0 0\n1 0\n";
    const Case cases[] = {
        {"dl, one matrix, no label", writeDl("DL N=2\nDATA:\n0 1\n0 0\n"), true, "g", "g", ""},
        {"dl, no requested id", writeDl("DL N=2\nDATA:\n0 1\n0 0\n"), true, "", "agent x agent", ""},
        {"dl, matrix label", writeDl("DL N=2\nMATRIX LABELS: m1\nDATA:\n0 1\n0 0\n"), true, "g", "m1", ""},
        {"dl, two labelled", writeDl("DL N=2 NM=2\nMATRIX LABELS: a b\nDATA:\n0 1 0 0 0 0 1 0\n"), true, "g",
         "a|b", ""},
        {"dl, two unlabelled", writeDl(twoUnlabelled), true, "g", "agent x agent",
         "Could not add the graph because a graph with the same id exists: agent x agent"},
        {"dl, no matrix", writeDl("DL N=2 NM=0\nDATA:\n"), true, "g", "", ""},
        {"ucinet, one matrix", writeUcinet({}), false, "g", "g", ""},
        {"ucinet, labelled stack", writeUcinet({"m1", "m2"}), false, "g", "m1|m2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        Net net;
        const kvr::GraphID id(agents(), agents(), c.requested);
        EXPECT_EQ(errorOf([&] {
                      const auto first = c.isDl ? CNetParserDL<Net>().read(net, id, dl)
                                                : CNetParserUcinet<Net>().read(net, id, ucinet);
                      EXPECT_EQ(first == net.graphs.end(), net.graphs.empty());
                  }),
                  c.error);
        std::string ids;
        for (const auto& g : net.graphs) ids += (ids.empty() ? "" : "|") + std::string(g.id.id);
        EXPECT_EQ(ids, c.ids);
        if (!net.graphs.empty()) {
            EXPECT_EQ(cellsOf(net.graphs.front()), c.isDl ? "0,1=1;" : "0,1=2;");
        }
    }
}

TEST(NetParse, PajekAdapterNamesNodesFromVertexLabels)
{
    Net net;
    CNetParserPajek<Net> pajek;
    const auto first = pajek.read(net, kvr::GraphID(agents(), agents(), "friends"),
                                  std::string(VELK_TESTDATA_DIR) + "/formats/pajek_arcs.net");
    ASSERT_NE(first, net.graphs.end());
    EXPECT_EQ(first->id.id, "friends");
    EXPECT_EQ(idsOf(*net.getNodeSet(agents(), true)), "a|b|c");
    EXPECT_EQ(cellsOf(*first), "0,1=1;2,0=2.5;");

    DenseNet dense;
    CNetParserPajek<DenseNet>().read(dense, kvr::GraphID(agents(), tasks(), "p"),
                                     std::string(VELK_TESTDATA_DIR) + "/formats/pajek_two_mode.net");
    EXPECT_EQ(dense.graphs.size(), 3u);
    EXPECT_EQ(idsOf(*dense.getNodeSet(tasks(), true)), "e1|e2|e3");
}

// The example of docs/network-formats.md of an edge list written as DL and as Pajek, which
// the CSV refusal points to: both give the three links of `Ann,Bob,2` /
// `Bob,Cy,1` / `Cy,Ann,0.5` (hand-worked).
TEST(NetParse, TheEdgeListExampleReadsAsDlAndPajek)
{
    ScratchDir dir;
    writeFile(dir.file("e.dl"),
              "DL n=3\nformat = edgelist1\nlabels embedded:\ndata:\nAnn Bob 2\nBob Cy 1\nCy Ann 0.5\n");
    writeFile(dir.file("e.net"), "*Vertices 3\n1 \"Ann\"\n2 \"Bob\"\n3 \"Cy\"\n*Arcs\n1 2 2\n2 3 1\n3 1 0.5\n");
    Net fromDl;
    const auto dl = CNetParserDL<Net>().read(fromDl, kvr::GraphID(agents(), agents(), "g"), dir.file("e.dl"));
    Net fromPajek;
    const auto pajek = CNetParserPajek<Net>().read(fromPajek, kvr::GraphID(agents(), agents(), "g"), dir.file("e.net"));
    for (const Net* net : {&fromDl, &fromPajek}) EXPECT_EQ(idsOf(*net->getNodeSet(agents(), true)), "Ann|Bob|Cy");
    EXPECT_EQ(cellsOf(*dl), "0,1=2;1,2=1;2,0=0.5;");
    EXPECT_EQ(cellsOf(*pajek), "0,1=2;1,2=1;2,0=0.5;");
}

// A DL, Pajek or UCINET graph refused for its size against an existing
// node set names the file, and the line that declared the size.
TEST(NetParse, SizeRefusalsNameTheFile)
{
    ScratchDir dir;
    const kvr::GraphID id(agents(), agents(), "g");
    const std::string refused =
        "Could not add the graph g because it has 3 row nodes, whereas it should have 2.";
    const std::string dl = dir.file("g.dl");
    writeFile(dl, "DL\nN = 3\nDATA:\n0 1 0 0 0 1 1 0 0\n");
    const std::string pajek = dir.file("g.net");
    writeFile(pajek, "% three\n*Vertices 3\n*Arcs\n1 2\n");
    SparseFloat three(id, 3, 3);
    three.setEdge(0, 1, 1.0f);
    CGraphParserUcinet<SparseFloat>().write(dir.file("g"), three);
    const auto twoAgents = [] {
        Net net;
        net.addNodeSet(agents(), 2);
        return net;
    };
    Net net = twoAgents();
    EXPECT_EQ(errorLinesOf([&] { CNetParserDL<Net>().read(net, id, dl); }), dl + ", line 2\n" + refused);
    net = twoAgents();
    EXPECT_EQ(errorLinesOf([&] { CNetParserPajek<Net>().read(net, id, pajek); }),
              pajek + ", line 2\n" + refused);
    net = twoAgents();
    EXPECT_EQ(errorLinesOf([&] { CNetParserUcinet<Net>().read(net, id, dir.file("g.##h")); }),
              dir.file("g.##h") + "\n" + refused);
    EXPECT_TRUE(net.graphs.empty());
}

TEST(NetParse, OneFilePerGraphTypeNames)
{
    const kvr::NodeSetID knowledge(kvr::Knowledge, "knowledge");
    Net net;
    addGraph(net, agents(), 2, agents(), 2, "g1");
    addGraph(net, agents(), 2, agents(), 2, "g2");
    addGraph(net, agents(), 2, knowledge, 1, "g3");
    const std::vector<std::pair<std::pair<std::string, kvr::EFileType>, std::string> > cases = {
        {{"out/net.dl", kvr::DL}, "out/net-agent-agent.dl|out/net-agent-knowledge.dl"},
        {{"net", kvr::DL}, "net-agent-agent.dl|net-agent-knowledge.dl"},
        {{"net", kvr::UCINET}, "net-agent-agent.##h|net-agent-knowledge.##h"},
        {{"net.txt", kvr::UCINET}, "net-agent-agent.txt|net-agent-knowledge.txt"},
        {{"out.old/net", kvr::DL}, "out.old/net-agent-agent.dl|out.old/net-agent-knowledge.dl"},
        {{"net.old.dl", kvr::DL}, "net.old-agent-agent.dl|net.old-agent-knowledge.dl"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileNames(net, c.first.first, c.first.second), c.second) << c.first.first;
    EXPECT_EQ(fileNames(Net(), "net.dl", kvr::DL), "");

    // Separators inside ids stay inside the folder; two types that form one
    // name are refused before anything is written.
    Net odd;
    addGraph(odd, kvr::NodeSetID(kvr::Agent, "a/b"), 1, kvr::NodeSetID(kvr::Task, "c"), 1, "x");
    EXPECT_EQ(fileNames(odd, "dir/net.dl", kvr::DL), "dir/net-a_b-c.dl");
    addGraph(odd, kvr::NodeSetID(kvr::Agent, "a"), 1, kvr::NodeSetID(kvr::Task, "b-c"), 1, "y");
    addGraph(odd, kvr::NodeSetID(kvr::Agent, "a-b"), 1, kvr::NodeSetID(kvr::Task, "c"), 1, "z");
    EXPECT_EQ(errorOf([&] { fileNames(odd, "net.dl", kvr::DL); }),
              "Two graph types would be saved to the same file net-a-b-c.dl: a x b-c and a-b x c.");
    ScratchDir dir;
    EXPECT_NE(errorOf([&] { kvr::netparse::writeGraphs(CNetParserDL<Net>(), odd, dir.file("net.dl"), kvr::DL); }), "");
    EXPECT_FALSE(exists(dir.file("net-a_b-c.dl")));
}

TEST(NetParse, WholeNetworkSavedAsDlAndUcinetFiles)
{
    ScratchDir dir;
    const kvr::NodeSetID knowledge(kvr::Knowledge, "knowledge");
    Net net;
    addGraph(net, agents(), 2, agents(), 2, "g1");
    addGraph(net, agents(), 2, agents(), 2, "g2");
    addGraph(net, agents(), 2, knowledge, 1, "g3");
    net.graphs.front().setEdge(0, 1, 2.0f);
    kvr::netparse::writeGraphs(CNetParserDL<Net>(), net, dir.file("net.dl"), kvr::DL);
    const std::string square = readFile(dir.file("net-agent-agent.dl"));
    EXPECT_NE(square.find("MATRIX LABELS:\ng1\ng2\n"), std::string::npos) << square;
    EXPECT_TRUE(exists(dir.file("net-agent-knowledge.dl")));

    kvr::netparse::writeGraphs(CNetParserUcinet<Net>(), net, dir.file("net"), kvr::UCINET);
    Net back;
    CNetParserUcinet<Net>().read(back, kvr::GraphID(agents(), agents(), ""), dir.file("net-agent-agent.##h"));
    ASSERT_EQ(back.graphs.size(), 2u);
    EXPECT_EQ(cellsOf(back.graphs.front()), "0,1=2;");
    EXPECT_TRUE(exists(dir.file("net-agent-knowledge.##d")));
}

TEST(NetParseVna, ExampleNetwork)
{
    ScratchDir dir;
    Net net;
    net.addNodeSet(agents(), 2);
    net.addNodeSet(tasks(), 1);
    auto& people = net.nodeSets.front();
    people.setNodeTitle(0, "Ann Lee");
    people.setNodeTitle(1, "Bob");
    people.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                     CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    net.nodeSets.back().setNodeId(0, "t1");
    net.addNodeSet(kvr::NodeSetID(kvr::Belief, "belief"), 0);
    const auto assign = net.addGraph(kvr::GraphID(agents(), tasks(), "assign"), 2, 1);
    assign->setEdge(1, 0, 2.5f);
    CNetParserVna<Net>().write(net, dir.file("net.vna"));
    const std::string text = readFile(dir.file("net.vna"));
    EXPECT_EQ(text,
              "*node data\nid nodeSets\nagent1 agent\nagent2 agent\ntask1 task\n"
              "*node properties\nid color shortlabel\nagent1 255 \"Ann Lee\"\nagent2 255 Bob\ntask1 65535 t1\n"
              "*tie data\nfrom to all assign \nagent2 task1 2.5 2.5 \n");
}

TEST(NetParseVna, AttributesColoursQuotesAndValues)
{
    Net net;
    net.addNodeSet(kvr::NodeSetID(kvr::Event, "ev"), 1);
    net.addNodeSet(kvr::NodeSetID(kvr::Belief, "b"), 1);
    net.nodeSets.front().addNodeAttribute(0, CAttribute("shared", CData(std::string("v1"))));
    net.nodeSets.front().addNodeAttribute(0, CAttribute("only", CData(std::string("x"))));
    net.nodeSets.back().addNodeAttribute(0, CAttribute("Shared", CData(std::string("v2"))));
    net.nodeSets.back().setNodeId(0, "my belief");
    const auto a = net.addGraph(kvr::GraphID(net.nodeSets.front().id, net.nodeSets.back().id, "two words"), 1, 1);
    a->setEdge(0, 0, 0.0f);  // a stored zero is an edge of value 1
    const auto b = net.addGraph(kvr::GraphID(net.nodeSets.back().id, net.nodeSets.front().id, "other"), 1, 1);
    b->setEdge(0, 0, 3.0f);
    std::ostringstream out;
    CNetParserVna<Net> vna;
    vna.writeNodes(net, out);
    vna.writeEdges(net, out);
    EXPECT_EQ(out.str(),
              "*node data\nid nodeSets shared\nev1 ev v1\nb1 b v2\n"
              "*node properties\nid color shortlabel\nev1 0 1\nb1 0 \"my belief\"\n"
              "*tie data\nfrom to all \"two words\" other \nev1 b1 1 1 0 \nb1 ev1 3 0 3 \n");
}

// A line break would split a record and an inner quote would end the quoted
// text early: such texts are refused, never written.
TEST(NetParseVna, TextsThatWouldBreakTheirLineAreRefused)
{
    for (const std::string& nodeId : {std::string("a\nb"), std::string("a\rb"), std::string("a \"b")}) {
        Net net;
        net.addNodeSet(kvr::NodeSetID(kvr::Agent, "agent"), 1);
        net.nodeSets.front().setNodeId(0, nodeId);
        std::ostringstream out;
        EXPECT_THROW(CNetParserVna<Net>().writeNodes(net, out), kvr_exception) << nodeId;
    }
    EXPECT_EQ(CNetParserVna<Net>().addQuotes("a\"b"), "a\"b");  // no blank: no quotes needed
}

// A text with a blank would shift every later field of its line, so node-set
// ids, attribute names and values are quoted like short labels.
TEST(NetParseVna, TextsWithBlanksAreQuoted)
{
    Net net;
    net.addNodeSet(kvr::NodeSetID(kvr::Agent, "my agents"), 1);
    net.nodeSets.front().addNodeAttribute(0, CAttribute("home town", CData(std::string("New York"))));
    net.addGraph(kvr::GraphID(net.nodeSets.front().id, net.nodeSets.front().id, "g"), 1, 1)->setEdge(0, 0, 2.0f);
    std::ostringstream out;
    CNetParserVna<Net> vna;
    vna.writeNodes(net, out);
    vna.writeEdges(net, out);
    EXPECT_EQ(out.str(),
              "*node data\nid nodeSets \"home town\"\n\"my agents1\" \"my agents\" \"New York\"\n"
              "*node properties\nid color shortlabel\n\"my agents1\" 255 1\n"
              "*tie data\nfrom to all g \n\"my agents1\" \"my agents1\" 2 2 \n");
}
