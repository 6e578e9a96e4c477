#pragma once
// Spatial node measures: the ties of a one-mode graph A over nodes X weighed
// by how far apart the places of the tied nodes are.
//
// A location graph L links X (rows) to a location node set (columns): an
// edge (x, l) says that x is at l; its value is not read. The distance of
// two X nodes combines the distances between their locations, which a
// location calculator (a kvr::DyadFunction over location indices) gives.
// L's rows and A's rows and columns index the same X nodes; the measures
// refuse (false) graphs whose counts differ. In every function the location
// graph comes first and the tie graph second.
//
// Instances (defined in the library): G = CSparseGraphT<float, float,
// SparseMatrixT<float> >; C = kvr::geospatial::DistanceCalculator and
// kvr::geospatial::GivenDistanceCalculator<CDenseGraphT<float, float> >.

#include <vector>

#include "kelvra/model/node_set.h"
#include "kelvra/netops/geospatial.h"

namespace kvr {
namespace netmeasures {

// How the distances between the locations of two X nodes are combined.
enum ESpatialWeightType : int {
    Minimum = 0,
    Average = 1,
    Maximum = 2,
};

// The distance between two X nodes: every location of i against every
// location of j (in stored order), combined by the weight type. Holds
// references to L and to the location calculator: both must outlive it.
template <class G, class C>
class SpatialDistanceCalculator : public kvr::DyadFunction {
public:
    // Throws "calculateSpatialWeight: distance calculator is not for the
    // given network." when the calculator describes another location node
    // set than L's target (ids compared ignoring case).
    SpatialDistanceCalculator(const G& locations, const C& calculator, ESpatialWeightType weightType);
    ~SpatialDistanceCalculator() override;

    // False, value untouched, when row i of L is empty or no pair of
    // locations has a distance. i may equal j.
    bool get(int i, int j, double& value) const override;

    const G& locations;
    ESpatialWeightType weightType;
    const C& calculator;
};

// out := n x n (n = A's rows), emptied; every edge (i, j) of A with a
// distance gets that distance as its value. Edges without one are left out.
template <class G, class C>
void createSpatiallyWeightedGraph(const G& ties, const G& locations, const C& calculator,
                                  ESpatialWeightType weightType, G& out);

// Per X node the sum of the (average) distances over its ties in A,
// one-normalised.
template <class G>
bool spatialDegreeCentrality(const G& locations, const G& ties, const CNodeSet& locationNodes,
                             std::vector<float>& out);
template <class G, class C>
bool spatialDegreeCentrality(const G& locations, const G& ties, const C& calculator, std::vector<float>& out);

// Closeness centrality (one thread) of the spatially weighted graph of A.
template <class G>
bool spatialCloseness(const G& locations, const G& ties, const CNodeSet& locationNodes, std::vector<float>& out);
template <class G, class C>
bool spatialCloseness(const G& locations, const G& ties, const C& calculator, std::vector<float>& out);

// Brandes betweenness on A (symmetrised by maximum when directed) whose
// per-node increment is the spatial distance from the source instead of 1,
// one-normalised.
template <class G>
bool spatialBetweenness(const G& locations, const G& ties, const CNodeSet& locationNodes,
                        std::vector<float>& out);
template <class G, class C>
bool spatialBetweenness(const G& locations, const G& ties, const C& calculator, std::vector<float>& out);

// M x (eigenvector centrality of A), one-normalised: M's columns are the X
// nodes (a location x X graph gives one value per location). False when the
// eigenvector computation fails or M has no rows, no columns or another
// column count than A's node count.
template <class G>
bool spatialEigenvectorCentrality(const G& m, const G& ties, std::vector<float>& out);

// Per location (rows of the location x X graph LX) the number of ties of A,
// each unordered pair once, between two X nodes both at that location;
// sup-normalised.
template <class G>
bool locationRelevance(const G& locationsByX, const G& ties, std::vector<float>& out);

}  // namespace netmeasures
}  // namespace kvr
