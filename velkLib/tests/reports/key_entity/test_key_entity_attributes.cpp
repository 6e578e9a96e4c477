// The key-entity report's attribute analysis of a node set, its attribute
// CSV files, its attribute pages (one network only) and the geospatial map
// of the Where pages, on small hand-built networks.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_html_stream.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;
using velk::utils::OutStream;
namespace fs = std::filesystem;

namespace {

const kvr::NodeSetID kAgents = nodeset("agent");

// Remembers the map pictures it is asked for instead of drawing them.
class MapCapture : public CReportKeyEntity {
public:
    using CReportKeyEntity::CReportKeyEntity;
    // Does not call the real drawing code, so no picture file appears. Returning true tells the
    // report that the picture was made.
    bool createHtmlGisPicture(const Network&, const velk::reports::GisPictureParameters& parameters,
                              OutStream&) override
    {
        files.push_back(parameters.fileName);
        return true;
    }
    std::vector<std::string> files;
};

// The type decides the analysis: text set here is treated as categorical, with a histogram of its
// values, while numbers from setNumber get the continuous statistics. The index i is the node's
// position in the set.
void setText(CNodeSet& nodes, int i, const std::string& name, const std::string& text)
{
    nodes.addNodeAttribute(i, CAttribute(name, AttributeType::CATEGORY_TEXT, true, CData(text)));
}

void setNumber(CNodeSet& nodes, int i, const std::string& name, double number)
{
    nodes.addNodeAttribute(i, CAttribute(name, AttributeType::NUMBER, true, CData(number)));
}

// Agents a..(n-1) on a chain a -> b -> ... (distinct total degrees at the ends).
Network chain(const std::string& id, int n)
{
    std::vector<std::string> names;
    // Names are n0, n1 and so on, in index order, so node i is also row i of the graph.
    for (int i = 0; i < n; ++i) names.push_back("n" + std::to_string(i));
    Network network = makeNetwork(id, {{kAgents, names}});
    auto g = network.addGraph(kvr::GraphID(kAgents, kAgents, "g"), n, n);
    // n nodes get n - 1 links, and none when n is 0 or 1. Both end nodes have total degree 1 and
    // the inner ones 2; for n = 4 the degrees are 1, 2, 2, 1.
    for (int i = 0; i + 1 < n; ++i) g->setEdge(i, i + 1, 1);
    return network;
}

class KeyEntityAttributes : public ReportFixture {
protected:
    // Parses a new script and replaces the loader on each call, so a report from an earlier call
    // must not be used afterwards. The parameters text is a ready piece of script that goes inside
    // the report element; when empty, nothing is added. The report is initialised but not opened,
    // which is enough for tests that call single print methods.
    std::unique_ptr<MapCapture> make(const std::string& parameters = "",
                                     const std::string& measures =
                                         "<measures><measure id='totalDegreeCentrality'/></measures>",
                                     const std::string& format = "html")
    {
        parseScript("<report id='keyentity' filename='" + out("keyentity") + "'><formats><format>" + format +
                        "</format></formats>" + parameters + "</report>",
                    "", measures);
        // Announces one network, the most that a test here appends.
        loader = std::make_unique<CountingLoader>(catalogue, 1);
        auto report = std::make_unique<MapCapture>(catalogue, *script);
        report->setReportId("keyentity");
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->scriptLoader = loader.get();
        // Comes last, once the stream manager, progress listener and loader are in place.
        report->init();
        return report;
    }

