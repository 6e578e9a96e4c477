// The meta-network output of a fitted socio-cultural map and the support
// classes over the best model's nodes.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/string_utils.h"
#include "velk/attributes/attributes.h"
#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"
#include "velkreports_socio_cultural_maps_support.h"

namespace velk {
namespace scm {

namespace kscm = kvr::graphalgs::scm;

// The position in this list is the axis number. createOutputNetwork writes model dimension d under
// entry d, and Coordinates::append reads entries 0, 1 and 2 back into x, y and z, so both sides
// must keep using this one list in this order.
const std::vector<kvr::string_lowercase> coordinateNames = {"SCM-X", "SCM-Y", "SCM-Z"};

namespace {

const kvr::NodeSetType scmOutputUnknownType("unknown");

// The columns of a node set as its own network knows it.
template <class N>
CNodeSet& scmOutputNodeset(N& network, const kvr::NodeSetID& id)
{
    return *velk::utils::getNodeset(network, id, true);
}

}  // namespace

// Adds one row to a label/value table: the label becomes a new node and the value its entry in the
// attribute's column. The value is narrowed to float, so a whole number above 16777216 may lose
// its last digit (16777217 is stored as 16777216).
template <class T>
void addNumberValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 T value)
{
    // append gives the index of the new node, and the attribute value below is stored under that
    // same index.
    const int node = nodeSet.append(kvr::string_lowercase(label));
    nodeSet.nodeAttributes.getOrCreate(attribute)->second.addNumber(node, static_cast<float>(value));
}

// The template body is in this source file, so other sources can link only against the
// instantiations named here. Another value type needs a line of its own.
template void addNumberValueParameterNode<double>(CNodeSet&, const std::string&, const AttributeInfo&, double);

// The overloads for numbers and flags convert to text and end here. Pass text as std::string: a
// bare character pointer converts to bool before it converts to std::string, so it would select
// the bool overload.
void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 const std::string& value)
{
    const int node = nodeSet.append(kvr::string_lowercase(label));
    nodeSet.nodeAttributes.getOrCreate(attribute)->second.addString(node, value);
}

void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 std::uint32_t value)
{
    addStringValueParameterNode(nodeSet, label, attribute, std::to_string(value));
}

void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 bool value)
{
    // The explicit std::string is needed. Without it the conditional yields a const char*, which
    // prefers the bool overload, and the function would call itself without end.
    addStringValueParameterNode(nodeSet, label, attribute, std::string(value ? "true" : "false"));
}

// With uint32, bool and int64 overloads side by side, a plain int matches none exactly and the
// call is ambiguous. Callers therefore pass one of those three types.
void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 std::int64_t value)
{
    addStringValueParameterNode(nodeSet, label, attribute, std::to_string(value));
}

// Rebuilds the table of the fit's figures, one node per figure with its number in the "Value"
// column. createOutputNetwork calls it before it looks for the input graph, so the table exists
// even when that function returns false.
template <class N>
void createOutputStatisticsNodeset(const kscm::FitStatistics& statistics, N& network)
{
    CNodeSet& nodes =
        *velk::utils::getOrCreateNodeset(kvr::NodeSetID(scmOutputUnknownType, "Best Model Statistics"), network);
    // The node set may exist from an earlier call. Emptying it keeps the six rows from being
    // appended a second time.
    nodes.clear();
    const AttributeInfo value("Value", AttributeType::NUMBER, true);
    nodes.nodeAttributes.getOrCreate(value);
    // Naming double as the template argument converts each figure to that type, whatever the
    // field's own type, and so matches the instantiation above.
    addNumberValueParameterNode<double>(nodes, "Minkowski", value, statistics.minkowskiPower);
    addNumberValueParameterNode<double>(nodes, "Attenuation", value, statistics.attenuation);
    addNumberValueParameterNode<double>(nodes, "ChiSquare", value, statistics.chiSquare);
    addNumberValueParameterNode<double>(nodes, "Degrees of freedom", value, statistics.degreesOfFreedom);
    addNumberValueParameterNode<double>(nodes, "Wilson-Hilferty Z-Score Transform", value, statistics.zScore);
    addNumberValueParameterNode<double>(nodes, "Dispersion", value, statistics.dispersion);
}

