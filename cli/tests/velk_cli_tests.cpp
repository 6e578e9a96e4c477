// The velk program as a process: command line, exit statuses, console and
// log lines, measure files over two conformed networks and the output
// meta-networks. Every run gets its own working directory holding a copy of
// the fixtures of testdata/velk_cli; the shipped catalogue is read from
// beside the executable. The runs a test needs are started together (a
// sanitised build of the program takes most of a second to start), and a
// run is made once per test process.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "test_support/process_runner.h"

namespace {

using test_support::ProcessRun;
using test_support::ScratchDirectory;
using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

const std::string kFixtures = std::string(VELK_TESTDATA_DIR) + "/velk_cli";

const std::vector<std::string> kHelpLines = {
    "-[m] measures <filename of input measure script>",
    "-[s] script <filename of input velk script>",
    "-[l] log <filename of output log file>",
    "-[v] version",
};

// One run of the program: its working directory and what it answered.
struct RunRecord {
    std::unique_ptr<ScratchDirectory> dir;
    ProcessRun result;

    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(dir->read("velk_log.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// The runs of the suite by name, with their arguments.
const std::vector<std::pair<std::string, std::vector<std::string> > >& plannedRuns()
{
    static const std::vector<std::pair<std::string, std::vector<std::string> > > runs = {
        {"version", {"-v"}},
        {"help-h", {"-h"}},
        {"help-?", {"?"}},
        {"log", {"-l", "/no/such/dir/log.txt", "-s", "union_run.xml"}},
        {"catalogue-missing", {"-m", "missing.xml", "-s", "union_run.xml"}},
        {"catalogue-unparsable", {"-m", "no_measures_catalogue.xml", "-s", "union_run.xml"}},
        {"script-missing", {"-s", "no_such_script.xml"}},
        {"script-unparsable", {"-s", "no_output_script.xml"}},
        {"report-unknown", {"-s", "unknown_report_script.xml"}},
        // Upper-case options among several arguments; the second catalogue
        // wins over the first, a stray "-help" is skipped.
        {"options-upper",
         {"-S", "no_such_script.xml", "-help", "-M", "no_measures_catalogue.xml", "-M", "second_catalogue.xml", "-S",
          "other_missing.xml", "-L", "run.log"}},
        {"options-script", {"-s", "no_such_script.xml", "-f", "other_missing.xml"}},
        // One argument keeps its case: "-H" is no help word but a script name.
        {"single-upper", {"-H"}},
        {"no-value-l", {"-s", "union_run.xml", "-l"}},
        {"no-value-m", {"-s", "union_run.xml", "-m"}},
        {"no-value-s", {"-m", "missing.xml", "-s"}},
        {"union", {"-s", "union_run.xml"}},
        {"unconformed", {"-s", "unconformed_script.xml"}},
    };
    return runs;
}

class VelkProcess : public ::testing::Test {
public:
    // When the whole suite runs in one process, all runs start together.
    static void SetUpTestSuite()
    {
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (suite == nullptr || suite->test_to_run_count() < 2) return;
        std::vector<std::string> names;
        for (const auto& entry : plannedRuns()) names.push_back(entry.first);
        ensure(names);
    }
    static void TearDownTestSuite()
    {
        delete runs;
        runs = nullptr;
    }

protected:
    // Runs the named runs that have not run yet in this process, together.
    // (CTest starts one process per test, so each test runs only its own.)
    static void ensure(const std::vector<std::string>& names)
    {
        if (runs == nullptr) runs = new std::map<std::string, RunRecord>();
        std::vector<std::string> pending;
        std::vector<test_support::ProcessSpec> specs;
        for (const std::string& name : names) {
            if (runs->count(name) != 0) continue;
            const auto planned = std::find_if(plannedRuns().begin(), plannedRuns().end(),
                                              [&](const auto& entry) { return entry.first == name; });
            if (planned == plannedRuns().end()) {
                ADD_FAILURE() << "no planned run " << name;
                continue;
            }
            RunRecord& run = (*runs)[name];
            run.dir = std::make_unique<ScratchDirectory>("velk_cli_" + name);
            run.dir->copyFrom(kFixtures);
            pending.push_back(name);
            specs.push_back({VELK_EXECUTABLE, planned->second, run.dir->path.string()});
        }
        const std::vector<ProcessRun> results = test_support::runProcesses(specs, 6);
        for (std::size_t i = 0; i < results.size(); ++i) (*runs)[pending[i]].result = results[i];
    }
    static const RunRecord& get(const std::string& name)
    {
        ensure({name});
        return runs->at(name);
    }

    static std::map<std::string, RunRecord>* runs;
};

std::map<std::string, RunRecord>* VelkProcess::runs = nullptr;

// The position of the first line equal to `line` at or after `from`, or -1.
int findLine(const std::vector<std::string>& lines, const std::string& line, int from = 0)
{
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
        if (lines[i] == line) return i;
    return -1;
}

bool hasLineStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
}

std::string describe(const ProcessRun& run)
{
    return "status " + std::to_string(run.status) + "\n--- stdout\n" + run.output + "--- stderr\n" + run.errors;
}

// A CSV table written by the driver: the header row and, per row label, the
// cells by column label. Parsed here by hand, independently of the engine.
struct CsvTable {
    std::vector<std::string> columns;
    std::map<std::string, std::map<std::string, double> > cells;
};

std::vector<std::string> splitCommas(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

CsvTable readCsv(const std::string& text)
{
    CsvTable table;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return table;
    const std::vector<std::string> header = splitCommas(line);
    table.columns.assign(header.begin() + (header.empty() ? 0 : 1), header.end());
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> fields = splitCommas(line);
        for (std::size_t c = 1; c < fields.size() && c - 1 < table.columns.size(); ++c)
            table.cells[fields[0]][table.columns[c - 1]] = std::stod(fields[c]);
    }
    return table;
}

// The agent node ids and the edges "source->target" = value of graph "g".
struct LoadedNetwork {
    std::vector<std::string> nodes;
    std::map<std::string, float> edges;
};

LoadedNetwork loadBack(const std::string& file)
{
    Network network;
    network.load(file, kvr::DYNETML);
    LoadedNetwork loaded;
    EXPECT_EQ(network.nodeSets.size(), 1u) << file;
    if (network.nodeSets.empty()) return loaded;
    const auto& ids = network.nodeSets.front().nodeIds;
    loaded.nodes.assign(ids.begin(), ids.end());
    EXPECT_EQ(network.graphs.size(), 1u) << file;
    for (const auto& graph : network.graphs)
        for (int r = 0; r < static_cast<int>(ids.size()); ++r)
            for (int c = 0; c < static_cast<int>(ids.size()); ++c)
                if (const float value = graph.getEdgeValue(r, c); value != 0.0f)
                    loaded.edges[ids[r] + "->" + ids[c]] = value;
    return loaded;
}

std::vector<std::string> sorted(std::vector<std::string> values)
{
    for (std::string& value : values)
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace


// ---------------------------------------------------------------------------
// Version and help

TEST_F(VelkProcess, VersionPrintsBannerAndVersionWithoutLog)
{
    const RunRecord& run = get("version");
    EXPECT_EQ(run.result.status, 0) << describe(run.result);
    EXPECT_EQ(run.result.lines(), (std::vector<std::string>{"VELK " + velk::version, "version " + velk::version}));
    EXPECT_FALSE(run.dir->exists("velk_log.txt"));
    // The version is five numbers joined by dots.
    EXPECT_EQ(std::count(velk::version.begin(), velk::version.end(), '.'), 4);
}

TEST_F(VelkProcess, HelpWordsPrintTheFourHelpLines)
{
    std::vector<std::string> expected{"VELK " + velk::version};
    expected.insert(expected.end(), kHelpLines.begin(), kHelpLines.end());
    ensure({"help-h", "help-?"});
    for (const char* name : {"help-h", "help-?"}) {
        const RunRecord& run = get(name);
        EXPECT_EQ(run.result.status, 0) << name << "\n" << describe(run.result);
        EXPECT_EQ(run.result.lines(), expected) << name;
        EXPECT_FALSE(run.dir->exists("velk_log.txt")) << name;
    }
}

// ---------------------------------------------------------------------------
// Exit statuses

TEST_F(VelkProcess, LogThatCannotBeOpenedEndsWithStatus3)
{
    const ProcessRun& run = get("log").result;
    EXPECT_EQ(run.status, 3) << describe(run);
    EXPECT_TRUE(run.hasLine("Could not open the file: /no/such/dir/log.txt")) << run.output;
    ASSERT_FALSE(run.lines().empty());
    EXPECT_EQ(run.lines().back(), "Exiting.");
    EXPECT_FALSE(hasLineStarting(run.lines(), "Start time: "));
}

TEST_F(VelkProcess, MissingCatalogueEndsWithStatus4)
{
    const RunRecord& run = get("catalogue-missing");
    EXPECT_EQ(run.result.status, 4) << describe(run.result);
    const std::vector<std::string> lines = run.result.lines();
    const int at = findLine(lines, "Could not load the measures file: missing.xml");
    ASSERT_GE(at, 0) << run.result.output;
    // The XML reader's own error text, then the end.
    ASSERT_EQ(static_cast<int>(lines.size()), at + 3) << run.result.output;
    EXPECT_FALSE(lines[at + 1].empty());
    EXPECT_EQ(lines[at + 2], "Exiting.");
    EXPECT_FALSE(hasLineStarting(lines, "Stop time: "));
    // The log was opened before the catalogue failed and holds the start.
    EXPECT_TRUE(hasLineStarting(run.logLines(), "Start time: "));
}

TEST_F(VelkProcess, StatusesOfCatalogueScriptAndReportFailures)
{
    struct Case {
        std::string run;
        int status;
        std::vector<std::string> lines;  // each must appear, in this order
        bool stopLines;                   // whether stop and total time are printed
    };
    const std::vector<Case> cases = {
        {"catalogue-unparsable",
         5,
         {"Loaded measures file: no_measures_catalogue.xml", "Could not parse the measures file.",
          "<catalogue> has no <measures> child"},
         false},
        {"script-missing", 6, {"Could not load the script file: no_such_script.xml", "Exiting."}, false},
        {"script-unparsable",
         7,
         {"Loaded script file: no_output_script.xml", "Could not parse the script file.",
          "<script> has no <output> child"},
         true},
        {"report-unknown", 8, {"Parsed script file.", "Unrecognized report id = foo"}, false},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) names.push_back(c.run);
    ensure(names);
    for (const Case& c : cases) {
        const ProcessRun& run = get(c.run).result;
        EXPECT_EQ(run.status, c.status) << c.run << "\n" << describe(run);
        const std::vector<std::string> lines = run.lines();
        int at = 0;
        for (const std::string& line : c.lines) {
            at = findLine(lines, line, at);
            EXPECT_GE(at, 0) << c.run << ": " << line << "\n" << run.output;
        }
        EXPECT_EQ(hasLineStarting(lines, "Stop time: "), c.stopLines) << c.run;
        EXPECT_EQ(hasLineStarting(lines, "Total Time: "), c.stopLines) << c.run;
        EXPECT_FALSE(run.hasLine("Successfully terminated.")) << c.run;
    }
}

// ---------------------------------------------------------------------------
// Options

TEST_F(VelkProcess, OptionsAreLoweredAndTheLaterOneWins)
{
    ensure({"options-upper", "options-script"});
    const RunRecord& upper = get("options-upper");
    EXPECT_EQ(upper.result.status, 4) << describe(upper.result);
    EXPECT_TRUE(upper.result.hasLine("Could not load the measures file: second_catalogue.xml"));
    EXPECT_TRUE(upper.dir->exists("run.log"));
    EXPECT_FALSE(upper.dir->exists("velk_log.txt"));

    const ProcessRun& script = get("options-script").result;
    EXPECT_EQ(script.status, 6) << describe(script);
    EXPECT_TRUE(script.hasLine("Could not load the script file: other_missing.xml")) << script.output;
}

TEST_F(VelkProcess, SingleUnknownArgumentIsTheScriptPath)
{
    const ProcessRun& run = get("single-upper").result;
    EXPECT_EQ(run.status, 6) << describe(run);
    EXPECT_TRUE(run.hasLine("Could not load the script file: -H")) << run.output;
}

TEST_F(VelkProcess, OptionWithoutValueExitsWithTheStatusOfItsFile)
{
    const std::vector<std::pair<std::string, int> > cases = {{"-l", 3}, {"-m", 4}, {"-s", 6}};
    ensure({"no-value-l", "no-value-m", "no-value-s"});
    for (const auto& [option, status] : cases) {
        const RunRecord& run = get("no-value" + option);
        EXPECT_EQ(run.result.status, status) << option << "\n" << describe(run.result);
        const std::vector<std::string> lines = run.result.lines();
        const int at = findLine(lines, "The option " + option + " needs a file name.");
        ASSERT_GE(at, 0) << run.result.output;
        ASSERT_EQ(findLine(lines, "Usage:"), at + 1);
        const std::vector<std::string> rest(lines.begin() + at + 2, lines.end());
        EXPECT_EQ(rest, kHelpLines) << option;
        // Nothing ran.
        EXPECT_FALSE(run.dir->exists("velk_log.txt")) << option;
        EXPECT_FALSE(run.dir->exists("total_degree.csv")) << option;
    }
}

// ---------------------------------------------------------------------------
// Runs

TEST_F(VelkProcess, UnionConformedRunWritesMeasureFilesAndOutputNetworks)
{
    const RunRecord& run = get("union");
    ASSERT_EQ(run.result.status, 0) << describe(run.result);
    EXPECT_TRUE(run.result.hasLine("Successfully terminated."));

    // Log lines, in order, the inner ones three spaces deep.
    const std::vector<std::string> log = run.logLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front().rfind("Start time: ", 0), 0u) << log.front();
    const std::string executable = VELK_EXECUTABLE;
    const std::string catalogue = executable.substr(0, executable.rfind('/') + 1) + "velk_xml_measures.xml";
    const std::vector<std::string> expected = {
        "   Loaded measures file: " + catalogue,      "   Parsed measures file.",
        "   Loaded script file: union_run.xml",       "   Parsed script file.",
        "   Networks conformed using the method: union", "   Computing measures for network: a",
        "   Saved network: a",                        "   Computing measures for network: b",
        "   Saved the union network: u",              "   Saved the intersect network: i",
        "   Saved the difference network: d",         "   Successfully terminated.",
    };
    int at = 0;
    for (const std::string& line : expected) {
        at = findLine(log, line, at);
        ASSERT_GE(at, 0) << line << "\n" << run.dir->read("velk_log.txt");
    }
    EXPECT_EQ(log[log.size() - 3].rfind("Stop time: ", 0), 0u) << run.dir->read("velk_log.txt");
    EXPECT_EQ(log.back().rfind("Total Time: ", 0), 0u);
    EXPECT_EQ(log.back().substr(log.back().size() - 10), " second(s)");

    // After the union conform both networks hold n1..n4 over 12 possible
    // directed edges: a has 2 edges (density 2/12), b has 3 (3/12). Total
    // degree centrality is (in + out) / (2 (n - 1)) = (in + out) / 6:
    //   a: n1 1, n2 2, n3 1, n4 0      b: n1 0, n2 2, n3 2, n4 2
    const CsvTable graph = readCsv(run.dir->read("graph_measures.csv"));
    EXPECT_EQ(graph.columns, (std::vector<std::string>{"[a]", "[b]"}));
    ASSERT_EQ(graph.cells.size(), 1u);
    EXPECT_NEAR(graph.cells.at("density").at("[a]"), 2.0 / 12, 1e-5);
    EXPECT_NEAR(graph.cells.at("density").at("[b]"), 3.0 / 12, 1e-5);

    const CsvTable nodes = readCsv(run.dir->read("total_degree.csv"));
    EXPECT_EQ(nodes.columns, (std::vector<std::string>{"[a]", "[b]"}));
    const std::map<std::string, std::pair<double, double> > degrees = {
        {"[n1]", {1, 0}}, {"[n2]", {2, 2}}, {"[n3]", {1, 2}}, {"[n4]", {0, 2}}};
    ASSERT_EQ(nodes.cells.size(), degrees.size()) << run.dir->read("total_degree.csv");
    for (const auto& [row, values] : degrees) {
        // b spells n3 "N3": rows are matched ignoring case.
        auto found = nodes.cells.find(row);
        if (found == nodes.cells.end() && row == "[n3]") found = nodes.cells.find("[N3]");
        ASSERT_NE(found, nodes.cells.end()) << row;
        EXPECT_NEAR(found->second.at("[a]"), values.first / 6, 1e-5) << row;
        EXPECT_NEAR(found->second.at("[b]"), values.second / 6, 1e-5) << row;
    }

    // Output meta-networks load back. Plain save: a, conformed (n4 added).
    const LoadedNetwork saved = loadBack(run.dir->file("saved_a.xml"));
    EXPECT_EQ(sorted(saved.nodes), (std::vector<std::string>{"n1", "n2", "n3", "n4"}));
    EXPECT_EQ(saved.edges, (std::map<std::string, float>{{"n1->n2", 1}, {"n2->n3", 1}}));
    // Union (summed): the shared edge n2->n3 counts twice.
    const LoadedNetwork unionNetwork = loadBack(run.dir->file("union.xml"));
    EXPECT_EQ(sorted(unionNetwork.nodes), (std::vector<std::string>{"n1", "n2", "n3", "n4"}));
    std::map<std::string, float> unionEdges;
    for (const auto& [edge, value] : unionNetwork.edges) unionEdges[sorted({edge}).front()] = value;
    EXPECT_EQ(unionEdges,
              (std::map<std::string, float>{{"n1->n2", 1}, {"n2->n3", 2}, {"n3->n4", 1}, {"n4->n2", 1}}));
    // Intersection: only n2->n3 is in both.
    const LoadedNetwork intersection = loadBack(run.dir->file("intersect.xml"));
    ASSERT_EQ(intersection.edges.size(), 1u);
    EXPECT_EQ(sorted({intersection.edges.begin()->first}).front(), "n2->n3");
    // Difference of two conformed networks, nodes subtracted: nothing left.
    const LoadedNetwork difference = loadBack(run.dir->file("difference.xml"));
    EXPECT_TRUE(difference.nodes.empty());
    EXPECT_TRUE(difference.edges.empty());

    // A second run in the same directory appends its columns.
    const ProcessRun again = test_support::runProcess(VELK_EXECUTABLE, {"-s", "union_run.xml"}, run.dir->path);
    ASSERT_EQ(again.status, 0) << describe(again);
    EXPECT_EQ(readCsv(run.dir->read("graph_measures.csv")).columns.size(), 4u)
        << run.dir->read("graph_measures.csv");
    const CsvTable grown = readCsv(run.dir->read("total_degree.csv"));
    EXPECT_EQ(grown.columns.size(), 4u) << run.dir->read("total_degree.csv");
    EXPECT_EQ(grown.cells.size(), 4u);
}

TEST_F(VelkProcess, UnconformedRunReportsMissingValuesAndSavesTheDifference)
{
    const RunRecord& run = get("unconformed");
    // Missing values are reported; the files that no network gave a value to
    // and the output meta-network that could not be read were not made, so
    // the run fails, naming them.
    ASSERT_EQ(run.result.status, 8) << describe(run.result);
    EXPECT_FALSE(run.result.hasLine("Successfully terminated."));
    const std::vector<std::string> notMade = {
        "The run could not write all of its output:",
        "The script's output meta-networks could not all be read: The difference meta-network names no input "
        "meta-network: e",
        "The measure congruenceAgentKnowledgeNeeds has no value in any network of the run: its file congruence.csv "
        "was not written",
        "The measure edgeCount (graph nosuch) fits no network of the run: its file edge_count.csv was not written"};
    for (const std::string& line : notMade) EXPECT_TRUE(run.result.hasLine(line)) << line << "\n" << run.result.output;
    const std::vector<std::string> log = run.logLines();
    for (const std::string network : {"a", "b"}) {
        const std::string noInput =
            "No value for the measure: edgeCount-graph-nosuch in network: " + network + " (no input of the network fits it)";
        const std::string noValue = "No value for the measure: congruenceAgentKnowledgeNeeds in network: " + network;
        EXPECT_TRUE(run.result.hasLine(noInput)) << run.result.output;
        EXPECT_TRUE(run.result.hasLine(noValue)) << run.result.output;
        EXPECT_GE(findLine(log, "   " + noInput), 0) << run.dir->read("velk_log.txt");
        EXPECT_GE(findLine(log, "   " + noValue), 0);
    }
    // The measure that has values is not reported and is written: a has 2
    // of 6 possible edges, b 3 of 6.
    EXPECT_FALSE(hasLineStarting(run.result.lines(), "No value for the measure: density"));
    const CsvTable density = readCsv(run.dir->read("density.csv"));
    EXPECT_NEAR(density.cells.at("density").at("[a]"), 2.0 / 6, 1e-5);
    EXPECT_NEAR(density.cells.at("density").at("[b]"), 3.0 / 6, 1e-5);
    EXPECT_FALSE(run.dir->exists("edge_count.csv"));

    // a = {n1, n2, n3} minus b = {n4, N3, n2} keeps n1 and no edge.
    const LoadedNetwork difference = loadBack(run.dir->file("difference.xml"));
    EXPECT_EQ(sorted(difference.nodes), (std::vector<std::string>{"n1"}));
    EXPECT_TRUE(difference.edges.empty());
    EXPECT_GE(findLine(log, "   Saved the difference network: d"), 0);
    // The difference without inputs is reported on the console and not saved.
    EXPECT_TRUE(run.result.hasLine("The difference meta-network names no input meta-network: e"));
    EXPECT_FALSE(run.dir->exists("empty_difference.xml"));
}
