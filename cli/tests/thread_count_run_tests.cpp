// The engine's threads against the processors a run may use. A velk run
// pinned to one processor starts no thread beside its own: the test starts
// velk pinned and counts the entries of /proc/<pid>/task while it runs. And
// the organisation example's files are the same byte for byte whatever the
// number of threads the engine's pools are sized for: the example runs in
// this process three times, every pool sized for 1, 2 and 5 processors.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "kelvra/progress.h"
#include "kelvra/random_init.h"
#include "pellan_utils/threads.h"
#include "report_run_support.h"
#include "test_support/affinity.h"
#include "test_support/process_runner.h"
#include "velk/driver/velk_driver.h"
#include "velk/reports/framework/report_factory.h"

namespace {

using namespace report_run;

const fs::path kExample = fs::path(VELK_SOURCE_DIR) / "examples" / "organisation";

using test_support::allowedCpus;

// The example's networks and script in `folder`, with the output folder the
// script writes to.
void copyExample(const fs::path& folder)
{
    for (const char* name : {"analysis.xml", "harbor_2025.xml", "harbor_2026.xml"})
        fs::copy_file(kExample / name, folder / name, fs::copy_options::overwrite_existing);
    fs::create_directories(folder / "output");
}

struct PinnedRun {
    int status = -1;
    std::string console;
    std::size_t peakThreads = 0;
};

// Runs velk on `script` in `folder`, pinned to the given CPUs, and counts
// the threads in /proc/<pid>/task until it ends: the most seen at once.
PinnedRun runPinned(const fs::path& folder, const std::string& script, const std::vector<int>& cpus)
{
    PinnedRun out;
    cpu_set_t saved;
    CPU_ZERO(&saved);
    if (sched_getaffinity(0, sizeof saved, &saved) != 0) {
        ADD_FAILURE() << "cannot read the affinity: " << std::strerror(errno);
        return out;
    }
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (const int cpu : cpus) CPU_SET(cpu, &pinned);
    // The child inherits the affinity of the thread that forks it.
    if (sched_setaffinity(0, sizeof pinned, &pinned) != 0) {
        ADD_FAILURE() << "cannot pin: " << std::strerror(errno);
        return out;
    }
    const test_support::process_detail::Started started = test_support::process_detail::start(
        {VELK_EXECUTABLE, {"-m", catalogue(), "-s", script, "-l", "velk_log.txt"}, folder.string()});
    sched_setaffinity(0, sizeof saved, &saved);
    if (started.pid <= 0) return out;
    const std::string proc = "/proc/" + std::to_string(started.pid);
    const fs::path velk = fs::canonical(VELK_EXECUTABLE);
    int status = 0;
    for (;;) {
        // Counted once the child is velk: before its exec it is a copy of
        // this process (whose sanitizer runtime may start a thread in it).
        std::error_code error;
        if (fs::read_symlink(proc + "/exe", error) == velk && !error) {
            std::size_t count = 0;
            for (fs::directory_iterator it(proc + "/task", error), end; !error && it != end; it.increment(error))
                ++count;
            out.peakThreads = std::max(out.peakThreads, count);
        }
        const pid_t ended = waitpid(started.pid, &status, WNOHANG);
        if (ended == started.pid) break;
        if (ended < 0 && errno != EINTR) {
            ADD_FAILURE() << "lost the child: " << std::strerror(errno);
            return out;
        }
        usleep(200);
    }
    const test_support::ProcessRun run = test_support::process_detail::collect(started, status);
    out.status = run.status;
    out.console = run.output + run.errors;
    return out;
}

// The reports that run threads of their own when given more than one
// processor: the QAP permutations, the performance-as-accuracy simulation
// the impact and missing-links reports compute, and the distribution fit.
const char* const kThreadedReports =
    "<report id=\"qap\" filename=\"qap\"><formats><format>html</format></formats><parameters><graphType "
    "rowNodesetId=\"agent\" colNodesetId=\"agent\"/><dependent><extractFrom><metaMatrix id=\"harbor_2025\"/>"
    "</extractFrom><extract><matrix id=\"communication\" transform=\"NONE\"/></extract></dependent><independent>"
    "<extractFrom><eachMetaMatrix/></extractFrom><extract><matrix id=\"communication\" transform=\"NONE\"/>"
    "</extract></independent><doCorrelation/><doYPermutationRegression/><numberOfPermutations>200"
    "</numberOfPermutations></parameters></report>"
    "<report id=\"immediateImpact\" filename=\"impact\"><formats><format>html</format></formats><parameters>"
    "<changeAnalysis><removeNode nodesetId=\"agent\" id=\"alice\"/></changeAnalysis></parameters></report>"
    "<report id=\"missingLinks\" filename=\"missing\"><formats><format>html</format></formats><parameters><graph "
    "id=\"communication\"/><detectionSection/><algorithms><heidarianBalance/><popularity/></algorithms>"
    "</parameters></report>"
    "<report id=\"statisticalDistribution\" filename=\"distribution\"><formats><format>html</format></formats>"
    "<parameters><measure id=\"totalDegreeCentrality\"/><graph id=\"communication\"/><distributions><normal/>"
    "<gamma/></distributions></parameters></report>";

// Every pool of the engine sized for a number of processors while it lives.
class ForcedProcessors {
public:
    explicit ForcedProcessors(unsigned count) { pellan_utils::threads::ForceProcessorCount(count); }
    ~ForcedProcessors() { pellan_utils::threads::ForceProcessorCount(0); }
    ForcedProcessors(const ForcedProcessors&) = delete;
    ForcedProcessors& operator=(const ForcedProcessors&) = delete;
};

// The working directory while it lives.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingDirectory()
    {
        std::error_code error;
        fs::current_path(before_, error);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path before_;
};

// The example run in this process as the velk program runs it, every pool
// sized for `processors`, from the same random seed; the driver's status.
int runExampleInProcess(const fs::path& folder, unsigned processors)
{
    copyExample(folder);
    const ForcedProcessors forced(processors);
    const WorkingDirectory here(folder);
    CRandomInit::RandomReseed(1);
    CVelkDriver driver;
    velk::CProgress progress(&std::cout);
    velk::StreamManager streamManager;
    streamManager.setDecimalPrecision(4);
    streamManager.setDecimalFormat(kvr::stream::FIXED);
    velk::ReportFactory reportFactory;
    reportFactory.reportAssetFolder = VELK_REPORT_ASSETS_DIR;
    driver.progressMonitor = &progress;
    driver.streamManager = &streamManager;
    driver.reportFactory = &reportFactory;
    CVelkDriver::CommandLineArguments arguments;
    arguments.measureScriptFile = catalogue();
    arguments.scriptFile = "analysis.xml";
    arguments.logFile = "output/velk_log.txt";
    return driver.run(arguments);
}

// Empty when the texts are equal, else where they first differ.
std::string firstDifference(const std::string& got, const std::string& expected)
{
    if (got == expected) return "";
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ": \"" + got.substr(from, 80) + "\" against \"" +
           expected.substr(from, 80) + "\"";
}

}  // namespace

