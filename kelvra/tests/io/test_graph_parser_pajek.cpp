// The Pajek reader: its sections and keyword rules (hand-worked cases),
// the two-mode numbering, its errors, and files that NetworkX's
// write_pajek produces at test time, which must read to the edge sets
// NetworkX lists for them.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "format_test_support.h"
#include "kelvra/io/graph_parser_pajek.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"

using namespace format_tests;

namespace {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DenseFloat = CDenseGraphT<float, float>;

std::string join(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "|" : "") + items[i];
    return text;
}

// "id[rows x cols]: r,c=v; ..." per graph, in order.
template <class G>
std::string graphsOf(const std::vector<G>& graphs)
{
    std::ostringstream out;
    for (const G& g : graphs) {
        out << g.id.id << "[" << g.rows() << "x" << g.cols() << "]:";
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                if (g.isEdge(r, c)) out << " " << r << "," << c << "=" << g(r, c);
        out << ";";
    }
    return out.str();
}

kvr::GraphID baseId(const char* id)
{
    return kvr::GraphID(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Agent, "agent"), id);
}

}  // namespace

TEST(GraphParserPajek, SectionsOfTheFormat)
{
    ScratchDir dir;
    struct Case {
        const char* name;
        const char* input;
        const char* base;
        const char* graphs;
        const char* rows;
        const char* columns;
        const char* error;
    };
    const Case cases[] = {
        {"comments only", "% nothing\n%*arcs\n", "g", "", "", "", ""},
        {"empty", "", "g", "", "", "", ""},
        {"arcs", "*Vertices 3\n1 \"a\"\n2 \"b\"\n3 \"c\"\n*Arcs\n1 2\n3 1 2.5\n", "friends",
         "friends[3x3]: 0,1=1 2,0=2.5;", "a|b|c", "a|b|c", ""},
        {"edges mirror", "*vertices 3\n1 a\n2 b\n3 c\n*edges\n1 2\n3 1 2.5\n", "friends",
         "friends[3x3]: 0,1=1 0,2=2.5 1,0=1 2,0=2.5;", "a|b|c", "a|b|c", ""},
        {"zero keeps, last wins", "*vertices 2\n*arcs\n1 2 3\n1 2 0\n2 1 3\n2 1 4\n", "g",
         "g[2x2]: 0,1=3 1,0=4;", "1|2", "1|2", ""},
        {"rest of a line ignored", "*vertices 2\n*arcs\n1 2 1.5 c Blue\n", "g", "g[2x2]: 0,1=1.5;", "1|2",
         "1|2", ""},
        {"keywords in any case, *network skipped", "*network x\n1 2\n*VERTICES 2\n*ArCs\n2 2\n*EDGES\n1 2\n",
         "g", "g[2x2]: 0,1=1 1,0=1 1,1=1;", "1|2", "1|2", ""},
        {"graph ids", "*vertices 2\n*arcs :1 x\n1 2\n*arcs :2 y\n2 1\n*arcs :1 X\n2 2\n", "g",
         "g:1-x[2x2]: 0,1=1 1,1=1;g:2-y[2x2]: 1,0=1;", "1|2", "1|2", ""},
        // A lone whole number after an arc or edge keyword counts the lines
        // (igraph's pajek5.net); with a word after it, it is part of the id.
        {"counts after the keywords", "*vertices 2\n*Edges 1\n1 2\n*Arcs 2\n2 2\n*Arcslist 1\n2 1\n*Arcs 2 advice\n1 1\n",
         "g", "g[2x2]: 0,1=1 1,0=1 1,1=1;g2-advice[2x2]: 0,0=1;", "1|2", "1|2", ""},
        // Lines ended by CR alone (igraph's pajek2.net) or by LF CR
        // (pajek4.net); line numbers count those lines.
        {"CR line ends", "*vertices 2\r1 a\r2 b\r*arcs\r1 2\r2 1 3\r", "g", "g[2x2]: 0,1=1 1,0=3;", "a|b", "a|b",
         ""},
        {"LF CR line ends", "*vertices 2\n\r1 a\n\r2 b\n\r*arcs\n\r1 2\n\r", "g", "g[2x2]: 0,1=1;", "a|b", "a|b", ""},
        {"CR line ends, a fault's line", "*vertices 2\r\n*arcs\r1 3\r", "g", "g[2x2]:;", "1|2", "1|2",
         "FILE, line 3\nParse error: edge (1,3) of graph g is out of range."},
        {"quoted graph id words", "*vertices 1\n*arcs :2 \"advice net\"\n1 1\n", "friends",
         "friends:2-advice net[1x1]: 0,0=1;", "1", "1", ""},
        {"base id from the type", "*vertices 1\n*edges\n1 1\n", "", "agent x agent[1x1]: 0,0=1;", "1", "1",
         ""},
        {"lists", "*vertices 3\n*arcslist\n1 2 3\n*edgeslist\n3 1\n", "g", "g[3x3]: 0,1=1 0,2=1 2,0=1;",
         "1|2|3", "1|2|3", ""},
        {"matrix", "*vertices 3\n*matrix\n0 1 1\n1\n0 0 0 9\n0 0\n", "g", "g[3x3]: 0,1=1 0,2=1 1,0=1;",
         "1|2|3", "1|2|3", ""},
        {"two-mode counts", "*vertices 5 2\n1 p\n2 q\n3 x\n4 y\n5 z\n", "g", "", "p|q", "x|y|z", ""},
        // A vertex line describes the vertex its number names.
        {"vertices out of order", "*vertices 3\n2 \"y\"\n1 \"x\"\n3 \"z\"\n*arcs\n1 2\n", "g",
         "g[3x3]: 0,1=1;", "x|y|z", "x|y|z", ""},
        {"some vertices listed", "*vertices 4\n2 b\n*arcs\n1 2\n3 4\n", "g", "g[4x4]: 0,1=1 2,3=1;",
         "1|b|3|4", "1|b|3|4", ""},
        {"two-mode by number", "*vertices 5 2\n4 y\n1 p\n", "g", "", "p|2", "1|y|3", ""},
        // An apostrophe without its closing one is a character; brackets
        // inside a name stay, brackets around a token go.
        {"names as writers write them",
         "*vertices 3\n1 's-Hertogenbosch\n2 a[1] 0.0\n3 'x y' [1-3]\n*arcs\n1 2 2 [1-3]\n", "g",
         "g[3x3]: 0,1=2;", "'s-Hertogenbosch|a[1]|x y", "'s-Hertogenbosch|a[1]|x y", ""},
        // Drawing attributes without a value: the value is 1, as igraph and
        // NetworkX read it; another word is no value.
        {"drawing keyword for a value", "*vertices 2\n*arcs\n1 2 c Blue\n2 1 W 2 LC Red\n", "g",
         "g[2x2]: 0,1=1 1,0=1;", "1|2", "1|2", ""},
        {"non-numeric value", "*vertices 2\n*arcs\n1 2 Blue\n", "g", "g[2x2]:;", "1|2", "1|2",
         "Encountered an unexpected non-numeric value.\nFILE, line 3: the value 'Blue' is not a number"},
        {"non-numeric matrix value", "*vertices 2\n*matrix\n0 1\n2.5m 0\n", "g", "g[2x2]: 0,1=1;", "1|2", "1|2",
         "Encountered an unexpected non-numeric value.\nFILE, line 4: the value '2.5m' is not a number"},
        {"missing target", "*vertices 2\n*edges\n1\n", "g", "g[2x2]:;", "1|2", "1|2",
         "FILE, line 3\nTarget token for the edge is NULL."},
        {"out of range", "*vertices 2\n*arcs\n1 3\n", "g", "g[2x2]:;", "1|2", "1|2",
         "FILE, line 3\nParse error: edge (1,3) of graph g is out of range."},
        {"before any vertices", "*arcs\n1 1 0\n", "g", "g[0x0]:;", "", "",
         "FILE, line 2\nParse error: edge (1,1) of graph g is out of range."},
        {"vertex number without digits", "*vertices 2\n*arcs\nx 1\n", "g", "g[2x2]:;", "1|2", "1|2",
         "FILE, line 3\nParse error: edge (0,1) of graph g is out of range."},
        {"negative vertex count", "*vertices -3\n", "g", "", "", "",
         "FILE, line 1\nInvalid number of vertices in the Pajek file: -3"},
        {"more rows than vertices", "*vertices 2 3\n", "g", "", "", "",
         "FILE, line 1\nInvalid number of vertices in the Pajek file: 2 3"},
        {"row count below the integer range", "*vertices 0 -99999999999999999999\n", "g", "", "", "",
         "FILE, line 1\nInvalid number of vertices in the Pajek file: 0 -99999999999999999999"},
        {"unclosed quote", "*vertices 1\n1 \"a\n", "g", "", "", "",
         "FILE, line 2\nNo closing quotation mark in the line: 1 \"a"},
        {"vertex listed twice", "*vertices 3\n1 a\n\n1 b\n", "g", "", "a|2|3", "a|2|3",
         "FILE, line 4: vertex 1 is listed twice (first on line 2)"},
        {"vertex line beyond the count", "*vertices 2\n1 a\n2 b\n3 c\n", "g", "", "a|b", "a|b",
         "FILE, line 4: '3' is not a vertex number from 1 to 2"},
        {"vertex line without a number", "*Vertices 2\n\"a\" 1\n", "g", "", "1|2", "1|2",
         "FILE, line 2: 'a' is not a vertex number from 1 to 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("case.net");
        writeFile(file, c.input);
        std::string error = c.error;
        if (const std::size_t at = error.find("FILE"); at != std::string::npos) error.replace(at, 4, file);
        CGraphParserPajek<SparseFloat> sparse;
        EXPECT_EQ(errorLinesOf([&] { sparse.read(file, baseId(c.base)); }), error);
        if (error.find("No closing") != std::string::npos) continue;
        EXPECT_EQ(graphsOf(sparse.graphs), c.graphs);
        EXPECT_EQ(join(sparse.header.rowLabels), c.rows);
        EXPECT_EQ(join(sparse.header.columnLabels), c.columns);
        // The dense instance reads the same.
        CGraphParserPajek<DenseFloat> dense;
        EXPECT_EQ(errorLinesOf([&] { dense.read(file, baseId(c.base)); }), error);
        EXPECT_EQ(graphsOf(dense.graphs), c.graphs);
    }

    // A base id whose id and node sets are empty names the graph "Pajek".
    writeFile(dir.file("case.net"), "*vertices 1\n*arcs\n1 1\n");
    CGraphParserPajek<SparseFloat> anonymous;
    anonymous.read(dir.file("case.net"), kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), ""));
    EXPECT_EQ(graphsOf(anonymous.graphs), "Pajek[1x1]: 0,0=1;");
}

