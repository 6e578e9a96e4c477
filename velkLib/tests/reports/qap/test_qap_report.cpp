// The QAP report inside the library: its parameters and model lists, the
// settings it hands to the QAP problem, how variables are collected from
// hand-made networks, its values against NumPy (computed at test time from
// the definitions: Pearson correlation, Euclidean distance, least squares
// with intercept, classical standard errors, permutation p-values), the
// choice among regression models, its output networks, pages and CSV file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/html_checker.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/qap/velkreports_qap.h"

using namespace report_test;

namespace {

using Graph = CReport::Network::Graph;
using Rows = std::vector<std::vector<std::string> >;

// RegressionFailuresKeepTheOtherResults compares this text whole with the correlation error and
// the regression error, then looks for it twice in the flattened text page, so a change of a
// single character in the message fails four checks.
const char* const kQrtNoIndependent =
    "No independent variable has been added. This can occur if there is only one meta-network, since the dependent "
    "network is never added as an independent network.";

// --- Script pieces.

const std::string kQrtGraphType = "<graphType rowNodesetId='agent' colNodesetId='agent'/>";

// A variable element: the graph `graph` of the network `network` (every
// network when empty).
std::string qrtVariable(const std::string& tag, const std::string& network, const std::string& graph,
                        const std::string& transform = "NONE")
{
    // The ids and the transform are pasted into single-quoted attributes without escaping, so
    // callers must pass names that hold no apostrophe, ampersand or angle bracket.
    const std::string from = network.empty() ? "<eachMetaMatrix/>" : "<metaMatrix id='" + network + "'/>";
    return "<" + tag + "><extractFrom>" + from + "</extractFrom><extract><matrix id='" + graph + "' transform='" +
           transform + "'/></extract></" + tag + ">";
}

// Dependent `y` of network N1, independents `x1` ... of every network.
std::string qrtScript(int independents, const std::string& settings)
{
    // The settings are raw XML too and land beside the variables, as direct children of the
    // parameters element that make writes around this string.
    std::string xml = kQrtGraphType + qrtVariable("dependent", "N1", "y");
    // Asking for 2 independents names the graphs x1 and x2 in every network. With the single
    // network N1 of most tests that gives two variables, which the report labels X1 and X2 in this
    // order; model lists and table lookups use those upper-case labels, not the graph ids.
    for (int k = 1; k <= independents; ++k) xml += qrtVariable("independent", "", "x" + std::to_string(k));
    return xml + settings;
}

// --- Networks.

using Cells = std::map<std::pair<int, int>, float>;

// A network of the agents with the graphs, each (id, cells); binary when
// every value is 1.
Network qrtNetwork(const std::string& id, const std::vector<std::string>& agents,
                   const std::vector<std::pair<std::string, Cells> >& graphs, bool selfLoops = false)
{
    // Position in the agents list is the node index, so a cell (0, 1) links the first agent listed
    // to the second, whatever their names are.
    Network network = makeNetwork(id, {{nodeset("agent"), agents}});
    for (const auto& g : graphs) {
        auto graph = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), g.first));
        // The flag starts true, so a graph without any cells is declared binary as well; a single
        // 1.5 among the cells turns it off.
        bool binary = true;
        for (const auto& cell : g.second) {
            graph->setEdge(cell.first.first, cell.first.second, cell.second);
            if (cell.second != 1.0f) binary = false;
        }
        // The binary property is worked out from the cells rather than passed in, so a fixture
        // cannot declare something its values contradict. The self-loop property does come from
        // the caller and must be true when the cells include the diagonal, as in
        // DiagonalCellsCountOnlyWithUseDiagonal.
        graph->matrixProperties = matrix::Properties(false, selfLoops, binary, false);
    }
    return network;
}

// For n = 4 the ids are a0 to a3, and the agent a2 has index 2. CollectsVariablesAcrossNetworks
// relies on that match between name and index when it works out where reordered links must land.
std::vector<std::string> qrtAgents(int n)
{
    std::vector<std::string> agents;
    for (int i = 0; i < n; ++i) agents.push_back("a" + std::to_string(i));
    return agents;
}

// About half of the off-diagonal cells set to 1, 1.5, ... 3 (or 1 when binary).
Cells qrtRandomCells(int n, std::mt19937& rng, bool binary = false)
{
    // How many numbers are drawn depends on the outcome: one for each off-diagonal cell, then one
    // more for each cell kept, unless binary is set. Tests pass the same generator to several
    // calls, so reordering calls, or switching one to binary, changes every later graph of that
    // test.
    Cells cells;
    // The test i != j comes first, so the diagonal consumes no random number. A kept cell is 1
    // plus 0 to 4 halves, hence 1 to 3 and never 0, and each such value is exact in a float, which
    // lets the tests compare cells with EXPECT_EQ.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && rng() % 2 == 0) cells[{i, j}] = binary ? 1.0f : 1.0f + static_cast<float>(rng() % 5) * 0.5f;
    return cells;
}

// A missing cell counts as 0, the same value the tests expect in the report's matrices where there
// is no link.
double qrtCell(const Cells& cells, int i, int j)
{
    const auto found = cells.find({i, j});
    return found == cells.end() ? 0.0 : found->second;
}

// --- Reading what was written.

// Inside a section the CSV stream starts each row with one empty cell per
// indent step; the sections here are one step deep.
void qrtDropIndent(std::vector<std::string>& row)
{
    // At most one cell goes. The correlation matrix header starts with the indent cell and then an
    // empty corner cell, and the corner must survive because the lookups search for a header that
    // begins with an empty string. A row made of one empty cell is left as it is.
    if (row.size() > 1 && row[0].empty()) row.erase(row.begin());
}

// RFC 4180 rows, each without its section indent; quoted cells may hold
// separators.
Rows qrtCsvRows(const std::string& text)
{
    // A single pass with two states, inside and outside quotes. A row is stored at a line end, or
    // after the loop when the text does not end with one; an empty text gives no rows, which
    // OutputNetworks uses to see that a failed extraction wrote nothing.
    Rows rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    // Tells a blank line from a row whose last cell is empty. The text "a," ends with an empty
    // cell but any is true, so the row becomes a and an empty cell; on a blank line any stays
    // false and nothing is stored.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // This test has to come before the closing-quote test: a doubled quote stands for one
            // quote character, and the second one is skipped so that it does not end the cell.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
            // An empty quoted cell adds no characters, so without this a row holding nothing else
            // would be taken for a blank line.
            any = true;
        } else if (c == ',') {
            row.push_back(cell);
            cell.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // CR LF is taken as one line end; a lone CR or a lone LF ends the row too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (any || !cell.empty()) row.push_back(cell);
            qrtDropIndent(row);
            if (!row.empty()) rows.push_back(row);
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // Stores a last row that has no line end after it. When the text did end with one, the row,
    // the cell and the flag have all been reset and nothing is added.
    if (any || !cell.empty()) row.push_back(cell);
    qrtDropIndent(row);
    if (!row.empty()) rows.push_back(row);
    return rows;
}

// The row after the first row whose leading cells are `header`, whose first
// cell is `label`.
const std::vector<std::string>* qrtRowAfter(const Rows& rows, const std::vector<std::string>& header,
                                            const std::string& label)
{
    // Only the first table with this header is searched, and the search then runs to the end of
    // the file rather than to the end of that table. A label absent from the table but present in
    // a later one would return the later row, so ask for labels the table must hold. The pointer
    // refers into rows and ends with it, for instance when a test assigns a new csv() to the same
    // variable.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The size test guards std::equal, which reads as many cells from the row as the header
        // has. The header is matched as a prefix, so a caller can give just Model Fit, or Variable
        // and Coef, without the remaining titles.
        if (rows[r].size() < header.size() || !std::equal(header.begin(), header.end(), rows[r].begin())) continue;
        for (std::size_t s = r + 1; s < rows.size(); ++s)
            if (!rows[s].empty() && rows[s][0] == label) return &rows[s];
        return nullptr;
    }
    return nullptr;
}

// The trial-table row of a variable and method.
const std::vector<std::string>* qrtTrialRow(const Rows& rows, const std::string& variable, const std::string& method)
{
    // Nine cells are the full trial row: variable, method, observed, minimum, maximum, average,
    // standard deviation and the two proportions, at indexes 0 to 8. The method in the second cell
    // separates these rows from the other tables, whose rows also begin with X1 or X2.
    for (const auto& row : rows)
        if (row.size() >= 9 && row[0] == variable && row[1] == method) return &row;
    return nullptr;
}

