// Socio-cultural map result networks: the writers over hand-set Levine and
// Morgan models (no fitting), and the support classes over the best model's
// nodes. Expected values come from the model's own cell functions, sums
// worked here, and SciPy's minkowski distance computed at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../../src/reports/socio_cultural_maps/velkreports_socio_cultural_maps_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/netops/network_utils.h"
#include "test_support/python_runner.h"
#include "velk/attributes/attributes.h"
#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"

namespace {

namespace kscm = kvr::graphalgs::scm;
using SmoNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// Takes the id before the type, the reverse of the NodeSetID constructor. Both are strings, so a
// swapped call would compile unnoticed.
kvr::NodeSetID smoSet(const std::string& id, const std::string& type)
{
    return kvr::NodeSetID(kvr::NodeSetType(type), id);
}

// Builds a network with the given nodesets and no graphs. Nodes are named after their set and
// index, such as "agent3" or "event0", and the lookup tests further down rely on these names.
SmoNetwork smoNetworkWith(const std::vector<std::pair<kvr::NodeSetID, int> >& sets)
{
    SmoNetwork network;
    network.id = "smo";
    for (const auto& set : sets) {
        CNodeSet nodes(set.first, set.second);
        for (int i = 0; i < set.second; ++i) nodes.setNodeId(i, set.first.id + std::to_string(i));
        network.addNodeSet(nodes);
    }
    return network;
}

// A one-mode 4-agent frequency graph "freq" (some cells empty, a loop that
// the frequency loader drops) or a two-mode 3 x 5 agent x event graph.
SmoNetwork smoOneMode()
{
    // Adds the one nodeset first, since the graph then uses it as both source and target.
    SmoNetwork network = smoNetworkWith({{smoSet("agent", "agent"), 4}});
    auto graph = network.addGraph(kvr::GraphID(smoSet("agent", "agent"), smoSet("agent", "agent"), "freq"));
    // The matrix is symmetric, and 5 at (0, 0) is its one loop. Zero cells are not stored as
    // edges, so the graph has real gaps.
    const float cells[4][4] = {{5, 2, 0, 1}, {2, 0, 3, 0}, {0, 3, 0, 4}, {1, 0, 4, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (cells[i][j] != 0) graph->setEdge(i, j, cells[i][j]);
    return network;
}

// A two-mode graph that leaves out the cells where i + j divides by 3, namely (0,0), (0,3), (1,2),
// (2,1) and (2,4), so 10 of 15 are stored. The values are 1 + i + 2j, for example 4 at (1, 1).
SmoNetwork smoTwoMode()
{
    SmoNetwork network = smoNetworkWith({{smoSet("agent", "agent"), 3}, {smoSet("event", "event"), 5}});
    auto graph = network.addGraph(kvr::GraphID(smoSet("agent", "agent"), smoSet("event", "event"), "freq"));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            if ((i + j) % 3 != 0) graph->setEdge(i, j, static_cast<float>(1 + i + 2 * j));
    return network;
}

// A model with coordinates and multipliers set by hand, its frequency and
// its error.
struct SmoModel {
    // Builds the three parts in the order in which they depend on each other: the frequency from
    // the graph, the model over the frequency, and the error over both.
    SmoModel(const SmoNetwork& network, kscm::ModelType type, bool ignoreZero, unsigned dimensions = 2)
    {
        // The graph is looked up by its name "freq", so the same line serves the one-mode and the
        // two-mode network.
        frequency.set(*network.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "freq"), true), ignoreZero, false);
        if (type == kscm::Levine)
            model = std::make_unique<kscm::LevineFrequencyModel>(frequency);
        else
            model = std::make_unique<kscm::MorganFrequencyModel>(frequency);
        model->minkowskiPower = 1.5;
        model->attenuation = 0.5;
        // Has to come before the loops, which take their bounds from the sizes of the model's own
        // matrices and lists; a part that is empty is skipped.
        model->resize(dimensions);
        // A formula that gives the nodes different positions in each dimension, for example 0.6 -
        // 0.7 + 0.2 = 0.1 for node 2 in dimension 1.
        for (int i = 0; i < model->rowCoordinates.rows(); ++i)
            for (unsigned d = 0; d < dimensions; ++d)
                model->rowCoordinates(i, static_cast<int>(d)) = 0.3 * i - 0.7 * d + 0.1 * i * d;
        for (int i = 0; i < model->colCoordinates.rows(); ++i)
            for (unsigned d = 0; d < dimensions; ++d)
                model->colCoordinates(i, static_cast<int>(d)) = 0.2 * i + 0.4 * d - 0.05 * i * i;
        // Gives 1, 1.5, 2, 2.5 for four rows, and the next loop 2, 1.75, 1.5, 1.25, 1 for five
        // columns. The Levine checks below expect these exact numbers.
        for (std::size_t i = 0; i < model->rowMultipliers.size(); ++i) model->rowMultipliers[i] = 1.0 + 0.5 * i;
        for (std::size_t i = 0; i < model->colMultipliers.size(); ++i) model->colMultipliers[i] = 2.0 - 0.25 * i;
        // The coordinates and multipliers were written directly into the model, so what it caches
        // from them has to be computed again before the cells are read.
        model->recomputeCache();
        error = std::make_unique<kscm::ModelError>(frequency, *model, ignoreZero);
        error->resize();
    }

    // Declared first and so destroyed last: the model is built over this frequency, and the error
    // over both.
    kscm::Frequency frequency;
    std::unique_ptr<kscm::IFrequencyModel> model;
    std::unique_ptr<kscm::ModelError> error;
};

// Keeps the order of storage, so the tests can check the sequence in which the nodesets were
// written as well as their names.
std::vector<std::string> smoNodesetIds(const SmoNetwork& network)
{
    std::vector<std::string> ids;
    for (const CNodeSet& nodes : network.nodeSets) ids.push_back(nodes.id.id);
    return ids;
}

std::vector<std::string> smoGraphIds(const SmoNetwork& network)
{
    std::vector<std::string> ids;
    for (const auto& graph : network.graphs) ids.push_back(graph.id.id);
    return ids;
}

// Finds a graph by its name alone. The reference points into the network and is valid only as long
// as that network and graph exist.
const SmoNetwork::Graph& smoGraph(const SmoNetwork& network, const std::string& id)
{
    return *network.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), id), true);
}

