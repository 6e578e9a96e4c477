// The communicative-power report: its tail parameter and the tails (the
// standard deviation against NumPy at test time), the concept classes from
// hand-set values, the three measures on hand-worked semantic graphs and on
// random ones (weighted degree against NetworkX, betweenness within two
// links against python-igraph, both at test time), the per-author values,
// the t-test data, the concept-analysis sections and the documents and CSV
// file as the large-scale road of velk drives the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/reports/communicative_power/velkreports_communicative_power.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

using CptPower = CReportCommunicativePower;
using CptView = velk::semantic::SemanticNetwork<velk::semantic::SemanticNet>;

// Type and id both have to match the nodes in the semanticAnalysis parameters below. If they drift
// apart, the report's extraction would look for node sets that cptNetwork() does not create.
const kvr::NodeSetID kCptConcept(kvr::NodeSetType("knowledge"), "Concept");
const kvr::NodeSetID kCptAuthor(kvr::NodeSetType("agent"), "Author");

// Graph and node set ids repeat the literals used in cptNetwork(). The parameters, not the
// network, decide which analyses run: a network may hold a semantic graph that the script does not
// ask for.
const std::string kCptSemantic =
    "<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
    "<authorNodeset type='agent' id='Author'/><semanticSharedDocumentGraph id='Semantic Network'/>"
    "<conceptByAuthorGraph id='Concept x Author'/></semanticAnalysis>";
// The same without the semantic graph.
const std::string kCptNoGraph =
    "<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
    "<authorNodeset type='agent' id='Author'/><conceptByAuthorGraph id='Concept x Author'/></semanticAnalysis>";

// Serves two graphs: from and to are both concepts in the semantic graph, while in the usage graph
// from is a concept and to an author.
struct CptLink {
    int from;
    int to;
    float value;
};

// A text network: concepts with their "frequency" sums, the semantic graph
// (undirected when asked: both directions stored) and the concept x author
// graph.
Network cptNetwork(const std::string& id, const std::vector<std::string>& concepts, const std::vector<int>& sums,
                   const std::vector<CptLink>& links, const std::vector<std::string>& authors = {},
                   const std::vector<CptLink>& uses = {}, bool undirected = true)
{
    // Both node sets are created even with empty name lists, so a network "without authors" has an
    // Author set of size 0 and not a missing one.
    Network network = makeNetwork(id, {{kCptConcept, concepts}, {kCptAuthor, authors}});
    auto nodes = network.getNodeSet(kCptConcept, true);
    // sums is indexed by concept, so it must be at least as long as the concept list. The
    // attribute name "frequency" is the one under which the report finds its frequency measure;
    // negative sums are allowed and used in the tests.
    for (std::size_t i = 0; i < concepts.size(); ++i)
        nodes->addNodeAttribute(static_cast<int>(i), CAttribute("frequency", AttributeType::NUMBER, true,
                                                                CData(double(sums[i]))));
    auto semantic = network.addGraph(kvr::GraphID(kCptConcept, kCptConcept, "Semantic Network"));
    // The symmetric flag must agree with the links stored below, which go in both directions when
    // it is set. With no diagonal, a node has at most n - 1 neighbours, the count on which the
    // expected degree scale rests.
    semantic->matrixProperties.symmetric = undirected;
    semantic->matrixProperties.diagonal = false;
    for (const CptLink& l : links) {
        // atWithInsertion() makes the cell, starting from 0, if it is not there yet and returns a
        // reference to it. A repeated pair in links therefore overwrites the earlier value instead
        // of adding to it.
        semantic->atWithInsertion(l.from, l.to, 0.0f) = l.value;
        if (undirected) semantic->atWithInsertion(l.to, l.from, 0.0f) = l.value;
    }
    // The usage graph is added even when uses is empty. Tests without author links thus meet a
    // graph with no cells, which must give no per-author values.
    auto usage = network.addGraph(kvr::GraphID(kCptConcept, kCptAuthor, "Concept x Author"));
    for (const CptLink& u : uses) usage->atWithInsertion(u.from, u.to, 0.0f) = u.value;
    return network;
}

// Keeps the settings of every histogram the report asks for and marks its
// place with a fragment of markup.
class CptReport : public CptPower {
public:
    using CptPower::CReportCommunicativePower;
    // Replaces the drawing of an image, so the tests need no plotting and can inspect titles, file
    // names and values. The fragment goes out through printMarkup(), so the test can later check
    // that the page holds it unescaped.
    bool createHtmlHistogram(const std::vector<float>& values, const velk::reports::HistogramParameters& parameters,
                             velk::utils::OutStream& stream) override
    {
        histograms.push_back(parameters);
        histogramValues.push_back(values);
        stream.printMarkup("<span class='cpt-histogram'>" + parameters.title + "</span>");
        return true;
    }
    // Runs parallel to histogramValues: entry i of both belongs to the same call, in the order in
    // which the report asked.
    std::vector<velk::reports::HistogramParameters> histograms;
    std::vector<std::vector<float> > histogramValues;
};

class CommunicativePower : public ReportFixture {
protected:
    // Must come before make(), which builds the report from the parsed script. The file stem is
    // the same "cp" for each call, so a second parse in a test writes over the earlier output.
    void parse(const std::string& parameters, const std::vector<std::string>& formats = {"html", "text", "csv"})
    {
        std::string xml = "<report id='communicativePower' filename='" + out("cp") + "'><formats>";
        for (const std::string& f : formats) xml += "<format>" + f + "</format>";
        parseScript(xml + "</formats><parameters>" + parameters + "</parameters></report>");
    }
    std::unique_ptr<CptReport> make(int networks = 1)
    {
        // The report keeps a raw pointer to the loader, so the fixture owns it. A later make()
        // replaces the loader and leaves an earlier report pointing at a destroyed one; be done
        // with the first report before building the next.
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<CptReport>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
        return report;
    }
    // The large-scale road: open, one append per network, close.
    std::unique_ptr<CptReport> run(const std::vector<Network>& networks)
    {
        // The loader is told the number of networks before open(), and the same number is then
        // appended. An empty list is allowed and goes straight from open() to close().
        auto report = make(static_cast<int>(networks.size()));
        report->open();
        for (const Network& network : networks) {
            // The cache lives for one append only. Whatever the report needs at close() it must
            // have taken over into its own bundles by then.
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        report->close();
        // Tests read the written files after run() returns, so the streams are given up here and
        // not left to the end of the test.
        manager.clear();
        return report;
    }
    std::unique_ptr<CountingLoader> loader;
};

// ---------------------------------------------------------------- bundles by hand

CptPower::Measures cptBundle(const std::string& name, const std::vector<float>& d, const std::vector<float>& b,
                       const std::vector<float>& f, double low = 1, double high = 2)
{
    // With the default tails of 1 and 2, a value of 0 is low, 3 is high and 1.5 is neither, which
    // lets tests spell out a class pattern directly. computeTails() is not called, so the tails
    // stay as given.
    CptPower::Measures m;
    m.name = name;
    // The number of concepts follows the connectivity values alone. The other two lists may be
    // shorter, which is how a bundle with missing values is made on purpose. Names are the
    // bundle's name plus the index, such as "m99".
    m.concepts = CNodeSet(kCptConcept, static_cast<int>(d.size()));
    for (std::size_t i = 0; i < d.size(); ++i) m.concepts.setNodeId(static_cast<int>(i), name + std::to_string(i));
    const std::pair<CptPower::Measure*, const std::vector<float>*> parts[] = {
        {&m.connectivity, &d}, {&m.evokability, &b}, {&m.frequency, &f}};
    for (const auto& part : parts) {
        part.first->value.nodeLevel = *part.second;
        part.first->value.nodeset = kCptConcept;
        part.first->low = low;
        part.first->high = high;
    }
    return m;
}

// Runs one section printer against a CSV stream in memory, so a single table can be checked cell
// by cell without a whole report being opened and closed.
std::string cptCsv(const std::function<void(velk::utils::OutStream&)>& print)
{
    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    print(csv);
    return text.str();
}

// The same for plain text, passed through flatText() so that a sentence can be searched for as one
// string wherever the stream broke or padded it.
std::string cptText(const std::function<void(velk::utils::OutStream&)>& print)
{
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    print(stream);
    return flatText(text.str());
}

// The CSV lines without their leading indentation fields.
std::vector<std::string> cptLines(const std::string& csv)
{
    std::vector<std::string> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        // A line such as ",,Symbol,1," becomes "Symbol,1,", and one of commas alone becomes an
        // empty string, so it still counts as a line. Empty cells at the start of a table row go
        // the same way; the rows checked here begin with a rank or a name.
        const std::size_t start = line.find_first_not_of(',');
        lines.push_back(start == std::string::npos ? std::string() : line.substr(start));
    }
    return lines;
}

