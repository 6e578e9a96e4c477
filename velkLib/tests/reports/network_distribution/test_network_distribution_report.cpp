// The network-distribution report inside the library, driven network by
// network over a loader of networks built in code: its parameters, both
// passes, the saved and returned networks, and the texts, tables and chart
// data of the distance, comparison and multi-network pages. Expected values
// are worked by hand from the small networks or, for the statistics rows,
// computed by NumPy at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/progress.h"
#include "kelvra/streams/out_csv_stream.h"
#include "network_distribution_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/network_distribution/velkreports_network_distribution.h"

// The tests live in a namespace of their own: the names they use unqualified
// stay out of the test files compiled together with this one.
namespace ndr_report {

using namespace network_distribution_test;
using namespace report_test;
using network_distribution::WhichGraph;

namespace {

// Records the bar, line and radar charts while the real report writes its pages, and makes
// htmlStream reachable for the tests. Two recorders are stacked, each with a member named charts;
// the outer one, for line charts, hides the inner one, hence the two accessors.
class NdrReport : public RecordingLineCharts<RecordingBarCharts<CReportNetworkDistribution> > {
public:
    using Base = RecordingLineCharts<RecordingBarCharts<CReportNetworkDistribution> >;
    using Base::Base;
    using CReport::htmlStream;
    bool createHtmlSpiderWebChart(const velk::reports::CategoryDataset& dataset,
                                  const velk::reports::SpiderWebChartParameters& parameters,
                                  velk::utils::OutStream& stream) override
    {
        // The name is kept only when the base call reports the chart as drawn, so an attempt that
        // draws nothing leaves the list empty.
        const bool drawn = Base::createHtmlSpiderWebChart(dataset, parameters, stream);
        if (drawn) spiders.push_back(parameters.fileName);
        return drawn;
    }
    std::vector<std::string> spiders;
    using BarCharts = RecordingBarCharts<CReportNetworkDistribution>;
    // Base::charts would name the line charts here, so the inner recorder is spelled out.
    std::vector<BarCharts::Chart>& barCharts() { return BarCharts::charts; }
    std::vector<std::pair<std::string, velk::reports::CategoryDataset> >& lineCharts() { return Base::charts; }
};

// Keeps every progress step and the indeterminate message.
class NdrProgress : public velk::CProgress {
public:
    void advance(const std::string& message, int value) override
    {
        // One string per step, such as "Computing network distances... 33", so a test compares
        // text, number and order at once.
        events.push_back(message + " " + std::to_string(value));
    }
    void setIndeterminate(const std::string& message, bool) override { events.push_back("indeterminate " + message); }
    std::vector<std::string> events;
};

// A page the report wrote beside its main page.
std::string ndrPageText(const std::string& base, const std::string& name, const std::string& extension)
{
    std::string file = base + "_" + name + extension;
    // Spaces become underscores in the part after base alone, since the folder in base may hold
    // spaces of its own: "_Hamming Distance - Union Method" turns into
    // "_Hamming_Distance_-_Union_Method".
    std::replace(file.begin() + static_cast<std::ptrdiff_t>(base.size()), file.end(), ' ', '_');
    return flatText(readFile(file));
}

// Runs one printer of the report into memory and returns its table as cells, so a test can check a
// single table, even with arguments of its own, without going through the written pages.
std::vector<std::vector<std::string> > ndrCsv(const std::function<void(velk::utils::OutStream&)>& print)
{
    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    print(csv);
    return ndtCsvCells(written.str());
}

std::vector<std::string> ndrIds(const CReport::Networks& networks)
{
    std::vector<std::string> ids;
    for (const auto& network : networks) ids.push_back(network.id);
    return ids;
}

// Agent networks whose links are weighted when `weighted` holds.
std::vector<Network> ndrSeries(int count, bool weighted)
{
    std::vector<Network> networks;
    for (int i = 0; i < count; ++i) {
        // t1 has a, b, c and a -> b; t2 adds n0 with c -> n0, t3 also n1 with c -> n1, so each
        // network holds one node and one link more than the one before. The weight 2 on a -> b is
        // all that sets the weighted series apart.
        std::vector<std::tuple<std::string, std::string, float> > links = {{"a", "b", weighted ? 2.0f : 1.0f}};
        for (int j = 0; j < i; ++j) links.emplace_back("c", "n" + std::to_string(j), 1.0f);
        std::vector<std::string> agents = {"a", "b", "c"};
        // Kept in step with the link loop: ndtNetwork looks up the ends of each link by name among
        // the agents.
        for (int j = 0; j < i; ++j) agents.push_back("n" + std::to_string(j));
        networks.push_back(ndtAgentNetwork("t" + std::to_string(i + 1), agents, links));
    }
    return networks;
}

class NetworkDistribution : public ReportFixture {
protected:
    // Builds the report without opening it, for tests that append or print on their own. The
    // fixture owns the loader and the report gets a plain pointer to it, so the loader must live
    // as long as the report needs it. The next make() replaces it, and the tests finish with one
    // report before they build the next.
    std::unique_ptr<NdrReport> make(const std::string& parameters, const std::vector<Network>& networks,
                                    const std::vector<std::string>& formats = {"html", "text"}, int count = -1)
    {
        std::string xml = "<report id='networkDistribution' filename='" + out("dist") + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        parseScript(xml + "</formats><parameters>" + parameters + "</parameters></report>");
        loader = std::make_unique<NetworksLoader>(catalogue, networks, count);
        auto report = std::make_unique<NdrReport>(catalogue, *script);
        report->setReportId("networkDistribution");
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        report->progressListener = &progress;
        return report;
    }

