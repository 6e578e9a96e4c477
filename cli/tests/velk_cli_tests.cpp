// The velk program as a process: command line, exit statuses, console and
// log lines, measure files over two conformed networks and the output
// meta-networks. Every run gets its own working directory holding a copy of
// the fixtures of testdata/velk_cli; the shipped catalogue is read from
// beside the executable. The runs a test needs are started together (a
// sanitised build of the program takes most of a second to start), and a
// run is made once per test process.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"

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
        // One argument keeps its case: "-H" is no help word, and a word that
        // begins with '-' is no script name either.
        {"single-upper", {"-H"}},
        {"single-name", {"No_Such.xml"}},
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

using test_support::describe;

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

// Every help word prints the usage text: a line for each option and its
// meaning, the exit statuses and the pages of docs/ that describe more.
TEST_F(VelkProcess, HelpWordsPrintTheUsage)
{
    ensure({"help-h", "help-?"});
    for (const char* name : {"help-h", "help-?"}) {
        const RunRecord& run = get(name);
        EXPECT_EQ(run.result.status, 0) << name << "\n" << describe(run.result);
        const std::vector<std::string> lines = run.result.lines();
        ASSERT_GE(lines.size(), 2u) << name;
        EXPECT_EQ(lines[0], "VELK " + velk::version);
        EXPECT_EQ(lines[1], "Usage: velk -s <script.xml> [-m <catalogue.xml>] [-l <log.txt>]");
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
        // Listed with the outputs not written, as a run that failed is.
        {"report-unknown",
         8,
         {"Parsed script file.", "Unrecognized report id = foo", "The run could not write all of its output:"},
         true},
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

TEST_F(VelkProcess, SingleArgumentIsTheScriptPathUnlessItBeginsWithADash)
{
    ensure({"single-upper", "single-name"});
    const ProcessRun& dash = get("single-upper").result;
    EXPECT_EQ(dash.status, 6) << describe(dash);
    EXPECT_EQ(dash.errors, "Unknown option: -H (see velk -h)\n");
    EXPECT_FALSE(get("single-upper").dir->exists("velk_log.txt"));

    const ProcessRun& name = get("single-name").result;
    EXPECT_EQ(name.status, 6) << describe(name);
    EXPECT_TRUE(name.hasLine("Could not load the script file: No_Such.xml")) << name.output;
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
        EXPECT_EQ(run.result.errors, "The option " + option + " needs a file name.\n") << option;
        // Nothing ran.
        EXPECT_FALSE(run.dir->exists("velk_log.txt")) << option;
        EXPECT_FALSE(run.dir->exists("total_degree.csv")) << option;
    }
}

// The command line through main, as a table: status, standard output and
// standard error. No line shows a path of the sources.
TEST(VelkCommandLine, UsageVersionRefusalsAndSkippedWords)
{
    const std::vector<std::string> usage = {
        "Usage: velk -s <script.xml> [-m <catalogue.xml>] [-l <log.txt>]",
        "       velk <script.xml>",
        "Runs one analysis script: loads its networks, computes its measures, writes its reports and saves its "
        "outputs.",
        "Options (in any letter case when more than one argument is given):",
        "  -s, -script <file>    the analysis script to run (-f and -file mean the same)",
        "  -m, -measures <file>  the measure catalogue (default: velk_xml_measures.xml beside the program)",
        "  -l, -log <file>       the log file (default: ./velk_log.txt)",
        "  -h, --help            print this text (also -help, -? and ?)",
        "  -v, --version         print the version (also -version)",
        "Without arguments velk asks for the script's file name on standard input.",
        "Exit statuses: 0 the script ran to its end, or this text or the version was printed;",
        "  3 the log cannot be opened; 4 the catalogue cannot be loaded; 5 it cannot be parsed;",
        "  6 no script is named or it cannot be loaded; 7 the script cannot be parsed; 8 the run failed;",
        "  1 the memory ran out (the line names the step; see docs/velk.md).",
        "docs/velk.md describes scripts, statuses and outputs; docs/network-formats.md network files;",
        "docs/reports.md the reports.",
    };
    const std::string banner = "VELK " + velk::version;
    std::vector<std::string> usageOutput{banner};
    usageOutput.insert(usageOutput.end(), usage.begin(), usage.end());
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> output;  // every line of standard output; empty: not compared
        std::string errors;               // standard error, whole
        std::vector<std::string> outputLines;  // lines that standard output must hold
    };
    const std::vector<Case> cases = {
        {{"-h"}, 0, usageOutput, "", {}},
        {{"--help"}, 0, usageOutput, "", {}},
        {{"-help"}, 0, usageOutput, "", {}},
        {{"?"}, 0, usageOutput, "", {}},
        {{"-v"}, 0, {banner, "version " + velk::version}, "", {}},
        {{"--version"}, 0, {banner, "version " + velk::version}, "", {}},
        {{"-version"}, 0, {banner, "version " + velk::version}, "", {}},
        {{"-x"}, 6, {banner, "Unknown option: -x (see velk -h)"}, "Unknown option: -x (see velk -h)\n", {}},
        {{"--verbose"}, 6, {banner, "Unknown option: --verbose (see velk -h)"},
         "Unknown option: --verbose (see velk -h)\n", {}},
        // Without arguments the script's name is asked for; standard input
        // (empty here) ends before a word.
        {{}, 6, {}, "no script named (see velk -h)\n", {"Script filename: ", "no script named (see velk -h)"}},
        // Words that are no option among several arguments are named, and the
        // run goes on with the options.
        {{"-s", "no_such_script.xml", "extra", "--help"},
         6,
         {},
         "Skipped the argument: extra (no option; see velk -h)\n"
         "Skipped the argument: --help (no option; see velk -h)\n"
         "Could not load the script file: no_such_script.xml\nFailed to open file\n",
         {"Could not load the script file: no_such_script.xml", "Exiting."}},
        // A later value of an option replaces an earlier one, and standard
        // error names the one dropped, for each option that takes a value.
        {{"-s", "a.xml", "-s", "b.xml"},
         6,
         {},
         "-s is given twice: b.xml is run, a.xml is not\n"
         "Could not load the script file: b.xml\nFailed to open file\n",
         {"Could not load the script file: b.xml"}},
        {{"-f", "a.xml", "-script", "b.xml", "-s", "c.xml", "-l", "one.txt", "-l", "two.txt", "-s", "c.xml"},
         6,
         {},
         "-f, -script and -s are all given: c.xml is run, a.xml and b.xml are not\n"
         "-l is given twice: two.txt is written, one.txt is not\n"
         "Could not load the script file: c.xml\nFailed to open file\n",
         {"Could not load the script file: c.xml"}},
        {{"-m", "first.xml", "-M", "second.xml", "-s", "a.xml"},
         4,
         {},
         "-m and -M are both given: second.xml is read, first.xml is not\n"
         "Could not load the measures file: second.xml\nFailed to open file\n",
         {"Could not load the measures file: second.xml", "Exiting."}},
        // The same file twice drops nothing.
        {{"-s", "a.xml", "-s", "a.xml"}, 6, {}, "Could not load the script file: a.xml\nFailed to open file\n", {}},
    };
    std::vector<std::unique_ptr<ScratchDirectory> > dirs;
    std::vector<test_support::ProcessSpec> specs;
    for (const Case& c : cases) {
        dirs.push_back(std::make_unique<ScratchDirectory>("velk_command_line"));
        specs.push_back({VELK_EXECUTABLE, c.arguments, dirs.back()->path.string()});
    }
    const std::vector<ProcessRun> results = test_support::runProcesses(specs, 6);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const ProcessRun& run = results[i];
        std::string name;
        for (const std::string& argument : c.arguments) name += " " + argument;
        EXPECT_EQ(run.status, c.status) << name << "\n" << describe(run);
        if (!c.output.empty()) {
            EXPECT_EQ(run.lines(), c.output) << name;
        }
        EXPECT_EQ(run.errors, c.errors) << name;
        std::string rest = run.output;
        for (const std::string& line : c.outputLines) {
            const std::size_t at = rest.find(line);
            EXPECT_NE(at, std::string::npos) << name << ": " << line << "\n" << run.output;
            if (at != std::string::npos) rest = rest.substr(at + line.size());
        }
        EXPECT_FALSE(std::regex_search(run.output + run.errors, std::regex("[A-Za-z_/]+\\.(cpp|h)\\b"))) << name;
    }
}

