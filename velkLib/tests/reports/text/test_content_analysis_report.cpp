// The content-analysis report over small text networks built here: ranked
// tables and shares, frequency statistics (entropy checked against scipy at
// test time, the Herfindahl-Hirschman index against its formula), the bar
// charts handed to the chart operation, the single- and multi-network
// forms, the CSV tables, escaping of concept names, and the same files on
// the small-scale and the large-scale road. Also the text-processing base.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_csv_stream.h"
#include "test_support/python_runner.h"
#include "velk/attributes/attributes.h"
#include "velk/reports/text/velkreports_content_analysis.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

using velk::semantic::ConceptFrequencies;

const kvr::NodeSetID kCaConcept(kvr::NodeSetType("knowledge"), "Concept");
const kvr::NodeSetID kCaAuthor(kvr::NodeSetType("agent"), "Author");

// The parameters naming the roles under "semanticAnalysis".
const std::string kCaSemantic =
    "<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
    "<authorNodeset type='agent' id='Author'/></semanticAnalysis>";

struct CaSource {
    std::string name;
    std::vector<std::pair<std::string, std::string> > attributes;  // name, number or text
};

// A text network: concepts with "frequency" (sums) and "frequency_distinct"
// (1 each unless given), one author and its sources.
Network caNetwork(const std::string& id, const std::vector<std::string>& concepts,
                  const std::vector<int>& sums, const std::vector<CaSource>& sources = {},
                  const std::vector<int>& distinct = {})
{
    Network network = makeNetwork(id, {{kCaConcept, concepts}, {kCaAuthor, {"writer"}}});
    // The attributes are added through the pointer to the node set inside the network, so they are
    // part of the network that is returned.
    auto nodes = network.getNodeSet(kCaConcept, true);
    for (std::size_t i = 0; i < concepts.size(); ++i) {
        nodes->addNodeAttribute(static_cast<int>(i),
                                CAttribute("frequency", AttributeType::NUMBER, true, CData(double(sums[i]))));
        // A `distinct` list shorter than the concepts is allowed: the concepts beyond its end get
        // 1.
        const int d = i < distinct.size() ? distinct[i] : 1;
        nodes->addNodeAttribute(static_cast<int>(i), CAttribute("frequency_distinct", AttributeType::NUMBER,
                                                                true, CData(double(d))));
    }
    for (const CaSource& source : sources) {
        CSource entry(source.name);
        for (const auto& a : source.attributes) {
            // The first character decides the type: "120" becomes a number, while "English" and
            // "list1.txt" stay text. An empty value is text as well. The cast is needed because
            // std::isdigit is undefined for negative char values.
            const bool number = !a.second.empty() && std::isdigit(static_cast<unsigned char>(a.second[0]));
            entry.properties.add(CAttribute(a.first, number ? AttributeType::NUMBER : AttributeType::TEXT,
                                            false, number ? CData(std::stod(a.second)) : CData(a.second)));
        }
        // The index add() gives back is not used.
        int index = 0;
        network.sources.add(entry, index);
    }
    return network;
}

std::vector<std::string> caNames(int n)
{
    std::vector<std::string> names;
    // Names count from 1, so the concept at index i is called c(i + 1).
    for (int i = 1; i <= n; ++i) names.push_back("c" + std::to_string(i));
    return names;
}

using CaReport = RecordingBarCharts<CReportContentAnalysis>;

class ContentAnalysis : public ReportFixture {
protected:
    // Has to be called before run(), which builds the report from the script parsed here. All
    // files of the report start with `base`, so parsing twice with the same base in one test makes
    // the second run write to the same names.
    void parse(const std::string& parameters,
               const std::vector<std::string>& formats = {"html", "text", "csv"},
               const std::string& base = "ca")
    {
        std::string xml = "<report id='contentAnalysis' filename='" + out(base) + "'><formats>";
        for (const std::string& f : formats) xml += "<format>" + f + "</format>";
        parseScript(xml + "</formats><parameters>" + parameters + "</parameters></report>");
    }

    // The large-scale road: open, one append per network, close.
    std::unique_ptr<CaReport> run(const std::vector<Network>& networks)
    {
        // The report keeps only a raw pointer to the loader, so the fixture owns it and a returned
        // report can still refer to it. The next run() replaces it.
        loader = std::make_unique<CountingLoader>(catalogue, static_cast<int>(networks.size()));
        auto report = std::make_unique<CaReport>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
        // The order matters: append() adds one text at a time between open() and close(), and what
        // covers all texts can only be written once the last one is in.
        report->open();
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        report->close();
        // The streams are released before returning, and the tests read the files only after that.
        manager.clear();
        // The report is handed back because the charts and output networks it collected are
        // inspected after the run.
        return report;
    }