    // Open, one append per network, close; the pages are read back.
    std::unique_ptr<NdrReport> run(const std::string& parameters, const std::vector<Network>& networks,
                                   const std::vector<std::string>& formats = {"html", "text"})
    {
        auto report = make(parameters, networks, formats);
        report->open();
        // The networks are appended in the given order, and each cache ends with its own append,
        // so the report must take what it needs while append() runs.
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        report->close();
        manager.clear();
        // html and text belong to the last run. A run with the text format alone writes no new
        // dist.html, so html is worth reading only after a run that asked for html.
        html = readFile(out("dist.html"));
        text = flatText(readFile(out("dist.txt")));
        return report;
    }

    std::unique_ptr<NetworksLoader> loader;
    // The events of successive runs in one test pile up here, so they are compared right after the
    // first run.
    NdrProgress progress;
    std::string html;
    std::string text;
};

}  // namespace

TEST_F(NetworkDistribution, CatalogueEntryHandsEveryNetworkToTheReport)
{
    // Large-scale, neither comparison nor multi format: both driver roads
    // append every network; the report needs no measure group.
    const auto entry = catalogue.getReport("networkDistribution", true);
    // entry is dereferenced below, so a missing report must stop the test here.
    ASSERT_NE(entry, catalogue.reports.end());
    EXPECT_EQ(entry->name, "Network Distribution");
    EXPECT_FALSE(entry->description.empty());
    EXPECT_TRUE(entry->isLargeScale);
    EXPECT_FALSE(entry->hasComparisonFormat);
    EXPECT_FALSE(entry->hasMultiFormat);
    EXPECT_TRUE(entry->groups.empty());
    // Row degree is the ranking ComparisonTables expects for the uninvolved agents.
    EXPECT_NE(catalogue.measures.find(velk::Measure("rowDegreeCentrality")), catalogue.measures.end());
}

TEST_F(NetworkDistribution, ParametersByPresence)
{
    struct Case {
        std::string xml;
        bool flags;  // every switch on
        int lossy;
        std::string anchor;
        bool include;
    };
    // Presence alone switches a flag on: the word "no" inside saveSymmetricDifferences does not
    // turn it off.
    const std::string all =
        "<returnSymmetricDifferences/><saveSymmetricDifferences>no</saveSymmetricDifferences><dynamicAnalysis/>"
        "<computeAllPairsDistances/><returnDistanceNetwork/><returnSpecialtyNetworks/><createNetworkPictures/>";
    // lossyCount takes a number, and "true" reads as 1. includeInUnion is on for "Yes", off for
    // "1" and off when missing, but stays on when there is no anchor element at all.
    const std::vector<Case> cases = {
        {"", false, 0, "", true},
        {all + "<lossyCount>true</lossyCount>", true, 1, "", true},
        {"<lossyCount>3</lossyCount><anchorNetwork id='t2' includeInUnion='Yes'/>", false, 3, "t2", true},
        {"<anchorNetwork id='t2' includeInUnion='1'/>", false, 0, "t2", false},
        {"<anchorNetwork id='t2'/>", false, 0, "t2", false},
    };
    for (const Case& c : cases) {
        // No network is needed, because open() already reads the parameters.
        auto report = make(c.xml, {}, {"text"});
        report->open();
        EXPECT_EQ(report->_lossyCount, c.lossy) << c.xml;
        EXPECT_EQ(report->_anchorNetworkId, c.anchor) << c.xml;
        EXPECT_EQ(report->_includeInUnion, c.include) << c.xml;
        for (const bool flag : {report->_returnSymmetricDifferences, report->_saveSymmetricDifferences,
                                report->_dynamicAnalysis, report->_computeAllPairsDistances,
                                report->_returnDistanceNetwork, report->_returnSpecialtyNetworks,
                                report->_createNetworkPictures})
            EXPECT_EQ(flag, c.flags) << c.xml;
        // The report is not closed; the manager is cleared before the next case opens a report
        // under the same file name.
        manager.clear();
    }
    auto report = make("<anchorNetwork includeInUnion='true'/>", {}, {"text"});
    EXPECT_EQ(caught([&] { report->open(); }), "<anchorNetwork> has no attribute: id");
}

TEST_F(NetworkDistribution, TwoNetworksSavedReturnedAndCompared)
{
    // The two share b, c and b -> c. Only t1 has a and a -> b, only t2 has d and c -> d. A
    // difference that keeps a alone cannot keep a -> b, because b is gone.
    const Network first = ndtAgentNetwork("t1", {"a", "b", "c"}, {{"a", "b", 1}, {"b", "c", 1}});
    const Network second = ndtAgentNetwork("t2", {"b", "c", "d"}, {{"b", "c", 1}, {"c", "d", 1}});
    auto report = run("<returnSymmetricDifferences/><saveSymmetricDifferences/>", {first, second});
    EXPECT_EQ(ndrIds(report->outputNetworks),
              (std::vector<std::string>{"Intersection: t1 and t2", "Symmetric difference: t1 - t2",
                                        "Symmetric difference: t2 - t1"}));
    // The saved differences load back: t1 - t2 keeps a alone.
    for (const auto& saved : {std::make_pair("distt1_minus_t2.xml", "a"), std::make_pair("distt2_minus_t1.xml", "d")}) {
        Network loaded;
        loaded.load(out(saved.first), kvr::DYNETML);
        ASSERT_EQ(loaded.nodeSets.size(), 1u) << saved.first;
        EXPECT_EQ(loaded.nodeSets.front().nodeIds, (std::vector<kvr::string_lowercase>{saved.second}));
    }
    // The comparison page, its case table and the distances of binary
    // networks.
    for (const char* expected :
         {"This is a comparison of the two meta-networks: (A) t1 and (B) t2.", "Uninvolved/Unattended",
          "nodes and links in A that are not in B", "A intersect B", "nodes and links not in A and in B",
          "Nodeset Size Summary", "Network Density Summary", "Distance Analysis - Hamming Distance",
          "Nodeset Intersection Analysis", "Comparison of nodeset Agent", "Uninvolved Actors", "Common Actors",
          "New Actors"}) {
        EXPECT_TRUE(ndtContains(text, expected)) << expected;
        EXPECT_TRUE(ndtContains(html, expected)) << expected;
    }
    // Euclidean distance comes in with weighted networks; here each link weighs 1.
    EXPECT_FALSE(ndtContains(text, "Euclidean Distance")) << text;
    // The lists come only-in-A, common, only-in-B.
    EXPECT_LT(text.find("Uninvolved Actors"), text.find("Common Actors"));
    EXPECT_LT(text.find("Common Actors"), text.find("New Actors"));
    // Nothing follows the document end.
    EXPECT_EQ(html.find_first_not_of(" \r\n", html.rfind("</html>") + 7), std::string::npos);

    // A network id holding "/" stays in the folder.
    auto slashed = run("<saveSymmetricDifferences/>", {ndtAgentNetwork("x/y", {"a"}, {}), second}, {"text"});
    // The slash in x/y is written as an underscore; left as it is, it would name a folder distx.
    EXPECT_TRUE(fs::exists(out("distx_y_minus_t2.xml")));
    EXPECT_TRUE(fs::exists(out("distt2_minus_x_y.xml")));
}

TEST_F(NetworkDistribution, AnchorsAmongTheInputs)
{
    const Network t1 = ndtAgentNetwork("t1", {"a", "b"}, {{"a", "b", 1}});
    const Network t2 = ndtAgentNetwork("t2", {"b", "c"}, {{"b", "c", 1}});
    const Network t3 = ndtAgentNetwork("t3", {"a", "c"}, {{"a", "c", 1}});

    // An excluded anchor of two networks: only t1 is an input.
    auto excluded = run("<anchorNetwork id='t2'/>", {t1, t2});
    // Both networks are appended, but the excluded anchor is no input: the second network stays
    // empty, so does the intersection with it, and t1 minus nothing is the whole of t1. t2 is
    // still kept as the anchor specialty.
    EXPECT_TRUE(excluded->_secondNetwork.nodeSets.empty());
    EXPECT_TRUE(excluded->_intersectionNetwork.nodeSets.empty() ||
                excluded->_intersectionNetwork.nodeSets.front().nodeIds.empty());
    EXPECT_EQ(excluded->_firstMinusSecond.nodeSets.front().nodeIds, t1.nodeSets.front().nodeIds);
    EXPECT_EQ(excluded->getNumberOfNetworks(), 1);
    EXPECT_EQ(excluded->_specialtyNetworks[network_distribution::ANCHOR_SPECIALTY].id, "t2");
    EXPECT_TRUE(ndtContains(text, "Union Method")) << text;
    // A distance needs two inputs, and one is left.
    EXPECT_TRUE(ndtContains(text, "There are no distances calculated.")) << text;

    // Included and named in another case: recognised in the first pass,
    // compared with itself in the second.
    auto included = run("<anchorNetwork id='T2' includeInUnion='true'/>", {t1, t2, t3});
    EXPECT_EQ(included->getNumberOfNetworks(), 3);
    ASSERT_EQ(included->_anchorStats.size(), 3u);
    // The records follow the input order, so index 1 compares the anchor with itself. None of the
    // four counts can be negative, so a sum of 0 means each is 0.
    const auto& itself = included->_anchorStats[1];
    EXPECT_EQ(itself._secondId, "t2");
    EXPECT_EQ(itself._firstOnlyNodes + itself._secondOnlyNodes + itself._firstOnlyLinks + itself._secondOnlyLinks, 0);
    // Anchor to input, then input to anchor, per record.
    const auto rows = ndrCsv([&](velk::utils::OutStream& s) { included->printAnchorSymmetricDifference(s); });
    // ndtRow gives the first row with that label. The first record yields t2 against t1 and then
    // t1 against t2, so both rows come from the same pair, whichever records follow.
    const auto first = ndtRow(rows, "t2");
    const auto back = ndtRow(rows, "t1");
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[1], "t1");
    // t2 = {b, c}, t1 = {a, b}: one node and the one link each side.
    EXPECT_EQ(first[2], "1");
    EXPECT_EQ(first[3], "50%");
    ASSERT_EQ(back.size(), 6u);
    EXPECT_EQ(back[1], "t2");
    // Seen from t1, a -> b is its one link and t2 lacks it, hence 1 and 100%.
    EXPECT_EQ(back[4], "1");
    EXPECT_EQ(back[5], "100%");