// A declared size beyond the read limit is refused under the file's name
// and the line of its "*Vertices".
TEST(GraphParserPajek, SizeRefusalNamesTheFile)
{
    ScratchDir dir;
    const std::string file = dir.file("big.net");
    writeFile(file, "% many\n*Vertices 1000000\n*Arcs\n1 2\n");
    kvr::graphparse::setReadAllocationLimit(1u << 20);
    CGraphParserPajek<SparseFloat> parser;
    const std::string error = errorLinesOf([&] { parser.read(file, baseId("g")); });
    kvr::graphparse::setReadAllocationLimit(0);
    // One label per row and per column vertex.
    EXPECT_EQ(error, file + ", line 2\nThe labels of 1000000 Pajek vertices would need " +
                         std::to_string(2000000 * sizeof(std::string)) +
                         " bytes, more than the 1048576 bytes allowed for reading.");
}

TEST(GraphParserPajek, TwoModeFileNumbersColumnsAfterRows)
{
    CGraphParserPajek<SparseFloat> parser;
    parser.read(std::string(VELK_TESTDATA_DIR) + "/formats/pajek_two_mode.net", baseId("friends"));
    EXPECT_FALSE(parser.header.oneMode);
    EXPECT_EQ(join(parser.header.rowLabels), "Ann Lee|Bob");
    EXPECT_EQ(join(parser.header.columnLabels), "e1|e2|e3");
    EXPECT_EQ(graphsOf(parser.graphs),
              "friends:1-first events[2x3]: 0,0=1 1,2=2;friends:2[2x3]: 0,0=1 0,1=1;friends:3[2x3]: 0,1=1 1,0=1;");
}