    std::vector<std::string> files(const std::string& part, const std::string& extension) const
    {
        // Returns bare file names, which need out() to become paths. An empty `part` matches any
        // name. Directories are listed in no fixed order, hence the sort. Files in subfolders are
        // not seen.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path)) {
            const std::string name = entry.path().filename().string();
            if (name.find(part) != std::string::npos && entry.path().extension() == extension)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string page(const std::string& part) const
    {
        // Takes the first name in sorted order and gives an empty string when no page matches, so
        // callers check for that before they search the text.
        const auto names = files(part, ".html");
        return names.empty() ? std::string() : readFile(out(names.front()));
    }

    std::unique_ptr<CountingLoader> loader;
};

// Position of each text in order, npos when one is missing after the previous.
bool caInOrder(const std::string& text, const std::vector<std::string>& parts, std::size_t from = 0)
{
    for (const std::string& part : parts) {
        from = text.find(part, from);
        if (from == std::string::npos) return false;
        // Moves one past the start of the match, so the same character cannot serve two parts:
        // {"5", "50%"} is not satisfied by a single "50%".
        ++from;
    }
    return true;
}

TEST_F(ContentAnalysis, RanksConceptsWithTheirShares)
{
    parse(kCaSemantic);
    run({caNetwork("net1", {"beta", "alpha", "gamma"}, {3, 5, 2}, {{"doc1", {}}})});
    const std::string text = readFile(out("ca.txt"));
    const std::size_t most = text.find("Most Frequent Concepts");
    const std::size_t least = text.find("Least Frequent Concepts");
    ASSERT_NE(most, std::string::npos) << text;
    ASSERT_NE(least, std::string::npos);
    const std::string mostTable = text.substr(most, least - most);
    const std::string leastTable = text.substr(least);
    // The sums 3, 5 and 2 make 10, so alpha's 5 is 50%. The concepts are given out of order, so
    // the ranking cannot come from the input order. The second table lists the same shares
    // upwards.
    EXPECT_TRUE(
        caInOrder(mostTable, {"1", "alpha", "5", "50%", "2", "beta", "3", "30%", "3", "gamma", "2", "20%"}))
        << mostTable;
    EXPECT_TRUE(caInOrder(leastTable, {"1", "gamma", "20%", "2", "beta", "30%", "3", "alpha", "50%"}))
        << leastTable;
    EXPECT_TRUE(text.find("There are a total of 3 nodes in this nodeset.") != std::string::npos);
    EXPECT_TRUE(text.find("The text analyzed is: doc1") != std::string::npos);
    EXPECT_TRUE(text.find("Frequency attribute: frequency") != std::string::npos);
}

TEST_F(ContentAnalysis, MaximumRankLimitsEveryTable)
{
    parse(kCaSemantic + "<rankedEntities maxRank='3'/>");
    // Three ranks from each end of ten concepts: c10, c9, c8 are the most frequent and c1, c2, c3
    // the least. c4 to c7 belong to neither table.
    run({caNetwork("net1", caNames(10), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})});
    const std::string html = readFile(out("ca.html"));
    // The "<" that follows a cell's text is part of the search, so "c1<" is not found inside
    // "c10<".
    for (const char* shown : {"c10<", "c9<", "c8<", "c1<", "c2<", "c3<"})
        EXPECT_NE(html.find(shown), std::string::npos) << shown;
    for (const char* hidden : {"c4<", "c5<", "c6<", "c7<"})
        EXPECT_EQ(html.find(hidden), std::string::npos) << hidden;
}

// Runs the statistics section on a CSV stream and reads its rows.
std::map<std::string, std::string> caStatistics(const std::vector<int>& sums)
{
    ConceptFrequencies list;
    // Each concept has the count 1 and the given number as its sum, and the statistics below are
    // those of the sums.
    for (std::size_t i = 0; i < sums.size(); ++i)
        list.frequencies.emplace_back("c" + std::to_string(i), 1, sums[i]);
    std::ostringstream text;
    // The default of six significant digits would leave too few for the narrow tolerances of the
    // comparisons.
    text << std::setprecision(12);
    velk::utils::OutCsvStream csv(text);
    CReportContentAnalysis::printConceptFrequencyStatistics(list, csv);
    std::map<std::string, std::string> rows;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        // A line made only of commas, or an empty one, becomes empty here and is skipped below
        // because it has no comma left.
        line.erase(0, line.find_first_not_of(','));  // indentation fields
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        // The rows end in a comma, so "Entropy,2," gives the value "2".
        std::string value = line.substr(comma + 1);
        if (!value.empty() && value.back() == ',') value.pop_back();
        rows[line.substr(0, comma)] = value;
    }
    return rows;
}

