// The velk program saving output meta-networks that DyNetML cannot carry, as
// a process: node ids of one node set equal ignoring case (the readers would
// merge them) and text holding a control character XML 1.0 cannot hold. The
// run names the problem, ends with status 8 and leaves no file, an earlier
// one untouched. Reading such ids from DyNetML merges them and says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/process_runner.h"

namespace {

using test_support::ProcessRun;
using test_support::ScratchDirectory;

const std::string kCatalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using test_support::describe;

std::vector<std::string> entries(const ScratchDirectory& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// One agent node set with the given node ids, each linked to the next.
std::string agentNetwork(const std::vector<std::string>& ids)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"a\"><nodes>"
                       "<nodeclass type=\"agent\" id=\"agent\">";
    for (const std::string& id : ids) text += "<node id=\"" + id + "\"/>";
    text += "</nodeclass></nodes><networks><network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" "
            "target=\"agent\" id=\"aa\" isDirected=\"true\">";
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
        text += "<link source=\"" + ids[i] + "\" target=\"" + ids[i + 1] + "\" value=\"1\"/>";
    return text + "</network></networks></MetaNetwork></DynamicNetwork>\n";
}

const char* const kSaveScript =
    "<script><input><metaMatrix id=\"a\" filename=\"a.xml\"/></input><output>"
    "<metaMatrices><metaMatrix id=\"a\" filename=\"saved_a.xml\"/></metaMatrices></output></script>";

const char* const kEarlier = "earlier file\n";

TEST(UnwritableNetwork, NodeIdsEqualIgnoringCaseAreRefused)
{
    // A DL edge list keeps labels as written, so "bob" and "Bob" become two
    // nodes of one node set.
    ScratchDirectory dir("velk_case_ids");
    dir.write("g.dl", "dl n=3 format=edgelist1\nlabels embedded\ndata:\nbob Bob 1\nBob carl 1\n");
    dir.write("script.xml",
              "<script><input><metaMatrix id=\"a\"><matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\">"
              "<filename>g.dl</filename><format>dl</format></matrix></metaMatrix></input><output>"
              "<metaMatrices><metaMatrix id=\"a\" filename=\"saved_a.xml\"/></metaMatrices></output></script>");
    dir.write("saved_a.xml", kEarlier);
    const ProcessRun run = test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"},
                                                    dir.path.string());
    EXPECT_EQ(run.status, 8) << describe(run);
    EXPECT_TRUE(contains(run.output, "Could not write the nodeset agent: its node ids \"bob\" and \"Bob\" are equal "
                                     "ignoring case, so the file could not be read back whole."))
        << describe(run);
    EXPECT_TRUE(contains(run.output, "Could not write the output meta-network: a")) << describe(run);
    EXPECT_FALSE(contains(run.output, "Successfully terminated.")) << describe(run);
    EXPECT_EQ(dir.read("saved_a.xml"), kEarlier);
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"g.dl", "saved_a.xml", "script.xml", "velk_log.txt"}));
}

TEST(UnwritableNetwork, ControlCharacterXmlCannotHoldIsRefused)
{
    // A DL label keeps the byte 0x01 as written, which no XML 1.0 document
    // may hold in any form: the save refuses it.
    ScratchDirectory dir("velk_control_id");
    dir.write("g.dl", "dl n=3 format=edgelist1\nlabels embedded\ndata:\na\x01" "b c 1\nc d 1\n");
    dir.write("script.xml",
              "<script><input><metaMatrix id=\"a\"><matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\">"
              "<filename>g.dl</filename><format>dl</format></matrix></metaMatrix></input><output>"
              "<metaMatrices><metaMatrix id=\"a\" filename=\"saved_a.xml\"/></metaMatrices></output></script>");
    dir.write("saved_a.xml", kEarlier);
    const ProcessRun run = test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"},
                                                    dir.path.string());
    EXPECT_EQ(run.status, 8) << describe(run);
    EXPECT_TRUE(contains(run.output, "Could not write the attribute \"id\" of <node> in <nodeclass id=\"agent\">"))
        << describe(run);
    EXPECT_TRUE(contains(run.output, "the text \"aU+0001b\" holds the character U+0001, which XML cannot hold."))
        << describe(run);
    EXPECT_TRUE(contains(run.output, "Could not write the output meta-network: a")) << describe(run);
    EXPECT_EQ(dir.read("saved_a.xml"), kEarlier);
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"g.dl", "saved_a.xml", "script.xml", "velk_log.txt"}));

    // A DyNetML reference to it ("&#x1;") is refused at load, by file and
    // line, before the run writes anything.
    ScratchDirectory reference("velk_control_reference");
    reference.write("a.xml", agentNetwork({"a&#x1;b", "c", "d"}));
    reference.write("script.xml", kSaveScript);
    reference.write("saved_a.xml", kEarlier);
    const ProcessRun loaded = test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"},
                                                       reference.path.string());
    EXPECT_EQ(loaded.status, 8) << describe(loaded);
    EXPECT_TRUE(contains(loaded.output, "a.xml, line 2: the character U+0001 (written &#x1;) is not allowed in XML"))
        << describe(loaded);
    EXPECT_FALSE(contains(loaded.output, "Could not write the attribute")) << describe(loaded);
    EXPECT_EQ(reference.read("saved_a.xml"), kEarlier);
}

TEST(UnwritableNetwork, ReadingMergesIdsThatDifferInCaseAndSaysSo)
{
    ScratchDirectory dir("velk_merged_ids");
    dir.write("a.xml", agentNetwork({"bob", "carl", "Bob", "dan"}));
    dir.write("script.xml", kSaveScript);
    const ProcessRun run = test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"},
                                                    dir.path.string());
    EXPECT_EQ(run.status, 0) << describe(run);
    EXPECT_TRUE(contains(run.output, "Node ids equal ignoring case in the nodeset agent: \"Bob\" was merged into "
                                     "\"bob\"."))
        << describe(run);
    // Three nodes are saved: bob, carl and dan.
    const std::string saved = dir.read("saved_a.xml");
    EXPECT_TRUE(contains(saved, "<node id=\"bob\"/>")) << saved;
    EXPECT_FALSE(contains(saved, "<node id=\"Bob\"/>")) << saved;
    EXPECT_TRUE(contains(saved, "<node id=\"dan\"/>")) << saved;
}

}  // namespace
