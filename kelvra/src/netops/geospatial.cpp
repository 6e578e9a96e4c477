/*
 * Turns the latitude and longitude attributes of nodes into coordinates and measures great-circle
 * distances between them. Attribute text passes through parse() into a Coordinate, whose valid
 * flag tells later steps whether to use it. Distances come singly from the free functions, or from
 * DistanceCalculator, which converts a nodeset once to radians and cosines and can keep all pairs
 * in a table. DistanceRows reads those prepared values to compute part of a row with vectorised
 * sines. A further template derives a Location nodeset and its graphs from node coordinates, while
 * the layout code at the end separately scales and places 2-D points.
 */
#include "kelvra/netops/geospatial.h"

#include <sleef.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace geospatial {

const AttributeInfo LATITUDE("latitude", AttributeType::NUMBER, true);
const AttributeInfo LONGITUDE("longitude", AttributeType::NUMBER, true);

namespace {

constexpr double PI = 3.141592653589793;

// Leaves text unchanged when it returns false. The column carries its own nodeCount, so the index
// is tested against that before hasValue() is asked, and a node without a value is treated like a
// missing column.
bool attributeText(const CNodeSet& nodeset, int node, const kvr::string_lowercase& name, std::string& text)
{
    CNodeAttributes::const_iterator column;
    if (!nodeset.nodeAttributes.get(name, column)) return false;
    if (node < 0 || node >= column->second.nodeCount || !column->second.hasValue(node)) return false;
    text = column->second.getValueAsString(node);
    return true;
}

double radians(double degrees)
{
    return degrees * PI / 180.0;
}

// Latitude within [-90, 90] and longitude within [-180, 180].
bool inRange(double latitude, double longitude)
{
    return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

// With this factor one degree of arc, which is 60 nautical miles, comes to about 69.05 statute
// miles.
constexpr double kStatuteMilesPerNauticalMile = 1.150779448;

// Haversine central angle from radians and the latitudes' cosines.
double centralAngle(double lat1, double lon1, double cosLat1, double lat2, double lon2, double cosLat2)
{
    const double dLat = std::sin((lat1 - lat2) / 2.0);
    const double dLon = std::sin((lon1 - lon2) / 2.0);
    // For nearly opposite points rounding can lift the sum slightly above 1, and the arcsine of
    // such a value would be NaN, hence the cap.
    const double h = std::min(1.0, dLat * dLat + cosLat1 * cosLat2 * dLon * dLon);
    return 2.0 * std::asin(std::sqrt(h));
}

// The angle as a length: `factor` units per nautical mile (a minute of arc).
double lengthOfAngle(double factor, double angle)
{
    // Goes from radians to degrees to minutes of arc. With factor 1.852 an angle of PI / 180 gives
    // 1.852 * 60 = 111.12.
    return factor * 60.0 * angle * 180.0 / PI;
}

// Past this haversine term (the square of the half chord) the pair lies
// near the other side of the earth, where the angle's arcsine magnifies a
// last-bit difference of the sines: there the calculator's own distance is
// taken, so that every distance of a row stays within 1e-12 relative of it.
constexpr double kNearAntipodal = 1.0 - 1e-4;

// SLEEF's sine (or, with `arc`, arcsine) of 1-ulp accuracy: of one value,
// and of two where the target has SSE2 (SLEEF picks the widest form the
// processor runs).
template <bool arc>
struct Sleef {
    static double one(double x) { return arc ? Sleef_asin_u10(x) : Sleef_sin_u10(x); }
#if defined(__SSE2__)
    static __m128d two(__m128d x) { return arc ? Sleef_asind2_u10(x) : Sleef_sind2_u10(x); }
#endif
};

// v[k] := F(v[k]) for every k below n, two at a time where the target can.
template <class F>
void applyEach(double* v, std::size_t n)
{
    // For n = 5 the paired loop takes places 0 to 3 and the scalar loop the last one; without SSE2
    // the scalar loop does all five. The unaligned load and store put no alignment demand on v.
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2) _mm_storeu_pd(v + k, F::two(_mm_loadu_pd(v + k)));
#endif
    for (; k < n; ++k) v[k] = F::one(v[k]);
}

}  // namespace

bool hasLatitude(const CNodeSet& nodeset, int node, std::string& text)
{
    return attributeText(nodeset, node, LATITUDE.name, text);
}