bool cptHasLineStarting(const std::string& csv, const std::string& prefix)
{
    // rfind() with position 0 can match at the start only, so this tests for a prefix and does not
    // scan the line.
    for (const std::string& line : cptLines(csv))
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// ---------------------------------------------------------------- tails and parameter

TEST(CommunicativePowerTails, PercentileAndStandardDeviationCuts)
{
    CptPower::Measure m;
    // Shuffled on purpose: the percentile cut counts from both ends of the sorted values 1 to 10.
    // With k = 2 the low tail is the third smallest, 3, and the high tail the third largest, 8.
    m.value.nodeLevel = {7, 3, 9, 1, 4, 8, 2, 6, 10, 5};
    m.computeTails(CptPower::PERCENTILE, 1);  // k = 0
    EXPECT_EQ(m.low, 1);
    EXPECT_EQ(m.high, 10);
    m.computeTails(CptPower::PERCENTILE, 10);  // k = ceil(1) - 1 = 0
    EXPECT_EQ(m.low, 1);
    m.computeTails(CptPower::PERCENTILE, 25);  // k = ceil(2.5) - 1 = 2
    EXPECT_EQ(m.low, 3);
    EXPECT_EQ(m.high, 8);

    m.value.nodeLevel = {5, 1, 4, 2, 3};
    m.computeTails(CptPower::PERCENTILE, 50);  // k = 2: both the median
    EXPECT_EQ(m.low, 3);
    EXPECT_EQ(m.high, 3);
    // A multiple of 0 puts both tails on the mean, here (5 + 1 + 4 + 2 + 3) / 5 = 3, the same as
    // the median cut just above.
    m.computeTails(CptPower::MEAN_STDDEV_MULTIPLE, 0);
    EXPECT_DOUBLE_EQ(m.low, 3);
    EXPECT_DOUBLE_EQ(m.high, 3);

    // Mean minus and plus NumPy's population standard deviation.
    m.value.nodeLevel = {0.5f, 2, 7.25f, 3, 11, 4};
    // numpy.std() divides by n by default, so this pins the population form; the sample form with
    // n - 1 would give wider tails. repr() keeps all digits, which the tolerance of 1e-9 needs.
    const double deviation =
        std::stod(test_support::runPython("import numpy\nprint(repr(float(numpy.std([0.5, 2, 7.25, 3, 11, 4]))))\n"));
    m.computeTails(CptPower::MEAN_STDDEV_MULTIPLE, 1);
    const double mean = (0.5 + 2 + 7.25 + 3 + 11 + 4) / 6;
    EXPECT_NEAR(m.low, mean - deviation, 1e-9);
    EXPECT_NEAR(m.high, mean + deviation, 1e-9);
    m.computeTails(CptPower::MEAN_STDDEV_MULTIPLE, 2);
    EXPECT_NEAR(m.high, mean + 2 * deviation, 1e-9);

    // No values: nothing changes, whatever the method.
    CptPower::Measure empty;
    // Both the method 9 and the value 200 would be refused for a measure with values. Getting
    // through without an exception shows that the empty case returns before either is checked.
    empty.low = -4;
    empty.high = 4;
    empty.computeTails(static_cast<CptPower::ETailMethod>(9), 200);
    EXPECT_EQ(empty.low, -4);
    EXPECT_EQ(empty.high, 4);

    EXPECT_EQ(caught([&] { m.computeTails(static_cast<CptPower::ETailMethod>(3), 1); }), "Unrecognized tail method.");
    // 0 and 100 lie just outside the valid range of 1 to 99. 4294967293 is 2^32 - 3, what a -3
    // becomes as a 32-bit unsigned number, and it must be refused like any other value that is too
    // large.
    for (unsigned bad : {0u, 100u, 4294967293u})
        EXPECT_EQ(caught([&] { m.computeTails(CptPower::PERCENTILE, bad); }),
                  "Invalid percentile: must be within 1 and 99.")
            << bad;
    // A value on a tail belongs to it.
    m.value.nodeLevel = {1, 2, 3};
    // The tails are inclusive on both sides: 1 counts as low and 3 as high, while 2 is neither.
    // Constant measures depend on this, because their values lie exactly on both tails.
    m.low = 1;
    m.high = 3;
    EXPECT_TRUE(m.lo(0));
    EXPECT_FALSE(m.lo(1));
    EXPECT_TRUE(m.hi(2));
    EXPECT_FALSE(m.hi(1));
}

// Reading the parameter and checking its range happen at different times. open() refuses unknown
// methods, a missing value and numbers that do not fit; a percentile outside 1 to 99 gets through
// open() and fails at the first append().
TEST_F(CommunicativePower, TailParameterAsOneTable)
{
    struct Case {
        std::string element;
        std::string error;  // at open, or empty
        CptPower::ETailMethod method;
        unsigned value;
    };
    // Fractions are cut off (2.7 becomes 2) and negative numbers wrap around (-3 becomes
    // 4294967293). Method names are case-sensitive, so "Percentile" is unknown. Without the
    // element the tails are one standard deviation around the mean.
    const Case cases[] = {
        {"", "", CptPower::MEAN_STDDEV_MULTIPLE, 1},
        {"<tailMethod method='percentile' value='25'/>", "", CptPower::PERCENTILE, 25},
        {"<tailMethod method='meanStddevMultiple' value='2.7'/>", "", CptPower::MEAN_STDDEV_MULTIPLE, 2},
        {"<tailMethod method='meanStddevMultiple' value='-3'/>", "", CptPower::MEAN_STDDEV_MULTIPLE, 4294967293u},
        {"<tailMethod method='percentile' value='-3'/>", "", CptPower::PERCENTILE, 4294967293u},
        {"<tailMethod method='percentile' value='0'/>", "", CptPower::PERCENTILE, 0},
        {"<tailMethod method='percentile' value='100'/>", "", CptPower::PERCENTILE, 100},
        {"<tailMethod method='percentile' value='nan'/>", "Invalid tail value: nan", CptPower::PERCENTILE, 0},
        {"<tailMethod method='percentile' value='1e300'/>", "Invalid tail value: 1e300", CptPower::PERCENTILE, 0},
        {"<tailMethod method='Percentile' value='10'/>", "Unrecognized tail method", CptPower::PERCENTILE, 0},
        {"<tailMethod value='10'/>", "Unrecognized tail method", CptPower::PERCENTILE, 0},
        {"<tailMethod method='percentile'/>", "<tailMethod> has no attribute: value", CptPower::PERCENTILE, 0},
    };
    for (const Case& c : cases) {
        parse(kCptSemantic + c.element, {"text"});
        auto report = make();
        const std::string error = caught([&] { report->open(); });
        // Where an error is expected, nothing has been measured yet. The manager is cleared before
        // going on, because the next case opens a report with the same file name.
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error) << c.element;
            manager.clear();
            continue;
        }
        ASSERT_EQ(error, "(no exception)") << c.element;
        EXPECT_EQ(report->tailMethod, c.method) << c.element;
        EXPECT_EQ(report->tailValue, c.value) << c.element;
        // A percentile outside 1..99 is refused when the first network is
        // measured.
        CNetCache cache(catalogue, cptNetwork("net1", {"a", "b"}, {1, 2}, {{0, 1, 1}}));
        // The limit applies to percentiles only: the wrapped 4294967293 is accepted as a multiple
        // of the standard deviation and refused as a percentile.
        const bool refused = c.method == CptPower::PERCENTILE && (c.value < 1 || c.value > 99);
        EXPECT_EQ(caught([&] { report->append(cache); }),
                  refused ? "Invalid percentile: must be within 1 and 99." : "(no exception)")
            << c.element;
        manager.clear();
    }
}