// Puts the same six figures, under the same labels, on the network itself. Here they are passed on
// as double, while the node table holds them as float.
template <class N>
void createStatisticsAttributes(const kscm::FitStatistics& statistics, N& network)
{
    const std::pair<const char*, double> figures[] = {
        {"Minkowski", statistics.minkowskiPower},
        {"Attenuation", statistics.attenuation},
        {"Degrees of freedom", statistics.degreesOfFreedom},
        {"ChiSquare", statistics.chiSquare},
        {"Wilson-Hilferty Z-Score Transform", statistics.zScore},
        {"Dispersion", statistics.dispersion},
    };
    for (const auto& figure : figures)
        network.properties.add(CAttribute(figure.first, AttributeType::NUMBER, CData(figure.second)));
}

// Writes the model's distance for each cell that both the model and the graph have. With a 5 by 5
// one-mode model and a graph of 3 rows and 5 columns, the loop visits 15 cells and sets 12,
// leaving out the 3 on the diagonal.
template <class GraphPosition>
void createAttenuatedDistanceGraph(const kscm::IFrequencyModel& model, GraphPosition graph)
{
    const bool oneMode = model.frequency.unimodal;
    // The graph is sized by its node sets; a model larger than them writes
    // only the cells they hold.
    const int rows = std::min(model.rows(), graph->rows());
    const int cols = std::min(model.cols(), graph->cols());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // In one-mode data row i and column i are the same node, so the cell is a node paired
            // with itself and is left out. The error graph and the error sums follow the same
            // rule.
            if (oneMode && i == j) continue;
            graph->setEdge(i, j, static_cast<float>(model.attenuatedDistance(i, j)));
        }
}

template <class GraphPosition>
void createErrorGraph(const kscm::ModelError& error, GraphPosition graph)
{
    const bool oneMode = error.frequency.unimodal;
    // The bounds come from the frequency matrix the error refers to, cut to the graph's size, so
    // evaluate is asked only for cells that matrix has.
    const int rows = std::min(error.frequency.rows(), graph->rows());
    const int cols = std::min(error.frequency.cols(), graph->cols());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            if (oneMode && i == j) continue;
            graph->setEdge(i, j, static_cast<float>(error.evaluate(i, j)));
        }
}

