// A measure that gets no value says why, as a process: velk names the
// measure, the network and the reason the computation gave for refusing
// the graph. The graphs and the expected numbers come from NetworkX and
// numpy at test time: the Florentine families (undirected), a graph of two
// components (whose information-centrality matrix numpy finds singular) and
// a random directed graph whose largest eigenvalue numpy computes. A graph
// between two node classes, one without nodes and one with a negative link
// value are refused by name in one run.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;
using test_support::ProcessRun;
using test_support::ScratchDirectory;

// Writes g.csv (the adjacency matrix with node labels) from the graph the
// Python lines build as G, and prints what `report` prints after it.
std::string writeGraph(const ScratchDirectory& dir, const std::string& build, const std::string& report)
{
    return test_support::runPython(
        "import sys, networkx as nx, numpy as np\n" + build +
            "nodes = list(G.nodes())\n"
            "A = nx.to_numpy_array(G, nodelist=nodes)\n"
            "with open(sys.argv[1], 'w') as out:\n"
            "    out.write(',' + ','.join(str(n) for n in nodes) + '\\n')\n"
            "    for n, row in zip(nodes, A):\n"
            "        out.write(str(n) + ',' + ','.join('%g' % v for v in row) + '\\n')\n" +
            report,
        {(dir.path / "g.csv").string()});
}

ProcessRun runMeasure(const ScratchDirectory& dir, const std::string& measure)
{
    dir.write("run.xml",
              "<velkScript><input><metaMatrix id=\"n\"><matrix sourceType=\"agent\" targetType=\"agent\" "
              "id=\"g\"><filename>g.csv</filename><format>csv</format></matrix></metaMatrix></input>"
              "<output><measures>" +
                  measure + "</measures></output></velkScript>\n");
    return test_support::runProcess(VELK_EXECUTABLE, {"-m", catalogue(), "-s", "run.xml"}, dir.path.string());
}

// The line that starts "No value for the measure: <id>", or "".
std::string noValueLine(const ProcessRun& run, const std::string& id)
{
    for (const std::string& line : run.lines())
        if (line.rfind("No value for the measure: " + id, 0) == 0) return line;
    return "";
}

