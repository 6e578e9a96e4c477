// The beliefs report inside the library: its four measures (hand-worked
// values and NumPy's mean absolute difference for contention), the most
// common beliefs, the body for who and non-who belief graphs, and the report
// embedded in a key-entity host (names, entry lookups, missing services).

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/python_runner.h"
#include "velk/reports/beliefs/velkreports_beliefs.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

// Class names as well as ids matter here: BodyByHolderClass shows the report printing other tables
// when the holders are Knowledge instead of Agent, and asking for the class Belief by name.
const kvr::NodeSetID kAgents = nodeset("Agent");
const kvr::NodeSetID kBeliefs = nodeset("Belief", "belief");
const kvr::NodeSetID kKnowledge = nodeset("Knowledge", "knowledge");
// The key under which the tests ask for measures. beliefNetwork() builds the same id when its
// holders are kAgents, so a change of name or class in one place must be made in the other too.
const kvr::GraphID kHolds(kAgents, kBeliefs, "holds");

struct Cell {
    int row;
    int col;
    float value;
};

// Agents a0..a(n-1) x beliefs b0..b(m-1) with the given cells.
Network beliefNetwork(int agents, int beliefs, const std::vector<Cell>& cells,
                      const kvr::NodeSetID& holders = kAgents)
{
    // Names carry the position, so "b0" in printed text can be traced to column 0 of the cells.
    std::vector<std::string> rowNames, colNames;
    for (int i = 0; i < agents; ++i) rowNames.push_back("a" + std::to_string(i));
    for (int i = 0; i < beliefs; ++i) colNames.push_back("b" + std::to_string(i));
    Network network = makeNetwork("n1", {{holders, rowNames}, {kBeliefs, colNames}});
    // The id is built from the holders passed in, so a network made with kKnowledge has no kHolds
    // graph and values() would find nothing in it.
    auto graph = network.addGraph(kvr::GraphID(holders, kBeliefs, "holds"), agents, beliefs);
    for (const Cell& cell : cells) graph->setEdge(cell.row, cell.col, cell.value);
    return network;
}

class Beliefs : public ReportFixture {
protected:
    // parseScript() has to run first, since the constructor is handed *script. The report writes
    // through the fixture's stream manager, and the measures text goes into the script beside an
    // otherwise minimal report element.
    std::unique_ptr<CReportBeliefs> make(const std::string& measures = "")
    {
        parseScript("<report id='beliefs' filename='" + out("b") + "'><formats><format>text</format></formats>"
                    "</report>",
                    "", measures);
        auto report = std::make_unique<CReportBeliefs>(catalogue, *script);
        report->streamManager = &manager;
        return report;
    }

    // The node values of one of the report's measures on the "holds" graph.
    std::vector<float> values(CReportBeliefs& report, CNetCache& cache, const std::string& id)
    {
        // getMeasure() computes the measure if needed and points position at the cache entry. The
        // vector is returned by value, so a caller can keep one result while asking the same cache
        // for the next measure.
        INetCache::StorePosition position;
        EXPECT_TRUE(report.getMeasure(cache, MeasureKey(velk::Measure(id, kHolds)), position)) << id;
        return position->second.nodeLevel;
    }

    std::string body(CReportBeliefs& report, CNetCache& cache)
    {
        // Prints straight into a string through a plain text stream, with a cache list of one
        // network, so no output file is involved.
        std::ostringstream text;
        OutStream stream(text);
        CReportBeliefs::CacheList caches(cache);
        report.printReport(caches, stream);
        return text.str();
    }
};

