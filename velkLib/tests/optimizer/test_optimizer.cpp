// The optimizer's randomizer, its objective, Monte Carlo search and
// simulated annealing. Expected objective values are worked by hand from the
// density of a small graph (links over n(n - 1)); progress sequences follow
// from the step and percentage rules.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../shipped_catalogue.h"
#include "kelvra/generators/random_graph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/random_init.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/optimizer/optimizer.h"
#include "velk/optimizer/random_network.h"
#include "test_support/python_runner.h"

namespace {

using Network = COptimizer::Network;
using Graph = Network::Graph;
using Measure = COptimizerScript::Measure;
using Variable = COptimizerScript::InputParameters::VariableGraph;
using Cells = std::set<std::pair<int, int> >;

// Each call builds a new id with the same content, and graphs added under one are found under
// another, so the helpers need no shared id objects.
kvr::NodeSetID agents() { return kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"); }
kvr::GraphID graphId(const std::string& id) { return kvr::GraphID(agents(), agents(), id); }

// Returns the text of a kvr_exception so that tests can compare it directly. An action that
// doesn't throw gives a marker that matches no expected text, and an exception of another type
// passes through and fails the test.
std::string message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// n agents; the variable graph "g" with the given links and a fixed graph
// "h" with the links reversed; both loop-free.
Network makeNetwork(int n, const std::vector<std::pair<int, int> >& links)
{
    Network network;
    network.id = "net";
    network.addNodeSet(agents(), n);
    for (const char* id : {"g", "h"}) {
        auto graph = network.addGraph(graphId(id), n, n);
        // Without loops a graph of n agents has n(n - 1) possible links, which is the divisor
        // behind the densities expected below: 12 for four agents, 30 for six, 90 for ten.
        graph->matrixProperties.diagonal = false;
        for (const auto& l : links) {
            if (std::string(id) == "g")
                graph->setEdge(l.first, l.second, 1.0f);
            else
                graph->setEdge(l.second, l.first, 1.0f);
        }
    }
    return network;
}

// The links as an ordered set of (row, column) pairs, so two graphs compare equal whatever order
// their links were made in, and size() is the link count.
Cells cells(const Network& network, const std::string& id)
{
    Cells out;
    // The result is dereferenced unchecked, so the id must name a graph the network holds.
    const Graph& graph = *network.getGraph(graphId(id), true);
    for (int r = 0; r < graph.rows(); ++r)
        for (int c = 0; c < graph.cols(); ++c)
            if (graph.isEdge(r, c)) out.insert({r, c});
    return out;
}

// The measure reads "g" alone. The fixed graph "h" therefore can't affect an objective value, and
// a change in the score comes from the variable graph.
Measure objectiveMeasure(const std::string& id, std::vector<Measure::Term> terms)
{
    Measure measure;
    measure.id = id;
    measure.input.graphs.insert(graphId("g"));
    measure.terms = std::move(terms);
    return measure;
}

// With hasDensity false the density argument is only a placeholder: the randomizer draws a density
// itself. constrained asks for at least one link in every row.
Variable variable(const std::string& id, bool hasDensity, double density, bool constrained)
{
    Variable v;
    v.graphId = graphId(id);
    v.hasDensity = hasDensity;
    v.density = density;
    v.constrained = constrained;
    return v;
}

// Keeps progress reports and new optima in one log, so that a test can check how the two kinds of
// event interleave: "p0" then "o1" means 0 percent came before the optimum of experiment 1. It
// holds a reference to the optimizer, which must outlive it.
class Recorder : public COptimizer::EventHandler {
public:
    explicit Recorder(const COptimizer& optimizer) : optimizer_(optimizer) {}
    void progressChange(int percent) override
    {
        progress.push_back(percent);
        log.push_back("p" + std::to_string(percent));
    }
    // The event carries no value, so the key is read back from the optimizer. This relies on the
    // new optimum being stored before the event is raised; the greatest key is then the newest
    // one.
    void optimalValueChange() override { log.push_back("o" + std::to_string(optimizer_.optimalValues.rbegin()->first)); }

    std::vector<int> progress;
    std::vector<std::string> log;

private:
    const COptimizer& optimizer_;
};

// An optimizer maximising the density of "g", which is its variable.
std::unique_ptr<COptimizer> densityOptimizer(Measure::EObjective objective)
{
    // The search method and its settings are left to the caller; the Monte Carlo tests set
    // numExperiments and annealer() sets the temperatures.
    auto optimizer = std::make_unique<COptimizer>(velk_test::shippedCatalogue());
    optimizer->script.input.objective.insert(objectiveMeasure("density", {{Measure::VALUE, objective}}));
    // The variable has no fixed density, because with one every draw would have the same number of
    // links and the density being maximised could not improve.
    optimizer->script.input.variables.push_back(variable("g", false, 0, false));
    return optimizer;
}

// Also used in larger networks, where the same three links are sparser: 3/30 with six agents and
// 3/90 with ten.
const std::vector<std::pair<int, int> > kThreeLinks = {{0, 1}, {1, 2}, {2, 3}};  // density 3/12

// ---- randomizer --------------------------------------------------------------------------

std::size_t linkCount(const Network& network, const std::string& id) { return cells(network, id).size(); }

TEST(OptimizerRandomizer, GivenDensityReplacesTheMeasuredOne)
{
    const Network network = makeNetwork(10, kThreeLinks);
    CRandomNetwork randomizer(network);
    randomizer.setRandomizeGraphs({variable("g", true, 0.25, false)});
    ASSERT_EQ(randomizer.randomGenerators.size(), 1u);
    // Each call must draw the graph afresh. If links were added to those of the previous draw, the
    // second count would exceed 22.
    for (int i = 0; i < 3; ++i) {
        randomizer.next();
        EXPECT_EQ(linkCount(randomizer.network, "g"), 22u);  // 90 x 0.25 = 22.5, a half rounds down
        // A graph that isn't listed as a variable keeps its links through every draw.
        EXPECT_EQ(cells(randomizer.network, "h"), cells(network, "h"));
    }
}

TEST(OptimizerRandomizer, NoDensityDrawsOneForEveryGraph)
{
    const Network network = makeNetwork(10, kThreeLinks);
    // The link counts depend on the random stream, so a fixed seed keeps the check for differing
    // counts from failing by chance.
    CRandomInit::RandomReseed(17);
    CRandomNetwork randomizer(network);
    randomizer.setRandomizeGraphs({variable("g", false, 0, true)});
    std::set<std::size_t> counts;
    for (int i = 0; i < 6; ++i) {
        randomizer.next();
        counts.insert(linkCount(randomizer.network, "g"));
        std::set<int> rows;
        for (const auto& cell : cells(randomizer.network, "g")) rows.insert(cell.first);
        EXPECT_EQ(rows.size(), 10u);  // constrained: a link in every row
    }
    // Six draws with one shared density would all give the same count; more than one count shows
    // that a density is drawn on each call.
    EXPECT_GT(counts.size(), 1u);
}

TEST(OptimizerRandomizer, GeneratorRefusals)
{
    const Network network = makeNetwork(10, kThreeLinks);
    CRandomNetwork randomizer(network);
    // setRandomizeGraphs() stands outside message(), so it must accept the bad setting without
    // throwing; the refusal is due only when next() generates the graph.
    randomizer.setRandomizeGraphs({variable("g", true, 0.05, true)});  // 10 / 90 > 0.05
    EXPECT_EQ(message([&] { randomizer.next(); }), "density is too small to create one edge per row");
    // Left unconstrained, so the range rule is the one that refuses. The randomizer takes new
    // settings after a failed draw.
    randomizer.setRandomizeGraphs({variable("g", true, 1.5, false)});
    EXPECT_EQ(message([&] { randomizer.next(); }), "density must be in the range [0, 1.0]");
}

TEST(OptimizerRandomizer, MissingAndRepeatedVariables)
{
    const Network network = makeNetwork(10, kThreeLinks);
    CRandomNetwork randomizer(network);
    // A variable the network lacks is passed over without an error. It gets no generator, and
    // next() then leaves the links as they were.
    randomizer.setRandomizeGraphs({variable("absent", true, 0.5, false)});
    EXPECT_TRUE(randomizer.randomGenerators.empty());
    randomizer.next();
    EXPECT_EQ(cells(randomizer.network, "g"), cells(network, "g"));

    // "g" and "G" name the same graph, so the two entries share one generator. The later entry
    // decides its settings: the density is drawn and no row needs a link, although the first entry
    // asked for 0.25 and a link in each row.
    randomizer.setRandomizeGraphs({variable("g", true, 0.25, true), variable("G", false, 0, false)});
    ASSERT_EQ(randomizer.randomGenerators.size(), 1u);
    // The cast gives null for any other generator type, and the assertion below stops the test
    // before the pointer is used.
    const auto* uniform = dynamic_cast<const CUniformGraphT<Graph>*>(randomizer.randomGenerators.begin()->second);
    ASSERT_NE(uniform, nullptr);
    EXPECT_TRUE(uniform->randomDensity);
    EXPECT_FALSE(uniform->oneEdgePerRow);
    // The later entry changes the settings but not the key, which keeps the lower-case id.
    EXPECT_EQ(randomizer.randomGenerators.begin()->first.id, "g");
}

// ---- objective ---------------------------------------------------------------------------

TEST(OptimizerObjective, ValueTermsUnderSumAndProduct)
{
    const Network network = makeNetwork(4, kThreeLinks);
    struct Case {
        bool product;
        Measure::EObjective objective;
        float total;
    };
    // The density is 3/12 = 0.25 in every case. A larger total is better under both rules, so
    // minimising negates the value in a sum and takes 1 / (value + 0.1) in a product, here 1 /
    // 0.35 = 2.857. Maximising uses the value as it is.
    const Case cases[] = {
        {false, Measure::MINIMIZE, -0.25f},
        {false, Measure::MAXIMIZE, 0.25f},
        {true, Measure::MINIMIZE, static_cast<float>(1.0 / (0.25 + 0.1))},
        {true, Measure::MAXIMIZE, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.product) + std::to_string(c.objective));
        COptimizer optimizer(velk_test::shippedCatalogue());
        optimizer.script.input.product = c.product;
        optimizer.script.input.objective.insert(objectiveMeasure("density", {{Measure::VALUE, c.objective}}));
        COptimizer::ObjectiveFunctionValue value;
        // The total is both returned and stored in the output argument, and the two must agree.
        EXPECT_FLOAT_EQ(optimizer.computeObjectiveFunction(network, value), c.total);
        EXPECT_FLOAT_EQ(value.total, c.total);
        ASSERT_EQ(value.terms.size(), 1u);
        EXPECT_EQ(value.terms[0].measureId, "density");
        // The term keeps the measured value, without the sign or the reciprocal that went into the
        // total.
        EXPECT_FLOAT_EQ(value.terms[0].value, 0.25f);
    }
}

TEST(OptimizerObjective, NodeStatisticsAndMissingValues)
{
    // A directed 4-cycle: every node has total degree 2 of 2 (n - 1) = 6.
    const Network network = makeNetwork(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    // Adds up to 0 + 2/6 - 0: a missing network-level value, the average of four equal node
    // values, and their standard deviation, which is 0 and is subtracted.
    COptimizer optimizer(velk_test::shippedCatalogue());
    optimizer.script.input.objective.insert(objectiveMeasure(
        "totalDegreeCentrality", {{Measure::VALUE, Measure::MAXIMIZE}, {Measure::AVG, Measure::MAXIMIZE},
                                  {Measure::STDDEV, Measure::MINIMIZE}}));
    optimizer.script.input.objective.insert(objectiveMeasure("noSuchMeasure", {{Measure::VALUE, Measure::MAXIMIZE}}));
    COptimizer::ObjectiveFunctionValue value;
    const float total = optimizer.computeObjectiveFunction(network, value);
    // Because the unknown measure leaves no entry, the indexes below follow the order of the terms
    // given for the degree measure.
    ASSERT_EQ(value.terms.size(), 3u);  // the unknown measure adds nothing
    EXPECT_FLOAT_EQ(value.terms[1].value, 2.0f / 6.0f);
    EXPECT_FLOAT_EQ(value.terms[2].value, 0.0f);

    // The node-level measure has no network-level value: its "value" is 0.
    CNetCache cache(velk_test::shippedCatalogue(), network);
    INetCache::StorePosition position;
    // Asks the cache directly, to show that the 0 expected below stands in for a value the measure
    // doesn't have and isn't a computed result. The position may be read only after set()
    // succeeds.
    ASSERT_TRUE(cache.set(MeasureKey("totalDegreeCentrality", graphId("g")), position));
    ASSERT_FALSE(position->second.hasGraphLevel());
    EXPECT_FLOAT_EQ(value.terms[0].value, 0.0f);
    EXPECT_FLOAT_EQ(total, 2.0f / 6.0f);

    // Under product: a factor 0 to maximise, 1 / 0.1 to minimise.
    optimizer.script.input.product = true;
    // insert() adds to the measures already there, so the objective is emptied first; otherwise
    // the earlier terms would be further factors in the product.
    optimizer.script.input.objective.clear();
    optimizer.script.input.objective.insert(
        objectiveMeasure("totalDegreeCentrality", {{Measure::VALUE, Measure::MINIMIZE}}));
    // 1 / (0 + 0.1) = 10: the added 0.1 keeps the reciprocal finite when the value is 0.
    EXPECT_FLOAT_EQ(optimizer.computeObjectiveFunction(network, value), 10.0f);
    optimizer.script.input.objective.clear();
    optimizer.script.input.objective.insert(
        objectiveMeasure("totalDegreeCentrality", {{Measure::VALUE, Measure::MAXIMIZE}}));
    // A single 0 to maximise makes the whole product 0.
    EXPECT_FLOAT_EQ(optimizer.computeObjectiveFunction(network, value), 0.0f);
}

// Pads a table entry to its column width and adds one separating space: "density" in 30 columns
// gets 23 spaces and then 1. The text must not be longer than the width, since the unsigned
// subtraction would wrap round to a huge count.
std::string cell(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' ') + " "; }

TEST(OptimizerObjective, PrintsTitleTotalAndTermTable)
{
    COptimizer::ObjectiveFunctionValue value;
    value.add("density", Measure::VALUE, Measure::MINIMIZE, 0.25f);
    value.add("totalDegreeCentrality", Measure::STDDEV, Measure::MAXIMIZE, 2.0f);
    // Set by hand to what the sum rule gives for the two terms, -0.25 + 2.
    value.total = 1.75f;
    std::ostringstream text;
    velk::utils::OutStream out(text);
    value.print("Optimal value: ", out);
    const std::string indent = "   ";
    // Spaces count in this comparison: the total and the last cell of each row are followed by a
    // space before the line break, and each table row starts with the indent. The float 2.0 is
    // printed as "2".
    const std::string expected = "Optimal value: 1.75 \n" + indent + cell("Objective Term Measure", 30) +
                                 cell("Statistic", 9) + cell("Operation", 9) + cell("Value", 9) + "\n" + indent +
                                 cell(std::string(30, '-'), 30) + cell(std::string(9, '-'), 9) +
                                 cell(std::string(9, '-'), 9) + cell(std::string(9, '-'), 9) + "\n" + indent +
                                 cell("density", 30) + cell("value", 9) + cell("minimize", 9) + cell("0.25", 9) +
                                 "\n" + indent + cell("totalDegreeCentrality", 30) + cell("stddev", 9) +
                                 cell("maximize", 9) + cell("2", 9) + "\n";
    EXPECT_EQ(text.str(), expected);
}

// ---- Monte Carlo -------------------------------------------------------------------------

TEST(OptimizerMonteCarlo, ProgressWithFewAndManyExperiments)
{
    const Network network = makeNetwork(4, kThreeLinks);
    for (int experiments : {50, 1000}) {
        SCOPED_TRACE(experiments);
        CRandomInit::RandomReseed(5);
        auto optimizer = densityOptimizer(Measure::MAXIMIZE);
        optimizer->script.input.numExperiments = experiments;
        // The recorder is attached by address, so it has to live until run() returns.
        Recorder recorder(*optimizer);
        optimizer->eventHandler = &recorder;
        optimizer->run(network);
        std::vector<int> expected;
        if (experiments == 50) {
            // One experiment of 50 is 2 percent, and the report comes before the experiment it
            // counts. The sequence is therefore 0, 2, ... 98, with no closing 100.
            for (int p = 0; p < 100; p += 2) expected.push_back(p);
            // 0 is reported before experiment 1, which always sets the first optimum.
            ASSERT_GE(recorder.log.size(), 2u);
            EXPECT_EQ(recorder.log[0], "p0");
            EXPECT_EQ(recorder.log[1], "o1");
        } else {
            // With 1000 experiments a percent takes ten of them, so there are 100 reports, 0 to
            // 99, and not one for each experiment.
            for (int p = 0; p < 100; ++p) expected.push_back(p);
            // The first report comes before experiment 10, after experiment 1.
            EXPECT_EQ(recorder.log[0], "o1");
        }
        EXPECT_EQ(recorder.progress, expected);
    }
}

TEST(OptimizerMonteCarlo, RepeatableImprovingAndOnlyVariablesChange)
{
    const Network network = makeNetwork(6, kThreeLinks);
    std::vector<std::pair<int, float> > firstRun;
    Cells firstResult;
    for (int run = 0; run < 2; ++run) {
        // Both runs start from the same seed, so the second must repeat the first exactly, in its
        // optima and in its links.
        CRandomInit::RandomReseed(123);
        auto optimizer = densityOptimizer(Measure::MAXIMIZE);
        optimizer->script.input.numExperiments = 40;
        optimizer->run(network);
        std::vector<std::pair<int, float> > values;
        for (const auto& entry : optimizer->optimalValues) values.emplace_back(entry.first, entry.second.total);
        // Entry 0 is the input network and entry 1 the first experiment, so even a run that never
        // improves again has two.
        ASSERT_GE(values.size(), 2u);
        EXPECT_EQ(values[0].first, 0);
        // Three links of 6 x 5 = 30 possible ones.
        EXPECT_FLOAT_EQ(values[0].second, 3.0f / 30.0f);
        // Starts at 2 because experiment 1 is recorded whatever its score and may be worse than
        // the input at entry 0. From then on an entry is stored only for a strictly better value.
        for (std::size_t i = 2; i < values.size(); ++i) EXPECT_GT(values[i].second, values[i - 1].second);

        const Network& result = optimizer->optimizedNetwork;
        EXPECT_EQ(result.id, "net optimized");
        EXPECT_EQ(cells(result, "h"), cells(network, "h"));
        COptimizer::ObjectiveFunctionValue value;
        // Evaluating the returned network again must give the last recorded optimum, which ties
        // the network handed back to the value reported for it.
        EXPECT_FLOAT_EQ(optimizer->computeObjectiveFunction(result, value), values.back().second);
        if (run == 0) {
            firstRun = values;
            firstResult = cells(result, "g");
        } else {
            // The pairs hold floats and are compared exactly, with no tolerance, since equal draws
            // must give equal results.
            EXPECT_EQ(values, firstRun);
            EXPECT_EQ(cells(result, "g"), firstResult);
        }
    }
}

TEST(OptimizerMonteCarlo, NoExperimentsReturnTheInput)
{
    const Network network = makeNetwork(5, kThreeLinks);
    auto optimizer = densityOptimizer(Measure::MAXIMIZE);
    optimizer->script.input.numExperiments = 5;
    optimizer->run(network);  // an earlier run leaves another network behind
    optimizer->script.input.numExperiments = 0;
    optimizer->run(network);
    // Only the entry of the input remains, so the optima of the earlier run must have been
    // cleared.
    ASSERT_EQ(optimizer->optimalValues.size(), 1u);
    EXPECT_EQ(optimizer->optimalValues.begin()->first, 0);
    EXPECT_EQ(optimizer->optimizedNetwork.id, "net optimized");
    EXPECT_EQ(cells(optimizer->optimizedNetwork, "g"), cells(network, "g"));
}

TEST(OptimizerMonteCarlo, WholeDocumentFormLoadsRunsAndSaves)
{
    const Network network = makeNetwork(5, kThreeLinks);
    const std::string input = test_support::tempPath(".xml", "optimizer_in");
    const std::string output = test_support::tempPath(".xml", "optimizer_out");
    network.save(input, kvr::DYNETML);

    auto optimizer = densityOptimizer(Measure::MAXIMIZE);
    optimizer->script.input.numExperiments = 3;
    // These are references into the optimizer's script, so the changes made further down apply to
    // the later runs of the same optimizer.
    NetScript& in = optimizer->script.input.network;
    in.id = "net";
    in.hasMetaSource = true;
    in.metaSource.fileName = input;
    in.metaSource.fileType = kvr::DYNETML;
    // The same loop-free setting that makeNetwork() gives its graphs.
    in.metaSource.properties.diagonal = false;
    NetScript& out = optimizer->script.output.network;
    out.hasMetaSource = true;
    out.metaSource.fileName = output;
    out.metaSource.fileType = kvr::DYNETML;
    // Without an argument, run() loads the network named by the script, optimizes it and writes
    // the result to the output file.
    optimizer->run();

    Network saved;
    saved.load(output, kvr::DYNETML);
    EXPECT_EQ(saved.id, "net optimized");
    EXPECT_EQ(cells(saved, "h"), cells(network, "h"));
    EXPECT_EQ(cells(saved, "g"), cells(optimizer->optimizedNetwork, "g"));

    struct Case {
        std::string input;
        std::string output;
        std::string context;
    };
    // The first case fails on loading. The second loads and optimizes normally and fails only when
    // saving, because the output folder doesn't exist.
    const Case cases[] = {
        {input + ".missing", output, "Could not load the network to optimizer."},
        {input, "/nonexistent-folder/out.xml", "Could not save the optimized network."},
    };
    for (const Case& c : cases) {
        in.metaSource.fileName = c.input;
        out.metaSource.fileName = c.output;
        try {
            optimizer->run();
            ADD_FAILURE() << "no exception for " << c.context;
        } catch (const kvr_exception& e) {
            // what() carries only the general message; the details of the failure are in
            // context(), which must not be empty.
            EXPECT_EQ(std::string(e.what()), c.context);
            EXPECT_FALSE(e.context().empty());
        }
    }

    // An entry the save passes over (a graph the optimized network lacks)
    // fails the save as a file that cannot be written does, even when the
    // other entry is written.
    in.metaSource.fileName = input;
    // Switches the output from one whole document to separate files for single graphs.
    out.hasMetaSource = false;
    out.id = "best";
    const std::string absent = test_support::tempPath(".dl", "optimizer_absent");
    const std::string written = test_support::tempPath(".dl", "optimizer_g");
    // Clears the path, so that no file from before is there when the entry for the absent graph is
    // handled.
    std::remove(absent.c_str());
    out.graphSources.emplace(graphId("absent"), NetScript::Source{absent, kvr::DL, {false, true, false, true}, {}});
    out.graphSources.emplace(graphId("g"), NetScript::Source{written, kvr::DL, {false, true, false, true}, {}});
    try {
        optimizer->run();
        ADD_FAILURE() << "no exception for the entry that wrote nothing";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "Could not save the optimized network.");
        // Exactly one line is expected, for the entry that failed. It names the output id "best",
        // the path, the file type and the graph that wasn't found; the entry for "g" adds nothing.
        EXPECT_EQ(std::vector<std::string>(e.context().begin(), e.context().end()),
                  (std::vector<std::string>{"Could not write the output meta-network: best to " + absent +
                                            " (dl): the network net optimized has no graph absent"}));
    }
    // The entry for "g" was written although run() threw, so a failed save can leave some of its
    // files behind.
    EXPECT_FALSE(test_support::readWholeFile(written).empty());
    std::remove(written.c_str());
    std::remove(input.c_str());
    std::remove(output.c_str());
}