TEST_F(ContentAnalysis, EntropyAndConcentrationOfTheFrequencies)
{
    // Four equal shares of 1/4 have an entropy of log2(4) = 2 bits. Their squares add up to 1/4,
    // the smallest possible sum for four, so the normalized index is 0.
    auto rows = caStatistics({3, 3, 3, 3});
    EXPECT_NEAR(std::stod(rows["Entropy"]), 2.0, 1e-6);
    EXPECT_NEAR(std::stod(rows["Herfindahl-Hirschman Index"]), 0.0, 1e-6);
    EXPECT_EQ(rows["Minimum frequency"], "3");
    // The shares are 1/2, 1/4 and 1/4. The entropy is 0.5 * 1 + 2 * 0.25 * 2 = 1.5. The squares
    // add up to 0.375, and (0.375 - 1/3) / (1 - 1/3) = 0.0625.
    rows = caStatistics({2, 1, 1});
    EXPECT_NEAR(std::stod(rows["Entropy"]), 1.5, 1e-6);
    EXPECT_NEAR(std::stod(rows["Herfindahl-Hirschman Index"]), 0.0625, 1e-6);
    EXPECT_NEAR(std::stod(rows["Average frequency"]), 4.0 / 3, 1e-6);
    EXPECT_EQ(rows["Maximum frequency"], "2");
    // Frequencies that are all 0 form no distribution: both rows are left out.
    rows = caStatistics({0, 0});
    EXPECT_EQ(rows.count("Entropy"), 0u) << rows["Entropy"];
    EXPECT_EQ(rows.count("Herfindahl-Hirschman Index"), 0u);
    // The plain statistics are still printed for a list of zeros. Only the rows that need shares
    // are missing.
    EXPECT_EQ(rows["Maximum frequency"], "0");

    // Random count lists against scipy's entropy and the index's formula.
    std::mt19937 random(74);
    // At least two counts, because the index divides by 1 - 1 / n, which is 0 for a single one.
    std::uniform_int_distribution<int> length(2, 12);
    std::uniform_int_distribution<int> value(0, 40);
    for (int trial = 0; trial < 5; ++trial) {
        std::vector<int> counts(static_cast<std::size_t>(length(random)));
        for (int& c : counts) c = value(random);
        counts[0] += 1;  // never all zero
        std::string list;
        double total = 0;
        for (int c : counts) {
            list += (list.empty() ? "" : ",") + std::to_string(c);
            total += c;
        }
        // scipy scales the counts to a sum of 1 itself, so they are passed as they are. Base 2
        // gives bits, like the report. A count of 0 adds nothing to the entropy.
        const std::string output = test_support::runPython(
            "import scipy.stats\nprint('%.12f' % scipy.stats.entropy([" + list + "], base=2))\n");
        double shares = 0;
        for (int c : counts) shares += (c / total) * (c / total);
        const double n = static_cast<double>(counts.size());
        // Scales the sum of squared shares so that equal shares give 0 and one concept with
        // everything gives 1. Concepts with a count of 0 still count in n.
        const double index = (shares - 1 / n) / (1 - 1 / n);
        rows = caStatistics(counts);
        EXPECT_NEAR(std::stod(rows["Entropy"]), std::stod(output), 1e-5) << list;
        EXPECT_NEAR(std::stod(rows["Herfindahl-Hirschman Index"]), index, 1e-5) << list;
    }
}

TEST_F(ContentAnalysis, EqualFrequenciesDrawNoChart)
{
    parse(kCaSemantic);
    // With a single frequency value there is no distribution to draw, but the statistics stay on
    // the page.
    auto report = run({caNetwork("net1", caNames(4), {2, 2, 2, 2})});
    EXPECT_TRUE(report->charts.empty());
    EXPECT_NE(readFile(out("ca.html")).find("Concept Frequency Statistics"), std::string::npos);
}

