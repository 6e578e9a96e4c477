// The geospatial assessment report inside the library: its parameters, the
// location distances against a NumPy haversine, grouping, the derived
// co-location graphs and the spatial dependency against NumPy
// reimplementations, the spatial measures in the cache, and the page through
// the real stream manager (text pages here; the HTML page is opened in
// headless Chromium by the geospatial_pages check).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>

#include "../framework/report_test_support.h"
#include "kelvra/model/attribute.h"
#include "kelvra/string_utils.h"
#include "test_support/python_runner.h"
#include "velk/reports/geography/velkreports_geospatial_assessment.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

using GsaReport = CReportGeospatialAssessment;
using GsaGraph = GsaReport::Graph;

// A place: name, the texts of "latitude" and "longitude" (empty: no such
// attribute) and the degrees they stand for (what the reference scripts get).
struct GsaPlace {
    std::string name;
    std::string latitude;
    std::string longitude;
    // The numbers serve the reference scripts. Tests that compare with the library's own
    // calculator leave them at zero and rely on the texts alone.
    double north = 0;
    double east = 0;
};

// New York, Brooklyn (about 4.6 miles away), London, Chicago, Los Angeles.
const std::vector<GsaPlace> kGsaPlaces = {{"ny", "40.7128N", "74.0060W", 40.7128, -74.0060},
                                         {"brooklyn", "40.6782", "-73.9442", 40.6782, -73.9442},
                                         {"london", "51.5074", "-0.1278", 51.5074, -0.1278},
                                         {"chicago", "41.8781", "-87.6298", 41.8781, -87.6298},
                                         {"la", "34.0522", "-118.2437", 34.0522, -118.2437}};

// One cell of a sparse graph. Cells that are not listed stay without a link.
struct GsaLink {
    int row;
    int col;
    float value;
};

CAttribute gsaText(const std::string& name, const std::string& value)
{
    // Coordinates are stored as text, so a form such as "40.7128N" reaches the report as written
    // and the report itself has to interpret the letter.
    return CAttribute(name, AttributeType::TEXT, true, CData(value));
}

// A network "net" with the places (node set "location"), agents a0.. and
// resources r0..; graphs are added by the tests.
Network gsaNetwork(const std::vector<GsaPlace>& places, int agents, int resources = 0,
                   const std::string& secondAgent = "a1")
{
    std::vector<std::string> placeNames, agentNames, resourceNames;
    for (const GsaPlace& p : places) placeNames.push_back(p.name);
    // Index 1 alone can be given another name. A test can so put markup into a node name without
    // moving any row of the graphs.
    for (int i = 0; i < agents; ++i) agentNames.push_back(i == 1 ? secondAgent : "a" + std::to_string(i));
    for (int i = 0; i < resources; ++i) resourceNames.push_back("r" + std::to_string(i));
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets = {
        {nodeset("location", "location"), placeNames}, {nodeset("agent"), agentNames}};
    // The resource set exists only when asked for, because a graph that names it needs the set to
    // be there. It is appended last and leaves the order of the other sets alone.
    if (resources > 0) sets.push_back({nodeset("resource", "resource"), resourceNames});
    Network network = makeNetwork("net", sets);
    // Relies on the location set having been listed first above; other helpers and tests also take
    // it from the front.
    CNodeSet& locations = network.nodeSets.front();
    for (std::size_t i = 0; i < places.size(); ++i) {
        // An empty text leaves the attribute off entirely, which is how the tests make a place
        // with an unknown coordinate.
        if (!places[i].latitude.empty())
            locations.addNodeAttribute(static_cast<int>(i), gsaText("latitude", places[i].latitude));
        if (!places[i].longitude.empty())
            locations.addNodeAttribute(static_cast<int>(i), gsaText("longitude", places[i].longitude));
    }
    return network;
}

void gsaAddGraph(Network& network, const std::string& source, const std::string& target, const std::string& id,
                 const std::vector<GsaLink>& links, bool directed = true)
{
    // Takes the size of the graph from the node sets, so both must already be part of the network.
    // Rows follow the source set and columns the target set.
    const CNodeSet& from = *network.getNodeSet(nodeset(source, source), true);
    const CNodeSet& to = *network.getNodeSet(nodeset(target, target), true);
    const int rows = static_cast<int>(from.nodeIds.size());
    const int cols = static_cast<int>(to.nodeIds.size());
    auto graph = network.addGraph(kvr::GraphID(from.id, to.id, id), rows, cols);
    graph->matrixProperties.diagonal = false;
    // An undirected graph is flagged as symmetric and also gets each link written both ways below,
    // so flag and cells agree.
    graph->matrixProperties.symmetric = !directed;
    for (const GsaLink& link : links) {
        graph->setEdge(link.row, link.col, link.value);
        if (!directed) graph->setEdge(link.col, link.row, link.value);
    }
}

// The fixture of the derived graphs: agents and resources at one to three
// places each, a second agent location graph, and agent ties.
Network gsaFixture(bool ties = true)
{
    Network network = gsaNetwork(kGsaPlaces, 6, 3);
    // Agent 5 has no place here, agents 1 and 2 share London, and agent 3 has three places, one
    // with weight 2. The graph "hosts" below is the transpose of this one, so a change here has to
    // be made there as well.
    gsaAddGraph(network, "agent", "location", "basedAt",
                {{0, 0, 1}, {1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {3, 3, 2}, {3, 4, 1}, {3, 0, 1}, {4, 4, 1}});
    gsaAddGraph(network, "location", "resource", "stores", {{0, 0, 1}, {2, 1, 1}, {2, 2, 3}, {3, 2, 1}});
    // The same placements seen from the places, which the cache's location
    // relevance and spatial eigenvector centrality read.
    gsaAddGraph(network, "location", "agent", "hosts",
                {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {3, 3, 2}, {4, 3, 1}, {0, 3, 1}, {4, 4, 1}});
    // Moves the agents to other places: agent 5 is placed only here, while agent 3 has no place in
    // this graph.
    gsaAddGraph(network, "agent", "location", "visits", {{0, 1, 1}, {1, 1, 2}, {2, 3, 1}, {4, 0, 1}, {5, 2, 1}});
    // The ties are directed and weighted: agents 3 and 4 are tied both ways but with the values 3
    // and 1, so a mix-up of rows and columns changes the result.
    if (ties)
        gsaAddGraph(network, "agent", "agent", "ties",
                    {{0, 1, 1}, {1, 2, 2}, {2, 0, 1}, {3, 4, 3}, {4, 3, 1}, {0, 3, 1}, {5, 0, 1}});
    return network;
}

// Writes the graph cell by cell as a JSON array of rows, cells without a link included, so that
// the Python side can load it straight into a matrix of the full shape.
std::string gsaDense(const GsaGraph& graph)
{
    std::ostringstream text;
    text << "[";
    for (int r = 0; r < graph.rows(); ++r) {
        text << (r ? "," : "") << "[";
        for (int c = 0; c < graph.cols(); ++c) text << (c ? "," : "") << graph.getEdgeValue(r, c);
        text << "]";
    }
    return text.str() + "]";
}

// Uses the numeric degrees and not the attribute texts, which keeps the reference independent of
// how the report reads coordinates. The result is a pair of JSON members without braces; the
// callers add those.
std::string gsaPlacesJson(const std::vector<GsaPlace>& places)
{
    std::string lat = "[", lon = "[";
    for (std::size_t i = 0; i < places.size(); ++i) {
        lat += (i ? "," : "") + kvr::util::toString(places[i].north);
        lon += (i ? "," : "") + kvr::util::toString(places[i].east);
    }
    return "\"lat\": " + lat + "], \"lon\": " + lon + "]";
}

// The haversine distances (statute miles) of the Python side, as the text
// of a function every reference script starts with.
const char* const kGsaHaversine = R"PY(
import json, sys
import numpy as np
def haversine(lat, lon):
    lat = np.radians(np.array(lat, dtype=float)); lon = np.radians(np.array(lon, dtype=float))
    dlat = np.sin((lat[:, None] - lat[None, :]) / 2); dlon = np.sin((lon[:, None] - lon[None, :]) / 2)
    h = np.minimum(1.0, dlat ** 2 + np.cos(lat)[:, None] * np.cos(lat)[None, :] * dlon ** 2)
    return 2 * np.arcsin(np.sqrt(h)) * 60 * 180 / np.pi * 1.150779448
def out(key, values):
    print(key, ' '.join(repr(float(v)) for v in np.ravel(values)))
)PY";

