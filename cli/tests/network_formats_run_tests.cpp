// velk over networks that other programs wrote, as a process: DL and UCINET
// graphs keep the id the script gives them, DL headers in the forms Gephi
// and igraph write, edge-list CSV files refused with a message that says
// why, VNA refused as an input with the file named, and the bundled formats
// example (examples/formats). Each case checks the exit status, the console
// lines and which files the run left; the degrees velk writes are compared
// with NetworkX over the graphs igraph's Read_DL and NetworkX's read_pajek
// find in the same files, run at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/io/graph_parser_ucinet.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "report_run_support.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessRun;
using test_support::ScratchDirectory;

const std::string kCatalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
const std::string kDlFixtures = std::string(VELK_TESTDATA_DIR) + "/formats/dl/";

std::string fixture(const std::string& name)
{
    return test_support::readWholeFile(kDlFixtures + name);
}

// A <matrix> input of the meta-network "net".
std::string matrixInput(const std::string& source, const std::string& target, const std::string& id,
                   const std::string& file, const std::string& format)
{
    return "<matrix sourceType=\"" + source + "\" targetType=\"" + target + "\" id=\"" + id + "\"><filename>" + file +
           "</filename><format>" + format + "</format></matrix>";
}

const std::string kSavedDynetml = "<metaMatrix id=\"net\" filename=\"saved.xml\"/>";

// One input meta-network "net" (its children given), total degree of the
// measured graph pattern into degree.csv, and the network saved.
std::string script(const std::string& input, const std::string& measured, const std::string& saved = kSavedDynetml)
{
    return "<velkScript><input><metaMatrix id=\"net\">" + input +
           "</metaMatrix></input><output><measures><measure id=\"totalDegreeCentrality\"><input>" + measured +
           "</input><output><nodeLevel filename=\"degree.csv\" format=\"csv\"/></output></measure></measures>"
           "<metaMatrices>" +
           saved + "</metaMatrices></output></velkScript>";
}

struct RunCase {
    std::string name;
    std::map<std::string, std::string> files;  // written into the run's folder
    std::string script;
    int status;
    std::vector<std::string> lines;       // consecutive console lines
    std::vector<std::string> present;     // files the run leaves
    std::vector<std::string> absent;      // files it must not leave
    std::string reference;                // "<format> <file>": degrees checked against NetworkX
    std::vector<std::string> savedGraphs;  // graph ids of saved.xml, in order
};

struct Finished {
    std::unique_ptr<ScratchDirectory> dir;
    ProcessRun run;
};

// Runs every case in its own folder, four at a time. `prepare` may add
// files the table cannot hold as text.
std::vector<Finished> runAll(const std::vector<RunCase>& cases,
                             const std::function<void(const RunCase&, ScratchDirectory&)>& prepare = {})
{
    std::vector<Finished> finished(cases.size());
    std::vector<test_support::ProcessSpec> specs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        finished[i].dir = std::make_unique<ScratchDirectory>("velk_formats");
        for (const auto& file : cases[i].files) finished[i].dir->write(file.first, file.second);
        finished[i].dir->write("script.xml", cases[i].script);
        if (prepare) prepare(cases[i], *finished[i].dir);
        specs.push_back({VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, finished[i].dir->path.string()});
    }
    const std::vector<ProcessRun> runs = test_support::runProcesses(specs, 4);
    for (std::size_t i = 0; i < cases.size(); ++i) finished[i].run = runs[i];
    return finished;
}

using report_run::hasConsecutiveLines;

// A node-level measure file: "[node],value" rows under ",[network]".
std::vector<std::pair<std::string, double> > measureRows(const std::string& text)
{
    std::vector<std::pair<std::string, double> > rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const std::size_t comma = line.find(',');
        if (line.size() < 2 || line.front() != '[' || comma == std::string::npos || line[comma - 1] != ']') {
            rows.emplace_back("unreadable row: " + line, 0.0);
            continue;
        }
        rows.emplace_back(line.substr(1, comma - 2), std::stod(line.substr(comma + 1)));
    }
    return rows;
}