TEST(PinnedRun, OneProcessorStartsNoThreadBesideTheCallingOne)
{
    const std::vector<int> cpus = allowedCpus();
    ASSERT_FALSE(cpus.empty());

    test_support::ScratchDirectory example("velk_pinned_example");
    copyExample(example.path);
    const PinnedRun one = runPinned(example.path, "analysis.xml", {cpus.front()});
    ASSERT_EQ(one.status, 0) << one.console;
    EXPECT_TRUE(example.exists("output/betweenness.csv"));
    EXPECT_EQ(one.peakThreads, 1u) << "the organisation example";

    ReportRun reports("velk_pinned_reports");
    copyExample(reports.path);
    reports.write("script.xml", ReportRun::script({"harbor_2025", "harbor_2026"}, "<measures allMeasures=\"true\"/>",
                                                  kThreadedReports, "union"));
    const PinnedRun threaded = runPinned(reports.path, "script.xml", {cpus.front()});
    ASSERT_EQ(threaded.status, 0) << threaded.console;
    for (const char* page : {"qap.html", "impact.html", "missing.html", "distribution.html"})
        EXPECT_TRUE(reports.exists(page)) << page;
    EXPECT_EQ(threaded.peakThreads, 1u) << "the threaded reports";

    // The count sees worker threads where there are some: two processors
    // give the measures two workers beside the calling thread, and a
    // worker's measure may run a pool of two of its own, but no pool is
    // sized for the machine.
    if (cpus.size() < 2) GTEST_SKIP() << "only one CPU is allowed";
    test_support::ScratchDirectory two("velk_pinned_two");
    copyExample(two.path);
    const PinnedRun both = runPinned(two.path, "analysis.xml", {cpus[0], cpus[1]});
    ASSERT_EQ(both.status, 0) << both.console;
    EXPECT_GE(both.peakThreads, 3u) << "two processors";
    EXPECT_LE(both.peakThreads, 7u) << "two processors";
}

TEST(ThreadCountRun, TheOrganisationExampleWritesTheSameFilesForOneTwoAndFiveThreads)
{
    const unsigned counts[] = {1, 2, 5};
    std::vector<std::unique_ptr<test_support::ScratchDirectory> > runs;
    for (const unsigned count : counts) {
        runs.emplace_back(new test_support::ScratchDirectory("velk_threads_" + std::to_string(count)));
        ASSERT_EQ(runExampleInProcess(runs.back()->path, count), 0) << count << " threads";
    }

    const auto outputs = [](const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "output"))
            if (entry.is_regular_file()) names.insert(entry.path().lexically_relative(folder).string());
        return names;
    };
    const std::set<std::string> files = outputs(runs.front()->path);
    // The measure files of the script are among them.
    int measureFiles = 0;
    for (const std::string& name : files) measureFiles += fs::path(name).extension() == ".csv" ? 1 : 0;
    EXPECT_GE(measureFiles, 13);
    for (const char* name : {"output/density.csv", "output/betweenness.csv", "output/closeness.csv",
                             "output/eigenvector.csv", "output/pageRank.csv", "output/clustering.csv",
                             "output/cognitiveDemand.csv"})
        EXPECT_EQ(files.count(name), 1u) << name;

    for (std::size_t run = 1; run < runs.size(); ++run) {
        ASSERT_EQ(outputs(runs[run]->path), files) << counts[run] << " threads";
        for (const std::string& name : files)
            EXPECT_EQ(firstDifference(withoutTimes(readFile(runs[run]->path / name)),
                                      withoutTimes(readFile(runs.front()->path / name))),
                      "")
                << name << " at " << counts[run] << " threads";
    }
}