TEST_F(ContentAnalysis, BarChartsOfBothModes)
{
    // The first text gives its own distinct counts 2, 1, 1 and the second falls back to 1 each, so
    // the union has different values in both modes and draws charts for both.
    parse(kCaSemantic);
    auto report = run({caNetwork("net1", caNames(3), {5, 3, 3}, {{"d1", {}}}, {2, 1, 1}),
                       caNetwork("net2", caNames(2), {1, 4}, {{"d2", {}}})});
    struct Expected {
        std::string suffix;
        std::string category;
        std::string value;
    };
    const Expected expected[] = {
        {"-sum-frequency-distribution-bar-chart.png", "Number of occurrences", "Number of concepts"},
        {"-sum-frequency-percent-bar-chart.png", "Number of occurrences", "Percent of concepts"},
        {"-count-frequency-distribution-bar-chart.png", "Number of distinct texts", "Number of concepts"},
        {"-count-frequency-percent-bar-chart.png", "Number of distinct texts", "Percent of concepts"},
    };
    // The occurrence charts come first and the distinct-text charts after them, each mode as a
    // distribution followed by percentages. The tests rely on these positions.
    ASSERT_EQ(report->charts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& chart = report->charts[i];
        EXPECT_EQ(chart.parameters.fileName, out("ca") + expected[i].suffix);
        EXPECT_EQ(chart.parameters.xAxisTitle, expected[i].category);
        EXPECT_EQ(chart.parameters.yAxisTitle, expected[i].value);
        EXPECT_EQ(chart.parameters.width, 800);
        EXPECT_EQ(chart.parameters.height, 400);
        EXPECT_EQ(chart.parameters.title, "");
    }
    // Union sums: c1 6, c2 7, c3 3; distinct: c1 3, c2 2, c3 1.
    EXPECT_EQ(report->charts[0].dataset.rowKeys, (std::vector<std::string>{"3", "6", "7"}));
    // Each of the three sums belongs to exactly one concept, so each bar has the height 1.
    EXPECT_EQ(report->charts[0].dataset.values, (std::vector<std::vector<float> >{{1, 1, 1}}));
    EXPECT_EQ(report->charts[2].dataset.rowKeys, (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(report->charts[3].dataset.values.size(), 1u);
    // One concept of three has this value, hence a third in percent.
    EXPECT_NEAR(report->charts[3].dataset.values[0][0], 100.0 / 3, 1e-4);

    // The text documents have the statistics and the tables but no chart.
    std::string text;
    // All text documents are joined, so a chart's title or canvas must be missing from each of
    // them.
    for (const std::string& name : files("", ".txt")) text += readFile(out(name));
    EXPECT_NE(text.find("Concept Frequency Statistics"), std::string::npos);
    EXPECT_NE(text.find("Most Frequent Concepts"), std::string::npos);
    EXPECT_EQ(text.find("Distribution of frequency values"), std::string::npos);
    EXPECT_EQ(text.find("canvas"), std::string::npos);
}

TEST_F(ContentAnalysis, ChartsOfSeveralNodeSetsKeepTheirOwnScripts)
{
    // Authors with frequencies 1 and 3 (each in both texts) draw the two
    // occurrence charts too; the concepts' occurrence charts then take
    // numbered names instead of replacing the authors' scripts.
    parse(kCaSemantic);
    std::vector<Network> networks = {caNetwork("net1", caNames(3), {5, 3, 3}),
                                     caNetwork("net2", caNames(2), {1, 4})};
    for (Network& network : networks) {
        // caNetwork gives the author set a single node without a frequency. It is removed first so
        // that a set of two with frequencies can take its place under the same id.
        network.removeNodeSet(network.getNodeSet(kCaAuthor, true));
        CNodeSet authors(kCaAuthor, 2);
        authors.setNodeId(0, "ann");
        authors.setNodeId(1, "bob");
        authors.addNodeAttribute(0, CAttribute("frequency", AttributeType::NUMBER, true, CData(1.0)));
        authors.addNodeAttribute(1, CAttribute("frequency", AttributeType::NUMBER, true, CData(3.0)));
        network.addNodeSet(authors);
    }
    auto report = run(networks);
    // The authors add two charts and the concepts four. Both authors occur in both texts, so their
    // distinct counts are equal and draw nothing, whereas the concepts' counts are 2, 2 and 1.
    ASSERT_EQ(report->charts.size(), 6u);
    std::set<std::string> names;
    for (const auto& chart : report->charts) names.insert(chart.parameters.fileName);
    // A set keeps equal names once, so a size of 6 means no chart takes over another's file.
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(report->charts[0].parameters.fileName, out("ca") + "-sum-frequency-distribution-bar-chart.png");
    // Summed over the two texts the authors have 1 + 1 = 2 and 3 + 3 = 6.
    EXPECT_EQ(report->charts[0].dataset.rowKeys, (std::vector<std::string>{"2", "6"}));
    EXPECT_EQ(report->charts[2].parameters.fileName,
              out("ca") + "-2-sum-frequency-distribution-bar-chart.png");
    EXPECT_EQ(report->charts[2].dataset.rowKeys, (std::vector<std::string>{"3", "6", "7"}));
    // One script per chart, each with its own labels.
    EXPECT_NE(readFile(out("ca-sum-frequency-distribution-bar-chart.js")).find("labels:['2','6',]"),
              std::string::npos);
    EXPECT_NE(readFile(out("ca-2-sum-frequency-distribution-bar-chart.js")).find("labels:['3','6','7',]"),
              std::string::npos);
    // The numbering applies to a name already taken. The authors drew no distinct-text chart, so
    // the concepts get that name without a number.
    EXPECT_EQ(report->charts[4].parameters.fileName,
              out("ca") + "-count-frequency-distribution-bar-chart.png");
}

TEST_F(ContentAnalysis, OneNetworkWritesTheSingleTextCsv)
{
    parse(kCaSemantic);
    // A single network takes the single-text form, whose table has three columns instead of the
    // five for several texts.
    run({caNetwork("net1", {"x", "y"}, {3, 1}, {{"letter.txt", {}}})});
    EXPECT_NE(readFile(out("ca.html")).find("The text analyzed is: letter.txt"), std::string::npos);
    const auto csvs = files("Concept", ".csv");
    ASSERT_EQ(csvs.size(), 1u);
    const std::string csv = readFile(out(csvs.front()));
    // Only the first line is compared. Its last comma ends the row, as it does in the data rows
    // below: y has 1 of 4 occurrences, 25%.
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "Concept,Number of occurrences in this text,Occurrences as a percent of total concepts,");
    EXPECT_NE(csv.find("y,1,25%,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("x,3,75%,"), std::string::npos) << csv;
}

TEST_F(ContentAnalysis, SeveralNetworksSideBySideCumulativeAndDistinct)
{
    parse(kCaSemantic);
    run({caNetwork("net1", {"x", "y"}, {3, 1}, {{"d1", {}}}),
         caNetwork("net2", {"x", "z"}, {2, 2}, {{"d2", {}}})});
    // Two texts are few enough for the page that sets them side by side, with one group of columns
    // for each network and a total.
    const std::string perText = page("-analysis-per-text-Concept");
    ASSERT_FALSE(perText.empty());
    EXPECT_TRUE(caInOrder(
        perText, {"Concept Nodes per Text", "net1", "net2", "Rank", "Concept", "Frequency", "Total"}))
        << perText;
    EXPECT_NE(page("-cumulative-analysis-Concept").find("Concept Cumulative Text Analysis"),
              std::string::npos);
    EXPECT_NE(page("-distinct-analysis-Concept").find("Concept Distinct Text Analysis"), std::string::npos);
    // The author set gets a page of its own even though its node carries no frequency.
    EXPECT_FALSE(page("-cumulative-analysis-Author").empty());
    const std::string main = readFile(out("ca.html"));
    EXPECT_NE(main.find("Select an analysis:"), std::string::npos);
    EXPECT_NE(main.find("net1, net2"), std::string::npos);
    const auto csvs = files("Concept", ".csv");
    // One table covers all texts, so the number of networks does not change the number of files.
    ASSERT_EQ(csvs.size(), 1u);
    const std::string csv = readFile(out(csvs.front()));
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "Concept,Number of texts occurred in,Percentage of texts occurred in,Number of times occurred,"
              "Percentage of concepts this concept accounts for,");
    // x occurs in both texts, 5 of 8 occurrences.
    EXPECT_NE(csv.find("x,2,100%,5,62.50%,"), std::string::npos) << csv;
    // The node sets other than the concepts get a table of their own only
    // when there are several of them.
    EXPECT_TRUE(files("Author", ".csv").empty());
}

TEST_F(ContentAnalysis, ManyNetworksDropThePerTextPages)
{
    // Six networks are still listed by name on the main page, while eleven are given only as a
    // number. Both are too many for the per-text page.
    for (int count : {6, 11}) {
        parse(kCaSemantic);
        std::vector<Network> networks;
        for (int i = 1; i <= count; ++i) networks.push_back(caNetwork("n" + std::to_string(i), {"x"}, {i}));
        run(networks);
        EXPECT_TRUE(files("per-text", ".html").empty()) << count;
        EXPECT_FALSE(files("cumulative-analysis", ".html").empty()) << count;
        const std::string main = readFile(out("ca.html"));
        // Comparing two truth values checks both directions at once: the phrase has to be there
        // for 11 networks and must be absent for 6.
        EXPECT_EQ(main.find("11 networks") != std::string::npos, count == 11) << count;
        EXPECT_EQ(main.find("n1, n2, n3, n4, n5, n6") != std::string::npos, count == 6) << count;
    }
}

TEST_F(ContentAnalysis, ConceptNamesAreEscapedOnPagesAndQuotedInCsv)
{
    parse(kCaSemantic);
    const std::string markup = "<b>x</b>";
    // Holds a comma and quotes, so a CSV cell with this name only reads back whole if it is quoted
    // and its inner quotes are doubled.
    const std::string quoted = "a,\"b\"";
    run({caNetwork("net1", {markup, quoted, "plain"}, {3, 2, 1}, {{"d1", {}}}),
         caNetwork("net2", {markup, "plain"}, {1, 1}, {{"d2", {}}})});
    int pages = 0;
    for (const std::string& name : files("", ".html")) {
        ++pages;
        const std::string html = readFile(out(name));
        // The raw markup must not show up on any page. The escaped form is required only on pages
        // named after the concepts, since the others need not mention the name.
        EXPECT_EQ(html.find(markup), std::string::npos) << name;
        if (name.find("Concept") != std::string::npos) {
            EXPECT_NE(html.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos) << name;
        }
    }
    // Makes sure the loop above really looked at pages.
    EXPECT_GE(pages, 5);
    const auto csvs = files("Concept", ".csv");
    ASSERT_EQ(csvs.size(), 1u);
    // The table is read by Python's own CSV reader, which undoes the quoting, so the name has to
    // come back exactly as it was given. The row length is 6 for five columns, because the comma
    // at the end of a row opens an empty last cell.
    const std::string cells = test_support::runPython(
        "import csv, sys\nfor row in csv.reader(open(sys.argv[1], newline='')):\n    print(repr(row[0]), "
        "len(row))\n",
        {out(csvs.front())});
    EXPECT_NE(cells.find("'<b>x</b>' 6"), std::string::npos) << cells;
    EXPECT_NE(cells.find("'a,\"b\"' 6"), std::string::npos) << cells;
}

TEST_F(ContentAnalysis, SmallScaleRoadWritesTheSameFiles)
{
    const std::vector<Network> networks = {caNetwork("net1", {"x", "y"}, {3, 1}, {{"d1", {}}}),
                                           caNetwork("net2", {"x", "z"}, {2, 2}, {{"d2", {}}}),
                                           caNetwork("net3", {"z"}, {4}, {{"d3", {}}})};
    // The files by name, the clock time a page starts with left out.
    const auto snapshot = [&]() {
        // Two runs start at different times, so the time is cut out before the contents are
        // compared. Paths are kept relative to the test folder and subfolders are included, so
        // copied assets are compared too.
        const std::regex startTime("Start time: [^\n<]*");
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path))
            if (entry.is_regular_file())
                contents[entry.path().lexically_relative(dir.path).string()] =
                    std::regex_replace(readFile(entry.path().string()), startTime, "Start time:");
        return contents;
    };
    parse(kCaSemantic);
    run(networks);
    const auto large = snapshot();
    // The folder is emptied between the runs. Otherwise files left by the first would hide one
    // that the second fails to write.
    fs::remove_all(dir.path);
    fs::create_directories(dir.path);

    parse(kCaSemantic);
    // This road holds all networks in memory at once, where the other sees them one at a time.
    NetCacheVec caches(catalogue);
    for (const Network& network : networks) caches.end_insert(network);
    loader = std::make_unique<CountingLoader>(catalogue, 3);
    CaReport report(catalogue, *script);
    report.streamManager = &manager;
    report.scriptLoader = loader.get();
    report.reportAssetFolder = VELK_REPORT_ASSETS_DIR;
    // generate() takes the place of the open, append and close calls, so none of them is made
    // here.
    report.generate(caches);
    manager.clear();
    const auto small = snapshot();
    // Guards against two runs that agree only because they wrote next to nothing.
    EXPECT_GT(large.size(), 8u);
    // Equal sizes, plus finding each file of the first run in the second, mean that the two sets
    // of names are the same.
    ASSERT_EQ(small.size(), large.size());
    for (const auto& file : large) {
        const auto other = small.find(file.first);
        ASSERT_NE(other, small.end()) << file.first;
        EXPECT_EQ(other->second, file.second) << file.first;
    }
}