bool hasLongitude(const CNodeSet& nodeset, int node, std::string& text)
{
    return attributeText(nodeset, node, LONGITUDE.name, text);
}

// The number is the text up to its last digit, and the sign may come from the final character.
// "12.5W" gives -12.5 and "-12.5N" gives 12.5, because a hemisphere letter overrides a written
// sign; with no such letter at the end the number keeps its own sign. Text without a digit returns
// false and leaves value alone.
bool parse(const std::string& text, double& value)
{
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i])) != 0) last = i;
    if (last == std::string::npos) return false;
    value = kvr::util::toDouble(text.substr(0, last + 1));
    // back() needs a non-empty string, which the digit found above guarantees.
    const char hemisphere = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
    if (hemisphere == 'e' || hemisphere == 'n')
        value = std::fabs(value);
    else if (hemisphere == 's' || hemisphere == 'w')
        value = -std::fabs(value);
    return true;
}

// The chain stops at the first failure, so c may already hold a new latitude when the longitude
// turns out to be missing. Callers must go by the result or c.valid, not by the numbers. The range
// is not tested here; isInRange() does that separately.
bool computeCoordinate(const CNodeSet& nodeset, int node, Coordinate& c)
{
    std::string latitude;
    std::string longitude;
    c.valid = hasLatitude(nodeset, node, latitude) && hasLongitude(nodeset, node, longitude) &&
              parse(latitude, c.latitude) && parse(longitude, c.longitude);
    return c.valid;
}

bool isCoordinate(const CNodeSet& nodeset, int node)
{
    Coordinate scratch;
    return computeCoordinate(nodeset, node, scratch);
}

// Stops at the first node that has both values, so a nodeset without coordinates costs a full
// scan.
bool hasCoordinate(const CNodeSet& nodeset)
{
    const int n = static_cast<int>(nodeset.nodeIds.size());
    for (int i = 0; i < n; ++i)
        if (isCoordinate(nodeset, i)) return true;
    return false;
}

// The index returned by append() ties both attribute values to the new node. They are narrowed to
// float, so reading them back gives about seven significant digits rather than the exact doubles
// of c.
int appendLocationNode(CNodeSet& nodeset, const std::string& name, const Coordinate& c)
{
    const int index = nodeset.append(kvr::string_lowercase(name));
    nodeset.nodeAttributes.getOrCreate(LATITUDE)->second.addNumber(index, static_cast<float>(c.latitude));
    nodeset.nodeAttributes.getOrCreate(LONGITUDE)->second.addNumber(index, static_cast<float>(c.longitude));
    return index;
}

bool isInRange(const Coordinate& c) { return inRange(c.latitude, c.longitude); }

double distance(const Coordinate& a, const Coordinate& b, const std::string& unit)
{
    return distance(a.latitude, a.longitude, b.latitude, b.longitude, unit);
}

// Takes degrees and throws when a value lies outside its range; NaN also throws, since its
// comparisons are false. "radians" returns the bare central angle, "nm" and "km" select their
// factors, and other unit texts fall through to statute miles. From (0, 0) to (0, 1) the result is
// 60 for "nm" and 111.12 for "km", up to rounding.
double distance(double latitude1, double longitude1, double latitude2, double longitude2, const std::string& unit)
{
    if (!inRange(latitude1, longitude1) || !inRange(latitude2, longitude2))
        throw kvr_exception("Incorrect parameters to lat-lon distance.");
    const double lat1 = radians(latitude1);
    const double lat2 = radians(latitude2);
    const double angle =
        centralAngle(lat1, radians(longitude1), std::cos(lat1), lat2, radians(longitude2), std::cos(lat2));
    if (unit == "radians") return angle;
    double factor = kStatuteMilesPerNauticalMile;
    if (unit == "nm")
        factor = 1.0;
    else if (unit == "km")
        factor = 1.852;
    return lengthOfAngle(factor, angle);
}

// prepared_ is kept the same length as coordinates, so one node index serves both. A coordinate
// that parses but is out of range is marked invalid here, which spares the distance methods the
// range test and its exception.
DistanceCalculator::DistanceCalculator(const CNodeSet& nodeset) : nodesetId(nodeset.id)
{
    coordinates.resize(nodeset.nodeIds.size());
    prepared_.resize(coordinates.size());
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
        Coordinate& c = coordinates[i];
        if (computeCoordinate(nodeset, static_cast<int>(i), c) && !isInRange(c)) c.valid = false;
        // Nothing is prepared for an invalid node, so its trigonometric values mean nothing and
        // must not enter a distance.
        if (!c.valid) continue;
        Prepared& p = prepared_[i];
        p.latitude = radians(c.latitude);
        p.longitude = radians(c.longitude);
        p.cosLatitude = std::cos(p.latitude);
    }
}

