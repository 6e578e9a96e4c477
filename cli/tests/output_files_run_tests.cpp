// What velk's outputs hold when a run cannot write all of them, as a
// process: a stopped run leaves every earlier report CSV byte for byte;
// two measure outputs on one file are refused at load, and an earlier run's
// graph-level file of another measure is not extended; a file-size limit, a
// log on /dev/full and a linked measure table each end as docs/velk.md says.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/process_runner.h"

namespace {

using namespace report_run;
using test_support::ProcessRun;
using test_support::ScratchDirectory;

using test_support::describe;

// The graph of the measure-file examples: a-b, b-c, b-d, c-d both ways. By hand its density
// is 8 / 12 = 0.666667 and its transitivity 3 / 5 = 0.6 (one triangle, five
// connected triples: three at b, one at c, one at d).
const char* const kGraph = ",a,b,c,d\na,0,1,0,0\nb,1,0,1,1\nc,0,1,0,1\nd,0,1,1,0\n";

std::string csvMetaMatrix(const std::string& id, const std::string& file)
{
    return "<metaMatrix id=\"" + id + "\"><matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\"><filename>" +
           file + "</filename><format>csv</format></matrix></metaMatrix>";
}

std::string graphLevel(const std::string& measure, const std::string& file)
{
    return "<measure id=\"" + measure + "\"><input><matrix id=\"g\"/></input><output><graphLevel filename=\"" + file +
           "\" format=\"csv\"/></output></measure>";
}

std::string script(const std::string& input, const std::string& output)
{
    return "<velkScript><input>" + input + "</input><output>" + output + "</output></velkScript>\n";
}

test_support::ProcessSpec velkSpec(const ScratchDirectory& dir, const std::string& log = "velk_log.txt")
{
    return {VELK_EXECUTABLE, {"-m", catalogue(), "-s", "run.xml", "-l", log}, dir.path.string()};
}

ProcessRun runVelk(const ScratchDirectory& dir, const std::string& text, const std::string& log = "velk_log.txt")
{
    dir.write("run.xml", text);
    return test_support::runProcesses({velkSpec(dir, log)}, 1).front();
}

// Every file below `folder`, by its path from the folder, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = readFile(entry.path());
    return files;
}

bool anyTemporaryFile(const fs::path& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (contains(entry.path().filename().string(), ".tmp")) return true;
    return false;
}

// ---------------------------------------------------------------------------
// A stopped run

// The key-entity, all-measures and network-level reports write their CSVs
// over the networks a, b and c. A second run stops at b (5,000 zero bytes, or
// no file at all): it names the reports and the measure file as not written,
// and every file of the first run is there byte for byte, nothing beside
// them; the measure file is not said to be appended to.
TEST(StoppedRunReportFiles, EveryEarlierCsvStaysByteForByte)
{
    const std::string input = csvMetaMatrix("a", "a.csv") + csvMetaMatrix("b", "b.csv") + csvMetaMatrix("c", "c.csv");
    std::string reports;
    for (const std::string id : {"keyentity", "allMeasures", "networkLevel"})
        reports += "<report id=\"" + id + "\" filename=\"o/" + id + "\"><formats><format>csv</format></formats>"
                   "</report>";
    const std::string text =
        script(input, "<measures allMeasures=\"true\">" + graphLevel("density", "o/d.csv") + "</measures><reports>" +
                          reports + "</reports>");
    for (const bool zeroBytes : {true, false}) {
        ScratchDirectory dir("velk_stopped_csv");
        fs::create_directories(dir.path / "o");
        dir.write("a.csv", kGraph);
        dir.write("b.csv", ",a,b,c,d\na,0,1,1,0\nb,1,0,1,1\nc,1,1,0,1\nd,0,1,1,0\n");
        dir.write("c.csv", ",a,b,c,d\na,0,1,0,1\nb,1,0,1,0\nc,0,1,0,1\nd,1,0,1,0\n");
        const ProcessRun first = runVelk(dir, text);
        ASSERT_EQ(first.status, 0) << describe(first);
        const std::map<std::string, std::string> earlier = filesBelow(dir.path / "o");
        for (const std::string id : {"keyentity", "allMeasures", "networkLevel"})
            EXPECT_EQ(readFile(dir.path / ("o/" + id + "-network-g.csv")).rfind("Measure-Key,a,b,c,", 0), 0u) << id;

        if (zeroBytes)
            dir.write("b.csv", std::string(5000, '\0'));
        else
            fs::remove(dir.path / "b.csv");
        const ProcessRun stopped = runVelk(dir, text);
        EXPECT_EQ(stopped.status, 8) << describe(stopped);
        const std::string stop = ": the run stopped before the networks b and c";
        for (const std::string id : {"keyentity", "allMeasures", "networkLevel"})
            EXPECT_TRUE(contains(stopped.errors, "Could not write the report: " + id + " (o/" + id + ")" + stop))
                << id << "\n" << describe(stopped);
        EXPECT_TRUE(contains(stopped.errors, "Could not write the measure file: o/d.csv (measure density on g)" + stop))
            << describe(stopped);
        EXPECT_FALSE(contains(stopped.output + dir.read("velk_log.txt"), "Appended to the measure file"))
            << describe(stopped);
        EXPECT_EQ(filesBelow(dir.path / "o"), earlier) << (zeroBytes ? "zero bytes" : "no file");
    }
}

