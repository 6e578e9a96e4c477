#pragma once
// Global and local spatial autocorrelation of node values.
//
// GearyMoran: Moran's I and Geary's C with the weights of a square network
// graph W, the values taken from a node attribute, from degrees or from a
// file. The free functions: Moran's I, Geary's C, local Moran's I and a
// binned variogram or correlogram with inverse-distance weights from a
// distance function.
//
// The value statistics (count n, mean, population variance) are those of
// CStatisticsT. A ratio whose denominator is 0 falls back to its numerator
// term, so constant values give I = 0 and C = 0.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/statistics/statistics.h"

namespace velk {
namespace utils {

// Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >.
// The statistics part holds the count, mean and variance of the last values.
template <class Net>
class GearyMoran : public CStatisticsT<float> {
public:
    float moranI = 0;
    float gearyC = 0;

    // Each entry point throws "W must be a square network." when w's source
    // and target node sets differ, and the lookup messages of getGraph and
    // getNodeset for a missing graph or node set.

    // Values from a node attribute of w's node set.
    void compute(const Net& network, const kvr::GraphID& w, const kvr::string_lowercase& attribute);
    // Values from the degrees of the listed graphs (see computeDegreeX).
    void compute(const Net& network, const kvr::GraphID& w, const std::vector<kvr::GraphID>& graphs);
    // Values read from a text file, one token per node in node order.
    void computeFilename(const Net& network, const kvr::GraphID& w, const std::string& file);

    // x[i] := the node's attribute value: categoryText and categoryNumber
    // texts read as numbers, or, when anything follows the number, as the
    // category code (1 for the first distinct text met, 2 for the next...);
    // number attributes give their number; other kinds and missing values 0.
    void computeAttributeX(const CNodeSet& nodeset, const kvr::string_lowercase& attribute,
                           std::vector<float>& x) const;
    // x[i] := the mean over the added vectors of degree / n: the weighted
    // out-degree of every listed graph whose source is the node set, the
    // weighted in-degree of every one whose target is.
    void computeDegreeX(const Net& network, const CNodeSet& nodeset, const std::vector<kvr::GraphID>& graphs,
                        std::vector<float>& x) const;
    // Token j of the file becomes node j's categoryText value, for j < count.
    // Throws "Could not open the file: <file>" when it cannot be read.
    void loadX(int count, const std::string& file, std::vector<float>& x) const;

    // The statistics of x, then over W's stored entries (i, j, w) with i, j
    // below x's length: S = sum w, G = sum w (xi - xj)^2,
    // M = sum w (xi - mean)(xj - mean); I = M / (S var), C = (n - 1) G /
    // (2 n S var).
    template <class G>
    void computeStatistics(const G& w, const std::vector<float>& x);
};

// Moran's I and Geary's C over all ordered pairs i != j with the weight
// 1 / d(i, j) where the distance function gives d > 0, else 0.
template <class T>
void computeMoranGeary(const kvr::DyadFunction& distances, const std::vector<T>& x, float& moranI,
                       float& gearyC);

// local[i] := sum over j != i of w(i, j) (xi - mean)(xj - mean), divided by
// the variance when it is positive (weights as computeMoranGeary).
template <class T>
void localMoranI(const kvr::DyadFunction& distances, const std::vector<T>& x, std::vector<float>& local);

// The mean of (xi - xj)^2 (variogram) or of (xi - mean)(xj - mean) divided
// by the variance (correlogram) per distance bin, over the ordered pairs
// with a distance; binWidth := (largest distance + 1) / bins. Empty bins
// give 0. Fewer than one bin: `out` empty and binWidth 0.
template <class T>
void binnedNodeVariogram(const kvr::DyadFunction& distances, const std::vector<T>& x, int bins, bool correlogram,
                         std::vector<float>& out, float& binWidth);

}  // namespace utils
}  // namespace velk