// Compares a graph with a flat, row-by-row list of numbers. The tolerance is relative for values
// above 1 and absolute below: with 1e-5 a distance of 2000 may be off by 0.02, an expected 0 by
// 0.00001.
void gsaExpectNear(const std::vector<double>& expected, const GsaGraph& graph, double tolerance,
                   const std::string& what)
{
    // The size is checked first because the loop indexes the list. A key that the script did not
    // print gives an empty list and is caught here.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(graph.rows()) * graph.cols()) << what;
    for (int r = 0; r < graph.rows(); ++r)
        for (int c = 0; c < graph.cols(); ++c) {
            const double want = expected[static_cast<std::size_t>(r) * graph.cols() + c];
            EXPECT_NEAR(graph.getEdgeValue(r, c), want, tolerance * std::max(1.0, std::fabs(want)))
                << what << " (" << r << ", " << c << ")";
        }
}

class GeospatialReport : public ReportFixture {
protected:
    // Builds a report ready for init() without running it: the script is parsed, a loader
    // announces the number of networks and the parameters are read. The template argument lets a
    // test put a recording subclass in place of the report.
    template <class R = GsaReport>
    std::unique_ptr<R> open(const std::string& parameters, const std::vector<std::string>& formats = {"text"},
                            int networks = 1, const std::string& measures = "<measures allMeasures='true'/>")
    {
        std::string xml = "<report id='geospatialAssessment' filename='" + out("gsa") + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        xml += "</formats><parameters>" + parameters + "</parameters></report>";
        parseScript(xml, "", measures);
        // The loaders are held by pointer, so the raw pointer handed to a report stays valid when
        // the list grows.
        loaders.push_back(std::make_unique<CountingLoader>(catalogue, networks));
        auto report = std::make_unique<R>(catalogue, *script);
        report->setReportId("geospatialAssessment");
        report->streamManager = &manager;
        report->scriptLoader = loaders.back().get();
        // Parameters are read here because many tests go straight to init(). Errors in them
        // therefore surface from this helper, which the Parameters test relies on.
        report->parseParameters();
        return report;
    }
    // Turns a blank-separated list of graph ids into graph elements, so "a b" gives two. The extra
    // elements are placed after the graphs and inside the same parameters element.
    static std::string params(const std::string& graphs, const std::string& extra = "")
    {
        std::string xml = "<locationNodeset type='location' id='location'/><graphs>";
        std::istringstream ids(graphs);
        for (std::string id; ids >> id;) xml += "<graph id='" + id + "'/>";
        return xml + "</graphs>" + extra;
    }
    // The whole life cycle on one network; the text page (standard output
    // kept in `console`).
    std::string run(GsaReport& report, CNetCache& cache)
    {
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        report.open();
        report.append(cache);
        report.close();
        std::cout.rdbuf(old);
        // The manager is cleared before the page is read back, so that the text file is finished
        // by then.
        manager.clear();
        return flatText(readFile(out("gsa.txt")));
    }
    // Each report opened keeps its loader (a later open parses the script
    // anew: a report is used only until the next one is opened).
    std::vector<std::unique_ptr<CountingLoader> > loaders;
};

TEST_F(GeospatialReport, Parameters)
{
    // Each input lacks exactly one required part, and the message names the element that should
    // have held it.
    const struct {
        std::string parameters;
        std::string message;
    } failures[] = {
        {"<graphs><graph id='g'/></graphs>", "<parameters> has no <locationNodeset> child"},
        {"<locationNodeset type='location'/>", "<parameters> has no <graphs> child"},
        {"<locationNodeset type='location'/><graphs/>", "<graphs> has no <graph> child"},
    };
    for (const auto& c : failures) EXPECT_EQ(caught([&] { open(c.parameters); }), c.message) << c.parameters;

    // A count that is no number becomes 0 and "true" becomes 1. Grouping without a distance stays
    // at 0. For returnLocationNetwork the presence of the element counts and not its text, so even
    // "false" switches it on.
    const struct {
        std::string extra;
        int ranked;
        float group;
        bool returned;
    } cases[] = {
        {"", 10, 0, false},
        {"<numberOfRankedEdges>abc</numberOfRankedEdges><groupLocations/>", 0, 0, false},
        {"<numberOfRankedEdges>true</numberOfRankedEdges><groupLocations distance='2.5'/><returnLocationNetwork/>", 1,
         2.5f, true},
        {"<numberOfRankedEdges>3</numberOfRankedEdges><returnLocationNetwork>false</returnLocationNetwork>", 3, 0,
         true},
    };
    for (const auto& c : cases) {
        auto report = open(params("a b", c.extra));
        EXPECT_EQ(report->numberOfRankedEdges, c.ranked) << c.extra;
        EXPECT_EQ(report->groupDistance, c.group) << c.extra;
        EXPECT_EQ(report->returnLocationNetwork, c.returned) << c.extra;
        EXPECT_EQ(report->graphIds.size(), 2u);
        EXPECT_EQ(report->locationNodesetId.id, "location");
    }
}