// Each 0.5 adds 1 to a row's entropy whatever its sign, and a 1.0 adds 0. Strength divides a
// column's absolute sum by all four rows, not by the stored cells: b0 gives (0.5 + 0.5) / 4 =
// 0.25. The sum is absolute too, so a1 with -0.5 and 0.5 gives 1.0, where a signed sum would give
// 0.
TEST_F(Beliefs, EntropyAndStrengthByHand)
{
    // Row a0: 0.5 and 1.0 (the certain belief adds nothing) -> entropy 1;
    // row a1: -0.5 and 0.5 -> 2. Column b2 holds one 1.0 among four rows ->
    // strength 0.25; b0 holds |0.5| + |-0.5| -> 0.25.
    auto report = make();
    CNetCache cache(catalogue, beliefNetwork(4, 3, {{0, 0, 0.5f}, {0, 1, 1.0f}, {1, 0, -0.5f}, {1, 1, 0.5f},
                                                    {3, 2, 1.0f}}));
    const std::vector<float> entropy = values(*report, cache, "beliefEntropy");
    // The sizes tell the direction of a measure: entropy has one value per agent (4), strength one
    // per belief (3). Stopping here keeps the indexing below within the vector.
    ASSERT_EQ(entropy.size(), 4u);
    EXPECT_NEAR(entropy[0], 1.0, 1e-6);
    EXPECT_NEAR(entropy[1], 2.0, 1e-6);
    // Agent a2 holds no belief at all; the empty row must give exactly 0 and not the result of a
    // logarithm of zero.
    EXPECT_EQ(entropy[2], 0.0f);
    const std::vector<float> strength = values(*report, cache, "beliefStrength");
    ASSERT_EQ(strength.size(), 3u);
    EXPECT_NEAR(strength[2], 0.25, 1e-7);
    EXPECT_NEAR(strength[0], 0.25, 1e-7);
    const std::vector<float> sum = values(*report, cache, "beliefSum");
    EXPECT_NEAR(sum[0], 1.5, 1e-7);
    EXPECT_NEAR(sum[1], 1.0, 1e-7);

    // Computed once, then found in the cache under the same key.
    INetCache::StorePosition position;
    // values() went through getMeasure(), which left its result in the cache, so a plain get()
    // finds it without the report. A row measure is stored with the holders as its node set and
    // with no graph-level value.
    EXPECT_TRUE(cache.get(MeasureKey(velk::Measure("beliefSum", kHolds)), position));
    EXPECT_TRUE(position->second.isNodeLevel);
    EXPECT_FALSE(position->second.hasGraphLevel());
    EXPECT_TRUE(position->second.nodeset.isA(kAgents));
}

// The mean runs over all 25 ordered pairs of the five rows, a row with itself included. For b0 the
// ten distinct pairs differ by 6.2 in total, so the result is 2 x 6.2 / 25 = 0.496; b1 gives 2 x 5
// / 25 = 0.4 and the empty b2 gives 0.
TEST_F(Beliefs, ContentionIsNumpysMeanAbsoluteDifference)
{
    // Five rows; column b0 with a negative value and two unstored cells,
    // column b1 all positive with one unstored cell, b2 empty.
    const std::vector<std::vector<float> > columns = {{0.8f, -0.6f, 0, 0.3f, 0}, {1, 0.25f, 0.5f, 0, 0.75f}, {0, 0, 0, 0, 0}};
    std::vector<Cell> cells;
    std::string args;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 5; ++r) {
            const float v = columns[c][r];
            // Zeros are left out of the graph but still sent to Python, so the values agree only
            // if the measure counts an unstored cell as a 0 belief instead of skipping the row.
            if (v != 0) cells.push_back({r, c, v});
            args += (r ? "," : "") + std::to_string(v);
        }
        // No separator after the last column: split(';') would yield an empty piece there and
        // float('') would raise an error.
        args += c < 2 ? ";" : "";
    }
    const std::string reference = test_support::runPython(
        "import sys, numpy as np\n"
        "for col in sys.argv[1].split(';'):\n"
        "    x = np.array([float(v) for v in col.split(',')])\n"
        "    print('%.9f' % np.abs(x[:, None] - x[None, :]).mean())\n",
        {args});
    std::istringstream lines(reference);
    auto report = make();
    CNetCache cache(catalogue, beliefNetwork(5, 3, cells));
    const std::vector<float> contention = values(*report, cache, "beliefContention");
    ASSERT_EQ(contention.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        double expected = -1;
        // Python prints one number per column in the order sent, so reading them in sequence keeps
        // the two sides aligned. The raw output is shown if a number is missing.
        ASSERT_TRUE(lines >> expected) << reference;
        EXPECT_NEAR(contention[c], expected, 1e-6) << "column " << c;
    }
}