    // The node set's level measures: total degree (requested) and
    // betweenness (not requested by the script).
    CReportRankedEntity::MeasureVec measures() const
    {
        // Both measures use the same graph, so they differ only in whether the script asks for
        // them. That lets a test show that the analysis leaves out the second one.
        CReportRankedEntity::MeasureVec vec;
        const kvr::GraphID graph(kAgents, kAgents, "g");
        vec.push_back(velk::Measure("totalDegreeCentrality", "", graph));
        vec.push_back(velk::Measure("betweennessCentrality", "", graph));
        return vec;
    }

    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    std::unique_ptr<CountingLoader> loader;
};

TEST_F(KeyEntityAttributes, AttributeAnalysisOfOneNodeSet)
{
    // Each network is built by a lambda that is called on the spot, because filling it takes
    // several statements. The present strings must all occur in the joined text and CSV output,
    // and the absent ones in neither.
    const struct {
        const char* name;
        Network network;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"one categorical attribute that no node has",
         [] {
             Network n = chain("n", 5);
             // Defines the attribute for the set without giving any node a value, so all five
             // nodes fall under "No Value", which is 100%. With a single categorical attribute
             // there is no "Categorical analyses:" list.
             n.getNodeSet(kAgents, true)->nodeAttributes.getOrCreate(
                 AttributeInfo("gender", AttributeType::CATEGORY_TEXT, true));
             return n;
         }(),
         {"Categorical Attribute Analysis - Gender", "No Value,5,100%"},
         {"Categorical analyses:", "There are no nodes with a value"}},
        {"a node set without nodes",
         [] {
             // The attribute is defined but there are no nodes to count, so a message takes the
             // place of the histogram.
             Network n = makeNetwork("n", {{kAgents, {}}});
             n.getNodeSet(kAgents, true)->nodeAttributes.getOrCreate(
                 AttributeInfo("gender", AttributeType::CATEGORY_TEXT, true));
             return n;
         }(),
         {"There are no nodes with a value for this attribute."},
         {"Histogram"}},
        {"501 distinct values and a second categorical attribute",
         [] {
             Network n = chain("n", 501);
             CNodeSet& nodes = *n.getNodeSet(kAgents, true);
             // The values c0 to c500 are all different, which makes 501 and brings up the remark
             // that the attribute looks continuous.
             for (int i = 0; i < 501; ++i) setText(nodes, i, "code", "c" + std::to_string(i));
             // A second categorical attribute with just two values, 251 blue and 250 red. It makes
             // the list of analyses appear.
             for (int i = 0; i < 501; ++i) setText(nodes, i, "team", i % 2 ? "red" : "blue");
             return n;
         }(),
         {"Categorical analyses:", "There are 501 distinct values for this attribute, which suggests that this "
                                   "attribute is not categorical but continuous."},
         {}},
        {"a numeric attribute and two level measures, one requested",
         [] {
             Network n = chain("n", 5);
             CNodeSet& nodes = *n.getNodeSet(kAgents, true);
             // Ages 20, 23, 26, 29 and 32. With a number as the only attribute the categorical
             // list must be absent, and the betweenness measure must not show up because the
             // script didn't request it.
             for (int i = 0; i < 5; ++i) setNumber(nodes, i, "age", 20 + 3 * i);
             return n;
         }(),
         {"Continuous Attribute Analysis", "General Statistics", "Correlation Table", "Measure,Measure Inputs,age",
          "Attribute,Bin 1"},
         {"Betweenness", "Categorical analyses:"}},
    };
    for (const auto& c : cases) {
        auto report = make();
        CNetCache cache(catalogue, c.network);
        // The same analysis is printed twice, once as text and once as CSV, since some expected
        // strings are prose and others are comma-separated rows.
        std::ostringstream text, table;
        {
            // The inner block ends both streams before their buffers are read, so anything written
            // when a stream is destroyed is included.
            OutStream stream(text);
            report->printAttributeAnalysis(cache, kAgents, measures(), stream);
            velk::utils::OutCsvStream csv(table);
            report->printAttributeAnalysis(cache, kAgents, measures(), csv);
        }
        // Text streams wrap paragraphs.
        const std::string both = std::regex_replace(text.str(), std::regex("\\s+"), " ") + table.str();
        for (const std::string& wanted : c.present) EXPECT_NE(both.find(wanted), std::string::npos) << c.name << "\n" << both;
        for (const std::string& unwanted : c.absent) EXPECT_EQ(both.find(unwanted), std::string::npos) << c.name << "\n" << both;
    }
}

