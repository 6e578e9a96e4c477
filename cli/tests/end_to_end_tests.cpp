// Whole-process tests of velk: each test runs the executable on a script in
// a fresh working directory and reads back the CSV files it wrote. Reference
// values come from hand-worked small networks or from NetworkX and igraph run
// at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"
#include "test_support/python_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(VELK_TESTDATA_DIR) + "/velk_e2e/";

std::string catalogue()
{
    return (fs::path(VELK_TESTDATA_DIR).parent_path() / "velkLib" / "data" / "velk_xml_measures.xml").string();
}

// A measure file: column labels, row labels and the cells, read as numbers.
struct Table {
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    std::vector<std::vector<double>> cells;

    double at(const std::string& row, const std::string& column) const
    {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r] != row) continue;
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c] == column && c < cells[r].size()) return cells[r][c];
        }
        ADD_FAILURE() << "no cell (" << row << ", " << column << ")";
        return std::nan("");
    }
};

std::vector<std::string> splitCsvLine(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char ch : line) {
        if (ch == '"') quoted = !quoted;
        else if (ch == ',' && !quoted) fields.push_back(std::move(field)), field.clear();
        else if (ch != '\r') field += ch;
    }
    fields.push_back(field);
    return fields;
}

// The layout velk writes: a label line (empty corner, then one label per
// network), then one line per row: its label and its values.
Table readTable(const std::string& path)
{
    Table table;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "missing measure file " << path;
    std::string line;
    if (!std::getline(in, line)) return table;
    std::vector<std::string> header = splitCsvLine(line);
    table.columns.assign(header.begin() + 1, header.end());
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields = splitCsvLine(line);
        table.rows.push_back(fields[0]);
        std::vector<double> values;
        for (std::size_t i = 1; i < fields.size(); ++i) values.push_back(std::strtod(fields[i].c_str(), nullptr));
        table.cells.push_back(values);
    }
    return table;
}

// A fresh working directory for one velk run, removed afterwards.
class RunDirectory : public test_support::ScratchDirectory {
public:
    RunDirectory() : ScratchDirectory("velk_e2e") {}

    void copyFixture(const std::string& fixture, const std::string& as) const
    {
        fs::copy_file(kFixtures + fixture, path / as, fs::copy_options::overwrite_existing);
    }

    // Runs velk on the script in this directory; returns its exit status and
    // keeps its console output for console().
    int runVelk(const std::string& script)
    {
        const test_support::ProcessRun run = test_support::runProcess(
            VELK_EXECUTABLE, {"-m", catalogue(), "-s", script, "-l", "velk_log.txt"}, path.string());
        output_ = run.output + run.errors;
        return run.status;
    }

    const std::string& console() const { return output_; }

    Table table(const std::string& name) const { return readTable(file(name)); }

private:
    std::string output_;
};

// The minimal script: one network, density and total degree to CSV. velk
// sets the self-loop flag of a graph from its entries unless the graph says
// "treatAsNoSelfLoops" = false, as path4_self_loops.xml does.
struct MinimalCase {
    const char* network;
    double density;      // 3 edges over n(n-1) = 12, or n^2 = 16 with self-loops
    double degreeScale;  // 2n - 2, plus 1 with self-loops
};

class VelkMinimalScript : public ::testing::TestWithParam<MinimalCase> {};

TEST_P(VelkMinimalScript, WritesDensityAndDegreeFiles)
{
    const MinimalCase& c = GetParam();
    RunDirectory run;
    run.copyFixture("minimal_script.xml", "script.xml");
    run.copyFixture(c.network, "network.xml");
    ASSERT_EQ(run.runVelk("script.xml"), 0) << run.console();

    const Table density = run.table("density.csv");
    ASSERT_EQ(density.rows, std::vector<std::string>{"density"});
    ASSERT_EQ(density.columns, std::vector<std::string>{"[net1]"});
    EXPECT_NEAR(density.at("density", "[net1]"), c.density, 1e-6);

    const Table degree = run.table("degree.csv");
    ASSERT_EQ(degree.rows, (std::vector<std::string>{"[a]", "[b]", "[c]", "[d]"}));
    ASSERT_EQ(degree.columns, std::vector<std::string>{"[net1]"});
    const double totalDegree[] = {1, 2, 2, 1};  // a -> b -> c -> d
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(degree.cells[i][0], totalDegree[i] / c.degreeScale, 1e-6) << degree.rows[i];
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, VelkMinimalScript,
                         ::testing::Values(MinimalCase{"path4.xml", 0.25, 6}, MinimalCase{"path4_self_loops.xml", 0.1875, 7}),
                         [](const ::testing::TestParamInfo<MinimalCase>& info) {
                             return info.index == 0 ? std::string("NoSelfLoops") : std::string("SelfLoops");
                         });