TEST_F(GeospatialReport, DistancesAgainstNumPyHaversine)
{
    // Random places, half of them written with hemisphere letters.
    std::mt19937 random(92);
    std::uniform_real_distribution<double> latitude(-89.0, 89.0), longitude(-179.0, 179.0);
    std::vector<GsaPlace> places;
    for (int i = 0; i < 8; ++i) {
        // Rounded to six decimals, a degree has at most nine digits. The precision of ten set
        // below writes it in full, so the text the report reads and the number Python gets stand
        // for the same value.
        const double a = std::round(latitude(random) * 1e6) / 1e6, b = std::round(longitude(random) * 1e6) / 1e6;
        std::ostringstream lat, lon;
        lat.precision(10);
        lon.precision(10);
        // Letters take the place of the sign: -12.5 degrees of latitude is written as 12.5S, and
        // the bare sign form is used for the odd places.
        if (i % 2 == 0) {
            lat << std::fabs(a) << (a < 0 ? "S" : "N");
            lon << std::fabs(b) << (b < 0 ? "W" : "E");
        } else {
            lat << a;
            lon << b;
        }
        places.push_back({"p" + std::to_string(i), lat.str(), lon.str(), a, b});
    }
    auto report = open(params("basedAt"));
    Network network = gsaNetwork(places, 2);
    gsaAddGraph(network, "agent", "location", "basedAt", {{0, 0, 1}, {1, 1, 1}});
    CNetCache cache(catalogue, network);
    report->init(cache);
    ASSERT_TRUE(report->hasLocationDistances);
    // The reference sets the diagonal to 1 since the report counts a place as one mile away from
    // itself and not as distance zero.
    const std::string reference = test_support::runPython(
        std::string(kGsaHaversine) + "d = json.loads(sys.argv[1])\nD = haversine(d['lat'], d['lon'])\n"
                                     "np.fill_diagonal(D, 1)\nout('d', D)\n",
        {"{" + gsaPlacesJson(places) + "}"});
    const std::vector<double> expected = test_support::parseKeyedNumbers(reference)["d"];
    // Eight places give 64 cells. The raw script output is shown on failure, so an error on the
    // Python side can be read there.
    ASSERT_EQ(expected.size(), 64u) << reference;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_NEAR(report->locationDistances(i, j), expected[static_cast<std::size_t>(i * 8 + j)],
                        1e-5 * expected[static_cast<std::size_t>(i * 8 + j)]);

    // New York to London, the coordinates of New York written with letters.
    auto two = open(params("basedAt"));
    Network pair = gsaNetwork({kGsaPlaces[0], kGsaPlaces[2]}, 2);
    gsaAddGraph(pair, "agent", "location", "basedAt", {{0, 0, 1}, {1, 1, 1}});
    CNetCache pairCache(catalogue, pair);
    two->init(pairCache);
    // A fixed figure besides the script, so a mistake shared by report and reference formula would
    // still be noticed.
    EXPECT_NEAR(two->locationDistances(0, 1), 3458.84, 0.01);
    EXPECT_EQ(two->locationDistances(0, 0), 1.0f);

    // One place: a 1 x 1 matrix holding 1, distances known.
    auto one = open(params("basedAt"));
    Network single = gsaNetwork({kGsaPlaces[0]}, 1);
    gsaAddGraph(single, "agent", "location", "basedAt", {{0, 0, 1}});
    CNetCache singleCache(catalogue, single);
    one->init(singleCache);
    EXPECT_TRUE(one->hasLocationDistances);
    ASSERT_EQ(one->locationDistances.rows(), 1);
    EXPECT_EQ(one->locationDistances(0, 0), 1.0f);
}

// The rows of distances stay within 1e-12 relative of the calculator's own,
// also where the haversine is worst conditioned: places on, or from a tenth
// of a degree down to a billionth from, the other side of the earth from
// another (the arcsine's slope grows without bound there), poles, places a
// hair apart and coincident ones.
TEST_F(GeospatialReport, DistanceRowsStayWithinATrillionthOfTheCalculator)
{
    std::mt19937 random(129);
    std::uniform_real_distribution<double> latitude(-89.9, 89.9), longitude(-180.0, 180.0), unit(-1.0, 1.0);
    // Seventeen significant digits bring a double back unchanged from its text, so the calculator
    // works with exactly the generated places.
    const auto text = [](double value) {
        std::ostringstream out;
        out.precision(17);
        out << value;
        return out.str();
    };
    std::vector<GsaPlace> places;
    // Values are clamped to the range of valid degrees, because the small offsets added near a
    // pole or the date line could otherwise push a coordinate out of range and make it unknown.
    const auto add = [&](double lat, double lon) {
        places.push_back({"p" + std::to_string(places.size()), text(std::max(-90.0, std::min(90.0, lat))),
                          text(std::max(-180.0, std::min(180.0, lon)))});
    };
    for (int i = 0; i < 150; ++i) {
        const double lat = latitude(random);
        const double lon = longitude(random);
        add(lat, lon);
        // The opposite longitude is half a turn away and kept within range: 30 becomes -150 and
        // -30 becomes 150. Together with the negated latitude this gives the antipode.
        const double antipode = lon > 0 ? lon - 180.0 : lon + 180.0;
        for (const double hair : {0.0, 1e-1, 1e-3, 1e-5, 1e-7, 1e-9})
            add(-lat + hair * unit(random), antipode + hair * unit(random));
        // Besides the near antipodes each round adds a place a billionth of a degree away and an
        // exact repeat, for very small distances and for distance zero.
        add(lat + 1e-9, lon);
        add(lat, lon);
    }
    const std::vector<std::pair<double, double> > poles = {
        {90, 0}, {-90, 0}, {90, 180}, {-90, -180}, {0, 180}, {0, -180}, {89.999999, 12}, {-89.999999, -168}};
    for (const auto& pole : poles) add(pole.first, pole.second);
    const Network network = gsaNetwork(places, 1);
    const kvr::geospatial::DistanceCalculator calculator(network.nodeSets.front());
    kvr::geospatial::DistanceRows rows(calculator);
    const int n = static_cast<int>(places.size());
    std::vector<double> row(places.size());
    double largest = 0;
    for (int i = 0; i + 1 < n; ++i) {
        // Asks for the part of row i to the right of the diagonal. The first value returned
        // belongs to column i + 1, so column j is found at j - i - 1.
        rows.distances(i, i + 1, static_cast<std::size_t>(n - i - 1), row.data());
        for (int j = i + 1; j < n; ++j) {
            double expected = -1;
            ASSERT_TRUE(calculator.get(i, j, expected));
            const double got = row[static_cast<std::size_t>(j - i - 1)];
            // A relative error has no meaning at distance zero, so coincident places must come out
            // as exactly zero instead.
            if (expected == 0) {
                ASSERT_EQ(got, 0.0) << i << " " << j;
                continue;
            }
            largest = std::max(largest, std::fabs(got - expected) / expected);
        }
    }
    // The worst deviation is checked once at the end, so a failure reports the largest one and not
    // thousands of single pairs.
    EXPECT_LE(largest, 1e-12);
    // A place outside the set, or a row running past it, is refused.
    EXPECT_THROW(rows.distances(n, 0, 0, row.data()), std::out_of_range);
    // From column 1 only n - 1 places remain, so a row of n values runs one past the end. The
    // neighbouring checks ask for no values at all, and a bad index must be refused even then.
    EXPECT_THROW(rows.distances(0, 1, places.size(), row.data()), std::out_of_range);
    EXPECT_THROW(rows.distances(0, -1, 0, row.data()), std::out_of_range);
}