// Reads an attribute column as float and widens it, so the results carry float precision. Exact
// comparison suits values such as 1.5 or 1.75, which a float holds exactly.
std::vector<double> smoValues(const SmoNetwork& network, const std::string& set, const std::string& name)
{
    std::vector<float> values;
    const auto nodes = network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), set), true);
    // Names the nodeset and the attribute in the failure message, which would otherwise show just
    // a difference in values.
    EXPECT_TRUE(nodes->nodeAttributes.find(name) != nodes->nodeAttributes.end()) << set << " " << name;
    velk::attributes::getNodeValues<float>(*nodes, name, values);
    return std::vector<double>(values.begin(), values.end());
}

bool smoHasAttribute(const SmoNetwork& network, const std::string& set, const std::string& name)
{
    const auto nodes = network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), set), true);
    return nodes->nodeAttributes.find(name) != nodes->nodeAttributes.end();
}

// Writes the result network for a graph of agents with themselves, where the diagonal is left out
// and one nodeset carries all coordinates. Both model types go through the same checks.
TEST(SocioCulturalMapOutput, OneModeWritesNodesetsGraphsAndAttributesInOrder)
{
    for (const kscm::ModelType type : {kscm::Levine, kscm::Morgan}) {
        SCOPED_TRACE(type == kscm::Levine ? "Levine" : "Morgan");
        const SmoNetwork input = smoOneMode();
        SmoModel fit(input, type, false);
        SmoNetwork output;
        ASSERT_TRUE(velk::scm::createOutputNetwork(input, fit.frequency, *fit.model, *fit.error, output));

        // With a separate output network the statistics nodeset is written first, and the input's
        // nodeset follows it.
        EXPECT_EQ(smoNodesetIds(output), (std::vector<std::string>{"Best Model Statistics", "agent"}));
        EXPECT_EQ(smoGraphIds(output), (std::vector<std::string>{"Frequencies", "Frequencies-Fitted",
                                                                  "Attenuated Distance", "ChiSquare Error"}));
        for (const char* id : {"Attenuated Distance", "ChiSquare Error"}) {
            const auto& graph = smoGraph(output, id);
            // The index -1 means that no cell is stored, which is stricter than a stored value of
            // 0.
            for (int i = 0; i < 4; ++i) EXPECT_EQ(graph.findIndexOfAlter(i, i), -1) << id << " " << i;
            // Every off-diagonal cell is written, zeros included.
            EXPECT_EQ(graph.edges.nonZeros(), 12u) << id;
        }
        // The loader cleared the loop 0 -> 0.
        EXPECT_FALSE(smoGraph(output, "Frequencies").isEdge(0, 0));
        EXPECT_FLOAT_EQ(smoGraph(output, "Frequencies").getEdgeValue(2, 3), 4.0f);

        const auto& errors = smoGraph(output, "ChiSquare Error");
        const std::vector<double> rowErrors = smoValues(output, "agent", "ChiSquare Error");
        for (int i = 0; i < 4; ++i) {
            // The node attribute is compared with the row sum of the written error graph, which
            // ties the two outputs to each other.
            double sum = 0;
            for (int j = 0; j < 4; ++j) sum += errors.getEdgeValue(i, j);
            // The tolerance grows with the size of the sum and does not fall below 1e-5, since
            // both sides went through float.
            EXPECT_NEAR(rowErrors[static_cast<std::size_t>(i)], sum, 1e-5 * std::max(1.0, std::fabs(sum)));
            // Takes the cell to the right of the diagonal, wrapping to (3, 0) in the last row, and
            // compares it with the error object itself.
            EXPECT_NEAR(errors.getEdgeValue(i, (i + 1) % 4), fit.error->evaluate(i, (i + 1) % 4), 1e-4);
        }
        const std::vector<double> x = smoValues(output, "agent", "SCM-X");
        const std::vector<double> y = smoValues(output, "agent", "SCM-Y");
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(x[static_cast<std::size_t>(i)], static_cast<float>(fit.model->rowCoordinates(i, 0)));
            EXPECT_FLOAT_EQ(y[static_cast<std::size_t>(i)], static_cast<float>(fit.model->rowCoordinates(i, 1)));
        }
        // The model has two dimensions, so the third coordinate must be absent and not written as
        // zeros.
        EXPECT_FALSE(smoHasAttribute(output, "agent", "SCM-Z"));
        // The multipliers belong to the Levine model; with Morgan the attribute is not written at
        // all.
        EXPECT_EQ(smoHasAttribute(output, "agent", "SCM-Multiplier"), type == kscm::Levine);
        if (type == kscm::Levine) {
            EXPECT_EQ(smoValues(output, "agent", "SCM-Multiplier"), (std::vector<double>{1.0, 1.5, 2.0, 2.5}));
        }
        // The input's own graph is untouched.
        EXPECT_FLOAT_EQ(smoGraph(input, "freq").getEdgeValue(0, 0), 5.0f);
    }
}

