// A whole velk run gives the same files whatever the threads do: the same
// script over two networks (measure files, a saved network, and the
// all-measures and key-entity reports in HTML and CSV) run pinned to one
// processor, pinned to three and on all of them. The engine sizes its
// pools by the processors it may use, so the three runs share their work
// among different numbers of threads and finish it in another order.
//
// Every file the runs wrote is compared byte for byte, except the start,
// stop and total times, which are masked: no solver starts from random
// draws and every parallel sum is added up in a fixed order, so nothing
// else may differ, not even a last digit.

#include <gtest/gtest.h>
#include <sched.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "report_run_support.h"

namespace {

using namespace report_run;

// Agents a..f with a directed (non-symmetric) valued graph, knowledge k1..k3.
std::string network(const std::string& id, const std::vector<std::pair<std::string, std::string> >& links)
{
    std::vector<float> values;
    for (std::size_t i = 0; i < links.size(); ++i) values.push_back(static_cast<float>(1 + i % 3));
    return networkXml(id, {"a", "b", "c", "d", "e", "f"}, {"k1", "k2", "k3"},
                      {{"g", "agent", "agent", links, values},
                       {"ak", "agent", "knowledge", {{"a", "k1"}, {"b", "k2"}, {"c", "k1"}, {"d", "k3"}, {"f", "k2"}}}});
}

// Each measure file over the agent x agent graph (one key per network).
std::string measureFile(const std::string& id, const std::string& level, const std::string& file)
{
    return "<measure id=\"" + id + "\"><input><matrix sourceType=\"agent\" targetType=\"agent\"/></input><output><" +
           level + " filename=\"" + file + "\" format=\"csv\"/></output></measure>";
}

const std::string kMeasures = "<measures allMeasures=\"true\">" + measureFile("density", "graphLevel", "density.csv") +
                              measureFile("totalDegreeCentrality", "nodeLevel", "degree.csv") +
                              measureFile("eigenvectorCentrality", "nodeLevel", "eigenvector.csv") +
                              measureFile("pageRankCentrality", "nodeLevel", "pagerank.csv") +
                              "</measures>"
                              "<metaMatrices><metaMatrix id=\"net1\" filename=\"saved_net1.xml\"/></metaMatrices>";

const char* const kReports =
    "<report id=\"allMeasures\" filename=\"allm\"><formats><format>html</format><format>csv</format></formats>"
    "</report>"
    "<report id=\"keyentity\" filename=\"ke\"><formats><format>html</format><format>csv</format></formats>"
    "</report>";

// Runs the script in a fresh folder, pinned to the first `processors`
// processors this process may use (all of them when 0); the child inherits
// this thread's affinity.
void runScript(ReportRun& run, int processors)
{
    run.network("net1.xml", network("net1", {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"c", "d"}, {"d", "e"}, {"e", "f"},
                                             {"f", "d"}, {"a", "e"}}));
    run.network("net2.xml", network("net2", {{"a", "c"}, {"c", "b"}, {"b", "a"}, {"b", "d"}, {"d", "f"}, {"f", "e"},
                                             {"e", "a"}}));
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    if (processors > 0) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
            if (!CPU_ISSET(cpu, &saved)) continue;
            CPU_SET(cpu, &some);
            ++taken;
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    }
    const int status = run.velk({"net1", "net2"}, kMeasures, kReports);
    if (processors > 0) sched_setaffinity(0, sizeof saved, &saved);
    ASSERT_EQ(status, 0) << run.console;
}

}  // namespace

TEST(ReproducibleRun, PinnedToOneOrThreeProcessorsAndOnAllTheFilesAgree)
{
    ReportRun one("velk_one_processor");
    ReportRun three("velk_three_processors");
    ReportRun all("velk_all_processors");
    runScript(one, 1);
    runScript(three, 3);
    runScript(all, 0);
    if (HasFatalFailure()) return;

    const std::set<std::string> files = one.files();
    ASSERT_EQ(files, three.files());
    ASSERT_EQ(files, all.files());
    // What the script asked for is among them.
    for (const char* name : {"density.csv", "degree.csv", "eigenvector.csv", "pagerank.csv", "saved_net1.xml",
                             "allm.html", "ke.html", "velk_log.txt"})
        EXPECT_EQ(files.count(name), 1u) << name;
    int csv = 0;
    for (const std::string& name : files) csv += fs::path(name).extension() == ".csv" ? 1 : 0;
    EXPECT_GT(csv, 4) << "the reports wrote no CSV files";
    // The log holds the times that are masked.
    EXPECT_NE(withoutTimes(one.read("velk_log.txt")), one.read("velk_log.txt"));

    for (const std::string& name : files) {
        const std::string expected = withoutTimes(one.read(name));
        EXPECT_EQ(withoutTimes(three.read(name)), expected) << name << " pinned to three processors";
        EXPECT_EQ(withoutTimes(all.read(name)), expected) << name << " on all processors";
    }
}