TEST_F(ContentAnalysis, DynetmlFormatReturnsTheUnionNetwork)
{
    parse(kCaSemantic, {"dynetml"});
    auto report = run({caNetwork("net1", {"x", "y"}, {3, 1}), caNetwork("net2", {"y", "z"}, {2, 2})});
    // With this format the result is a network kept in the report rather than a page. The two
    // inputs are merged into one.
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    const Network& merged = report->outputNetworks[0];
    const auto concepts = merged.getNodeSet(kCaConcept, true);
    EXPECT_EQ(concepts->nodeIds.size(), 3u);
    // y's occurrences summed over the two texts.
    EXPECT_EQ(velk::attributes::getDoubleValue(*concepts, concepts->nodeIndex("y"), "frequency", 0), 3.0);
}

TEST_F(ContentAnalysis, WithoutSemanticParametersNothingIsFrequent)
{
    // The nodes do carry frequencies, but no parameter says which node set holds the concepts, so
    // the report has nothing to count.
    parse("");
    run({caNetwork("net1", {"x", "y"}, {3, 1})});
    EXPECT_NE(
        readFile(out("ca.html"))
            .find("The input networks do not contain any node frequency information, and therefore nothing "
                  "can be computed for the report."),
        std::string::npos);
}

// ---------------------------------------------------------------- the base