// The distance matrix computes each pair once, a row of pairs at a time,
// and copies it to the other order; the matrix, the coincident pairs and
// the answer are those of the fill asking the calculator for every pair
// i < j in order and writing both cells (kept here), bit for bit: on places
// of the distance benchmark's kind with repeated places, poles, both ends of
// the longitudes, places at or near the other side of the earth from
// another and places a hair apart, and with an unknown coordinate first or
// further on (the fill stops at its first pair).
TEST_F(GeospatialReport, DistanceMatrixIsThePairwiseFill)
{
    const auto formerFill = [](const CNodeSet& locations, GsaReport::DistanceGraph& matrix,
                               std::vector<std::pair<int, int> >& coincident) {
        const int n = static_cast<int>(locations.nodeIds.size());
        matrix.resize(n, n);
        coincident.clear();
        const kvr::geospatial::DistanceCalculator calculator(locations);
        if (n <= 1) return true;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                double d = 0;
                // Gives up at the first unknown pair and leaves the cells filled so far. The
                // report is held to the same partly filled matrix, not just to the same answer.
                if (!calculator.get(i, j, d)) return false;
                // Narrowed to float before the test for zero below, so the pairs counted as
                // coincident are those whose stored cell is zero.
                const float distance = static_cast<float>(d);
                matrix(i, j) = distance;
                matrix(j, i) = distance;
                if (distance == 0) coincident.emplace_back(i, j);
            }
        return true;
    };
    std::mt19937 random(92);
    std::uniform_real_distribution<double> latitude(-60.0, 70.0), longitude(-180.0, 180.0);
    std::vector<GsaPlace> places;
    for (int i = 0; i < 300; ++i) {
        std::ostringstream lat, lon;
        lat.precision(17);
        lon.precision(17);
        lat << latitude(random);
        lon << longitude(random);
        places.push_back({"p" + std::to_string(i), lat.str(), lon.str()});
    }
    // The listed places are copied into a vector of their own before the loop runs, so places may
    // grow while it is read. Their names are replaced by "q" and the index, from q300 on.
    for (const GsaPlace& extra : std::vector<GsaPlace>{places[4],
                                                       {"", "90", "180"},
                                                       {"", "-90", "-180"},
                                                       places[4],
                                                       {"", "12.5", "179.99"},
                                                       {"", "12.5", "-179.99"},
                                                       {"", "0", "-0"},
                                                       {"", "-0", "0"},
                                                       places[299],
                                                       {"", "-10", "160"},
                                                       {"", "10", "-20"},
                                                       {"", "10.00001", "-20"},
                                                       {"", "9.9999999999", "-19.9999999999"},
                                                       {"", "-45.5", "0.25"},
                                                       {"", "45.5", "-179.75"},
                                                       {"", "45.4999", "-179.7501"}})
        places.push_back({"q" + std::to_string(places.size()), extra.latitude, extra.longitude});
    // Two sets that cannot be completed. With place 37 unknown, the pairs (0, 1) to (0, 36) are
    // filled before the stop; with place 0 unknown, the very first pair ends the fill.
    std::vector<GsaPlace> lateUnknown = places, firstUnknown = places;
    lateUnknown[37].latitude.clear();
    firstUnknown[0].latitude = "95";
    // One report serves the whole series of sets, so a matrix or a list of pairs left over from
    // the set before would be noticed.
    auto report = open(params("basedAt"));
    for (const auto& set : {places, lateUnknown, firstUnknown, std::vector<GsaPlace>(places.begin(), places.begin() + 1),
                            std::vector<GsaPlace>{{"a", places[4].latitude, places[4].longitude},
                                                  {"b", places[4].latitude, places[4].longitude}}}) {
        const Network network = gsaNetwork(set, 1);
        const CNodeSet& locations = network.nodeSets.front();
        GsaReport::DistanceGraph expected;
        std::vector<std::pair<int, int> > coincident;
        const bool known = formerFill(locations, expected, coincident);
        EXPECT_EQ(report->computeDistanceNetwork(locations), known) << set.size();
        const std::size_t cells = set.size() * set.size();
        // The sizes must agree before the memory comparison, which reads the same number of cells
        // from both matrices.
        ASSERT_EQ(report->locationDistances.rows(), expected.rows());
        ASSERT_EQ(report->locationDistances.cols(), expected.cols());
        // Comparing bytes is stricter than comparing numbers: it also tells 0 from -0, and it
        // covers the cells left alone when the fill stops early.
        EXPECT_EQ(std::memcmp(report->locationDistances.edges.data(), expected.edges.data(), cells * sizeof(float)), 0)
            << set.size() << " places, known " << known;
        EXPECT_EQ(report->coincidentLocations, coincident) << set.size();
    }
    // The repeated places are the coincident pairs of the full set.
    const Network network = gsaNetwork(places, 1);
    ASSERT_TRUE(report->computeDistanceNetwork(network.nodeSets.front()));
    // The repeats of place 4 were appended at 300 and 303 and the repeat of 299 at 308. Places 306
    // and 307 differ only in the sign of their zeros and count as one point. The pairs are listed
    // by rising i and then j.
    EXPECT_EQ(report->coincidentLocations,
              (std::vector<std::pair<int, int> >{{4, 300}, {4, 303}, {299, 308}, {300, 303}, {306, 307}}));
}

TEST_F(GeospatialReport, DistanceFailuresAndUnknownCoordinates)
{
    // A latitude outside the earth is no coordinate: the run goes on
    // without distances and names the place.
    std::vector<GsaPlace> wrong = kGsaPlaces;
    // Latitude ends at 90 degrees, so 95 reads as a number but is no place on earth.
    wrong[3].latitude = "95";
    auto report = open(params("basedAt"));
    Network network = gsaNetwork(wrong, 6, 3);
    gsaAddGraph(network, "agent", "location", "basedAt", {{0, 0, 1}});
    CNetCache wrongCache(catalogue, network);
    EXPECT_EQ(caught([&] { report->init(wrongCache); }), "(no exception)");
    EXPECT_FALSE(report->hasLocationDistances);
    EXPECT_EQ(report->outOfRangeLocations, std::vector<std::string>{"chicago"});

    // A given distance graph of another size than the location node set.
    auto given = open(params("basedAt", "<locationDistanceGraph id='dist'/>"));
    Network sized = gsaFixture();
    gsaAddGraph(sized, "location", "location", "dist", {{0, 1, 5}});
    // The graph was created with one row per place, five in all, and is cut to four here. It is
    // the last graph added, so back() reaches it.
    sized.graphs.back().resize(4, 4, 0);
    CNetCache sizedCache(catalogue, sized);
    EXPECT_EQ(caught([&] { given->init(sizedCache); }),
              "The location distance graph dist does not have one row and one column per node of the location "
              "nodeset location.");

    // A given distance graph the network lacks leaves the distances on no
    // node set, which the spatial measures refuse.
    auto lacking = open(params("basedAt", "<locationDistanceGraph id='missing'/>"));
    CNetCache lackingCache(catalogue, gsaFixture());
    EXPECT_EQ(caught([&] { lacking->init(lackingCache); }),
              "calculateSpatialWeight: distance calculator is not for the given network.");

    // A place without "latitude": no distance graph and no spatial measure,
    // the co-location graphs are still built.
    std::vector<GsaPlace> unknown = kGsaPlaces;
    unknown[2].latitude.clear();
    auto partial = open(params("basedAt"));
    Network located = gsaNetwork(unknown, 6, 3);
    // Copies the fixture's graphs onto a network whose places differ. This works because node set
    // names and sizes are the same in both, so the graph ids and shapes fit.
    for (const Network::Graph& graph : gsaFixture().graphs) located.addGraph(graph.id, graph);
    CNetCache partialCache(catalogue, located);
    partial->init(partialCache);
    EXPECT_FALSE(partial->hasLocationDistances);
    const Network& geo = partial->geospatialNetwork;
    // Called with false, the lookup answers end() for a graph that is not there and does not fail,
    // so both presence and absence can be tested.
    EXPECT_NE(geo.getGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "agent joint locations"), false),
              geo.graphs.end());
    EXPECT_NE(geo.getGraph(kvr::GraphID(nodeset("location", "location"), nodeset("location", "location"),
                                        "shared entity count"),
                           false),
              geo.graphs.end());
    EXPECT_EQ(geo.getGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "agent distances"), false),
              geo.graphs.end());
    velk::Measure::Input input;
    // The cache files a measure under its name together with the input it was computed from. The
    // key has to be built by the report's own method to look in the right place.
    ASSERT_TRUE(partial->createNetCacheKeyInput(partialCache.net(), *partial->graphIds.begin(), input));
    INetCache::StorePosition position;
    for (const char* id : {"spatialBetweennessCentrality", "spatialClosenessCentrality", "spatialDegreeCentrality",
                           "spatialEigenvectorCentrality", "locationRelevance"})
        EXPECT_FALSE(partialCache.get(MeasureKey(velk::Measure(id, input)), position)) << id;
}