// The graph ids of a DyNetML file, in order.
std::vector<std::string> graphIds(const std::string& xml)
{
    std::vector<std::string> ids;
    for (std::size_t at = xml.find("<network "); at != std::string::npos; at = xml.find("<network ", at + 1)) {
        const std::size_t id = xml.find(" id=\"", at);
        const std::size_t end = xml.find('>', at);
        if (id == std::string::npos || id > end) continue;
        ids.push_back(xml.substr(id + 5, xml.find('"', id + 5) - id - 5));
    }
    return ids;
}

// Total degree centrality of every graph named as "<format> <path>" on the
// command line: igraph's Read_DL or NetworkX's read_pajek reads the file,
// and the degree is NetworkX's weighted in- plus out-degree over 2(n - 1)
// times the largest value (an undirected edge counts both ways). Prints
// "<position> <index> <name or -> <value>", nodes in the reader's order.
const char* const kDegreeScript = R"PY(
import sys
import igraph
import networkx as nx

args = sys.argv[1:]
for position in range(len(args) // 2):
    form, path = args[2 * position], args[2 * position + 1]
    names, edges = [], []
    if form == "dl":
        g = igraph.Graph.Read_DL(path, directed=True)
        named = "name" in g.vs.attributes()
        names = g.vs["name"] if named else ["-"] * g.vcount()
        weights = g.es["weight"] if "weight" in g.es.attributes() else [1.0] * g.ecount()
        keys = list(range(g.vcount()))
        edges = [(e.source, e.target, float(w)) for e, w in zip(g.es, weights)]
    else:
        p = nx.read_pajek(path)
        keys = list(p.nodes())
        names = keys
        index = {v: i for i, v in enumerate(keys)}
        both = p if p.is_directed() else p.to_directed()
        edges = [(index[u], index[v], float(w)) for u, v, w in both.edges(data="weight", default=1.0)]
    G = nx.DiGraph()
    G.add_nodes_from(range(len(keys)))
    for u, v, w in edges:
        G.add_edge(u, v, weight=w)
    n = len(keys)
    top = max(w for _, _, w in edges)
    for i in range(n):
        print(position, i, names[i], repr(G.degree(i, weight="weight") / ((2 * n - 2) * top)))
)PY";

// The reference degrees of the cases that name one, by case index.
std::map<std::size_t, std::vector<std::pair<std::string, double> > > referenceDegrees(
    const std::vector<RunCase>& cases, const std::vector<Finished>& finished)
{
    std::vector<std::string> args;
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].reference.empty()) continue;
        const std::size_t blank = cases[i].reference.find(' ');
        args.push_back(cases[i].reference.substr(0, blank));
        args.push_back(finished[i].dir->file(cases[i].reference.substr(blank + 1)));
        owners.push_back(i);
    }
    std::map<std::size_t, std::vector<std::pair<std::string, double> > > degrees;
    if (owners.empty()) return degrees;
    std::istringstream out(test_support::runPython(kDegreeScript, args));
    std::size_t position = 0;
    std::size_t index = 0;
    std::string name;
    double value = 0;
    while (out >> position >> index >> name >> value) {
        EXPECT_LT(position, owners.size());
        if (position < owners.size()) degrees[owners[position]].emplace_back(name, value);
    }
    return degrees;
}

// Checks every case: status, console lines, files, degrees and saved graphs.
void checkAll(const std::vector<RunCase>& cases, const std::vector<Finished>& finished)
{
    const auto degrees = referenceDegrees(cases, finished);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RunCase& c = cases[i];
        const Finished& f = finished[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.run.status, c.status) << f.run.output << f.run.errors;
        EXPECT_TRUE(hasConsecutiveLines(f.run, c.lines)) << f.run.output;
        for (const std::string& file : c.present) EXPECT_TRUE(f.dir->exists(file)) << file;
        for (const std::string& file : c.absent) EXPECT_FALSE(f.dir->exists(file)) << file;
        if (!c.reference.empty()) {
            ASSERT_EQ(degrees.count(i), 1u);
            const auto& expected = degrees.at(i);
            const auto ours = measureRows(f.dir->read("degree.csv"));
            ASSERT_EQ(ours.size(), expected.size()) << f.dir->read("degree.csv");
            for (std::size_t k = 0; k < ours.size(); ++k) {
                if (expected[k].first != "-") {
                    EXPECT_EQ(ours[k].first, expected[k].first);
                }
                EXPECT_NEAR(ours[k].second, expected[k].second, 1e-5 * std::max(1.0, expected[k].second))
                    << ours[k].first;
            }
        }
        if (!c.savedGraphs.empty()) {
            EXPECT_EQ(graphIds(f.dir->read("saved.xml")), c.savedGraphs);
        }
    }
}

