// The velk program on hostile and faulty input, as a process: documents
// nested too deep for a tree are refused with the status of a document that
// cannot be parsed (no crash), and every requested output the run could not
// write is named on the console and in the log and ends the run with status
// 8 instead of success, while the other outputs are still written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"

namespace {

using test_support::ProcessRun;
using test_support::ScratchDirectory;

const std::string kCatalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";

std::string nested(const std::string& root, int depth)
{
    std::string text = "<" + root + ">";
    text.reserve(static_cast<std::size_t>(depth) * 7 + 64);
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text + "</" + root + ">";
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using test_support::describe;

// One meta-network per graph spec "type:n" (a square graph over n nodes of
// that type, each node linked to the next), node ids from `idOf`.
std::string dynetml(const std::string& id, const std::vector<std::pair<std::string, int> >& sets,
                    const std::string& firstNodeId = "")
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"" << id << "\"><nodes>";
    for (const auto& set : sets) {
        out << "<nodeclass type=\"" << set.first << "\" id=\"" << set.first << "\">";
        for (int i = 0; i < set.second; ++i) {
            const std::string nodeId =
                i == 0 && !firstNodeId.empty() ? firstNodeId : set.first.substr(0, 1) + std::to_string(i + 1);
            out << "<node id=\"" << nodeId << "\"/>";
        }
        out << "</nodeclass>";
    }
    out << "</nodes><networks>";
    for (const auto& set : sets) {
        const std::string t = set.first;
        out << "<network sourceType=\"" << t << "\" source=\"" << t << "\" targetType=\"" << t << "\" target=\""
            << t << "\" id=\"" << t << "_links\">";
        for (int i = 1; i < set.second; ++i) {
            const std::string from =
                i == 1 && !firstNodeId.empty() ? firstNodeId : t.substr(0, 1) + std::to_string(i);
            out << "<link source=\"" << from << "\" target=\"" << t.substr(0, 1) << i + 1 << "\" value=\"1\"/>";
        }
        out << "</network>";
    }
    out << "</networks></MetaNetwork></DynamicNetwork>\n";
    return out.str();
}

std::string logOf(const ScratchDirectory& dir) { return dir.exists("velk_log.txt") ? dir.read("velk_log.txt") : ""; }

TEST(HostileInput, DeepScriptAndCatalogueAreRefusedWithTheirParseStatus)
{
    ScratchDirectory deepScript("velk_deep_script");
    deepScript.write("script.xml", nested("script", 100000));
    ScratchDirectory deepCatalogue("velk_deep_catalogue");
    deepCatalogue.write("catalogue.xml", nested("measures", 100000));
    deepCatalogue.write("script.xml", nested("script", 3));
    // 200 levels deep but otherwise a valid script: the nesting sits in a
    // comment-free element the script reader passes over.
    ScratchDirectory shallow("velk_shallow_script");
    shallow.write("a.xml", dynetml("a", {{"agent", 3}}));
    shallow.write("script.xml",
                  "<script><input><metaMatrix id=\"a\" filename=\"a.xml\"/></input><output><measures>"
                  "<measure id=\"density\"><output><graphLevel filename=\"density.csv\" format=\"csv\"/></output>"
                  "</measure></measures></output><notes>" +
                      nested("note", 197) + "</notes></script>");

    const std::vector<ProcessRun> runs = test_support::runProcesses(
        {{VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, deepScript.path.string()},
         {VELK_EXECUTABLE, {"-m", "catalogue.xml", "-s", "script.xml"}, deepCatalogue.path.string()},
         {VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, shallow.path.string()}},
        3);

    EXPECT_EQ(runs[0].status, 7) << describe(runs[0]);
    EXPECT_TRUE(contains(runs[0].output, "The XML document script.xml is nested deeper than 256 elements."))
        << describe(runs[0]);
    EXPECT_TRUE(contains(logOf(deepScript), "is nested deeper than 256 elements."));

    EXPECT_EQ(runs[1].status, 5) << describe(runs[1]);
    EXPECT_TRUE(contains(runs[1].output, "The XML document catalogue.xml is nested deeper than 256 elements."))
        << describe(runs[1]);

    EXPECT_EQ(runs[2].status, 0) << describe(runs[2]);
    EXPECT_TRUE(contains(runs[2].output, "Successfully terminated.")) << describe(runs[2]);
    EXPECT_TRUE(shallow.exists("density.csv"));
}

TEST(HostileInput, UnwritableMeasureFileFailsTheRunAndTheRestIsWritten)
{
    ScratchDirectory dir("velk_unwritable_measure");
    // A folder stands where the measure file would go, so it cannot be written.
    dir.write("a.xml", dynetml("a", {{"agent", 3}}));
    std::filesystem::create_directories(dir.path / "degree.csv");
    dir.write("script.xml",
              "<script><input><metaMatrix id=\"a\" filename=\"a.xml\"/></input><output><measures>"
              "<measure id=\"density\"><output><graphLevel filename=\"density.csv\" format=\"csv\"/></output>"
              "</measure>"
              "<measure id=\"totalDegreeCentrality\"><output><nodeLevel filename=\"degree.csv\" format=\"csv\"/>"
              "</output></measure></measures>"
              "<metaMatrices><metaMatrix id=\"a\" filename=\"saved_a.xml\"/></metaMatrices></output></script>");
    const ProcessRun run = test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"},
                                                    dir.path.string());
    EXPECT_EQ(run.status, 8) << describe(run);
    EXPECT_FALSE(contains(run.output, "Successfully terminated.")) << describe(run);
    EXPECT_FALSE(std::filesystem::is_regular_file(dir.path / "degree.csv"));
    EXPECT_TRUE(dir.exists("density.csv"));
    EXPECT_TRUE(dir.exists("saved_a.xml"));
    const std::string notWritten = "Could not write the measure file: degree.csv";
    EXPECT_TRUE(contains(run.output, notWritten)) << describe(run);
    EXPECT_TRUE(contains(logOf(dir), notWritten)) << logOf(dir);
}