TEST(MeasureRefusalRun, TheLineSaysWhyAMeasureHasNoValue)
{
    struct Case {
        std::string measure;  // the script's <measure>
        std::string id;       // its identifier on the line
        std::string build;    // Python building G
        std::string report;   // Python printing what the reason holds
        // The reason from what `report` printed.
        std::string (*reason)(const std::string& printed);
    };
    const std::vector<Case> cases = {
        // Strong components are defined on directed graphs; the families'
        // marriages are not.
        {"<measure id=\"strongComponentCount\"><input><matrix id=\"g\"/></input><output><graphLevel "
         "filename=\"m.csv\" format=\"csv\"/></output></measure>",
         "strongComponentCount-graph-g", "G = nx.florentine_families_graph()\n", "print(G.is_directed())\n",
         [](const std::string& printed) -> std::string {
             if (printed != "False\n") return "NetworkX calls the graph directed";
             return "strong components are defined on directed graphs only, and the graph is undirected: "
                    "none of its links runs one way only (its property treatAsSymmetric false keeps the "
                    "direction its file gives)";
         }},
        // Two pairs: the matrix (the Laplacian plus ones) is singular.
        {"<measure id=\"informationCentrality\"><input><matrix id=\"g\"/></input><output><nodeLevel "
         "filename=\"m.csv\" format=\"csv\"/></output></measure>",
         "informationCentrality-graph-g", "G = nx.Graph([('a', 'b'), ('c', 'd')])\n",
         "L = np.diag(A.sum(axis=1)) - A + 1\n"
         "print(nx.number_connected_components(G), np.linalg.matrix_rank(L) < len(nodes))\n",
         [](const std::string& printed) -> std::string {
             std::istringstream in(printed);
             std::string components, singular;
             in >> components >> singular;
             return singular == "True"
                        ? "its matrix is singular and has no inverse: the nodes with links form " +
                              components +
                              " components, and information centrality needs them "
                              "connected"
                        : "numpy finds the matrix invertible";
         }},
        // beta 0.1 on a graph whose largest eigenvalue is above 10.
        {"<measure id=\"bonacichPowerCentrality\"><input><matrix id=\"g\"/><parameter name=\"beta\" "
         "value=\"0.1\"/></input><output><nodeLevel filename=\"m.csv\" format=\"csv\"/></output></measure>",
         "bonacichPowerCentrality", "G = nx.gnp_random_graph(40, 0.28, seed=11, directed=True)\n",
         "lam = max(abs(np.linalg.eigvals(A)))\n"
         "print('%.4g %.4g' % (1 / lam, lam) if 0.1 * lam >= 1 else 'beta below 1/lambda')\n",
         [](const std::string& printed) -> std::string {
             std::istringstream in(printed);
             std::string inverse, largest;
             in >> inverse >> largest;
             return "the series does not converge: |beta| = 0.1 is at least 1/λ = " + inverse +
                    ", where λ = " + largest + " is the largest eigenvalue of the graph";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ScratchDirectory dir("velk_measure_refusal");
        const std::string printed = writeGraph(dir, c.build, c.report);
        const ProcessRun run = runMeasure(dir, c.measure);
        // The measure has no value in any network: the run does not succeed.
        EXPECT_EQ(run.status, 8) << run.output << run.errors;
        const std::string line = noValueLine(run, c.id);
        ASSERT_FALSE(line.empty()) << run.output;
        const std::string tail = " in network: n: " + c.reason(printed);
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
    }
}

// One network of three graphs, each refused for its own reason: agents x
// tasks for a measure of one node set, a node set without nodes (declared
// directed; read without links it is undirected, which is not the reason),
// and a negative value where lengths are summed.
TEST(MeasureRefusalRun, TheShapeOrValuesOfTheGraphAreNamed)
{
    ScratchDirectory dir("velk_measure_refusal_shapes");
    const GraphSpec negative{"signed", "agent", "agent", {{"a", "b"}, {"b", "c"}, {"c", "a"}}, {1, -2, 1}};
    dir.write("n.xml", dynetmlXml("n", {{"agent", {"a", "b", "c"}}, {"task", {"t"}}, {"agent", {}, "nobody"}},
                                  {{"at", "agent", "task", {{"a", "t"}, {"b", "t"}}},
                                   {"none", "nobody", "nobody", {}},
                                   negative}));
    struct Case {
        std::string id;     // the measure
        std::string graph;  // its graph
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"katzCentrality", "at", "the graph is not square: its rows are agent and its columns task"},
        {"strongComponentCount", "none", "the graph has no nodes"},
        {"closenessCentrality", "signed", "the graph has a negative link value"},
    };
    std::string measures;
    for (const Case& c : cases)
        measures += "<measure id=\"" + c.id + "\"><input><matrix id=\"" + c.graph +
                    "\"/></input><output><graphLevel filename=\"" + c.id +
                    ".csv\" format=\"csv\"/></output></measure>";
    dir.write("run.xml",
              "<velkScript><input><metaMatrix id=\"n\" filename=\"n.xml\"/></input><output><measures>" +
                  measures + "</measures></output></velkScript>\n");
    const ProcessRun run =
        test_support::runProcess(VELK_EXECUTABLE, {"-m", catalogue(), "-s", "run.xml"}, dir.path.string());
    // No measure has a value: the run does not succeed.
    EXPECT_EQ(run.status, 8) << run.output << run.errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string line = noValueLine(run, c.id);
        ASSERT_FALSE(line.empty()) << run.output;
        const std::string tail = " in network: n: " + c.reason;
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
    }
}

}  // namespace
