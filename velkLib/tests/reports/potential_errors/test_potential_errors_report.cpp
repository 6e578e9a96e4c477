// The potential errors report inside the library: its four lists on a random
// knowledge graph and a symmetric communication graph against NumPy
// (computed at test time from the definitions of the similarity and the
// expertise), the edge comparison, and the cases of skipped node sets,
// several communication graphs, diagonal-only and mismatched graphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <sstream>

#include "../framework/ranked_entity_support.h"
#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/potential_errors/velkreports_potential_errors.h"

using namespace report_test;

namespace {

using Graph = CReport::Network::Graph;

// Printed in place of the rows when a comparison finds no cell at all. petLists shortens it to
// "none", which differs from a list that has cells but no row to show.
const char* const kPetNone = "There are no potential interactions of this type.";
const char* const kPetMismatch =
    "The knowledge network and the communication network have different numbers of nodes and cannot be compared.";

std::size_t petCount(const std::string& text, const std::string& part)
{
    // Used for whole sentences of the page, where the number of hits tells how many of the lists
    // carry that message.
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The lists of a text page: per list heading, "none" or its rows as
// "<arrow> <row> <partners without blanks>".
std::vector<std::vector<std::string> > petLists(const std::string& text)
{
    std::vector<std::vector<std::string> > lists;
    // The groups are the row name, the arrow and the partners, with outer blanks left out. A row
    // name must be free of blanks, as the names in these tests are; other lines of the page fail
    // the match and are passed over.
    const std::regex row("^\\s*(\\S+)\\s+(<->|->)\\s*(.*?)\\s*$");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A heading opens a new list even if nothing follows it, so an empty inner vector means
        // "heading without message or rows".
        if (line.find("Nodes with") != std::string::npos) {
            lists.emplace_back();
            continue;
        }
        // Text ahead of the first heading belongs to no list, and back() on an empty vector would
        // be undefined.
        if (lists.empty()) continue;
        if (line.find(kPetNone) != std::string::npos) {
            lists.back().push_back("none");
            continue;
        }
        std::smatch match;
        if (!std::regex_match(line, match, row)) continue;
        std::string partners = match[3];
        // Turns "a, c" into "a,c", the form the Python script prints, so a line such as "b <-> a,
        // c" becomes "<-> b a,c".
        partners.erase(std::remove(partners.begin(), partners.end(), ' '), partners.end());
        lists.back().push_back(std::string(match[2]) + " " + std::string(match[1]) + " " + partners);
    }
    return lists;
}

// Supplies a report set up for text output and a one-call run that returns the finished page. Each
// test builds only its network and judges the text.
class PotentialErrorsReport : public ReportFixture {
protected:
    std::unique_ptr<CReportPotentialErrors> make()
    {
        parseScript("<report id='potentialErrors' filename='" + out("pe") +
                    "'><formats><format>text</format></formats></report>");
        // Each call replaces the previous loader and so destroys it. That works across repeated
        // runs because run's report is a local that is gone before the next call to make.
        loader = std::make_unique<CountingLoader>(catalogue, 1);
        auto report = std::make_unique<CReportPotentialErrors>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        return report;
    }

    // Every run writes the same file, so the text is returned as a string and stays valid when a
    // later run writes its own page.
    std::string run(const Network& network)
    {
        auto report = make();
        report->open();
        CNetCache cache(catalogue, network);
        report->append(cache);
        report->close();
        manager.clear();
        return readFile(out("pe.txt"));
    }

    // The report receives only a raw pointer to this, so the fixture has to own it for as long as
    // the report is in use.
    std::unique_ptr<CountingLoader> loader;
};

TEST_F(PotentialErrorsReport, FactoryAndMeasures)
{
    parseScript("<report id='potentialErrors' filename='" + out("pe") + "'/>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The factory returns a raw pointer that the test takes over and deletes through the base
    // class.
    std::unique_ptr<CReport> report(factory.create("potentialErrors"));
    ASSERT_NE(dynamic_cast<CReportPotentialErrors*>(report.get()), nullptr);
    CMeasureMultiSetT<velk::Measure> set;
    // A measure put in beforehand shows that getMeasures replaces the contents of the set: density
    // must not be among the ids expected at the end.
    set.insert(velk::Measure("density"));
    report->getMeasures(set);
    std::vector<std::string> ids;
    for (const auto& measure : set) {
        ids.push_back(measure.id);
        EXPECT_TRUE(measure.input.graphs.size() == 1 && measure.input.graphs.begin()->type.isA(kvr::MMPK)) << measure.id;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"correlationExpertise", "correlationSimilarity"}));
}