double qrtNumber(const std::vector<std::string>* row, std::size_t column)
{
    // NaN fails EXPECT_NEAR and also EXPECT_EQ, even against another NaN, so a missing row or
    // column shows up as a failed check instead of a crash. A cell that is present but not
    // numeric, such as N/A, makes std::stod throw.
    if (row == nullptr || column >= row->size()) return std::nan("");
    return std::stod((*row)[column]);
}

std::string qrtWithoutTrailingBlanks(const std::string& text)
{
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // On a line of blanks alone find_last_not_of returns npos; adding 1 wraps to 0 and the
        // whole line is erased. The last line gets a line end here even if the text had none, so
        // expected strings can end every line alike.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

std::size_t qrtCount(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search resumes one character after each hit, so overlapping matches would be counted
    // separately. N/A cannot overlap itself, so for it the count is the number of places.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A test calls make for a report, run to feed it networks, and then text or csv to read what
// reached the disk. All reports of one test share the same output path, so the files hold the
// latest run only: read or copy them before the next run.
class QapReport : public ReportFixture {
protected:
    std::unique_ptr<CReportQap> make(const std::string& parameters,
                                     const std::string& formats = "<format>text</format><format>csv</format>",
                                     const std::string& extra = "")
    {
        // A stem that is already set is kept. ForTheBrowser uses this to write into its own
        // folder, and later calls of make in one test keep writing to the same files.
        if (stem.empty()) stem = out("qap");
        // All three strings are inserted as raw XML; extra lands between the formats and the
        // parameters, where the tests with NumPy references put the decimal setting.
        parseScript("<report id='qap' filename='" + stem + "'><formats>" + formats + "</formats>" + extra +
                    "<parameters>" + parameters + "</parameters></report>");
        // The report is built from the script parsed just before, so parseScript has to come
        // first. It is returned unopened, which leaves the test free to set a progress listener,
        // to catch an error from open, or to append networks by itself.
        auto report = std::make_unique<CReportQap>(catalogue, *script);
        report->streamManager = &manager;
        report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
        return report;
    }

    // Opens, appends every network, closes and finishes the files.
    void run(CReportQap& report, const std::vector<Network>& networks)
    {
        report.open();
        for (const Network& network : networks) {
            // The cache lives for one turn of the loop and is gone before close, so whatever the
            // report still needs for computing and writing must be held by the report itself after
            // append returns.
            CNetCache cache(catalogue, network);
            report.append(cache);
        }
        report.close();
        // The output files are read only after this call. Tests that call open without run clear
        // the manager themselves before they open another report on the same path.
        manager.clear();
    }

    std::string openError(const std::string& parameters)
    {
        // The output streams may be left open when open throws, so ModelListErrors clears the
        // manager after each case.
        auto report = make(parameters);
        return caught([&] { report->open(); });
    }

    std::string text() const { return readFile(stem + ".txt"); }
    // The file is parsed again on each call and the rows are returned by value; keep them in a
    // variable before taking pointers into them with qrtRowAfter or qrtTrialRow.
    Rows csv() const { return qrtCsvRows(readFile(stem + ".csv")); }

    // The output files' path without extension.
    std::string stem;
};

// ---------------------------------------------------------------- parameters

TEST_F(QapReport, FactoryCreatesItInAnyLetterCase)
{
    // Both reports stand in one script with lower-case ids. The factory is asked in other
    // spellings, and the name expected back is the lower-case one each time.
    parseScript("<report id='qap' filename='" + out("qap") + "'/><report id='optimizer' filename='" + out("o") + "'/>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    for (const char* id : {"qap", "QAP", "Qap"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        // The cast result is asserted because the next line dereferences the report; a null
        // pointer or a report of another class stops the test here.
        ASSERT_NE(dynamic_cast<CReportQap*>(report.get()), nullptr) << id;
        EXPECT_EQ(report->getReportName(), "qap");
    }
    for (const char* id : {"optimizer", "OPTIMIZER"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->getReportName(), "optimizer");
    }
}

TEST_F(QapReport, ParametersAndModels)
{
    using Model = std::pair<std::vector<unsigned>, std::vector<std::pair<unsigned, unsigned> > >;
    struct Case {
        std::string parameters;
        bool correlation, regression, yPermutation, dekker, diagonal;
        int permutations;
        unsigned seed;
        std::vector<Model> models;
    };
    const auto models = [](const std::string& xml) { return "<regressionModels>" + xml + "</regressionModels>"; };
    // Flags count by presence: useDiagonal and doCorrelation holding the text false are still on.
    // Labels become zero-based indexes (X3 is 2), pairs are stored smaller index first (x2 x x1 is
    // 0, 1), and empty list items are dropped. allCombinations counts through the subsets in
    // binary without the empty one, pairs in the lowest bits: for X1, X2 and X1xX2, number 1 is
    // the pair, 2 is X1, 3 is X1 with the pair, 4 is X2, up to 7.
    const Case cases[] = {
        {"", false, false, false, false, false, 120, 0, {}},
        {"<doDekkerRegression/>", false, true, false, true, false, 120, 0, {}},
        {"<doDekkerRegression/><doYPermutationRegression/>", false, true, true, true, false, 120, 0, {}},
        {"<useDiagonal>false</useDiagonal><doCorrelation>false</doCorrelation>", true, false, false, false, true, 120,
         0, {}},
        {"<randomSeed>123</randomSeed><numberOfPermutations>33</numberOfPermutations>", false, false, false,
         false, false, 33, 123u, {}},
        {models("<model linearVars='X1,X3' quadraticVars=''/>"), false, false, false, false, false, 120, 0,
         {{{0, 2}, {}}}},
        {models("<model linearVars='' quadraticVars='X1xX2, X3'/><model linearVars=' ,X2' quadraticVars='x2 x x1'/>"),
         false, false, false, false, false, 120, 0, {{{}, {{0, 1}}}, {{1}, {{0, 1}}}}},
        {models("<model linearVars='X1, X2, X3' quadraticVars='' allCombinations='true'/>"), false, false, false,
         false, false, 120, 0,
         {{{0}, {}}, {{1}, {}}, {{0, 1}, {}}, {{2}, {}}, {{0, 2}, {}}, {{1, 2}, {}}, {{0, 1, 2}, {}}}},
        {models("<model linearVars='X1,X2' quadraticVars='X1xX2' allCombinations='true'/>"), false, false, false,
         false, false, 120, 0,
         {{{}, {{0, 1}}}, {{0}, {}}, {{0}, {{0, 1}}}, {{1}, {}}, {{1}, {{0, 1}}}, {{0, 1}, {}}, {{0, 1}, {{0, 1}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        // The script has two independents, yet some cases name X3. Opening accepts that, because
        // no network has been read and the number of variables is not known; an unusable name
        // shows only when the models are computed, as RegressionFailuresKeepTheOtherResults
        // checks.
        auto report = make(qrtScript(2, c.parameters));
        report->open();
        EXPECT_EQ(report->getComputeCorrelation(), c.correlation);
        EXPECT_EQ(report->getComputeRegression(), c.regression);
        EXPECT_EQ(report->getYPermutation(), c.yPermutation);
        EXPECT_EQ(report->getDekker(), c.dekker);
        EXPECT_EQ(report->getUseDiagonal(), c.diagonal);
        EXPECT_EQ(report->getNumberOfPermutations(), c.permutations);
        EXPECT_EQ(report->getSeed(), c.seed);
        std::vector<Model> got;
        // The report's models are copied into nested standard pairs, which compare as a whole,
        // order included, and which GoogleTest can print when they differ.
        for (const auto& m : report->getRegressionModels()) {
            Model model;
            model.first = m.independents;
            for (const auto& p : m.pairs) model.second.emplace_back(p.first, p.second);
            got.push_back(model);
        }
        EXPECT_EQ(got, c.models);
        // The diagonal setting reaches the problem's traits before any variable.
        EXPECT_EQ(report->getProblem().traits.diagonal, c.diagonal);
        // The next case opens a report on the same path, so the streams of this one are finished
        // first.
        manager.clear();
    }
}

TEST_F(QapReport, ModelListErrors)
{
    // 33 names are one more than the subset limit of 32. They also exceed the combined limit of
    // 20, so the message expected below fixes which of the two limits is reported first.
    std::string many;
    for (int k = 1; k <= 33; ++k) many += (k > 1 ? "," : "") + std::string("X") + std::to_string(k);
    // 15 linear names and the 6 pairs below make 21 terms, one over the combined limit of 20,
    // while each list alone stays under both limits.
    std::string fifteen;
    for (int k = 1; k <= 15; ++k) fifteen += (k > 1 ? "," : "") + std::string("X") + std::to_string(k);
    // All pairs of X1 to X4, 4 * 3 / 2 = 6 of them.
    const std::string sixPairs = "X1xX2,X1xX3,X1xX4,X2xX3,X2xX4,X3xX4";
    const struct {
        std::string model;
        std::string message;
    } cases[] = {
        {"<model linearVars='" + many + "' quadraticVars='' allCombinations='true'/>",
         "enumerateSubsets maximum set size is 32."},
        {"<model linearVars='" + fifteen + "' quadraticVars='" + sixPairs + "' allCombinations='yes'/>",
         "allCombinations can combine at most 20 linear and quadratic variables."},
        {"<model quadraticVars=''/>", "<model> has no attribute: linearVars"},
        {"<model linearVars='X1'/>", "<model> has no attribute: quadraticVars"},
    };
    for (const auto& c : cases) {
        // All these errors must come from open, before any network is appended; openError never
        // calls append or close.
        EXPECT_EQ(openError(qrtScript(1, "<regressionModels>" + c.model + "</regressionModels>")), c.message);
        manager.clear();
    }
    // Without the extractor script's elements the XML readers refuse.
    EXPECT_EQ(openError(kQrtGraphType), "<parameters> has no <dependent> child");
    manager.clear();
}

// ---------------------------------------------------------------- configure

class QrtRecordingProgress : public velk::CProgress {
public:
    QrtRecordingProgress() : velk::CProgress(&sink) {}
    using velk::CProgress::advance;
    // Declaring this overload hides the base class's other overloads of advance; the using
    // declaration above brings them back for callers that hold this type.
    void advance(const std::string& message, int value) override { events.emplace_back(message, value); }
    std::ostringstream sink;
    std::vector<std::pair<std::string, int> > events;
};

TEST_F(QapReport, ConfigureCopiesTheSettingsAndRestartsTheGenerator)
{
    // Y-permutation is the one switch left out, so the checks below see both a false and several
    // true values and would notice settings copied to the wrong member.
    auto report = make(qrtScript(1, "<randomSeed>77</randomSeed><numberOfPermutations>9</numberOfPermutations>"
                                    "<doCorrelation/><doDekkerRegression/><useDiagonal/>"));
    report->open();
    QrtRecordingProgress progress;
    report->progressListener = &progress;
    // A separate problem rather than the report's own, so each value checked below must have been
    // put there by configure or be a default of the problem.
    CReportQap::Problem problem;
    report->configure(problem);
    EXPECT_EQ(problem.seed, 77u);
    EXPECT_EQ(problem.numberOfPermutations, 9);
    EXPECT_EQ(problem.progress, &progress);
    EXPECT_TRUE(problem.doCorrelationMatrix);
    EXPECT_FALSE(problem.doYPermutation);
    EXPECT_TRUE(problem.doDekker);
    EXPECT_TRUE(problem.includeDiagonal);
    // The C++ standard fixes the output of mt19937 for a given seed, so a generator seeded here
    // with 77 must agree with the report's number for number on every platform.
    std::mt19937 reference(77);
    std::vector<unsigned> first;
    for (int i = 0; i < 5; ++i) {
        first.push_back(problem.permuter.engine());
        EXPECT_EQ(first.back(), reference()) << i;
    }
    // Five numbers have been drawn by now. A configure that only stored the seed would go on with
    // the sixth; getting the first five again shows that the generator itself was restarted.
    report->configure(problem);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(problem.permuter.engine(), first[static_cast<std::size_t>(i)]) << i;
}

// ---------------------------------------------------------------- collection

TEST_F(QapReport, CollectsVariablesAcrossNetworks)
{
    const Cells adviceA{{{0, 1}, 1}, {{1, 2}, 1}, {{3, 0}, 1}};
    const Cells friendA{{{0, 3}, 1}, {{2, 1}, 1}};
    // B lists the agents in another order and letter case.
    const std::vector<std::string> agentsB{"A2", "A0", "A3", "A1"};
    const Cells friendB{{{0, 1}, 1}, {{3, 2}, 1}, {{1, 3}, 1}};  // a2->a0, a1->a3, a0->a1
    const Network a = qrtNetwork("A", qrtAgents(4), {{"advice", adviceA}, {"friend", friendA}});
    const Network b = qrtNetwork("B", agentsB, {{"friend", friendB}});
    // The graph advice is also asked for as an independent in every network. In A it is the
    // dependent itself and is left out, and B has no such graph, so only the two friend graphs
    // remain: A's first, then B's, in the order the networks are appended.
    const std::string parameters = kQrtGraphType + qrtVariable("dependent", "A", "advice") +
                                   qrtVariable("independent", "", "advice") +
                                   qrtVariable("independent", "", "friend");
    auto report = make(parameters);
    report->open();
    // The networks are appended by hand and close is not called, so the collected descriptors and
    // matrices are examined without any computation having run.
    for (const Network* network : {&a, &b}) {
        CNetCache cache(catalogue, *network);
        report->append(cache);
    }
    EXPECT_TRUE(report->getExtractionStatus());
    EXPECT_EQ(report->getDependentDescriptor().network.id, "A");
    const auto& descriptors = report->getIndependentDescriptors();
    // Asserted, not just expected, because the next lines index both elements.
    ASSERT_EQ(descriptors.size(), 2u);
    EXPECT_EQ(descriptors[0].network.id, "A");
    EXPECT_EQ(descriptors[0].extractor.graph.id, "friend");
    EXPECT_EQ(descriptors[1].network.id, "B");
    EXPECT_EQ(descriptors[1].extractor.graph.id, "friend");
    CReportQap::Problem& problem = report->getProblem();
    ASSERT_EQ(problem.independents.size(), 2u);
    // Cells in A's node order: B's link a2->a0 lands on (2, 0), and so on.
    const Cells alignedB{{{2, 0}, 1}, {{1, 3}, 1}, {{0, 1}, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(problem.dependent(i, j), qrtCell(adviceA, i, j)) << i << "," << j;
            EXPECT_EQ(problem.independents[0](i, j), qrtCell(friendA, i, j)) << i << "," << j;
            EXPECT_EQ(problem.independents[1](i, j), qrtCell(alignedB, i, j)) << i << "," << j;
        }
    manager.clear();

    // A network that provides a variable without the row node set.
    Network c = makeNetwork("C", {{nodeset("person", "agent"), {"p1", "p2"}}});
    auto graph = c.addGraph(kvr::GraphID(nodeset("person", "agent"), nodeset("person", "agent"), "friend"));
    graph->setEdge(0, 1, 1.0f);
    auto failing = make(parameters);
    failing->open();
    CNetCache cache(catalogue, c);
    // Only the part of the message that names the network is compared; the remaining wording is
    // left open.
    const std::string message = caught([&] { failing->append(cache); });
    EXPECT_NE(message.find("Network C does not contain the nodeset"), std::string::npos) << message;
}

TEST_F(QapReport, DiagonalCellsCountOnlyWithUseDiagonal)
{
    std::mt19937 rng(11);
    Cells y = qrtRandomCells(4, rng);
    Cells x = qrtRandomCells(4, rng);
    // qrtRandomCells leaves the diagonal empty, so these three assignments supply it: (1, 1) is
    // set in both graphs, (2, 2) in x alone, and the other two diagonal cells stay 0 but still
    // count as observations.
    y[{1, 1}] = 2;
    x[{2, 2}] = 1.5f;
    x[{1, 1}] = 0.5f;
    const Network n1 = qrtNetwork("N1", qrtAgents(4), {{"y", y}, {"x1", x}}, true);
    for (const bool diagonal : {true, false}) {
        SCOPED_TRACE(diagonal);
        auto report = make(qrtScript(1, std::string("<doYPermutationRegression/><numberOfPermutations>5"
                                                    "</numberOfPermutations>") +
                                            (diagonal ? "<useDiagonal/>" : "")));
        run(*report, {n1});
        // Four agents give 4 * 4 = 16 cells, or 16 - 4 = 12 without the diagonal. The count is
        // checked in the results and again in the written table, so a page that computed it
        // differently would be noticed.
        EXPECT_EQ(report->getRegressionResults().residuals.observationCount, diagonal ? 16 : 12);
        const Rows rows = csv();
        const auto* row = qrtRowAfter(rows, {"Model Fit"}, "Observations");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ((*row)[1], diagonal ? "16" : "12");
    }
}

// ---------------------------------------------------------------- values

// A seeded 20-agent fixture made by NumPy: y valued, x1 = y plus noise, x2
// independent; directed, no self-loops; every value a multiple of 0.25 so
// that it is exact in a float. Prints the cells and the references over the
// off-diagonal cells.
const char* const kQrtNumpyFixture = R"PY(
import sys
import numpy as np
rng = np.random.default_rng(int(sys.argv[1]))
n = 20
mask = ~np.eye(n, dtype=bool)
y = np.where(rng.random((n, n)) < 0.4, rng.integers(1, 5, (n, n)), 0).astype(float)
x1 = np.clip(y + np.round(rng.normal(0, 1, (n, n)) * 4) / 4, 0, None)
x2 = np.where(rng.random((n, n)) < 0.3, np.round(rng.random((n, n)) * 12) / 4, 0)
for m in (y, x1, x2):
    np.fill_diagonal(m, 0)
for name, m in (("y", y), ("x1", x1), ("x2", x2)):
    for i in range(n):
        for j in range(n):
            if m[i, j] != 0:
                print("cell_%s %d %d %.17g" % (name, i, j, m[i, j]))
Y, X1, X2 = y[mask], x1[mask], x2[mask]
for k, x in ((1, X1), (2, X2)):
    print("pearson_%d %.17g" % (k, np.corrcoef(Y, x)[0, 1]))
    print("euclid_%d %.17g" % (k, np.sqrt(((Y - x) ** 2).sum())))
X = np.column_stack([np.ones(len(Y)), X1, X2])
b = np.linalg.lstsq(X, Y, rcond=None)[0]
e = Y - X @ b
rss = (e * e).sum()
tss = ((Y - Y.mean()) ** 2).sum()
nobs, k = X.shape[0], 2
print("coef %.17g %.17g %.17g" % tuple(b))
print("rss %.17g" % rss)
print("tss %.17g" % tss)
print("r2 %.17g" % (1 - rss / tss))
print("se %.17g %.17g %.17g" % tuple(np.sqrt(np.diag(np.linalg.inv(X.T @ X)) * rss / (nobs - k - 1))))
print("corr12 %.17g" % np.corrcoef(X1, X2)[0, 1])
)PY";

// The cells are kept by graph id (y, x1, x2) and the reference numbers by the key printed before
// them; a key such as coef carries several numbers, in printed order.
struct QrtFixture {
    std::map<std::string, Cells> graphs;
    std::map<std::string, std::vector<double> > values;
};

// The scripts print one record per line, starting with a key. Lines whose key starts with cell_
// hold row, column and value; every other line is a key followed by its numbers.
QrtFixture qrtNumpyFixture(const std::string& script, const std::vector<std::string>& args)
{
    QrtFixture fixture;
    std::istringstream lines(test_support::runPython(script, args));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        // rfind with position 0 can match only at the start, so this is a prefix test; substr(5)
        // then removes the prefix and cell_x1 becomes x1.
        if (key.rfind("cell_", 0) == 0) {
            int i = 0;
            int j = 0;
            double v = 0;
            fields >> i >> j >> v;
            // The narrowing loses nothing, because both scripts produce multiples of 0.25. The
            // library therefore works on the same numbers as NumPy, and the tolerances need not
            // allow for input rounding.
            fixture.graphs[key.substr(5)][{i, j}] = static_cast<float>(v);
            continue;
        }
        for (double v; fields >> v;) fixture.values[key].push_back(v);
    }
    return fixture;
}

Network qrtFixtureNetwork(const std::string& id, const QrtFixture& fixture)
{
    std::vector<std::pair<std::string, Cells> > graphs;
    for (const auto& g : fixture.graphs) graphs.emplace_back(g.first, g.second);
    // The 20 agents must equal n in both Python scripts, or the cell indexes would not fit. The
    // map hands the graphs over as x1, x2, y; that order does not matter, since the script picks
    // them by id.
    return qrtNetwork(id, qrtAgents(20), graphs);
}

TEST_F(QapReport, ValuesAgainstNumpy)
{
    const QrtFixture fixture = qrtNumpyFixture(kQrtNumpyFixture, {"2026"});
    // Zero cells are not printed, so a graph without any link would be missing here, as would
    // everything if the Python output were empty.
    ASSERT_EQ(fixture.graphs.size(), 3u);
    const auto& v = fixture.values;
    // The quantities compared below do not depend on the permutations, so 20 are enough. Eight
    // fixed decimals keep the rounding of the printed values near 5e-9, far below the tolerance of
    // 1e-6.
    auto report = make(qrtScript(2, "<doCorrelation/><doYPermutationRegression/><numberOfPermutations>20"
                                    "</numberOfPermutations>"),
                       "<format>csv</format>", "<decimal precision='8' format='fixed'/>");
    run(*report, {qrtFixtureNetwork("N1", fixture)});
    const Rows rows = csv();
    const std::vector<std::string> correlationHeader{"Variable", "Variable Meta-Network", "Variable Description",
                                                     "Correlation", "Significance", "Euclidean Distance"};
    for (int k = 1; k <= 2; ++k) {
        const auto* row = qrtRowAfter(rows, correlationHeader, "X" + std::to_string(k));
        ASSERT_NE(row, nullptr) << k;
        EXPECT_EQ((*row)[1], "N1");
        // Column 3 is the correlation and column 5 the Euclidean distance; the significance
        // between them depends on random permutations and is not compared here.
        EXPECT_NEAR(qrtNumber(row, 3), v.at("pearson_" + std::to_string(k)).at(0), 1e-6) << k;
        EXPECT_NEAR(qrtNumber(row, 5), v.at("euclid_" + std::to_string(k)).at(0), 1e-6) << k;
    }
    const std::vector<std::string> matrixHeader{"", "Y", "X1", "X2"};
    // In the row X1 the cells are the label, Y, X1 and X2, so index 3 is the correlation between
    // the two independents.
    EXPECT_NEAR(qrtNumber(qrtRowAfter(rows, matrixHeader, "X1"), 3), v.at("corr12").at(0), 1e-6);
    const std::vector<std::string> fitHeader{"Model Fit"};
    EXPECT_NEAR(qrtNumber(qrtRowAfter(rows, fitHeader, "R-Squared (R2)"), 1), v.at("r2").at(0), 1e-6);
    EXPECT_NEAR(qrtNumber(qrtRowAfter(rows, fitHeader, "Residual Sum Of Squares"), 1), v.at("rss").at(0), 1e-6);
    EXPECT_NEAR(qrtNumber(qrtRowAfter(rows, fitHeader, "Total Sum Of Squares"), 1), v.at("tss").at(0), 1e-6);
    // 20 * 20 - 20 = 380 ordered pairs without the diagonal, the same cells that the mask selects
    // in the Python script.
    EXPECT_EQ(qrtNumber(qrtRowAfter(rows, fitHeader, "Observations"), 1), 380);
    const std::vector<std::string> coefficientHeader{"Variable", "Coef", "Std. Coef", "Std. Errors"};
    // The order follows the columns of the design matrix in the script (ones, X1, X2), so index j
    // addresses the same coefficient in coef and se as in the table.
    const char* labels[] = {"Intercept", "X1", "X2"};
    for (std::size_t j = 0; j < 3; ++j) {
        const auto* row = qrtRowAfter(rows, coefficientHeader, labels[j]);
        ASSERT_NE(row, nullptr) << labels[j];
        // Column 1 is the coefficient and column 3 the classical standard error; the standardized
        // coefficient between them has no reference in the script.
        EXPECT_NEAR(qrtNumber(row, 1), v.at("coef").at(j), 1e-6) << labels[j];
        EXPECT_NEAR(qrtNumber(row, 3), v.at("se").at(j), 1e-6) << labels[j];
    }
}

// As the fixture above, with x1 independent of y; the seed is the first
// from 1 whose quick p-value lies well inside (0, 1); then 20,000
// permutations of x1's rows and columns (Pearson) and of y's (b1, refitted).
const char* const kQrtNumpyPermutations = R"PY(
import numpy as np
n = 20
mask = ~np.eye(n, dtype=bool)
def fixture(seed):
    rng = np.random.default_rng(seed)
    y = np.where(rng.random((n, n)) < 0.4, rng.integers(1, 5, (n, n)), 0).astype(float)
    x1 = np.where(rng.random((n, n)) < 0.4, rng.integers(1, 5, (n, n)), 0).astype(float)
    x2 = np.where(rng.random((n, n)) < 0.3, np.round(rng.random((n, n)) * 12) / 4, 0)
    for m in (y, x1, x2):
        np.fill_diagonal(m, 0)
    return y, x1, x2
def pearson(y, x, p):
    return np.corrcoef(y[mask], x[np.ix_(p, p)][mask])[0, 1]
def b1(y, x1, x2, p):
    X = np.column_stack([np.ones(mask.sum()), x1[mask], x2[mask]])
    return np.linalg.lstsq(X, y[np.ix_(p, p)][mask], rcond=None)[0][1]
def trials(f, count, rng):
    return np.array([f(rng.permutation(n)) for _ in range(count)])
ident = np.arange(n)
for seed in range(1, 200):
    y, x1, x2 = fixture(seed)
    rng = np.random.default_rng(seed)
    quick = trials(lambda p: pearson(y, x1, p), 400, rng)
    quickB = trials(lambda p: b1(y, x1, x2, p), 400, rng)
    if 0.2 < (quick >= pearson(y, x1, ident)).mean() < 0.8 and 0.2 < (quickB >= b1(y, x1, x2, ident)).mean() < 0.8:
        break
print("seed", seed)
for name, m in (("y", y), ("x1", x1), ("x2", x2)):
    for i in range(n):
        for j in range(n):
            if m[i, j] != 0:
                print("cell_%s %d %d %.17g" % (name, i, j, m[i, j]))
rng = np.random.default_rng(12345)
for key, f in (("pearson", lambda p: pearson(y, x1, p)), ("b1", lambda p: b1(y, x1, x2, p))):
    observed = f(ident)
    t = trials(f, 20000, rng)
    print(key, float(observed), float((t >= observed - 1e-12).mean()), float(t.mean()), float(t.std()))
)PY";

TEST_F(QapReport, PermutationDistributionsAgainstNumpy)
{
    const QrtFixture fixture = qrtNumpyFixture(kQrtNumpyPermutations, {});
    ASSERT_EQ(fixture.graphs.size(), 3u);
    const Network n1 = qrtFixtureNetwork("N1", fixture);
    const std::string parameters = qrtScript(2, "<doCorrelation/><doYPermutationRegression/>"
                                                "<numberOfPermutations>2000</numberOfPermutations>"
                                                "<randomSeed>5</randomSeed>");
    auto report = make(parameters, "<format>csv</format>", "<decimal precision='8' format='fixed'/>");
    run(*report, {n1});
    // The whole text is kept, because the second run below overwrites the file and is then
    // compared with it byte for byte.
    const std::string written = readFile(stem + ".csv");
    const Rows rows = qrtCsvRows(written);
    const struct {
        const char* key;
        const char* method;
    } tests[] = {{"pearson", "Correlation"}, {"b1", "Y-Permutation"}};
    for (const auto& t : tests) {
        SCOPED_TRACE(t.key);
        const std::vector<double>& numpy = fixture.values.at(t.key);
        // The four numbers are the observed value, the proportion of permutations at or above it,
        // and the mean and standard deviation of the permuted values.
        ASSERT_EQ(numpy.size(), 4u);
        const double p = numpy[1];
        // The tolerance below treats the proportion as roughly normal, which fails near 0 or 1.
        // The script looks for a seed with a middling proportion, and these two lines make sure
        // that the one it settled on is usable.
        ASSERT_GE(p, 0.05);
        ASSERT_LE(p, 0.95);
        const auto* row = qrtTrialRow(rows, "X1", t.method);
        ASSERT_NE(row, nullptr) << written;
        EXPECT_NEAR(qrtNumber(row, 2), numpy[0], 1e-6);
        // Both proportions are estimates, from 2,000 and 20,000 trials, so four standard errors of
        // their difference are allowed, plus one trial of the smaller run. For p = 0.5 that is 4 *
        // sqrt(0.25 * 0.00055) + 0.0005, about 0.047.
        EXPECT_NEAR(qrtNumber(row, 7), p, 4 * std::sqrt(p * (1 - p) * (1.0 / 2000 + 1.0 / 20000)) + 1.0 / 2000);
        const double sd = numpy[3];
        // The same reasoning for the mean: four standard errors of the difference between two
        // sample means, about 0.094 standard deviations.
        EXPECT_NEAR(qrtNumber(row, 5), numpy[2], 4 * sd * std::sqrt(1.0 / 2000 + 1.0 / 20000));
        // The spread of 2,000 near-normal values is itself uncertain by about 1.6 percent, so 10
        // percent leaves ample room for chance but not for a different permutation scheme with
        // another spread.
        EXPECT_NEAR(qrtNumber(row, 6), sd, 0.1 * sd);
    }
    // The Y-permutation significance column shows the same proportion.
    const auto* coefficients = qrtRowAfter(rows, {"Variable", "Coef"}, "X1");
    // An exact comparison is right here, because both cells print the same number. If either row
    // were missing, qrtNumber would return NaN and the check would fail.
    EXPECT_EQ(qrtNumber(coefficients, 6), qrtNumber(qrtTrialRow(rows, "X1", "Y-Permutation"), 7));

    // A fixed seed repeats every printed value.
    auto again = make(parameters, "<format>csv</format>", "<decimal precision='8' format='fixed'/>");
    run(*again, {n1});
    EXPECT_EQ(readFile(stem + ".csv"), written);
}

// ---------------------------------------------------------------- models

TEST_F(QapReport, TheBestModelIsTheFirstWithTheGreatestRSquared)
{
    std::mt19937 rng(3);
    const Cells y = qrtRandomCells(6, rng);
    const Cells x1 = qrtRandomCells(6, rng);
    // X2 equals X1: its model has exactly X1's R-squared.
    const Network n1 = qrtNetwork("N1", qrtAgents(6), {{"y", y}, {"x1", x1}, {"x2", x1}});
    // The first listed model uses X2, index 1, and the two after it use X1, all three with equal
    // fit. Expecting index 1 fixes the tie rule: a later model must be strictly better to replace
    // an earlier one, and ordering by variable name would give 0 instead.
    auto report = make(qrtScript(2, "<doDekkerRegression/><numberOfPermutations>3</numberOfPermutations>"
                                    "<regressionModels><model linearVars='X2' quadraticVars=''/>"
                                    "<model linearVars='X1' quadraticVars=''/><model linearVars='X1' "
                                    "quadraticVars=''/></regressionModels>"));
    run(*report, {n1});
    ASSERT_TRUE(report->getRegressionStatus()) << report->getRegressionError();
    ASSERT_EQ(report->getModelResults().size(), 3u);  // duplicates stay
    EXPECT_EQ(report->getBestModel().independents, (std::vector<unsigned>{1}));
    EXPECT_TRUE(report->getFailures().empty());
}

// The models page of 127 models, kept (with the folder variable set, by
// the CTest step qap_pages_write) for the headless-Chromium check: no
// console error, the models table a DataTable, the trial titles read as
// their characters, a network id holding markup shown as text.
class QapReportPages : public QapReport {};

TEST_F(QapReportPages, ForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_QAP_PAGES_DIR");
    // Set before make, which then keeps it, so the pages go into the chosen folder.
    stem = folder + "/qap";
    std::mt19937 rng(5);
    std::vector<std::pair<std::string, Cells> > graphs{{"y", qrtRandomCells(8, rng)}};
    for (int k = 1; k <= 7; ++k) graphs.emplace_back("x" + std::to_string(k), qrtRandomCells(8, rng));
    // The second network below has this id and no graphs. It adds no variable, so the 127 models
    // rest on N1 alone, and it serves only to bring an id with special characters into the page.
    const std::string markup = "b<i>x</i>";
    // Seven variables give 2^7 - 1 = 127 combinations, more than the 100 rows the models table
    // lists, so the cut is tested together with the ranking.
    auto report = make(qrtScript(7, "<doYPermutationRegression/><numberOfPermutations>3</numberOfPermutations>"
                                    "<regressionModels><model linearVars='X1,X2,X3,X4,X5,X6,X7' quadraticVars='' "
                                    "allCombinations='true'/></regressionModels>"),
                       "<format>html</format>");
    run(*report, {qrtNetwork("N1", qrtAgents(8), graphs), qrtNetwork(markup, qrtAgents(8), {})});
    ASSERT_EQ(report->getModelResults().size(), 127u);
    // Adding a variable never lowers R-squared: the full model is the best.
    EXPECT_EQ(report->getBestModel().independents, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));

    // The table's rows in the page, against the results ranked here by
    // R-squared as a float (the earlier result first among equals).
    const std::string html = readFile(stem + ".html");
    const std::size_t from = html.find("Regression Models");
    ASSERT_NE(from, std::string::npos);
    // Only the part between the two headings is searched, so that rows of other tables with a
    // number in their first cell are not collected.
    const std::string models = html.substr(from, html.find("Regression Results") - from);
    // Matches a row by its first two cells, a whole number and then the model's formula. Header
    // cells do not match because they are not data cells with digits, and later cells of the row
    // are ignored.
    static const std::regex row("<tr[^>]*>\\s*<td[^>]*>([0-9]+)</td>\\s*<td[^>]*>([^<]*)</td>");
    std::vector<std::string> listed;
    for (std::sregex_iterator it(models.begin(), models.end(), row), end; it != end; ++it) listed.push_back((*it)[2]);
    const auto& results = report->getModelResults();
    std::vector<std::size_t> order(results.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indexes are sorted rather than results, and the stable sort keeps the earlier one in front
    // when two values are equal as floats. Comparing as doubles could separate models that differ
    // only beyond float precision and give another order than the page.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return static_cast<float>(CReportQap::rSquared(results[a].second)) >
               static_cast<float>(CReportQap::rSquared(results[b].second));
    });
    std::vector<std::string> expected;
    // Exactly 100 names are expected, so both a missing row and a 101st fail the comparison.
    for (std::size_t i = 0; i < 100; ++i) expected.push_back(velk::qap::toString(results[order[i]].first));
    EXPECT_EQ(listed, expected) << models;
    EXPECT_EQ(listed.front(), velk::qap::toString(report->getBestModel()));

    EXPECT_EQ(test_support::htmlNestingErrors(stem + ".html"), "errors []");
    // The raw form must not occur anywhere in the source of the page. The same string is listed
    // among the visible texts below, so the browser check demands that the reader still sees it
    // character for character.
    EXPECT_EQ(html.find(markup), std::string::npos) << "data text written as markup";
    EXPECT_NE(html.find("Proportion &ge; Observed"), std::string::npos);
    const std::string ranked = rankedTables(html);
    EXPECT_EQ(ranked, "[true]");
    // Every page written is opened: the report and its data description.
    std::string expect = "{" + json("qap.html") + ": {\"texts\": " +
                         jsonList({"Proportion \u2265 Observed", "Proportion \u2264 Observed", markup,
                                   "Regression Models"}) +
                         ", \"ranked\": " + ranked + ", \"charts\": {}}";
    // Every other HTML file in the folder gets an entry with no required texts. The iteration
    // order is unspecified, which does no harm because the entries are keys of one JSON object.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".html" || name == "qap.html") continue;
        expect += ", " + json(name) + ": {\"texts\": [], \"ranked\": " + rankedTables(readFile(entry.path().string())) +
                  ", \"charts\": {}}";
    }
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // test returns.
    std::ofstream(folder + "/browser-expect.json") << expect << "}\n";
}

TEST_F(QapReport, RegressionFailuresKeepTheOtherResults)
{
    std::mt19937 rng(9);
    const Network n1 = qrtNetwork("N1", qrtAgents(5), {{"y", qrtRandomCells(5, rng)}, {"x1", qrtRandomCells(5, rng)}});
    // The first model names the unknown X9 as a linear variable, the second only inside a pair, so
    // both ways of naming it are covered. No usable model remains, and the regression fails while
    // the correlation goes on.
    auto unknown = make(qrtScript(1, "<doCorrelation/><doYPermutationRegression/><numberOfPermutations>4"
                                     "</numberOfPermutations><regressionModels><model linearVars='X9' "
                                     "quadraticVars=''/><model linearVars='X1' quadraticVars='X1xX9'/>"
                                     "</regressionModels>"));
    run(*unknown, {n1});
    EXPECT_TRUE(unknown->getCorrelationStatus());
    EXPECT_FALSE(unknown->getRegressionStatus());
    EXPECT_EQ(unknown->getRegressionError(), "No regression model could be computed.");
    EXPECT_EQ(unknown->getFailures(), (std::vector<std::string>{"No regression model could be computed."}));
    // The page is flattened so that the heading and its message can be matched as one string
    // regardless of how the lines are broken.
    const std::string page = flatText(text());
    EXPECT_NE(page.find("Regression Error The regression routines could not be computed for the following reason: "
                        "No regression model could be computed."),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("Correlation (Dependent to Independent)"), std::string::npos);

    // Without independents the models fail in the problem itself.
    auto lonely = make(kQrtGraphType + qrtVariable("dependent", "N1", "y") + qrtVariable("independent", "", "y") +
                       "<doCorrelation/><doDekkerRegression/><regressionModels><model linearVars='X1' "
                       "quadraticVars=''/></regressionModels>");
    run(*lonely, {n1});
    EXPECT_EQ(lonely->getCorrelationError(), kQrtNoIndependent);
    EXPECT_EQ(lonely->getRegressionError(), kQrtNoIndependent);
    const std::string lonelyPage = flatText(text());
    EXPECT_NE(lonelyPage.find(std::string("Correlation Error The correlation routines could not be computed for the "
                                          "following reason: ") +
                              kQrtNoIndependent),
              std::string::npos)
        << lonelyPage;
    EXPECT_NE(lonelyPage.find(std::string("Regression Error The regression routines could not be computed for the "
                                          "following reason: ") +
                              kQrtNoIndependent),
              std::string::npos);
    // One entry for the correlation and one for the regression: the same reason is listed for each
    // computation that failed.
    EXPECT_EQ(lonely->getFailures().size(), 2u);
}

// ---------------------------------------------------------------- output networks

TEST_F(QapReport, OutputNetworks)
{
    std::mt19937 rng(21);
    const Cells y = qrtRandomCells(5, rng);
    const Cells x1 = qrtRandomCells(5, rng);
    const Cells x2 = qrtRandomCells(5, rng);
    const Network n1 = qrtNetwork("N1", qrtAgents(5), {{"y", y}, {"x1", x1}, {"x2", x2}});
    const auto graphNames = [](const Network& network) {
        std::vector<std::string> names;
        for (const auto& graph : network.graphs) names.push_back(graph.id.id);
        return names;
    };
    // The graph ids in the input network are put together from the label, the network and the
    // description of a variable: Y, N1 and Network: y.
    const std::string y1 = "Y-N1 Network: y";
    // The model has X1 and the pair but not X2 alone. The regression network must therefore hold
    // Y, X1 and X1X2 only, while the input network still holds all the collected variables.
    auto report = make(qrtScript(2, "<doYPermutationRegression/><numberOfPermutations>3</numberOfPermutations>"
                                    "<returnRegressionData/><regressionModels><model linearVars='X1' "
                                    "quadraticVars='X1xX2'/></regressionModels>"));
    run(*report, {n1});
    // The order is fixed as well: the regression input comes first and the collected input second,
    // and the references below rely on it.
    ASSERT_EQ(report->outputNetworks.size(), 2u);
    const Network& regression = report->outputNetworks[0];
    const Network& input = report->outputNetworks[1];
    EXPECT_EQ(regression.id, "QAP Regression input");
    EXPECT_EQ(graphNames(regression), (std::vector<std::string>{y1, "X1", "X1X2"}));
    EXPECT_EQ(input.id, "QAP input");
    EXPECT_EQ(graphNames(input), (std::vector<std::string>{y1, "X1-N1 Network: x1", "X2-N1 Network: x2"}));
    ASSERT_EQ(input.nodeSets.size(), 1u);
    // The nodes are numbered from 1 and do not carry the agent ids a0 to a4, so a cell is compared
    // by position and not by name.
    EXPECT_EQ(input.nodeSets.front().nodeIds,
              (std::vector<kvr::string_lowercase>{"1", "2", "3", "4", "5"}));
    const auto cellOf = [](const Network& network, std::size_t index, int i, int j) {
        auto it = network.graphs.begin();
        // The graphs are reached by stepping an iterator; the index must be below the number of
        // graphs, which the name checks above have established.
        std::advance(it, static_cast<long>(index));
        return static_cast<double>(it->getEdgeValue(i, j));
    };
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(cellOf(input, 0, i, j), qrtCell(y, i, j));
            EXPECT_EQ(cellOf(input, 2, i, j), qrtCell(x2, i, j));
            EXPECT_EQ(cellOf(regression, 1, i, j), qrtCell(x1, i, j));
            // The pair's graph is the cell-by-cell product: links of 1.5 and 3 give 4.5, and a
            // link missing on either side gives 0.
            EXPECT_NEAR(cellOf(regression, 2, i, j), qrtCell(x1, i, j) * qrtCell(x2, i, j), 1e-6);
        }
    manager.clear();

    // returnRegressionData alone is not enough for the regression network; without a regression
    // only the collected input is returned.
    auto noRegression = make(qrtScript(2, "<doCorrelation/><numberOfPermutations>3</numberOfPermutations>"
                                          "<returnRegressionData/>"));
    run(*noRegression, {n1});
    ASSERT_EQ(noRegression->outputNetworks.size(), 1u);
    EXPECT_EQ(noRegression->outputNetworks[0].id, "QAP input");

    // The dependent graph is missing from the network it is taken from.
    auto failed = make(kQrtGraphType + qrtVariable("dependent", "N1", "nosuch") +
                       qrtVariable("independent", "", "x1") + "<doCorrelation/><returnRegressionData/>");
    run(*failed, {n1});
    // A missing dependent graph is no exception: the run finishes, the status turns false, and the
    // reason appears in the failures and on the page, with no output networks.
    EXPECT_FALSE(failed->getExtractionStatus());
    EXPECT_TRUE(failed->outputNetworks.empty());
    EXPECT_EQ(failed->getFailures(),
              (std::vector<std::string>{"There was a problem extracting the input data from the meta-networks."}));
    const std::string page = flatText(text());
    EXPECT_NE(page.find("Extraction Error There was a problem extracting the input data from the meta-networks. No "
                        "calculations were performed."),
              std::string::npos)
        << page;
    // The closing line of a normal page is missing here, and no CSV rows are written;
    // NothingComputedByDefault checks that the same line does appear when the extraction succeeds.
    EXPECT_EQ(page.find("Produced by VELK"), std::string::npos);
    EXPECT_TRUE(csv().empty());
}