const std::string kSuccess = "Successfully terminated.";

}  // namespace

// A DL or UCINET file of one matrix without a matrix label gives the graph
// the script's id, so a measure by that id (or by the graph's type) finds
// it; matrix labels still name the graphs of a file that has them, and a
// file of several unlabelled matrices is refused at its second matrix as
// before.
TEST(NetworkFormatsRun, DlAndUcinetGraphsKeepTheScriptsId)
{
    const std::string labelled = fixture("igraph_fullmatrix_labels.dl");
    const std::string talk = "DL N=3\nFORMAT = EDGELIST1\nLABELS:\nann,bob,cy\nMATRIX LABELS:\ntalk\nDATA:\n1 2 2\n3 1 1\n";
    const std::string twoMatrices = "DL N=2 NM=2\nFORMAT = FULLMATRIX\nDATA:\n0 1\n0 0\n0 0\n1 0\n";
    const std::string aa = matrixInput("agent", "agent", "g", "g.dl", "dl");
    const std::vector<RunCase> cases = {
        {"dl without a matrix label, measured by the script's id",
         {{"g.dl", labelled}},
         script(aa, "<matrix id=\"g\"/>"),
         0,
         {kSuccess},
         {"degree.csv", "saved.xml"},
         {},
         "dl g.dl",
         {"g"}},
        {"dl without a matrix label, measured by its node sets",
         {{"g.dl", labelled}},
         script(aa, "<matrix sourceType=\"agent\" targetType=\"agent\"/>"),
         0,
         {kSuccess},
         {"degree.csv", "saved.xml"},
         {},
         "dl g.dl",
         {"g"}},
        {"dl with a matrix label keeps it",
         {{"g.dl", talk}},
         script(aa, "<matrix id=\"talk\"/>"),
         0,
         {kSuccess},
         {"degree.csv", "saved.xml"},
         {},
         "",
         {"talk"}},
        {"dl of two unlabelled matrices",
         {{"g.dl", twoMatrices}},
         script(aa, "<matrix id=\"g\"/>"),
         8,
         {"Could not load the network with id: net", "Could not add the graph to the network: g",
          "Could not add the graph because a graph with the same id exists: agent x agent"},
         {},
         {"degree.csv", "saved.xml"},
         "",
         {}},
        {"ucinet of one matrix, measured by the script's id",
         {},
         script(matrixInput("agent", "agent", "g", "g.##h", "ucinet"), "<matrix id=\"g\"/>"),
         0,
         {kSuccess},
         {"degree.csv", "saved.xml"},
         {},
         "",
         {"g"}},
    };
    // The UCINET pair: 1 -> 2 (value 2) and 3 -> 1 (value 1), no labels.
    const auto finished = runAll(cases, [](const RunCase& c, ScratchDirectory& dir) {
        if (c.script.find("ucinet") == std::string::npos) return;
        CSparseGraphT<float, float, SparseMatrixT<float> > graph(3, 3);
        graph.setEdge(0, 1, 2.0f);
        graph.setEdge(2, 0, 1.0f);
        CGraphParserUcinet<CSparseGraphT<float, float, SparseMatrixT<float> > >().write(dir.file("g.##h"), graph);
    });
    checkAll(cases, finished);
    // Hand-worked for the UCINET graph: (in + out) / (2 (n - 1) max) with
    // n = 3 and max = 2, nodes named by position.
    const auto ucinet = measureRows(finished.back().dir->read("degree.csv"));
    ASSERT_EQ(ucinet.size(), 3u);
    EXPECT_NEAR(ucinet[0].second, 3.0 / 8, 1e-6);
    EXPECT_NEAR(ucinet[1].second, 2.0 / 8, 1e-6);
    EXPECT_NEAR(ucinet[2].second, 1.0 / 8, 1e-6);
}