TEST(PotentialErrorsCompare, CellsAtLeastTheThresholdApart)
{
    Graph a(2, 3);
    a.setEdge(0, 0, 1.0f);
    a.setEdge(0, 2, 0.5f);
    a.setEdge(1, 1, 0.8f);
    Graph b(2, 3);
    b.setEdge(0, 0, 0.25f);
    b.setEdge(0, 1, -1.0f);
    b.setEdge(1, 1, 0.1f);
    // The result starts with another size and an old value, so the checks show that a successful
    // comparison resizes it and discards the 9.
    Graph result(1, 1);
    result.setEdge(0, 0, 9.0f);
    // The threshold is inclusive and the difference is signed, first graph minus second. Values
    // such as 1, 0.25 and 0.75 are exact in binary, so the boundary case can be tested without a
    // tolerance.
    ASSERT_TRUE(velk::reports::edgeCompare(a, b, 0.75, result));
    EXPECT_EQ(result.rows(), 2);
    EXPECT_EQ(result.cols(), 3);
    // 1 - 0.25 = 0.75 kept; 0 - (-1) kept; 0.5 dropped; 0.8 - 0.1 dropped.
    EXPECT_EQ(result.getEdgeValue(0, 0), 0.75f);
    EXPECT_EQ(result.getEdgeValue(0, 1), 1.0f);
    // An index of -1 means that no link is stored. Cells under the threshold are left out rather
    // than stored as zero.
    EXPECT_EQ(result.findIndexOfAlter(0, 2), -1);
    EXPECT_EQ(result.findIndexOfAlter(1, 1), -1);
    // Another size: false, the result as it was.
    Graph other(3, 3);
    EXPECT_FALSE(velk::reports::edgeCompare(a, other, 0.75, result));
    EXPECT_EQ(result.getEdgeValue(0, 0), 0.75f);
}