// ---- simulated annealing -----------------------------------------------------------------

std::unique_ptr<COptimizer> annealer(double initialTemperature, double coefficient)
{
    // Method 1 selects simulated annealing. The objective and the variable are the same as in the
    // Monte Carlo tests, so the results of both searches can be checked by the same rules.
    auto optimizer = densityOptimizer(Measure::MAXIMIZE);
    optimizer->script.input.method = 1;
    optimizer->script.input.initialTemperature = initialTemperature;
    optimizer->script.input.temperatureCoefficient = coefficient;
    return optimizer;
}

TEST(OptimizerAnnealing, RefusesSettingsThatNeverEnd)
{
    const Network network = makeNetwork(4, kThreeLinks);
    // The settings are text because they go through the script parser, which also has to deal with
    // "inf" and "nan".
    struct Case {
        std::string temperature;
        std::string coefficient;
        std::string message;
    };
    const std::string coefficientMessage = "temperatureCoefficient must be greater than 0 and less than 1";
    const std::string temperatureMessage = "initialTemperature must be a finite number";
    // Two cases depend on float precision: 0.99999999 rounds to exactly 1 and 1e39 is beyond the
    // largest float, about 3.4e38, so it becomes infinite. They must be refused like a plain 1 and
    // "inf".
    const Case cases[] = {
        {"1", "1", coefficientMessage},     {"1", "0", coefficientMessage},
        {"1", "0.99999999", coefficientMessage}, {"1", "-0.5", coefficientMessage},
        {"inf", "0.5", temperatureMessage}, {"nan", "0.5", temperatureMessage},
        {"1e39", "0.5", temperatureMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature + " " + c.coefficient);
        TiXmlDocument document;
        document.Parse(("<method type=\"simulatedAnnealing\"><initialTemperature>" + c.temperature +
                        "</initialTemperature><temperatureCoefficient>" + c.coefficient +
                        "</temperatureCoefficient></method>")
                           .c_str());
        // Starts with settings that would run, so the refusal can only come from the values parsed
        // over them.
        auto optimizer = annealer(1, 0.5);
        COptimizerScript::parseInputMethod(document.RootElement(), optimizer->script.input);
        EXPECT_EQ(message([&] { optimizer->run(network); }), c.message);
        EXPECT_TRUE(optimizer->optimalValues.empty());  // refused before the first evaluation
    }
}