// Statute miles between two valid coordinates, as distance(a, b, "") gives them.
double DistanceCalculator::computed(std::size_t i, std::size_t j) const
{
    const Prepared& a = prepared_[i];
    const Prepared& b = prepared_[j];
    return lengthOfAngle(kStatuteMilesPerNauticalMile,
                         centralAngle(a.latitude, a.longitude, a.cosLatitude, b.latitude, b.longitude, b.cosLatitude));
}

// Fills out with the distances from node i to the nodes first up to, but not including, last;
// out[0] belongs to first. A pair lacking a valid coordinate gets -1. When last does not exceed
// first, nothing is written.
void DistanceCalculator::distances(int i, int first, int last, double* out) const
{
    const std::size_t a = static_cast<std::size_t>(i);
    // The sign tests are needed beside the size tests because first is never compared with the
    // size. If last is within bounds, the loops below stay within bounds for a non-negative first.
    if (i < 0 || first < 0 || last < 0 || a >= coordinates.size() || static_cast<std::size_t>(last) > coordinates.size())
        throw std::out_of_range("DistanceCalculator::distances: node out of range");
    if (!table_.empty()) {
        const double* row = table_.data() + a * coordinates.size();
        for (int j = first; j < last; ++j) out[j - first] = row[j];
        return;
    }
    if (!coordinates[a].valid) {
        // The max keeps the filled range from running backwards when last is below first.
        std::fill(out, out + std::max(last - first, 0), -1.0);
        return;
    }
    // computed(a, b) written out, so that the pairs' computations overlap.
    const Prepared& p = prepared_[a];
    for (int j = first; j < last; ++j) {
        const std::size_t b = static_cast<std::size_t>(j);
        const Prepared& q = prepared_[b];
        out[j - first] = coordinates[b].valid
                             ? lengthOfAngle(kStatuteMilesPerNauticalMile,
                                             centralAngle(p.latitude, p.longitude, p.cosLatitude, q.latitude,
                                                          q.longitude, q.cosLatitude))
                             : -1.0;
    }
}

// Stores n * n doubles, after which get() and distances() read from the table instead of
// computing. Three valid nodes need six computations for nine cells. The table is a snapshot: a
// later change to coordinates does not reach it.
void DistanceCalculator::tabulate()
{
    const std::size_t n = coordinates.size();
    // Pre-filling with -1 means that pairs with an invalid node need no further work, because the
    // loops below skip them.
    table_.assign(n * n, -1.0);
    // Each unordered pair once, on and above the diagonal (a pair's distance
    // is the same both ways), then copied below it.
    for (std::size_t i = 0; i < n; ++i) {
        if (!coordinates[i].valid) continue;
        double* row = table_.data() + i * n;
        for (std::size_t j = i; j < n; ++j)
            if (coordinates[j].valid) row[j] = computed(i, j);
    }
    mirrorUpperTriangle(table_.data(), n);
}

// Returns whether a distance is known and sets d to -1 if not. A node paired with itself gives 0
// and counts as known when its coordinate is valid.
bool DistanceCalculator::get(int i, int j, double& d) const
{
    d = -1.0;
    const std::size_t a = static_cast<std::size_t>(i);
    const std::size_t b = static_cast<std::size_t>(j);
    // at() throws for a bad index, a negative one having become a huge unsigned value. It has to
    // run before the table lookup, which does no checking of its own.
    const bool valid = coordinates.at(a).valid && coordinates.at(b).valid;
    if (!table_.empty())
        d = table_[a * coordinates.size() + b];
    else if (valid)
        d = computed(a, b);
    return d >= 0.0;
}

DistanceRows::DistanceRows(const DistanceCalculator& calculator)
    : calculator_(calculator), halfLat_(calculator.coordinates.size()), halfLon_(calculator.coordinates.size())
{
}