// ---------------------------------------------------------------------------
// One file, one measure

// Two outputs that name one file, as a path or another spelling of it, are
// refused by name before any network is read: status 7, nothing written.
TEST(OneFileOneMeasure, TwoOutputsOnOneFileAreRefusedAtLoad)
{
    struct Case {
        const char* name;
        std::string measures;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"two measures", graphLevel("density", "gl.csv") + graphLevel("transitivity", "gl.csv"),
         "gl.csv is the graph-level file of density and of transitivity: give each its own file"},
        {"two levels of one measure, two spellings",
         "<measure id=\"totalDegreeCentrality\"><input><matrix id=\"g\"/></input><output><nodeLevel "
         "filename=\"o/gl.csv\" format=\"csv\"/><graphLevel filename=\"./o/gl.csv\" format=\"csv\"/></output>"
         "</measure>",
         // The script keeps a measure's graph-level output before its node-level one.
         "./o/gl.csv is the graph-level file of totalDegreeCentrality and the node-level file of "
         "totalDegreeCentrality: give each its own file"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("velk_one_file");
        fs::create_directories(dir.path / "o");
        dir.write("n.csv", kGraph);
        const ProcessRun run = runVelk(dir, script(csvMetaMatrix("n", "n.csv"), "<measures>" + c.measures +
                                                                                     "</measures>"));
        EXPECT_EQ(run.status, 7) << c.name << "\n" << describe(run);
        EXPECT_TRUE(contains(run.errors, "Could not parse the script file.\n" + c.line + "\n")) << describe(run);
        EXPECT_FALSE(contains(run.output, "Computing measures")) << describe(run);
        EXPECT_FALSE(dir.exists("gl.csv"));
        EXPECT_TRUE(fs::is_empty(dir.path / "o")) << c.name;
    }
}

// A graph-level file that an earlier run wrote for density is not extended
// by transitivity: the file stays, the run names it and ends with 8. Each
// measure in a file of its own holds its value (by hand, above).
TEST(OneFileOneMeasure, AnEarlierFileOfAnotherMeasureIsNotExtended)
{
    ScratchDirectory dir("velk_other_measure");
    dir.write("n.csv", kGraph);
    const std::string input = csvMetaMatrix("n", "n.csv");
    const ProcessRun first = runVelk(dir, script(input, "<measures>" + graphLevel("density", "gl.csv") +
                                                            graphLevel("transitivity", "t.csv") + "</measures>"));
    ASSERT_EQ(first.status, 0) << describe(first);
    const std::string earlier = dir.read("gl.csv");
    EXPECT_EQ(earlier, ",[n]\ndensity,0.666667\n");
    EXPECT_EQ(dir.read("t.csv"), ",[n]\ntransitivity,0.6\n");
    const ProcessRun second = runVelk(dir, script(input, "<measures>" + graphLevel("transitivity", "gl.csv") +
                                                             "</measures>"));
    EXPECT_EQ(second.status, 8) << describe(second);
    EXPECT_TRUE(contains(second.errors, "The run could not write all of its output:\nCould not write the measure "
                                        "file: gl.csv (measure transitivity on g): the file holds the measure density, "
                                        "which an earlier run wrote there; give each measure its own file\n"))
        << describe(second);
    EXPECT_EQ(dir.read("gl.csv"), earlier);
}