TEST(GraphParserPajek, FilesWrittenByNetworkxReadToTheSameEdges)
{
    ScratchDir dir;
    // NetworkX writes each graph and lists its edges by vertex position
    // (1-based, in its node order) with the value it wrote; an undirected
    // graph's edges are listed in both directions.
    const std::string listing = python(dir,
        "import networkx as nx\n"
        "import random\n"
        "random.seed(3)\n"
        "def emit(name, g):\n"
        "    nx.write_pajek(g, '" + dir.path() + "' + name + '.net')\n"
        "    pos = {n: i + 1 for i, n in enumerate(g)}\n"
        "    cells = {}\n"
        "    for u, v, d in g.edges(data=True):\n"
        "        w = float(d.get('weight', 1.0))\n"
        "        cells[(pos[u], pos[v])] = w\n"
        "        if not g.is_directed(): cells[(pos[v], pos[u])] = w\n"
        "    print(name, g.number_of_nodes(), '|'.join(str(n) for n in g))\n"
        "    for (i, j), w in sorted(cells.items()): print(i, j, repr(w))\n"
        "    print('end')\n"
        "d = nx.gnp_random_graph(12, 0.3, seed=5, directed=True)\n"
        "for u, v in d.edges(): d[u][v]['weight'] = round(random.uniform(0.5, 9.5), 2)\n"
        "emit('directed', d)\n"
        "u = nx.relabel_nodes(nx.karate_club_graph(), lambda n: 'member %d' % n)\n"
        "emit('karate', u)\n"
        "emit('unweighted', nx.cycle_graph(['x y', 'z', 'w']))\n");
    std::istringstream in(listing);
    std::string name;
    int count = 0;
    std::string labels;
    int graphs = 0;
    while (in >> name >> count) {
        in.ignore(1);
        std::getline(in, labels);
        std::map<std::pair<int, int>, double> expected;
        std::string token;
        while (in >> token && token != "end") {
            int j = 0;
            double w = 0;
            in >> j >> w;
            expected[{std::stoi(token) - 1, j - 1}] = w;
        }
        SCOPED_TRACE(name);
        CGraphParserPajek<SparseFloat> parser;
        parser.read(dir.file(name + ".net"), baseId(name.c_str()));
        ASSERT_EQ(parser.graphs.size(), 1u);
        const SparseFloat& g = parser.graphs[0];
        EXPECT_EQ(g.rows(), count);
        EXPECT_EQ(join(parser.header.rowLabels), labels);
        std::map<std::pair<int, int>, double> got;
        for (int r = 0; r < g.rows(); ++r)
            for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) got[{r, it.alter()}] = it.value();
        ASSERT_EQ(got.size(), expected.size());
        for (const auto& cell : expected) EXPECT_FLOAT_EQ(static_cast<float>(got[cell.first]), static_cast<float>(cell.second));
        ++graphs;
    }
    EXPECT_EQ(graphs, 3);
}