// With different nodesets for rows and columns, both sides must receive their coordinates, errors
// and, for Levine, multipliers.
TEST(SocioCulturalMapOutput, TwoModeWritesBothSides)
{
    for (const kscm::ModelType type : {kscm::Levine, kscm::Morgan}) {
        SCOPED_TRACE(type == kscm::Levine ? "Levine" : "Morgan");
        const SmoNetwork input = smoTwoMode();
        SmoModel fit(input, type, false);
        SmoNetwork output;
        ASSERT_TRUE(velk::scm::createOutputNetwork(input, fit.frequency, *fit.model, *fit.error, output));
        EXPECT_EQ(smoNodesetIds(output), (std::vector<std::string>{"Best Model Statistics", "agent", "event"}));

        // Here the sums are taken from the error object and not from the written graph, once along
        // the rows for the agents and once along the columns for the events.
        std::vector<double> rowSums(3, 0.0), colSums(5, 0.0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 5; ++j) {
                rowSums[static_cast<std::size_t>(i)] += fit.error->evaluate(i, j);
                colSums[static_cast<std::size_t>(j)] += fit.error->evaluate(i, j);
            }
        const std::vector<double> rowErrors = smoValues(output, "agent", "ChiSquare Error");
        const std::vector<double> colErrors = smoValues(output, "event", "ChiSquare Error");
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rowErrors[i], rowSums[i], 1e-5 * std::max(1.0, rowSums[i]));
        for (int j = 0; j < 5; ++j) EXPECT_NEAR(colErrors[j], colSums[j], 1e-5 * std::max(1.0, colSums[j]));

        // Dimension d is written under coordinateNames[d], with agents taken from the row
        // coordinates and events from the column coordinates.
        for (int d = 0; d < 2; ++d) {
            const std::vector<double> rows = smoValues(output, "agent", velk::scm::coordinateNames[d]);
            const std::vector<double> cols = smoValues(output, "event", velk::scm::coordinateNames[d]);
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rows[i], static_cast<float>(fit.model->rowCoordinates(i, d)));
            for (int j = 0; j < 5; ++j) EXPECT_FLOAT_EQ(cols[j], static_cast<float>(fit.model->colCoordinates(j, d)));
        }
        EXPECT_EQ(smoHasAttribute(output, "agent", "SCM-Multiplier"), type == kscm::Levine);
        EXPECT_EQ(smoHasAttribute(output, "event", "SCM-Multiplier"), type == kscm::Levine);
        if (type == kscm::Levine) {
            EXPECT_EQ(smoValues(output, "event", "SCM-Multiplier"), (std::vector<double>{2.0, 1.75, 1.5, 1.25, 1.0}));
        }

        // Attenuated distances of every cell, zeros included.
        const auto& distances = smoGraph(output, "Attenuated Distance");
        // All 3 x 5 cells are stored. Rows and columns are different sets, so there is no diagonal
        // to leave out.
        EXPECT_EQ(distances.edges.nonZeros(), 15u);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 5; ++j)
                EXPECT_FLOAT_EQ(distances.getEdgeValue(i, j), static_cast<float>(fit.model->attenuatedDistance(i, j)));
    }
}

