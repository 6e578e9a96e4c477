// Moran's I, Geary's C, local Moran's I and the binned variogram. Expected
// values are hand-worked from the definitions (worked fractions in the
// comments).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/statistics/spatial_autocorrelation.h"
#include "test_support/python_runner.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using GearyMoran = velk::utils::GearyMoran<Net>;

SF weights(int n, const std::vector<std::pair<int, int> >& edges)
{
    SF w(n, n);
    for (const auto& [a, b] : edges) {
        w.setEdge(a, b, 1.0f);
        w.setEdge(b, a, 1.0f);
    }
    return w;
}

TEST(GearyMoran, WorkedExamples)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int> > edges;
        std::vector<float> x;
        float moranI;
        float gearyC;
    };
    // Path 0-1-2: S = 4, M = 0, G = 4, var = 2/3 -> I = 0, C = 2*4/(2*3*4*2/3).
    // Only 0-2: S = 2, M = -2, G = 8 -> I = -1.5, C = 2.
    // Equal values: var = 0, so I = M = 0 and C = (n - 1) G = 0.
    const std::vector<Case> cases = {
        {"path", {{0, 1}, {1, 2}}, {1, 2, 3}, 0.0f, 0.5f},
        {"ends only", {{0, 2}}, {1, 2, 3}, -1.5f, 2.0f},
        {"equal values", {{0, 1}, {1, 2}}, {5, 5, 5}, 0.0f, 0.0f},
        {"no values", {}, {}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GearyMoran gm;
        gm.computeStatistics(weights(static_cast<int>(c.x.size()), c.edges), c.x);
        EXPECT_NEAR(gm.moranI, c.moranI, 1e-6);
        EXPECT_NEAR(gm.gearyC, c.gearyC, 1e-6);
        EXPECT_EQ(gm.count, static_cast<double>(c.x.size()));
    }
}

// Agents "a" (3 nodes) with the path graph a x a and one task node set.
Net pathNetwork()
{
    Net network;
    network.addNodeSet(kvr::NodeSetID(kvr::Agent, "a"), 3);
    network.addNodeSet(kvr::NodeSetID(kvr::Task, "t"), 2);
    auto w = network.addGraph(kvr::GraphID(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Agent, "a"), "w"));
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 2}, std::pair{2, 1}}) w->setEdge(a, b, 1.0f);
    return network;
}

// Built on use: the node-set type constants are globals of the library,
// not ready while this file's globals are initialised.
kvr::GraphID pathGraph()
{
    return kvr::GraphID(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Agent, "a"), "w");
}

TEST(GearyMoran, ValuesFromAnAttribute)
{
    Net network = pathNetwork();
    CNodeSet& agents = *network.getNodeSet(kvr::NodeSetID(kvr::Agent, "a"), true);
    for (int i = 0; i < 3; ++i) agents.addNodeAttribute(i, CAttribute("score", AttributeType::NUMBER, true, CData(i + 1)));
    GearyMoran gm;
    gm.compute(network, pathGraph(), "score");
    EXPECT_NEAR(gm.moranI, 0.0f, 1e-6);
    EXPECT_NEAR(gm.gearyC, 0.5f, 1e-6);
    EXPECT_DOUBLE_EQ(gm.mean, 2.0);

    // Category texts: a number where the text is one, else a code by first
    // appearance.
    for (auto [i, text] : {std::pair{0, "3"}, std::pair{1, "high"}, std::pair{2, "low"}})
        agents.addNodeAttribute(i, CAttribute("level", AttributeType::CATEGORY_TEXT, true, CData(std::string(text))));
    std::vector<float> x;
    gm.computeAttributeX(agents, "level", x);
    EXPECT_EQ(x, (std::vector<float>{3, 1, 2}));
    gm.computeAttributeX(agents, "missing", x);
    EXPECT_EQ(x, (std::vector<float>{0, 0, 0}));
}

