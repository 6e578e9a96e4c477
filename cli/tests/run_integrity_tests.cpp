// What a velk run writes when it cannot do all it was asked, as a process:
// a refused network leaves every output that would have held it unwritten
// (an earlier run's files byte for byte as they were) on both roads; two
// runs extending one measure table keep both columns; reciprocity as the
// catalogue states it; the line of an out-of-memory end; the lines on
// networks that reports return and on formats a report does not write; a
// report that fails at its second network, and an unknown report id.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "report_run_support.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "test_support/whole_file.h"

namespace {

using namespace report_run;
using test_support::ProcessRun;
using test_support::ScratchDirectory;

using test_support::describe;

// A CSV graph `g` of the agents in an input meta-network.
std::string csvMetaMatrix(const std::string& id, const std::string& file)
{
    return "<metaMatrix id=\"" + id + "\"><matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\"><filename>" +
           file + "</filename><format>csv</format></matrix></metaMatrix>";
}

ProcessRun runVelk(const ScratchDirectory& dir, const std::string& script, const std::string& log = "velk_log.txt")
{
    dir.write("run.xml", script);
    return test_support::runProcess(VELK_EXECUTABLE, {"-m", catalogue(), "-s", "run.xml", "-l", log},
                                    dir.path.string());
}

// ---------------------------------------------------------------------------
// A refused network

// Networks a, b and c, b refused (a cell that is no number): the run stops
// at b on either road, names b and c, and writes nothing that would have
// held them. On the road that takes one network at a time, a's plain save
// was done before the stop; on the road that loads every network first,
// nothing was.
TEST(RefusedNetworkRun, NoOutputHoldsFewerNetworksThanItSays)
{
    struct Case {
        const char* name;
        const char* report;  // the road: allMeasures takes one network at a time, capabilities all at once
        const char* refused;
        bool savedA;
        std::vector<std::string> notWritten;
        std::string stop;
    };
    const std::string stoppedBC = ": the run stopped before the networks b and c";
    const std::string failed = ": the run failed before its first network";
    const std::vector<Case> cases = {
        {"one at a time",
         "allMeasures",
         "b",
         true,
         {"Could not write the measure file: o/density.csv (measure density on g)" + stoppedBC,
          "Could not write the measure file: o/degree.csv (measure totalDegreeCentrality on g)" + stoppedBC,
          "Could not write the report: allMeasures (o/report)" + stoppedBC,
          "Could not write the output meta-network: u to o/union.xml (dynetml)" + stoppedBC},
         "The run stopped at the network b: it did not load the networks b and c"},
        {"one at a time, the first refused",
         "allMeasures",
         "a",
         false,
         {"Could not write the measure file: o/density.csv (measure density)" + failed,
          "Could not write the measure file: o/degree.csv (measure totalDegreeCentrality)" + failed,
          "Could not write the report: allMeasures (o/report)" + failed,
          "Could not write the output meta-network: a to o/saved_a.xml (dynetml)" + failed,
          "Could not write the output meta-network: u to o/union.xml (dynetml)" + failed},
         "The run stopped at the network a: it did not load the networks a, b and c"},
        {"all at once",
         "capabilities",
         "b",
         false,
         {"Could not write the report: capabilities (o/report)" + failed,
          "Could not write the measure file: o/density.csv (measure density)" + failed,
          "Could not write the measure file: o/degree.csv (measure totalDegreeCentrality)" + failed,
          "Could not write the output meta-network: a to o/saved_a.xml (dynetml)" + failed,
          "Could not write the output meta-network: u to o/union.xml (dynetml)" + failed},
         "The run stopped at the network b: it did not load the networks b and c"},
    };
    // The earlier run's files, which must stay byte for byte.
    const std::map<std::string, std::string> earlier = {
        {"o/union.xml", "<earlier union/>\n"},
        {"o/density.csv", ",[old]\ndensity,0.25\n"},
        {"o/degree.csv", ",[old]\n[x],1\n[y],1\n[z],1\n"},
        {"o/report.html", "<p>earlier page</p>\n"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("velk_refused_network");
        std::filesystem::create_directories(dir.path / "o");
        for (const auto& [name, text] : earlier) dir.write(name, text);
        const std::string good = ",x,y,z\nx,0,1,0\ny,1,0,1\nz,0,1,0\n";
        for (const std::string id : {"a", "b", "c"})
            dir.write(id + ".csv", id == c.refused ? ",x,y,z\nx,0,1;0,0\ny,1,0,1\nz,0,1,0\n" : good);
        const std::string script =
            "<velkScript><input>" + csvMetaMatrix("a", "a.csv") + csvMetaMatrix("b", "b.csv") +
            csvMetaMatrix("c", "c.csv") +
            "</input><output><measures>"
            "<measure id=\"density\"><input><matrix id=\"g\"/></input><output><graphLevel filename=\"o/density.csv\" "
            "format=\"csv\"/></output></measure>"
            "<measure id=\"totalDegreeCentrality\"><input><matrix id=\"g\"/></input><output><nodeLevel "
            "filename=\"o/degree.csv\" format=\"csv\"/></output></measure></measures>"
            "<reports><report id=\"" +
            std::string(c.report) +
            "\" filename=\"o/report\"><formats><format>html</format></formats></report></reports>"
            "<metaMatrices><metaMatrix id=\"a\" filename=\"o/saved_a.xml\"/>"
            "<metaMatrix id=\"u\" filename=\"o/union.xml\"><union/></metaMatrix></metaMatrices>"
            "</output></velkScript>\n";
        const ProcessRun run = runVelk(dir, script);
        EXPECT_EQ(run.status, 8) << c.name << "\n" << describe(run);
        for (const auto& [name, text] : earlier) EXPECT_EQ(dir.read(name), text) << c.name << ": " << name;
        EXPECT_EQ(dir.exists("o/saved_a.xml"), c.savedA) << c.name;
        // The stop, then the outputs not written, on both streams and in the log.
        const std::string log = dir.read("velk_log.txt");
        for (const std::string* text : {&run.output, &run.errors, &log}) {
            std::size_t at = text->find(c.stop);
            EXPECT_NE(at, std::string::npos) << c.name << "\n" << *text;
            at = text->find("The run could not write all of its output:", at);
            EXPECT_NE(at, std::string::npos) << c.name << "\n" << *text;
            for (const std::string& line : c.notWritten) EXPECT_NE(text->find(line, at), std::string::npos)
                << c.name << ": " << line << "\n" << *text;
        }
        // Nothing beside the earlier files and what was done before the
        // stop; no temporary file is left.
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path / "o"))
            files.insert("o/" + entry.path().filename().string());
        std::set<std::string> expected;
        for (const auto& entry : earlier) expected.insert(entry.first);
        // The report had begun its pages at a, but never closed them: none
        // of its files is there, nor those that go beside its pages.
        if (c.savedA) expected.insert("o/saved_a.xml");
        EXPECT_EQ(files, expected) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Two runs, one table

// A directed ring of `n` agents as a CSV adjacency matrix.
std::string ringCsv(int n)
{
    std::ostringstream csv;
    for (int j = 0; j < n; ++j) csv << ",v" << j;
    csv << "\n";
    for (int i = 0; i < n; ++i) {
        csv << "v" << i;
        for (int j = 0; j < n; ++j) csv << (j == (i + 1) % n ? ",1" : ",0");
        csv << "\n";
    }
    return csv.str();
}

// Whether the file holds the line.
bool fileHas(const std::string& file, const std::string& line)
{
    std::ifstream in(file);
    for (std::string each; std::getline(in, each);)
        if (each == line) return true;
    return false;
}

// Two velk processes measure one ring of 300 agents under two network ids
// and extend one node-level table. Both read the table before either writes
// it: the test holds the table's lock until both wait for it, then lets
// them write one after the other. The table then holds both columns (and an
// earlier run's column, when there was one), in either order. Python's csv
// reads it back; every value is the ring's total degree centrality, worked by
// hand: (in 1 + out 1) / (2 (300 - 1)) = 1/299.
TEST(ConcurrentRuns, TwoRunsOnOneTableKeepBothColumns)
{
    const int n = 300;
    for (const bool earlierFile : {false, true}) {
        ScratchDirectory dir("velk_concurrent_table");
        std::filesystem::create_directories(dir.path / "o");
        dir.write("ring.csv", ringCsv(n));
        if (earlierFile) {
            std::string table = ",[old]\n";
            for (int i = 0; i < n; ++i) table += "[v" + std::to_string(i) + "],0.5\n";
            dir.write("o/m.csv", table);
        }
        for (const std::string id : {"p", "q"})
            dir.write(id + ".xml", "<velkScript><input>" + csvMetaMatrix(id, "ring.csv") +
                                       "</input><output><measures><measure id=\"totalDegreeCentrality\"><output>"
                                       "<nodeLevel filename=\"o/m.csv\" format=\"csv\"/></output></measure>"
                                       "</measures></output></velkScript>\n");
        // The other run, as the two see it.
        const int lock = ::open(dir.file("o/m.csv.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        std::vector<test_support::process_detail::Started> started;
        for (const std::string id : {"p", "q"})
            started.push_back(test_support::process_detail::start(
                {VELK_EXECUTABLE, {"-m", catalogue(), "-s", id + ".xml", "-l", id + "_log.txt"}, dir.path.string()}));
        const std::string waiting = "Another run is writing o/m.csv; waiting for o/m.csv.lock (at most 60 seconds)";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(50);
        bool bothWait = false;
        while (!bothWait && std::chrono::steady_clock::now() < deadline) {
            bothWait = fileHas(started[0].outputFile, waiting) && fileHas(started[1].outputFile, waiting);
            if (!bothWait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::close(lock);
        std::vector<ProcessRun> runs;
        for (const auto& each : started) {
            int status = 0;
            ASSERT_EQ(waitpid(each.pid, &status, 0), each.pid);
            runs.push_back(test_support::process_detail::collect(each, status));
        }
        ASSERT_TRUE(bothWait) << describe(runs[0]) << describe(runs[1]);
        for (const ProcessRun& run : runs) {
            EXPECT_EQ(run.status, 0) << describe(run);
            EXPECT_TRUE(run.hasLine(waiting)) << run.output;
        }
        const test_support::CommandRun python = test_support::runPythonScript(
            "import csv, sys\n"
            "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
            "print('|'.join(rows[0][1:]))\n"
            "print(len(rows) - 1)\n"
            "for c in range(1, len(rows[0])):\n"
            "    values = [float(r[c]) for r in rows[1:]]\n"
            "    print(rows[0][c], min(values), max(values))\n",
            {dir.file("o/m.csv")});
        ASSERT_EQ(python.status, 0) << python.output;
        std::istringstream lines(python.output);
        std::string header, count;
        std::getline(lines, header);
        std::getline(lines, count);
        EXPECT_TRUE(header == (earlierFile ? "[old]|[p]|[q]" : "[p]|[q]") ||
                    header == (earlierFile ? "[old]|[q]|[p]" : "[q]|[p]"))
            << header;
        EXPECT_EQ(count, std::to_string(n));
        for (std::string column; lines >> column;) {
            double low = 0, high = 0;
            lines >> low >> high;
            const double expected = column == "[old]" ? 0.5 : 1.0 / 299;
            EXPECT_NEAR(low, expected, 1e-4) << column;
            EXPECT_NEAR(high, expected, 1e-4) << column;
        }
    }
}

// A node-level file that an earlier run wrote over the agents a, b, c and d,
// and a second run over other agents (a, b, c and e, its two networks
// conformed by union into one node set): the file cannot take the second
// run's columns, which conforming that run would not change. The line names
// the file, says an earlier run wrote it and what to do; the file stays as it
// was and the run ends with 8.
TEST(TwoRunsOneTable, OtherNodesThanAnEarlierRunsFileAreNamedAsSuch)
{
    ScratchDirectory dir("velk_two_runs_other_nodes");
    std::filesystem::create_directories(dir.path / "o");
    dir.write("a.csv", ",a,b,c,d\na,0,1,0,0\nb,1,0,1,1\nc,0,1,0,1\nd,0,1,1,0\n");
    dir.write("b1.csv", ",a,b,c\na,0,1,0\nb,1,0,1\nc,0,1,0\n");
    dir.write("b2.csv", ",a,b,e\na,0,1,1\nb,1,0,0\ne,1,0,0\n");
    const auto script = [](const std::string& conform, const std::string& inputs) {
        return "<velkScript><input>" + conform + inputs +
               "</input><output><measures><measure id=\"totalDegreeCentrality\"><input><matrix id=\"g\"/></input>"
               "<output><nodeLevel filename=\"o/deg.csv\" format=\"csv\"/></output></measure></measures></output>"
               "</velkScript>\n";
    };
    const ProcessRun first = runVelk(dir, script("", csvMetaMatrix("a", "a.csv")));
    ASSERT_EQ(first.status, 0) << describe(first);
    const std::string earlier = dir.read("o/deg.csv");
    const ProcessRun second =
        runVelk(dir, script("<transform><conform method=\"union\"/></transform>",
                            csvMetaMatrix("b1", "b1.csv") + csvMetaMatrix("b2", "b2.csv")));
    EXPECT_EQ(second.status, 8) << describe(second);
    EXPECT_TRUE(contains(second.errors,
                         "The run could not write all of its output:\nCould not write the measure file: o/deg.csv "
                         "(measure totalDegreeCentrality on g): an earlier run wrote the file with other agent nodes "
                         "than the network b1 has; give the measure another file name, or start from an empty "
                         "folder\n"))
        << describe(second);
    EXPECT_FALSE(contains(second.output + second.errors, "conform the series")) << describe(second);
    EXPECT_EQ(dir.read("o/deg.csv"), earlier);
}

// ---------------------------------------------------------------------------
// Reciprocity

// The valued matrix a->b 1, b->a 2, b->c 1, c->b 1: b-c is mutual (equal
// values), a-b is not, so by hand M = 1, links without an equal reverse 2,
// reciprocity 1 / (1 + 2). Its dichotomized copy and a graph with a one-way
// link are checked against NetworkX's overall_reciprocity, which is 2M/E =
// 2r/(1 + r) there, and the edge counts against its mutual pairs and links.
TEST(ReciprocityRun, ValuedByHandDichotomizedAgainstNetworkX)
{
    struct Case {
        const char* id;
        const char* csv;
        bool valued;
    };
    const std::vector<Case> cases = {
        {"valued", ",a,b,c\na,0,1,0\nb,2,0,1\nc,0,1,0\n", true},
        {"dichotomized", ",a,b,c\na,0,1,0\nb,1,0,1\nc,0,1,0\n", false},
        {"oneway", ",a,b,c\na,0,1,0\nb,1,0,1\nc,0,0,0\n", false},
        {"wider", ",a,b,c,d\na,0,1,1,0\nb,1,0,0,1\nc,1,1,0,1\nd,0,0,0,0\n", false},
    };
    ScratchDirectory dir("velk_reciprocity");
    std::string inputs;
    for (const Case& c : cases) {
        dir.write(std::string(c.id) + ".csv", c.csv);
        inputs += csvMetaMatrix(c.id, std::string(c.id) + ".csv");
    }
    std::string measures;
    for (const std::string id : {"reciprocity", "biDirectionalEdgeCount", "uniDirectionalEdgeCount"})
        measures += "<measure id=\"" + id + "\"><output><graphLevel filename=\"" + id +
                    ".csv\" format=\"csv\"/></output></measure>";
    const ProcessRun run =
        runVelk(dir, "<velkScript><input>" + inputs + "</input><output><measures>" + measures +
                         "</measures></output></velkScript>\n");
    ASSERT_EQ(run.status, 0) << describe(run);
    const test_support::CommandRun python = test_support::runPythonScript(
        "import csv, sys\n"
        "import networkx as nx\n"
        "folder = sys.argv[1]\n"
        "def table(name):\n"
        "    rows = list(csv.reader(open(folder + '/' + name + '.csv', newline='')))\n"
        "    return dict(zip(rows[0][1:], map(float, rows[1][1:])))\n"
        "r, bi, uni = table('reciprocity'), table('biDirectionalEdgeCount'), table('uniDirectionalEdgeCount')\n"
        "for name in sys.argv[2:]:\n"
        "    rows = list(csv.reader(open(folder + '/' + name + '.csv', newline='')))\n"
        "    g = nx.DiGraph()\n"
        "    for row in rows[1:]:\n"
        "        for label, cell in zip(rows[0][1:], row[1:]):\n"
        "            if float(cell) != 0: g.add_edge(row[0], label)\n"
        "    m = sum(1 for u, v in g.edges() if g.has_edge(v, u)) // 2\n"
        "    key = '[' + name + ']'\n"
        "    print(name, nx.overall_reciprocity(g), 2 * r[key] / (1 + r[key]), m, bi[key],\n"
        "          g.number_of_edges() - 2 * m, uni[key])\n",
        {dir.path.string(), "dichotomized", "oneway", "wider"});
    ASSERT_EQ(python.status, 0) << python.output;
    std::istringstream lines(python.output);
    int checked = 0;
    for (std::string name; lines >> name; ++checked) {
        double networkx = 0, fromVelk = 0, mutual = 0, velkMutual = 0, oneWay = 0, velkOneWay = 0;
        lines >> networkx >> fromVelk >> mutual >> velkMutual >> oneWay >> velkOneWay;
        EXPECT_NEAR(fromVelk, networkx, 1e-4) << name;
        EXPECT_EQ(velkMutual, mutual) << name;
        EXPECT_EQ(velkOneWay, oneWay) << name;
    }
    EXPECT_EQ(checked, 3) << python.output;
    // The valued graph by hand.
    const std::string reciprocity = dir.read("reciprocity.csv");
    EXPECT_TRUE(contains(reciprocity, "reciprocity,0.333333,")) << reciprocity;
    EXPECT_TRUE(contains(dir.read("biDirectionalEdgeCount.csv"), "biDirectionalEdgeCount,1,"));
    EXPECT_TRUE(contains(dir.read("uniDirectionalEdgeCount.csv"), "uniDirectionalEdgeCount,2,"));
}

// ---------------------------------------------------------------------------
// Out of memory

// The hierarchy measure of a directed ring of 12,000 agents needs more than
// 200 MB, which the address-space limit set in the child before exec does not
// give; velk runs pinned to one processor, so that no worker thread's stack
// takes the space first. The handler's line names the step on both streams
// and in the log, and the status stays 1. A sanitizer reserves terabytes of
// address space and cannot run under such a limit (nor reaches the handler:
// its allocator reports the failure itself), so the case runs where velk is
// built without one, as in the Release build.
TEST(OutOfMemoryRun, TheLineNamesTheStepOnBothStreamsAndInTheLog)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "velk is built with a sanitizer, which cannot run under a lowered address-space limit";
#else
    ScratchDirectory dir("velk_out_of_memory");
    std::ostringstream pajek;
    const int n = 12000;
    pajek << "*Vertices " << n << "\n*Arcs\n";
    for (int i = 1; i <= n; ++i) pajek << i << " " << (i % n + 1) << "\n";
    dir.write("ring.net", pajek.str());
    dir.write("run.xml",
              "<velkScript><input><metaMatrix id=\"ring\"><matrix sourceType=\"agent\" targetType=\"agent\" "
              "id=\"g\"><filename>ring.net</filename><format>pajek</format></matrix></metaMatrix></input>"
              "<output><measures><measure id=\"hierarchy\"><output><graphLevel filename=\"h.csv\" "
              "format=\"csv\"/></output></measure></measures></output></velkScript>\n");
    test_support::ProcessSpec spec{VELK_EXECUTABLE, {"-m", catalogue(), "-s", "run.xml", "-l", "velk_log.txt"},
                                   dir.path.string()};
    spec.addressSpaceLimit = 200ull * 1000 * 1000;
    spec.onOneProcessor = true;
    const ProcessRun run = test_support::runProcesses({spec}, 1).front();
    const std::string line = "Out of Memory Error. Terminating. (Computing hierarchy for network: ring)";
    EXPECT_EQ(run.status, 1) << describe(run);
    EXPECT_TRUE(run.hasLine(line)) << describe(run);
    EXPECT_EQ(run.errors, line + "\n");
    const std::string log = dir.read("velk_log.txt");
    EXPECT_TRUE(contains(log, "Computing measures for network: ring\n")) << log;
    EXPECT_EQ(log.substr(log.size() - line.size() - 1), line + "\n") << log;
    EXPECT_FALSE(dir.exists("h.csv"));
#endif
}

// ---------------------------------------------------------------------------
// Networks a report returns, formats a report does not write

// The lines after "The run could not write all of its output:", or none.
std::vector<std::string> notWrittenLines(const ProcessRun& run)
{
    std::vector<std::string> lines;
    bool listing = false;
    for (const std::string& line : run.lines()) {
        if (line == "The run could not write all of its output:") {
            listing = true;
            continue;
        }
        if (listing && line.rfind("Stop time: ", 0) == 0) break;
        if (listing) lines.push_back(line);
    }
    return lines;
}

// Each parameter that asks a report for a network it returns gets its line
// at the end of the run, and the run ends as it ends without the parameter:
// the same status and the same outputs not written. The organisation
// example's 2026 snapshot is the network; a parameter given as false asks
// for nothing.
TEST(ReturnedNetworkRun, EachParameterGetsItsLineAndTheStatusItHad)
{
    struct Case {
        const char* report;
        const char* parameter;
        std::string asked;    // the parameters with the request
        std::string without;  // the same without it
    };
    const std::string map =
        "<input modelType=\"Levine\" frequencyGraphId=\"communication\" dimensions=\"2\" "
        "minkowskiPowerValues=\"2\" attenuationValues=\"1\" cellRepetitions=\"1\" randomSeed=\"1\"";
    const std::string critical =
        "<graph id=\"communication\"/><algorithm type=\"fragmentation\" criticalSetSize=\"2\" iterations=\"5\"/>";
    const std::string location = "<locationNodeset type=\"location\" id=\"location\"/><graphs><graph id=\"basedAt\"/>"
                                 "</graphs>";
    const std::string patterns =
        "<graph id=\"communication\"/><patterns><clique/></patterns><findPatternsForEgos><ego id=\"alice\"/>"
        "</findPatternsForEgos>";
    const std::string ego = "<ego nodesetType=\"agent\" nodesetId=\"agent\" id=\"alice\" radius=\"1\"/>";
    const std::vector<Case> cases = {
        {"socioCulturalMaps", "publishBestNetwork",
         map + " publishBestNetwork=\"true\" publishSummaryNetwork=\"yes\"/>",
         map + " publishBestNetwork=\"false\"/>"},
        {"socioCulturalMaps", "publishSummaryNetwork", "", ""},
        {"criticalSets", "returnCriticalSetNetwork", critical + "<returnCriticalSetNetwork/>", critical},
        {"geospatialAssessment", "returnLocationNetwork", location + "<returnLocationNetwork/>", location},
        {"networkDistribution", "returnDistanceNetwork", "<returnDistanceNetwork/>", ""},
        {"immediateImpact", "returnImpactNetwork",
         "<changeAnalysis><removeNode nodesetId=\"agent\" id=\"alice\"/><returnImpactNetwork/></changeAnalysis>",
         "<changeAnalysis><removeNode nodesetId=\"agent\" id=\"alice\"/></changeAnalysis>"},
        {"subGroup", "returnSubgroupNetwork",
         "<input><matrix id=\"communication\"/></input><louvain/><returnSubgroupNetwork/>",
         "<input><matrix id=\"communication\"/></input><louvain/>"},
        {"contentAnalysis", "returnSemanticNetwork", "<returnSemanticNetwork/>", ""},
        {"topicAnalysis", "returnMetaNetwork",
         "<lsa numberOfTopics=\"2\"/><output returnMetaNetwork=\"topMembers\"/>",
         "<lsa numberOfTopics=\"2\"/><output/>"},
        {"partOfSpeech", "returnPartsOfSpeechNetwork", "<returnPartsOfSpeechNetwork/>", ""},
        {"simmelianTies", "returnPartitionNetworks", "<matrix id=\"communication\"/><returnPartitionNetworks/>",
         "<matrix id=\"communication\"/>"},
        {"localPatterns", "returnPatternNetworks", patterns + "<returnPatternNetworks/>", patterns},
        {"roleView", "returnEgoNetworks", ego + "<returnEgoNetworks/>", ego},
    };
    const auto script = [&](bool asked) {
        std::string reports;
        for (const Case& c : cases) {
            // The summary network is asked in the best network's element.
            if (c.parameter == std::string("publishSummaryNetwork")) continue;
            reports += "<report id=\"" + std::string(c.report) + "\" filename=\"out/" + c.report +
                       "\"><formats><format>html</format></formats><parameters>" + (asked ? c.asked : c.without) +
                       "</parameters></report>";
        }
        return "<velkScript><input><metaMatrix id=\"harbor_2026\" filename=\"harbor_2026.xml\"/></input><output>"
               "<reports>" + reports + "</reports></output></velkScript>\n";
    };
    std::vector<ProcessRun> runs;
    std::vector<std::unique_ptr<ScratchDirectory> > dirs;
    std::vector<test_support::ProcessSpec> specs;
    for (const bool asked : {true, false}) {
        dirs.push_back(std::make_unique<ScratchDirectory>(asked ? "velk_returned_asked" : "velk_returned_without"));
        std::filesystem::create_directories(dirs.back()->path / "out");
        dirs.back()->write("harbor_2026.xml",
                           readFile(fs::path(VELK_SOURCE_DIR) / "examples/organisation/harbor_2026.xml"));
        dirs.back()->write("run.xml", script(asked));
        specs.push_back({VELK_EXECUTABLE, {"-m", catalogue(), "-s", "run.xml"}, dirs.back()->path.string()});
    }
    runs = test_support::runProcesses(specs, 2);
    const ProcessRun& asked = runs[0];
    const ProcessRun& without = runs[1];
    EXPECT_EQ(asked.status, without.status) << describe(asked) << describe(without);
    EXPECT_EQ(notWrittenLines(asked), notWrittenLines(without));
    const std::string tail = ": velk saves no network a report returns (the Java bridge hands it to its host)";
    for (const Case& c : cases) {
        const std::string line = std::string(c.report) + " (out/" + c.report + "): " + c.parameter + tail;
        int seen = 0;
        for (const std::string& each : asked.lines()) seen += each == line ? 1 : 0;
        EXPECT_EQ(seen, 1) << line << "\n" << asked.output;
    }
    EXPECT_FALSE(contains(without.output + without.errors, tail)) << without.output;
    EXPECT_FALSE(contains(asked.errors, tail)) << "the line is no error";
}

// A format a report does not write, or writes only for other parameters,
// gets one line at the end of the run and leaves the status as it is; the
// formats it writes are written. Simmelian ties hand their partition
// networks to a Java host instead of a DyNetML file, and the content
// analysis its union network; the triad census writes no network at all;
// the monitoring report writes no table; the Simmelian ties' CSV holds the
// measures the script asks for, and this one asks none. A report that wrote
// no file at all still fails the run.
TEST(ReportFormatRun, AFormatTheReportDoesNotWriteIsSaid)
{
    ScratchDirectory dir("velk_report_formats");
    std::filesystem::create_directories(dir.path / "out");
    dir.write("harbor_2026.xml", readFile(fs::path(VELK_SOURCE_DIR) / "examples/organisation/harbor_2026.xml"));
    const auto report = [](const std::string& id, const std::string& file, const std::vector<std::string>& formats,
                           const std::string& parameters) {
        std::string words;
        for (const std::string& format : formats) words += "<format>" + format + "</format>";
        return "<report id=\"" + id + "\" filename=\"" + file + "\"><formats>" + words +
               "</formats><parameters>" + parameters + "</parameters></report>";
    };
    const auto script = [](const std::string& reports) {
        return "<velkScript><input><metaMatrix id=\"harbor_2026\" "
               "filename=\"harbor_2026.xml\"/></input><output>"
               "<reports>" +
               reports + "</reports></output></velkScript>\n";
    };
    const std::string reports =
        report("simmelianTies", "out/st", {"html", "dynetml", "text", "csv"},
               "<matrix id=\"communication\"/><returnPartitionNetworks/>") +
        report("triadCensus", "out/tc", {"html", "csv", "dynetml"}, "<matrix id=\"communication\"/>") +
        report("contentAnalysis", "out/ca", {"text", "dynetml"}, "") +
        report("statisticalNetworkMonitoring", "out/snm", {"html", "csv"},
               "<measures><measure id=\"density\"/></measures><matrix id=\"communication\"/><shewhart "
               "riskLevel=\"0.05\" numberOfControlNetworks=\"1\"/>") +
        report("topicAnalysis", "topics", {"html", "dynetml"}, "");
    const ProcessRun run = runVelk(dir, script(reports));
    EXPECT_EQ(run.status, 0) << describe(run);
    EXPECT_TRUE(notWrittenLines(run).empty()) << describe(run);
    for (const char* line :
         {"contentAnalysis (out/ca): dynetml: this report writes no dynetml file; it writes html, text and "
          "csv",
          "simmelianTies (out/st): dynetml: this report writes no dynetml file; it writes html and text",
          "simmelianTies (out/st): csv: the report's CSV holds the measures it is asked for, and none were "
          "asked",
          "statisticalNetworkMonitoring (out/snm): csv: this report writes no csv file; it writes html and "
          "text",
          "topicAnalysis (topics): dynetml: this report writes no dynetml file; it writes html and text",
          "triadCensus (out/tc): dynetml: this report writes no dynetml file; it writes html, text and csv"})
        EXPECT_TRUE(run.hasLine(line)) << line << "\n" << run.output;
    EXPECT_FALSE(contains(run.errors, "this report writes no")) << "the lines are no errors";
    EXPECT_TRUE(run.hasLine("simmelianTies (out/st): returnPartitionNetworks: velk saves no network a report returns "
                            "(the Java bridge hands it to its host)"));
    for (const char* written : {"out/st.html", "out/st.txt", "out/tc.html", "out/tc.csv", "out/ca.txt",
                                "out/snm.html", "topics.html"})
        EXPECT_TRUE(dir.exists(written)) << written;

    // Asked only for a table it does not write, the topic analysis writes
    // no file at all: the line, and the run fails naming the report.
    const ProcessRun nothing = runVelk(dir, script(report("topicAnalysis", "out/only", {"csv"}, "")));
    EXPECT_EQ(nothing.status, 8) << describe(nothing);
    EXPECT_TRUE(
        nothing.hasLine("topicAnalysis (out/only): csv: the report's CSV holds the measures it is asked for, "
                        "and none were asked"))
        << nothing.output;
    EXPECT_EQ(
        notWrittenLines(nothing),
        (std::vector<std::string>{
            "Could not write the report: topicAnalysis (out/only) as csv: the report wrote no csv file"}))
        << describe(nothing);
}

// ---------------------------------------------------------------------------
// A report that fails on a later network, an unknown report id

// Every file and folder below `root`, a file with its bytes.
std::map<std::string, std::string> folderContents(const fs::path& root)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        contents[name] = entry.is_directory() ? std::string("<folder>") : readFile(entry.path());
    }
    return contents;
}

// The files and folders added, gone or changed between two folderContents.
std::vector<std::string> folderChanges(const std::map<std::string, std::string>& before,
                                       const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changes;
    for (const auto& [name, bytes] : after) {
        const auto found = before.find(name);
        if (found == before.end())
            changes.push_back("added " + name);
        else if (found->second != bytes)
            changes.push_back("changed " + name);
    }
    for (const auto& entry : before)
        if (after.count(entry.first) == 0) changes.push_back("gone " + entry.first);
    return changes;
}

// The key-entity report over n1 and n2, asked for pages, tables, JSON and
// DyNetML (which it never writes). Its performance page, made only for a
// second network, cannot be opened (a folder stands at its name), so the
// report fails at n2. On the road that takes one network at a time the
// report is alone; beside a capabilities report (which needs every network
// at once, writing into c/) the run takes the other road. Over an earlier
// run's files (written with n2 as it was before) and in an empty folder,
// o/ is after the run as it was before it, file for file and byte for byte,
// no temporary file left; the report is the one output listed, and its
// DyNetML line is said all the same.
TEST(FailedReportRun, AReportFailingAtItsSecondNetworkWritesNothing)
{
    const auto network = [](const std::string& id, const std::vector<std::pair<std::string, std::string> >& links) {
        return dynetmlXml(id, {{"agent", {"a", "b", "c", "d"}}}, {{"g", "agent", "agent", links}});
    };
    const std::string keyEntity = "<report id=\"keyentity\" filename=\"o/ke\"><formats><format>html</format>"
                                  "<format>csv</format><format>json</format><format>dynetml</format></formats>"
                                  "</report>";
    const std::string capabilities =
        "<report id=\"capabilities\" filename=\"c/cap\"><formats><format>html</format></formats></report>";
    const std::string folderAtPage = ": Could not open the file: o/ke_performance.html";
    struct Road {
        const char* name;
        std::string reports;
        std::string line;
    };
    const std::vector<Road> roads = {
        {"one network at a time", keyEntity,
         "Could not complete the report: keyentity (o/ke) at the network n2" + folderAtPage +
             "; none of its files is written"},
        {"every network at once", keyEntity + capabilities,
         "Could not write the report: keyentity (o/ke)" + folderAtPage},
    };
    for (const Road& road : roads) {
        for (const bool earlier : {true, false}) {
            SCOPED_TRACE(std::string(road.name) + (earlier ? ", over an earlier run" : ", in an empty folder"));
            ScratchDirectory dir("velk_failed_report");
            fs::create_directories(dir.path / "o");
            fs::create_directories(dir.path / "c");
            dir.write("n1.xml", network("n1", {{"a", "b"}, {"b", "c"}}));
            dir.write("n2.xml", network("n2", {{"a", "b"}}));
            const std::string script =
                "<velkScript><input><metaMatrix id=\"n1\" filename=\"n1.xml\"/><metaMatrix id=\"n2\" "
                "filename=\"n2.xml\"/></input><output><measures><measure id=\"totalDegreeCentrality\"/><measure "
                "id=\"density\"/></measures><reports>" +
                road.reports + "</reports></output></velkScript>\n";
            if (earlier) {
                const ProcessRun first = runVelk(dir, script);
                ASSERT_EQ(first.status, 0) << describe(first);
                ASSERT_TRUE(dir.exists("o/ke-network-g.csv")) << describe(first);
                fs::remove(dir.path / "o/ke_performance.html");
            }
            fs::create_directories(dir.path / "o/ke_performance.html");
            dir.write("n2.xml", network("n2", {{"a", "b"}, {"c", "d"}}));
            const std::map<std::string, std::string> before = folderContents(dir.path / "o");
            const ProcessRun run = runVelk(dir, script);
            EXPECT_EQ(run.status, 8) << describe(run);
            EXPECT_EQ(notWrittenLines(run), std::vector<std::string>{road.line}) << describe(run);
            EXPECT_TRUE(contains(run.errors, road.line)) << run.errors;
            EXPECT_TRUE(run.hasLine("keyentity (o/ke): dynetml: this report writes no dynetml file; it writes html, "
                                    "text, json and xml"))
                << run.output;
            EXPECT_EQ(folderChanges(before, folderContents(dir.path / "o")), std::vector<std::string>{});
        }
    }
}

// A report id the catalogue does not have stops the run before its first
// network, with the catalogue's message; the report is listed with every
// other output the run asked for, and nothing is written.
TEST(UnknownReportRun, TheIdIsListedWithEveryOutput)
{
    ScratchDirectory dir("velk_unknown_report");
    fs::create_directories(dir.path / "o");
    dir.write("a.csv", ",x,y\nx,0,1\ny,1,0\n");
    const std::string script =
        "<velkScript><input>" + csvMetaMatrix("a", "a.csv") +
        "</input><output><measures><measure id=\"density\"><output><graphLevel filename=\"o/density.csv\" "
        "format=\"csv\"/></output></measure></measures><reports><report id=\"nosuch\" filename=\"o/x\"><formats>"
        "<format>html</format></formats></report><report id=\"allMeasures\" filename=\"o/am\"><formats><format>"
        "html</format></formats></report></reports><metaMatrices><metaMatrix id=\"a\" filename=\"o/saved_a.xml\"/>"
        "</metaMatrices></output></velkScript>\n";
    const ProcessRun run = runVelk(dir, script);
    EXPECT_EQ(run.status, 8) << describe(run);
    const std::string failed = ": the run failed before its first network";
    EXPECT_EQ(notWrittenLines(run),
              (std::vector<std::string>{
                  "Could not write the report: nosuch (o/x): Unrecognized report id = nosuch",
                  "Could not write the report: allMeasures (o/am)" + failed,
                  "Could not write the measure file: o/density.csv (measure density)" + failed,
                  "Could not write the output meta-network: a to o/saved_a.xml (dynetml)" + failed}))
        << describe(run);
    const std::vector<std::string> lines = run.lines();
    const auto message = std::find(lines.begin(), lines.end(), "Unrecognized report id = nosuch");
    const auto heading = std::find(lines.begin(), lines.end(), "The run could not write all of its output:");
    EXPECT_TRUE(message < heading) << run.output;
    EXPECT_TRUE(contains(run.errors, "Unrecognized report id = nosuch\n")) << run.errors;
    EXPECT_FALSE(run.hasLine("Successfully terminated."));
    EXPECT_EQ(folderChanges({}, folderContents(dir.path / "o")), std::vector<std::string>{});
}

}  // namespace
