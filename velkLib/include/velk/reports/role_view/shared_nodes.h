#pragma once
// Shared and similar nodes of an ego: how many alters every node of the
// ego's node set shares with the ego (per graph, per alter node set and
// overall), the measure keys under which an ego cache stores those counts,
// and the similarity of every node's connection pattern to the ego's.

#include <map>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "velk/measures/measure.h"

namespace velk {

// NET: the engine's meta-network type.
template <class NET>
class SharedNodesT {
public:
    using Graph = typename NET::Graph;

    struct Result {
        // The node set of the alters counted; empty for node-set and overall
        // results.
        kvr::NodeSetID alterNodeset{kvr::NodeSetType()};
        // Per node of the ego's node set: alters shared with the ego.
        std::vector<float> counts;
        // Per node: the sum over the shared alters of the smaller value.
        std::vector<float> weights;
    };

    std::map<kvr::GraphID, Result> graphResults;
    std::map<kvr::NodeSetID, Result> nodesetResults;
    Result overall;

    // Resolves the ego's index in the network, then counts every graph
    // touching the ego's node set and sums the results.
    void compute(const NET& network, const kvr::netalgs::Ego& ego);
    // One result per graph whose source (or, transposed, target) node set is
    // the ego's; the ego's index must be resolved.
    void computeGraphResultMap(const NET& network, const kvr::netalgs::Ego& ego);
    // The per-node-set and overall sums of the graph results.
    void computeNodesetAndOverallResultMap();
    // Counts one graph whose rows are the ego's node set, filed under `id`.
    // Throws "Row nodeset must match the ego nodeset" otherwise.
    void compute(const kvr::GraphID& id, const Graph& graph, const kvr::netalgs::Ego& ego);
};

using SharedNodes = SharedNodesT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
extern template class SharedNodesT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;

}  // namespace velk

namespace role_view {
namespace measures {

// The keys under which an ego cache stores its shared-node values; all are
// node-level measures.
class SharedNodesOverall : public MeasureKey {
public:
    SharedNodesOverall();
};

class SharedNodesWeightedOverall : public MeasureKey {
public:
    SharedNodesWeightedOverall();
};

class SharedNodes : public MeasureKey {
public:
    explicit SharedNodes(const kvr::GraphID& graph);
};

class SharedNodesWeighted : public MeasureKey {
public:
    explicit SharedNodesWeighted(const kvr::GraphID& graph);
};

class MostSimilarOtherNode : public MeasureKey {
public:
    explicit MostSimilarOtherNode(const kvr::GraphID& graph);
};

class MostSimilarOtherNodeOverall : public MeasureKey {
public:
    MostSimilarOtherNodeOverall();
};

// One 0 per row; with more than one column, entry i is the Pearson
// correlation of the ego's row with row i; the ego's own entry is 0.
void computeSimilarNodeScore(const CSparseGraphT<float, float, SparseMatrixT<float> >& graph, int egoIndex,
                             std::vector<float>& out);

}  // namespace measures
}  // namespace role_view
