// Whole-process runs of the medical-health report through velk over one,
// two and four unit networks. The pages are checked for nesting and links
// and, with the folder variable set (the CTest step
// medical_health_run_pages_write), kept for the headless-Chromium check that
// follows, which also expects a markup-bearing staff name shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

// Runs velk as a whole process for the medical-health report over one, two and four generated unit
// networks and checks the HTML and text it writes, then checks that the report's identifier is
// accepted in other letter cases. Each case has its own run, and the names of its HTML pages are
// gathered along the way. When the environment variable named here is set, the first test ends by
// writing a JSON file into that folder that tells the browser check which texts to expect on which
// page.
const char* const kMhrVariable = "VELK_MEDICAL_HEALTH_RUN_PAGES_DIR";
// A name that is valid data but reads as markup: in HTML it must appear escaped.
const std::string kMhrMarkupStaff = "b<i>x</i>";

// One unit at one shift and date: two interaction graphs among nurses and a
// nurse x task graph.
std::string mhrNetwork(const std::string& id, const std::string& unit, const std::string& shift,
                       const std::string& date, float weight)
{
    NetworkExtras extras;
    extras.properties = {{"unit", "text", unit}, {"shift", "text", shift}, {"date", "text", date}};
    // The weight sits on one link of advice and one of feedback, so networks with the same nodes
    // and links still differ in their values.
    return dynetmlXml(
        id, {{"agent", {"a", kMhrMarkupStaff, "c", "d"}}, {"task", {"t1", "t2"}}},
        {{"advice", "agent", "agent", {{"a", kMhrMarkupStaff}, {kMhrMarkupStaff, "c"}}, {weight, 1}},
         {"feedback", "agent", "agent", {{"c", "d"}, {kMhrMarkupStaff, "c"}}, {2, weight}},
         {"assigned", "agent", "task", {{"a", "t1"}, {"d", "t2"}}}},
        extras);
}

// Finds the report's file by a fragment of its name and its extension; an empty string means it
// was not written, which the callers assert against.
std::string mhrPage(const ReportRun& run, const std::string& extension)
{
    for (const std::string& name : run.files())
        if (name.find("medical") != std::string::npos && fs::path(name).extension() == extension) return name;
    return "";
}

struct MhrCase {
    std::string name;
    std::vector<std::string> networks;
    std::string measures;
    std::vector<std::string> expected;  // texts every page holds
};