TEST(OptimizerAnnealing, LowInitialTemperatureMakesNoStep)
{
    const Network network = makeNetwork(4, kThreeLinks);
    // Starts so cold that the search is over before its first step. No progress is reported, and
    // the sole optimum is the evaluation of the input, whose links come back under the new id.
    auto optimizer = annealer(0.000001, 0.5);
    Recorder recorder(*optimizer);
    optimizer->eventHandler = &recorder;
    optimizer->run(network);
    EXPECT_TRUE(recorder.progress.empty());
    ASSERT_EQ(optimizer->optimalValues.size(), 1u);
    EXPECT_EQ(cells(optimizer->optimizedNetwork, "g"), cells(network, "g"));
    EXPECT_EQ(optimizer->optimizedNetwork.id, "net optimized");
}

TEST(OptimizerAnnealing, EstimateBelowOneStepReportsWholeSteps)
{
    // 2 ln(0.1) / ln(0.001) = 0.67 truncates to 0, taken as 1: 0 before the
    // first step and 100 before a second one.
    const Network network = makeNetwork(4, kThreeLinks);
    // The random draws can affect how many steps are made, so several seeds are tried, and the
    // second report is checked only in runs that have one.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        CRandomInit::RandomReseed(seed);
        auto optimizer = annealer(1e-5, 0.001);
        Recorder recorder(*optimizer);
        optimizer->eventHandler = &recorder;
        optimizer->run(network);
        ASSERT_FALSE(recorder.progress.empty());
        EXPECT_EQ(recorder.progress[0], 0);
        if (recorder.progress.size() > 1) {
            EXPECT_EQ(recorder.progress[1], 100);
        }
    }
}

