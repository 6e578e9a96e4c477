#pragma once
// How far the networks of a series lie from one another and from their
// specialty networks, kept as links of a small "distance meta-network": one
// node set "dataset" whose nodes 0-4 stand for the union, intersection,
// mean, lossy and anchor networks and nodes 5 + k for input network k; the
// graph "overall-distance" holds the distances of whole meta-networks and
// "<graph>-distance" those of one graph. A factory holds one method in one
// mode (the union or the intersect alignment of the compared graphs); a
// wrapper holds a method with both modes and computes each distance once.
//
// Distances of 0 are not stored, so a missing link means 0 or not computed.
// A Pearson correlation is a similarity that may be negative: for it every
// value other than 0 is stored.
//
// Defined in the library for the sparse float meta-network.

#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/network_distance.h"
#include "kelvra/identifiers.h"
#include "kelvra/ranking.h"
#include "velk/reports/framework/network_distribution_statistics.h"

namespace network_distribution {

// How the compared graphs are aligned: isolates added so that both hold
// the union of their nodes, or the nodes the other lacks removed.
enum EMode : int {
    UNION_MODE = 0,
    INTERSECT_MODE = 1,
};

// One entry of the most-similar / most-different tables, ordered by
// distance alone.
struct MinMaxDistanceEntry {
    MinMaxDistanceEntry() = default;
    MinMaxDistanceEntry(const std::string& name, double distance) : _name(name), _distance(distance) {}
    bool operator<(const MinMaxDistanceEntry& other) const { return _distance < other._distance; }
    bool operator>(const MinMaxDistanceEntry& other) const { return _distance > other._distance; }

    std::string _name;
    double _distance = 0;
};

using MinMaxTails = kvr::rank::TailsContainer<MinMaxDistanceEntry>;

// "Hamming Distance", "Euclidean Distance", "Pearson Correlation"; empty
// otherwise.
std::string toString(kvr::netalgs::distance::EMethod method);
// "Union Method", "Intersect Method"; empty otherwise.
std::string toString(EMode mode);

template <class Net>
class DistanceNetworkFactory {
public:
    using Result = kvr::netalgs::distance::Result;
    using DistanceResult = kvr::netalgs::distance::DistanceResult;
    using GraphsConstIterator = typename Net::GraphsConstIterator;

    // The node set and graph of the distance network, then the distances of
    // consecutive input networks gathered so far.
    void initialize(int networkCount, const SpecialtyNetworks<Net>& specialty);
    void addPairwiseNetworkDistance(const Result& result) { _pairwiseResults.push_back(result); }
    // Result k between nodes 5 + k and 6 + k, while both exist.
    void setPairwiseNetworkDistances(const std::vector<Result>& results);
    // The overall and per-graph distances of the result at (i, j) and (j, i).
    void setDistanceResult(int i, int j, const Result& result);
    // The distance used (over its scale when normalising and the scale is
    // above 0) and the raw distance of the factory's mode.
    std::pair<double, double> getDistance(const DistanceResult& result) const;
    // Whether the method's value is stored (above 0; for a correlation,
    // anything but 0).
    bool isStored(double distance) const;

    // "<graph>-distance", created when missing.
    typename Net::GraphsIterator getGraph(const kvr::GraphID& graphId);
    // The overall graph, or the selected graph's distance graph; the end
    // position when there is none.
    GraphsConstIterator getGraph(const WhichGraph& which) const;
    // The selected graph with its node set copied into `out` (cleared
    // first); false when there is no such graph.
    bool getResult(const WhichGraph& which, Net& out) const;
    // The input networks' stored distances to specialty network s.
    void getNetworkDistancesToSpecialty(const WhichGraph& which, SpecialtyIndex s, MinMaxTails& tails) const;
    void getNetworkDistanceToSpecialty(const WhichGraph& which, SpecialtyIndex s, std::vector<float>& values) const;
    // Drops nodes 0-4 of the first node set of a copied-out distance network.
    void removeSpecialtyNodes(Net& network) const;
    // Names node 5 + k after input network k.
    void setInputName(int k, const std::string& networkId);

    int _networkCount = 0;
    kvr::netalgs::distance::EMethod _method = kvr::netalgs::distance::HAMMING;
    EMode _mode = UNION_MODE;
    bool _normalise = true;
    Net _distanceNetwork;
    std::vector<Result> _pairwiseResults;
    kvr::GraphID _overallGraphId{kvr::NodeSetType(""), kvr::NodeSetType(""), ""};
};

// Method name and " - Union Method" or " - Intersect Method".
template <class Net>
std::string toString(const DistanceNetworkFactory<Net>& factory)
{
    return toString(factory._method) + (factory._mode != UNION_MODE ? " - Intersect Method" : " - Union Method");
}

template <class Net>
class DistanceNetworkFactoryWrapper {
public:
    using Result = kvr::netalgs::distance::Result;

    // The method of the wrapper and of both factories.
    void setMethod(kvr::netalgs::distance::EMethod method);
    // The distance of two consecutive input networks, kept for initialize.
    void addPairwiseNetworkDistance(const Net& earlier, const Net& later);
    // Both factories (union then intersect mode), then the ten distances
    // among the specialty networks.
    void initialize(int networkCount, const SpecialtyNetworks<Net>& specialty);
    // Names node 5 + k and stores its distances to the five specialty
    // networks.
    void computeSpecialtyDistances(const SpecialtyNetworks<Net>& specialty, int k, const Net& input);
    // One computation, stored at (i, j) in both factories.
    void setDistance(int i, const Net& a, int j, const Net& b);

    kvr::netalgs::distance::EMethod _method = kvr::netalgs::distance::HAMMING;
    DistanceNetworkFactory<Net> _unionFactory;
    DistanceNetworkFactory<Net> _intersectFactory;
};

}  // namespace network_distribution