TEST(VelkEndToEnd, GraphLevelMeasuresOfHandWorkedGraphs)
{
    RunDirectory run;
    run.copyFixture("graph_level_script.xml", "script.xml");
    run.copyFixture("graph_level.xml", "graph_level.xml");
    ASSERT_EQ(run.runVelk("script.xml"), 0) << run.console();

    // Pooled over both graphs: (6 + 6) / (12 + 48), not the mean of 1/2 and 1/8.
    EXPECT_NEAR(run.table("pooled_density.csv").at("density", "[mixed]"), 0.2, 1e-6);
    // a <-> b is mutual; c <-> d carries two values and so stays two one-way edges.
    EXPECT_NEAR(run.table("uni.csv").at("uniDirectionalEdgeCount", "[mixed]"), 4, 1e-6);
    EXPECT_NEAR(run.table("bi.csv").at("biDirectionalEdgeCount", "[mixed]"), 1, 1e-6);
    EXPECT_NEAR(run.table("reciprocity.csv").at("reciprocity", "[mixed]"), 0.2, 1e-6);
    // Every edge of a star joins the hub (degree 4) to a leaf (degree 1).
    EXPECT_NEAR(run.table("assortativity.csv").at("networkAssortativity", "[mixed]"), -1, 1e-6);
}

TEST(VelkEndToEnd, SecondRunAppendsColumns)
{
    RunDirectory run;
    run.copyFixture("minimal_script.xml", "script.xml");
    run.copyFixture("path4.xml", "network.xml");
    ASSERT_EQ(run.runVelk("script.xml"), 0) << run.console();
    ASSERT_EQ(run.runVelk("script.xml"), 0) << run.console();
    const Table density = run.table("density.csv");
    // The second run's column takes the label the reader gives a repeat.
    EXPECT_EQ(density.columns, (std::vector<std::string>{"[net1]", "[net1]2"}));
    ASSERT_EQ(density.cells.size(), 1u);
    EXPECT_EQ(density.cells[0], (std::vector<double>{0.25, 0.25}));
}

// Writes network.xml (graph "g", nodes n0 .. n<k>) into the directory and
// prints the NetworkX and igraph reference values, one line per measure:
// "<name> <value per node>" or "<name> <graph value>".
//
// Mappings between the values velk writes and the references:
// - betweenness: raw pair dependencies over (n-1)(n-2), halved on undirected
//   graphs, which is NetworkX's normalised betweenness; weights are lengths.
// - closeness: velk sums the distances from a node (NetworkX sums those
//   to it, so it is asked on the reversed graph) and divides by its
//   maximum 1 / ((n-1) x smallest edge length): NetworkX's closeness times
//   the smallest edge value. Both graphs are strongly connected, so no pair
//   is charged velk's unreachable distance.
// - eigenvector: of the graph symmetrised by maximum, unit norm, divided by
//   the larger of its largest entry and 1/sqrt(2).
// - PageRank: damping 0.85 over out-weights, summing to 1 (NetworkX's).
// - total degree: weighted in- plus out-degree over (2n-2) x largest edge
//   value; an undirected graph counts each edge once over n-1, which is
//   NetworkX's degree centrality.
// - clustering: edges stored among a node's in- and out-neighbours over
//   k(k-1) (values ignored); on an undirected graph NetworkX's clustering.
// - density: NetworkX's (no self-loops).
// - diameter: the largest shortest-path length, weights as lengths.
// - reciprocity: igraph's ratio of mutual pairs to connected pairs; a mutual
//   pair's two directions get one value, since velk counts a pair as mutual
//   only when both directions carry the same value.
// - assortativity: Pearson correlation of the weighted in-degrees at the two
//   ends of every stored entry, weighted by the entry's value; for the
//   undirected binary graph NetworkX's degree assortativity.
const char* const kReferenceScript = R"PY(
import math, random, sys
import networkx as nx
import igraph

