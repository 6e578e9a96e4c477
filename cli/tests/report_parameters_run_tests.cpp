// Every report id the factory can create, run through velk over the
// organisation example (both snapshots, conformed by union) with three
// scripts that give it nothing to read: no <parameters> element, an empty
// <parameters/> and one holding only an element no report knows. Each run
// either works on the report's defaults (status 0) or ends with status 8 and
// names the report and the element it misses; none ends by a signal. With
// VELK_REPORT_PARAMETERS_PAGES_DIR set (CTest report_parameters_pages_write)
// the runs without parameters work in a subfolder named after the id, which
// the browser step then opens.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "report_run_support.h"
#include "velk/reports/framework/report_factory.h"

namespace {

using namespace report_run;

std::vector<std::string> rpaCreatableIds()
{
    std::vector<std::string> ids;
    for (const auto* entry = velk::ReportFactory::entriesBegin(); entry != velk::ReportFactory::entriesEnd(); ++entry)
        if (entry->make != nullptr) ids.push_back(entry->id);
    return ids;
}

// What a report that cannot run on its defaults misses: without any
// <parameters> and with an empty one (where the two differ, the report reads
// its optional elements first, or skips them all without <parameters>).
// Every other report runs.
struct RpaMissing {
    std::string withoutParameters;  // empty: runs on its defaults
    std::string emptyParameters;
    std::string named = "";  // how the failure names the report, when not by its id
};

const std::map<std::string, RpaMissing>& rpaMissing()
{
    static const std::map<std::string, RpaMissing> table = {
        {"beliefPropagation", {"<beliefNodes>", "<beliefNodes>"}},
        {"commonMeasures", {"", "<input>"}},
        {"criticalSets", {"<graph>", "<graph>"}},
        {"geospatialAssessment", {"<locationNodeset>", "<locationNodeset>"}},
        {"k-centrality", {"<radiusValues>", "<input>"}},
        {"localPatterns", {"<graph>", "<graph>"}},
        {"missingLinks", {"<graph>", "<graph>"}},
        {"networkLevel", {"", "<input>"}},
        {"optimizer", {"<parameters>", "<variables>"}},
        // Its own words for the partition attribute it needs.
        {"publicHealth", {"partitions the health department", "partitions the health department"}},
        {"qap", {"<parameters>", "<graphType>"}},
        {"shortestPath", {"<source>", "<source>"}},
        {"socioCulturalMaps", {"<input>", "<input>"}},
        {"spatialPatterns", {"<locationNodeset>", "<locationNodeset>"}},
        {"statisticalDistribution", {"<measure>", "<measure>"}},
        {"statisticalNetworkMonitoring", {"<measures>", "<measures>"}},
        // Its input is read per network, so the failure names it by its
        // catalogue name.
        {"subGroup", {"<input>", "<input>", "Sub-Group"}},
        {"topicGroup", {"<topicGroup>", "<topicGroup>"}},
        {"trails", {"<trail>", "<trail>"}},
    };
    return table;
}

enum class RpaForm { None, Empty, Unknown };

const char* rpaFormName(RpaForm form)
{
    switch (form) {
    case RpaForm::None: return "NoParameters";
    case RpaForm::Empty: return "EmptyParameters";
    case RpaForm::Unknown: return "UnknownChild";
    }
    return "";
}

class ReportWithoutParameters : public ::testing::TestWithParam<std::tuple<std::string, RpaForm> > {};

TEST_P(ReportWithoutParameters, RunsOnDefaultsOrNamesWhatIsMissing)
{
    const std::string id = std::get<0>(GetParam());
    const RpaForm form = std::get<1>(GetParam());
    const std::string parameters = form == RpaForm::None    ? ""
                                   : form == RpaForm::Empty ? "<parameters/>"
                                                            : "<parameters><noSuchSetting value=\"1\"/></parameters>";
    const auto found = rpaMissing().find(id);
    const std::string missing = found == rpaMissing().end()         ? ""
                                : form == RpaForm::None             ? found->second.withoutParameters
                                                                    : found->second.emptyParameters;
    ReportRun run("velk_report_parameters");
    // The pages of the runs without parameters stay for the browser step
    // (report_parameters_pages); the other forms write the same pages.
    if (form == RpaForm::None && missing.empty()) run.keepInFolderOf("VELK_REPORT_PARAMETERS_PAGES_DIR", id);
    for (const char* snapshot : {"harbor_2025", "harbor_2026"})
        run.write(std::string(snapshot) + ".xml",
                  readFile(fs::path(VELK_SOURCE_DIR) / "examples/organisation" / (std::string(snapshot) + ".xml")));
    const std::string report = "<report id=\"" + xmlAttribute(id) +
                               "\" filename=\"report\"><formats><format>html</format></formats>" + parameters +
                               "</report>";
    const int status = run.velk({"harbor_2025", "harbor_2026"}, "", report, "union");
    if (missing.empty()) {
        ASSERT_EQ(status, 0) << run.console;
        EXPECT_TRUE(run.exists("report.html")) << run.console;
        run.checkPages();
        return;
    }
    ASSERT_EQ(status, 8) << run.console;
    const std::string named = found->second.named.empty() ? id : found->second.named;
    EXPECT_TRUE(contains(run.console, "report: " + named)) << run.console;
    EXPECT_TRUE(contains(run.console, missing)) << run.console;
    // The same lines reach the log.
    const std::string log = run.read("velk_log.txt");
    EXPECT_TRUE(contains(log, "report: " + named) && contains(log, missing)) << log;
}

INSTANTIATE_TEST_SUITE_P(Creatable, ReportWithoutParameters,
                         ::testing::Combine(::testing::ValuesIn(rpaCreatableIds()),
                                            ::testing::Values(RpaForm::None, RpaForm::Empty, RpaForm::Unknown)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, RpaForm> >& info) {
                             std::string name;
                             for (const char c : std::get<0>(info.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + rpaFormName(std::get<1>(info.param));
                         });

}  // namespace