// The flag decides which fitted cells are stored: the cells observed in the input, or all cells
// where the model gives something other than 0.
TEST(SocioCulturalMapOutput, FittedCellsFollowTheIgnoreZeroFlag)
{
    for (const bool ignoreZero : {true, false}) {
        SCOPED_TRACE(ignoreZero ? "ignore zero" : "all cells");
        const SmoNetwork input = smoTwoMode();
        SmoModel fit(input, kscm::Levine, ignoreZero);
        SmoNetwork output;
        ASSERT_TRUE(velk::scm::createOutputNetwork(input, fit.frequency, *fit.model, *fit.error, output));
        const auto& fitted = smoGraph(output, "Frequencies-Fitted");
        const auto& observed = smoGraph(input, "freq");
        // The complete matrix of the model's fitted values, used here to tell which cells are not
        // 0.
        const auto expected = fit.model->matrix();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 5; ++j) {
                const bool stored = fitted.findIndexOfAlter(i, j) >= 0;
                if (ignoreZero) {
                    // With ignoreZero the fitted graph has the same gaps as the input, so the five
                    // empty cells stay empty even where the model gives a value.
                    EXPECT_EQ(stored, observed.findIndexOfAlter(i, j) >= 0) << i << "," << j;
                } else {
                    EXPECT_EQ(stored, expected(i, j) != 0) << i << "," << j;
                }
                if (stored) {
                    // Where a cell is stored, its value is the model's in both modes.
                    EXPECT_FLOAT_EQ(fitted.getEdgeValue(i, j), static_cast<float>((*fit.model)(i, j)));
                }
            }
    }
}

// Passing one network as input and output is allowed. The results are added to it, and its
// frequency graph is reused and not copied.
TEST(SocioCulturalMapOutput, OneNetworkAsInputAndOutput)
{
    SmoNetwork network = smoTwoMode();
    SmoModel fit(network, kscm::Levine, false);
    // Fetched before the call and read after it, so the check also relies on the graph keeping its
    // place while other graphs are added.
    const auto frequencyGraph = network.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "freq"), true);
    ASSERT_TRUE(velk::scm::createOutputNetwork(network, fit.frequency, *fit.model, *fit.error, network));
    // The existing nodesets stay in front and the statistics come last, unlike with a separate
    // output network, where they come first.
    EXPECT_EQ(smoNodesetIds(network), (std::vector<std::string>{"agent", "event", "Best Model Statistics"}));
    EXPECT_EQ(smoGraphIds(network), (std::vector<std::string>{"Frequencies", "Frequencies-Fitted",
                                                               "Attenuated Distance", "ChiSquare Error"}));
    // The frequency graph itself was renamed.
    EXPECT_EQ(frequencyGraph->id.id, "Frequencies");
    // The renamed graph still runs from agents to events; its name changed and its target did not.
    EXPECT_EQ(frequencyGraph->id.type.target.id, "event");
    EXPECT_TRUE(smoHasAttribute(network, "event", "SCM-X"));
}

// The statistics are written before the frequency graph is looked up. A failed lookup therefore
// returns false and leaves them in the output.
TEST(SocioCulturalMapOutput, MissingFrequencyGraphWritesOnlyTheStatistics)
{
    const SmoNetwork source = smoOneMode();
    SmoModel fit(source, kscm::Levine, false);
    // Has the agent nodeset but no graph at all, while the model comes from another network.
    SmoNetwork other = smoNetworkWith({{smoSet("agent", "agent"), 4}});
    SmoNetwork output;
    EXPECT_FALSE(velk::scm::createOutputNetwork(other, fit.frequency, *fit.model, *fit.error, output));
    EXPECT_EQ(smoNodesetIds(output), (std::vector<std::string>{"Best Model Statistics"}));
    EXPECT_TRUE(output.graphs.empty());
    // The six figures are also there as network properties, so they too are written before the
    // lookup fails.
    EXPECT_EQ(output.properties.size(), 6u);
}