// Three ways to be refused: a known measure without an input graph, one whose graph the network
// does not have, and an id the report does not know on a graph that exists. Each returns false and
// does not throw.
TEST_F(Beliefs, MeasuresNeedTheirInputGraph)
{
    auto report = make();
    CNetCache cache(catalogue, beliefNetwork(2, 2, {{0, 0, 1}}));
    INetCache::StorePosition position;
    EXPECT_FALSE(report->getMeasure(cache, MeasureKey(velk::Measure("beliefSum")), position));
    EXPECT_FALSE(report->getMeasure(cache, MeasureKey(velk::Measure("beliefSum", kvr::GraphID(kAgents, kBeliefs, "none"))),
                                     position));
    EXPECT_FALSE(report->getMeasure(cache, MeasureKey(velk::Measure("beliefTotal", kHolds)), position));
}

TEST_F(Beliefs, DefinitionsWithoutTheCatalogue)
{
    // A catalogue that lacks the report's measures: the report defines them.
    CMeasureScript bare;
    std::ostringstream logText;
    OutStream log(logText);
    CVelkScript script(log);
    CReportBeliefs report(bare, script);
    // The output type is the word "column" for the two measures with a value per belief and "row"
    // for the two with a value per holder. It is a direction and not a node class, because the
    // definition is not yet bound to a graph.
    const struct {
        const char* id;
        const char* first;
        const char* output;
    } cases[] = {{"beliefContention", "Contention", "column"},
                 {"beliefStrength", "Strength", "column"},
                 {"beliefEntropy", "Entropy", "row"},
                 {"beliefSum", "Sum", "row"}};
    for (const auto& c : cases) {
        velk::Measure measure;
        ASSERT_TRUE(report.getVelkMeasure(c.id, measure)) << c.id;
        EXPECT_EQ(measure.firstName, c.first);
        EXPECT_EQ(measure.lastName, "Belief");
        EXPECT_EQ(std::string(measure.outputNodeset.type), c.output);
        EXPECT_TRUE(measure.outputLevel.nodeLevel && !measure.outputLevel.graphLevel && !measure.outputLevel.dyadLevel);
    }
    // The measure starts with the id "density" so that the failed lookup can be seen to reset it:
    // an unknown id returns false and leaves an empty measure, not the caller's old one.
    velk::Measure other("density");
    EXPECT_FALSE(report.getVelkMeasure("beliefTotal", other));
    EXPECT_TRUE(other.id.empty());
}