// Computes count distances from node i, starting at node first, in whole-array passes so that the
// sines and arcsines can run in pairs. The two half-angle buffers are members reused by each call,
// so one object must not serve two threads at once. Valid flags are not consulted: a result has
// meaning only if both nodes have valid coordinates.
void DistanceRows::distances(int i, int first, std::size_t count, double* out)
{
    const std::size_t n = calculator_.prepared_.size();
    // The test of first against n must come before the subtraction, which would otherwise wrap
    // around. Comparing count with the remainder also avoids an overflow in first + count.
    if (i < 0 || first < 0 || static_cast<std::size_t>(i) >= n || static_cast<std::size_t>(first) > n ||
        count > n - static_cast<std::size_t>(first))
        throw std::out_of_range("DistanceRows::distances: place out of range");
    const DistanceCalculator::Prepared& p = calculator_.prepared_[static_cast<std::size_t>(i)];
    const DistanceCalculator::Prepared* const q = calculator_.prepared_.data() + first;
    double* const halfLat = halfLat_.data();
    double* const halfLon = halfLon_.data();
    for (std::size_t k = 0; k < count; ++k) {
        // The buffers first receive half the differences in radians, which the next pass replaces
        // in place by their sines.
        halfLat[k] = (p.latitude - q[k].latitude) / 2.0;
        halfLon[k] = (p.longitude - q[k].longitude) / 2.0;
    }
    applyEach<Sleef<false> >(halfLat, count);
    applyEach<Sleef<false> >(halfLon, count);
    // halfLat := the haversine term, out := its square root.
    for (std::size_t k = 0; k < count; ++k) {
        const double dLat = halfLat[k];
        const double dLon = halfLon[k];
        halfLat[k] = std::min(1.0, dLat * dLat + p.cosLatitude * q[k].cosLatitude * dLon * dLon);
        out[k] = std::sqrt(halfLat[k]);
    }
    // out now holds the square roots, and this pass turns them into half the central angle; the
    // doubling follows in the last loop.
    applyEach<Sleef<true> >(out, count);
    // The haversine term was kept in halfLat for this choice. The limit of 0.9999 corresponds to
    // an angle of about 178.85 degrees, so few pairs take the slower path.
    for (std::size_t k = 0; k < count; ++k)
        out[k] = halfLat[k] > kNearAntipodal
                     ? calculator_.computed(static_cast<std::size_t>(i), static_cast<std::size_t>(first) + k)
                     : lengthOfAngle(kStatuteMilesPerNauticalMile, 2.0 * out[k]);
}

// Reads a distance from a given matrix, where 0 stands for no distance, unlike in
// DistanceCalculator. Negative and NaN entries are copied to d but also return false, so d is not
// necessarily -1 after a failure.
template <class G>
bool GivenDistanceCalculator<G>::get(int i, int j, double& d) const
{
    d = -1.0;
    const double value = static_cast<double>(graph_(i, j));
    if (value != 0.0) d = value;
    return d >= 0.0;
}

template class GivenDistanceCalculator<CDenseGraphT<float, float> >;

// Gives each distinct coordinate of the agent and organization nodesets one Location node, and
// links the nodes to it. Agents at P, Q and P yield locations "1" and "2" and the edges (0, 0),
// (1, 1) and (2, 0). Returns false and leaves the nodesets and graphs as they were when the
// Location nodeset already exists or no coordinate is found.
template <class N>
bool createImplicitLocationGraphs(N& network)
{
    const kvr::NodeSetID locationId(kvr::Location, kvr::string_lowercase("Location"));
    if (network.getNodeSet(locationId, false) != network.nodeSets.end()) return false;

    CNodeSet locations(locationId, 0);
    std::map<Coordinate, int> known;
    std::map<kvr::NodeSetID, std::vector<std::pair<int, int> > > pairs;
    for (const auto& nodeset : network.nodeSets) {
        if (nodeset.id.type != kvr::Agent && nodeset.id.type != kvr::Organization) continue;
        const int n = static_cast<int>(nodeset.nodeIds.size());
        for (int i = 0; i < n; ++i) {
            Coordinate c;
            if (!computeCoordinate(nodeset, i, c)) continue;
            auto found = known.find(c);
            if (found == known.end()) {
                // The size before insertion equals the place the node will take in locations,
                // because both grow together. Only the name counts from 1.
                const int index = static_cast<int>(known.size());
                found = known.emplace(c, index).first;
                appendLocationNode(locations, std::to_string(index + 1), c);
            }
            pairs[nodeset.id].emplace_back(i, found->second);
        }
    }
    if (known.empty()) return false;

    // The network is changed only after the scan: adding a nodeset inside the loop would disturb
    // the iteration, and the graphs need the final number of locations as their column count.
    network.addNodeSet(locations);
    for (const auto& entry : pairs) {
        const auto nodeset = network.getNodeSet(entry.first, true);
        const kvr::GraphID id(nodeset->id, locationId, kvr::string_lowercase(std::string(nodeset->id.id) + " x Location"));
        auto graph = network.addGraph(id, static_cast<int>(nodeset->nodeIds.size()),
                                      static_cast<int>(locations.nodeIds.size()));
        for (const auto& pair : entry.second) graph->setEdge(pair.first, pair.second, 1.0f);
    }
    return true;
}