// The six fit figures are stored twice, as nodes with a Value attribute and as properties of the
// network. Both are compared with statistics computed separately from the same model.
TEST(SocioCulturalMapOutput, StatisticsNodesetAndNetworkAttributes)
{
    const SmoNetwork input = smoOneMode();
    SmoModel fit(input, kscm::Levine, false);
    // Uses the same flag as the fit above (false, all cells counted), since different cells would
    // give different figures.
    const kscm::FitStatistics statistics = kscm::computeStatistics(fit.frequency, *fit.model, false);
    SmoNetwork output;
    ASSERT_TRUE(velk::scm::createOutputNetwork(input, fit.frequency, *fit.model, *fit.error, output));

    const CNodeSet& nodes = output.nodeSets.front();
    // The order matters for the nodes, which are compared by position; the properties are looked
    // up by name.
    const std::vector<std::pair<std::string, double> > expected = {
        {"Minkowski", statistics.minkowskiPower},
        {"Attenuation", statistics.attenuation},
        {"ChiSquare", statistics.chiSquare},
        {"Degrees of freedom", statistics.degreesOfFreedom},
        {"Wilson-Hilferty Z-Score Transform", statistics.zScore},
        {"Dispersion", statistics.dispersion},
    };
    // Asserted because the loop below reads ids and values by index.
    ASSERT_EQ(nodes.nodeIds.size(), expected.size());
    EXPECT_EQ(nodes.id.type, kvr::NodeSetType("unknown"));
    std::vector<float> values;
    velk::attributes::getNodeValues<float>(nodes, "Value", values);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(nodes.nodeIds[i], expected[i].first);
        EXPECT_FLOAT_EQ(values[i], static_cast<float>(expected[i].second));
    }
    // The two parameters must come out as SmoModel set them, which shows that the statistics pass
    // them on and do not fit them again.
    EXPECT_DOUBLE_EQ(statistics.minkowskiPower, 1.5);
    EXPECT_DOUBLE_EQ(statistics.attenuation, 0.5);

    ASSERT_EQ(output.properties.size(), 6u);
    for (const auto& figure : expected) {
        CAttributeCollectionT<CAttribute>::const_iterator found;
        ASSERT_TRUE(output.properties.get(figure.first, found)) << figure.first;
        EXPECT_EQ(found->type, AttributeType::NUMBER);
        // The properties keep double precision, whereas the node values above were compared as
        // float.
        EXPECT_DOUBLE_EQ(found->data.number, figure.second) << figure.first;
    }
}

// Writes the parameters as ten nodes with a text value each, so that a result network shows how it
// was made.
TEST(SocioCulturalMapOutput, InputParametersNodeset)
{
    velk::scm::Parameters parameters;
    parameters.frequencyNetwork = "freq";
    // The text as entered goes to the output: "lev" appears there and not a name made from
    // modelType. The same holds for the Minkowski and attenuation texts.
    parameters.modelTypeText = "lev";
    parameters.modelType = kscm::Levine;
    parameters.dimensions = 2;
    parameters.minkowskiPowerText = "1,2";
    parameters.attenuationText = "[0.5]";
    parameters.invertFrequencies = true;
    parameters.ignoreZeroFrequencies = false;
    parameters.cellRepetitions = 3;
    parameters.allowNegativeMultipliers = false;
    parameters.randomSeed = -42;
    SmoNetwork network;
    velk::scm::createInputParametersNodeset(parameters, network);
    // A second call replaces the nodes.
    velk::scm::createInputParametersNodeset(parameters, network);
    // Two calls leave one nodeset, and the node count below shows that the ten nodes were not
    // doubled.
    ASSERT_EQ(network.nodeSets.size(), 1u);
    const CNodeSet& nodes = network.nodeSets.front();
    EXPECT_EQ(nodes.id.id, "Input Parameters");
    const std::vector<std::pair<std::string, std::string> > expected = {
        {"Model type", "lev"}, {"Model dimensions", "2"}, {"Frequency network", "freq"},
        {"Ignore zero frequency values?", "false"}, {"Inverted frequency values?", "true"},
        {"Minkowski Power values", "1,2"}, {"Attenuation values", "[0.5]"}, {"Cell repetitions", "3"},
        {"Allow negative multipliers?", "false"}, {"Random seed", "-42"},
    };
    ASSERT_EQ(nodes.nodeIds.size(), expected.size());
    const auto column = nodes.nodeAttributes.find("Value");
    // Must hold before the iterator is used in the loop below.
    ASSERT_TRUE(column != nodes.nodeAttributes.end());
    // Numbers and flags are stored as text as well, for example "3", "false" and "-42".
    EXPECT_EQ(column->first.type, AttributeType::CATEGORY_TEXT);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(nodes.nodeIds[i], expected[i].first);
        EXPECT_EQ(column->second.getValueAsString(static_cast<int>(i)), expected[i].second) << expected[i].first;
    }
}