// The run keeps its measure tables and writes them once its networks are
// done: a table whose folder is missing then fails the run, named once
// whatever the number of networks, and the other tables are written.
TEST(HostileInput, MeasureTableThatCannotBeWrittenAtTheEndFailsTheRun)
{
    ScratchDirectory dir("velk_unwritable_measure_table");
    dir.write("a.xml", dynetml("a", {{"agent", 3}}));
    dir.write("b.xml", dynetml("b", {{"agent", 3}}));
    dir.write("script.xml",
              "<script><input><metaMatrix id=\"a\" filename=\"a.xml\"/><metaMatrix id=\"b\" filename=\"b.xml\"/>"
              "</input><output><measures>"
              "<measure id=\"density\"><output><graphLevel filename=\"missing/density.csv\" format=\"csv\"/>"
              "</output></measure>"
              "<measure id=\"totalDegreeCentrality\"><output><nodeLevel filename=\"degree.csv\" format=\"csv\"/>"
              "</output></measure></measures></output></script>");
    const ProcessRun run = test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"},
                                                    dir.path.string());
    EXPECT_EQ(run.status, 8) << describe(run);
    EXPECT_FALSE(contains(run.output, "Successfully terminated.")) << describe(run);
    const std::string notWritten = "Could not write the measure file: missing/density.csv";
    const std::size_t first = run.output.find(notWritten);
    ASSERT_NE(first, std::string::npos) << describe(run);
    EXPECT_EQ(run.output.find(notWritten, first + 1), std::string::npos) << describe(run);
    EXPECT_TRUE(contains(logOf(dir), notWritten)) << logOf(dir);
    ASSERT_TRUE(dir.exists("degree.csv"));
    const std::string table = dir.read("degree.csv");
    EXPECT_EQ(table.substr(0, table.find('\n')), ",[a],[b]") << table;
}

TEST(HostileInput, KeysOfOtherNodeSetsNeverReplaceAMeasureFile)
{
    ScratchDirectory dir("velk_measure_keys");
    // Three square graphs over node sets of different sizes; the measure
    // without an input completes to one key per graph.
    const std::vector<std::pair<std::string, int> > sets = {{"agent", 3}, {"task", 4}, {"organization", 5}};
    dir.write("a.xml", dynetml("a", sets));
    dir.write("b.xml", dynetml("b", sets));
    dir.write("script.xml",
              "<script><input><metaMatrix id=\"a\" filename=\"a.xml\"/><metaMatrix id=\"b\" filename=\"b.xml\"/>"
              "</input><output><measures>"
              "<measure id=\"totalDegreeCentrality\"><output><nodeLevel filename=\"degree.csv\" format=\"csv\"/>"
              "</output></measure></measures></output></script>");
    const ProcessRun run = test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"},
                                                    dir.path.string());
    EXPECT_EQ(run.status, 8) << describe(run);
    EXPECT_FALSE(contains(run.output, "Successfully terminated.")) << describe(run);
    ASSERT_TRUE(dir.exists("degree.csv"));
    const std::string table = dir.read("degree.csv");
    // The rows of the key with the smallest input (the agents) with one
    // column per network, whichever computation ended first.
    std::istringstream in(table);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u) << table;
    EXPECT_TRUE(contains(lines[0], "[a]") && contains(lines[0], "[b]")) << table;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(lines[i].rfind("[a" + std::to_string(i) + "]", 0), 0u) << table;
    const std::string log = logOf(dir);
    EXPECT_TRUE(contains(log, "Could not write the measure file: degree.csv")) << log;
    EXPECT_TRUE(contains(log, "task")) << log;
    EXPECT_TRUE(contains(log, "organization")) << log;
}

}  // namespace