TEST_F(PotentialErrorsReport, FourListsAgainstNumPy)
{
    const int n = 12, m = 8;
    std::vector<std::string> agents, knowledge;
    for (int i = 0; i < n; ++i) agents.push_back("a" + std::to_string(i));
    for (int i = 0; i < m; ++i) knowledge.push_back("k" + std::to_string(i));
    Network net = ranked_test::network("n1", {{"agent", "agent", agents}, {"knowledge", "knowledge", knowledge}});
    // The generator's sequence is fixed by the standard, but what bernoulli_distribution makes of
    // it may differ between standard libraries. No expected lists are therefore written down; the
    // script computes them from the same links.
    std::mt19937 random(77);
    std::bernoulli_distribution knows(0.35);
    std::bernoulli_distribution talks(0.3);
    std::vector<std::tuple<int, int, float> > ak, comm;
    std::ostringstream akText, commText;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            if (knows(random)) {
                // Each link goes both into the graph and into a text such as "0,3;", so that the
                // report and the script see the same data. The final semicolon leaves an empty
                // item, which the script filters out.
                ak.emplace_back(i, j, 1.0f);
                akText << i << "," << j << ";";
            }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (talks(random)) {
                // Only pairs with i below j are drawn and each is stored in both directions, which
                // gives a symmetric graph without self links.
                comm.emplace_back(i, j, 1.0f);
                comm.emplace_back(j, i, 1.0f);
                commText << i << "," << j << ";" << j << "," << i << ";";
            }
    ranked_test::addGraph(net, "agent", "knowledge", "ak", ak);
    ranked_test::addGraph(net, "agent", "agent", "comm", comm, true);
    const auto lists = petLists(run(net));

    // Arguments are n, m, knowledge links and communication links. Two agents knowing 3 and 2
    // items with 2 shared have similarity 2 / (3 + 2 - 2), about 0.67. If r knows 3 of 8 and v has
    // 2 of the other 5, the expertise is 0.4. Values are rounded to single precision before the
    // 0.75 test. Rows are sorted by the number of flagged cells, diagonal included, then by
    // position. When all off-diagonal cells have an equal counterpart the list is mutual, and each
    // pair appears once, under the later agent.
    const std::string oracle = test_support::runPython(R"PY(
import sys
import numpy as np
n, m = int(sys.argv[1]), int(sys.argv[2])
K = np.zeros((n, m))
for item in filter(None, sys.argv[3].split(";")):
    i, j = map(int, item.split(","))
    K[i, j] = 1
C = {}
for item in filter(None, sys.argv[4].split(";")):
    i, j = map(int, item.split(","))
    C[(i, j)] = np.float32(1)
d = K.sum(axis=1)
X = K @ K.T
f32 = lambda v: np.float32(v)
# Similarity: shared columns over the columns either row has (stored when
# there is a shared column), 1 on the diagonal.
S = {}
for r in range(n):
    S[(r, r)] = f32(1)
    for v in range(n):
        den = d[r] + d[v] - X[r, v]
        if r != v and X[r, v] != 0 and den != 0 and f32(X[r, v] / den) != 0:
            S[(r, v)] = f32(X[r, v] / den)
# Expertise: of what r lacks, the share v has.
E = {}
for r in range(n):
    for v in range(n):
        if r == v or d[v] == X[r, v]:
            continue
        value = f32(0) if m - d[r] == 0 else f32((d[v] - X[r, v]) / (m - d[r]))
        if value != 0:
            E[(r, v)] = value
def compare(a, b):
    out = {}
    for cell in set(a) | set(b):
        value = float(a.get(cell, f32(0))) - float(b.get(cell, f32(0)))
        if value >= 0.75:
            out[cell] = f32(value)
    return out
eps = np.finfo(np.float32).eps
for F in (compare(S, C), compare(C, S), compare(E, C), compare(C, E)):
    print("LIST")
    if not F:
        print("none")
        continue
    mutual = all((j, i) in F and abs(float(F[(i, j)]) - float(F[(j, i)])) < eps for (i, j) in F if i != j)
    counts = [sum(1 for (i, j) in F if i == r) for r in range(n)]
    for h in sorted(range(n), key=lambda r: (-counts[r], r)):
        partners = [j for j in range(n) if (h, j) in F and j != h and not (mutual and j > h)]
        if partners:
            print(("<->" if mutual else "->") + " a%d " % h + ",".join("a%d" % j for j in partners))
)PY",
                                                       {std::to_string(n), std::to_string(m), akText.str(),
                                                        commText.str()});
    // Rebuilds the nested form that petLists returns: "LIST" opens a list and the lines after it
    // are its rows. A list with only diagonal cells prints no line and stays empty on both sides.
    std::vector<std::vector<std::string> > expected;
    std::istringstream lines(oracle);
    for (std::string line; std::getline(lines, line);) {
        if (line == "LIST")
            expected.emplace_back();
        else if (!line.empty() && !expected.empty())
            expected.back().push_back(line);
    }
    // The order is similarity minus communication, the reverse, expertise minus communication, and
    // the reverse. The loop below indexes the first two, so the count has to hold.
    ASSERT_EQ(expected.size(), 4u) << oracle;
    EXPECT_EQ(lists, expected) << oracle;
    // The similarity lists are always mutual.
    for (std::size_t i = 0; i < 2; ++i)
        for (const std::string& row : expected[i])
            EXPECT_TRUE(row == "none" || row.rfind("<-> ", 0) == 0) << row;
}

// Agents a, b knowing k1 and k2 apart, and an empty communication graph.
Network petDiagonal()
{
    // The two agents share no item, so their similarity is absent, while each knows exactly what
    // the other lacks. The communication graph has no links but must exist, because the page has
    // one analysis per such graph.
    Network net = ranked_test::network("n1", {{"agent", "agent", {"a", "b"}}, {"knowledge", "knowledge", {"k1", "k2"}}});
    ranked_test::addGraph(net, "agent", "knowledge", "ak", {{0, 0, 1}, {1, 1, 1}});
    ranked_test::addGraph(net, "agent", "agent", "comm", {});
    return net;
}