// The number of dimensions is checked before anything is written, so a refused call leaves the
// output empty.
TEST(SocioCulturalMapOutput, MoreThanThreeDimensionsAreRefusedBeforeWriting)
{
    const SmoNetwork input = smoOneMode();
    SmoModel fit(input, kscm::Levine, false, 4);
    SmoNetwork output;
    // Stays empty if nothing is thrown, and the comparison below then fails, so the missing
    // exception is noticed.
    std::string message;
    try {
        velk::scm::createOutputNetwork(input, fit.frequency, *fit.model, *fit.error, output);
    } catch (const kvr_exception& error) {
        message = error.what();
    }
    EXPECT_EQ(message, "Socio-cultural map output supports at most 3 dimensions.");
    EXPECT_TRUE(output.nodeSets.empty());
    EXPECT_TRUE(output.properties.empty());

    // Three dimensions is the largest number accepted. The refused call left the output empty, so
    // it can be used again here.
    SmoModel three(input, kscm::Levine, false, 3);
    ASSERT_TRUE(velk::scm::createOutputNetwork(input, three.frequency, *three.model, *three.error, output));
    EXPECT_TRUE(smoHasAttribute(output, "agent", "SCM-Z"));
}

// Joins several nodesets into one and checks the new ids, the readable names and the copied
// coordinates.
TEST(SocioCulturalMapSupport, AppendScmNodesetNamesAndCopies)
{
    CNodeSet agents(smoSet("agent", "agent"), 2);
    agents.setNodeId(0, "a1");
    agents.setNodeId(1, "a2");
    agents.addAttributeVector("SCM-X", std::vector<double>{1.5, -2.0});
    CNodeSet events(smoSet("event", "event"), 1);
    events.setNodeId(0, "e1");
    events.addAttributeVector("SCM-X", std::vector<double>{7.0});
    // Has neither nodes nor coordinates. Appending it between the others must not shift or drop
    // anything.
    CNodeSet empty(smoSet("none", "none"), 0);

    CNodeSet scmNodes(scm::SCM_NODESET_ID, 0);
    scm::appendScmNodeset(scmNodes, agents);
    scm::appendScmNodeset(scmNodes, empty);
    scm::appendScmNodeset(scmNodes, events);
    ASSERT_EQ(scmNodes.nodeIds.size(), 3u);
    // The prefix keeps nodes from different sets apart, even if two sets used the same id.
    EXPECT_EQ(scmNodes.nodeIds[0], "agent::a1");
    EXPECT_EQ(scmNodes.nodeIds[1], "agent::a2");
    EXPECT_EQ(scmNodes.nodeIds[2], "event::e1");
    // The node name puts the original id first and the set in brackets, while the id has the set
    // in front.
    EXPECT_EQ(scmNodes.getNodeName(0), "a1 (agent)");
    EXPECT_EQ(scmNodes.getNodeName(2), "e1 (event)");
    std::vector<float> x;
    velk::attributes::getNodeValues<float>(scmNodes, "SCM-X", x);
    // The values follow the order of the append calls: two from the agents, none from the empty
    // set, one from the events.
    EXPECT_EQ(x, (std::vector<float>{1.5f, -2.0f, 7.0f}));
}

// Appending adds one entry per node to x, y and z alike, with 0 where a value is missing, so the
// three lists keep the same length and one index means one node.
TEST(SocioCulturalMapSupport, CoordinatesReadZeroForMissingValues)
{
    CNodeSet nodes(scm::SCM_NODESET_ID, 3);
    nodes.addAttributeVector("SCM-X", std::vector<double>{1, 2, 3});
    // Gives SCM-Y to node 1 alone; nodes 0 and 2 lack it, and SCM-Z does not exist on any node.
    nodes.addNodeAttribute(1, CAttribute("SCM-Y", AttributeType::NUMBER, CData(4.0)));
    scm::Coordinates coordinates;
    // An entry made beforehand shows that append adds to the end and does not start the lists
    // over.
    coordinates.x = {9};
    coordinates.y = {9};
    coordinates.z = {9};
    coordinates.append(nodes);
    EXPECT_EQ(coordinates.x, (std::vector<float>{9, 1, 2, 3}));
    EXPECT_EQ(coordinates.y, (std::vector<float>{9, 0, 4, 0}));
    EXPECT_EQ(coordinates.z, (std::vector<float>{9, 0, 0, 0}));
}