// Ages are 10, 30, 30, 30 and total degrees 1, 2, 2, 1. Both columns vary, which a correlation
// needs: a constant column has no variance to divide by.
TEST_F(KeyEntityAttributes, TotalDegreeCorrelationRowAndMeasureTables)
{
    auto report = make();
    Network network = chain("n", 4);
    CNodeSet& nodes = *network.getNodeSet(kAgents, true);
    for (int i = 0; i < 4; ++i) {
        setNumber(nodes, i, "age", i == 0 ? 10 : 30);
        // All four nodes share one value, so there is a single group of size 4. It is printed with
        // a capital, as "X".
        setText(nodes, i, "team", "x");
    }
    CNetCache cache(catalogue, network);
    std::ostringstream table;
    {
        velk::utils::OutCsvStream csv(table);
        report->printAttributeAnalysis(cache, kAgents, measures(), csv);
    }
    const std::string out = table.str();
    const std::string name = report->getMeasureName(velk::Measure("totalDegreeCentrality"));
    // The requested measure has a correlation row, and the team group a
    // statistics row per measure.
    EXPECT_NE(out.find(name + ","), std::string::npos) << out;
    EXPECT_NE(out.find("Measure Distribution Tables"), std::string::npos) << out;
    EXPECT_NE(out.find("X,4,"), std::string::npos) << out;  // the team group's statistics row
}

// The second network id holds path separators. They become underscores in the file names, so
// "../m/1" gives ".._m_1" and the files stay directly in the output folder.
TEST_F(KeyEntityAttributes, CsvFilesPerNodeSet)
{
    const struct {
        std::string networkId;
        std::string stem;
    } cases[] = {{"m1", "keyentity-m1-"}, {"../m/1", "keyentity-.._m_1-"}};
    for (const auto& c : cases) {
        // The test compares the folder's whole set of attribute files, so files from the previous
        // case have to go first.
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        auto report = make("", "<measures><measure id='totalDegreeCentrality'/></measures>", "csv");
        Network network = makeNetwork(c.networkId, {{kAgents, {"a", "b", "c", "d"}}, {nodeset("org", "organization"), {"o1", "o2"}}});
        auto g = network.addGraph(kvr::GraphID(kAgents, kAgents, "g"), 4, 4);
        g->setEdge(0, 1, 1);
        CNodeSet& agents = *network.getNodeSet(kAgents, true);
        // One solo and three crowd out of four nodes give the 25% and 75% expected below.
        for (int i = 0; i < 4; ++i) setText(agents, i, "team", i == 0 ? "solo" : "crowd");
        CNodeSet& orgs = *network.getNodeSet(nodeset("org", "organization"), true);
        // Only numbers for the organizations and only text for the agents, so each node set should
        // get one kind of file and not the other.
        setNumber(orgs, 0, "budget", 5);
        setNumber(orgs, 1, "budget", 7);
        CNetCache cache(catalogue, network);
        // The whole run of one network in the CSV format.
        report->open();
        report->append(cache);
        report->close();
        manager.clear();
        // A set, because a directory is listed in no particular order.
        std::set<std::string> written;
        // Looks only at the top level of the folder, so a file written into a subfolder would be
        // missing from the result. Other output of the run is filtered out by name.
        for (const auto& entry : fs::directory_iterator(dir.path))
            if (entry.path().filename().string().find("attribute") != std::string::npos)
                written.insert(entry.path().filename().string());
        // Comparing whole sets also catches extra files, such as a continuous table for the
        // agents, which have no numeric attribute.
        EXPECT_EQ(written, (std::set<std::string>{c.stem + "agent-categorical-attribute-histogram.csv",
                                                  c.stem + "agent-categorical-attribute-measure-statistics.csv",
                                                  c.stem + "org-continuous-attribute-statistics.csv",
                                                  c.stem + "org-continuous-attribute-correlations.csv",
                                                  c.stem + "org-continuous-attribute-histogram.csv"}))
            << c.networkId;
        const std::string histogram = readFile(out(c.stem + "agent-categorical-attribute-histogram.csv"));
        // The value is capitalised for display, solo becoming Solo, while the attribute name team
        // stays as it was set.
        EXPECT_NE(histogram.find("team,Solo,1,+25%"), std::string::npos) << histogram;
        EXPECT_NE(histogram.find("team,Crowd,3,+75%"), std::string::npos) << histogram;
        const std::string statistics = readFile(out(c.stem + "org-continuous-attribute-statistics.csv"));
        // The budgets 5 and 7 are the lowest and highest, with their mean 6 between them.
        EXPECT_NE(statistics.find("budget,5,6,7,1"), std::string::npos) << statistics;
    }
}

