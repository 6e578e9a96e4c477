// Script entries the run leaves out are named, on standard error and in the
// log, with the entry that runs instead; and the pages of networks that
// already had the same nodes name the conform method the script chose.

#include <gtest/gtest.h>

#include <string>

#include "report_run_support.h"

namespace {

using namespace report_run;

std::string sceNetwork(const std::string& id)
{
    return networkXml(id, {"a", "b", "c"}, {}, {{"talk", "agent", "agent", {{"a", "b"}, {"b", "c"}}}});
}

TEST(ScriptEntries, ASecondReportOfTheSameIdIsNamedAndTheFirstRuns)
{
    ReportRun run("velk_script_entries");
    run.network("net.xml", sceNetwork("net"));
    const std::string reports =
        "<report id=\"keyentity\" filename=\"first\"><formats><format>html</format></formats></report>"
        "<report id=\"keyentity\" filename=\"second\"><formats><format>html</format></formats></report>";
    // The second page was asked for and is not written: the run fails.
    ASSERT_EQ(run.velk({"net"}, "", reports), 8) << run.console;
    EXPECT_TRUE(run.exists("first.html")) << run.console;
    EXPECT_FALSE(run.exists("second.html")) << run.console;
    const std::string line =
        "Dropped the report entry keyentity (filename \"second\"): the earlier entry keyentity (filename \"first\") "
        "runs.";
    EXPECT_TRUE(contains(run.errors, line)) << run.errors;
    EXPECT_TRUE(contains(run.read("velk_log.txt"), line)) << run.read("velk_log.txt");
    run.checkPages();
}

// Two requests of the density with the same input: the script keeps the
// later one, so only its file is written, and the earlier one's file is named
// as not written; the run that lost a file fails.
TEST(ScriptEntries, ARepeatedMeasureEntryNamesTheOutputsNotWritten)
{
    ReportRun run("velk_script_entries");
    run.network("net.xml", sceNetwork("net"));
    const auto measure = [](const std::string& file) {
        return "<measure id=\"density\"><output><graphLevel filename=\"" + file +
               "\" format=\"csv\"/></output></measure>";
    };
    const std::string measures = "<measures>" + measure("early.csv") + measure("late.csv") + "</measures>";
    ASSERT_EQ(run.velk({"net"}, measures, ""), 8) << run.console;
    EXPECT_TRUE(run.exists("late.csv")) << run.console;
    EXPECT_FALSE(run.exists("early.csv")) << run.console;
    const std::string line = "Dropped the measure entry density: a later entry repeats it, and that one runs "
                             "(outputs \"late.csv\"); not written: \"early.csv\".";
    EXPECT_TRUE(contains(run.errors, line)) << run.errors;
    EXPECT_TRUE(contains(run.read("velk_log.txt"), line)) << run.read("velk_log.txt");
    // The density of a -> b -> c over 3 nodes: 2 of 6 possible links.
    EXPECT_TRUE(contains(run.read("late.csv"), "0.333")) << run.read("late.csv");
}

// Two networks with the same nodes need no conforming; a small-scale report
// over them still says the script's union, as its Data Description page does.
TEST(ScriptEntries, NetworksAlreadyAlikeAreReportedAsConformedByTheScriptsMethod)
{
    ReportRun run("velk_script_entries");
    run.keepInFolderOf("VELK_SCRIPT_ENTRIES_PAGES_DIR");
    run.network("one.xml", sceNetwork("one"));
    run.network("two.xml", sceNetwork("two"));
    const std::string report =
        "<report id=\"communicators\" filename=\"comm\"><formats><format>html</format></formats></report>";
    ASSERT_EQ(run.velk({"one", "two"}, "", report, "union"), 0) << run.console;
    int pages = 0;
    for (const std::string& name : run.files()) {
        const std::string text = run.read(name);
        if (!contains(text, "were conformed using the")) continue;
        ++pages;
        EXPECT_TRUE(contains(text, "were conformed using the union method")) << name;
        EXPECT_FALSE(contains(text, "intersect method")) << name;
    }
    EXPECT_GE(pages, 2);
    run.checkPages();
}

}  // namespace
