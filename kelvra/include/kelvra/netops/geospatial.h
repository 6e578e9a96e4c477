#pragma once
// Geographic helpers: node coordinates read from the "latitude" and
// "longitude" node attributes, great-circle distances, distance functions
// over location nodes, and implicit location node sets and graphs derived
// from agent and organization coordinates. Also the two-dimensional point
// layout that multidimensional scaling fills.

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/model/attribute.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/node_set.h"

namespace kvr {

// A distance between two node indices; false when there is none.
class DyadFunction {
public:
    virtual ~DyadFunction() = default;
    virtual bool get(int i, int j, double& d) const = 0;
    // A function that holds its values in a table may hand out row i: the
    // value of every j below `columns`, NaN where get() gives none. nullptr
    // (the default, and for a row or width the table does not hold): ask
    // get() for each pair.
    virtual const double* tableRow(int i, int columns) const
    {
        (void)i;
        (void)columns;
        return nullptr;
    }
};

namespace geospatial {

// Decimal degrees. Ordered by latitude, then longitude (exact).
struct Coordinate {
    double latitude = 0.0;
    double longitude = 0.0;
    bool valid = false;

    bool operator<(const Coordinate& other) const
    {
        if (latitude != other.latitude) return latitude < other.latitude;
        return longitude < other.longitude;
    }
};

extern const AttributeInfo LATITUDE;   // "latitude", number, single-valued
extern const AttributeInfo LONGITUDE;  // "longitude", number, single-valued

// The node's value text of that attribute; false without one.
bool hasLatitude(const CNodeSet& nodeset, int node, std::string& text);
bool hasLongitude(const CNodeSet& nodeset, int node, std::string& text);
// A number up to the text's last digit; a trailing N/E makes it positive,
// S/W negative. False when the text has no digit.
bool parse(const std::string& text, double& value);
// c.valid: both texts exist and parse.
bool computeCoordinate(const CNodeSet& nodeset, int node, Coordinate& c);
bool isCoordinate(const CNodeSet& nodeset, int node);
// Some node of the set has a valid coordinate.
bool hasCoordinate(const CNodeSet& nodeset);
// Appends a node with the coordinate as its "latitude" and "longitude"
// values; returns its index.
int appendLocationNode(CNodeSet& nodeset, const std::string& name, const Coordinate& c);

// Haversine great-circle distance. Unit "radians": the central angle; "nm"
// nautical miles, "km" kilometres, any other text statute miles. Throws
// "Incorrect parameters to lat-lon distance." outside [-90, 90] x [-180, 180].
double distance(const Coordinate& a, const Coordinate& b, const std::string& unit);
double distance(double latitude1, double longitude1, double latitude2, double longitude2, const std::string& unit);

// Latitude within [-90, 90] and longitude within [-180, 180].
bool isInRange(const Coordinate& c);

// Statute-mile distances between nodes of one location node set, from
// their coordinates. A coordinate out of range is no coordinate: the
// distances of that node are unknown rather than an error.
//
// The radians and the latitude's cosine of every coordinate are taken once
// (the same values the two-point distance computes each time), and
// tabulate() can keep every pair's distance: a report asking the same pairs
// many times then reads them from the table.
//
// The distance of (i, j) is that of (j, i) bit for bit: the sine is odd
// exactly, a difference and its negation give opposite sines, their squares
// and the product of the two cosines do not depend on the order. Whoever
// needs both may compute one and copy it.
class DistanceCalculator : public DyadFunction {
public:
    explicit DistanceCalculator(const CNodeSet& nodeset);
    bool get(int i, int j, double& d) const override;
    // out[k] = the distance get(i, first + k) gives, -1 where it gives none,
    // for first + k below `last` (first at or past last writes nothing).
    // Throws std::out_of_range for i outside the nodes, a negative first or
    // last, or last past the nodes.
    void distances(int i, int first, int last, double* out) const;
    // Computes and keeps the distance of every ordered pair (n x n doubles);
    // get() reads them from then on.
    void tabulate();

    kvr::NodeSetID nodesetId;
    std::vector<Coordinate> coordinates;

private:
    friend class DistanceRows;
    // Per coordinate: latitude and longitude in radians, cosine of the latitude.
    struct Prepared {
        double latitude = 0.0;
        double longitude = 0.0;
        double cosLatitude = 0.0;
    };
    double computed(std::size_t i, std::size_t j) const;