TEST(OptimizerAnnealing, RunsToTheEndRepeatablyAndKeepsTheOptimum)
{
    const Network network = makeNetwork(6, kThreeLinks);
    std::vector<std::pair<int, float> > firstRun;
    Cells firstResult;
    for (int run = 0; run < 2; ++run) {
        CRandomInit::RandomReseed(77);
        auto optimizer = annealer(1, 0.5);
        Recorder recorder(*optimizer);
        optimizer->eventHandler = &recorder;
        optimizer->run(network);
        ASSERT_FALSE(recorder.progress.empty());
        EXPECT_EQ(recorder.progress[0], 0);
        std::vector<std::pair<int, float> > values;
        for (const auto& entry : optimizer->optimalValues) values.emplace_back(entry.first, entry.second.total);
        ASSERT_GE(values.size(), 2u);  // adding links raises the density
        // Starts at 1, unlike the Monte Carlo check: here the first recorded optimum after the
        // input must already beat it.
        for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i].second, values[i - 1].second);
        COptimizer::ObjectiveFunctionValue value;
        // Annealing may move on to worse networks, so this checks that the network returned is the
        // best one found and not merely the last one visited.
        EXPECT_FLOAT_EQ(optimizer->computeObjectiveFunction(optimizer->optimizedNetwork, value), values.back().second);
        EXPECT_EQ(cells(optimizer->optimizedNetwork, "h"), cells(network, "h"));
        if (run == 0) {
            firstRun = values;
            firstResult = cells(optimizer->optimizedNetwork, "g");
        } else {
            EXPECT_EQ(values, firstRun);
            EXPECT_EQ(cells(optimizer->optimizedNetwork, "g"), firstResult);
        }
    }
}

}  // namespace