// Builds a Python script from the same points, lets SciPy compute the distances and reads them
// back for comparison.
TEST(SocioCulturalMapSupport, DistanceMatchesScipyMinkowski)
{
    scm::Coordinates coordinates;
    coordinates.x = {0.1f, -3.7f, 2.25f};
    coordinates.y = {1.3f, 0.2f, -0.9f};
    coordinates.z = {0.0f, 5.5f, 0.3f};
    const std::vector<double> powers = {1.0, 1.5, 2.0, 3.0};
    std::ostringstream script;
    // Nine significant digits are enough to restore a float exactly, so Python works on the same
    // points.
    script << std::setprecision(9) << "import numpy as np\nfrom scipy.spatial.distance import minkowski\n"
           << "pts = np.array([";
    for (std::size_t i = 0; i < 3; ++i)
        script << "[" << coordinates.x[i] << "," << coordinates.y[i] << "," << coordinates.z[i] << "],";
    // The script subtracts in float32 and widens to double afterwards. With a relative tolerance
    // of 1e-12 the order of these steps is visible, so the distance function has to work in the
    // same order.
    script << "], dtype=np.float32)\n"
           << "for p in [1.0, 1.5, 2.0, 3.0]:\n"
           << "    for i, j in [(1, 0), (2, 0), (2, 1)]:\n"
           << "        d = np.abs(pts[i] - pts[j]).astype(np.float64)\n"
           << "        print('%r %d %d %.17g' % (p, i, j, minkowski(d, np.zeros(3), p)))\n";
    std::istringstream lines(test_support::runPython(script.str()));
    int checked = 0;
    // Reads the power first and ends when no further line follows; the two indexes and the
    // distance come from the rest of the line.
    for (double p, d; lines >> p;) {
        int i = 0, j = 0;
        lines >> i >> j >> d;
        EXPECT_NEAR(coordinates.distance(static_cast<std::size_t>(i), static_cast<std::size_t>(j), p), d,
                    1e-12 * d)
            << p << " " << i << " " << j;
        ++checked;
    }
    // Four powers times three pairs. Without this count an empty output from Python would pass, as
    // the loop would compare nothing.
    EXPECT_EQ(checked, 12);
}