// Lines that name a link already read keep the later value, and the file
// tells once how many there were (hand-worked: the arcs 1 2 and 2 3 are
// each given twice, the edge 1 3 also as 3 1; a zero value sets nothing,
// and an edge's mirror and a loop are no repeats; an edge repeats an arc of
// either direction). The sections of vertex data in Pajek's project files
// are skipped with a line each, the "*Vertices" line of their own included;
// a number after a keyword of links that is no count names the graph, and
// the file says so.
TEST(GraphParserPajek, RepeatsSkippedSectionsAndNumbersAreTold)
{
    ScratchDir dir;
    struct Case {
        const char* input;
        const char* graphs;
        std::vector<std::string> notices;  // FILE stands for the file
    };
    const Case cases[] = {
        {"*vertices 3\n*arcs\n1 2 2\n2 3 1\n1 2 5\n2 3 4\n", "g[3x3]: 0,1=5 1,2=4;",
         {"FILE: 2 lines repeat a link already read; the later value is kept"}},
        {"*vertices 3\n*edges\n1 3 1\n3 1 2\n*arcslist\n2 2 2\n", "g[3x3]: 0,2=2 1,1=1 2,0=2;",
         {"FILE: 2 lines repeat a link already read; the later value is kept"}},
        {"*vertices 2\n*edges\n1 2\n1 1\n2 1 0\n", "g[2x2]: 0,0=1 0,1=1 1,0=1;", {}},
        {"*vertices 2\n*arcs\n2 1 5\n*edges\n1 2 3\n", "g[2x2]: 0,1=3 1,0=3;",
         {"FILE: 1 line repeats a link already read; the later value is kept"}},
        {"*vertices 2\n*arcs\n1 2 5\n2 1 4\n*edges\n2 1 3\n", "g[2x2]: 0,1=3 1,0=3;",
         {"FILE: 1 line repeats a link already read; the later value is kept"}},
        {"*Vertices 3\n*Arcs\n1 2\n*Partition p\n*Vertices 3\n1\n2\n1\n*Vector v\n*Vertices 3\n0.5\n1\n2\n",
         "g[3x3]: 0,1=1;",
         {"FILE, line 4: the section *Partition is skipped: velk reads a Pajek file's vertices and links",
          "FILE, line 9: the section *Vector is skipped: velk reads a Pajek file's vertices and links"}},
        {"*vertices 2\n*permutation\n*vertices 2\n2\n1\n*CLUSTER c\n*vertices 1\n1\n*arcs\n2 1\n", "g[2x2]: 1,0=1;",
         {"FILE, line 2: the section *permutation is skipped: velk reads a Pajek file's vertices and links",
          "FILE, line 6: the section *CLUSTER is skipped: velk reads a Pajek file's vertices and links"}},
        {"*vertices 2\n*Arcs -1\n1 2\n*Edges 2.5\n2 2\n", "g-1[2x2]: 0,1=1;g2.5[2x2]: 1,1=1;",
         {"FILE, line 2: -1 after *Arcs is no count of lines: it names the graph g-1",
          "FILE, line 4: 2.5 after *Edges is no count of lines: it names the graph g2.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string file = dir.file("repeats.net");
        writeFile(file, c.input);
        std::vector<std::string> notices;
        {
            const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
            CGraphParserPajek<SparseFloat> parser;
            parser.read(file, baseId("g"));
            EXPECT_EQ(graphsOf(parser.graphs), c.graphs);
        }
        std::vector<std::string> expected;
        for (std::string line : c.notices) expected.push_back(line.replace(0, 4, file));
        EXPECT_EQ(notices, expected);
        // The dense instance reads and tells the same.
        notices.clear();
        {
            const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
            CGraphParserPajek<DenseFloat> parser;
            parser.read(file, baseId("g"));
            EXPECT_EQ(graphsOf(parser.graphs), c.graphs);
        }
        EXPECT_EQ(notices, expected);
    }
}