TEST(MedicalHealthRun, OneTwoAndFourNetworks)
{
    const std::string requested =
        "<measures><measure id=\"density\"/><measure id=\"clusteringCoefficient\"/>"
        "<measure id=\"averageDistance\"/><measure id=\"totalDegreeCentrality\"/>"
        "<measure id=\"betweennessCentrality\"/></measures>";
    // One network, two of the same unit, and four over two units each lead to a different layout,
    // so each case lists its own headings.
    const std::vector<MhrCase> cases = {
        {"one", {"w1"}, requested, {"Quantitative Analysis", "Quantitative Analysis - Individual Level"}},
        {"two",
         {"w1", "w2"},
         "<measures allMeasures=\"true\"/>",
         {"Combined Network", "Quantitative Analysis - Individual Level"}},
        {"four",
         {"w1", "w2", "w3", "w4"},
         requested,
         {"General Statistics", "Number of units", "Performance Outcomes (average across units)",
          "Measures per unit"}},
    };
    std::vector<std::string> pages;
    for (const MhrCase& c : cases) {
        ReportRun run("velk_medical_health");
        // The case name keeps the three runs apart; the page paths gathered below start with it.
        run.keepInFolderOf(kMhrVariable, c.name);
        // All four files are written in every case; the list of networks passed to velk decides
        // which are used. w1 and w2 are North by day and night, w3 and w4 South.
        run.network("w1.xml", mhrNetwork("w1", "North", "day", "2021-03-01", 1));
        run.network("w2.xml", mhrNetwork("w2", "North", "night", "2021-03-02", 3));
        run.network("w3.xml", mhrNetwork("w3", "South", "day", "2021-03-01", 2));
        run.network("w4.xml", mhrNetwork("w4", "South", "night", "2021-03-02", 4));
        const std::string report =
            "<report id=\"medicalHealth\" filename=\"medical\"><formats><format>html</format>"
            "<format>text</format></formats></report>";
        ASSERT_EQ(run.velk(c.networks, c.measures, report), 0) << c.name << "\n" << run.console;
        const std::string htmlName = mhrPage(run, ".html");
        const std::string textName = mhrPage(run, ".txt");
        ASSERT_FALSE(htmlName.empty()) << c.name;
        ASSERT_FALSE(textName.empty()) << c.name;
        const std::string html = run.read(htmlName);
        const std::string text = run.read(textName);
        for (const std::string& expected : c.expected) {
            EXPECT_TRUE(contains(html, expected)) << c.name << ": " << expected;
            EXPECT_TRUE(contains(text, expected)) << c.name << ": " << expected;
        }
        // The unit pictures only a Java host draws: velk leaves out their
        // titles and the paragraph about them, and prints no answer of a
        // drawing (0) in their place.
        EXPECT_FALSE(contains(html, "This figure shows")) << c.name;
        EXPECT_FALSE(contains(html, "<p>0</p>")) << c.name << "\n" << html;
        // With four networks the page must not show these picture titles, and the escaped staff
        // name is expected only in the smaller cases.
        if (c.name == "four") {
            EXPECT_FALSE(contains(html, "Unit South, shift night")) << html;
            EXPECT_FALSE(contains(html, "Central Graph")) << html;
            EXPECT_FALSE(contains(text, "Central Graph")) << text;
        } else {
            // The staff tables name the markup-bearing nurse, escaped.
            EXPECT_TRUE(contains(html, "b&lt;i&gt;x&lt;/i&gt;")) << c.name;
        }
        // This holds for all three cases, whether or not the page names staff.
        EXPECT_FALSE(contains(html, kMhrMarkupStaff)) << c.name << ": data text written as markup";
        // Nothing follows the document's end.
        const std::size_t end = html.rfind("</html>");
        ASSERT_NE(end, std::string::npos) << c.name;
        // 7 is the length of the closing tag, so the search starts right behind it and only spaces
        // and line ends may follow.
        EXPECT_EQ(html.find_first_not_of(" \r\n", end + 7), std::string::npos) << c.name;
        run.checkPages();
        pages.push_back(c.name + "/" + htmlName);
    }
    const char* folder = std::getenv(kMhrVariable);
    // An unset or empty variable means an ordinary run: the checks above are done and no file is
    // written.
    if (folder == nullptr || *folder == '\0') return;
    std::string entries;
    for (const std::string& page : pages) {
        if (!entries.empty()) entries += ", ";
        // The page of the four-network case gets an empty list of texts, because the staff name is
        // not expected there; the pages under one/ and two/ must show it.
        const bool named = page.rfind("four/", 0) != 0;
        entries += test_support::json(page) + ": {\"texts\": " +
                   test_support::jsonList(named ? std::vector<std::string>{kMhrMarkupStaff}
                                                : std::vector<std::string>{}) +
                   "}";
    }
    std::ofstream(fs::path(folder) / "browser-folder-expect.json") << "{" << entries << "}\n";
}

TEST(MedicalHealthRun, IdentifierInAnyCase)
{
    // Two spellings other than the medicalHealth used above; each must reach the same report.
    for (const char* id : {"MEDICALHEALTH", "medicalhealth"}) {
        ReportRun run("velk_medical_health_ids");
        run.network("w1.xml", mhrNetwork("w1", "North", "day", "2021-03-01", 1));
        const std::string report =
            std::string("<report id=\"") + id +
            "\" filename=\"medical\"><formats><format>text</format></formats></report>";
        ASSERT_EQ(run.velk({"w1"}, "<measures allMeasures=\"true\"/>", report), 0) << id << run.console;
        // The message is looked for as well as the exit status, so an identifier that was not
        // recognised shows up by name.
        EXPECT_FALSE(contains(run.console, "not available")) << id << run.console;
        const std::string textName = mhrPage(run, ".txt");
        ASSERT_FALSE(textName.empty()) << id;
        EXPECT_TRUE(contains(run.read(textName), "Quantitative Analysis")) << id;
    }
}

}  // namespace