    // An anchor naming no network: empty, still compared with every input.
    auto missing = run("<anchorNetwork id='zzz' includeInUnion='yes'/>", {t1, t2, t3});
    ASSERT_EQ(missing->_anchorStats.size(), 3u);
    // The anchor is the first side of each record, so an unmatched one shows as 0 first nodes.
    EXPECT_EQ(missing->_anchorStats[0]._firstNodes, 0);
    EXPECT_TRUE(ndtContains(text, "Anchor network zzz - included in union")) << text;
    EXPECT_TRUE(ndtContains(html, "Anchor - zzz")) << html;
}

TEST_F(NetworkDistribution, ProgressAndReturnedNetworks)
{
    // Whole-number steps of a third end at 99 and not at 100; the indeterminate message follows
    // once the last network is in.
    run("<returnDistanceNetwork/><returnSpecialtyNetworks/>", ndrSeries(3, false), {"text"});
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"Computing network distances... 33", "Computing network distances... 66",
                                        "Computing network distances... 99", "indeterminate Generating report..."}));
    auto binary = run("<returnDistanceNetwork/><returnSpecialtyNetworks/>", ndrSeries(3, false), {"text"});
    // Distances come first, in pairs of union and intersect method, then the four specialty
    // networks.
    EXPECT_EQ(ndrIds(binary->outputNetworks),
              (std::vector<std::string>{"Hamming Distance - Union Method", "Hamming Distance - Intersect Method",
                                        "Intersect", "Union", "Mean", "Lossy 0%"}));
    auto weighted = run("<returnDistanceNetwork/>", ndrSeries(3, true), {"text"});
    EXPECT_EQ(ndrIds(weighted->outputNetworks),
              (std::vector<std::string>{"Hamming Distance - Union Method", "Hamming Distance - Intersect Method",
                                        "Euclidean Distance - Union Method", "Euclidean Distance - Intersect Method",
                                        "Pearson Correlation - Union Method",
                                        "Pearson Correlation - Intersect Method"}));
    // The lossy percentage rounds up in integers.
    EXPECT_EQ(weighted->getLossyPercentageString(), "0%");
    // 2 of 3 is 66.7 and rounds up to 67, while 7 of 50 and 3 of 4 are whole. 7 / 50 is the
    // telling case: in doubles 0.14 * 100 comes out slightly above 14, and rounding that up would
    // give 15.
    for (const auto& c : {std::make_tuple(2, 3, "67%"), std::make_tuple(7, 50, "14%"), std::make_tuple(3, 4, "75%")}) {
        auto report = make("<lossyCount>" + std::to_string(std::get<0>(c)) + "</lossyCount>", {}, {"text"});
        report->open();
        // The percentage depends on how many networks were appended, not on what they hold, so one
        // network serves for every append.
        const Network network = ndtAgentNetwork("t", {"a"}, {});
        for (int i = 0; i < std::get<1>(c); ++i) {
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        EXPECT_EQ(report->getLossyPercentageString(), std::get<2>(c));
        manager.clear();
    }
}

