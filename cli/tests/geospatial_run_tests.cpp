// A whole-process run of the geospatial assessment report through velk:
// located places (one of them named with markup), agents and resources at
// them, agent ties, grouping of nearby places and the returned network. The
// pages are checked for nesting and links and, with the folder variable set
// (the CTest step geospatial_run_pages_write), kept for the headless-Chromium
// check that follows, which also expects the markup-named place as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kGeoRunVariable = "VELK_GEOSPATIAL_RUN_PAGES_DIR";
const std::string kGeoRunMarkupPlace = "b<i>x</i>";

std::string geoRunNetwork()
{
    NodeClass locations{"location", {"ny", kGeoRunMarkupPlace, "london", "chicago"}};
    locations.attributes = {
        {"latitude", "text", true, {{"ny", {"40.7128N"}}, {kGeoRunMarkupPlace, {"40.6782"}}, {"london", {"51.5074"}},
                                     {"chicago", {"41.8781"}}}},
        {"longitude", "text", true, {{"ny", {"74.0060W"}}, {kGeoRunMarkupPlace, {"-73.9442"}},
                                      {"london", {"-0.1278"}}, {"chicago", {"-87.6298"}}}}};
    return dynetmlXml(
        "net1", {{"agent", {"a0", "a1", "a2", "a3", "a4"}}, {"resource", {"r0", "r1"}}, locations},
        {{"basedAt", "agent", "location",
          {{"a0", "ny"}, {"a1", kGeoRunMarkupPlace}, {"a1", "london"}, {"a2", "london"}, {"a3", "chicago"},
           {"a4", "ny"}, {"a4", "chicago"}}},
         // The placements seen from the places, read by location relevance.
         {"hosts", "location", "agent",
          {{"ny", "a0"}, {kGeoRunMarkupPlace, "a1"}, {"london", "a1"}, {"london", "a2"}, {"chicago", "a3"},
           {"ny", "a4"}, {"chicago", "a4"}}},
         {"stored", "resource", "location", {{"r0", "ny"}, {"r1", "london"}, {"r1", "chicago"}}},
         {"ties", "agent", "agent",
          {{"a0", "a1"}, {"a1", "a2"}, {"a2", "a3"}, {"a3", "a4"}, {"a4", "a0"}, {"a0", "a2"}},
          {1, 2, 1, 3, 1, 2}}});
}

TEST(GeospatialRun, HtmlAndTextThroughVelk)
{
    ReportRun run("velk_geospatial");
    run.keepInFolderOf(kGeoRunVariable);
    run.network("net1.xml", geoRunNetwork());
    // The identifier in any case makes the report.
    const std::string report =
        "<report id=\"GEOSPATIALASSESSMENT\" filename=\"geo\"><formats><format>html</format><format>text</format>"
        "</formats><parameters><locationNodeset type=\"location\" id=\"location\"/><graphs><graph id=\"basedAt\"/>"
        "<graph id=\"stored\"/></graphs><groupLocations distance=\"10\"/><returnLocationNetwork/></parameters>"
        "</report>";
    ASSERT_EQ(run.velk({"net1"}, "<measures allMeasures=\"true\"/>", report), 0) << run.console;
    ASSERT_TRUE(run.exists("geo.html")) << run.console;
    const std::string page = run.read("geo.html");
    EXPECT_TRUE(contains(page, "b&lt;i&gt;x&lt;/i&gt;")) << page;
    EXPECT_FALSE(contains(page, kGeoRunMarkupPlace));
    EXPECT_TRUE(contains(page, "Spatial Patterns")) << page;
    EXPECT_TRUE(contains(page, "Location Relevance")) << page;
    EXPECT_TRUE(contains(page, "Locations which are within 10 mile(s) of each other")) << page;
    bool variogram = false;
    for (const std::string& name : run.files())
        if (contains(name, "geo-basedAt-degree-variogram") && fs::path(name).parent_path() == fs::path()) variogram = true;
    EXPECT_TRUE(variogram) << run.console;
    std::string text;
    for (const std::string& name : run.files())
        if (fs::path(name).extension() == ".txt" && contains(name, "geo")) text += run.read(name);
    EXPECT_TRUE(contains(text, "Hamming distance count: ")) << text;
    run.checkPages();
    const char* folder = std::getenv(kGeoRunVariable);
    if (folder != nullptr && *folder != '\0')
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{" << test_support::json("geo.html")
            << ": {\"texts\": " << test_support::jsonList({kGeoRunMarkupPlace, "Spatial Patterns"}) << "}}\n";
}

}  // namespace