// The dimension check throws before the output is touched. The statistics are then written, and
// false means the input has no frequency graph: the output has gained the statistics but no node
// sets copied from the input and no graphs. The input and output may be the same network.
template <class N>
bool createOutputNetwork(const N& input, const kscm::Frequency& frequency, const kscm::IFrequencyModel& model,
                         const kscm::ModelError& error, N& output)
{
    // Coordinate names exist for three axes only.
    if (model.dimensions > coordinateNames.size())
        throw kvr_exception("Socio-cultural map output supports at most 3 dimensions.");

    const kvr::GraphID frequencyId = frequency.id;
    const bool ignoreZero = error.ignoreZeroFrequencies;
    // The statistics take the zero-handling flag from the error object, so both treat zero
    // frequencies by the same setting.
    const kscm::FitStatistics statistics = kscm::computeStatistics(frequency, model, ignoreZero);
    createOutputStatisticsNodeset(statistics, output);
    createStatisticsAttributes(statistics, output);

    const auto inputGraph = velk::utils::getGraph(input, frequencyId, false);
    if (inputGraph == input.graphs.end()) return false;

    const kvr::NodeSetID sourceId = frequencyId.type.source;
    const kvr::NodeSetID targetId = frequencyId.type.target;
    // Only node sets the output lacks are copied. In one-mode data both ids are equal, so the
    // second round finds the set just added. This must precede the graph creation below, because
    // graphs are sized by their node sets.
    for (const kvr::NodeSetID* id : {&sourceId, &targetId})
        if (velk::utils::getNodeset(output, *id, false) == output.nodeSets.end())
            output.addNodeSet(*velk::utils::getNodeset(input, *id, true));

    // In a network that is its own input this is the frequency graph itself.
    auto observed = velk::utils::getOrCreateGraph(frequencyId, output);
    observed->setEdges(static_cast<const DenseMatrixT<double>&>(frequency));
    // The rename comes after the lookup and the filling. From here on the original id no longer
    // finds this graph, unless it already had this name.
    observed->id.id = "Frequencies";

    auto fitted = velk::utils::getOrCreateGraph(kvr::GraphID(frequencyId.type, kscm::GraphName::FittedFrequency), output);
    // The branch for ignored zeros sets only some cells, so values from an earlier run would
    // otherwise stay in the rest.
    fitted->clearEdges();
    // With zeros ignored, fitted values are written only where the input graph stores an edge, so
    // the fitted graph has the same pattern as the data. Otherwise the whole model matrix is
    // written.
    if (ignoreZero) {
        const int rows = std::min(inputGraph->rows(), std::min(fitted->rows(), model.rows()));
        const int cols = std::min(fitted->cols(), model.cols());
        for (int row = 0; row < rows; ++row) {
            const auto& stored = inputGraph->edges.row(row);
            for (std::size_t k = 0; k < stored.size(); ++k) {
                // A sparse row lists its stored cells, and index(k) is the column of the k-th one,
                // not k itself. If a row stores columns 1 and 4 and cols is 4, only column 1 is
                // written.
                const int column = stored.index(k);
                if (column < cols) fitted->setEdge(row, column, static_cast<float>(model(row, column)));
            }
        }
    } else {
        fitted->setEdges(static_cast<const DenseMatrixT<double>&>(model.matrix()));
    }

    auto distance = velk::utils::getOrCreateGraph(kvr::GraphID(sourceId, targetId, "Attenuated Distance"), output);
    createAttenuatedDistanceGraph(model, distance);
    auto cellErrors = velk::utils::getOrCreateGraph(kvr::GraphID(sourceId, targetId, "ChiSquare Error"), output);
    createErrorGraph(error, cellErrors);

    const bool oneMode = frequency.unimodal;
    const int rows = frequency.rows();
    const int cols = frequency.cols();
    std::vector<double> rowErrors(static_cast<std::size_t>(rows), 0.0);
    std::vector<double> colErrors(static_cast<std::size_t>(cols), 0.0);
    // Each cell's error is added to both its row and its column. Two-mode cells 1, 2 / 3, 4 give
    // row sums 3 and 7 and column sums 4 and 6; in one-mode data the diagonal drops out and the
    // row sums are 2 and 3.
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < cols; ++k) {
            if (oneMode && j == k) continue;
            const double cell = error.evaluate(j, k);
            rowErrors[static_cast<std::size_t>(j)] += cell;
            colErrors[static_cast<std::size_t>(k)] += cell;
        }
    scmOutputNodeset(output, sourceId).addAttributeVector("ChiSquare Error", rowErrors);
    // In one-mode data the target is the source node set, so the column sums would go to the same
    // attribute name as the row sums.
    if (!oneMode) scmOutputNodeset(output, targetId).addAttributeVector("ChiSquare Error", colErrors);

    if (model.hasRowMultipliers()) scmOutputNodeset(output, sourceId).addAttributeVector("SCM-Multiplier", model.rowMultipliers);
    if (model.hasColMultipliers()) scmOutputNodeset(output, targetId).addAttributeVector("SCM-Multiplier", model.colMultipliers);

    // The check at the top keeps d within coordinateNames. A two-dimensional model writes no third
    // axis, and Coordinates::append later fills that one with zeros.
    for (unsigned d = 0; d < model.dimensions; ++d) {
        std::vector<double> axis(static_cast<std::size_t>(model.rowCoordinates.rows()));
        for (int i = 0; i < model.rowCoordinates.rows(); ++i) axis[static_cast<std::size_t>(i)] = model.rowCoordinates(i, static_cast<int>(d));
        scmOutputNodeset(output, sourceId).addAttributeVector(coordinateNames[d], axis);
        if (oneMode) continue;
        // The buffer is reused for the column nodes, whose number can differ from that of the row
        // nodes, so it is resized first.
        axis.assign(static_cast<std::size_t>(model.colCoordinates.rows()), 0.0);
        for (int i = 0; i < model.colCoordinates.rows(); ++i) axis[static_cast<std::size_t>(i)] = model.colCoordinates(i, static_cast<int>(d));
        scmOutputNodeset(output, targetId).addAttributeVector(coordinateNames[d], axis);
    }
    return true;
}