// "labels embedded:" with its colon, in the header forms of Gephi's DL
// export and of igraph's DL test files, reads as igraph reads it.
TEST(NetworkFormatsRun, DlHeadersAsOtherWritersWriteThem)
{
    std::vector<RunCase> cases;
    for (const char* name : {"gephi_edgelist.dl", "gephi_fullmatrix.dl", "igraph_edgelist_embedded_colon.dl",
                             "igraph_fullmatrix_embedded_colon.dl"})
        cases.push_back({name,
                         {{"g.dl", fixture(name)}},
                         script(matrixInput("agent", "agent", "g", "g.dl", "dl"), "<matrix id=\"g\"/>"),
                         0,
                         {kSuccess},
                         {"degree.csv", "saved.xml"},
                         {},
                         "dl g.dl",
                         {"g"}});
    cases.push_back({"a word other than embedded is still refused",
                     {{"g.dl", "dl n = 2\nformat = edgelist1\nlabels embedded::\ndata:\na b 1\n"}},
                     script(matrixInput("agent", "agent", "g", "g.dl", "dl"), "<matrix id=\"g\"/>"),
                     8,
                     {"Could not add the graph to the network: g", "g.dl, line 3",
                      "LABELS keyword followed by unrecognized token: embedded::"},
                     {},
                     {"degree.csv", "saved.xml"},
                     "",
                     {}});
    checkAll(cases, runAll(cases));
}