TEST_F(NetworkDistribution, DistancePages)
{
    // Six inputs: no matrices; without all pairs no ranking of all pairs.
    run("", ndrSeries(6, false));
    EXPECT_FALSE(ndtContains(html, "Network Distance Matrix"));
    const std::string sixPage = ndrPageText(out("dist"), "Hamming Distance - Union Method-overall-analysis", ".txt");
    EXPECT_TRUE(ndtContains(sixPage, "Union Specialty Meta-Network")) << sixPage;
    // Both texts are expected further down, where there are three inputs and all pairs are asked
    // for, so their absence here comes from the input and not from a changed title.
    EXPECT_FALSE(ndtContains(sixPage, "Distance Summary Table"));
    EXPECT_FALSE(ndtContains(sixPage, "All-Pairs Similarity"));

    // A graph over an empty node set is never compared; a graph without a
    // link in any input has only zero distances.
    const kvr::NodeSetID ghosts = nodeset("ghost", "agent");
    // t2 links b -> a where t1 and t3 link a -> b, so talk has distances above zero; quiet and
    // haunt are there for the two messages checked below.
    std::vector<Network> inputs;
    for (const char* id : {"t1", "t2", "t3"})
        inputs.push_back(ndtNetwork(id, {{ndtAgents(), {"a", "b"}}, {ghosts, {}}},
                                    {{"talk", ndtAgents(), ndtAgents(),
                                      {{id == std::string("t2") ? "b" : "a", id == std::string("t2") ? "a" : "b", 1}}},
                                     {"quiet", ndtAgents(), ndtAgents(), {}},
                                     {"haunt", ghosts, ghosts, {}}}));
    run("<computeAllPairsDistances/>", inputs);
    const std::string overall = ndrPageText(out("dist"), "overall-analysis", ".txt");
    EXPECT_TRUE(ndtContains(overall, "Hamming Distance - Union Method")) << overall;
    // The link back once, under the title; the footer ends the page.
    const std::string back = "Return to previous page";
    const std::size_t link = overall.find(back);
    ASSERT_NE(link, std::string::npos) << overall;
    // Searching again from link + 1 finds a second occurrence if there is one.
    EXPECT_EQ(overall.find(back, link + 1), std::string::npos) << overall;
    EXPECT_LT(link, overall.find("Distance Analyses")) << overall;
    const std::string footer = "Produced by VELK " + velk::version + " ";
    // Without this guard a shorter page would make the unsigned subtraction wrap round, and
    // substr() would throw instead of failing the check.
    ASSERT_GE(overall.size(), footer.size());
    EXPECT_EQ(overall.substr(overall.size() - footer.size()), footer) << overall;
    const std::string haunt = ndrPageText(out("dist"), "haunt-analysis", ".txt");
    EXPECT_TRUE(ndtContains(haunt, "Hamming Distance - Union Method distances could not be computed for network haunt"))
        << haunt;
    const std::string quiet = ndrPageText(out("dist"), "quiet-analysis", ".txt");
    EXPECT_TRUE(ndtContains(quiet, "Hamming Distance - Intersect Method distances are all zero.")) << quiet;
    const std::string page = ndrPageText(out("dist"), "Hamming Distance - Union Method-overall-analysis", ".txt");
    EXPECT_TRUE(ndtContains(page, "Distance Summary Table")) << page;
    EXPECT_TRUE(ndtContains(page, "All-Pairs Similarity")) << page;
}