TEST(GearyMoran, ValuesFromDegrees)
{
    Net network = pathNetwork();
    const kvr::GraphID at(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Task, "t"), "at");
    auto g = network.addGraph(at);
    g->setEdge(0, 0, 2.0f);
    g->setEdge(0, 1, 1.0f);
    g->setEdge(2, 1, 4.0f);
    // a x t gives out-degrees 3, 0, 4 (one vector of 3 entries); the path
    // graph a x a gives out-degrees 1, 2, 1 and in-degrees 1, 2, 1. Three
    // vectors of 3 entries: x = (3 + 1 + 1, 0 + 2 + 2, 4 + 1 + 1) / 9.
    GearyMoran gm;
    std::vector<float> x;
    gm.computeDegreeX(network, *network.getNodeSet(kvr::NodeSetID(kvr::Agent, "a"), true), {at, pathGraph()}, x);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[0], 5.0f / 9, 1e-6);
    EXPECT_NEAR(x[1], 4.0f / 9, 1e-6);
    EXPECT_NEAR(x[2], 6.0f / 9, 1e-6);
    gm.compute(network, pathGraph(), std::vector<kvr::GraphID>{at, pathGraph()});
    EXPECT_NEAR(gm.mean, 5.0 / 9, 1e-6);
}

TEST(GearyMoran, ValuesFromAFileAndFailures)
{
    const Net network = pathNetwork();
    const std::string file = test_support::tempPath(".txt", "velk_moran");
    std::ofstream(file) << "1 2\n3 99\n";
    GearyMoran gm;
    gm.computeFilename(network, pathGraph(), file);
    EXPECT_NEAR(gm.moranI, 0.0f, 1e-6);
    EXPECT_NEAR(gm.gearyC, 0.5f, 1e-6);
    std::remove(file.c_str());

    try {
        gm.computeFilename(network, pathGraph(), file);
        ADD_FAILURE() << "no exception for a missing file";
    } catch (const kvr_exception& e) {
        EXPECT_NE(std::string(e.what()).find("Could not open the file: " + file), std::string::npos) << e.what();
    }
    const kvr::GraphID at(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Task, "t"), "at");
    try {
        gm.compute(network, at, "score");
        ADD_FAILURE() << "no exception for a non-square pathGraph()";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "W must be a square network.");
    }
    EXPECT_THROW(gm.compute(network, kvr::GraphID(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Agent, "a"), "none"),
                            "score"),
                 kvr_exception);
}

// Nodes on a line; a NaN position is a node without coordinates.
struct LineDistances : kvr::DyadFunction {
    explicit LineDistances(std::vector<double> p) : positions(std::move(p)) {}
    bool get(int i, int j, double& d) const override
    {
        d = -1;
        if (std::isnan(positions[i]) || std::isnan(positions[j])) return false;
        d = std::fabs(positions[i] - positions[j]);
        return true;
    }
    std::vector<double> positions;
};

// Positions 0, 1, 3 and values 1, 2, 4: weights 1, 1/3, 1/2; mean 7/3,
// var 14/9, S = 11/3, M = -31/27, G = 12 -> I = -31/154, C = 54/77.
TEST(DistanceWeighted, MoranGearyAndLocalMoran)
{
    const LineDistances line({0, 1, 3});
    for (bool useDouble : {false, true}) {
        SCOPED_TRACE(useDouble ? "double" : "float");
        float moranI = 0, gearyC = 0;
        std::vector<float> local;
        if (useDouble) {
            const std::vector<double> x = {1, 2, 4};
            velk::utils::computeMoranGeary(line, x, moranI, gearyC);
            velk::utils::localMoranI(line, x, local);
        } else {
            const std::vector<float> x = {1, 2, 4};
            velk::utils::computeMoranGeary(line, x, moranI, gearyC);
            velk::utils::localMoranI(line, x, local);
        }
        EXPECT_NEAR(moranI, -31.0 / 154, 1e-6);
        EXPECT_NEAR(gearyC, 54.0 / 77, 1e-6);
        ASSERT_EQ(local.size(), 3u);
        EXPECT_NEAR(local[0], -4.0 / 21, 1e-6);  // (-4/3)(1(-1/3) + (1/3)(5/3)) / (14/9)
    }

    // Two nodes at one place get weight 0: only the other pairs count.
    float moranI = 0, gearyC = 0;
    velk::utils::computeMoranGeary(LineDistances({0, 0}), std::vector<float>{1, 3}, moranI, gearyC);
    EXPECT_EQ(moranI, 0.0f);
    EXPECT_EQ(gearyC, 0.0f);
}