class LorvaneProbe : public CReportLorvane {
public:
    using CReportLorvane::CReportLorvane;
    using CReportLorvane::init;
    // The same name as the report id that parse() writes into the script, so the probe of the base
    // runs on those parameters.
    std::string getReportName() const override { return "contentAnalysis"; }
};

class Lorvane : public ContentAnalysis {
protected:
    std::unique_ptr<LorvaneProbe> take(const std::vector<Network>& networks, const std::string& parameters)
    {
        // Some tests call take() twice with the same file names, so streams left from the previous
        // report are cleared first.
        manager.clear();
        parse(parameters, {"text"});
        auto report = std::make_unique<LorvaneProbe>(catalogue, *script);
        report->streamManager = &manager;
        report->open();
        // The count starts at 0 after open() and has to grow by one for each append.
        EXPECT_EQ(report->getNumberOfNetworks(), 0);
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        EXPECT_EQ(report->getNumberOfNetworks(), static_cast<int>(networks.size()));
        // The qualified name runs the base class's own close, whatever a derived class may
        // override.
        report->CReportLorvane::close();
        return report;
    }
    // The section is passed as a pointer to a member function, so one helper prints any section
    // that takes just a stream. The call happens after take() has closed the report, when the
    // totals are complete.
    static std::string print(LorvaneProbe& report, void (CReportLorvane::*section)(velk::utils::OutStream&),
                             bool paragraphs = false)
    {
        // CSV rows: no cell is cut to its column's width (paragraphs are
        // left out there; `paragraphs` prints on a text stream instead).
        std::ostringstream text;
        std::unique_ptr<velk::utils::OutStream> stream;
        if (paragraphs)
            stream = std::make_unique<velk::utils::OutStream>(text);
        else
            stream = std::make_unique<velk::utils::OutCsvStream>(text);
        (report.*section)(*stream);
        return text.str();
    }
};