TEST_F(GeospatialReport, GroupingWithGivenDistances)
{
    // Three places; the given graph puts the first two 9.9 (then 10) miles
    // apart and the third 50 miles from both.
    for (const float near : {9.9f, 10.0f}) {
        // Grouping needs a distance strictly below the limit: at 9.9 miles the first two agents
        // share a place, at exactly 10 they do not.
        auto report = open(params("at", "<groupLocations distance='10'/><locationDistanceGraph id='dist'/>"));
        // The places have no coordinates at all, so the distances can come from nowhere but the
        // given graph.
        Network network = gsaNetwork({{"l0", "", "", 0, 0}, {"l1", "", "", 0, 0}, {"l2", "", "", 0, 0}}, 3);
        gsaAddGraph(network, "agent", "location", "at", {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}});
        gsaAddGraph(network, "location", "location", "dist", {{0, 1, near}, {0, 2, 50}, {1, 2, 50}}, false);
        CNetCache cache(catalogue, network);
        report->init(cache);
        const Network& geo = report->geospatialNetwork;
        EXPECT_EQ(geo.id, "net Geospatial (10 miles)");
        const GsaGraph& joint = *geo.getGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "agent joint locations"), true);
        const GsaGraph& distances = *geo.getGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "agent distances"), true);
        const bool grouped = near < 10;
        EXPECT_EQ(joint.getEdgeValue(0, 1), grouped ? 1.0f : 0.0f) << near;
        // The two graphs exclude each other for a pair: agents at a joint place get no distance
        // link, and the others get a link with their distance.
        EXPECT_EQ(distances.isEdge(0, 1), !grouped) << near;
        if (!grouped) {
            EXPECT_EQ(distances.getEdgeValue(0, 1), 10.0f);
            EXPECT_EQ(distances.getEdgeValue(1, 0), 10.0f);
        }
        EXPECT_EQ(distances.getEdgeValue(0, 2), 50.0f) << near;
        // The given graph holds each pair one way only: a pair's link, both
        // ways, is the distance from its lower node's places to the other's.
        EXPECT_EQ(distances.getEdgeValue(2, 0), 50.0f) << near;
        EXPECT_EQ(distances.getEdgeValue(2, 1), 50.0f) << near;
        // Two links and no more, so the row has no entry for the agent itself.
        EXPECT_EQ(distances.edges.row(2).size(), 2u) << near;
    }

    // Two places at the same coordinates are one place with a grouping
    // distance, and two unknown distances without one.
    for (const bool group : {true, false}) {
        auto report = open(params("at", group ? "<groupLocations distance='10'/>" : ""));
        // The place "same" repeats the coordinates of New York, so the distance computed between
        // the two is zero.
        Network network = gsaNetwork({kGsaPlaces[0], {"same", "40.7128", "-74.0060", 40.7128, -74.006}, kGsaPlaces[2]}, 3);
        gsaAddGraph(network, "agent", "location", "at", {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}});
        CNetCache cache(catalogue, network);
        report->init(cache);
        const Network& geo = report->geospatialNetwork;
        const GsaGraph& joint = *geo.getGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "agent joint locations"), true);
        const GsaGraph& distances = *geo.getGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "agent distances"), true);
        EXPECT_EQ(joint.getEdgeValue(0, 1), group ? 1.0f : 0.0f);
        // No link in either case, for different reasons: with grouping the agents are at the same
        // place, without it a zero distance is treated as unknown.
        EXPECT_FALSE(distances.isEdge(0, 1));
        EXPECT_TRUE(distances.isEdge(0, 2));
    }
}

TEST_F(GeospatialReport, DerivedGraphsAgainstNumPy)
{
    // The order of the ids matters: for two graphs with agents, the derived agent graphs of the
    // later one are the ones kept.
    auto report = open(params("basedAt stores visits", "<groupLocations distance='10'/>"));
    const Network network = gsaFixture();
    CNetCache cache(catalogue, network);
    report->init(cache);
    // Finds a graph by its name alone, whatever its source and target sets are, and throws when
    // there is none so that a typing error does not pass as an empty graph.
    const auto graphOf = [&](const Network& net, const std::string& id) -> const GsaGraph& {
        for (const GsaGraph& g : net.graphs)
            if (g.id.id == id) return g;
        throw std::runtime_error("no graph " + id);
    };
    // The group distance must match the report's parameter above. In "visits" agent 0 is in
    // Brooklyn and agent 4 in New York, about 4.6 miles apart; the grouping row of agent 0 covers
    // both places, so their joint value is 1.
    const std::string input = "{" + gsaPlacesJson(kGsaPlaces) + ", \"group\": 10, \"graphs\": [" +
                              gsaDense(graphOf(network, "basedAt")) + ", " + gsaDense(graphOf(network, "stores")) +
                              ", " + gsaDense(graphOf(network, "visits")) + "]}";
    // The second and third graphs: stores is location x resource, so it is
    // transposed; visits comes after basedAt and replaces its agent graphs.
    const std::string reference = test_support::runPython(std::string(kGsaHaversine) + R"PY(
d = json.loads(sys.argv[1])
D = haversine(d['lat'], d['lon']).astype(np.float32)
n = len(D)
groups = (D < d['group']).astype(float)
Dd = D.copy(); np.fill_diagonal(Dd, 1)
graphs = [np.array(d['graphs'][0]), np.array(d['graphs'][1]).T, np.array(d['graphs'][2])]
names = ['agent', 'resource', 'agent']
S = np.zeros((n, n)); J = {}; T = {}
for G, name in zip(graphs, names):
    M = G @ groups
    S += M.T @ G
    J[name] = M @ G.T
    m = len(G); dist = np.zeros((m, m))
    for a in range(m):
        for b in range(a + 1, m):
            ra = np.nonzero(M[a])[0]; rb = np.nonzero(M[b])[0]
            if len(ra) == 0 or len(rb) == 0 or len(np.intersect1d(ra, rb)) > 0: continue
            v = Dd[np.ix_(ra, rb)].min()
            if v > 0: dist[a, b] = dist[b, a] = v
    T[name] = dist
out('shared', S)
for name in ['agent', 'resource']:
    out('joint_' + name, J[name]); out('dist_' + name, T[name])
)PY",
                                                          {input});
    auto expected = test_support::parseKeyedNumbers(reference);
    const Network& geo = report->geospatialNetwork;
    gsaExpectNear(expected["shared"], graphOf(geo, "shared entity count"), 1e-6, "shared");
    gsaExpectNear(expected["joint_agent"], graphOf(geo, "agent joint locations"), 1e-6, "joint agent");
    gsaExpectNear(expected["joint_resource"], graphOf(geo, "resource joint locations"), 1e-6, "joint resource");
    // The distance graphs get a wider tolerance than the counts above, as they come from
    // trigonometry stored in single precision.
    gsaExpectNear(expected["dist_agent"], graphOf(geo, "agent distances"), 1e-5, "distances agent");
    gsaExpectNear(expected["dist_resource"], graphOf(geo, "resource distances"), 1e-5, "distances resource");

    // An empty operand: a node set without nodes placed by a graph.
    auto empty = open(params("nowhere"));
    // The set "ghost" has no nodes, so its graph has 0 rows and 5 columns. The product with the
    // places cannot be formed, and the error must reach the caller.
    Network ghost = gsaFixture();
    ghost.addNodeSet(nodeset("ghost", "ghost"), 0);
    ghost.addGraph(kvr::GraphID(nodeset("ghost", "ghost"), nodeset("location", "location"), "nowhere"), 0, 5);
    CNetCache ghostCache(catalogue, ghost);
    EXPECT_EQ(caught([&] { empty->init(ghostCache); }), "Could not multiply the networks.");
}

