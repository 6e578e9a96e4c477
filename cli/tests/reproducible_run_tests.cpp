// A whole velk run gives the same files whatever the threads do: the same
// script over two networks (measure files, a saved network, and the
// all-measures and key-entity reports in HTML and CSV) run once pinned to
// one processor and once on all of them. The engine's thread count follows
// the hardware, not the affinity, so the pinned run interleaves the same
// threads on one core and its values end in another order.
//
// Every file both runs wrote is compared byte for byte, except the lines
// that print the start and stop time. The power method behind PageRank and
// eigenvector centrality on non-symmetric graphs starts from a random vector
// (velk seeds its generator from the clock, and the threads draw from it in
// any order), so those values may move within the solver's tolerance: where
// two files differ, they must differ only in numbers, each pair within 1e-6
// plus one unit of the last printed digit (the printing rounds both).

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

// Runs the script in a fresh folder, pinned to one processor when `pinned`
// (the child inherits this thread's affinity).
void runScript(ReportRun& run, bool pinned)
{
    run.network("net1.xml", network("net1", {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"c", "d"}, {"d", "e"}, {"e", "f"},
                                             {"f", "d"}, {"a", "e"}}));
    run.network("net2.xml", network("net2", {{"a", "c"}, {"c", "b"}, {"b", "a"}, {"b", "d"}, {"d", "f"}, {"f", "e"},
                                             {"e", "a"}}));
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    if (pinned) {
        int first = 0;
        while (first < CPU_SETSIZE && !CPU_ISSET(first, &saved)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    }
    const int status = run.velk({"net1", "net2"}, kMeasures, kReports);
    if (pinned) sched_setaffinity(0, sizeof saved, &saved);
    ASSERT_EQ(status, 0) << run.console;
}

bool timeLine(const std::string& line)
{
    for (const char* label : {"Start time: ", "Stop time: ", "Total Time: "})
        if (line.find(label) != std::string::npos) return true;
    return false;
}

std::string withoutTimeLines(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!timeLine(line)) out += line + "\n";
    return out;
}

// The text cut into numbers and what lies between them.
std::vector<std::string> tokens(const std::string& text)
{
    static const std::regex number("[-+]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][-+]?[0-9]+)?");
    std::vector<std::string> out;
    std::size_t last = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
        out.push_back(text.substr(last, static_cast<std::size_t>(it->position()) - last));
        out.push_back(it->str());
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    out.push_back(text.substr(last));
    return out;
}

// One unit of the last printed digit of a plain decimal ("0.125" gives
// 0.001); 0 for a number in exponent form or without decimals.
double lastDigitUnit(const std::string& number)
{
    if (number.find_first_of("eE") != std::string::npos) return 0;
    const std::size_t point = number.find('.');
    if (point == std::string::npos) return 0;
    return std::pow(10.0, -static_cast<double>(number.size() - point - 1));
}

// Empty when the texts agree but for numbers within the tolerance above;
// otherwise the first difference.
std::string difference(const std::string& first, const std::string& second, int& movedNumbers)
{
    const std::vector<std::string> a = tokens(first);
    const std::vector<std::string> b = tokens(second);
    if (a.size() != b.size()) return "different structure";
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (i % 2 == 0) return "text \"" + a[i] + "\" against \"" + b[i] + "\"";
        const double x = std::stod(a[i]);
        const double y = std::stod(b[i]);
        // Two values within 1e-6 of each other, each rounded to its last
        // printed digit, differ by at most 1e-6 and one unit of that digit.
        const double tolerance =
            1e-6 * std::max(1.0, std::fabs(x)) + std::max(lastDigitUnit(a[i]), lastDigitUnit(b[i]));
        if (!(std::fabs(x - y) <= tolerance * (1 + 1e-9))) return "number " + a[i] + " against " + b[i];
        ++movedNumbers;
    }
    return "";
}

}  // namespace

TEST(ReproducibleRun, PinnedToOneProcessorAndOnAllTheFilesAgree)
{
    ReportRun pinned("velk_pinned");
    ReportRun all("velk_all_processors");
    runScript(pinned, true);
    runScript(all, false);
    if (HasFatalFailure()) return;

    const std::set<std::string> files = pinned.files();
    ASSERT_EQ(files, all.files());
    // What the script asked for is among them.
    for (const char* name : {"density.csv", "degree.csv", "eigenvector.csv", "pagerank.csv", "saved_net1.xml",
                             "allm.html", "ke.html", "velk_log.txt"})
        EXPECT_EQ(files.count(name), 1u) << name;
    int csv = 0;
    for (const std::string& name : files) csv += fs::path(name).extension() == ".csv" ? 1 : 0;
    EXPECT_GT(csv, 4) << "the reports wrote no CSV files";

    int identical = 0;
    int movedNumbers = 0;
    for (const std::string& name : files) {
        const std::string a = pinned.read(name);
        const std::string b = all.read(name);
        if (a == b) {
            ++identical;
            continue;
        }
        EXPECT_EQ(difference(withoutTimeLines(a), withoutTimeLines(b), movedNumbers), "") << name;
    }
    std::cout << files.size() << " files, " << identical << " identical byte for byte, " << movedNumbers
              << " numbers moved within the tolerance\n";
}