// Covers equal distances, a limit of 0 and nodes at the same place. The statistics run over all
// pairs, while the limit applies to the lists of lowest and highest pairs.
TEST(SocioCulturalMapSupport, CoordinateStatsKeepsPairsInOfferOrder)
{
    // Corners of a regular tetrahedron, (1,0,0), (0,1,0), (0,0,1), (1,1,1):
    // every pair at distance sqrt(2).
    scm::Coordinates coordinates;
    coordinates.x = {1, 0, 0, 1};
    coordinates.y = {0, 1, 0, 1};
    coordinates.z = {0, 0, 1, 1};
    scm::CoordinateStats stats;
    // Asks for 3 pairs at power 2. The pairs come in the order (1,0), (2,0), (2,1), (3,0), (3,1),
    // (3,2), and since all are equal, both lists keep the first three.
    stats.compute(coordinates, 3, 2.0);
    const std::vector<std::pair<int, int> > expected = {{1, 0}, {2, 0}, {2, 1}};
    std::vector<std::pair<int, int> > lowest, highest;
    for (const auto& pair : stats.pairs.bottom) lowest.emplace_back(pair.row, pair.col);
    for (const auto& pair : stats.pairs.top) highest.emplace_back(pair.row, pair.col);
    EXPECT_EQ(lowest, expected);
    EXPECT_EQ(highest, expected);
    // Four nodes make 4 x 3 / 2 = 6 pairs, and all of them are counted although three are kept.
    EXPECT_EQ(stats.statistics.count, 6);
    EXPECT_NEAR(stats.statistics.min, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(stats.statistics.max, std::sqrt(2.0), 1e-12);

    scm::CoordinateStats none;
    // A limit of 0 keeps no pairs and leaves the statistics complete.
    none.compute(coordinates, 0, 2.0);
    EXPECT_TRUE(none.pairs.bottom.empty());
    EXPECT_TRUE(none.pairs.top.empty());
    EXPECT_EQ(none.statistics.count, 6);

    // Coincident nodes: distance 0 counts without raising the non-zero count.
    scm::Coordinates twins;
    // Nodes 0 and 1 share one place and node 2 lies 3 away on x, so the distances are 0, 3 and 3.
    twins.x = {2, 2, 5};
    twins.y = {1, 1, 1};
    twins.z = {0, 0, 0};
    scm::CoordinateStats twinStats;
    // The limit of 10 is larger than the number of pairs, which is allowed.
    twinStats.compute(twins, 10, 2.0);
    EXPECT_EQ(twinStats.statistics.count, 3);
    EXPECT_EQ(twinStats.statistics.nonZeroCount, 2);
    EXPECT_EQ(twinStats.statistics.min, 0);
    EXPECT_EQ(twinStats.pairs.bottom.begin()->value, 0);
    // The pair at distance 0 is nodes 1 and 0, with the larger index as the row.
    EXPECT_EQ(twinStats.pairs.bottom.begin()->row, 1);
}

// Turns one running index into a node: the source nodes come first and, if the graph has two
// modes, the target nodes follow.
TEST(SocioCulturalMapSupport, CoordinateNodesetLooksUpBothSides)
{
    const SmoNetwork oneMode = smoOneMode();
    const scm::CoordinateNodeset single(oneMode, smoGraph(oneMode, "freq").id);
    EXPECT_FALSE(single.twoMode);
    EXPECT_EQ(single.name(3), "agent3");
    // Compares addresses: the lookup returns the network's own nodeset and not a copy, so the
    // network has to outlive the object.
    EXPECT_EQ(&single.nodeset(0), &oneMode.nodeSets.front());
    // 4 is the first index past the four agents; a negative index is refused in the same way.
    for (const int index : {4, 9, -1}) {
        EXPECT_THROW(single.name(index), kvr_exception) << index;
        EXPECT_THROW(single.nodeset(index), kvr_exception) << index;
    }
    try {
        single.name(4);
    } catch (const kvr_exception& error) {
        EXPECT_STREQ(error.what(), "Invalid index");
    }

    const SmoNetwork twoMode = smoTwoMode();
    const scm::CoordinateNodeset pair(twoMode, smoGraph(twoMode, "freq").id);
    EXPECT_TRUE(pair.twoMode);
    EXPECT_EQ(pair.name(2), "agent2");
    // The three agents take 0 to 2, so index 3 is event 3 - 3 = 0, and the five events end at 7.
    EXPECT_EQ(pair.name(3), "event0");
    EXPECT_EQ(pair.nodeset(7).id.id, "event");
    // 3 + 5 = 8 is the first index beyond both sets.
    EXPECT_THROW(pair.name(8), kvr_exception);
}

// Reading gives 0 where there is no graph, no cell or no such row or column, and writing creates
// the graph when it is first needed.
TEST(SocioCulturalMapSupport, SafeEdgeValues)
{
    SmoNetwork network;
    // The two nodesets give the graphs their size: 2 rows for the Minkowski values and 3 columns
    // for the attenuation values.
    network.addNodeSet(CNodeSet(scm::nodeset::Minkowski, 2));
    network.addNodeSet(CNodeSet(scm::nodeset::Attenuation, 3));
    // Read before the graph exists: the answer is 0 and not an exception.
    EXPECT_EQ(scm::safeGetEdgeValue(network, scm::network::ZScore, 0, 0), 0.0f);
    scm::safeSetEdgeValue(network, scm::network::ZScore, 1, 2, 2.5);
    // The largest double does not fit into the float cells, and the last check of this test
    // expects it back as infinity.
    scm::safeSetEdgeValue(network, scm::network::ChiSquareMin, 0, 0, std::numeric_limits<double>::max());
    EXPECT_EQ(smoGraphIds(network), (std::vector<std::string>{"Z-Score", "Chi-Square Min"}));
    EXPECT_EQ(scm::safeGetEdgeValue(network, scm::network::ZScore, 1, 2), 2.5f);
    EXPECT_EQ(scm::safeGetEdgeValue(network, scm::network::ZScore, 0, 2), 0.0f);  // empty cell
    EXPECT_EQ(scm::safeGetEdgeValue(network, scm::network::ZScore, 2, 0), 0.0f);  // past the rows
    EXPECT_EQ(scm::safeGetEdgeValue(network, scm::network::ZScore, 0, 3), 0.0f);  // past the columns
    EXPECT_TRUE(std::isinf(scm::safeGetEdgeValue(network, scm::network::ChiSquareMin, 0, 0)));
}

}  // namespace
