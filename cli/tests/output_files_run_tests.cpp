// What velk's outputs hold when a run cannot write all of them, as a
// process: a stopped run leaves every earlier report CSV byte for byte;
// two measure outputs on one file are refused at load, and an earlier run's
// graph-level file of another measure is not extended; a file-size limit, a
// log on /dev/full or cut by a limit, a linked measure table, a pipe, a
// device or an empty file as a measure file, and a run stopped by a signal
// each end as docs/velk.md says.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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

// A meta-network of one agent x agent graph "g" read from `file` in `format`.
std::string metaMatrix(const std::string& id, const std::string& file, const std::string& format)
{
    return "<metaMatrix id=\"" + id + "\"><matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\"><filename>" +
           file + "</filename><format>" + format + "</format></matrix></metaMatrix>";
}

std::string csvMetaMatrix(const std::string& id, const std::string& file) { return metaMatrix(id, file, "csv"); }

// A measure of "g" written at `level` ("graphLevel", "nodeLevel") to a CSV file.
std::string measureTo(const std::string& level, const std::string& measure, const std::string& file)
{
    return "<measure id=\"" + measure + "\"><input><matrix id=\"g\"/></input><output><" + level + " filename=\"" +
           file + "\" format=\"csv\"/></output></measure>";
}

std::string graphLevel(const std::string& measure, const std::string& file)
{
    return measureTo("graphLevel", measure, file);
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

// The names in a folder (links and pipes too), sorted.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct PipedRun {
    int status = -1;  // the exit status; -1 when a signal ended the child
    int signal = 0;   // the signal that ended it
    std::string output;
    std::string errors;
};

std::string describe(const PipedRun& run)
{
    return "status " + std::to_string(run.status) + ", signal " + std::to_string(run.signal) + "\n--- stdout\n" +
           run.output + "--- stderr\n" + run.errors;
}