TEST_F(GeospatialReport, SpatialMeasuresAndDependencyAgainstNumPy)
{
    auto report = open(params("basedAt"));
    const Network network = gsaFixture();
    CNetCache cache(catalogue, network);
    // Running init() is enough to put the spatial measures into the cache, where they are looked
    // up under the graph they belong to. No page is opened in this test.
    report->init(cache);
    velk::Measure::Input input;
    ASSERT_TRUE(report->createNetCacheKeyInput(cache.net(), *report->graphIds.begin(), input));
    INetCache::StorePosition position;
    for (const char* id : {"spatialBetweennessCentrality", "spatialClosenessCentrality", "spatialDegreeCentrality",
                           "spatialEigenvectorCentrality", "locationRelevance"})
        EXPECT_TRUE(cache.get(MeasureKey(velk::Measure(id, input)), position)) << id;

    std::ostringstream page;
    OutStream stream(page);
    // Called directly after init(), which prepares the distances it works from. The coefficients,
    // the local values and the variogram stay in the report's fields and are compared below.
    report->printSpatialDependecy(cache, *report->graphIds.begin(), stream);
    EXPECT_TRUE(report->getFailures().empty());

    const auto& ties = *network.getGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "ties"), true);
    const auto& based = *network.getGraph(kvr::GraphID(nodeset("agent"), nodeset("location", "location"), "basedAt"), true);
    // The script ranks agents by the sum of their outgoing ties: 2, 2, 1, 3, 1 and 1, with a mean
    // of 10 / 6. Agent 5 has no place, so its weights are zero, but it still counts in the mean
    // and the variance.
    const std::string input2 = "{" + gsaPlacesJson(kGsaPlaces) + ", \"at\": " + gsaDense(based) +
                               ", \"ties\": " + gsaDense(ties) + "}";
    // The average place-to-place distance of two agents (a place is one mile
    // from itself), inverse-distance weights over ordered pairs.
    const std::string reference = test_support::runPython(std::string(kGsaHaversine) + R"PY(
d = json.loads(sys.argv[1])
D = haversine(d['lat'], d['lon']).astype(np.float32).astype(float)
np.fill_diagonal(D, 1)
at = np.array(d['at']); x = np.array(d['ties']).sum(axis=1)
n = len(x); mean = x.mean(); var = ((x - mean) ** 2).mean()
dist = np.full((n, n), np.nan)
for i in range(n):
    for j in range(n):
        pairs = [D[a, b] for a in np.nonzero(at[i])[0] for b in np.nonzero(at[j])[0] if D[a, b] != 0]
        if i != j and pairs: dist[i, j] = np.mean(pairs)
W = np.where(np.nan_to_num(dist) > 0, 1 / np.where(np.isnan(dist), 1, dist), 0)
S = W.sum(); dev = x - mean
M = (W * np.outer(dev, dev)).sum(); G = (W * (x[:, None] - x[None, :]) ** 2).sum()
out('moran', [M / (S * var) if S * var != 0 else M])
out('geary', [(n - 1) * G / (2 * n * S * var) if S * var != 0 else (n - 1) * G])
out('local', (W * np.outer(dev, dev)).sum(axis=1) / (var if var > 0 else 1))
width = np.float32((np.nanmax(dist) + 1) / 10)
bins = np.zeros(10); counts = np.zeros(10)
for i in range(n):
    for j in range(n):
        if i != j and not np.isnan(dist[i, j]):
            b = int(dist[i, j] / width); bins[b] += dev[i] * dev[j]; counts[b] += 1
bins = np.where(counts > 0, bins / np.maximum(counts, 1), 0) / (var if var > 0 else 1)
out('variogram', bins); out('limits', [(k + 1) * width for k in range(10)])
)PY",
                                                          {input2});
    auto expected = test_support::parseKeyedNumbers(reference);
    EXPECT_NEAR(report->moranI, expected["moran"].at(0), 1e-4 * std::max(1.0, std::fabs(expected["moran"][0])));
    EXPECT_NEAR(report->gearyC, expected["geary"].at(0), 1e-4 * std::max(1.0, std::fabs(expected["geary"][0])));
    // The variogram has ten bins of width (largest distance + 1) / 10. The added mile keeps the
    // largest distance inside the last bin: a maximum of 99 gives width 10, and 99 / 10 falls into
    // bin 9.
    const struct {
        const std::vector<float>& got;
        std::vector<double> want;
        const char* what;
    } vectors[] = {{report->localMoranI, expected["local"], "local"},
                   {report->variogram, expected["variogram"], "variogram"},
                   {report->variogramBinLimits, expected["limits"], "limits"}};
    for (const auto& v : vectors) {
        // Stops on a different length, since the loop reads both lists by the same index.
        ASSERT_EQ(v.got.size(), v.want.size()) << v.what << reference;
        for (std::size_t i = 0; i < v.want.size(); ++i)
            EXPECT_NEAR(v.got[i], v.want[i], 1e-4 * std::max(1.0, std::fabs(v.want[i]))) << v.what << " " << i;
    }
    // Local Moran's I is the agents' node attribute "moranI".
    const CNodeSet& agents = *cache.net().getNodeSet(nodeset("agent"), true);
    CNodeAttributes::const_iterator column;
    ASSERT_TRUE(agents.nodeAttributes.get("moranI", column));
    // The attribute is read back from its text, which holds fewer digits than the field, so the
    // tolerance is wider than for the list above.
    EXPECT_NEAR(kvr::util::toDouble(column->second.getValueAsString(3)), expected["local"].at(3), 1e-3);
    const std::string text = flatText(page.str());
    EXPECT_NE(text.find("Spatial Patterns Degree Centrality Moran's I: " + kvr::util::toString<float>(report->moranI) +
                        " Geary's C: " + kvr::util::toString<float>(report->gearyC)),
              std::string::npos)
        << text;
}

