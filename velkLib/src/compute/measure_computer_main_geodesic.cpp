// The geodesic stage of the main measure computer: one shortest-path run on
// the input graph yields every geodesic measure, and all of them are stored.
// On a binary graph lengths do not change when inverted, so the same values
// are stored a second time under the key with "inverted" flipped and the
// other form never needs a run of its own.

#include <algorithm>
#include <cctype>
#include <string_view>

#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/measure_utils.h"
#include "velk/compute/computer_net_measures.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/compute/measure_computer_main_nodes.h"
#include "velk/measures/measure_ids.h"

namespace {

using velk::measure_computer_main::findGraph;
using velk::measure_computer_main::inputGraph;
using velk::measure_computer_main::isIn;

using Floats = std::vector<float>;
using NetMeasures = MeasureComputer::NetMeasures;
using Result = IMeasureComputer::Result;
using Geodesics = kvr::parallel::graphmeasures::GeodesicResult<float>;
using Centrality = kvr::parallel::graphmeasures::geodesic::CentralityValue<float>;

MeasureValue scalarValue(float scalar)
{
    MeasureValue value;
    value.graphLevel = scalar;
    return value;
}

// Sizes are compared first, so std::equal never reads past the end of `b`. The casts to unsigned
// char are needed because std::tolower is undefined for negative char values.
bool equalsIgnoringCase(const std::string& a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Builds a new key and leaves `key` as it was, so setGeodesicMeasure can store the flipped copies
// and still finish with the key that was requested.
MeasureKey toggleGeodesicInvertedParameter(const MeasureKey& key)
{
    return MeasureKey(velk::setGeodesicInvertedParameter(key, !velk::isGeodesicInverted(key)));
}

// Lengths 1/v for the degrees of an inverted search; zeros stay.
void invertEdges(NetMeasures::Graph& graph)
{
    // Works in place, so the caller passes a copy of the network's graph. An edge of 4 becomes
    // 0.25; a stored zero is skipped because 1/0 would give infinity and spoil the degree sums it
    // enters.
    for (int row = 0; row < graph.rows(); ++row)
        for (auto edge = graph.edgesBegin(row); edge != graph.edgesEnd(row); ++edge)
            if (edge.value() != 0) edge.value() = 1 / edge.value();
}

// Node i: reach(i) x D - dist(i), D the diameter; scaled by
// (D - smallest edge value) x (n - 1).
MeasureValue computeRadialityCentrality(const kvr::graphmeasures::MinMaxValue& extremes, const Geodesics& geodesics)
{
    // With D = 2, smallest edge 1 and n = 3, a node with reach 2 and distances 1 and 1 gets 2 x 2
    // - 2 = 2. The scale is (2 - 1) x (3 - 1) = 2, so value over scale is 1. Distances 1 and 2
    // give 2 x 2 - 3 = 1, half of that.
    const double diameter = geodesics.diameter();
    const std::size_t n = geodesics.distanceSums.size();
    MeasureValue value;
    value.nodeLevel.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        value.nodeLevel[i] = static_cast<float>(geodesics.reachCounts[i] * diameter - geodesics.distanceSums[i]);
    // `n` becomes a double before 1 is taken off; in unsigned arithmetic an empty graph would wrap
    // round to a huge number.
    value.nodeLevelScale = static_cast<float>((diameter - extremes.min) * (static_cast<double>(n) - 1));
    value.graphLevel = 0;
    return value;
}

// Stores nothing for a family the run marked invalid, so later code has to look a centrality up
// rather than assume it is there. Node values stay raw, with their scale beside them. A null
// `centralizationId` means the family has no graph-level companion. The reference `value` is
// filled before the second insertion and not used after it.
void addCentrality(const MeasureKey& key, const Centrality& centrality, const char* nodeId,
                   const char* centralizationId, Result& result)
{
    if (!centrality.valid) return;
    MeasureValue& value = result.end_insert(MeasureKey(nodeId, key.input)).value;
    value.nodeLevel = centrality.values;
    value.nodeLevelScale = centrality.maximum;
    if (centralizationId != nullptr)
        result.end_insert(MeasureKey(centralizationId, key.input), scalarValue(centrality.centralization));
}

void addGeodesicCentralityMeasures(const MeasureKey& key, const kvr::graphmeasures::MinMaxValue& extremes,
                                   const Geodesics& geodesics, Result& result)
{
    addCentrality(key, geodesics.betweenness, "betweennessCentrality", "betweennessCentralization", result);
    addCentrality(key, geodesics.closeness, "closenessCentrality", "closenessCentralization", result);
    addCentrality(key, geodesics.inCloseness, "inClosenessCentrality", "inClosenessCentralization", result);
    addCentrality(key, geodesics.inverseCloseness, "inverseClosenessCentrality", nullptr, result);
    addCentrality(key, geodesics.inInverseCloseness, "inInverseClosenessCentrality", nullptr, result);
    result.end_insert(MeasureKey("radialityCentrality", key.input), computeRadialityCentrality(extremes, geodesics));
}

void addGeodesicDistanceMeasures(const MeasureKey& key, const kvr::graphmeasures::MinMaxValue&,
                                 const Geodesics& geodesics, Result& result)
{
    // The reachable diameter is the largest eccentricity, taken here from the node values, while
    // "diameter" is what the run itself reports. The empty check matters because max_element on an
    // empty range returns end(), which must not be dereferenced.
    const auto& eccentricities = geodesics.eccentricities;
    const float reachable =
        eccentricities.empty() ? 0.0f : *std::max_element(eccentricities.begin(), eccentricities.end());
    const float average = geodesics.averageReachableDistance();
    result.end_insert(MeasureKey("diameterReachable", key.input), scalarValue(reachable));
    result.end_insert(MeasureKey("diameter", key.input), scalarValue(geodesics.diameter()));
    result.end_insert(MeasureKey("eccentricityCentrality", key.input), MeasureValue(eccentricities));
    result.end_insert(MeasureKey("averageDistance", key.input), scalarValue(average));
    // Speeds are reciprocals of distances: a reachable diameter of 4 gives a minimum speed of
    // 0.25. A distance of 0, as in a graph without nodes, gives speed 0 instead of a division by
    // zero.
    result.end_insert(MeasureKey("minimumSpeed", key.input), scalarValue(reachable > 0 ? 1 / reachable : 0));
    result.end_insert(MeasureKey("averageSpeed", key.input), scalarValue(average > 0 ? 1 / average : 0));
}

// Betweenness over weighted total degree, one-normalised; only when the
// betweenness family was computed.
void addPotentialBoundarySpanner(const NetMeasures& net, const MeasureKey& key, Result& result)
{
    // Looks under the input of the key it was given, so on the flipped pass it finds the
    // betweenness stored under the flipped key. This is why addAll has to store the centralities
    // first.
    const auto betweenness = result.get(MeasureKey("betweennessCentrality", key.input));
    if (betweenness == result.end()) return;
    Floats degrees;
    float scale = 0;
    INetCache::GraphsConstIterator found;
    if (findGraph(net, inputGraph(key), found)) {
        if (velk::isGeodesicInverted(key)) {
            // The degrees must use the same edge lengths as the search, hence the inversion. It is
            // done on a copy because `found` points at the graph held by the network, which other
            // measures read too.
            NetMeasures::Graph inverted(*found);
            invertEdges(inverted);
            kvr::graphmeasures::degreeCentrality(inverted, true, kvr::graphmeasures::DEGREE_TOTAL, degrees, scale);
        } else {
            kvr::graphmeasures::degreeCentrality(*found, true, kvr::graphmeasures::DEGREE_TOTAL, degrees, scale);
        }
    }
    // A zero scale leaves the degrees undivided. That is also the case when the graph was not
    // found: `degrees` is then empty, and the facade decides whether a result can be made from it.
    if (scale != 0)
        for (float& degree : degrees) degree /= scale;
    const Floats normalized =
        kvr::graphmeasures::utils::normalize(betweenness->value.nodeLevel, betweenness->value.nodeLevelScale);
    Floats spanner;
    if (net.potentialBoundarySpanner(normalized, degrees, spanner))
        result.end_insert(MeasureKey("potentialBoundarySpanner", key.input), MeasureValue(spanner));
}

void addAll(const NetMeasures& net, const MeasureKey& key, const kvr::graphmeasures::MinMaxValue& extremes,
            const Geodesics& geodesics, Result& result)
{
    addGeodesicCentralityMeasures(key, extremes, geodesics, result);
    addGeodesicDistanceMeasures(key, extremes, geodesics, result);
    addPotentialBoundarySpanner(net, key, result);
}

}  // namespace

namespace velk {
namespace measure_computer_main {

bool isGeodesicMeasure(const MeasureKey& key)
{
    // Tested before the word list, since the id contains "Betweenness" but must not start a
    // shortest-path run over the whole graph. The words below are matched with their case and
    // anywhere in the id.
    if (equalsIgnoringCase(key.id, "egoBetweennessCentrality")) return false;
    for (std::string_view word : measure_ids::GEODESIC_WORDS)
        if (key.id.find(word) != std::string::npos) return true;
    return false;
}

int setGeodesicMeasure(const MeasureComputer& computer, const INetCache& cache, MeasureComputer::NetMeasures& net,
                       const MeasureKey& key, IMeasureComputer::Result& result)
{
    // Keys of other stages pass through with `result` untouched; only the closing output step is
    // applied to them.
    if (!isGeodesicMeasure(key)) return computer.setOutputTypeAndLevel(net, key, result);
    const kvr::GraphID graph = inputGraph(key);
    INetCache::GraphsConstIterator found;
    if (!findGraph(net, graph, found)) return IMeasureComputer::Failed;
    kvr::NodeSetID outputNodeset{kvr::NodeSetType()};
    // The node set itself is not needed here. The call is made for its failure, so that a key
    // without a valid output stops before the expensive run.
    if (computer.getOutputNodesetId(net, key, outputNodeset) == IMeasureComputer::Failed)
        return IMeasureComputer::Failed;

    NetMeasures::GeodesicParameters parameters;
    parameters.radius = static_cast<float>(velk::getGeodesicRadius(key));
    parameters.weighted = true;
    parameters.inverted = velk::isGeodesicInverted(key);
    parameters.progress = cache.longWorkProgress;
    parameters.progressName = cache.longWorkName;
    parameters.progressTiming = cache.longWorkTiming;
    Geodesics geodesics;
    // potentialBoundarySpanner is derived from betweenness in addPotentialBoundarySpanner, so it
    // asks for the full run as well. Requests for other measures take the run that leaves
    // betweenness out.
    const bool withBetweenness = contains(key, "betweenness") || contains(key, "potentialBoundarySpanner");
    const bool computed = withBetweenness ? net.geodesicMeasures(graph, parameters, geodesics)
                                          : net.geodesicMeasuresWithoutBetweenness(graph, parameters, geodesics);
    if (!computed) return IMeasureComputer::Failed;

    // Serves two purposes: the minimum enters the radiality scale, and the binary flag decides
    // whether the values may be stored for the flipped key too.
    const kvr::graphmeasures::MinMaxValue extremes = kvr::graphmeasures::edgeMinMax(*found, false);
    addAll(net, key, extremes, geodesics, result);
    // The pass gives betweenness only from three nodes on.
    if (withBetweenness && found->rows() < 3 && result.get(key) == result.end()) {
        // addAll has already stored distances and other centralities by now; they are dropped so
        // that a failed request hands back no values.
        result.clear();
        net.refuse("betweenness needs at least three nodes");
        return IMeasureComputer::Failed;
    }
    // Valid only for binary graphs: 1/1 is 1, so both forms have the same lengths, whereas an edge
    // of 4 would become 0.25 and change the paths. The requested key is stored first and the
    // flipped one after it.
    if (extremes.binary) addAll(net, toggleGeodesicInvertedParameter(key), extremes, geodesics, result);
    return computer.setOutputTypeAndLevel(net, key, result);
}

}  // namespace measure_computer_main
}  // namespace velk