// ---------------------------------------------------------------- classes

TEST(CommunicativePowerClasses, EachPatternAndItsScore)
{
    // Tails low 1 and high 2 everywhere: 0 is low, 3 is high, 1.5 between.
    struct Case {
        float d, b, f;
        CptPower::EConceptClass expected;
    };
    // Values stand in the order connectivity, evokability, frequency. The first eight rows cover
    // the eight high and low combinations, each with its own class; the last three put one value
    // between the tails, which rules out every class.
    const Case cases[] = {
        {3, 3, 3, CptPower::SYMBOL},      {3, 3, 0, CptPower::PLACEHOLDER}, {3, 0, 3, CptPower::STEREOTYPE},
        {0, 3, 3, CptPower::EMBLEM},      {3, 0, 0, CptPower::ALLUSION},    {0, 3, 0, CptPower::BUZZWORD},
        {0, 0, 3, CptPower::FACTOID},     {0, 0, 0, CptPower::ORDINARY_WORD}, {0, 0, 1.5f, CptPower::NO_CLASS},
        {1.5f, 0, 0, CptPower::NO_CLASS}, {3, 1.5f, 3, CptPower::NO_CLASS},
    };
    for (const Case& c : cases) {
        CptPower::Measures m = cptBundle("n", {c.d}, {c.b}, {c.f});
        // The score is the mean of the three values, each divided by its scale, and a scale of 0
        // means the value is taken undivided. For 3, 3, 3 this gives (3/6 + 3 + 3/4) / 3 = 1.4167.
        m.connectivity.value.nodeLevelScale = 6;
        m.evokability.value.nodeLevelScale = 0;  // the raw value
        m.frequency.value.nodeLevelScale = 4;
        // Starts from a real class and an impossible score, so the checks can see that both
        // outputs are written, even when the function returns false for NO_CLASS.
        CptPower::EConceptClass cls = CptPower::SYMBOL;
        float score = -1;
        EXPECT_EQ(CptPower::classifyConcept(0, m, cls, score), c.expected != CptPower::NO_CLASS) << c.d << c.b << c.f;
        EXPECT_EQ(cls, c.expected) << c.d << " " << c.b << " " << c.f;
        EXPECT_FLOAT_EQ(score, (c.d / 6.0f + c.b + c.f / 4.0f) / 3.0f);
    }
    // A number outside the enumeration maps to "None" as well, so the name lookup must not use the
    // value as an index without checking it.
    const std::pair<CptPower::EConceptClass, std::string> names[] = {
        {CptPower::SYMBOL, "Symbol"},        {CptPower::ORDINARY_WORD, "Ordinary Word"}, {CptPower::NO_CLASS, "None"},
        {CptPower::BUZZWORD, "Buzzword"},    {static_cast<CptPower::EConceptClass>(-2), "None"}};
    for (const auto& n : names) EXPECT_EQ(CptPower::getConceptClass(n.first).first, n.second);
    EXPECT_EQ(CptPower::getConceptClass(CptPower::ORDINARY_WORD).second,
              "Ordinary (low connections, low evokability, low frequency)");
}

TEST(CommunicativePowerClasses, ConstantMeasuresIndicesAndOrder)
{
    // Constant measures: both tails at the value, the low branches first.
    CptPower::Measures constant = cptBundle("c", {2, 2, 2}, {5, 5, 5}, {1, 1, 1});
    // The deviation of equal values is 0, so low and high both fall on the value and each concept
    // is low and high at once. The result, one entry for ORDINARY_WORD, shows that low is tested
    // first.
    for (CptPower::Measure* m : {&constant.connectivity, &constant.evokability, &constant.frequency})
        m->computeTails(CptPower::MEAN_STDDEV_MULTIPLE, 1);
    CptPower::ConceptClassMap classes;
    CptPower::createConceptClassMap(constant, classes);
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_EQ(classes.count(CptPower::ORDINARY_WORD), 1u);
    // Three equal scores: all in the class, in ascending index order.
    std::vector<int> order;
    for (const CptPower::Concept& c : classes[CptPower::ORDINARY_WORD]) order.push_back(c.index);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    // Descending score before index.
    CptPower::Measures ranked = cptBundle("r", {0, 0.5f, 0, 0.5f}, {0, 0, 0, 0}, {0, 0, 0.25f, 0.5f});
    // All values lie on the low side, so the four concepts share a class and differ in score
    // alone. The sums are 0, 0.5, 0.25 and 1 for indices 0 to 3, hence the order 3, 1, 2, 0. The
    // map still held the earlier bundle's entries, so it must be emptied before it is filled.
    CptPower::createConceptClassMap(ranked, classes);
    order.clear();
    for (const CptPower::Concept& c : classes[CptPower::ORDINARY_WORD]) order.push_back(c.index);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));

    // An index at or beyond the values (or negative) leaves the outputs alone.
    for (int index : {4, 5, -1}) {
        // Four values make 4 the first index past the end. The outputs are preset to EMBLEM and 7
        // to tell this case from the one further down, where the index is valid but a value is
        // missing and both outputs are overwritten.
        CptPower::EConceptClass cls = CptPower::EMBLEM;
        float score = 7;
        EXPECT_FALSE(CptPower::classifyConcept(index, ranked, cls, score)) << index;
        EXPECT_EQ(cls, CptPower::EMBLEM);
        EXPECT_EQ(score, 7);
    }
    // Fewer evokability values than connectivity values: no class, score 0.
    CptPower::Measures shorter = cptBundle("s", {0, 0}, {0}, {0, 0});
    CptPower::EConceptClass cls = CptPower::EMBLEM;
    float score = 7;
    EXPECT_FALSE(CptPower::classifyConcept(1, shorter, cls, score));
    EXPECT_EQ(cls, CptPower::NO_CLASS);
    EXPECT_EQ(score, 0);
    // Printed with empty cells for the missing values, score 0 and "None".
    const std::string row = cptCsv([&](velk::utils::OutStream& s) { CptPower::printMeasuresClassification(shorter, 1, s); });
    // Each measure takes two cells, scaled and unscaled. The middle pair stays empty because
    // evokability has no second value, so the columns after it keep their places.
    EXPECT_EQ(row, "s1,0,0,,,0,0,0,None,\n");
}

// ---------------------------------------------------------------- measures

TEST(CommunicativePowerTtest, BinomialAndStatisticsData)
{
    // Class membership is treated as a yes or no draw: with 3 of 10 concepts in a class, the mean
    // is 3 and the variance 10 x 0.3 x 0.7 = 2.1.
    const CMeansTest::Data ten = CptPower::createBinomialMeansTestData(10, 3);
    EXPECT_EQ(ten.count, 10);
    EXPECT_FLOAT_EQ(ten.mean, 3);
    EXPECT_FLOAT_EQ(ten.variance, 2.1f);
    // With no concepts the share 0/0 is undefined, so the function must return zeros and not let a
    // NaN reach the t-test.
    const CMeansTest::Data none = CptPower::createBinomialMeansTestData(0, 0);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.mean, 0);
    EXPECT_EQ(none.variance, 0);
    // The mean is 3 and the squared distances are 4, 1, 0 and 9, so the variance is 14 / 4 = 3.5.
    // Dividing by n - 1 would give 4.67, so this fixes the population form.
    const CStatisticsT<float> statistics(std::vector<float>{1, 2, 3, 6});
    const CMeansTest::Data data = CptPower::createMeansTestData(statistics);
    EXPECT_EQ(data.count, 4);
    EXPECT_FLOAT_EQ(data.mean, 3);
    EXPECT_FLOAT_EQ(data.variance, 3.5f);

    // A class empty in both networks: N = 0, no test.
    const CptPower::Measures a = cptBundle("a", {0}, {0}, {0});
    const std::string text = cptCsv([&](velk::utils::OutStream& s) { CptPower::printTtest(a, {}, a, {}, s); });
    EXPECT_EQ(text, "The t-test could not be computed.,\n");
    // Two samples the table can read: 10 names, 8 against 2 in the class.
    const std::string tested = cptCsv([&](velk::utils::OutStream& s) {
        CptPower::printTtest("size", CptPower::createBinomialMeansTestData(10, 8), CptPower::createBinomialMeansTestData(10, 2), s);
    });
    // The row holds the name, then the verdict, and further on 18, the degrees of freedom of two
    // samples of 10 (10 + 10 - 2). The statistic itself is not compared.
    EXPECT_EQ(tested.rfind("size,Yes,", 0), 0u) << tested;
    EXPECT_NE(tested.find(",18,"), std::string::npos) << tested;
}