directory, kind = sys.argv[1], sys.argv[2]
if kind == "karate":
    karate = nx.karate_club_graph()
    G = nx.Graph()
    G.add_nodes_from(karate.nodes())
    G.add_edges_from(karate.edges())
    for u, v in G.edges():
        G[u][v]["weight"] = 1
    directed, binary = False, True
else:
    rnd = random.Random(20261217)
    n = 40
    G = nx.DiGraph()
    G.add_nodes_from(range(n))
    order = list(range(n))
    rnd.shuffle(order)
    for i in range(n):
        G.add_edge(order[i], order[(i + 1) % n], weight=rnd.randint(1, 6))
    while G.number_of_edges() < 160:
        u, v = rnd.sample(range(n), 2)
        if G.has_edge(u, v):
            continue
        w = G[v][u]["weight"] if G.has_edge(v, u) else rnd.randint(1, 6)
        G.add_edge(u, v, weight=w)
    assert nx.is_strongly_connected(G)
    directed, binary = True, False

nodes = sorted(G.nodes())
n = len(nodes)
with open(directory + "/network.xml", "w") as out:
    out.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<DynamicNetwork>\n<MetaNetwork id="reference">\n')
    out.write('<nodes>\n<nodeclass type="agent" id="agent">\n')
    for v in nodes:
        out.write('<node id="n%d"/>\n' % v)
    out.write('</nodeclass>\n</nodes>\n<networks>\n')
    out.write('<network sourceType="agent" source="agent" targetType="agent" target="agent" id="g" '
              'isDirected="%s" isBinary="%s" allowSelfLoops="false">\n'
              % ("true" if directed else "false", "true" if binary else "false"))
    for u, v, w in G.edges(data="weight"):
        out.write('<link source="n%d" target="n%d" value="%d"/>\n' % (u, v, w))
    out.write('</network>\n</networks>\n</MetaNetwork>\n</DynamicNetwork>\n')

def emit(name, values):
    print(name, " ".join(repr(float(x)) for x in values))

weights = [w for _, _, w in G.edges(data="weight")]
emit("betweenness", [nx.betweenness_centrality(G, weight="weight")[v] for v in nodes])
closeness = nx.closeness_centrality(G.reverse() if directed else G, distance="weight")
emit("closeness", [closeness[v] * min(weights) for v in nodes])

S = nx.Graph()
S.add_nodes_from(nodes)
for u, v, w in G.edges(data="weight"):
    S.add_edge(u, v, weight=max(w, S[u][v]["weight"]) if S.has_edge(u, v) else w)
eigen = nx.eigenvector_centrality_numpy(S, weight="weight")
scale = max(max(eigen.values()), 1 / math.sqrt(2))
emit("eigenvector", [abs(eigen[v]) / scale for v in nodes])

pagerank = nx.pagerank(G, alpha=0.85, weight="weight", tol=1e-12, max_iter=1000)
emit("pagerank", [pagerank[v] for v in nodes])
if directed:
    emit("degree", [G.degree(v, weight="weight") / ((2 * n - 2) * max(weights)) for v in nodes])
else:
    degree = nx.degree_centrality(G)
    emit("degree", [degree[v] for v in nodes])

def clustering(v):
    around = set(G.predecessors(v)) | set(G.successors(v)) if directed else set(G.neighbors(v))
    around.discard(v)
    k = len(around)
    return G.subgraph(around).number_of_edges() * (1 if directed else 2) / (k * (k - 1)) if k > 1 else 0.0