// An edge table read as a CSV graph fails at its first cell that is no
// number, with the file, line and column, and a first line naming Source
// and Target adds what a CSV graph must be; NetworkX's weighted edge list
// is told to be an edge list; nothing is measured or saved.
// Numbers in their usual forms (blanks around them, CRLF, exponents) still
// read.
TEST(NetworkFormatsRun, EdgeListCsvIsRefusedWithTheReason)
{
    // Gephi's edges table, and NetworkX's write_edgelist with commas and a
    // weight column, written by NetworkX itself.
    const std::string gephi =
        "Source,Target,Type,Id,Label,timeset,Weight\nann,bob,Directed,0,,,1.0\nbob,cy,Directed,1,,,2.0\n";
    ScratchDirectory scratch("velk_formats_nx");
    test_support::runPython("import networkx as nx\n"
                            "G = nx.DiGraph()\n"
                            "G.add_edge('ann', 'bob', weight=1.5)\n"
                            "G.add_edge('bob', 'cy', weight=2.0)\n"
                            "nx.write_edgelist(G, '" + scratch.file("nx.csv") + "', delimiter=',', data=['weight'])\n");
    const std::string nxEdges = scratch.read("nx.csv");
    // The first cell of its second line that is no number: the target name.
    std::istringstream nxLines(nxEdges);
    std::string line;
    std::getline(nxLines, line);
    std::getline(nxLines, line);
    const std::string nxCell = line.substr(line.find(',') + 1, line.find(',', line.find(',') + 1) - line.find(',') - 1);
    ASSERT_EQ(nxCell, "cy");

    const std::string hint =
        "edges.csv looks like an edge list; a CSV graph is read as an adjacency matrix (labels in the first row and "
        "column)";
    const std::string gephiCell = "Encountered a non-numeric value in edges.csv, line 2, column 2: bob";
    // NetworkX's rows of two names and a weight, without a line of column
    // names, are an edge list and told so, as velk reads one as DL or Pajek.
    const std::string nxMessage =
        "edges.csv holds an edge list (two names and an optional number per row), and velk reads CSV graphs as "
        "adjacency matrices: write the edge list as DL (format = edgelist1) or Pajek (*Arcs), as the example "
        "\"Edge lists\" in docs/network-formats.md shows";
    const std::vector<std::string> refused = {"degree.csv", "saved.xml"};
    const std::string adjacency = ",ann,bob,cy\r\nann, 0 ,0.5,1e-5\r\nbob,2,,0\r\ncy,\"0\",1.25E1,0\r\n";
    const std::vector<RunCase> cases = {
        {"gephi edges table, two-mode",
         {{"edges.csv", gephi}},
         script(matrixInput("agent", "task", "g", "edges.csv", "csv"), "<matrix id=\"g\"/>"),
         8,
         {"Could not add the graph to the network: g", hint, gephiCell},
         {},
         refused,
         "",
         {}},
        {"gephi edges table, one-mode",
         {{"edges.csv", gephi}},
         script(matrixInput("agent", "agent", "g", "edges.csv", "csv"), "<matrix id=\"g\"/>"),
         8,
         {"Could not add the graph to the network: g", hint, gephiCell},
         {},
         refused,
         "",
         {}},
        {"networkx edge list, one-mode",
         {{"edges.csv", nxEdges}},
         script(matrixInput("agent", "agent", "g", "edges.csv", "csv"), "<matrix id=\"g\"/>"),
         8,
         {"Could not add the graph to the network: g", nxMessage},
         {},
         refused,
         "",
         {}},
        {"networkx edge list, two-mode",
         {{"edges.csv", nxEdges}},
         script(matrixInput("agent", "task", "g", "edges.csv", "csv"), "<matrix id=\"g\"/>"),
         8,
         {"Could not add the graph to the network: g", nxMessage},
         {},
         refused,
         "",
         {}},
        {"an adjacency matrix with blanks, CRLF and exponents reads",
         {{"edges.csv", adjacency}},
         script(matrixInput("agent", "agent", "g", "edges.csv", "csv"), "<matrix id=\"g\"/>"),
         0,
         {kSuccess},
         {"degree.csv", "saved.xml"},
         {},
         "",
         {"g"}},
    };
    const auto finished = runAll(cases);
    checkAll(cases, finished);
    // The edge-list hint is for files whose first line names Source and Target.
    for (std::size_t i = 2; i < 4; ++i) EXPECT_FALSE(finished[i].run.hasLine(hint)) << cases[i].name;
    // The adjacency matrix, hand-worked: values 0.5, 1e-5, 2, 12.5; max 12.5;
    // (in + out) / (2 * 2 * 12.5).
    const auto rows = measureRows(finished.back().dir->read("degree.csv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first + rows[1].first + rows[2].first, "annbobcy");
    EXPECT_NEAR(rows[0].second, (0.5 + 1e-5 + 2) / 50, 1e-6);
    EXPECT_NEAR(rows[1].second, (2 + 0.5 + 12.5) / 50, 1e-6);
    EXPECT_NEAR(rows[2].second, (12.5 + 1e-5) / 50, 1e-6);
}

// A VNA input, as the whole meta-network or as one graph, is refused under
// the engine's own file-type message with a line that names the file; a
// meta-network is still saved as VNA.
TEST(NetworkFormatsRun, VnaIsWrittenButNotRead)
{
    const std::string vna = "*node data\nid nodeSets\nann agent\nbob agent\n*tie data\nfrom to all\nann bob 1\n";
    const std::string g = fixture("igraph_fullmatrix_labels.dl");
    const std::vector<RunCase> cases = {
        {"meta-network",
         {{"net.vna", vna}},
         script("<format>vna</format><filename>net.vna</filename>", "<matrix id=\"g\"/>"),
         8,
         {"Could not load the network with id: net", "VNA files can be written but not read: net.vna",
          "Unknown file type."},
         {},
         {"degree.csv", "saved.xml"},
         "",
         {}},
        {"graph",
         {{"net.vna", vna}},
         script(matrixInput("agent", "agent", "g", "net.vna", "vna"), "<matrix id=\"g\"/>"),
         8,
         {"Could not add the graph to the network: g", "VNA files can be written but not read: net.vna",
          "Invalid file type."},
         {},
         {"degree.csv", "saved.xml"},
         "",
         {}},
        {"saved as vna",
         {{"g.dl", g}},
         script(matrixInput("agent", "agent", "g", "g.dl", "dl"), "<matrix id=\"g\"/>",
                "<metaMatrix id=\"net\"><format>vna</format><filename>saved.vna</filename></metaMatrix>"),
         0,
         {kSuccess},
         {"degree.csv", "saved.vna"},
         {},
         "dl g.dl",
         {}},
    };
    checkAll(cases, runAll(cases));
}

// The example of docs/network-formats.md: a DL and a Pajek
// graph of the organisation example's agents in one meta-network, measured
// by their script ids and saved as DyNetML and as DL. The DL file it saves
// (one per pair of node sets) reads back with its matrix labels as the
// graphs' ids and gives the same measures.
TEST(NetworkFormatsRun, TheFormatsExample)
{
    const fs::path example = fs::path(VELK_SOURCE_DIR) / "examples" / "formats";
    ScratchDirectory dir("velk_formats_example");
    dir.copyFrom(example.string());
    fs::create_directories(dir.path / "output");
    const ProcessRun run = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "analysis.xml", "-l", "output/velk_log.txt"}, dir.path.string());
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_TRUE(run.hasLine(kSuccess)) << run.output;
    for (const char* file : {"output/density.csv", "output/communicationDegree.csv", "output/sharedTasksDegree.csv",
                             "output/harbor.xml", "output/harbor-agent-agent.dl"})
        EXPECT_TRUE(dir.exists(file)) << file;
    // One pair of node sets: one DL file, no other.
    int dlFiles = 0;
    for (const auto& entry : fs::directory_iterator(dir.path / "output")) dlFiles += entry.path().extension() == ".dl";
    EXPECT_EQ(dlFiles, 1);
    EXPECT_EQ(graphIds(dir.read("output/harbor.xml")), (std::vector<std::string>{"communication", "sharedTasks"}));

    // The references: degrees over what igraph and NetworkX read from the
    // two input files, and NetworkX's density of the DL graph.
    std::istringstream reference(test_support::runPython(
        std::string(kDegreeScript) +
            "g = igraph.Graph.Read_DL(sys.argv[2], directed=True)\n"
            "D = nx.DiGraph()\n"
            "D.add_nodes_from(range(g.vcount()))\n"
            "D.add_edges_from(g.get_edgelist())\n"
            "print('density', repr(nx.density(D)))\n",
        {"dl", dir.file("communication.dl"), "pajek", dir.file("shared_tasks.net")}));
    std::vector<std::vector<std::pair<std::string, double> > > expected(2);
    double density = -1;
    for (std::string word; reference >> word;) {
        if (word == "density") {
            reference >> density;
            continue;
        }
        std::size_t index = 0;
        std::string name;
        double value = 0;
        reference >> index >> name >> value;
        expected.at(std::stoul(word)).emplace_back(name, value);
    }
    const auto checkDegrees = [&](const std::string& file, const std::vector<std::pair<std::string, double> >& want) {
        SCOPED_TRACE(file);
        const auto ours = measureRows(dir.read(file));
        ASSERT_EQ(ours.size(), 16u);
        ASSERT_EQ(ours.size(), want.size());
        for (std::size_t k = 0; k < ours.size(); ++k) {
            EXPECT_EQ(ours[k].first, want[k].first);
            EXPECT_NEAR(ours[k].second, want[k].second, 1e-5) << ours[k].first;
        }
    };
    checkDegrees("output/communicationDegree.csv", expected[0]);
    checkDegrees("output/sharedTasksDegree.csv", expected[1]);
    EXPECT_EQ(dir.read("output/density.csv").substr(0, 18), ",[harbor]\ndensity,");
    EXPECT_NEAR(std::stod(dir.read("output/density.csv").substr(18)), density, 1e-5);

    // The saved DL file, read as one <matrix>: its matrix labels name both
    // graphs, which measure as the originals did.
    dir.write("readback.xml",
              "<velkScript><input><metaMatrix id=\"back\">" +
                  matrixInput("agent", "agent", "ignored", "output/harbor-agent-agent.dl", "dl") +
                  "</metaMatrix></input><output><measures>"
                  "<measure id=\"totalDegreeCentrality\"><input><matrix id=\"communication\"/></input>"
                  "<output><nodeLevel filename=\"back/communicationDegree.csv\" format=\"csv\"/></output></measure>"
                  "<measure id=\"totalDegreeCentrality\"><input><matrix id=\"sharedTasks\"/></input>"
                  "<output><nodeLevel filename=\"back/sharedTasksDegree.csv\" format=\"csv\"/></output></measure>"
                  "</measures></output></velkScript>");
    fs::create_directories(dir.path / "back");
    const ProcessRun back =
        test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "readback.xml"}, dir.path.string());
    ASSERT_EQ(back.status, 0) << back.output << back.errors;
    checkDegrees("back/communicationDegree.csv", expected[0]);
    checkDegrees("back/sharedTasksDegree.csv", expected[1]);
}