TEST(DistanceWeighted, BinnedVariogramAndCorrelogram)
{
    // dmax = 3, 5 bins of width 0.8: distance 1 -> bin 1, 2 -> bin 2,
    // 3 -> bin 3. A fourth node without coordinates takes no part.
    const LineDistances line({0, 1, 3, std::nan("")});
    std::vector<float> out;
    float width = 0;
    velk::utils::binnedNodeVariogram(line, std::vector<float>{1, 2, 4, 100}, 5, false, out, width);
    EXPECT_FLOAT_EQ(width, 0.8f);
    EXPECT_EQ(out, (std::vector<float>{0, 1, 4, 9, 0}));

    // Correlogram over the three located nodes: products of deviations
    // (4/9, -5/9, -20/9) over var 14/9.
    velk::utils::binnedNodeVariogram(LineDistances({0, 1, 3}), std::vector<double>{1, 2, 4}, 5, true, out, width);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_NEAR(out[1], 2.0 / 7, 1e-6);
    EXPECT_NEAR(out[2], -5.0 / 14, 1e-6);
    EXPECT_NEAR(out[3], -10.0 / 7, 1e-6);

    velk::utils::binnedNodeVariogram(line, std::vector<float>{1, 2, 4, 100}, 10, true, out, width);
    EXPECT_EQ(out.size(), 10u);

    velk::utils::binnedNodeVariogram(line, std::vector<float>{1, 2, 4, 100}, 0, false, out, width);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(width, 0.0f);
}

// The same distances handed out as table rows (NaN where there is none):
// every statistic is the one the per-pair function gives, bit for bit.
struct TabledLineDistances : LineDistances {
    explicit TabledLineDistances(std::vector<double> p) : LineDistances(std::move(p))
    {
        const int n = static_cast<int>(positions.size());
        table.assign(static_cast<std::size_t>(n * n), std::nan(""));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double d = 0;
                if (LineDistances::get(i, j, d)) table[static_cast<std::size_t>(i * n + j)] = d;
            }
    }
    const double* tableRow(int i, int columns) const override
    {
        const int n = static_cast<int>(positions.size());
        return columns <= n ? table.data() + static_cast<std::size_t>(i * n) : nullptr;
    }
    std::vector<double> table;
};

TEST(DistanceWeighted, TableRowsGiveThePerPairResults)
{
    // Shuffled places with repeats (distance 0) and nodes without one.
    std::vector<double> positions;
    std::vector<float> x;
    for (int i = 0; i < 40; ++i) {
        positions.push_back(i % 9 == 4 ? std::nan("") : static_cast<double>((i * 7919) % 23) * 0.37);
        x.push_back(static_cast<float>((i * 31) % 17) - 5.5f);
    }
    const LineDistances plain(positions);
    const TabledLineDistances tabled(positions);
    ASSERT_NE(tabled.tableRow(0, 40), nullptr);
    const auto bits = [](float v) {
        std::uint32_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    float moranA = 0, gearyA = 0, moranB = 0, gearyB = 0;
    velk::utils::computeMoranGeary(plain, x, moranA, gearyA);
    velk::utils::computeMoranGeary(tabled, x, moranB, gearyB);
    EXPECT_NE(moranA, 0.0f);
    EXPECT_EQ(bits(moranA), bits(moranB));
    EXPECT_EQ(bits(gearyA), bits(gearyB));
    std::vector<float> localA, localB;
    velk::utils::localMoranI(plain, x, localA);
    velk::utils::localMoranI(tabled, x, localB);
    ASSERT_EQ(localA.size(), localB.size());
    for (std::size_t i = 0; i < localA.size(); ++i) EXPECT_EQ(bits(localA[i]), bits(localB[i])) << i;
    for (bool correlogram : {false, true}) {
        std::vector<float> binsA, binsB;
        float widthA = 0, widthB = 0;
        velk::utils::binnedNodeVariogram(plain, x, 10, correlogram, binsA, widthA);
        velk::utils::binnedNodeVariogram(tabled, x, 10, correlogram, binsB, widthB);
        EXPECT_EQ(bits(widthA), bits(widthB));
        ASSERT_EQ(binsA.size(), binsB.size());
        for (std::size_t b = 0; b < binsA.size(); ++b) EXPECT_EQ(bits(binsA[b]), bits(binsB[b])) << b;
    }
}

}  // namespace