TEST_F(Lorvane, ParametersFillTheExtractionScript)
{
    auto report = take(
        {caNetwork("net1", {"x"}, {2})},
        "<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
        "<documentNodeset type='resource' id='Docs'/><authorNodeset type='agent' id='Author'/>"
        "<semanticSharedDocumentGraph id='Sem'/><conceptByDocumentGraph id='Usage'/>"
        "<conceptByAuthorGraph id='Writers'/><conceptFrequency computeFromNetwork='Yes' attributeId='hits'/>"
        "</semanticAnalysis><returnSemanticNetwork/>");
    // Each element of the parameters fills one id of the script, and different names are used so
    // that two ids exchanged by mistake would show.
    const auto& s = report->extractionScript;
    EXPECT_EQ(std::string(s.conceptNodesetId.id), "Concept");
    EXPECT_EQ(std::string(s.textNodesetId.id), "Docs");
    EXPECT_EQ(std::string(s.textNodesetId.type), "resource");
    EXPECT_EQ(std::string(s.authorNodesetId.id), "Author");
    EXPECT_EQ(std::string(s.semanticGraphId.id), "Sem");
    EXPECT_EQ(std::string(s.frequencyGraphId.id), "Usage");
    EXPECT_EQ(std::string(s.frequencyAuthorGraphId.id), "Writers");
    EXPECT_TRUE(s.computeFromNetwork);
    // The switch has to reach both working networks as well as the script, since frequencies are
    // taken from each text and from the union.
    EXPECT_TRUE(report->unionNetwork.computeFromNetwork);
    EXPECT_TRUE(report->currentNetwork.computeFromNetwork);
    // The attribute is not read when the graph gives the frequencies.
    EXPECT_EQ(s.frequencyAttributeId, "frequency");
    EXPECT_EQ(report->frequencyAttributeId, "frequency");
    // The step is called by hand: after it there is exactly one output network, so closing the
    // base has not returned it already.
    report->returnSemanticNetwork();
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    EXPECT_EQ(report->outputNetworks[0].id, "Union Semantic Network");
    const std::string section = print(*report, &CReportLorvane::printSemanticInputParameters);
    EXPECT_NE(section.find("Computed as concept node degree in network: Usage"), std::string::npos)
        << section;
    EXPECT_NE(section.find("Semantic network (shared documents)"), std::string::npos);

    // The opposite case: without computeFromNetwork the named attribute is used, and without the
    // returnSemanticNetwork element no network is to be returned.
    auto plain = take({caNetwork("net1", {"x"}, {2})},
                      "<semanticAnalysis><conceptFrequency attributeId='hits'/></semanticAnalysis>");
    EXPECT_FALSE(plain->extractionScript.computeFromNetwork);
    EXPECT_EQ(plain->frequencyAttributeId, "hits");
    EXPECT_FALSE(plain->returnNetwork);
    const std::string none = print(*plain, &CReportLorvane::printSemanticInputParameters);
    EXPECT_NE(none.find("None specified"), std::string::npos);
    EXPECT_NE(none.find("Read from concept attribute: hits"), std::string::npos);

    // No network is passed, so the message can only come from the parameters.
    EXPECT_EQ(caught([&] { take({}, "<sourceAnalysis><source/></sourceAnalysis>"); }),
              "<source> has no attribute: id");
}

TEST_F(Lorvane, SourceAnalysisKeepsTheListedTexts)
{
    // The sources are named after the texts and not after the networks: "doc2" is the source
    // inside net2. An id that matches no text is no error and is not counted.
    auto report =
        take({caNetwork("net1", {"x", "y"}, {3, 2}, {{"doc1", {}}}),
              caNetwork("net2", {"y"}, {4}, {{"doc2", {}}})},
             kCaSemantic + "<sourceAnalysis><source id='doc2'/><source id='elsewhere'/></sourceAnalysis>");
    EXPECT_EQ(report->getSourceAnalysisCount(), 1);
    ASSERT_EQ(report->sourceFrequencies.size(), 1u);
    const ConceptFrequencies& list = report->sourceFrequencies[0];
    EXPECT_EQ(list.networkId, "doc2");
    ASSERT_EQ(list.frequencies.size(), 1u);
    EXPECT_EQ(list.frequencies[0].concept, "y");
    EXPECT_EQ(list.frequencies[0].count, 1);
    // Only the 4 occurrences in doc2 count. The 2 that y has in doc1 would make it 6.
    EXPECT_EQ(list.frequencies[0].sum, 4);
    // The running totals stay empty when texts are selected, and the total list comes from the
    // selected ones, here the single concept y.
    EXPECT_TRUE(report->totalFrequenciesMap.frequencies.empty());
    EXPECT_EQ(report->totalFrequencies.frequencies.size(), 1u);
}