TEST_F(GeospatialReport, PlaceOutOfRangeInTheDependencyIsNoFailure)
{
    // The first place has no latitude, so the coordinate distances are
    // unknown and the dependency falls back to the coordinates, where the
    // latitude 95 of another place counts as no coordinate: the section is
    // written from the other places and nothing fails.
    std::vector<GsaPlace> places = kGsaPlaces;
    // Two kinds of unusable coordinate in one network: the first place has none and the fourth has
    // an impossible one.
    places[0].latitude.clear();
    places[3].latitude = "95";
    // Only the density measure is requested, which shows that the dependency section does not
    // depend on the spatial measures being asked for.
    auto report = open(params("basedAt"), {"text"}, 1, "<measures><measure id='density'/></measures>");
    Network network = gsaNetwork(places, 6, 3);
    for (const Network::Graph& graph : gsaFixture().graphs) network.addGraph(graph.id, graph);
    CNetCache cache(catalogue, network);
    const std::string text = run(*report, cache);
    EXPECT_TRUE(report->getFailures().empty()) << console.str();
    // The distance function's own complaint must not show up on the console, so the latitude of 95
    // has to be sorted out before a distance is asked for.
    EXPECT_EQ(console.str().find("Incorrect parameters to lat-lon distance."), std::string::npos) << console.str();
    const std::string flat = flatText(text);
    // The list ends right after "chicago", so New York, which has no latitude at all, is not
    // counted among the places out of range.
    EXPECT_NE(flat.find("count as locations without coordinates: chicago."), std::string::npos) << flat;
    EXPECT_NE(text.find("What nodes are at the same locations?"), std::string::npos) << text;
    EXPECT_NE(text.find("Spatial Patterns"), std::string::npos) << text;
}

}  // namespace

namespace {

// Keeps the settings and the network of every map the report draws.
template <class Report>
class GsaRecordingMaps : public Report {
public:
    using Report::Report;
    bool createHtmlGisPicture(const Network& network, const velk::reports::GisPictureParameters& parameters,
                              OutStream& stream) override
    {
        // Keeps a copy of the settings and the number of graphs, not the network itself. The entry
        // is made before the call is passed on, so it counts requests whether or not a map
        // results.
        maps.emplace_back(parameters, network.graphs.size());
        return Report::createHtmlGisPicture(network, parameters, stream);
    }
    using Report::createHtmlPicture;
    // Overriding one overload would hide the others of that name in this class; the using
    // declaration above keeps them callable.
    bool createHtmlPicture(const Network& network, const std::string& name, OutStream& stream) override
    {
        pictures.push_back(name);
        return Report::createHtmlPicture(network, name, stream);
    }
    std::vector<std::pair<velk::reports::GisPictureParameters, std::size_t> > maps;
    std::vector<std::string> pictures;
};

using GsaPageReport = GsaRecordingMaps<RecordingLineCharts<GsaReport> >;

TEST_F(GeospatialReport, PageSectionsAgainstNumPy)
{
    // Both location graphs have agents as sources, so the page has a section for each, while the
    // derived agent graphs are those of "visits".
    auto report = open<GsaPageReport>(
        params("basedAt visits", "<groupLocations distance='10'/><returnLocationNetwork/>"), {"text"});
    const Network network = gsaFixture();
    CNetCache cache(catalogue, network);
    const std::string text = run(*report, cache);
    for (const std::string& part :
         {std::string("Locations which are within 10 mile(s) of each other are considered to be the same location."),
          std::string("The latitude and longitude of the Location nodes was used to compute distances between them."),
          std::string("Network basedAt"), std::string("Network visits"),
          std::string("Refer to the output network: agent joint locations"),
          std::string("Refer to the output network: agent distances"),
          std::string("The network of the co-location networks is not written: velk saves no network a report "
                      "returns (the Java bridge hands it to its host).")})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    const std::pair<const char*, const char*> tables[] = {
        {"Spatial Betweenness Centrality",
         "Ranks non-location nodes by the total distance those nodes help bridge between other nodes of the same "
         "type."},
        {"Location Relevance",
         "Ranks location nodes by how many non-location nodes are both located at that location and connected to "
         "one another."},
        {"Spatial Closeness Centrality",
         "Ranks non-location nodes by the average distance between themselves and all other nodes in the network."},
        {"Spatial Eigenvector Centrality",
         "Ranks location nodes by the sum of the eigenvectors of the non-location nodes located at each location."},
        {"Spatial Degree Centrality",
         "Ranks non-location nodes by the average distance between themselves and their ego network."}};
    // Title and description are checked together for each ranking, which catches a description
    // printed under a page that lacks its table.
    for (const auto& table : tables) {
        EXPECT_NE(text.find(table.first), std::string::npos) << table.first;
        EXPECT_NE(text.find(table.second), std::string::npos) << table.second;
    }
    // A text page gets neither the map nor the variogram chart.
    EXPECT_EQ(text.find("Geospatial map of the selected networks"), std::string::npos);
    EXPECT_TRUE(report->charts.empty());
    EXPECT_TRUE(report->maps.empty());
    // Handed back once for the network, with its two location graphs.
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    EXPECT_EQ(report->outputNetworks[0].id, "net Geospatial (10 miles)");

    // The Hamming comparison and the link statistics of the joint graph of
    // "visits" (the later location graph of the agents).
    const auto& ties = *network.getGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "ties"), true);
    // Taken from the report itself, as its values are checked against NumPy elsewhere. This test
    // is about the figures the page derives from it.
    const auto& joint = *report->geospatialNetwork.getGraph(
        kvr::GraphID(nodeset("agent"), nodeset("agent"), "agent joint locations"), true);
    const std::string reference = test_support::runPython(R"PY(
import json, sys
import numpy as np
d = json.loads(sys.argv[1])
A = np.array(d['ties']) != 0; J = np.array(d['joint'])
# Directed ties against the undirected joint graph whose diagonal counts.
x = int((A != (J != 0)).sum())
print('hamming', x, '%.12g' % (x / float(A.size)))
off = J.copy(); np.fill_diagonal(off, 0)
linked = (off != 0).any(axis=1); v = off[np.triu_indices(len(off), 1)]; v = v[v != 0]
m = int(linked.sum())
print('stats', len(v), len(v) / (m * (m - 1) / 2.0), v.min(), v.max(), v.mean(), v.std())
)PY",
                                                          {"{\"ties\": " + gsaDense(ties) + ", \"joint\": " +
                                                           gsaDense(joint) + "}"});
    std::istringstream lines(reference);
    std::string key, count, normalized;
    // The count and the normalized value are read as text because they are searched for literally
    // on the page. The script prints the latter with twelve significant digits for that reason. It
    // is the count divided by the 36 cells of the 6 x 6 matrix.
    lines >> key >> count >> normalized;
    EXPECT_NE(text.find("Hamming distance count: " + count + " Hamming distance normalized: " + normalized),
              std::string::npos)
        << reference << text;
    // Reading into key skips the word "stats", and the iterator then collects the six numbers
    // after it. The extra parentheses keep the line from being parsed as a function declaration.
    std::vector<double> statistics((std::istream_iterator<double>(lines >> key)), std::istream_iterator<double>());
    ASSERT_EQ(statistics.size(), 6u) << reference;
    const std::regex row("Joint Location Statistics Count (\\S+) Density (\\S+) Minimum (\\S+) Maximum (\\S+) "
                         "Average (\\S+) Std.dev (\\S+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, row)) << text;
    // Group 0 of the match is the whole row, so the first figure is in group 1. The tolerance
    // allows for figures that are rounded on the page.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(std::stod(match[i + 1].str()), statistics[i], 5e-3 * std::max(1.0, statistics[i])) << i;
}