// ---------------------------------------------------------------- pages

TEST_F(QapReport, NothingComputedByDefault)
{
    std::mt19937 rng(1);
    const Network n1 = qrtNetwork("N1", qrtAgents(4), {{"y", qrtRandomCells(4, rng)}, {"x1", qrtRandomCells(4, rng)}});
    auto report = make(qrtScript(1, ""));
    run(*report, {n1});
    // Golden: the parameters section two indent steps deep, lines without
    // their trailing blanks (columns 25 and 50, then 10, 30 and 30; a longer
    // label is written whole and pushes its value right).
    const std::string page = qrtWithoutTrailingBlanks(text());
    // Each indent step is three blanks, so these lines start with six. A label such as Random seed
    // is padded to 25 columns plus one blank, whereas Number of independent networks, with 30
    // characters, is followed by a single blank.
    const std::string golden =
        "      Dependent meta-network    N1\n"
        "      Dependent data            Network: y\n"
        "      Number of independent networks 1\n"
        "      Random seed               0\n"
        "      Number of permutations    120\n"
        "      Diagonal values used      false\n";
    EXPECT_NE(page.find(golden), std::string::npos) << page;
    EXPECT_NE(page.find("      Variable   Variable Meta-Network          Variable Description\n"
                        "      Y          N1                             Network: y\n"
                        "      X1         N1                             Network: x1\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("Produced by VELK"), std::string::npos);
    // Neither word may occur anywhere on the page, so a heading left over an empty section would
    // be noticed as well.
    for (const char* absent : {"Correlation", "Regression"}) EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    EXPECT_TRUE(report->outputNetworks.empty());
    EXPECT_TRUE(report->getFailures().empty());
    // The CSV file is created even when nothing was computed, and stays empty; both checks are
    // needed to tell that from a missing file.
    EXPECT_TRUE(fs::exists(stem + ".csv"));
    EXPECT_EQ(readFile(stem + ".csv"), "");
}

TEST_F(QapReport, CorrelationPages)
{
    std::mt19937 rng(17);
    // The cells are all 1, so qrtNetwork declares each graph binary; that is the case in which the
    // Hamming distance replaces the Euclidean one.
    const Cells y = qrtRandomCells(6, rng, true);
    std::vector<std::pair<std::string, Cells> > binary{{"y", y}};
    for (int k = 1; k <= 3; ++k) binary.emplace_back("x" + std::to_string(k), qrtRandomCells(6, rng, true));
    const std::string settings = "<doCorrelation/><numberOfPermutations>10</numberOfPermutations>";

    // Binary inputs, three independents: Hamming distance and the matrix.
    auto three = make(qrtScript(3, settings));
    run(*three, {qrtNetwork("N1", qrtAgents(6), binary)});
    const Rows rows = csv();
    EXPECT_NE(qrtRowAfter(rows, {"Variable", "Variable Meta-Network", "Variable Description", "Correlation",
                                 "Significance", "Hamming Distance", "Significance"},
                          "X1"),
              nullptr);
    // The matrix is written as an upper triangle. In the row X2 the cells under Y and X1 are
    // empty, its own cell is 1, and the cell under X3 is the first number.
    const auto* x2 = qrtRowAfter(rows, {"", "Y", "X1", "X2", "X3"}, "X2");
    ASSERT_NE(x2, nullptr);
    ASSERT_GE(x2->size(), 5u);
    EXPECT_EQ((*x2)[1], "");
    EXPECT_EQ((*x2)[2], "");
    EXPECT_EQ((*x2)[3], "1");
    // The indexes (1, 2) count the independents from zero, so they mean X2 and X3. The tolerance
    // covers the rounding of the printed value.
    EXPECT_NEAR(std::stod((*x2)[4]), three->getCorrelationResults().correlationMatrix(1, 2), 1e-4);
    // The row after the matrix header, each correlation row: 5 cells and the
    // stream's closing separator.
    const auto* yRow = qrtRowAfter(rows, {"", "Y", "X1", "X2", "X3"}, "Y");
    ASSERT_NE(yRow, nullptr);
    EXPECT_EQ(yRow->size(), 6u);
    EXPECT_EQ((*yRow)[1], "1");
    // The two titles are markup with character references: the CSV file and
    // the text page show the characters, and the text page writes every
    // title whole, a longer one pushing the rest of its row right.
    const std::string csvText = readFile(stem + ".csv");
    EXPECT_NE(csvText.find(",Proportion \u2265 Observed,Proportion \u2264 Observed,"), std::string::npos) << csvText;
    const std::string page = readFile(stem + ".txt");
    for (const std::string& file : {csvText, page}) EXPECT_EQ(file.find("&ge;"), std::string::npos);
    // Returns the whole line around the first match. On the first line rfind gives npos, which
    // plus 1 becomes 0, the start of the page; no match gives an empty string.
    const auto line = [&page](const std::string& start) {
        const std::size_t at = page.find(start);
        if (at == std::string::npos) return std::string();
        const std::size_t begin = page.rfind('\n', at) + 1;
        return page.substr(begin, page.find('\n', at) - begin);
    };
    // Pads to the column width and adds the blank between columns: Std.dev in a column of 10 is
    // followed by 3 + 1 = 4 blanks, just as in the search text below. A text longer than the
    // column is not cut.
    const auto cell = [](const std::string& text, std::size_t width) {
        return text + std::string(width > text.size() ? width - text.size() : 0, ' ') + " ";
    };
    std::string header = "      " + cell("Variable", 10) + cell("Method", 30);
    for (const char* title : {"Observed", "Min", "Max", "Average", "Std.dev"}) header += cell(title, 10);
    header += "Proportion \u2265 Observed Proportion \u2264 Observed ";
    EXPECT_EQ(line("Std.dev    Proportion"), header) << page;
    manager.clear();

    // Valued inputs, one independent: Euclidean distance, no matrix.
    std::vector<std::pair<std::string, Cells> > valued{{"y", qrtRandomCells(6, rng)}, {"x1", qrtRandomCells(6, rng)}};
    // The same settings with one independent. With just one there are no correlations between
    // independents to show, so the matrix must be missing from the page.
    auto one = make(qrtScript(1, settings));
    run(*one, {qrtNetwork("N1", qrtAgents(6), valued)});
    const std::string valuedPage = text();
    EXPECT_NE(valuedPage.find("Euclidean Distance"), std::string::npos);
    EXPECT_NE(valuedPage.find("At least one input network has non-binary link values"), std::string::npos);
    EXPECT_EQ(valuedPage.find("Correlation Matrix"), std::string::npos);
}

TEST_F(QapReport, RegressionPages)
{
    std::mt19937 rng(23);
    std::vector<std::pair<std::string, Cells> > graphs{{"y", qrtRandomCells(6, rng)}};
    for (int k = 1; k <= 2; ++k) graphs.emplace_back("x" + std::to_string(k), qrtRandomCells(6, rng));
    const Network n1 = qrtNetwork("N1", qrtAgents(6), graphs);

    // Both tests on two independents: 8 columns, a Dekker row per variable.
    auto both = make(qrtScript(2, "<doYPermutationRegression/><doDekkerRegression/><numberOfPermutations>6"
                                  "</numberOfPermutations>"));
    run(*both, {n1});
    Rows rows = csv();
    // All eight titles are matched, so the order of the two significance columns is tested along
    // with their presence; index 7 below is the Dekker column.
    const std::vector<std::string> header{"Variable", "Coef", "Std. Coef", "Std. Errors", "Robust Std.Errors",
                                          "Bootstrapped Std.Errors", "Sig.Y-Perm", "Sig.Dekker"};
    const auto* intercept = qrtRowAfter(rows, header, "Intercept");
    ASSERT_NE(intercept, nullptr) << readFile(stem + ".csv");
    EXPECT_EQ((*intercept)[7], "");  // no Dekker significance for the intercept
    // Collected in file order to show that the rows are grouped by variable with Y-permutation
    // first. The intercept has no Dekker row, which leaves 1 + 2 + 2 = 5 rows.
    std::vector<std::string> trials;
    for (const auto& row : rows)
        if (row.size() >= 9 && (row[1] == "Y-Permutation" || row[1] == "Dekker"))
            trials.push_back(row[0] + " " + row[1]);
    EXPECT_EQ(trials, (std::vector<std::string>{"Intercept Y-Permutation", "X1 Y-Permutation", "X1 Dekker",
                                                "X2 Y-Permutation", "X2 Dekker"}));
    manager.clear();

    // Dekker with one independent fails: no column, the problem line.
    auto dekker = make(qrtScript(1, "<doDekkerRegression/><numberOfPermutations>0</numberOfPermutations>"));
    run(*dekker, {n1});
    const std::string page = text();
    EXPECT_NE(page.find("Dekker Regression had an error: Could not invert Gramian matrix"), std::string::npos) << page;
    EXPECT_EQ(page.find("Sig.Dekker"), std::string::npos);
    EXPECT_TRUE(dekker->getRegressionStatus());
    EXPECT_TRUE(dekker->getFailures().empty());
    manager.clear();

    // No trials: every trial statistic is 0.
    auto none = make(qrtScript(2, "<doYPermutationRegression/><numberOfPermutations>0</numberOfPermutations>"));
    run(*none, {n1});
    // Assigning new rows ends the life of the cells that intercept pointed to, so that pointer
    // must not be used from here on.
    rows = csv();
    const auto* trial = qrtTrialRow(rows, "X1", "Y-Permutation");
    ASSERT_NE(trial, nullptr);
    // Indexes 3 to 8 are minimum, maximum, average, standard deviation and the two proportions.
    // With no trials they must print as 0 and not as the result of a division by zero. The
    // observed value at index 2 is real and is not tested.
    for (std::size_t c = 3; c < 9; ++c) EXPECT_EQ((*trial)[c], "0") << c;
}

TEST_F(QapReport, StandardErrorWithoutDegreesOfFreedom)
{
    // Two agents: two observations, an intercept and one variable.
    const Network n1 = qrtNetwork("N1", qrtAgents(2), {{"y", {{{0, 1}, 2}, {{1, 0}, 1}}}, {"x1", {{{0, 1}, 1}}}});
    auto report = make(qrtScript(1, "<doYPermutationRegression/><numberOfPermutations>2</numberOfPermutations>"
                                    "<regressionModels><model linearVars='X1' quadraticVars=''/></regressionModels>"));
    run(*report, {n1});
    ASSERT_TRUE(report->getRegressionStatus()) << report->getRegressionError();
    const std::string page = text();
    EXPECT_NE(page.find("b0 + b1*X1"), std::string::npos);
    EXPECT_EQ(qrtCount(page, "N/A"), 2u) << page;  // the models table and the model fit
    const Rows rows = csv();
    const auto* fit = qrtRowAfter(rows, {"Model Fit"}, "Standard Error");
    ASSERT_NE(fit, nullptr);
    // The cell is compared as text, since qrtNumber would throw on it.
    EXPECT_EQ((*fit)[1], "N/A");
}

TEST_F(QapReport, CsvReadBackByPython)
{
    std::mt19937 rng(29);
    const Network n1 = qrtNetwork("N1", qrtAgents(5), {{"y", qrtRandomCells(5, rng)}, {"x1", qrtRandomCells(5, rng)},
                                                      {"x2", qrtRandomCells(5, rng)}});
    // A squared transform makes the description hold a comma.
    const std::string parameters = kQrtGraphType + qrtVariable("dependent", "N1", "y") +
                                   qrtVariable("independent", "", "x1", "SQUARED") +
                                   qrtVariable("independent", "", "x2") +
                                   "<doCorrelation/><doYPermutationRegression/><numberOfPermutations>3"
                                   "</numberOfPermutations>";
    auto report = make(parameters, "<format>csv</format>");
    run(*report, {n1});
    // Python's csv module reads the file here in place of qrtCsvRows, so the quoting is judged by
    // an independent parser. The rows come back joined with tabs, which works as long as no cell
    // holds a tab.
    const std::string lines = test_support::runPython(R"PY(
import csv, sys
for row in csv.reader(open(sys.argv[1], newline='')):
    if row:
        print("\t".join(row))
)PY",
                                                      {stem + ".csv"});
    std::vector<std::vector<std::string> > rows;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        // getline yields no cell after a final tab, so the empty cell that the closing separator
        // produces is lost here. These rows are one cell shorter than the ones qrtCsvRows returns.
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        qrtDropIndent(cells);
        rows.push_back(cells);
    }
    // Correlation, then the matrix, then the regression.
    std::vector<std::string> order;
    // Section titles are recognised by the first cell, which works only because the indent cell
    // has been dropped above.
    for (const auto& row : rows)
        if (!row.empty() && (row[0] == "Correlation (Dependent to Independent)" || row[0] == "Correlation Matrix" ||
                             row[0] == "Regression Results"))
            order.push_back(row[0]);
    EXPECT_EQ(order, (std::vector<std::string>{"Correlation (Dependent to Independent)", "Correlation Matrix",
                                               "Regression Results"}));
    bool found = false;
    // Looks for a row with X1 and N1 in its first two cells. The flag makes the test fail if there
    // is none, because otherwise the check inside the loop would never run.
    for (const auto& row : rows)
        if (row.size() >= 3 && row[0] == "X1" && row[1] == "N1") {
            found = true;
            EXPECT_EQ(row[2], "Network: x1, Squared link values");
        }
    EXPECT_TRUE(found) << lines;
    // The stream ends every row with a separator.
    const std::string text = readFile(stem + ".csv");
    EXPECT_NE(text.find("Variable,Coef,"), std::string::npos);
    // The leading comma belongs to the indent cell and the last one is the closing separator; only
    // the cell with a comma in it is quoted, while X1 and N1 stay bare.
    EXPECT_NE(text.find(",X1,N1,\"Network: x1, Squared link values\","), std::string::npos) << text;
}

}  // namespace