    std::vector<Prepared> prepared_;
    // Row-major n x n, -1 where a coordinate is missing; empty until tabulate().
    std::vector<double> table_;
};

// Rows of a calculator's distances for a whole distance matrix: the sines
// and arcsines of a row of pairs are taken at once by SLEEF's vectorised
// functions of 1-ulp accuracy. Every distance lies within 1e-12 relative of
// the calculator's own; a pair near the other side of the earth, where the
// arcsine magnifies a last-bit difference of the sines, takes the
// calculator's. Holds a reference to the calculator.
class DistanceRows {
public:
    explicit DistanceRows(const DistanceCalculator& calculator);
    // out[k] := the distance from place i to place first + k, for k below
    // count; place i and those places have coordinates. Throws
    // std::out_of_range for i outside the places or first + count past them.
    void distances(int i, int first, std::size_t count, double* out);

private:
    const DistanceCalculator& calculator_;
    std::vector<double> halfLat_;
    std::vector<double> halfLon_;
};

// cells[j * n + i] = cells[i * n + j] for every j > i: an n x n table
// stored one line after another (rows, or columns of a column-major
// matrix) takes below its diagonal what lies above it. Walked in square
// blocks, so that the strided side stays in the cache.
template <class T>
void mirrorUpperTriangle(T* cells, std::size_t n)
{
    constexpr std::size_t kBlock = 64;
    for (std::size_t i0 = 0; i0 < n; i0 += kBlock)
        for (std::size_t j0 = i0; j0 < n; j0 += kBlock) {
            const std::size_t iEnd = std::min(n, i0 + kBlock);
            const std::size_t jEnd = std::min(n, j0 + kBlock);
            for (std::size_t i = i0; i < iEnd; ++i)
                for (std::size_t j = std::max(j0, i + 1); j < jEnd; ++j) cells[j * n + i] = cells[i * n + j];
        }
}

// Distances given by a location x location graph; a 0 (or negative) value
// is no distance. Holds a reference to the graph. Instance:
// CDenseGraphT<float, float>.
template <class G>
class GivenDistanceCalculator : public DyadFunction {
public:
    explicit GivenDistanceCalculator(const G& graph) : graph_(graph) {}
    bool get(int i, int j, double& d) const override;

private:
    const G& graph_;
};

extern template class GivenDistanceCalculator<CDenseGraphT<float, float> >;

// Adds the node set "Location" (type location) with one node per distinct
// coordinate of the agent and organization nodes, and from each such node
// set a graph "<node-set id> x Location" linking each node to its location.
// False, changing nothing, when "Location" exists or no node has a
// coordinate. Instance: the sparse float network.
template <class N>
bool createImplicitLocationGraphs(N& network);

}  // namespace geospatial

namespace graphlayout {

// r0 = top (largest y), r1 = left (smallest x), r2 = bottom (smallest y),
// r3 = right (largest x).
struct Rectangle {
    float r0 = 0.0f;
    float r1 = 0.0f;
    float r2 = 0.0f;
    float r3 = 0.0f;
};

// 1 top, 2 left, 3 bottom, any other value right.
using Align = int;

class Points {
public:
    std::vector<std::pair<float, float> > points;
    float scale = 1.0f;

    // One point per row of an n x 2 coordinate graph, scaled by `scale`
    // and shifted by the first two normalised column degree centralities.
    template <class G>
    void initialize(const G& coords);
    Rectangle computeBounds() const;
    // Places the listed nodes one after another along one side of the
    // bounds. An index outside the points throws std::out_of_range.
    void align(const std::vector<int>& nodes, Align side);
    // Maps the points linearly into `r`: the smallest x onto its left side
    // and the largest onto its right, the largest y onto its top and the
    // smallest onto its bottom. An axis on which every point has the same
    // value puts them all in the middle of `r` on that axis, so no value is
    // ever infinite or undefined.
    void setBounds(const Rectangle& r);
};

extern template void Points::initialize<CDenseGraphT<float, float> >(const CDenseGraphT<float, float>&);

}  // namespace graphlayout
}  // namespace kvr
