// The trails report through velk: nothing in the program supplies the trail
// meta-network the report reads at its close, so a run over two periods
// ends with status 8, names the missing trail network under the report it
// could not close, and writes none of the report's pages: an earlier run's
// stay as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_run_support.h"

namespace {

using namespace report_run;

// An ego x state graph "at" over agents and locations for one period.
std::string trrPeriod(const std::string& id, const std::vector<std::pair<std::string, std::string> >& at)
{
    return dynetmlXml(id, {{"agent", {"e1", "e2", "e3"}}, {"location", {"a", "b"}}},
                      {{"at", "agent", "location", at}});
}

TEST(TrailsRun, EndsWithTheMissingTrailNetwork)
{
    ReportRun run("velk_trails_run");
    const std::string earlier = "<html><body><p>An earlier run's page.</p></body></html>\n";
    run.write("trails.html", earlier);
    run.network("p1.xml", trrPeriod("p1", {{"e1", "a"}, {"e2", "a"}, {"e3", "b"}}));
    run.network("p2.xml", trrPeriod("p2", {{"e1", "b"}, {"e2", "a"}}));
    const std::string report =
        "<report id=\"trails\" filename=\"trails\"><formats><format>html</format><format>text</format></formats>"
        "<parameters><egos id=\"agent\"/><states id=\"location\"/>"
        "<trail id=\"walk\" stateGraphId=\"at\" dimension=\"1\" restartInterval=\"0\"/>"
        "<analysis><egoTransitionPatterns coEntry=\"true\" coTransition=\"true\"/></analysis></parameters></report>";
    EXPECT_EQ(run.velk({"p1", "p2"}, "", report), 8) << run.console;

    const std::string context = "Could not close report: trails";
    const std::string message = "The trails report needs a trail network from a Java host; velk cannot build one.";
    for (const std::string& text : {run.console, run.read("velk_log.txt")}) {
        const std::size_t where = text.find(message);
        ASSERT_NE(where, std::string::npos) << text;
        const std::size_t above = text.rfind(context, where);
        EXPECT_NE(above, std::string::npos) << text;
    }
    EXPECT_FALSE(contains(run.console, "Successfully terminated.")) << run.console;
    EXPECT_TRUE(contains(run.errors, "Could not write the report: trails (trails): " + message)) << run.console;
    EXPECT_EQ(run.read("trails.html"), earlier);
    EXPECT_FALSE(run.exists("trails.txt")) << run.console;
}

}  // namespace