// ---------------------------------------------------------------------------
// A file-size limit, a lost log

// Under a file-size limit, with SIGXFSZ at its default action as a shell's
// `ulimit -f` leaves it, velk ends with 8 instead of the signal, names what
// it could not write with the system's reason, keeps the earlier file of
// every output it names (a file it replaced is named nowhere) and leaves no
// temporary file. The limits fall on the key-entity report's text pages and
// CSVs, its network save, its log, and (with HTML) the scripts its pages
// load. Standard output, itself past the limit, is not read.
TEST(FileSizeLimitRun, EndsWithEightAndKeepsEveryEarlierFile)
{
    std::string csv;
    const int n = 40;
    for (int j = 0; j < n; ++j) csv += ",v" + std::to_string(j);
    csv += "\n";
    for (int i = 0; i < n; ++i) {
        csv += "v" + std::to_string(i);
        for (int j = 0; j < n; ++j) csv += (j == (i + 1) % n || j == (i + 7) % n) ? ",1" : ",0";
        csv += "\n";
    }
    const auto text = [](const std::string& formats) {
        return script(csvMetaMatrix("a", "a.csv"),
                      "<measures>" + graphLevel("density", "o/d.csv") +
                          "<measure id=\"totalDegreeCentrality\"><input><matrix id=\"g\"/></input><output><nodeLevel "
                          "filename=\"o/deg.csv\" format=\"csv\"/></output></measure></measures><reports><report "
                          "id=\"keyentity\" filename=\"o/ke\"><formats>" +
                          formats +
                          "</formats></report></reports><metaMatrices><metaMatrix id=\"a\" filename=\"o/a.xml\"/>"
                          "</metaMatrices>");
    };
    const std::map<std::string, std::string> earlier = {
        {"o/d.csv", ",[old]\ndensity,0.5\n"},
        {"o/deg.csv", ",[old]\n[v0],1\n"},
        {"o/a.xml", "<earlier network/>\n"},
        {"o/ke.html", "<p>earlier page</p>\n"},
        {"o/ke_key-Agent.txt", "earlier page\n"},
        {"o/ke-nodeset-agent.csv", "Node-Id,old\n"},
    };
    struct Case {
        unsigned long long limit;
        std::string formats;
    };
    const std::string textAndCsv = "<format>text</format><format>csv</format>";
    const std::vector<Case> cases = {
        {700, textAndCsv}, {1500, textAndCsv}, {3000, textAndCsv}, {20000, "<format>html</format><format>csv</format>"}};
    for (const Case& c : cases) {
        ScratchDirectory dir("velk_file_size_limit");
        fs::create_directories(dir.path / "o");
        dir.write("a.csv", csv);
        for (const auto& [name, bytes] : earlier) dir.write(name, bytes);
        dir.write("run.xml", text(c.formats));
        test_support::ProcessSpec spec = velkSpec(dir);
        spec.fileSizeLimit = c.limit;
        const ProcessRun run = test_support::runProcesses({spec}, 1).front();
        const std::string at = "limit " + std::to_string(c.limit) + "\n";
        EXPECT_EQ(run.status, 8) << at << describe(run);
        const std::size_t list = run.errors.find("The run could not write all of its output:\n");
        ASSERT_NE(list, std::string::npos) << at << describe(run);
        const std::string named = run.errors.substr(list);
        EXPECT_TRUE(contains(named, "File too large")) << at << named;
        for (const auto& [name, bytes] : earlier) {
            if (dir.read(name) == bytes) continue;
            // Replaced: whole, and named as no failure.
            EXPECT_FALSE(contains(named, name + " (") || contains(named, name + ":")) << at << name << "\n" << named;
        }
        for (const auto& [name, bytes] : earlier) {
            if (contains(named, name + " (File too large)") || contains(named, name + " (measure") ||
                contains(named, name + " (dynetml)")) {
                EXPECT_EQ(dir.read(name), bytes) << at << name;
            }
        }
        EXPECT_FALSE(anyTemporaryFile(dir.path)) << at;
    }
}

