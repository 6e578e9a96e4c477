#pragma once
// What two meta-networks share and what each holds beyond the other: the
// node and link counts of both networks and of their intersection, and the
// two tables the comparing reports print from them (the symmetric
// difference with its percentages, and four measures of association).
//
// A node count sums the node counts of every node set; a link count sums
// the link counts of every graph (kvr::netmeasures::numberOfEdges with
// every graph accepted).
//
// compute and printNetworkComparisonStatistics are defined in the library
// for two working meta-networks with their intersection network, and for
// two semantic-network views with the intersection view.
//
// Besides, the records the network-distribution report fills while it reads
// a series of meta-networks: the size and density series, the specialty
// networks derived from the series' union, node differences, the split of two
// node sets' names and the selectors of its analysis pages. The templates
// over the network type are defined in the library for the sparse float
// meta-network.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/netops/union_network_statistics.h"
#include "kelvra/streams/out_stream.h"

namespace network_distribution {

// The networks a series is compared with, in the order the distance
// networks number them.
enum SpecialtyIndex : int {
    UNION_SPECIALTY = 0,
    INTERSECTION_SPECIALTY = 1,
    MEAN_SPECIALTY = 2,
    LOSSY_SPECIALTY = 3,
    ANCHOR_SPECIALTY = 4,
};

constexpr int SPECIALTY_COUNT = 5;

// "Union", "Intersection", "Mean", "Lossy Intersection", "Anchor"; empty
// for any other index.
std::string getSpecialtyName(SpecialtyIndex index);

// The union, intersection, mean, lossy and anchor networks of a series, in
// index order. create fills the first four from the series' cumulative
// union; the anchor is the report's to set.
template <class Net>
class SpecialtyNetworks {
public:
    using UnionAlgorithm = kvr::union_network::node_and_edge_count_cumulative::Algorithm<Net>;

    SpecialtyNetworks() : _networks(SPECIALTY_COUNT) {}

    // Union (seen in at least one network, the united value), intersection
    // (seen in all N), lossy (seen in at least lossyCount, the value over the
    // networks holding the link) and mean (seen in at least ceil(N / 2), the
    // value over N). The lossy network is named "Lossy " and its percentage
    // of N. An empty series throws the lossy builder's exception.
    void create(const UnionAlgorithm& unionAlgorithm, int lossyCount);

    Net& operator[](int index) { return _networks.at(static_cast<std::size_t>(index)); }
    const Net& operator[](int index) const { return _networks.at(static_cast<std::size_t>(index)); }

    std::vector<Net> _networks;
};

// Per added network, in order: node counts per node set, link counts and
// densities per graph, the meta-network density; close adds the totals.
template <class Net>
class BasicNetworkStats {
public:
    // One more entry in every series, filled from the network; a node set or
    // graph the network lacks keeps 0 there.
    void add(const Net& network);
    // The node and link totals of each network.
    void close();
    void incrementVectorSize();

    int _vectorSize = 0;
    kvr::union_network::statistics::VectorMap<kvr::NodeSetID, unsigned int> _nodeCountMap;
    kvr::union_network::statistics::VectorMap<kvr::GraphID, unsigned int> _edgeCountMap;
    kvr::union_network::statistics::VectorMap<kvr::GraphID, double> _densityMap;
    std::vector<unsigned int> _nodeTotals;
    std::vector<unsigned int> _edgeTotals;
    std::vector<double> _networkDensities;
};

// A network less the nodes another one holds (a node difference: links
// among the remaining nodes stay).
template <class Net>
class Difference : public Net {
public:
    Difference& operator=(const Net& network)
    {
        Net::operator=(network);
        return *this;
    }

    // Removes from every node set the nodes the same node set of `other`
    // holds; a node set left with none goes, with its graphs, when
    // _removeEmptyNodesets holds.
    void subtract(const Net& other);

    bool _removeEmptyNodesets = true;
};

// The names of two node sets split three ways, ignoring case.
struct AlphabeticHistogram {
    // Files the name under its first byte in upper case (0 when empty).
    void add(const kvr::string_lowercase& name);

    std::map<unsigned char, std::vector<std::string> > _letters;
};

struct SetMetrics {
    using NameSet = std::set<kvr::string_lowercase>;

    void compute(const CNodeSet& first, const CNodeSet& second);
    // Names equal ignoring case collapse into the first one met.
    static void createSortedCollection(const CNodeSet& nodeSet, NameSet& names);
    void compute(const NameSet& first, const NameSet& second);
    static void createAlphabeticHistogram(const NameSet& names, AlphabeticHistogram& histogram);

    NameSet _common;
    NameSet _firstOnly;
    NameSet _secondOnly;
};

// The whole meta-network, or one graph of it.
struct WhichGraph {
    WhichGraph() = default;
    explicit WhichGraph(const kvr::GraphID& graphId) : _overall(false), _graphId(graphId) {}
    // "overall" or the graph's identifier.
    std::string name() const { return _overall ? std::string("overall") : _graphId.toString(); }

    bool _overall = true;
    kvr::GraphID _graphId{kvr::NodeSetType(""), kvr::NodeSetType(""), ""};
};

// All node sets together, or one node set.
struct WhichNodeset {
    WhichNodeset() = default;
    explicit WhichNodeset(const kvr::NodeSetID& nodesetId) : _overall(false), _nodesetId(nodesetId) {}
    std::string name() const { return _overall ? std::string("overall") : _nodesetId.toString(); }

    bool _overall = true;
    kvr::NodeSetID _nodesetId{kvr::NodeSetType(""), ""};
};

struct SymmetricDifferenceNetworkStats {
    // The identifiers of first (A) and second (B), the counts of both and
    // of the intersection, and the "only" fields as the differences.
    template <class A, class B>
    void compute(const A& first, const A& second, const B& intersection);

    std::string _firstId;
    std::string _secondId;
    int _commonNodes = 0;
    int _firstNodes = 0;
    int _secondNodes = 0;
    int _firstOnlyNodes = 0;
    int _secondOnlyNodes = 0;
    int _commonLinks = 0;
    int _firstLinks = 0;
    int _secondLinks = 0;
    int _firstOnlyLinks = 0;
    int _secondOnlyLinks = 0;
};

// Section "Symmetric difference": A to B and B to A, nodes and links beyond
// the intersection with their share of the network they come from.
void printSymmetricDifferenceTable(const std::string& text, const SymmetricDifferenceNetworkStats& stats,
                                   velk::utils::OutStream& stream);

// Section "Measures of Association": gross association, standard, subsets
// and fractional subsets, node based and link based (0 where a
// denominator is 0).
void printMeasuresOfAssociationTable(const std::string& text, const SymmetricDifferenceNetworkStats& stats,
                                     velk::utils::OutStream& stream);

// A fresh record computed from the three networks, then both tables.
template <class A, class B>
void printNetworkComparisonStatistics(const std::string& text, const A& first, const A& second,
                                      const B& intersection, velk::utils::OutStream& stream);

// The title and, per initial in ascending order, the names filed under it
// (at most 51, then the total); nothing for an empty histogram.
void printAlphabeticHistogram(const std::string& title, const AlphabeticHistogram& histogram,
                              velk::utils::OutStream& stream);

}  // namespace network_distribution
