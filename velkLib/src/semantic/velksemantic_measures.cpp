// The measure facade over a semantic-network view: the graphs and node sets
// a measure names are looked up in the meta-network the view holds. Only the
// members the text reports call are made for this instance: construction,
// the destructor, graph and node-set resolution, and the geodesic measures;
// the other measure groups run on the plain facade over the view's
// meta-network.

#include "kelvra/measures/net_measures_impl.h"
#include "velk/semantic/velksemantic_networks.h"

using SemanticView = velk::semantic::SemanticNetwork<velk::semantic::SemanticNet>;
using SemanticViewMeasures = CNetMeasuresT<SemanticView>;

template SemanticViewMeasures::CNetMeasuresT(const SemanticView&);
template SemanticViewMeasures::~CNetMeasuresT();
template void SemanticViewMeasures::setGraph(const kvr::GraphID&);
template kvr::NodeSetID SemanticViewMeasures::getNodeset(const kvr::NodeSetID&) const;
template bool SemanticViewMeasures::getNodeset(const kvr::NodeSetID&,
                                               SemanticViewMeasures::NodeSetsConstIterator&) const;
template bool SemanticViewMeasures::getGraph(const SemanticView&, const kvr::GraphID&,
                                             SemanticViewMeasures::GraphsConstIterator&) const;
template bool SemanticViewMeasures::getGraph(const kvr::GraphType&,
                                             SemanticViewMeasures::GraphsConstIterator&) const;
template bool SemanticViewMeasures::geodesicMeasures(const kvr::GraphID&,
                                                     const SemanticViewMeasures::GeodesicParameters&,
                                                     kvr::parallel::graphmeasures::GeodesicResult<float>&) const;