TEST(CommunicativePowerAuthors, WeightedInDegreeOfConceptValues)
{
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
    // Three concepts x two authors: ann uses c0 twice and c1 once, bob c1
    // three times and c2 once.
    Graph graph(3, 2);
    graph.atWithInsertion(0, 0, 0.0f) = 2;
    graph.atWithInsertion(1, 0, 0.0f) = 1;
    graph.atWithInsertion(1, 1, 0.0f) = 3;
    graph.atWithInsertion(2, 1, 0.0f) = 1;
    // result and maximum are preset to 9 so that both outcomes can be seen: a successful call
    // replaces them, and the vector ends with one value per author whatever its earlier size.
    std::vector<float> result{9};
    float maximum = 9;
    ASSERT_TRUE(local::computeWeightedInDegree(graph, std::vector<float>{0.5f, 1, -4}, result, maximum));
    // ann: 0.5 x 2 + 1 x 1 = 2; bob: 1 x 3 - 4 x 1 = -1; largest absolute 2.
    EXPECT_EQ(result, (std::vector<float>{2, -1}));
    EXPECT_FLOAT_EQ(maximum, 2);
    result = {9};
    maximum = 9;
    // Two concept values for a graph with three rows do not fit, so the call returns false and
    // must leave both outputs as they were.
    EXPECT_FALSE(local::computeWeightedInDegree(graph, std::vector<float>{1, 1}, result, maximum));
    EXPECT_EQ(result, (std::vector<float>{9}));
    EXPECT_EQ(maximum, 9);
}

TEST_F(CommunicativePower, MeasuresOfAHandWorkedPath)
{
    parse(kCptSemantic, {"text"});
    auto report = make();
    report->open();
    // open() fills the extraction script from the parsed parameters. The views below are built
    // with it, so they cannot be made before open().
    velk::semantic::ExtractionScript& s = report->extractionScript;
    // Undirected path a -2- b -1- c -3- d; ann uses a and b, bob b and d.
    const Network net = cptNetwork("path", {"a", "b", "c", "d"}, {4, 1, 2, -8},
                                   {{0, 1, 2}, {1, 2, 1}, {2, 3, 3}}, {"ann", "bob"},
                                   {{0, 0, 1}, {1, 0, 2}, {1, 1, 1}, {3, 1, 1}});
    const CptView view(s, net);
    CptPower::Measures m;
    report->computeMeasures(view, m);
    EXPECT_EQ(m.name, "path");
    EXPECT_EQ(m.concepts.nodeIds.size(), 4u);
    EXPECT_EQ(m.connectivity.key.id, "degree");
    EXPECT_EQ(m.evokability.key.id, "betweenness");
    EXPECT_EQ(m.frequency.key.id, "frequency");
    EXPECT_EQ(std::string(m.frequency.value.nodeset.id), "Concept");
    // Weighted degrees; the largest possible: 3 nodes x the largest value 3.
    EXPECT_EQ(m.connectivity.value.nodeLevel, (std::vector<float>{2, 3, 4, 3}));
    EXPECT_FLOAT_EQ(m.connectivity.value.nodeLevelScale, 9);
    // Within two links only a..c (through b) and b..d (through c) count;
    // a..d is three links away.
    EXPECT_EQ(m.evokability.value.nodeLevel, (std::vector<float>{0, 1, 1, 0}));
    EXPECT_EQ(m.frequency.value.nodeLevel, (std::vector<float>{4, 1, 2, -8}));
    // The scale is the largest absolute value, which here comes from d's -8. Scaled frequencies
    // thus stay between -1 and 1 even with negative sums.
    EXPECT_FLOAT_EQ(m.frequency.value.nodeLevelScale, 8);
    // Default tails: mean -+ 1 population standard deviation.
    EXPECT_DOUBLE_EQ(m.evokability.low, 0);
    EXPECT_DOUBLE_EQ(m.evokability.high, 1);

    // Per author, the scaled values times the link values.
    const float evokScale = m.evokability.value.nodeLevelScale;
    ASSERT_EQ(m.authorConnectivity.nodeLevel.size(), 2u);
    // ann uses a once and b twice: 2/9 + 2 x 3/9 = 8/9. bob uses b and d once each: 3/9 + 3/9 =
    // 6/9. The larger of the two becomes the scale of the author values.
    EXPECT_FLOAT_EQ(m.authorConnectivity.nodeLevel[0], 2.0f / 9 + 2 * 3.0f / 9);
    EXPECT_FLOAT_EQ(m.authorConnectivity.nodeLevel[1], 3.0f / 9 + 3.0f / 9);
    EXPECT_FLOAT_EQ(m.authorConnectivity.nodeLevelScale, 8.0f / 9);
    // bob uses b and d once each: 1/8 - 8/8 = -0.875. Negative concept values carry through to the
    // author, and the absolute 0.875 is what sets the scale.
    EXPECT_FLOAT_EQ(m.authorFrequency.nodeLevel[1], 1.0f / 8 - 1);
    // ann: 4/8 x 1 + 1/8 x 2 = 0.75; the largest absolute sum is bob's.
    EXPECT_FLOAT_EQ(m.authorFrequency.nodeLevel[0], 0.75f);
    EXPECT_FLOAT_EQ(m.authorFrequency.nodeLevelScale, 1 - 1.0f / 8);
    EXPECT_FLOAT_EQ(m.authorEvokability.nodeLevel[0], 2 * 1 / evokScale);
    EXPECT_EQ(std::string(m.authorEvokability.nodeset.id), "Author");
    EXPECT_TRUE(m.authorEvokability.isNodeLevel);

    // Without author links: no per-author values.
    CptPower::Measures linkless;
    // The author ann exists but uses nothing, so the per-author vectors are left empty and not
    // filled with zeros.
    report->computeMeasures(CptView(s, cptNetwork("n", {"a", "b"}, {1, 1}, {{0, 1, 1}}, {"ann"})), linkless);
    EXPECT_TRUE(linkless.authorFrequency.nodeLevel.empty());
    EXPECT_TRUE(linkless.authorConnectivity.nodeLevel.empty());

    // A view without node sets leaves the bundle as it was.
    CptView bare;
    bare.clear();
    ASSERT_TRUE(bare.nodeSets.empty());
    CptPower::Measures kept;
    kept.name = "kept";
    kept.frequency.value.nodeLevel = {5};
    // A cleared view returns early: the name and the values set beforehand must survive, so
    // computeMeasures() may not reset the bundle before it has checked the view.
    report->computeMeasures(bare, kept);
    EXPECT_EQ(kept.name, "kept");
    EXPECT_EQ(kept.frequency.value.nodeLevel, (std::vector<float>{5}));

    // A network without concepts: empty values, nothing classified.
    CptPower::Measures empty;
    // The node sets exist here but hold nothing, so this goes through the computation, unlike the
    // cleared view above. The empty results must then give an empty class map, without an entry
    // for any class.
    report->computeMeasures(CptView(s, cptNetwork("e", {}, {}, {})), empty);
    EXPECT_TRUE(empty.frequency.value.nodeLevel.empty());
    EXPECT_TRUE(empty.authorFrequency.nodeLevel.empty());
    CptPower::ConceptClassMap classes;
    CptPower::createConceptClassMap(empty, classes);
    EXPECT_TRUE(classes.empty());
}