// Records the run's settings as text, so numbers, flags and free text share one column: a
// dimension count of 2 becomes "2" and a set flag "true". The type of each field selects the
// overload that converts it.
template <class N>
void createInputParametersNodeset(const Parameters& parameters, N& network)
{
    CNodeSet& nodes = *velk::utils::getOrCreateNodeset(kvr::NodeSetID(scmOutputUnknownType, "Input Parameters"), network);
    nodes.clear();
    const AttributeInfo value("Value", AttributeType::CATEGORY_TEXT, true);
    nodes.nodeAttributes.getOrCreate(value);
    addStringValueParameterNode(nodes, "Model type", value, parameters.modelTypeText);
    addStringValueParameterNode(nodes, "Model dimensions", value, parameters.dimensions);
    addStringValueParameterNode(nodes, "Frequency network", value, parameters.frequencyNetwork);
    addStringValueParameterNode(nodes, "Ignore zero frequency values?", value, parameters.ignoreZeroFrequencies);
    addStringValueParameterNode(nodes, "Inverted frequency values?", value, parameters.invertFrequencies);
    addStringValueParameterNode(nodes, "Minkowski Power values", value, parameters.minkowskiPowerText);
    addStringValueParameterNode(nodes, "Attenuation values", value, parameters.attenuationText);
    addStringValueParameterNode(nodes, "Cell repetitions", value, parameters.cellRepetitions);
    addStringValueParameterNode(nodes, "Allow negative multipliers?", value, parameters.allowNegativeMultipliers);
    addStringValueParameterNode(nodes, "Random seed", value, parameters.randomSeed);
}

using ScmOutputNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// These instantiations make the templates linkable from other sources for this one network type. A
// further network type needs its own set of lines.
template bool createOutputNetwork<ScmOutputNetwork>(const ScmOutputNetwork&, const kscm::Frequency&,
                                                    const kscm::IFrequencyModel&, const kscm::ModelError&,
                                                    ScmOutputNetwork&);
template void createOutputStatisticsNodeset<ScmOutputNetwork>(const kscm::FitStatistics&, ScmOutputNetwork&);
template void createStatisticsAttributes<ScmOutputNetwork>(const kscm::FitStatistics&, ScmOutputNetwork&);
template void createAttenuatedDistanceGraph<ScmOutputNetwork::GraphsIterator>(const kscm::IFrequencyModel&,
                                                                              ScmOutputNetwork::GraphsIterator);
template void createErrorGraph<ScmOutputNetwork::GraphsIterator>(const kscm::ModelError&,
                                                                 ScmOutputNetwork::GraphsIterator);
template void createInputParametersNodeset<ScmOutputNetwork>(const Parameters&, ScmOutputNetwork&);

}  // namespace scm
}  // namespace velk