TEST_F(Lorvane, TotalsInFirstAppearanceOrder)
{
    std::vector<ConceptFrequencies> lists(2);
    // Each entry is a concept, its count and its sum. b is in both lists and adds up to 1 + 2 = 3
    // and 3 + 2 = 5. It stays first because that is where it is first met, so the result is b, a,
    // c and not sorted.
    lists[0].frequencies = {{"b", 1, 3}, {"a", 2, 1}};
    lists[1].frequencies = {{"c", 1, 1}, {"b", 2, 2}};
    ConceptFrequencies total;
    total.networkId = "kept";
    total.mode = ConceptFrequencies::COUNT;
    // The target starts out filled to show that old entries are dropped, while its network id and
    // mode are left as they were.
    total.frequencies = {{"stale", 9, 9}};
    CReportLorvane::computeTotalFrequencies(lists, total);
    ASSERT_EQ(total.frequencies.size(), 3u);
    EXPECT_EQ(total.frequencies[0].concept, "b");
    EXPECT_EQ(total.frequencies[0].count, 3);
    EXPECT_EQ(total.frequencies[0].sum, 5);
    EXPECT_EQ(total.frequencies[1].concept, "a");
    EXPECT_EQ(total.frequencies[2].concept, "c");
    EXPECT_EQ(total.networkId, "kept");
    EXPECT_EQ(total.mode, ConceptFrequencies::COUNT);
}

// The order matters to the test below, which changes the first entry and removes the last.
const std::vector<std::pair<std::string, std::string> > kCaStatistics = {
    {"Number of Words", "120"},
    {"Number of Sentences", "10"},
    {"Number of Characters", "600"},
    {"Number of Clauses", "14"},
    {"Average Words per Sentence", "12"}};

TEST_F(Lorvane, TextStatisticsOfOneAndOfSeveralSources)
{
    auto stats = kCaStatistics;
    // A text value is a processing setting and not a statistic, so this one attribute fills the
    // other section.
    stats.emplace_back("Language", "English");
    auto one = take({caNetwork("net1", {"x"}, {1}, {{"doc1", stats}})}, kCaSemantic);
    std::string section = print(*one, &CReportLorvane::printTextStatistics);
    EXPECT_NE(section.find("Value"), std::string::npos);
    // One source needs just a value column. The spread is shown only from two sources on.
    EXPECT_EQ(section.find("Std.dev"), std::string::npos);
    EXPECT_NE(section.find("Number of Words,120,"), std::string::npos) << section;
    section = print(*one, &CReportLorvane::printTextProcessingSettings);
    EXPECT_NE(section.find("Setting Name,Value,\n"), std::string::npos) << section;
    EXPECT_NE(section.find("Language,English,"), std::string::npos) << section;

    auto second = kCaStatistics;
    // Changes the word count, the first entry, so the two texts differ in exactly one statistic
    // that both have.
    second[0].second = "80";
    second.pop_back();  // no average here
    auto two = take({caNetwork("net1", {"x"}, {1}, {{"doc1", kCaStatistics}}),
                     caNetwork("net2", {"x"}, {1}, {{"doc2", second}})},
                    kCaSemantic);
    section = print(*two, &CReportLorvane::printTextStatistics);
    EXPECT_NE(section.find("Description,Minimum,Maximum,Average,Std.dev,"), std::string::npos) << section;
    // Words 120 and 80: mean 100, population deviation 20.
    EXPECT_NE(section.find("Number of Words,80,120,100,20,"), std::string::npos) << section;
    // Present in one source only: its value three times and deviation 0.
    EXPECT_NE(section.find("Average Words per Sentence,12,12,12,0,"), std::string::npos) << section;
    // The sentence is a paragraph, which a CSV stream leaves out, so this section is printed on a
    // text stream. The sources here hold only numbers and therefore no settings.
    section = print(*two, &CReportLorvane::printTextProcessingSettings, true);
    EXPECT_NE(section.find("There are no text processing settings."), std::string::npos) << section;

    // Without any source the section prints nothing at all, not even a heading.
    EXPECT_EQ(
        print(*take({caNetwork("net1", {"x"}, {1})}, kCaSemantic), &CReportLorvane::printTextStatistics), "");
}

TEST_F(Lorvane, DeleteListsAreListedUpToElevenFiles)
{
    // A list of pairs rather than a map, because the same attribute name is repeated once for each
    // file.
    std::vector<std::pair<std::string, std::string> > attributes;
    for (int i = 1; i <= 13; ++i)
        attributes.emplace_back("Deletion_DeleteListFile", "list" + std::to_string(i) + ".txt");
    auto report = take({caNetwork("net1", {"x"}, {1}, {{"doc1", attributes}})}, kCaSemantic);
    const std::string section = print(*report, &CReportLorvane::printTextProcessingSettings);
    EXPECT_NE(section.find("Delete lists applied"), std::string::npos) << section;
    // Eleven names are written out and the rest is summed up by the total, 13, so list12 and
    // list13 are not named.
    EXPECT_NE(section.find("list11.txt, ...(13 total)"), std::string::npos) << section;
    // The files keep the order in which they were added. Sorted as text, list10.txt would come
    // before list2.txt.
    EXPECT_NE(section.find("list1.txt, list2.txt"), std::string::npos) << section;
    EXPECT_EQ(section.find("list12.txt"), std::string::npos) << section;
}

}  // namespace