TEST_F(CommunicativePower, MeasuresOfRandomGraphsAgainstNetworkXAndIgraph)
{
    parse(kCptSemantic, {"text"});
    auto report = make();
    report->open();
    // A fixed seed gives the same numbers on each run with the same library, so a failing trial
    // can be repeated.
    std::mt19937 random(75);
    for (int trial = 0; trial < 4; ++trial) {
        // Even trials are undirected and odd ones directed, with 12, 17, 22 and 27 concepts, so
        // both kinds of graph are tried at two sizes.
        const bool undirected = trial % 2 == 0;
        const int n = 12 + 5 * trial;
        std::uniform_int_distribution<int> node(0, n - 1);
        std::uniform_int_distribution<int> weight(1, 5);
        std::set<std::pair<int, int> > seen;
        std::vector<CptLink> links;
        std::string edges;
        for (int k = 0; k < 3 * n; ++k) {
            int a = node(random);
            int b = node(random);
            if (a == b) continue;
            // In an undirected graph (3,1) and (1,3) are the same link. Ordering the ends lets the
            // set below drop the repeat; otherwise the network would keep the last value while the
            // edge list sent to Python held the link twice.
            if (undirected && a > b) std::swap(a, b);
            if (!seen.insert({a, b}).second) continue;
            const int w = weight(random);
            links.push_back({a, b, static_cast<float>(w)});
            edges += std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(w) + ";";
        }
        std::vector<std::string> names;
        std::vector<int> sums;
        for (int i = 0; i < n; ++i) {
            names.push_back("c" + std::to_string(i));
            // Runs through -2 to 4, and 12 or more concepts reach the 4. That is why the frequency
            // scale at the end of the loop is 4 in each trial.
            sums.push_back(i % 7 - 2);
        }
        const CptView view(report->extractionScript,
                           cptNetwork("random", names, sums, links, {}, {}, undirected));
        CptPower::Measures m;
        report->computeMeasures(view, m);

        // The two references treat link values differently: the NetworkX degree is weighted, while
        // igraph gets the bare pairs and so measures distance in links. NetworkX's degree on a
        // directed graph is in-degree plus out-degree.
        const std::string output = test_support::runPython(
            "import sys, networkx as nx, igraph\n"
            "n = int(sys.argv[1]); directed = sys.argv[2] == '1'\n"
            "edges = [tuple(int(x) for x in e.split(',')) for e in sys.argv[3].split(';') if e]\n"
            "G = nx.DiGraph() if directed else nx.Graph()\n"
            "G.add_nodes_from(range(n))\n"
            "G.add_weighted_edges_from(edges)\n"
            "print('degree', *[repr(float(G.degree(i, weight='weight'))) for i in range(n)])\n"
            "I = igraph.Graph(n=n, edges=[(a, b) for a, b, w in edges], directed=directed)\n"
            "print('betweenness', *[repr(float(v)) for v in I.betweenness(directed=directed, cutoff=2)])\n",
            {std::to_string(n), undirected ? "0" : "1", edges});
        const auto reference = test_support::parseKeyedNumbers(output);
        // Checked first so that a failed Python run shows its output; at() below would otherwise
        // throw a bare out_of_range.
        ASSERT_EQ(reference.count("degree"), 1u) << output;
        const std::vector<double>& degree = reference.at("degree");
        const std::vector<double>& betweenness = reference.at("betweenness");
        ASSERT_EQ(m.connectivity.value.nodeLevel.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(m.evokability.value.nodeLevel.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Sums of whole weights have exact float values, so the tight comparison holds.
            // Betweenness is built from fractions of shortest paths and gets an absolute tolerance
            // instead.
            EXPECT_FLOAT_EQ(m.connectivity.value.nodeLevel[i], static_cast<float>(degree[i])) << trial << " " << i;
            EXPECT_NEAR(m.evokability.value.nodeLevel[i], betweenness[i], 1e-4) << trial << " " << i;
        }
        float largest = 0;
        for (const CptLink& l : links) largest = std::max(largest, l.value);
        // A node can have n - 1 neighbours, and in a directed graph as many again for the other
        // direction. With 17 concepts, directed, and a largest value of 5 the scale is 32 x 5 =
        // 160.
        EXPECT_FLOAT_EQ(m.connectivity.value.nodeLevelScale, (undirected ? n - 1 : 2 * n - 2) * largest) << trial;
        EXPECT_FLOAT_EQ(m.frequency.value.nodeLevelScale, 4) << trial;
    }
}

// ---------------------------------------------------------------- sections

TEST_F(CommunicativePower, DescriptionNamesTheTails)
{
    parse(kCptSemantic, {"text"});
    auto report = make();
    // Set by hand without open(), since the description needs only these two members. The high
    // percentile is worked out from the low one: 100 - 10 = 90.
    report->tailMethod = CptPower::PERCENTILE;
    report->tailValue = 10;
    std::string text = cptText([&](velk::utils::OutStream& s) { report->printOverallDescription(s); });
    EXPECT_NE(text.find("A high value is greater than the 90 percentile value, and a low value is less than the 10 "
                        "percentile value."),
              std::string::npos)
        << text;
    report->tailMethod = CptPower::MEAN_STDDEV_MULTIPLE;
    report->tailValue = 2;
    text = cptText([&](velk::utils::OutStream& s) { report->printOverallDescription(s); });
    EXPECT_NE(text.find("A high value is greater than 2 standard deviation(s) above the mean, and a low value is "
                        "less than 2 standard deviation(s) below the mean."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("computed on nodes no more than 2 links away."), std::string::npos);
}

TEST_F(CommunicativePower, ClassTablesAndLists)
{
    parse(kCptSemantic, {"text"});
    auto report = make();
    // Without concepts: every share "N/A".
    const CptPower::Measures none = cptBundle("none", {}, {}, {});
    std::string csv = cptCsv([&](velk::utils::OutStream& s) { report->printConceptClassesTable(none, s); });
    EXPECT_TRUE(cptHasLineStarting(csv, "Symbol,0,N/A,")) << csv;
    EXPECT_TRUE(cptHasLineStarting(csv, "Class,Number of concepts,Percent of concepts,")) << csv;

    // Each side's shares of its own concepts: a has 1 symbol in 4, b 1 in 2.
    const CptPower::Measures a = cptBundle("a", {3, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0});
    const CptPower::Measures b = cptBundle("b", {3, 0}, {3, 0}, {3, 0});
    csv = cptCsv([&](velk::utils::OutStream& s) { report->printConceptClassesTable(a, b, s); });
    // The percentages use each network's own total, so equal counts of 1 read as 25% and 50%. One
    // shared total of six concepts would make the two networks impossible to compare.
    EXPECT_TRUE(cptHasLineStarting(csv, "Symbol,1,25%,1,50%,")) << csv;
    EXPECT_TRUE(cptHasLineStarting(csv, "Ordinary Word,3,75%,1,50%,")) << csv;
    // With the class empty on both sides there is nothing to test, so the message takes the place
    // of the t-test cells. The other rows of the same table are not affected.
    EXPECT_TRUE(cptHasLineStarting(csv, "Placeholder,0,0%,0,0%,The t-test could not be computed.,")) << csv;
    EXPECT_NE(csv.find("T-test on class size"), std::string::npos);

    // 150 concepts of one class, 100 listed.
    const std::vector<float> zeros(150, 0.0f);
    const CptPower::Measures many = cptBundle("m", zeros, zeros, zeros);
    CptPower::ConceptClassMap classes;
    CptPower::createConceptClassMap(many, classes);
    ASSERT_EQ(classes[CptPower::ORDINARY_WORD].size(), 150u);
    const std::string text = cptText([&](velk::utils::OutStream& s) {
        report->printTopRankedConcepts(classes[CptPower::ORDINARY_WORD], "Ordinary", many, s);
    });
    EXPECT_NE(text.find("There are 150 concepts in this class."), std::string::npos) << text.substr(0, 400);
    csv = cptCsv([&](velk::utils::OutStream& s) {
        report->printTopRankedConcepts(classes[CptPower::ORDINARY_WORD], "Ordinary", many, s);
    });
    // Table rows are the lines that start with a rank. The cast to unsigned char matters because
    // isdigit() is undefined for negative char values.
    int rows = 0;
    for (const std::string& line : cptLines(csv))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++rows;
    EXPECT_EQ(rows, 100);
    // All scores are equal, so the order is by index and rank 100 is index 99. The paragraph still
    // gives the full 150, so the limit cuts the list and not the count.
    EXPECT_TRUE(cptHasLineStarting(csv, "100,m99,")) << csv.substr(csv.size() - 300);
    // One concept and none.
    CptPower::Concepts one;
    // The concept is put in by hand with index 2, which must be valid in the bundle passed along,
    // because the list stores indices and looks names and values up there.
    one.insert(CptPower::Concept{2, 0.5f});
    EXPECT_NE(cptText([&](velk::utils::OutStream& s) { report->printTopRankedConcepts(one, "t", many, s); })
                  .find("There is one concept in this class."),
              std::string::npos);
    EXPECT_NE(cptText([&](velk::utils::OutStream& s) { report->printTopRankedConcepts(CptPower::Concepts(), "t", many, s); })
                  .find("There are no concepts in this class."),
              std::string::npos);

    // Two lists of 3 and 5: rows 4 and 5 have four empty cells on a's side.
    const CptPower::Measures three = cptBundle("x", {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    const CptPower::Measures five = cptBundle("y", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
    CptPower::ConceptClassMap threeClasses;
    CptPower::ConceptClassMap fiveClasses;
    CptPower::createConceptClassMap(three, threeClasses);
    CptPower::createConceptClassMap(five, fiveClasses);
    csv = cptCsv([&](velk::utils::OutStream& s) {
        report->printTopRankedConcepts(threeClasses[CptPower::ORDINARY_WORD], fiveClasses[CptPower::ORDINARY_WORD], "Ordinary",
                                       three, five, s);
    });
    // After the rank each side takes four cells, a name and three values. The shorter side must be
    // padded with all four, or the longer side's cells would slide into the wrong columns.
    EXPECT_TRUE(cptHasLineStarting(csv, "3,x2,0,0,0,y2,0,0,0,")) << csv;
    EXPECT_TRUE(cptHasLineStarting(csv, "4,,,,,y3,0,0,0,")) << csv;
    EXPECT_TRUE(cptHasLineStarting(csv, "5,,,,,y4,0,0,0,")) << csv;
    EXPECT_FALSE(cptHasLineStarting(csv, "6,")) << csv;
    const std::string paragraph = cptText([&](velk::utils::OutStream& s) {
        report->printTopRankedConcepts(threeClasses[CptPower::ORDINARY_WORD], fiveClasses[CptPower::ORDINARY_WORD], "Ordinary",
                                       three, five, s);
    });
    EXPECT_NE(paragraph.find("There are 3 concepts in x, and 5 in y."), std::string::npos) << paragraph;
}

TEST_F(CommunicativePower, HistogramsOnPagesOnly)
{
    // The blanks around and inside the name are deliberate: the image file names below show the
    // outer ones trimmed and the inner one turned into an underscore.
    const CptPower::Measures m = cptBundle(" net one ", {1, 2}, {3, 4}, {5, 6});
    for (const std::string& parameters : {kCptSemantic, kCptNoGraph}) {
        parse(parameters, {"html"});
        auto report = make();
        report->open();
        // CSV and plain text cannot hold images, so the section prints nothing there, title
        // included, and must not ask for a histogram at all, which the empty list confirms.
        EXPECT_EQ(cptCsv([&](velk::utils::OutStream& s) { report->printMeasureHistograms("H", m, s); }), "");
        EXPECT_EQ(cptText([&](velk::utils::OutStream& s) { report->printMeasureHistograms("H", m, s); }), "");
        EXPECT_TRUE(report->histograms.empty());
        std::ostringstream page;
        velk::utils::OutHtmlStream html(page);
        report->printMeasureHistograms("Measure distributions", m, html);
        const bool semantic = parameters == kCptSemantic;
        // Connectivity and evokability come from the semantic graph, so without one in the
        // parameters only frequency is drawn. Its histogram comes first in both cases, which is
        // why index 0 can be checked for either.
        ASSERT_EQ(report->histograms.size(), semantic ? 3u : 1u);
        const auto& first = report->histograms[0];
        EXPECT_EQ(first.title, "Frequency of Use");
        EXPECT_EQ(first.fileName, out("cp") + "-net_one-frequency-histogram.png");
        EXPECT_EQ(first.xAxisTitle, "Value");
        EXPECT_EQ(first.yAxisTitle, "Frequency");
        EXPECT_EQ(first.bins, 10);
        EXPECT_EQ(first.width, 300);
        EXPECT_EQ(first.height, 300);
        EXPECT_EQ(report->histogramValues[0], (std::vector<float>{5, 6}));
        if (semantic) {
            EXPECT_EQ(report->histograms[1].fileName, out("cp") + "-net_one-degree-histogram.png");
            EXPECT_EQ(report->histograms[2].title, "Evokability (betweenness centrality)");
            EXPECT_EQ(report->histogramValues[2], (std::vector<float>{3, 4}));
        }
        manager.clear();
        // The drawn markup is placed as it is, once per cell.
        EXPECT_NE(page.str().find("<span class='cpt-histogram'>Frequency of Use</span>"), std::string::npos)
            << page.str();
        EXPECT_NE(page.str().find("These are the distributions of the measures"), std::string::npos);
    }
}

TEST_F(CommunicativePower, EntryOperationsNeedTheirBundleCount)
{
    parse(kCptSemantic, {"text"});
    // Three bundles satisfy neither the single form nor the comparison form, so the loop below
    // expects both of them to print nothing.
    auto report = make(3);
    report->open();
    for (int i = 1; i <= 3; ++i) {
        CNetCache cache(catalogue, cptNetwork("n" + std::to_string(i), {"a", "b"}, {i, 1}, {{0, 1, 1}}));
        report->append(cache);
    }
    // A marker for the union bundle: the two forms that decline must leave it alone, and only the
    // form for several networks builds it and names it "Union".
    report->unionMeasures.name = "untouched";
    for (int which = 0; which < 2; ++which) {
        const std::string text = cptText([&](velk::utils::OutStream& s) {
            if (which == 0)
                report->printConceptAnalysis("T", s);
            else
                report->printComparisonConceptAnalysis("T", s);
        });
        EXPECT_EQ(text, "") << which;
        EXPECT_EQ(report->unionMeasures.name, "untouched");
    }
    const std::string multi =
        cptText([&](velk::utils::OutStream& s) { report->printMultiConceptAnalysis("Union analysis", s); });
    EXPECT_NE(multi.find("Union analysis"), std::string::npos);
    EXPECT_EQ(report->unionMeasures.name, "Union");
    // All three networks hold the same concepts a and b, so the union has two and not six:
    // concepts are merged by id.
    EXPECT_EQ(report->unionMeasures.concepts.nodeIds.size(), 2u);
}

// ---------------------------------------------------------------- documents

std::vector<Network> cptThree()
{
    // The concepts overlap on purpose: x is in all three networks, y in two, z and w in one each.
    // The union therefore differs from every single network.
    return {cptNetwork("net1", {"x", "y", "z"}, {3, 2, 1}, {{0, 1, 1}, {1, 2, 2}}, {"ann"}, {{0, 0, 1}, {1, 0, 2}}),
            cptNetwork("net2", {"x", "y"}, {1, 2}, {{0, 1, 3}}, {"bob"}, {{1, 0, 1}}),
            cptNetwork("net3", {"x", "w"}, {2, 5}, {{0, 1, 1}}, {"ann"}, {{0, 0, 1}})};
}

TEST_F(CommunicativePower, SingleComparisonAndMultiDocuments)
{
    const std::vector<Network> all = cptThree();
    // The number of networks picks the form of the report: 1 gives the single form, 2 the
    // comparison and 3 the form based on the union.
    for (std::size_t count = 1; count <= 3; ++count) {
        parse(kCptSemantic);
        run(std::vector<Network>(all.begin(), all.begin() + static_cast<long>(count)));
        const std::string html = readFile(out("cp.html"));
        const std::string text = flatText(readFile(out("cp.txt")));
        EXPECT_NE(text.find("COMMUNICATIVE POWER REPORT"), std::string::npos) << text.substr(0, 300);
        EXPECT_NE(text.find("Concept Analysis Overview"), std::string::npos) << count;
        EXPECT_NE(text.find("Nodeset and Network parameters:"), std::string::npos);
        EXPECT_NE(text.find("High Frequency"), std::string::npos);
        EXPECT_NE(text.find("Many Connections (total degree centrality)"), std::string::npos);
        EXPECT_NE(text.find("Author Usage - High Frequency Concepts"), std::string::npos) << count;
        // Comparing two truth values tests both directions at once: the note must be there for
        // three networks and must be absent for one or two. The t-test line below is checked in
        // the same way for two.
        EXPECT_EQ(text.find("Note: the analyses below are based on the union") != std::string::npos, count == 3);
        EXPECT_EQ(text.find("T-test on class size") != std::string::npos, count == 2) << count;
        if (count == 3) {
            EXPECT_NE(html.find("font-weight:bold"), std::string::npos);
            EXPECT_NE(text.find("Note: the analyses below are based on the union of the input meta-networks"),
                      std::string::npos);
            EXPECT_NE(text.find("net1, net2, net3"), std::string::npos);
        }
        if (count == 2) {
            // In these small networks at least one class is empty on both sides, and the
            // comparison must still print its sentence with two zeros.
            EXPECT_NE(text.find("There are 0 concepts in net1, and 0 in net2."), std::string::npos);
        }
    }
}

TEST_F(CommunicativePower, ManyNetworksAndMissingParts)
{
    std::vector<Network> twelve;
    // Concept x is shared by all and there are no links, so the length of the name list is the
    // only thing of interest. Eleven names are written out before the list breaks off with the
    // total.
    for (int i = 1; i <= 12; ++i) twelve.push_back(cptNetwork("n" + std::to_string(i), {"x"}, {i}, {}));
    parse(kCptSemantic, {"text"});
    run(twelve);
    std::string text = flatText(readFile(out("cp.txt")));
    EXPECT_NE(text.find("n10, n11, ...(12 total)"), std::string::npos) << text.substr(0, 400);

    // No semantic graph: only the frequency table among the concept tables;
    // no authors: no author tables.
    parse(kCptNoGraph, {"text"});
    // The network does hold a semantic graph with a link. The tables for connections and
    // evokability are missing because the parameters do not name the graph, not because there is
    // no data.
    run({cptNetwork("net1", {"x", "y"}, {3, 1}, {{0, 1, 1}})});
    text = flatText(readFile(out("cp.txt")));
    EXPECT_NE(text.find("High Frequency"), std::string::npos);
    EXPECT_EQ(text.find("High Evokability (betweenness centrality)"), std::string::npos);
    EXPECT_EQ(text.find("Many Connections"), std::string::npos);
    EXPECT_EQ(text.find("Author Usage - "), std::string::npos);
}

TEST_F(CommunicativePower, ComparisonAuthorSides)
{
    // net1 has an author without links, net2 none at all: net1's side lists
    // its author with 0, net2's side is empty.
    parse(kCptSemantic, {"csv", "text"});
    run({cptNetwork("net1", {"x", "y"}, {1, 2}, {{0, 1, 1}}, {"ann"}),
         cptNetwork("net2", {"x", "z"}, {2, 1}, {{0, 1, 1}}, {"bob"}, {{0, 0, 1}})});
    const std::string text = readFile(out("cp.txt"));
    const std::size_t authors = text.find("Author Usage - High Frequency Concepts");
    ASSERT_NE(authors, std::string::npos) << text;
    // substr() stops at the end of the text, so the 3000 is an upper limit that keeps the search
    // near the table's title, not a length the report has to reach.
    const std::string table = text.substr(authors, 3000);
    EXPECT_NE(table.find("ann"), std::string::npos) << table;
    EXPECT_NE(table.find("bob"), std::string::npos) << table;
    EXPECT_NE(text.find("Author Usage - Highly Connected Concepts"), std::string::npos);

    parse(kCptSemantic, {"text"});
    // The second network has neither authors nor links. One side with values is enough for the
    // author table to be printed.
    run({cptNetwork("net1", {"x"}, {1}, {}, {"ann"}, {{0, 0, 1}}), cptNetwork("net2", {"x"}, {2}, {}, {})});
    const std::string oneSided = readFile(out("cp.txt"));
    EXPECT_NE(oneSided.find("Author Usage - High Frequency Concepts"), std::string::npos) << oneSided;
    EXPECT_NE(oneSided.find("ann"), std::string::npos);
}

TEST_F(CommunicativePower, CsvRowsPerConceptAndNetwork)
{
    parse(kCptSemantic, {"csv", "html"});
    // The name contains a tag, a comma and quotation marks, so one string tries the CSV quoting
    // and the escaping on the HTML page.
    const std::string markup = "<i>x</i>,\"y\"";
    run({cptNetwork("net1", {markup, "b", "c"}, {5, 1, 1}, {{0, 1, 1}, {1, 2, 1}}),
         cptNetwork("net2", {"b", markup}, {2, 2}, {{0, 1, 1}})});
    const std::string path = out("cp_communicativePower.csv");
    const std::string csv = readFile(path);
    ASSERT_FALSE(csv.empty()) << path;
    // The header closes with a comma like each row does, so a CSV reader sees an eleventh, empty
    // field after the ten named ones. The rows below are expected to have 11 fields for the same
    // reason.
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "network,concept,connectivity,unscaled,evokability|invokability,unscaled,frequency,unscaled,"
              "average score,classification,");
    // Python's csv module does the reading, so the quoting is judged by an independent parser. The
    // header is skipped, and field 9 is the classification.
    const std::string rows = test_support::runPython(
        "import csv, sys\nfor row in list(csv.reader(open(sys.argv[1], newline='')))[1:]:\n"
        "    print(repr(row[0]), repr(row[1]), len(row), row[9])\n",
        {path});
    // Union concept order: the markup concept, b, c; each with its networks
    // in input order.
    std::istringstream lines(rows);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // Three concepts in net1 and two in net2 make five rows: a concept missing from a network gets
    // no row there, as c in net2. Both networks list the markup concept and b in a different
    // order, so the rows show that the union's order decides.
    ASSERT_EQ(got.size(), 5u) << rows;
    EXPECT_EQ(got[0].rfind("'net1' '<i>x</i>,\"y\"' 11 ", 0), 0u) << got[0];
    EXPECT_EQ(got[1].rfind("'net2' '<i>x</i>,\"y\"' 11 ", 0), 0u) << got[1];
    EXPECT_EQ(got[2].rfind("'net1' 'b' 11 ", 0), 0u) << got[2];
    EXPECT_EQ(got[3].rfind("'net2' 'b' 11 ", 0), 0u) << got[3];
    EXPECT_EQ(got[4].rfind("'net1' 'c' 11 ", 0), 0u) << got[4];
    const std::set<std::string> classNames{"Symbol",  "Placeholder", "Stereotype", "Emblem",       "Allusion",
                                           "Buzzword", "Factoid",     "None",       "Ordinary Word"};
    for (const std::string& line : got) {
        const std::size_t cut = line.find(" 11 ");
        // The field count serves as the separator between the name and the class, which starts
        // four characters further on, after " 11 ".
        ASSERT_NE(cut, std::string::npos);
        EXPECT_EQ(classNames.count(line.substr(cut + 4)), 1u) << line;
    }
    // On the page the name is text.
    const std::string html = readFile(out("cp.html"));
    // The raw tag must be gone from the page and its escaped form present; either check alone
    // would also pass if the name had simply been left out.
    EXPECT_EQ(html.find("<i>x</i>"), std::string::npos);
    EXPECT_NE(html.find("&lt;i&gt;x&lt;/i&gt;"), std::string::npos);

    // A concept outside every class is "None": b between the tails in
    // frequency (1, 2, 3 with the default tails 2 -+ 0.816).
    parse(kCptSemantic, {"csv"});
    // Without links the other two measures are 0 throughout and count as low, so frequency alone
    // decides. The tails are about 1.18 and 2.82, and b's 2 lies between them.
    run({cptNetwork("net1", {"a", "b", "c"}, {1, 2, 3}, {})});
    const std::string three = readFile(path);
    EXPECT_NE(three.find("\nnet1,b,"), std::string::npos) << three;
    EXPECT_NE(three.find(",None,\n"), std::string::npos) << three;
}

TEST_F(CommunicativePower, SourceAnalysisAndNoNetworkReadNoMissingBundle)
{
    // One network, two listed sources: the single form.
    Network net = cptNetwork("net1", {"x", "y"}, {2, 1}, {{0, 1, 1}});
    for (const char* source : {"d1", "d2"}) {
        int index = 0;
        net.sources.add(CSource(source), index);
    }
    auto texts = net.addNodeSet(CNodeSet(kvr::NodeSetID(kvr::NodeSetType("knowledge"), "Text"), 2));
    // The Text nodes carry the same ids as the sources added above and those listed in the
    // parameters; the three have to agree.
    texts->setNodeId(0, "d1");
    texts->setNodeId(1, "d2");
    parse("<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
          "<documentNodeset type='knowledge' id='Text'/><semanticSharedDocumentGraph id='Semantic Network'/>"
          "</semanticAnalysis><sourceAnalysis><source id='d1'/><source id='d2'/></sourceAnalysis>",
          {"text"});
    auto report = run({net});
    EXPECT_EQ(report->getSourceAnalysisCount(), 2);
    std::string text = flatText(readFile(out("cp.txt")));
    EXPECT_NE(text.find("Concept Analysis Overview"), std::string::npos) << text;
    EXPECT_EQ(text.find("T-test on class size"), std::string::npos);

    // Closed without any network: title, parameters and footer.
    parse(kCptSemantic, {"text", "html", "csv"});
    // No append() is made, so there is no first bundle to read at close(). The documents must
    // still be complete, from title to parameters, and leave out the analysis sections.
    run({});
    text = flatText(readFile(out("cp.txt")));
    EXPECT_NE(text.find("COMMUNICATIVE POWER REPORT"), std::string::npos) << text;
    EXPECT_NE(text.find("Nodeset and Network parameters:"), std::string::npos);
    EXPECT_EQ(text.find("Concept Analysis Overview"), std::string::npos);
    EXPECT_EQ(text.find("High Frequency"), std::string::npos);
    // The first line break has to come right after the header, so its position equals the header's
    // length. The CSV header is written even when no row can follow.
    EXPECT_EQ(readFile(out("cp_communicativePower.csv")).find('\n'),
              std::string("network,concept,connectivity,unscaled,evokability|invokability,unscaled,frequency,"
                          "unscaled,average score,classification,")
                  .size());
}

}  // namespace

namespace {

TEST_F(CommunicativePower, SourceAnalysisRanksEachNetworkOverItsOwnConcepts)
{
    // Two networks of different sizes, one listed source: the single form
    // over both; each bundle is ranked over its own concepts.
    std::vector<Network> networks{cptNetwork("net1", {"x", "y"}, {2, 1}, {{0, 1, 1}}),
                                  cptNetwork("net2", {"x", "y", "z"}, {1, 4, 7}, {{0, 1, 1}, {1, 2, 1}})};
    for (Network& net : networks) {
        // Both networks hold the document d1, the one source listed below, so each of them yields
        // a bundle.
        auto texts = net.addNodeSet(CNodeSet(kvr::NodeSetID(kvr::NodeSetType("knowledge"), "Text"), 1));
        texts->setNodeId(0, "d1");
    }
    parse("<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
          "<documentNodeset type='knowledge' id='Text'/><semanticSharedDocumentGraph id='Semantic Network'/>"
          "</semanticAnalysis><sourceAnalysis><source id='d1'/></sourceAnalysis>",
          {"text"});
    auto report = run(networks);
    EXPECT_EQ(report->getSourceAnalysisCount(), 1);
    const std::string text = flatText(readFile(out("cp.txt")));
    const std::size_t first = text.find("Concept Analysis Overview - net1");
    const std::size_t second = text.find("Concept Analysis Overview - net2");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // The order matters for the cuts below: net1's section is taken as the text from its own title
    // up to net2's.
    ASSERT_LT(first, second);
    // Each frequency ranking over its own concepts, scaled by its own
    // largest sum: net1 2, 1 over 2; net2 1, 4, 7 over 7.
    const std::string net1 = text.substr(first, second - first);
    const std::string net2 = text.substr(second);
    const std::size_t net1Table = net1.find("High Frequency");
    const std::size_t net2Table = net2.find("High Frequency");
    ASSERT_NE(net1Table, std::string::npos) << net1;
    ASSERT_NE(net2Table, std::string::npos) << net2;
    // Reads as rank, concept, scaled value and raw value: x has 2/2 = 1 and y has 1/2 = 0.5.
    // Scaling by the largest sum of both networks, 7, would have given 0.2857 for x.
    EXPECT_NE(net1.find("Rank Concept Value Unscaled 1 x 1 2 2 y 0.5", net1Table), std::string::npos)
        << net1.substr(net1Table);
    // Concept z exists in net2 alone. Finding it here would mean that net1 was ranked over the
    // other network's concepts or over the union.
    EXPECT_EQ(net1.find(" z ", net1Table), std::string::npos) << net1.substr(net1Table);
    // The ranking runs against the order in which the concepts are stored: z 7/7 = 1, y 4/7 =
    // 0.5714, x 1/7 = 0.1429.
    EXPECT_NE(net2.find("Rank Concept Value Unscaled 1 z 1 7 2 y 0.5714 4 3 x 0.1429 1", net2Table),
              std::string::npos)
        << net2.substr(net2Table);

    // Three networks, two listed sources: the comparison form of the first
    // two bundles, each side ranked over its own network (the third has
    // other concepts).
    networks.push_back(cptNetwork("net3", {"p", "q", "r", "s"}, {1, 1, 1, 1}, {}));
    // Renames net2's document so that d1 is found in net1 and d2 in net2, which gives each of the
    // two listed sources its own network.
    networks[1].getNodeSet(kvr::NodeSetID(kvr::NodeSetType("knowledge"), "Text"), true)->setNodeId(0, "d2");
    parse("<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
          "<documentNodeset type='knowledge' id='Text'/><semanticSharedDocumentGraph id='Semantic Network'/>"
          "</semanticAnalysis><sourceAnalysis><source id='d1'/><source id='d2'/></sourceAnalysis>",
          {"text"});
    report = run(networks);
    EXPECT_EQ(report->getSourceAnalysisCount(), 2);
    const std::string compared = flatText(readFile(out("cp.txt")));
    EXPECT_NE(compared.find("T-test on class size"), std::string::npos) << compared;
    // net2's side of the frequency table: z, y, x over its own largest sum 7.
    const std::size_t table = compared.find("High Frequency Concepts with high frequency");
    ASSERT_NE(table, std::string::npos) << compared;
    // The comparison table has one more cell between the scaled and the raw value, which reads N/A
    // here, so the pattern differs from that of the single form. The search starts at the table's
    // title to pass over earlier mentions of the same names.
    const std::size_t z = compared.find("z 1 N/A 7", table);
    const std::size_t y = compared.find("y 0.5714", table);
    const std::size_t x = compared.find("x 0.1429", table);
    ASSERT_NE(z, std::string::npos) << compared.substr(table, 1500);
    EXPECT_LT(z, y);
    EXPECT_LT(y, x);
    EXPECT_EQ(compared.find(" p ", table), std::string::npos) << "the third network's concepts";
}

}  // namespace
