/*
 * Counts, for each node in the ego's node set, how many alters it shares with the ego, and sums
 * the smaller of the two link weights over those alters. Each graph is scored with ego nodes on
 * the rows, then the per-graph vectors are added up by alter node set and overall. The remaining
 * functions build the keys that name such measures and score rows by their Pearson correlation
 * with the ego's row.
 */
#include "velk/reports/role_view/shared_nodes.h"

#include <algorithm>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/netops/sub_network.h"

namespace velk {

// Works on a copy of the ego because the index has to be resolved against this network before a
// row is read. The per-graph pass must run first, since the sums are built from graphResults.
template <class NET>
void SharedNodesT<NET>::compute(const NET& network, const kvr::netalgs::Ego& ego)
{
    typename NET::NodeSetsConstIterator nodeset;
    kvr::netalgs::Ego resolved(ego);
    kvr::netalgs::getEgoIndex(network, ego, nodeset, resolved.index);
    computeGraphResultMap(network, resolved);
    computeNodesetAndOverallResultMap();
}

template <class NET>
void SharedNodesT<NET>::computeGraphResultMap(const NET& network, const kvr::netalgs::Ego& ego)
{
    graphResults.clear();
    for (const Graph& graph : network.graphs) {
        // A graph from the ego node set to itself takes this branch only, so it is scored by
        // shared targets and never transposed.
        if (graph.id.type.source.id == ego.nodeset.id) {
            compute(graph.id, graph, ego);
        } else if (graph.id.type.target.id == ego.nodeset.id) {
            // Transposing puts the ego nodes on the rows: a graph of 5 tasks by 8 agents becomes 8
            // by 5 for an agent ego. The result is still filed under the original graph's id.
            Graph flipped;
            kvr::graphalgs::transpose(graph, flipped);
            compute(graph.id, flipped, ego);
        }
    }
}

template <class NET>
void SharedNodesT<NET>::computeNodesetAndOverallResultMap()
{
    nodesetResults.clear();
    overall.counts.clear();
    overall.weights.clear();
    for (const auto& entry : graphResults) {
        // The first graph of an alter node set creates the entry and later ones add to it, e.g.
        // counts {0,2,1} and {0,1,0} give {0,3,1}.
        Result& nodeset = nodesetResults[entry.second.alterNodeset];
        kvr::graphmeasures::utils::add(nodeset.counts, entry.second.counts);
        kvr::graphmeasures::utils::add(nodeset.weights, entry.second.weights);
        kvr::graphmeasures::utils::add(overall.counts, entry.second.counts);
        kvr::graphmeasures::utils::add(overall.weights, entry.second.weights);
    }
}

template <class NET>
void SharedNodesT<NET>::compute(const kvr::GraphID& id, const Graph& graph, const kvr::netalgs::Ego& ego)
{
    // The ego index is used as a row number below, so other rows would give wrong counts. Throwing
    // here leaves no entry for the graph.
    if (graph.id.type.source.id != ego.nodeset.id) throw kvr_exception("Row nodeset must match the ego nodeset");
    const int egoRow = ego.getIndex();
    Result& result = graphResults[id];
    result.alterNodeset = graph.id.type.target;
    const std::size_t rows = static_cast<std::size_t>(graph.rows());
    result.counts.resize(rows, 0.0f);
    result.weights.resize(rows, 0.0f);
    for (int i = 0; i < graph.rows(); ++i) {
        // The ego shares every alter with itself, so its own entry stays 0 to keep it out of the
        // ranking.
        if (i == egoRow) continue;
        float& count = result.counts[static_cast<std::size_t>(i)];
        float& weight = result.weights[static_cast<std::size_t>(i)];
        // With ego links A=2, B=1 and row i links A=3, C=4, only A is shared: the count grows by 1
        // and the weight by min(2,3) = 2.
        kvr::graphalgs::visitors::edges_same_alter(graph, egoRow, graph, i, [&](const auto& a, const auto& b) {
            count += 1.0f;
            weight += std::min(a.value(), b.value());
        });
    }
}

// The member definitions are in this source file, so another network type needs its own
// instantiation here to link.
template class SharedNodesT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;

}  // namespace velk

namespace role_view {
namespace measures {

namespace {

MeasureKey roleViewMeasureKey(const std::string& id, const std::string& main, const std::string& qualifier,
                              velk::Measure::EInputType inputType)
{
    MeasureKey key;
    key.id = id;
    key.lastName = main;
    key.firstName = qualifier;
    key.inputType = inputType;
    key.outputLevel.graphLevel = false;
    key.outputLevel.dyadLevel = false;
    key.outputLevel.nodeLevel = true;
    return key;
}

// Keys for different graphs can carry the same id; the graph put into the input set is what
// differs between them.
MeasureKey roleViewGraphKey(const std::string& id, const std::string& main, const std::string& qualifier,
                            const kvr::GraphID& graph)
{
    MeasureKey key = roleViewMeasureKey(id, main, qualifier, velk::Measure::rectangle);
    key.input.graphs.insert(graph);
    return key;
}

}  // namespace

SharedNodesOverall::SharedNodesOverall()
    : MeasureKey(roleViewMeasureKey("mostSharedNodesOverall", "Most Shared Nodes", "Overall", velk::Measure::multiCell))
{
}

SharedNodesWeightedOverall::SharedNodesWeightedOverall()
    : MeasureKey(roleViewMeasureKey("mostSharedNodesWeightedOverall", "Most Shared Nodes", "Weighted Overall",
                                    velk::Measure::multiCell))
{
}

SharedNodes::SharedNodes(const kvr::GraphID& graph)
    : MeasureKey(roleViewGraphKey("mostSharedNodes", "Most Shared Nodes", "", graph))
{
}

SharedNodesWeighted::SharedNodesWeighted(const kvr::GraphID& graph)
    : MeasureKey(roleViewGraphKey("mostSharedNodesWeighted", "Most Shared Nodes", "Weighted", graph))
{
}

MostSimilarOtherNode::MostSimilarOtherNode(const kvr::GraphID& graph)
    : MeasureKey(roleViewGraphKey("mostSimilarOtherNode", "Most Similar Other Node", "", graph))
{
}

MostSimilarOtherNodeOverall::MostSimilarOtherNodeOverall()
    : MeasureKey(roleViewMeasureKey("mostSimilarOtherNodeOverall", "Most Similar Other Node", "Overall",
                                    velk::Measure::multiCell))
{
}

// With a single column a row has no variance and no correlation is defined, so all scores stay 0.
void computeSimilarNodeScore(const CSparseGraphT<float, float, SparseMatrixT<float> >& graph, int egoIndex,
                             std::vector<float>& out)
{
    out.assign(static_cast<std::size_t>(graph.rows()), 0.0f);
    if (graph.cols() > 1) {
        kvr::graphmeasures::PearsonCorrelation<CSparseGraphT<float, float, SparseMatrixT<float> > > pearson;
        pearson.computeRowCorrelation(graph, egoIndex, out);
    }
    // A row correlates perfectly with itself, so the ego is reset to 0. Nodes with a negative
    // correlation still score below it.
    if (egoIndex >= 0 && static_cast<std::size_t>(egoIndex) < out.size()) out[static_cast<std::size_t>(egoIndex)] = 0;
}

}  // namespace measures
}  // namespace role_view