TEST_F(NetworkDistribution, RankingsKeepTheRankLimit)
{
    // Seven weighted inputs at growing distances from the union.
    auto report = run("<rankedEntities maxRank='3'/>", ndrSeries(7, true), {"text"});
    // The two wrappers run in opposite directions: a small Hamming distance means near, while a
    // Pearson correlation is near when it is large.
    for (const auto* wrapper : {&report->_hammingDistances, &report->_pearsonDistances}) {
        const auto& factory = wrapper->_unionFactory;
        std::vector<float> values;
        factory.getNetworkDistanceToSpecialty(WhichGraph(), network_distribution::UNION_SPECIALTY, values);
        // A fourth value must exist, or the missing row for rank 4 would prove nothing about
        // maxRank.
        ASSERT_GE(values.size(), 4u);
        std::sort(values.begin(), values.end());
        const bool pearson = wrapper == &report->_pearsonDistances;
        const auto rows = ndrCsv([&](velk::utils::OutStream& s) {
            report->printSpecialtyDistanceAnalysis(factory, WhichGraph(), network_distribution::UNION_SPECIALTY, s);
        });
        EXPECT_TRUE(ndtRow(rows, "4").empty());
        for (int rank = 1; rank <= 3; ++rank) {
            const auto row = ndtRow(rows, std::to_string(rank));
            ASSERT_EQ(row.size(), 5u) << rank;
            // values is sorted upwards. With seven values, rank 1 takes values[0] as nearest and
            // values[6] as farthest for Hamming, and the other way round for Pearson.
            const double nearest = pearson ? values[values.size() - rank] : values[rank - 1];
            const double farthest = pearson ? values[rank - 1] : values[values.size() - rank];
            // Cell 0 is the rank, cell 2 the value of the nearest network and cell 4 that of the
            // farthest.
            EXPECT_NEAR(std::stod(row[2]), nearest, 1e-3) << rank;
            EXPECT_NEAR(std::stod(row[4]), farthest, 1e-3) << rank;
        }
    }
}