template bool createImplicitLocationGraphs<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >(
    CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >&);

}  // namespace geospatial

namespace graphlayout {

// Replaces the points by the first two columns of coords, shifted and scaled. The shift stays 0
// when the centrality call fails, its maximum is 0 or it covers fewer than two columns. coords
// needs two columns if it has rows.
template <class G>
void Points::initialize(const G& coords)
{
    std::vector<float> centrality;
    float maximum = 0.0f;
    float c0 = 0.0f;
    float c1 = 0.0f;
    if (kvr::graphmeasures::degreeCentrality(coords, true, kvr::graphmeasures::DEGREE_COLUMN, centrality, maximum) &&
        maximum != 0.0f && centrality.size() >= 2) {
        c0 = centrality[0] / maximum;
        c1 = centrality[1] / maximum;
    }
    points.clear();
    for (int r = 0; r < coords.rows(); ++r)
        points.emplace_back(scale * (coords(r, 0) - c0), scale * (coords(r, 1) - c1));
}

template void Points::initialize<CDenseGraphT<float, float> >(const CDenseGraphT<float, float>&);

// r0 is the largest y, r1 the smallest x, r2 the smallest y and r3 the largest x. Points (1, 5)
// and (4, 2) give 5, 1, 2 and 4. Without points the default Rectangle is returned.
Rectangle Points::computeBounds() const
{
    Rectangle b;
    if (points.empty()) return b;
    b.r0 = b.r2 = points.front().second;
    b.r1 = b.r3 = points.front().first;
    for (const auto& p : points) {
        b.r0 = std::max(b.r0, p.second);
        b.r2 = std::min(b.r2, p.second);
        b.r1 = std::min(b.r1, p.first);
        b.r3 = std::max(b.r3, p.first);
    }
    return b;
}

// Spreads the nodes along one side of the present bounds, which are taken once so that moving a
// point does not shift the side. The step is the side's length divided by the node count, so the
// last node stops one step short of the corner: four nodes on a width of 10 land at offsets 0,
// 2.5, 5 and 7.5.
void Points::align(const std::vector<int>& nodes, Align side)
{
    const Rectangle b = computeBounds();
    const float n = static_cast<float>(nodes.size());
    float x = b.r1;
    float y = b.r0;
    for (int node : nodes) {
        auto& p = points.at(static_cast<std::size_t>(node));
        if (side == 1 || side == 3) {
            p = {x, side == 1 ? b.r0 : b.r2};
            x += (b.r3 - b.r1) / n;
        } else {
            p = {side == 2 ? b.r1 : b.r3, y};
            y -= (b.r0 - b.r2) / n;
        }
    }
}

// Maps the old bounds linearly onto r. An x of 2.5 in 0 to 10 becomes 125 in 100 to 200. If the
// points share one x or one y, that direction has no extent to divide by, and they go to the
// middle of r.
void Points::setBounds(const Rectangle& r)
{
    if (points.empty()) return;
    const Rectangle b = computeBounds();
    const float width = b.r3 - b.r1;
    const float height = b.r0 - b.r2;
    // Clamped, because the rounding of the division can step past a side.
    const auto within = [](float value, float a, float c) {
        return std::min(std::max(value, std::min(a, c)), std::max(a, c));
    };
    for (auto& p : points) {
        p.first = width > 0 ? within(r.r1 + (p.first - b.r1) * (r.r3 - r.r1) / width, r.r1, r.r3)
                            : (r.r1 + r.r3) / 2;
        p.second = height > 0 ? within(r.r0 + (b.r0 - p.second) * (r.r2 - r.r0) / height, r.r0, r.r2)
                              : (r.r0 + r.r2) / 2;
    }
}

}  // namespace graphlayout
}  // namespace kvr