// velk run in `dir` on run.xml as a shell would start it: standard output
// and error read through pipes (which a file-size limit does not cut), the
// stop signals at their default actions, and with `fileSizeLimit` that limit
// and SIGXFSZ at its default action, as `prlimit --fsize` leaves them.
// `during` is called about every millisecond with the child's pid while it
// runs, until it answers false. A child still running after 120 seconds is
// killed (signal 9), so that a hang fails the test instead of stopping it.
PipedRun runPiped(const ScratchDirectory& dir, unsigned long long fileSizeLimit = 0,
                  const std::function<bool(pid_t)>& during = nullptr, const std::string& log = "velk_log.txt")
{
    PipedRun run;
    int output[2];
    int errors[2];
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return run;
    }
    std::vector<std::string> words = {VELK_EXECUTABLE, "-m", catalogue(), "-s", "run.xml", "-l", log};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const std::string folder = dir.path.string();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = SIG_DFL;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE}) ::sigaction(signal, &action, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (fileSizeLimit != 0) {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(fileSizeLimit);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        const int input = ::open("/dev/null", O_RDONLY);
        if (input >= 0) ::dup2(input, STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        if (::chdir(folder.c_str()) != 0) _exit(126);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(output[1]);
    ::close(errors[1]);
    if (child < 0) {
        ADD_FAILURE() << "cannot start velk: " << std::strerror(errno);
        ::close(output[0]);
        ::close(errors[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool watching = static_cast<bool>(during);
    struct pollfd fds[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    std::string* texts[2] = {&run.output, &run.errors};
    int open = 2;
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline) ::kill(child, SIGKILL);
        if (::poll(fds, 2, 1) < 0 && errno != EINTR) break;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[k]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
        if (watching) watching = during(child);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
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

// ---------------------------------------------------------------------------
// A chain of links

// A graph-level table reached from o/m.csv through 39, 40 or 41 links, or a
// loop of two: the system's own open of o/m.csv is the reference. Where it
// reaches the table, the run appends to it through every link; where it fails
// (Linux follows 40 links in a path), the run ends with 8 naming the file and
// the system's reason, and nothing is replaced or added.
TEST(LinkedTableRun, AChainIsFollowedAsFarAsTheSystemFollowsIt)
{
    for (const int links : {39, 40, 41, 0}) {
        const std::string name = links == 0 ? "loop" : std::to_string(links) + " links";
        ScratchDirectory dir("velk_link_chain");
        fs::create_directories(dir.path / "o");
        dir.write("n.csv", kGraph);
        const std::string earlier = ",[old]\ndensity,0.25\n";
        dir.write("o/table.csv", earlier);
        if (links == 0) {
            fs::create_symlink("b.csv", dir.path / "o/m.csv");
            fs::create_symlink("m.csv", dir.path / "o/b.csv");
        } else {
            for (int k = 1; k <= links; ++k)
                fs::create_symlink(k == links ? "table.csv" : "l" + std::to_string(k) + ".csv",
                                   dir.path / "o" / (k == 1 ? "m.csv" : "l" + std::to_string(k - 1) + ".csv"));
        }
        const std::set<std::string> before = namesIn(dir.path / "o");
        const int fd = ::open(dir.file("o/m.csv").c_str(), O_RDONLY);
        const bool systemFollows = fd >= 0;
        if (fd >= 0) ::close(fd);
        ASSERT_TRUE(systemFollows || errno == ELOOP) << name << ": " << std::strerror(errno);
        const ProcessRun run =
            runVelk(dir, script(csvMetaMatrix("n", "n.csv"), "<measures>" + graphLevel("density", "o/m.csv") +
                                                                 "</measures>"));
        if (systemFollows) {
            EXPECT_EQ(run.status, 0) << name << "\n" << describe(run);
            EXPECT_TRUE(run.hasLine("Appended to the measure file of an earlier run: o/m.csv")) << describe(run);
            // By hand, as above: the density 0.666667 after the earlier 0.25.
            EXPECT_EQ(dir.read("o/table.csv"), ",[old],[n]\ndensity,0.25,0.666667\n") << name;
        } else {
            EXPECT_EQ(run.status, 8) << name << "\n" << describe(run);
            EXPECT_TRUE(contains(run.errors, "The run could not write all of its output:\nCould not write the measure "
                                             "file: o/m.csv (measure density on g): Too many levels of symbolic "
                                             "links\n"))
                << name << "\n" << describe(run);
            EXPECT_EQ(dir.read("o/table.csv"), earlier) << name;
        }
        EXPECT_TRUE(fs::is_symlink(dir.path / "o/m.csv")) << name;
        EXPECT_EQ(namesIn(dir.path / "o"), before) << name;
    }
}

// ---------------------------------------------------------------------------
// Measure files that are no regular files

// A directed ring of `n` agents v1 ... vn as a Pajek file.
std::string pajekRing(int n)
{
    std::ostringstream net;
    net << "*Vertices " << n << "\n";
    for (int i = 1; i <= n; ++i) net << i << " \"v" << i << "\"\n";
    net << "*Arcs\n";
    for (int i = 1; i <= n; ++i) net << i << " " << (i % n + 1) << "\n";
    return net.str();
}

std::string pajekMetaMatrix(const std::string& id, const std::string& file) { return metaMatrix(id, file, "pajek"); }

std::string nodeLevel(const std::string& measure, const std::string& file)
{
    return measureTo("nodeLevel", measure, file);
}

// A named pipe as the node-level file of a ring of 5,000 agents, whose table
// (about 95 KB) is larger than a pipe holds (64 KiB). Without a reader the
// run ends at once with 8, naming the pipe; with a reader, which a thread of
// the test is, the reader gets the whole table and the run ends with 0. By
// hand, every agent of a directed ring has the total degree centrality
// (in 1 + out 1) / (2 (5000 - 1)) = 1/4999. The pipe stays a pipe and nothing
// is left beside it.
TEST(MeasureFileKindsRun, APipeIsWrittenWholeOrRefusedWithoutAReader)
{
    const int n = 5000;
    for (const bool reader : {false, true}) {
        ScratchDirectory dir("velk_pipe_table");
        fs::create_directories(dir.path / "o");
        dir.write("ring.net", pajekRing(n));
        dir.write("run.xml", script(pajekMetaMatrix("ring", "ring.net"),
                                    "<measures>" + nodeLevel("totalDegreeCentrality", "o/deg.csv") + "</measures>"));
        const std::string pipe = dir.file("o/deg.csv");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::string received;
        std::thread reading;
        if (reader)
            reading = std::thread([&] {
                const int fd = ::open(pipe.c_str(), O_RDONLY);
                char buffer[4096];
                for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) != 0;)
                    if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
                if (fd >= 0) ::close(fd);
            });
        // The reader waits in its open before the run writes.
        if (reader) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const PipedRun run = runPiped(dir);
        if (reader) {
            // A reader still waiting (the run never wrote) is let go.
            const int release = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (release >= 0) ::close(release);
            reading.join();
        }
        struct stat info;
        ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        EXPECT_EQ(namesIn(dir.path / "o"), std::set<std::string>{"deg.csv"});
        if (!reader) {
            EXPECT_EQ(run.status, 8) << describe(run);
            EXPECT_TRUE(contains(run.errors, "The run could not write all of its output:\nCould not write the measure "
                                             "file: o/deg.csv (measure totalDegreeCentrality on g): no process reads "
                                             "the named pipe\n"))
                << describe(run);
            continue;
        }
        EXPECT_EQ(run.status, 0) << describe(run);
        EXPECT_FALSE(contains(run.output, "Appended to the measure file")) << run.output;
        EXPECT_GT(received.size(), 65536u);
        std::istringstream lines(received);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, ",[ring]");
        std::set<std::string> labels;
        int rows = 0;
        while (std::getline(lines, line)) {
            ++rows;
            const std::size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << line;
            labels.insert(line.substr(0, comma));
            EXPECT_NEAR(std::stod(line.substr(comma + 1)), 1.0 / 4999, 1e-8) << line;
        }
        EXPECT_EQ(rows, n);
        EXPECT_EQ(labels.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(labels.count("[v1]") + labels.count("[v5000]"), 2u);
    }
}

// A link to /dev/null (a device a test can make without privileges) and an
// empty file, as node- and graph-level files: neither holds an earlier run's
// table. The device is written in place and stays what it was; the empty
// file gets the run's table, by hand as above (total degree: a 2/6, b 6/6,
// c and d 4/6; density 8/12). No line says an earlier file was appended to.
TEST(MeasureFileKindsRun, ADeviceOrAnEmptyFileHoldsNoEarlierRun)
{
    if (::access("/dev/null", W_OK) != 0) GTEST_SKIP() << "no writable /dev/null";
    const std::string degree = ",[n]\n[a],0.333333\n[b],1\n[c],0.666667\n[d],0.666667\n";
    const std::string density = ",[n]\ndensity,0.666667\n";
    for (const bool device : {true, false}) {
        ScratchDirectory dir("velk_device_or_empty");
        fs::create_directories(dir.path / "o");
        dir.write("n.csv", kGraph);
        for (const std::string name : {"o/deg.csv", "o/d.csv"}) {
            if (device)
                fs::create_symlink("/dev/null", dir.path / name);
            else
                dir.write(name, "");
        }
        const ProcessRun run = runVelk(dir, script(csvMetaMatrix("n", "n.csv"),
                                                   "<measures>" + nodeLevel("totalDegreeCentrality", "o/deg.csv") +
                                                       graphLevel("density", "o/d.csv") + "</measures>"));
        const std::string kind = device ? "device" : "empty file";
        EXPECT_EQ(run.status, 0) << kind << "\n" << describe(run);
        EXPECT_FALSE(contains(run.output, "Appended to the measure file")) << kind << "\n" << run.output;
        EXPECT_EQ(namesIn(dir.path / "o"), (std::set<std::string>{"d.csv", "deg.csv"})) << kind;
        if (device) {
            for (const std::string name : {"o/deg.csv", "o/d.csv"}) {
                EXPECT_TRUE(fs::is_symlink(dir.path / name)) << name;
                EXPECT_EQ(fs::read_symlink(dir.path / name), "/dev/null") << name;
            }
            struct stat info;
            ASSERT_EQ(::stat("/dev/null", &info), 0);
            EXPECT_TRUE(S_ISCHR(info.st_mode));
        } else {
            EXPECT_EQ(dir.read("o/deg.csv"), degree);
            EXPECT_EQ(dir.read("o/d.csv"), density);
        }
    }
}

// ---------------------------------------------------------------------------
// A log cut by a file-size limit

// The log of a run is cut by a file-size limit at several points, standard
// output and error going to pipes: within the run, within "Successfully
// terminated.", one byte before its end (in the total time). Every cut ends
// the run with 8, names the log once on standard error, and standard output
// does not say the run succeeded; a limit the whole log fits in changes
// nothing. The log's size and the points come from a run without a limit.
TEST(LogSizeLimitRun, ALogCutAnywhereEndsTheRunWithEight)
{
    ScratchDirectory dir("velk_log_limit");
    dir.write("n.csv", kGraph);
    dir.write("run.xml", script(csvMetaMatrix("n", "n.csv"),
                                "<measures>" + graphLevel("density", "d.csv") + "</measures>"));
    const PipedRun whole = runPiped(dir);
    ASSERT_EQ(whole.status, 0) << describe(whole);
    const std::string log = dir.read("velk_log.txt");
    const std::size_t success = log.find("Successfully terminated.");
    ASSERT_NE(success, std::string::npos) << log;
    ASSERT_GT(success, 100u) << log;
    struct Case {
        std::size_t limit;
        bool cut;
    };
    const std::vector<Case> cases = {
        {100, true}, {success + 5, true}, {log.size() - 1, true}, {log.size(), false}};
    const std::string named = "The run could not write all of its output:\nCould not write the file: velk_log.txt "
                              "(File too large)\n";
    for (const Case& c : cases) {
        fs::remove(dir.path / "velk_log.txt");
        fs::remove(dir.path / "d.csv");
        const PipedRun run = runPiped(dir, c.limit);
        const std::string at = "limit " + std::to_string(c.limit) + " of " + std::to_string(log.size()) + "\n";
        EXPECT_EQ(dir.read("d.csv"), ",[n]\ndensity,0.666667\n") << at;
        if (!c.cut) {
            EXPECT_EQ(run.status, 0) << at << describe(run);
            EXPECT_TRUE(contains(run.output, "Successfully terminated.\n")) << at << describe(run);
            EXPECT_EQ(run.errors, "") << at;
            continue;
        }
        EXPECT_EQ(run.status, 8) << at << describe(run);
        EXPECT_EQ(fs::file_size(dir.path / "velk_log.txt"), c.limit) << at;
        const std::size_t first = run.errors.find(named);
        EXPECT_NE(first, std::string::npos) << at << describe(run);
        EXPECT_EQ(first, run.errors.rfind(named)) << at << run.errors;
        EXPECT_TRUE(contains(run.output, named)) << at << describe(run);
        EXPECT_FALSE(contains(run.output, "Successfully terminated.")) << at << describe(run);
    }
}

// ---------------------------------------------------------------------------
// A run stopped by a signal

// SIGINT and SIGTERM reach velk while it saves a network of 200,000 agents
// (a Pajek ring) over an earlier file, once its temporary file is there: velk
// ends by the signal, as its default action ends a program, the earlier file
// is there byte for byte and no temporary file is left.
TEST(StoppedBySignalRun, TheTemporaryFilesAreRemoved)
{
    ScratchDirectory dir("velk_stopped_by_signal");
    fs::create_directories(dir.path / "o");
    dir.write("ring.net", pajekRing(200000));
    dir.write("run.xml", script(pajekMetaMatrix("ring", "ring.net"),
                                "<metaMatrices><metaMatrix id=\"ring\" filename=\"o/saved.xml\"/></metaMatrices>"));
    const std::string earlier = "<earlier network/>\n";
    for (const int signal : {SIGINT, SIGTERM}) {
        dir.write("o/saved.xml", earlier);
        bool sent = false;
        const PipedRun run = runPiped(dir, 0, [&](pid_t pid) {
            if (!anyTemporaryFile(dir.path / "o")) return true;
            sent = ::kill(pid, signal) == 0;
            return false;
        });
        const std::string name = strsignal(signal);
        ASSERT_TRUE(sent) << name << ": the save ended before its temporary file was seen\n" << describe(run);
        EXPECT_EQ(run.signal, signal) << name << "\n" << describe(run);
        EXPECT_EQ(namesIn(dir.path / "o"), std::set<std::string>{"saved.xml"}) << name;
        EXPECT_EQ(dir.read("o/saved.xml"), earlier) << name;
    }
}

}  // namespace
