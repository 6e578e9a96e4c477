#pragma once
// Applies the operation list of a CTransformParameters to a meta-network,
// in list order, changing the network in place: the whole-network run, and
// the per-graph run that applies only the edge operations to one graph.
//
// Steps are documented by default: each leaves a text property "transform"
// on the network holding the local time and what the step did. There is no
// rollback: a failing step leaves the earlier steps' changes in place.
//
// Defined in the library for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/transform_parameters.h"

template <class G>
class CTransformT {
public:
    using Net = CNetworkT<G>;
    using EOperation = CTransformParameters::EOperation;
    using NodeMap = std::map<kvr::NodeSetID, std::vector<int> >;
    using SubsetNodeSet = std::set<CSubsetNodes::SubsetNode>;

    // Each step writes its "transform" property when set.
    bool documentSteps = true;
    CTransformParameters parameters;

    CTransformT() = default;
    explicit CTransformT(const CTransformParameters& parameters_) : parameters(parameters_) {}

    // The whole-network run.
    void compute(Net& network) const;
    // The per-graph run: the edge step of each operation, in list order.
    void compute(Net& network, G& graph) const;

    // With documentSteps and a non-empty text: adds the text property
    // "transform" = getDateString() + " - " + text.
    void documentTransform(Net& network, const std::string& text) const;
    // The local time as "Wed Jan  2 02:03:55 1980".
    std::string getDateString() const;

    // The edge step of one operation on one graph; operations without an
    // edge step do nothing.
    void computeEdges(const CTransformParameters& params, EOperation operation, Net& network, G& graph) const;
    // Throws "Unhandled TransformNegativeEdgesMethod" for an unknown method.
    void transformNegativeEdges(velk::ETransformNegativeEdgesMethod method, Net& network, G& graph) const;

    // Whole-network members. computeEgoNodes throws when the list gives no
    // ego; computeSubsetNodes throws when a listed node does not exist.
    void computeEgoNodes(const CTransformParameters& params, Net& network) const;
    void computeRemoveNodes(const CTransformParameters& params, Net& network) const;
    void computeSubsetNodes(const CTransformParameters& params, Net& network) const;
    void computeRemoveGraphs(const CTransformParameters& params, Net& network) const;
    void computeSubsetGraphs(const CTransformParameters& params, Net& network) const;
    void computeIsolatesAndPendants(const CTransformParameters& params, Net& network) const;
    void createUnionGraphs(const CTransformParameters& params, Net& network) const;
    void createAttributePartitionGraphs(const CTransformParameters& params, Net& network) const;
    void createMetaMatrix(const CTransformParameters& params, Net& network) const;
    void createCoreComponent(const CTransformParameters& params, Net& network) const;
    void createImplicitLocationGraphs(const CTransformParameters& params, Net& network) const;
    void transposeByNodesetOrder(const CTransformParameters& params, Net& network) const;
    void combineUnimodalGraphsByType(const CTransformParameters& params, Net& network) const;
    void combineBimodalGraphsByType(const CTransformParameters& params, Net& network) const;

    // The indices (ascending) of the listed nodes that exist, per node set
    // (keyed by the network's node-set id); unknown node sets and nodes are
    // skipped.
    void findNodes(const Net& network, const SubsetNodeSet& nodes, NodeMap& out) const;
};

extern template class CTransformT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