TEST_F(PotentialErrorsReport, DiagonalOnlyAndEmptyLists)
{
    // Traced with two items: the similarity of an agent with itself is 1 against no link, so only
    // diagonal cells reach 0.75. The expertise is 1 / (2 - 1) = 1 both ways, hence mutual, and the
    // pair is shown once in the row of b.
    const std::string text = run(petDiagonal());
    // Similarity: only the diagonal is flagged (no paragraph, no row), and
    // nothing the other way; expertise: a and b each have what the other
    // lacks, one mutual row; nothing the other way.
    EXPECT_EQ(petLists(text), (std::vector<std::vector<std::string> >{{}, {"none"}, {"<-> b a"}, {"none"}})) << text;
    // The two reversed comparisons start from a graph without links, so nothing can reach the
    // threshold and both print the message.
    EXPECT_EQ(petCount(text, kPetNone), 2u);
    EXPECT_NE(text.find("Analysis for network comm"), std::string::npos) << text;
}

TEST_F(PotentialErrorsReport, TwoCommunicationGraphsInNetworkOrder)
{
    Network net = petDiagonal();
    // Added after "comm" although its name sorts before it, so the expected order can only come
    // from the network and not from sorting by name.
    ranked_test::addGraph(net, "agent", "agent", "alpha", {{0, 1, 1}, {1, 0, 1}});
    const std::string text = run(net);
    const std::size_t first = text.find("Analysis for network comm");
    const std::size_t second = text.find("Analysis for network alpha");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    // Four lists for each of the two communication graphs.
    EXPECT_EQ(petLists(text).size(), 8u);
}

TEST_F(PotentialErrorsReport, SkippedNodeSetsAndNetworks)
{
    // A node set whose id is not its class name finds no knowledge graph.
    Network people = ranked_test::network("n1", {{"People", "agent", {"a", "b"}}, {"knowledge", "knowledge", {"k"}}});
    // The set is of class agent but has the id "People". Both graphs exist, so the missing
    // analysis is due to the id and not to a lack of data.
    ranked_test::addGraph(people, "People", "knowledge", "pk", {{0, 0, 1}});
    ranked_test::addGraph(people, "People", "People", "pp", {{0, 1, 1}});
    // No agent or organization node set at all.
    Network things = ranked_test::network("n1", {{"knowledge", "knowledge", {"k1", "k2"}}});
    // A square graph is present here as well, but it links knowledge to knowledge and so gives no
    // communication between agents.
    ranked_test::addGraph(things, "knowledge", "knowledge", "kk", {{0, 1, 1}});
    for (const Network& net : {people, things}) {
        // Skipping everything is not an error: the page still gets its title and its closing line,
        // only without any analysis.
        const std::string text = run(net);
        EXPECT_NE(text.find("POTENTIAL ERRORS REPORT"), std::string::npos) << text;
        EXPECT_NE(text.find("Produced by VELK"), std::string::npos) << text;
        EXPECT_EQ(text.find("Analysis for network"), std::string::npos) << text;
    }
}

TEST_F(PotentialErrorsReport, AKnowledgeGraphOfAnotherSize)
{
    // The first agent x knowledge graph comes from another agent node set.
    Network net = ranked_test::network("n1", {{"agent2", "agent", {"x1", "x2", "x3", "x4", "x5"}},
                                               {"agent", "agent", {"a", "b", "c"}},
                                               {"knowledge", "knowledge", {"k1", "k2"}}});
    // This graph has five rows while "comm" has three nodes. The graph "ak" added next would fit,
    // but the report takes the first one between these classes.
    ranked_test::addGraph(net, "agent2", "knowledge", "xk", {{0, 0, 1}, {1, 1, 1}});
    ranked_test::addGraph(net, "agent", "knowledge", "ak", {{0, 0, 1}});
    ranked_test::addGraph(net, "agent", "agent", "comm", {{0, 1, 1}});
    const std::string text = flatText(run(net));
    // Each of the four lists carries the mismatch message. The message for no interactions must
    // not appear, since it would claim a comparison that never took place.
    EXPECT_EQ(petCount(text, kPetMismatch), 4u) << text;
    EXPECT_EQ(petCount(text, kPetNone), 0u) << text;
}

}  // namespace