TEST_F(NetworkDistribution, DistributionBins)
{
    const std::vector<Network> series = ndrSeries(3, false);
    // Driven by hand and not through run(): printDistribution() writes to htmlStream, so it is
    // called between open() and close().
    auto report = make("", series, {"html"});
    report->open();
    for (const Network& network : series) {
        CNetCache cache(catalogue, network);
        report->append(cache);
    }
    report->printDistribution(WhichGraph(), "Hamming Distance-Union-Union Method", {0, 2, 5, 10},
                              report->htmlStream);
    report->printDistribution(WhichGraph(), "zero", {0, 0, 0}, report->htmlStream);
    ASSERT_EQ(report->barCharts().size(), 2u);
    const auto& spread = report->barCharts()[0];
    EXPECT_EQ(spread.dataset.rowKeys, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                                 "10"}));
    // With 10 as the largest value the eleven bins are one apart, and 0, 2, 5 and 10 each fall
    // into the bin of their own number.
    EXPECT_EQ(spread.dataset.values.front(),
              (std::vector<float>{1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(spread.parameters.fileName,
              out("dist") + "-overall-hamming-distance-to-Hamming_Distance-Union-Union_Method-distribution.png");
    // The values are all zero, so there is no range to divide; the three land in the first bin.
    EXPECT_EQ(report->barCharts()[1].dataset.values.front(), (std::vector<float>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    report->close();
    manager.clear();
}

TEST_F(NetworkDistribution, ComparisonTables)
{
    const kvr::NodeSetID orgs = nodeset("Orgs", "Organization");
    const kvr::NodeSetID stock = nodeset("stock", "resource");
    // A: carol > dave, carol > erin, dave > erin among agents that B lacks.
    const Network a = ndtNetwork(
        "A", {{ndtAgents(), {"ann", "bob", "carol", "dave", "erin"}}, {orgs, {"o1"}}, {stock, {"r1"}}},
        {{"talk", ndtAgents(), ndtAgents(),
          {{"carol", "dave", 1}, {"carol", "erin", 1}, {"dave", "erin", 1}, {"ann", "carol", 1}}},
         {"only", ndtAgents(), orgs, {{"ann", "o1", 1}}}});
    const Network b = ndtNetwork("B", {{ndtAgents(), {"ann", "bob"}}, {orgs, {"o1", "o2"}}, {stock, {"r1"}}},
                                 {{"talk", ndtAgents(), ndtAgents(), {{"ann", "bob", 1}}}});
    auto report = run("", {a, b});
    // Orgs differs between the two, o1 against o1 and o2, while stock holds r1 in both; a node set
    // without a difference gets no comparison.
    EXPECT_TRUE(ndtContains(text, "Comparison of nodeset Orgs")) << text;
    EXPECT_FALSE(ndtContains(text, "Comparison of nodeset Stock")) << text;
    // Ranked by row degree in A - B: carol 2, dave 1, erin 0.
    const std::size_t title = text.find("Actors with the most uninvolved actors");
    ASSERT_NE(title, std::string::npos) << text;
    // The search starts at the title, because the names may also occur in earlier lists. ann ->
    // carol is gone with ann, which leaves carol two links out, dave one and erin none.
    EXPECT_LT(text.find("carol", title), text.find("dave", title));
    EXPECT_LT(text.find("dave", title), text.find("erin", title));
    // B - A keeps no agent, so no agent graph and no title.
    EXPECT_FALSE(ndtContains(text, "Actors with the most new actors")) << text;

    // The graph only in A: A's rows, columns and density, one N/A for B.
    const auto summary = ndrCsv([&](velk::utils::OutStream& s) { report->printComparisonNetworkSummary(s); });
    const auto only = ndtRow(summary, "only");
    ASSERT_GE(only.size(), 5u);
    EXPECT_EQ(only[1], "5");
    EXPECT_EQ(only[2], "1");
    // One link in 5 x 1 cells is 0.2.
    EXPECT_NEAR(std::stod(only[3]), 0.2, 1e-4);
    EXPECT_EQ(only[4], "N/A");

    // Identical networks, and an empty first network.
    const auto same = ndrCsv([&](velk::utils::OutStream& s) { report->printComparisonStatistics(a, a, s); });
    EXPECT_EQ(ndtRow(same, "A"), (std::vector<std::string>{"A", "A", "0", "0%", "0", "0%"}));
    EXPECT_NEAR(std::stod(ndtRow(same, "Standard")[1]), 1.0, 1e-9);
    Network empty;
    empty.id = "E";
    const auto grown = ndrCsv([&](velk::utils::OutStream& s) { report->printComparisonStatistics(empty, b, s); });
    // A share of an empty network has no base, so the percentages read N/A, while the same columns
    // read 0% for two identical networks.
    EXPECT_EQ(ndtRow(grown, "E"), (std::vector<std::string>{"E", "B", "0", "N/A", "0", "N/A"}));
    EXPECT_NEAR(std::stod(ndtRow(grown, "Gross association")[1]), -5.0, 1e-9);

    // Three shared node sets: the table alone; four: the radar chart too.
    EXPECT_TRUE(report->spiders.empty());
    EXPECT_TRUE(ndtContains(text, "Number of common nodes")) << text;
    const kvr::NodeSetID places = nodeset("places", "location");
    Network wideA = a;
    Network wideB = b;
    wideA.addNodeSet(CNodeSet(places, 1));
    wideB.addNodeSet(CNodeSet(places, 1));
    auto wide = run("", {wideA, wideB});
    EXPECT_EQ(wide->spiders, (std::vector<std::string>{out("dist") + "_intersection_nodeset_sizes_spider_plot.png"}));
}

TEST_F(NetworkDistribution, MultiNetworkTablesAndCharts)
{
    // Four inputs: a in all, b in three, c in two, d in one; tasks only in
    // the first and third.
    const kvr::NodeSetID tasks = nodeset("task", "task");
    std::vector<Network> four = {
        ndtNetwork("n1", {{ndtAgents(), {"a", "b", "c", "d"}}, {tasks, {"t1", "t2"}}},
                   {{"talk", ndtAgents(), ndtAgents(), {{"a", "b", 1}}}, {"does", ndtAgents(), tasks, {{"a", "t1", 1}}}}),
        ndtAgentNetwork("n2", {"a", "b", "c"}, {{"a", "b", 1}}),
        ndtNetwork("n3", {{ndtAgents(), {"a", "b"}}, {tasks, {"t1"}}},
                   {{"talk", ndtAgents(), ndtAgents(), {{"a", "b", 1}}}, {"does", ndtAgents(), tasks, {}}}),
        ndtAgentNetwork("n4", {"a"}, {})};
    auto report = run("<dynamicAnalysis/><lossyCount>2</lossyCount>", four);

    // The lossy charts of the whole network: slices 1,1,1,1,1,1,1,2,2,2,3,3,4,4,4.
    const std::string lossyName = out("dist") + "-overall-lossy-node-counts.png";
    const auto lossy = std::find_if(report->lineCharts().begin(), report->lineCharts().end(),
                                    [&](const auto& chart) { return chart.first == lossyName; });
    ASSERT_NE(lossy, report->lineCharts().end());
    // The fifteen slices ask for a share of the four inputs: seven are met by one network, three
    // need two, two need three and the last three need all four.
    EXPECT_EQ(lossy->second.columnKeys.front(), "1%");
    EXPECT_EQ(lossy->second.columnKeys.back(), "100%");
    // Nodes in at least k inputs: 6 (a b c d t1 t2), 4 (a b c t1), 2, 1.
    EXPECT_EQ(lossy->second.values.front(),
              (std::vector<float>{6, 6, 6, 6, 6, 6, 6, 4, 4, 4, 2, 2, 1, 1, 1}));
    // One cumulative node chart for the square graph, two for the bipartite
    // one, one for the whole network.
    int cumulative = 0;
    for (const auto& chart : report->lineCharts())
        if (ndtContains(chart.first, "-cumulative-node-counts.png")) ++cumulative;
    EXPECT_EQ(cumulative, 4);
    // rfind() with position 0 finds the name only at the very start, so this tests a prefix.
    for (const auto& chart : report->lineCharts())
        EXPECT_EQ(chart.first.rfind(out("dist") + "-", 0), 0u) << chart.first;

    // Parameters and the specialty table columns.
    const auto parameters = ndrCsv([&](velk::utils::OutStream& s) { report->printParameters(s); });
    EXPECT_EQ(ndtRow(parameters, "Lossy percentage"), (std::vector<std::string>{"Lossy percentage", "50% (2 networks)"}));
    EXPECT_EQ(ndtRow(parameters, "Anchor network").at(1), "No anchor network was specified.");
    const auto specialty = ndrCsv([&](velk::utils::OutStream& s) { report->printSpecialtyNodeCountTable(s); });
    // Of these sizes, 6 is the union and 1 the intersection, which is a alone; the nodes in at
    // least two inputs are a, b, c and t1, which makes 4.
    EXPECT_EQ(ndtRow(specialty, "Overall meta-network"), (std::vector<std::string>{"Overall meta-network", "6", "4", "1", "4"}));

    // Statistics rows against NumPy, a missing node set counting 0.
    const auto statistics = ndrCsv([&](velk::utils::OutStream& s) { report->printNodeCountTable(s); });
    // Each list holds the sizes in n1 to n4 for one label: 4 agents and 2 tasks make 6 in n1,
    // while n2 has 3 agents and no task. ddof=0 asks for the population standard deviation.
    const auto numpy = test_support::runPythonScript(
        "import numpy as np\n"
        "for s in ([6,3,3,1],[4,3,2,1],[2,0,1,0]):\n"
        "    a=np.array(s,dtype=float)\n"
        "    print(a.min(),a.max(),a.mean(),a.std(ddof=0))\n");
    ASSERT_EQ(numpy.status, 0);
    std::istringstream lines(numpy.output);
    // The labels must keep the order of the Python lists, since the numbers are read in sequence
    // and carry no label.
    for (const char* label : {"Overall meta-network", "agent", "task"}) {
        const auto row = ndtRow(statistics, label);
        ASSERT_EQ(row.size(), 5u) << label;
        for (int i = 1; i <= 4; ++i) {
            double expected = 0;
            lines >> expected;
            EXPECT_NEAR(std::stod(row[static_cast<std::size_t>(i)]), expected, 1e-3) << label << " " << i;
        }
    }

    // With three networks and lossy count 2, and an anchor.
    auto anchored = run("<lossyCount>2</lossyCount><anchorNetwork id='n2' includeInUnion='true'/>",
                        {four[0], four[1], four[2]}, {"text"});
    const auto anchoredParameters = ndrCsv([&](velk::utils::OutStream& s) { anchored->printParameters(s); });
    EXPECT_EQ(ndtRow(anchoredParameters, "Lossy percentage").at(1), "67% (2 networks)");
    EXPECT_EQ(ndtRow(anchoredParameters, "Anchor network").at(1), "n2 - included in union");
    const auto five = ndrCsv([&](velk::utils::OutStream& s) { anchored->printSpecialtyNodeCountTable(s); });
    // ndtCsvCells drops the empty field above the row labels, so the header starts at its first
    // column title: four titles without an anchor, and a fifth for the anchor.
    const auto header = ndtRow(five, "Union Meta-Network");
    ASSERT_EQ(header.size(), 5u);
    EXPECT_EQ(header.back(), "Anchor - n2");
    // specialty comes from the earlier run without an anchor; its cells are plain strings and
    // outlast the second run.
    EXPECT_EQ(ndtRow(specialty, "Union Meta-Network").size(), 4u);
}

TEST_F(NetworkDistribution, OneInputAndNoDynamicAnalysis)
{
    auto one = run("<dynamicAnalysis/>", ndrSeries(1, false));
    const std::string pairwiseName = out("dist") + "-pairwise-intersection-nodeset-sizes.png";
    const auto pairwise = std::find_if(one->lineCharts().begin(), one->lineCharts().end(),
                                       [&](const auto& chart) { return chart.first == pairwiseName; });
    // One input forms no pair. The chart may be left out or be drawn without columns; both are
    // accepted.
    if (pairwise != one->lineCharts().end()) {
        EXPECT_TRUE(pairwise->second.columnKeys.empty());
    }
    EXPECT_TRUE(ndtContains(readFile(out("dist_overall-analysis.html")), "Intersection Analysis"));
    const auto statistics = ndrCsv([&](velk::utils::OutStream& s) { one->printEdgeCountTable(s); });
    const auto row = ndtRow(statistics, "Overall meta-network");
    ASSERT_EQ(row.size(), 5u);
    // With one input the smallest, largest and mean counts are the same value and are printed
    // alike, and the deviation is 0.
    EXPECT_EQ(row[1], row[2]);
    EXPECT_EQ(row[1], row[3]);
    EXPECT_EQ(std::stod(row[4]), 0.0);

    auto still = run("", ndrSeries(3, false));
    // Without dynamicAnalysis no pairwise or cumulative chart may appear; what is left are the
    // lossy ones.
    for (const auto& chart : still->lineCharts())
        EXPECT_TRUE(ndtContains(chart.first, "-lossy-")) << chart.first;
    EXPECT_EQ(still->lineCharts().size(), 6u);  // overall and talk pages, three each
}

}  // namespace ndr_report