// A catalogue or script that names a folder, or a file that cannot be read
// (a socket, which open refuses even to root), is refused by name with the
// status of its file, before any reading.
TEST(VelkCommandLine, AFolderOrAnUnreadableFileIsRefusedByName)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string errors;
    };
    const std::vector<Case> cases = {
        {{"-s", "run.xml", "-m", "folder/"},
         4,
         "Could not load the measures file: folder/\nthe catalogue folder/ is a folder\n"},
        {{"-s", "run.xml", "-m", "socket"},
         4,
         "Could not load the measures file: socket\nthe catalogue socket cannot be read: No such device or address\n"},
        {{"-s", "folder/"}, 6, "Could not load the script file: folder/\nthe script folder/ is a folder\n"},
        {{"-s", "socket"},
         6,
         "Could not load the script file: socket\nthe script socket cannot be read: No such device or address\n"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("velk_unreadable_input");
        std::filesystem::create_directories(dir.path / "folder");
        dir.write("run.xml", "<velkScript><input/><output/></velkScript>\n");
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listening, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = dir.file("socket");
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        const ProcessRun run = test_support::runProcess(VELK_EXECUTABLE, c.arguments, dir.path.string());
        ::close(listening);
        std::string name;
        for (const std::string& argument : c.arguments) name += " " + argument;
        EXPECT_EQ(run.status, c.status) << name << "\n" << describe(run);
        EXPECT_EQ(run.errors, c.errors) << name;
        EXPECT_TRUE(run.hasLine("Exiting.")) << name << "\n" << run.output;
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
        "The measure edgeCount (graph nosuch) fits no network of the run: its file edge_count.csv was not written; "
        "the run's graphs are g (agent x agent)"};
    for (const std::string& line : notMade) EXPECT_TRUE(run.result.hasLine(line)) << line << "\n" << run.result.output;
    const std::vector<std::string> log = run.logLines();
    for (const std::string network : {"a", "b"}) {
        const std::string noInput =
            "No value for the measure: edgeCount-graph-nosuch in network: " + network + " (no input of the network fits it)";
        // The networks have agents only: the reason names the graph the measure reads first.
        const std::string noValue = "No value for the measure: congruenceAgentKnowledgeNeeds in network: " + network +
                                    ": the network has no agent x knowledge graph";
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

// ---------------------------------------------------------------------------
// Runs that say what they did: work that was not done ends the run with
// status 8 and a line naming it; files the run could not make stay as they
// were; messages name the file.

namespace {

// What a run does, set up in a fresh folder holding the fixtures and the
// `before` files, and what must hold afterwards.
struct OutcomeCase {
    std::string name;
    std::string script;                               // written as run.xml unless empty
    std::map<std::string, std::string> before;        // files written before the run
    std::vector<std::string> arguments;               // empty: -s run.xml
    int status;
    std::vector<std::string> console;                 // each must appear, in this order
    std::vector<std::string> present;                 // files that must exist afterwards
    std::vector<std::string> absent;                  // files and folders that must not
};

// An analysis script over the fixtures' networks with the given input and
// output sections.
std::string analysisScript(const std::string& input, const std::string& output)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<script>\n  <input>\n" + input + "  </input>\n  <output>\n" +
           output + "  </output>\n</script>\n";
}

const std::string kInputAB =
    "    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n    <metaMatrix id=\"b\" filename=\"b.xml\"/>\n";

std::string graphLevelMeasure(const std::string& id, const std::string& input, const std::string& file)
{
    return "      <measure id=\"" + id + "\">" + input + "<output><graphLevel filename=\"" + file +
           "\" format=\"csv\"/></output></measure>\n";
}

// A network c whose only graph is h (no g).
const std::string kNetworkC =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<DynamicNetwork><MetaNetwork id=\"c\"><nodes>"
    "<nodeclass type=\"agent\" id=\"agent\"><node id=\"n1\"/><node id=\"n2\"/></nodeclass></nodes><networks>"
    "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"h\">"
    "<link source=\"n1\" target=\"n2\" value=\"1\"/></network></networks></MetaNetwork></DynamicNetwork>\n";

const std::string kBlogReport =
    "    <reports><report id=\"blog\"><filename>out/blog</filename><formats><format>html</format></formats>"
    "</report></reports>\n";
const std::string kEarlierPage = "<html><body>A page an earlier run wrote.</body></html>\n";
// Everything a blog page brings beside it.
const std::vector<std::string> kBlogPageFiles = {"out/blog.html",           "out/lib",
                                                 "out/Chart.js",            "out/RankedTables.js",
                                                 "out/blog-style-sheet.css", "out/velk_report_styles.css"};

// A sub-group report without the parameters it needs, and what it says of them.
const std::string kFailingSubGroup =
    "    <reports><report id=\"subGroup\"><filename>out/sg</filename><formats><format>html</format></formats>"
    "</report>";
const std::string kSubGroupNeeds =
    "the sub-group report needs <parameters> with an <input> matrix (<input><matrix id=\"...\"/></input>, or "
    "<input><metaMatrix/></input> for every graph) and at least one algorithm element (<louvain/>, <newman/>, "
    "<concor/>, ...)";
const std::string kSavedA = "    <metaMatrices><metaMatrix id=\"a\" filename=\"saved_a.xml\"/></metaMatrices>\n";

// A script of a density file, the failing sub-group report, then the report
// `id` written to `file`, and a saved network: everything but the sub-group
// pages is written, and the end of the run names them with the reason.
OutcomeCase failingReportCase(const std::string& name, const std::string& id, const std::string& file,
                              const std::string& failureLine)
{
    const std::string script = analysisScript(
        "    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n",
        "    <measures>\n" + graphLevelMeasure("density", "", "density.csv") + "    </measures>\n" + kFailingSubGroup +
            "<report id=\"" + id + "\"><filename>" + file + "</filename><formats><format>html</format></formats>"
            "</report></reports>\n" + kSavedA);
    return {name,
            script,
            {{"out/keep.txt", "kept\n"}},
            {},
            8,
            {failureLine, "<parameters> has no <input> child", kSubGroupNeeds,
             "The run could not write all of its output:",
             "Could not write the report: subGroup (out/sg): " + kSubGroupNeeds},
            {"density.csv", "saved_a.xml", file + ".html"},
            {"out/sg.html"}};
}

// The table as Python's csv module reads it: the header row, and each cell
// by row label and column label.
struct PythonCsv {
    std::vector<std::string> header;
    std::map<std::string, std::map<std::string, double> > cells;

    // NaN for a cell the file lacks, which no comparison accepts.
    double at(const std::string& row, const std::string& column) const
    {
        const auto r = cells.find(row);
        if (r == cells.end()) return std::nan("");
        const auto c = r->second.find(column);
        return c == r->second.end() ? std::nan("") : c->second;
    }
};

PythonCsv readWithPythonCsv(const std::string& file)
{
    const std::string script = R"(import csv, sys
with open(sys.argv[1], newline='') as f:
    rows = list(csv.reader(f))
print('\t'.join(rows[0]))
for row in rows[1:]:
    for label, cell in zip(rows[0][1:], row[1:]):
        print(row[0] + '\t' + label + '\t' + cell)
)";
    PythonCsv table;
    const std::vector<std::string> lines = test_support::outputLines(test_support::runPython(script, {file}));
    if (lines.empty()) return table;
    std::istringstream header(lines[0]);
    for (std::string label; std::getline(header, label, '\t');) table.header.push_back(label);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string row, column, value;
        std::getline(fields, row, '\t');
        std::getline(fields, column, '\t');
        std::getline(fields, value, '\t');
        table.cells[row][column] = std::stod(value);
    }
    return table;
}