// A log that cannot be written is no success: the run names it with the
// system's reason under the list of what it could not write, does not say
// it terminated successfully and ends with 8; its other outputs are written.
TEST(LostLogRun, ALogOnAFullDeviceEndsTheRunWithEight)
{
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
    ScratchDirectory dir("velk_lost_log");
    dir.write("n.csv", kGraph);
    const ProcessRun run =
        runVelk(dir, script(csvMetaMatrix("n", "n.csv"), "<measures>" + graphLevel("density", "d.csv") +
                                                             "</measures>"),
                "/dev/full");
    EXPECT_EQ(run.status, 8) << describe(run);
    const std::string line = "Could not write the file: /dev/full (No space left on device)\n";
    EXPECT_TRUE(contains(run.errors, "The run could not write all of its output:\n" + line)) << describe(run);
    // Told once, not again when the program lets the log go.
    EXPECT_EQ(run.errors.find(line), run.errors.rfind(line)) << run.errors;
    EXPECT_FALSE(contains(run.output, "Successfully terminated.")) << describe(run);
    EXPECT_EQ(dir.read("d.csv"), ",[n]\ndensity,0.666667\n");
}

// ---------------------------------------------------------------------------
// A linked table

// A measure table that is a symbolic link (or a chain of two) to a shared
// table stays a link: the shared table gets the run's column and keeps its
// file mode, and nothing is left beside either.
TEST(LinkedTableRun, ALinkedMeasureTableStaysLinked)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string> > links;  // link, its target as written
    };
    const std::vector<Case> cases = {
        {"link", {{"o/m.csv", "../shared/m.csv"}}},
        {"chain", {{"o/m.csv", "next.csv"}, {"o/next.csv", "../shared/m.csv"}}},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("velk_linked_table");
        fs::create_directories(dir.path / "o");
        fs::create_directories(dir.path / "shared");
        dir.write("n.csv", kGraph);
        dir.write("shared/m.csv", ",[old]\ndensity,0.25\n");
        ASSERT_EQ(::chmod(dir.file("shared/m.csv").c_str(), 0640), 0);
        for (const auto& [link, target] : c.links) fs::create_symlink(target, dir.path / link);
        const ProcessRun run =
            runVelk(dir, script(csvMetaMatrix("n", "n.csv"), "<measures>" + graphLevel("density", "o/m.csv") +
                                                                 "</measures>"));
        EXPECT_EQ(run.status, 0) << c.name << "\n" << describe(run);
        EXPECT_TRUE(run.hasLine("Appended to the measure file of an earlier run: o/m.csv")) << describe(run);
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.path / link.first)) << c.name;
        EXPECT_EQ(dir.read("shared/m.csv"), ",[old],[n]\ndensity,0.25,0.666667\n") << c.name;
        struct stat info;
        ASSERT_EQ(::stat(dir.file("shared/m.csv").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << c.name;
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path / "o"))
            names.insert(entry.path().filename().string());
        for (const auto& entry : fs::directory_iterator(dir.path / "shared"))
            names.insert("shared/" + entry.path().filename().string());
        std::set<std::string> expected = {"shared/m.csv"};
        for (const auto& link : c.links) expected.insert(fs::path(link.first).filename().string());
        EXPECT_EQ(names, expected) << c.name;
    }
}

}  // namespace