// The attribute page must appear for one network and be left out for two, while the general Who
// page is printed in both cases.
TEST_F(KeyEntityAttributes, AttributePagesOnlyForOneNetwork)
{
    Network network = chain("n", 4);
    setText(*network.getNodeSet(kAgents, true), 0, "team", "x");
    CNetCache cache(catalogue, network);
    for (int count : {1, 2}) {
        // Drops whatever the previous turn's report left in the shared manager before a new report
        // uses it.
        manager.clear();
        auto report = make("<parameters><whoAnalysis/></parameters>");
        // Called directly, because this test neither opens the report nor appends to it.
        report->computeMeasures(cache);
        CReportKeyEntity::CacheData view;
        // With a count of 2 the same cache is listed twice, so the two turns differ only in the
        // number of networks. The view holds pointers, and the cache outlives it.
        for (int i = 0; i < count; ++i) view.caches.push_back(&cache);
        CReportKeyEntity::DefaultContentRenderer renderer(*report, view);
        std::ostringstream text;
        OutStream stream(text);
        report->printNodeClassAnalysis(velk::reports::WHO, view, renderer, stream);
        // Compares two truth values, so it fails both when the page is missing for one network and
        // when it appears for two.
        EXPECT_EQ(text.str().find("Key Agent - Who Attribute Analysis") != std::string::npos, count == 1)
            << count << "\n" << text.str();
        EXPECT_NE(text.str().find("Key Agent - Who Analysis"), std::string::npos);
    }
}

// A map needs three things: a location with coordinates, the createNetworkPictures parameter and
// an HTML stream. The first two cases have all three; each of the others lacks exactly one and
// must ask for no picture.
TEST_F(KeyEntityAttributes, GeospatialMapPictureName)
{
    const auto located = [](const std::string& id, bool coordinates) {
        Network network = makeNetwork(id, {{nodeset("place", "location"), {"p", "q"}}});
        if (coordinates) {
            CNodeSet& places = *network.getNodeSet(nodeset("place", "location"), true);
            // Only q gets coordinates, so one located node out of two is enough for a map.
            setNumber(places, 1, "latitude", 40.4);
            setNumber(places, 1, "longitude", -79.9);
        }
        return network;
    };
    const struct {
        Network network;
        std::string parameters;
        bool html;
        std::vector<std::string> files;
    } cases[] = {
        {located("n1", true), "<parameters><createNetworkPictures/></parameters>", true,
         {out("keyentity") + "-n1-geospatial-map.png"}},
        {located("../a/b", true), "<parameters><createNetworkPictures/></parameters>", true,
         {out("keyentity") + "-.._a_b-geospatial-map.png"}},
        {located("n1", false), "<parameters><createNetworkPictures/></parameters>", true, {}},
        {located("n1", true), "", true, {}},
        {located("n1", true), "<parameters><createNetworkPictures/></parameters>", false, {}},
    };
    for (const auto& c : cases) {
        auto report = make(c.parameters);
        CNetCache cache(catalogue, c.network);
        CReportKeyEntity::CacheData view;
        view.caches.push_back(&cache);
        std::ostringstream text;
        // The script asks for HTML in every case, so the kind of stream built here is what
        // separates the HTML case from the plain one.
        std::unique_ptr<OutStream> stream;
        if (c.html)
            stream = std::make_unique<velk::utils::OutHtmlStream>(text);
        else
            stream = std::make_unique<OutStream>(text);
        report->printGeospatialMap(view, *stream);
        // Compares the whole list, so a second request for the same map would fail too.
        EXPECT_EQ(report->files, c.files) << c.network.id;
        // The picture must lie in the same folder as the report, even for the id that starts with
        // "../".
        for (const std::string& file : report->files)
            EXPECT_EQ(fs::path(file).parent_path(), fs::path(out("keyentity")).parent_path()) << file;
        // The section heading goes with the picture: without a map there must be no heading
        // either.
        EXPECT_EQ(text.str().find("Geospatial Locations") != std::string::npos, !c.files.empty()) << text.str();
    }
}

}  // namespace