namespace scm {

const kvr::NodeSetID SCM_NODESET_ID(kvr::NodeSetType("unknown"), "SCM Best Nodes");

namespace nodeset {
const kvr::NodeSetID Minkowski(kvr::NodeSetType("unknown"), "Minkowski");
const kvr::NodeSetID Attenuation(kvr::NodeSetType("unknown"), "Attenuation");
}  // namespace nodeset

namespace network {
// Each graph has Minkowski values as rows and attenuation values as columns. Objects in one source
// file are initialised in the order of their definitions, so the two node-set ids must stay above
// these graph ids, which are built from them.
const kvr::GraphID ChiSquareMin(nodeset::Minkowski, nodeset::Attenuation, "Chi-Square Min");
const kvr::GraphID ChiSquareStddev(nodeset::Minkowski, nodeset::Attenuation, "Chi-Square Stddev");
const kvr::GraphID DegreesOfFreedom(nodeset::Minkowski, nodeset::Attenuation, "DegreesOfFreedom");
const kvr::GraphID Dispersion(nodeset::Minkowski, nodeset::Attenuation, "Dispersion");
const kvr::GraphID ZScore(nodeset::Minkowski, nodeset::Attenuation, "Z-Score");
}  // namespace network

void appendScmNodeset(CNodeSet& scmNodes, const CNodeSet& source)
{
    // The old size is taken before the append and is the offset of the new nodes: with 3 nodes
    // present and 2 added, source nodes 0 and 1 become nodes 3 and 4.
    const int m = static_cast<int>(scmNodes.nodeIds.size());
    const int n = static_cast<int>(source.nodeIds.size());
    // An empty source changes nothing, not even the title property.
    if (n == 0) return;
    // Titles are read from the column the node set names; a node set
    // without one reads them from the column setNodeTitle writes.
    if (scmNodes.getNodeTitleAttributeId().empty())
        scmNodes.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                           CData(static_cast<std::string>(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    scmNodes.append(n);
    const std::string setId = source.id.id;
    for (int j = 0; j < n; ++j) {
        const int target = m + j;
        // The node set's id as prefix keeps nodes apart that have the same id in different node
        // sets.
        scmNodes.setNodeId(target, setId + "::" + source.nodeIds[static_cast<std::size_t>(j)]);
        // Attribute values first, so that a title column of the source
        // does not replace the combined title.
        scmNodes.copyNodeAttributes(target, source, j);
        scmNodes.setNodeTitle(target, source.getNodeName(j) + " (" + setId + ")");
    }
}

// Creates the graph on first use and narrows the value to float. Unlike safeGetEdgeValue it makes
// no range test of its own, so the row and column must lie within the graph's node sets.
void safeSetEdgeValue(Network& network, const kvr::GraphID& id, int row, int column, double value)
{
    velk::utils::getOrCreateGraph(id, network)->setEdge(row, column, static_cast<float>(value));
}

float safeGetEdgeValue(const Network& network, const kvr::GraphID& id, int row, int column)
{
    const auto graph = network.getGraph(id, false);
    if (graph == network.graphs.end()) return 0.0f;
    // The range is tested before the cell is read. A result of 0 therefore does not tell a missing
    // cell from a stored 0.
    if (row < 0 || column < 0 || row >= graph->rows() || column >= graph->cols()) return 0.0f;
    return graph->getEdgeValue(row, column);
}

void Coordinates::append(const CNodeSet& nodeSet, const kvr::string_lowercase& name, std::vector<float>& values)
{
    std::vector<float> read;
    velk::attributes::getNodeValues<float>(nodeSet, name, read);
    // Each axis gets exactly one entry per node, with 0 where values are lacking. Without this x,
    // y and z could differ in length, and distance, which uses one index for all three, would mix
    // up nodes or read past an end.
    read.resize(nodeSet.nodeIds.size(), 0.0f);
    values.insert(values.end(), read.begin(), read.end());
}

// Repeated calls stack node sets one after another. Appending the row nodes and then the column
// nodes gives the numbering that CoordinateNodeset::name expects.
void Coordinates::append(const CNodeSet& nodeSet)
{
    append(nodeSet, velk::scm::coordinateNames[0], x);
    append(nodeSet, velk::scm::coordinateNames[1], y);
    append(nodeSet, velk::scm::coordinateNames[2], z);
}

// The Minkowski distance of order p, which must be above 0. Differences 3, 4 and 0 give 5 for p =
// 2 (the root of 9 + 16) and 7 for p = 1. An axis filled with zeros adds nothing. Both indices
// must be below the number of coordinates.
double Coordinates::distance(std::size_t i, std::size_t j, double p) const
{
    double sum = 0;
    for (const std::vector<float>* axis : {&x, &y, &z}) {
        const float difference = std::fabs((*axis)[i] - (*axis)[j]);
        sum += std::pow(static_cast<double>(difference), p);
    }
    return std::pow(sum, 1.0 / p);
}

void CoordinateStats::compute(const Coordinates& coordinates, std::uint32_t maximum, double power)
{
    // A bound of 0 makes both containers refuse every pair.
    pairs.max_size(maximum);
    const std::size_t count = coordinates.x.size();
    // Each unordered pair is visited once, larger index first, and no point is paired with itself:
    // 4 points give 6 pairs. With no point or a single one the loop adds nothing.
    for (std::size_t i = 1; i < count; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const double d = coordinates.distance(i, j, power);
            statistics += d;
            pairs.add(Pair(static_cast<int>(i), static_cast<int>(j), d));
        }
}

// When source and target are the same node set, the graph is one-mode and its nodes are numbered
// once, through the rows. Otherwise the column nodes are numbered after the row nodes.
CoordinateNodeset::CoordinateNodeset(const Network& network, const kvr::GraphID& graphId)
    : rows(*velk::utils::getNodeset(network, graphId.type.source, true)),
      columns(*velk::utils::getNodeset(network, graphId.type.target, true)),
      twoMode(!graphId.type.isSquare())
{
}

const CNodeSet& CoordinateNodeset::nodeset(int index) const
{
    if (index >= 0 && index < static_cast<int>(rows.nodeIds.size())) return rows;
    if (twoMode) return columns;
    // Reached only in one-mode data, where there is no second node set to continue into.
    throw kvr_exception("Invalid index");
}

std::string CoordinateNodeset::name(int index) const
{
    const int rowCount = static_cast<int>(rows.nodeIds.size());
    if (index >= 0 && index < rowCount) return rows.getNodeName(index);
    // With 3 rows and 2 columns, index 4 gives column node 1 and index 5 throws. The lower bound
    // is needed too: for index -1 the difference is -4, which passes the first comparison.
    if (twoMode && index - rowCount < static_cast<int>(columns.nodeIds.size()) && index >= rowCount)
        return columns.getNodeName(index - rowCount);
    throw kvr_exception("Invalid index");
}

}  // namespace scm
