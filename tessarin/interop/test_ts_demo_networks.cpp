// End to end on the bundled corpus: tessarin maps it as the demo does, every
// XML file it writes passes xmllint, and velk, run on one script over every
// network (as scripts/tessarin-demo writes it), exits 0 with its density
// and total degree files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_demo.h"

using test_support::ProcessRun;
using test_support::ScratchDirectory;
namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(DemoNetworks, EveryNetworkPassesXmllintAndLoadsInVelk) {
    halvorn::test::DemoKeyEnvironment keys;
    ScratchDirectory work("ts_demo_networks");
    halvorn::test::PrepareDemoFolder(work.path, 0);
    const ProcessRun run = halvorn::test::RunDemo(work.path);
    ASSERT_EQ(run.status, 1) << run.errors;

    std::vector<std::string> xml;
    std::vector<std::string> networks;
    for (const auto& entry : fs::recursive_directory_iterator(work.path / "out")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !EndsWith(name, ".xml")) continue;
        const std::string relative = fs::relative(entry.path(), work.path).string();
        xml.push_back(relative);
        if (EndsWith(name, ".meta.xml") || EndsWith(name, ".semantic.xml") || EndsWith(name, ".indexed_semantic.xml"))
            networks.push_back(relative);
    }
    std::sort(networks.begin(), networks.end());
    // Meta, semantic and indexed semantic networks of the eight texts.
    EXPECT_EQ(networks.size(), 24u);
    EXPECT_EQ(xml.size(), networks.size());
    for (const std::string& file : xml) {
        const test_support::CommandRun lint =
            test_support::runCommand("xmllint --noout " + test_support::quoted((work.path / file).string()) + " 2>&1");
        EXPECT_EQ(lint.status, 0) << file << "\n" << lint.output;
    }

    std::ostringstream script;
    script << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript>\n  <input>\n"
           << "    <transform><conform method=\"union\"/></transform>\n";
    for (const std::string& file : networks)
        script << "    <metaMatrix id=\"" << fs::path(file).stem().string() << "\" filename=\"" << file << "\"/>\n";
    script << "  </input>\n  <output>\n    <measures>\n"
           << "      <measure id=\"density\"><input><matrix id=\"knowledge x knowledge\"/></input>"
           << "<output><graphLevel filename=\"velk/density.csv\" format=\"csv\"/></output></measure>\n"
           << "      <measure id=\"totalDegreeCentrality\"><input><matrix id=\"knowledge x knowledge\"/></input>"
           << "<output><nodeLevel filename=\"velk/totalDegree.csv\" format=\"csv\"/></output></measure>\n"
           << "    </measures>\n  </output>\n</velkScript>\n";
    work.write("analysis.xml", script.str());
    fs::create_directories(work.path / "velk");
    const std::string catalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
    const ProcessRun velk = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", catalogue, "-s", "analysis.xml", "-l", "velk/velk_log.txt"}, work.path.string());
    EXPECT_EQ(velk.status, 0) << velk.output << velk.errors;
    // One density column per network that holds the concept network.
    const std::string density = work.read("velk/density.csv");
    ASSERT_NE(density.find("density,"), std::string::npos) << density;
    EXPECT_NE(density.find("[en-valley-report.txt.semantic]"), std::string::npos) << density;
    // A meta network has a knowledge x knowledge matrix only where a window
    // links two knowledge concepts. The harbour meeting's does: "the ferry
    // schedule is still a problem" gives ferry_schedule, still, problem once
    // "is" and "a" are deleted, so ferry_schedule-problem is within two. The
    // valley report's does too: "he is angry that the ferry schedule" gives
    // angry, ferry_schedule once "is", "that" and "the" are deleted. The
    // Spanish report's does not: it has no knowledge concept.
    const std::string degree = work.read("velk/totalDegree.csv");
    EXPECT_NE(degree.find("[en-harbour-meeting.txt.meta]"), std::string::npos) << degree.substr(0, 2000);
    EXPECT_NE(degree.find("[en-valley-report.txt.meta]"), std::string::npos) << degree.substr(0, 2000);
    EXPECT_EQ(degree.find("[es-mercado-valmont.txt.meta]"), std::string::npos) << degree.substr(0, 2000);
}

}  // namespace