emit("clustering", [clustering(v) for v in nodes])
if not directed:
    reference = nx.clustering(G)
    assert all(abs(reference[v] - clustering(v)) < 1e-12 for v in nodes)

emit("density", [nx.density(G)])
lengths = dict(nx.all_pairs_dijkstra_path_length(G, weight="weight"))
emit("diameter", [max(max(row.values()) for row in lengths.values())])
ig = igraph.Graph(n=n, edges=[(u, v) for u, v in G.edges()], directed=directed)
emit("reciprocity", [ig.reciprocity(ignore_loops=True, mode="ratio")])
if directed:
    strength = dict(G.in_degree(weight="weight"))
    entries = [(strength[u], strength[v], w) for u, v, w in G.edges(data="weight")]
    total = sum(w for _, _, w in entries)
    mx = sum(w * x for x, _, w in entries) / total
    my = sum(w * y for _, y, w in entries) / total
    cov = sum(w * (x - mx) * (y - my) for x, y, w in entries)
    vx = sum(w * (x - mx) ** 2 for x, _, w in entries)
    vy = sum(w * (y - my) ** 2 for _, y, w in entries)
    emit("assortativity", [cov / math.sqrt(vx * vy)])
else:
    emit("assortativity", [nx.degree_assortativity_coefficient(G)])
print("nodes", n)
)PY";

struct NodeMeasure {
    const char* file;
    const char* id;
    const char* reference;
    double tolerance;
};

// Float storage and the solvers' tolerances (1e-6) bound the agreement.
const NodeMeasure kNodeMeasures[] = {
    {"betweenness.csv", "betweennessCentrality", "betweenness", 1e-5},
    {"closeness.csv", "closenessCentrality", "closeness", 1e-5},
    {"eigenvector.csv", "eigenvectorCentrality", "eigenvector", 1e-4},
    {"pagerank.csv", "pageRankCentrality", "pagerank", 1e-5},
    {"degree.csv", "totalDegreeCentrality", "degree", 1e-6},
    {"clustering.csv", "clusteringCoefficient", "clustering", 1e-6},
};

const NodeMeasure kGraphMeasures[] = {
    {"density.csv", "density", "density", 1e-6},
    {"diameter.csv", "diameter", "diameter", 1e-5},
    {"reciprocity.csv", "reciprocity", "reciprocity", 1e-6},
    {"assortativity.csv", "networkAssortativity", "assortativity", 1e-5},
};

class VelkAgreesWithNetworkX : public ::testing::TestWithParam<const char*> {};

TEST_P(VelkAgreesWithNetworkX, NodeAndGraphLevelMeasures)
{
    RunDirectory run;
    const auto reference =
        test_support::parseKeyedNumbers(test_support::runPython(kReferenceScript, {run.file(""), GetParam()}));
    ASSERT_EQ(reference.count("nodes"), 1u);
    const int n = static_cast<int>(reference.at("nodes").at(0));
    run.copyFixture("compare_script.xml", "script.xml");
    ASSERT_EQ(run.runVelk("script.xml"), 0) << run.console();

    for (const NodeMeasure& m : kNodeMeasures) {
        SCOPED_TRACE(m.id);
        const Table table = run.table(m.file);
        ASSERT_EQ(table.columns, std::vector<std::string>{"[reference]"});
        ASSERT_EQ(static_cast<int>(table.rows.size()), n);
        const std::vector<double>& expected = reference.at(m.reference);
        ASSERT_EQ(static_cast<int>(expected.size()), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(table.rows[i], "[n" + std::to_string(i) + "]");
            EXPECT_NEAR(table.cells[i][0], expected[i], m.tolerance) << table.rows[i];
        }
    }
    for (const NodeMeasure& m : kGraphMeasures) {
        SCOPED_TRACE(m.id);
        EXPECT_NEAR(run.table(m.file).at(m.id, "[reference]"), reference.at(m.reference).at(0), m.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, VelkAgreesWithNetworkX, ::testing::Values("karate", "weighted_directed"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("KarateClub") : std::string("WeightedDirected");
                         });

}  // namespace