TEST_F(GeospatialReport, SmallPages)
{
    // Two agents at one place, no ties: the joint graph holds one link (no
    // statistics), the distance graph none, and without ties there is no
    // Hamming, spatial measure or dependency section.
    auto report = open<GsaPageReport>(params("at"));
    // Two agents at one place form a single pair, the smallest joint graph that still has
    // something to list.
    Network network = gsaNetwork({kGsaPlaces[0]}, 2);
    gsaAddGraph(network, "agent", "location", "at", {{0, 0, 1}, {1, 0, 1}});
    CNetCache cache(catalogue, network);
    const std::string text = run(*report, cache);
    EXPECT_NE(text.find("What nodes are at the same locations?"), std::string::npos) << text;
    EXPECT_NE(text.find("Agent Joint Locations - Most"), std::string::npos) << text;
    EXPECT_NE(text.find("Agent Joint Locations - Fewest"), std::string::npos) << text;
    EXPECT_EQ(text.find("Joint Location Statistics"), std::string::npos) << text;
    // The joint graph gets its picture, while the distance graph without links gets none.
    EXPECT_EQ(report->pictures, std::vector<std::string>{"agent joint locations"});
    const std::size_t never = text.find("What nodes are never at the same location");
    ASSERT_NE(never, std::string::npos) << text;
    for (const char* absent : {"Distance Statistics", "Closest Together", "Farthest Apart", "How different is",
                               "Spatial Betweenness Centrality", "Location Relevance", "Spatial Patterns"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;

    // Five agents at one place: ten joint links, at most three per list.
    auto ranked = open(params("at", "<numberOfRankedEdges>3</numberOfRankedEdges>"));
    // Five agents at one place form 5 * 4 / 2 = 10 pairs, well above the limit of three, so both
    // lists have to be cut.
    Network five = gsaNetwork({kGsaPlaces[0]}, 5);
    gsaAddGraph(five, "agent", "location", "at", {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}});
    CNetCache fiveCache(catalogue, five);
    const std::string fiveText = run(*ranked, fiveCache);
    const std::size_t most = fiveText.find("Agent Joint Locations - Most");
    const std::size_t fewest = fiveText.find("Agent Joint Locations - Fewest");
    const std::size_t after = fiveText.find("What nodes are never");
    // The three headings delimit the slices taken below, so counting makes no sense unless each
    // was found.
    ASSERT_TRUE(most != std::string::npos && fewest != std::string::npos && after != std::string::npos) << fiveText;
    const std::regex pair("a[0-4] a[0-4] ");
    // Counts the rows between two offsets by matching two agent names in a row followed by a
    // blank, the form a link has in the flattened text.
    const auto rows = [&](std::size_t from, std::size_t to) {
        const std::string part = fiveText.substr(from, to - from);
        return std::distance(std::sregex_iterator(part.begin(), part.end(), pair), std::sregex_iterator());
    };
    EXPECT_EQ(rows(most, fewest), 3) << fiveText;
    EXPECT_EQ(rows(fewest, after), 3) << fiveText;
}

// The HTML page of a run with two networks, kept for the browser check
// (geospatial_pages): map and variogram names carry the network's id, and
// the markup-named agent is shown as text.
TEST_F(GeospatialReport, PagesForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_GEOSPATIAL_PAGES_DIR");
    // The script is written out here and not through open(), because the page goes to a folder of
    // its own under another file name.
    std::string xml = "<report id='geospatialAssessment' filename='" + folder +
                      "/geo'><formats><format>html</format></formats><parameters>" +
                      params("basedAt stores", "<groupLocations distance='10'/>") + "</parameters></report>";
    parseScript(xml, "", "<measures allMeasures='true'/>");
    // Two networks are announced although one is appended. This is what puts the network's id
    // "net" into the names of the map and the chart.
    CountingLoader counting(catalogue, 2);
    GsaPageReport report(catalogue, *script);
    report.setReportId("geospatialAssessment");
    report.streamManager = &manager;
    report.scriptLoader = &counting;
    report.reportAssetFolder = VELK_REPORT_ASSETS_DIR;
    // The second agent gets a name that looks like markup, to see that it is escaped on its way to
    // the page.
    Network network = gsaNetwork(kGsaPlaces, 6, 3, "b<i>x</i>");
    for (const Network::Graph& graph : gsaFixture().graphs) network.addGraph(graph.id, graph);
    CNetCache cache(catalogue, network);
    std::streambuf* old = std::cout.rdbuf(console.rdbuf());
    report.open();
    report.append(cache);
    report.close();
    std::cout.rdbuf(old);
    manager.clear();
    EXPECT_TRUE(report.getFailures().empty());

    ASSERT_EQ(report.maps.size(), 1u);
    const velk::reports::GisPictureParameters& map = report.maps[0].first;
    // The map is given a network with two graphs, matching the two location graphs selected in the
    // parameters.
    EXPECT_EQ(report.maps[0].second, 2u);
    EXPECT_EQ(map.fileName, folder + "/geo-net-geospatial-map.png");
    EXPECT_EQ(std::make_pair(map.width, map.height), std::make_pair(800, 600));
    EXPECT_EQ(map.centerLatitude, 170000000.0f);
    EXPECT_EQ(map.centerLongitude, 40.0f);
    EXPECT_EQ(map.zoom, 0.0f);
    EXPECT_FALSE(map.showLabels);
    EXPECT_TRUE(map.showLinks);
    EXPECT_FALSE(map.overlappingPolygons);
    ASSERT_EQ(report.charts.size(), 1u);  // the resources have no ties: no dependency
    // The chart's name is made up of the page name, the network's id and the graph, so the charts
    // of several networks or graphs do not overwrite each other.
    EXPECT_EQ(report.charts[0].first, folder + "/geo-net-basedAt-degree-variogram.png");
    const velk::reports::CategoryDataset& chart = report.charts[0].second;
    ASSERT_EQ(chart.columnKeys.size(), 10u);
    // Formats the first bin limit with a stream's default settings, which is how the chart labels
    // its columns. Another number format on either side would break the match.
    std::ostringstream first;
    first << report.variogramBinLimits[0];
    EXPECT_EQ(chart.columnKeys[0], first.str());
    EXPECT_EQ(chart.rowKeys, std::vector<std::string>{"Variance"});

    const std::string page = readFile(folder + "/geo.html");
    ASSERT_FALSE(page.empty());
    // The escaped name must be there and the raw one must not. Checking both also catches a page
    // that escapes the name in one place and forgets it in another.
    EXPECT_NE(page.find("b&lt;i&gt;x&lt;/i&gt;"), std::string::npos);
    EXPECT_EQ(page.find("b<i>x</i>"), std::string::npos);
    EXPECT_NE(page.find("Geospatial map of the selected networks"), std::string::npos);
    // Leaves the expectations for the browser check beside the page. The name stands here
    // unescaped, since a browser shows the decoded text and not the entities found in the file.
    std::ofstream(folder + "/browser-folder-expect.json")
        << "{" << json("geo.html") << ": {\"texts\": " << jsonList({"b<i>x</i>", "Spatial Patterns"}) << "}}\n";
}

}  // namespace