bool hasRepeatedLabel(const std::vector<std::string>& header)
{
    std::vector<std::string> labels(header.begin() + (header.empty() ? 0 : 1), header.end());
    std::sort(labels.begin(), labels.end());
    return std::adjacent_find(labels.begin(), labels.end()) != labels.end();
}

}  // namespace

TEST(VelkRunOutcomes, EachRunSaysWhatItDidAndLeavesOnlyWhatItMade)
{
    const std::string measures = "    <measures>\n";
    const std::string end = "    </measures>\n";
    const std::vector<OutcomeCase> cases = {
        // A misspelt measure id: dropped, said on the console as in the log.
        {"misspelt-measure",
         analysisScript(kInputAB,
                        measures +
                            "      <measure id=\"betweenessCentrality\"><output><nodeLevel filename=\"btw.csv\" "
                            "format=\"csv\"/></output></measure>\n" +
                            graphLevelMeasure("density", "", "density.csv") + end),
         {},
         {},
         8,
         {"script contains unrecognized measure: betweenessCentrality", "Parsed script file.",
          "The run could not write all of its output:",
          "The catalogue has no measure betweenessCentrality: it was not computed; not written: \"btw.csv\""},
         {"density.csv"},
         {"btw.csv"}},
        // A graph id that no network has, and a graph-type pattern no network
        // has: their files are never written.
        {"unmatched-graph",
         analysisScript(kInputAB, measures +
                                      graphLevelMeasure("density", "<input><matrix id=\"comunication\"/></input>",
                                                        "comunication.csv") +
                                      graphLevelMeasure("edgeCount",
                                                        "<input><matrix sourceType=\"agent\" "
                                                        "targetType=\"organization\"/></input>",
                                                        "edges.csv") +
                                      graphLevelMeasure("density", "<input><matrix id=\"g\"/></input>", "g.csv") +
                                      end),
         {},
         {},
         8,
         {"No value for the measure: density-graph-comunication in network: a (no input of the network fits it)",
          "The run could not write all of its output:",
          "The measure density (graph comunication) fits no network of the run: its file comunication.csv was not "
          "written; the run's graphs are g (agent x agent)",
          "The measure edgeCount (graph agent x organization) fits no network of the run: its file edges.csv was not "
          "written; the run's graphs are g (agent x agent)"},
         {"g.csv"},
         {"comunication.csv", "edges.csv"}},
        // A file written for one network and not for the other stays a
        // success: the missing value is reported.
        {"some-networks",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n    <metaMatrix id=\"c\" filename=\"c.xml\"/>\n",
                        measures + graphLevelMeasure("density", "<input><matrix id=\"g\"/></input>", "g.csv") + end),
         {{"c.xml", kNetworkC}},
         {},
         0,
         {"No value for the measure: density-graph-g in network: c (no input of the network fits it)",
          "Successfully terminated."},
         {"g.csv"},
         {}},
        // A missing input file: the report opened for it writes nothing, so
        // an earlier page stays and no assets are copied.
        {"missing-input-earlier-page",
         analysisScript("    <metaMatrix id=\"a\" filename=\"missing.xml\"/>\n", kBlogReport),
         {{"out/blog.html", kEarlierPage}},
         {},
         8,
         {"Could not load the network with id: a", "Could not open the file: missing.xml",
          "The run could not write all of its output:",
          "Could not write the report: blog (out/blog): the run failed before its first network"},
         {"out/blog.html"},
         {"out/lib", "out/Chart.js", "out/RankedTables.js", "out/blog-style-sheet.css", "out/velk_report_styles.css"}},
        {"missing-input-no-page",
         analysisScript("    <metaMatrix id=\"a\" filename=\"missing.xml\"/>\n", kBlogReport),
         {{"out/keep.txt", "kept\n"}},
         {},
         8,
         {"Could not open the file: missing.xml",
          "Could not write the report: blog (out/blog): the run failed before its first network"},
         {"out/keep.txt"},
         kBlogPageFiles},
        // A union of no network is not saved over an earlier run's.
        {"missing-input-union",
         analysisScript("    <metaMatrix id=\"a\" filename=\"missing.xml\"/>\n",
                        "    <metaMatrices><metaMatrix id=\"u\" filename=\"union.xml\"><union/></metaMatrix>"
                        "</metaMatrices>\n"),
         {{"union.xml", "<earlier/>\n"}},
         {},
         8,
         {"Could not open the file: missing.xml", "The run could not write all of its output:",
          "Could not write the output meta-network: u to union.xml (dynetml): the run failed before its first "
          "network"},
         {"union.xml"},
         {}},
        // A report whose parameters fail as it opens copies no assets either.
        {"report-parameters-fail",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n",
                        "    <reports><report id=\"criticalSets\"><filename>out/blog</filename><formats>"
                        "<format>html</format></formats></report></reports>\n"),
         {{"out/blog.html", kEarlierPage}},
         {},
         8,
         {"Could not create report: criticalSets", "<parameters> has no <graph> child"},
         {"out/blog.html"},
         {"out/lib", "out/Chart.js", "out/RankedTables.js", "out/blog-style-sheet.css", "out/velk_report_styles.css"}},
        // A report that had its first network is not written when a later
        // input is missing: its pages would leave that input out, and an
        // earlier run's page stays as it was.
        {"missing-second-input",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n    <metaMatrix id=\"m\" "
                        "filename=\"missing.xml\"/>\n",
                        kBlogReport),
         {{"out/keep.txt", "kept\n"}, {"out/blog.html", kEarlierPage}},
         {},
         8,
         {"Could not parse the meta-matrix: m", "Could not open the file: missing.xml",
          "The run stopped at the network m: it did not load the network m",
          "The run could not write all of its output:",
          "Could not write the report: blog (out/blog): the run stopped before the network m"},
         {"out/blog.html"},
         {}},
        // Not well-formed XML: the file, line and column of the fault (the
        // "</output>" that closes while <measures> is open: line 8, column 3).
        {"malformed-script",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n", "    <measures>\n"),
         {},
         {},
         6,
         {"Could not load the script file: run.xml", "run.xml, line 8, column 3: Error reading end tag.", "Exiting."},
         {},
         {}},
        // The catalogue alike: "</measures>" on line 3 closes <measure>;
        // TinyXML stops at the "s" that "</measure>" lacks, column 12.
        {"malformed-catalogue",
         "",
         {{"bad_catalogue.xml", "<catalogue>\n  <measures><measure id=\"density\">\n  </measures>\n</catalogue>\n"}},
         {"-m", "bad_catalogue.xml", "-s", "union_run.xml"},
         4,
         {"Could not load the measures file: bad_catalogue.xml",
          "bad_catalogue.xml, line 3, column 12: Error reading end tag.", "Exiting."},
         {},
         {}},
        // A whole meta-network in a format for one graph: the engine's
        // message, the formats that are possible, and the file and format.
        {"meta-network-as-pajek",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n",
                        "    <metaMatrices><metaMatrix id=\"a\"><filename>a.net</filename><format>pajek</format>"
                        "</metaMatrix></metaMatrices>\n"),
         {},
         {},
         8,
         {"Could not save an output meta-network.",
          "A meta-network can be saved as DyNetML, DL, UCINET or VNA (format dynetml, dl, ucinet or vna), not as "
          "pajek: a.net",
          "Invalid file format.", "The run could not write all of its output:",
          "Could not write the output meta-network: a to a.net (pajek) (network a)"},
         {},
         {"a.net"}},
        {"output-network-unwritable",
         analysisScript(kInputAB, "    <metaMatrices><metaMatrix id=\"u\"><filename>nodir/u.xml</filename>"
                                  "<format>dynetml</format><union/></metaMatrix></metaMatrices>\n"),
         {},
         {},
         8,
         {"Could not open the file: nodir/u.xml", "The run could not write all of its output:",
          "Could not write the output meta-network: u to nodir/u.xml (dynetml)"},
         {},
         {"nodir"}},
        // A graph saved as UCINET by its id alone: the writer takes graphs by
        // their node sets and writes nothing; the meta-network is written.
        {"output-ucinet-graph-by-id",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n",
                        "    <metaMatrices><metaMatrix id=\"a\"><format>dynetml</format><filename>saved.xml</filename>"
                        "<matrix id=\"g\"><filename>g.##h</filename><format>ucinet</format></matrix>"
                        "</metaMatrix></metaMatrices>\n"),
         {},
         {},
         8,
         {"The run could not write all of its output:",
          "Could not write the output meta-network: a to g.##h (ucinet): its <matrix> g names no sourceType and "
          "targetType, by which a ucinet file chooses its graphs"},
         {"saved.xml"},
         {"g.##h", "g.##d"}},
        // A graph id the network lacks: nothing written for it, the other
        // graph is.
        {"output-graph-missing",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n",
                        "    <metaMatrices><metaMatrix id=\"a\">"
                        "<matrix id=\"comunication\"><filename>comunication.csv</filename><format>csv</format></matrix>"
                        "<matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\"><filename>g.##h</filename>"
                        "<format>ucinet</format></matrix></metaMatrix></metaMatrices>\n"),
         {},
         {},
         8,
         {"The run could not write all of its output:",
          "Could not write the output meta-network: a to comunication.csv (csv): the network a has no graph "
          "comunication"},
         {"g.##h", "g.##d"},
         {"comunication.csv"}},
        // A node-level file of a graph-level measure: no value of the run
        // has node values, so the file is never written.
        {"node-level-of-graph-measure",
         analysisScript(kInputAB, measures +
                                      "      <measure id=\"density\"><output><nodeLevel filename=\"density_nodes.csv\" "
                                      "format=\"csv\"/><graphLevel filename=\"density.csv\" format=\"csv\"/>"
                                      "</output></measure>\n" +
                                      end),
         {},
         {},
         8,
         {"The run could not write all of its output:",
          "The measure density has no node-level value in any network of the run: its file density_nodes.csv was "
          "not written"},
         {"density.csv"},
         {"density_nodes.csv"}},
        // A report that fails loses nothing else: the measure file, the saved
        // network and the report after it are written, and the end of the run
        // names the report with its reason. Large scale (every report has the
        // catalogue's large-scale property) and small scale (beliefs lacks it).
        failingReportCase("failing-report-large", "allMeasures", "out/am", "Could not compute report: Sub-Group"),
        failingReportCase("failing-report-small", "beliefs", "out/bl", "Could not create report: subGroup"),
        // An output folder that does not exist is named after the file.
        {"missing-output-folder",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n", kBlogReport),
         {},
         {},
         8,
         {"Could not compute report: Blog", "Could not open the file: out/blog.html",
          "the output folder out/ does not exist; velk makes no folder", "The run could not write all of its output:",
          "Could not write the report: blog (out/blog): the output folder out/ does not exist; velk makes no folder"},
         {},
         {"out"}},
        // A report entry the parse drops (no format) is work not done.
        {"report-not-read",
         analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n",
                        "    <reports><report id=\"blog\"><filename>out/blog</filename></report></reports>\n"),
         {{"out/keep.txt", "kept\n"}},
         {},
         8,
         {"Could not parse the report: blog", "The run could not write all of its output:",
          "The script's reports could not all be read: Could not parse the report: blog"},
         {},
         kBlogPageFiles},
    };

    std::vector<std::unique_ptr<ScratchDirectory> > dirs;
    std::vector<test_support::ProcessSpec> specs;
    for (const OutcomeCase& c : cases) {
        dirs.push_back(std::make_unique<ScratchDirectory>("velk_outcome_" + c.name));
        const ScratchDirectory& dir = *dirs.back();
        dir.copyFrom(kFixtures);
        for (const auto& [name, text] : c.before) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
            dir.write(name, text);
        }
        if (!c.script.empty()) dir.write("run.xml", c.script);
        const std::vector<std::string> arguments =
            c.arguments.empty() ? std::vector<std::string>{"-s", "run.xml"} : c.arguments;
        specs.push_back({VELK_EXECUTABLE, arguments, dir.path.string()});
    }
    const std::vector<ProcessRun> results = test_support::runProcesses(specs, 6);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const OutcomeCase& c = cases[i];
        const ProcessRun& run = results[i];
        const ScratchDirectory& dir = *dirs[i];
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << describe(run);
        if (c.status != 0) {
            EXPECT_FALSE(run.hasLine("Successfully terminated.")) << c.name;
        }
        const std::vector<std::string> lines = run.lines();
        int at = 0;
        for (const std::string& line : c.console) {
            const int found = findLine(lines, line, at);
            EXPECT_GE(found, 0) << c.name << ": " << line << "\n" << run.output;
            if (found >= 0) at = found + 1;
        }
        for (const std::string& file : c.present) EXPECT_TRUE(dir.exists(file)) << c.name << ": " << file;
        for (const std::string& file : c.absent) EXPECT_FALSE(dir.exists(file)) << c.name << ": " << file;
        for (const auto& [name, text] : c.before)
            EXPECT_EQ(dir.read(name), text) << c.name << ": " << name << " changed";
    }

    const auto folderOf = [&](const std::string& name) -> const ScratchDirectory& {
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (cases[i].name == name) return *dirs[i];
        throw std::logic_error("no case " + name);
    };
    // The dropped measure's console line is the line the log gets.
    const std::string logText = folderOf("misspelt-measure").read("velk_log.txt");
    EXPECT_GE(findLine(test_support::outputLines(logText),
                       "      script contains unrecognized measure: betweenessCentrality"),
              0)
        << logText;
    // The file written for a and not for c holds a's column alone: a has 2
    // of its 6 possible directed edges.
    const PythonCsv some = readWithPythonCsv(folderOf("some-networks").file("g.csv"));
    EXPECT_EQ(some.header, (std::vector<std::string>{"", "[a]"}));
    EXPECT_NEAR(some.at("density", "[a]"), 2.0 / 6, 1e-5);
    // The failures and the summary are on standard error too.
    for (const char* name : {"failing-report-large", "failing-report-small"}) {
        const auto found =
            std::find_if(cases.begin(), cases.end(), [&](const OutcomeCase& c) { return c.name == name; });
        const ProcessRun& run = results[static_cast<std::size_t>(found - cases.begin())];
        EXPECT_NE(run.errors.find("The run could not write all of its output:\nCould not write the report: subGroup "
                                  "(out/sg): " +
                                  kSubGroupNeeds + "\n"),
                  std::string::npos)
            << name << "\n" << run.errors;
        // The measure file holds the network's density: 2 of 6 directed pairs.
        const PythonCsv density = readWithPythonCsv(folderOf(name).file("density.csv"));
        EXPECT_NEAR(density.at("density", "[a]"), 2.0 / 6, 1e-5) << name;
    }
    // No temporary file of the page that was begun is left.
    for (const auto& entry : std::filesystem::directory_iterator(folderOf("missing-second-input").path / "out"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Measure files grow by network and by run, and no two columns share a
// label: a column whose label the file has gets the reader's next name for
// it ([a]2, [a]3, ...), also for two input networks of one run that share
// an id. Read back with Python's csv module.
TEST(VelkRunOutcomes, MeasureFileColumnsKeepDistinctLabelsAcrossRuns)
{
    ScratchDirectory dir("velk_outcome_repeat");
    dir.copyFrom(kFixtures);
    std::vector<ProcessRun> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(test_support::runProcess(VELK_EXECUTABLE, {"-s", "union_run.xml"}, dir.path));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].status, 0) << "run " << i + 1 << "\n" << describe(runs[i]);
        // Only the runs after the first extend files an earlier run wrote.
        for (const char* file : {"graph_measures.csv", "total_degree.csv"})
            EXPECT_EQ(runs[i].hasLine(std::string("Appended to the measure file of an earlier run: ") + file), i > 0)
                << "run " << i + 1 << ": " << file << "\n" << runs[i].output;
    }
    const std::vector<std::string> header = {"", "[a]", "[b]", "[a]2", "[b]2", "[a]3", "[b]3"};

    // Densities after the union conform (see the union run above): a 2/12, b 3/12.
    const PythonCsv graph = readWithPythonCsv(dir.file("graph_measures.csv"));
    EXPECT_EQ(graph.header, header) << dir.read("graph_measures.csv");
    EXPECT_FALSE(hasRepeatedLabel(graph.header));
    for (const char* column : {"[a]", "[a]2", "[a]3"}) EXPECT_NEAR(graph.at("density", column), 2.0 / 12, 1e-5);
    for (const char* column : {"[b]", "[b]2", "[b]3"}) EXPECT_NEAR(graph.at("density", column), 3.0 / 12, 1e-5);

    // Total degree (in + out) / 6, as above; b spells n3 "N3".
    const PythonCsv nodes = readWithPythonCsv(dir.file("total_degree.csv"));
    EXPECT_EQ(nodes.header, header) << dir.read("total_degree.csv");
    const std::map<std::string, std::pair<double, double> > degrees = {
        {"[n1]", {1, 0}}, {"[n2]", {2, 2}}, {"[n3]", {1, 2}}, {"[n4]", {0, 2}}};
    for (const auto& [row, values] : degrees) {
        const std::string label = nodes.cells.count(row) != 0 ? row : "[N3]";
        ASSERT_EQ(nodes.cells.count(label), 1u) << row << "\n" << dir.read("total_degree.csv");
        for (int run = 1; run <= 3; ++run) {
            const std::string suffix = run == 1 ? "" : std::to_string(run);
            EXPECT_NEAR(nodes.at(label, "[a]" + suffix), values.first / 6, 1e-5) << row << " run " << run;
            EXPECT_NEAR(nodes.at(label, "[b]" + suffix), values.second / 6, 1e-5) << row << " run " << run;
        }
    }

    // Two input networks of one run under one id: a's density 2/6, b's 3/6.
    dir.write("shared_id.xml",
              analysisScript("    <metaMatrix id=\"a\" filename=\"a.xml\"/>\n    <metaMatrix id=\"a\" "
                             "filename=\"b.xml\"/>\n",
                             "    <measures>\n" + graphLevelMeasure("density", "", "shared.csv") +
                                 "    </measures>\n"));
    const ProcessRun shared = test_support::runProcess(VELK_EXECUTABLE, {"-s", "shared_id.xml"}, dir.path);
    EXPECT_EQ(shared.status, 0) << describe(shared);
    EXPECT_FALSE(hasLineStarting(shared.lines(), "Appended to the measure file of an earlier run:"));
    const PythonCsv sharedTable = readWithPythonCsv(dir.file("shared.csv"));
    EXPECT_EQ(sharedTable.header, (std::vector<std::string>{"", "[a]", "[a]2"})) << dir.read("shared.csv");
    EXPECT_NEAR(sharedTable.at("density", "[a]"), 2.0 / 6, 1e-5);
    EXPECT_NEAR(sharedTable.at("density", "[a]2"), 3.0 / 6, 1e-5);
}