TEST_F(Beliefs, MostCommonBeliefsBySignAndCount)
{
    // b0: held by a0..a2 (3 positive) and against by a3, a4 (2 negative);
    // b1: a0 positive, a1 negative, a2 a stored zero (counts for neither);
    // b2: a4 positive. Equal counts keep column order, positive first.
    auto report = make();
    CNetCache cache(catalogue, beliefNetwork(5, 3, {{0, 0, 1}, {1, 0, 0.5f}, {2, 0, 0.7f}, {3, 0, -1}, {4, 0, -0.2f},
                                                    {0, 1, 0.4f}, {1, 1, -0.4f}, {2, 1, 0}, {4, 2, 0.9f}}));
    CReportBeliefs::Beliefs beliefs;
    // The result has one entry per belief and sign that has at least one holder, so b0 appears
    // twice and b2, which nobody opposes, once.
    ASSERT_TRUE(report->computeBeliefCommon(cache, velk::Measure::Input(kHolds), beliefs));
    std::vector<std::string> order;
    // Packs column, sign and number of holders into one string, so "0-2" reads as belief 0, held
    // negatively by two agents. Comparing the whole vector checks order and length together.
    for (const auto& b : beliefs)
        order.push_back(std::to_string(b.belief) + (b.value > 0 ? "+" : "-") + std::to_string(b.believers));
    EXPECT_EQ(order, (std::vector<std::string>{"0+3", "0-2", "1+1", "1-1", "2+1"}));

    const std::string text = body(*report, cache);
    // The pattern runs from the line break before the rank to the one after the count, so the row
    // must hold exactly these cells, and a count such as 31 cannot pass for 3.
    const std::regex positive("\\n\\s*1\\s+b0\\s+Positive\\s+3\\s*\\n");
    const std::regex negative("\\n\\s*2\\s+b0\\s+Negative\\s+2\\s*\\n");
    std::smatch first, second;
    ASSERT_TRUE(std::regex_search(text, first, positive)) << text;
    ASSERT_TRUE(std::regex_search(text, second, negative)) << text;
    EXPECT_LT(first.position(), second.position());
    for (const char* title : {"Most Common Beliefs", "Most Contentious Beliefs", "Most Strongly Held Beliefs",
                              "Most Likely to Change Beliefs", "Most Opinionated", "Most Neutral"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    EXPECT_NE(text.find("Top beliefs that are shared by the most Agent."), std::string::npos);
    // The 100 is the report's default rank limit, since the script made here has no parameters. It
    // is printed as it stands, although the network has five agents.
    EXPECT_NE(text.find("Ranked 100 Agent by absolute sum of beliefs."), std::string::npos);
}

TEST_F(Beliefs, MostCommonBeliefsOfTwoNetworks)
{
    // The second network has one entry where the first has three: its cells
    // stay empty in the lower rows. A network without the graph drops the
    // table.
    auto report = make();
    // Ranks b0 positive with 2 holders, then b0 negative and b1 positive with 1 each, the tie
    // going to the lower column. The second network yields b1 negative with 1, which therefore
    // shares row 1 with b0 positive.
    CNetCache first(catalogue, beliefNetwork(3, 2, {{0, 0, 1}, {1, 0, 1}, {2, 0, -1}, {2, 1, 0.5f}}));
    CNetCache second(catalogue, beliefNetwork(3, 2, {{0, 1, -1}}));
    std::ostringstream text;
    OutStream stream(text);
    CReportBeliefs::CacheList both(first, second);
    report->printMostCommonBeliefs(both, kHolds, stream);
    EXPECT_TRUE(std::regex_search(text.str(), std::regex("\\n\\s*1\\s+b0\\s+Positive\\s+2\\s+b1\\s+Negative\\s+1\\s*\\n")))
        << text.str();
    // Nothing but blanks may follow the first network's cells here, which is how the second
    // network's missing third entry shows.
    EXPECT_TRUE(std::regex_search(text.str(), std::regex("\\n\\s*3\\s+b1\\s+Positive\\s+1\\s*\\n"))) << text.str();

    CNetCache without(catalogue, makeNetwork("n3", {{kAgents, {"a"}}, {kBeliefs, {"b"}}}));
    std::ostringstream none;
    OutStream noneStream(none);
    CReportBeliefs::CacheList missing(first, without);
    report->printMostCommonBeliefs(missing, kHolds, noneStream);
    // One network without the graph is enough to suppress the whole table, title included, even
    // though the other network could fill its side.
    EXPECT_EQ(none.str(), "");
}

TEST_F(Beliefs, BodyByHolderClass)
{
    // Knowledge x Belief: the two degree tables instead of the belief tables
    // (out- and in-degree of a graph between two classes are its row and
    // column degree, which the computers take for such graphs).
    auto report = make("<measures><measure id='rowDegreeCentrality'/><measure id='columnDegreeCentrality'/></measures>");
    // The first two holders are linked to b0 and the third to b1. The graph is still recognised as
    // a belief network with Knowledge as its row class; what changes is which tables are printed,
    // as the last check of this block shows.
    CNetCache knowledge(catalogue, beliefNetwork(3, 2, {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}}, kKnowledge));
    const std::string text = body(*report, knowledge);
    EXPECT_NE(text.find("Analysis for the belief network: holds"), std::string::npos) << text;
    EXPECT_NE(text.find("Top Knowledge that underlie the most beliefs"), std::string::npos) << text;
    EXPECT_NE(text.find("Top beliefs related to the most Knowledge"), std::string::npos) << text;
    EXPECT_EQ(text.find("Most Common Beliefs"), std::string::npos);

    // No belief graph: the two paragraphs and the footer only.
    CNetCache none(catalogue, makeNetwork("n2", {{kAgents, {"a", "b"}}}));
    const std::string plain = body(*report, none);
    EXPECT_NE(plain.find("Given one or more belief networks"), std::string::npos);
    EXPECT_NE(plain.find("The belief nodeset must have class Belief."), std::string::npos);
    EXPECT_NE(plain.find("Produced by VELK"), std::string::npos);
    EXPECT_EQ(plain.find("Analysis for the belief network"), std::string::npos);
}

TEST_F(Beliefs, FactoryMakesTheStandaloneReport)
{
    parseScript("<report id='beliefs' filename='" + out("b") + "'><formats><format>text</format></formats></report>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The name is given in capitals while the script says "beliefs", so the factory's lookup must
    // ignore case. The unique_ptr takes over the report that create() returns.
    std::unique_ptr<CReport> report(factory.create("BELIEFS"));
    auto* beliefs = dynamic_cast<CReportBeliefs*>(report.get());
    ASSERT_NE(beliefs, nullptr);
    EXPECT_EQ(beliefs->getReportName(), "beliefs");
    // A null owner marks the standalone form; the embedded form in the next test points at its
    // host instead.
    EXPECT_EQ(beliefs->owner, nullptr);
}

// An embedded report has no loader, progress or stream manager of its own and answers with the
// host's. Its entry id follows the script ("intelligence" or "keyentity"), while its report name
// and measure entry are "keyEntity" in both passes.
TEST_F(Beliefs, EmbeddedInAKeyEntityHost)
{
    std::ostringstream progressText;
    velk::CProgress progress(&progressText);
    for (const char* id : {"intelligence", "keyentity"}) {
        // The rank limit of 5 belongs to the host. It is set so that the check of maxRank below
        // can tell a report that ignores parameters (100) from one that reads them (5).
        parseScript("<report id='" + std::string(id) + "' filename='" + out("ke") +
                    "'><formats><format>text</format></formats><parameters><rankedEntities maxRank='5'/>"
                    "</parameters></report>");
        CountingLoader loader(catalogue, 1);
        CReportKeyEntity host(catalogue, *script);
        host.setReportId(id);
        host.streamManager = &manager;
        host.progressListener = &progress;
        host.scriptLoader = &loader;
        CReportBeliefs embedded(host);
        EXPECT_EQ(embedded.getReportName(), "keyEntity");
        EXPECT_EQ(embedded.owner, &host);
        EXPECT_EQ(embedded.getReport().id, id);
        EXPECT_EQ(embedded.getMeasureScriptReport().id, "keyEntity");
        EXPECT_EQ(&embedded.getVelkScriptLoader(), &loader);
        // Its streams are the host's manager's, and count as the host's.
        const velk::IStreamManager::StreamId probe(kvr::TEXT, out(std::string(id) + "-probe.txt"));
        embedded.getStreamManager().createStream(probe);
        EXPECT_TRUE(manager.isStream(probe));
        EXPECT_TRUE(host.hasWrittenFormat(kvr::TEXT));
        // The manager belongs to the fixture and outlives this pass, so the probe stream is taken
        // out again before the next host uses it.
        manager.removeStream(probe);
        EXPECT_EQ(&embedded.getProgress(), &progress);
        EXPECT_EQ(embedded.maxRank, 100) << "the embedded report reads no parameters";
    }

    // Has a stream manager and a progress listener but no script loader, so the loader is the one
    // service missing. The constructor itself must throw, before any measure is asked for, and the
    // message names the missing type.
    CReportKeyEntity bare(catalogue, *script);
    bare.streamManager = &manager;
    bare.progressListener = &progress;
    try {
        CReportBeliefs embedded(bare);
        FAIL() << "built without a script loader";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Attempt to dereference a null pointer of type VelkScriptLoader");
    }
}

}  // namespace
