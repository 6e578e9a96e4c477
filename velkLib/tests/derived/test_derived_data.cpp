// The derived-data toolkit on small hand-worked matrices: the expected
// cells are worked out by hand in the comments beside each case.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "derived_test_support.h"
#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_matrix_eigen.h"
#include "velk/netcache/net_cache.h"

using namespace derived_test;
using namespace velk::derived_data;

namespace {

const kvr::NodeSetID ARTICLE(kvr::Resource, "Article");
const kvr::NodeSetID AUTHOR(kvr::Agent, "Author");
const kvr::GraphID ARTICLE_AUTHOR(ARTICLE, AUTHOR, "Article x Author");
const kvr::GraphID CO_AUTHORSHIP(AUTHOR, AUTHOR, "Co-Authorship");

// Authors 1 and 2 wrote article 1, author 1 wrote article 2.
Network writtenBy(float a11 = 1, float a12 = 1, float a21 = 1)
{
    Network net;
    addGraph(net, ARTICLE_AUTHOR, 2, 2, {{0, 0, a11}, {0, 1, a12}, {1, 0, a21}});
    return net;
}

}  // namespace

TEST(DerivedData, CreateGraphIdNamesByNodeSetsOrName)
{
    const kvr::NodeSetID commenter(kvr::Agent, "Commenter");
    const kvr::NodeSetID video(kvr::Resource, "Video");
    const kvr::GraphID plain = velk::createGraphId(commenter, video, "");
    EXPECT_EQ(std::string(plain.id), "Commenter x Video");
    EXPECT_EQ(std::string(plain.type.source.id), "Commenter");
    EXPECT_EQ(std::string(plain.type.target.id), "Video");
    EXPECT_EQ(std::string(velk::createGraphId(commenter, video, "Co-Authorship").id), "Co-Authorship");
}

TEST(DerivedData, FoldTransposeCountsSharedRows)
{
    struct Case {
        const char* name;
        FoldOptions options;
        Cells expected;
        bool loops;  // self-loops allowed: only with a diagonal left
    };
    // Pᵀ·P of [[1 1] [1 0]]: (0,0)=2, (0,1)=(1,0)=1, (1,1)=1.
    const std::vector<Case> cases = {
        {"transpose, no diagonal", {true, false, true}, {{{0, 1}, 1}, {{1, 0}, 1}}, false},
        {"transpose, diagonal kept",
         {true, false, false},
         {{{0, 0}, 2}, {{0, 1}, 1}, {{1, 0}, 1}, {{1, 1}, 1}},
         true},
        // Without transpose the rows fold: P·Pᵀ = (0,0)=2, (0,1)=(1,0)=1, (1,1)=1 as well.
        {"rows, no diagonal", {false, false, true}, {{{0, 1}, 1}, {{1, 0}, 1}}, false},
    };
    for (const Case& c : cases) {
        Network net = writtenBy();
        const kvr::GraphID target = c.options.transpose ? CO_AUTHORSHIP
                                                        : kvr::GraphID(ARTICLE, ARTICLE, "Co-Citation");
        MeasureGraph<Network> request(net, target);
        ASSERT_TRUE(request.canCreate()) << c.name;
        EXPECT_TRUE(fold(net, ARTICLE_AUTHOR, c.options, request)) << c.name;
        const Graph* g = findGraph(net, target);
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_EQ(g->rows(), 2) << c.name;
        EXPECT_EQ(cellsOf(*g), c.expected) << c.name;
        EXPECT_EQ(g->matrixProperties.diagonal, c.loops) << c.name;
    }
}

TEST(DerivedData, FoldBinarizeAndFlags)
{
    // Values 3 and 0.5 in article 1, 1 in article 2.
    {
        // Binarised: as in the unit case, (0,0)=2, (0,1)=(1,0)=1, (1,1)=1.
        Network net = writtenBy(3, 0.5f, 1);
        MeasureGraph<Network> request(net, CO_AUTHORSHIP);
        EXPECT_TRUE(fold(net, ARTICLE_AUTHOR, {true, true, false}, request));
        EXPECT_EQ(cellsOf(*findGraph(net, CO_AUTHORSHIP)),
                  (Cells{{{0, 0}, 2}, {{0, 1}, 1}, {{1, 0}, 1}, {{1, 1}, 1}}));
        // The source itself is not changed.
        EXPECT_EQ(findGraph(net, ARTICLE_AUTHOR)->getEdgeValue(0, 0), 3.0f);
    }
    {
        // Marked binary: the values are used as they are: (0,0)=3·3+1·1=10,
        // (0,1)=3·0.5=1.5, (1,1)=0.25.
        Network net = writtenBy(3, 0.5f, 1);
        net.getGraph(ARTICLE_AUTHOR, true)->matrixProperties.binary = true;
        MeasureGraph<Network> request(net, CO_AUTHORSHIP);
        EXPECT_TRUE(fold(net, ARTICLE_AUTHOR, {true, true, false}, request));
        EXPECT_EQ(cellsOf(*findGraph(net, CO_AUTHORSHIP)),
                  (Cells{{{0, 0}, 10}, {{0, 1}, 1.5f}, {{1, 0}, 1.5f}, {{1, 1}, 0.25f}}));
    }
    {
        // Marked undirected: not transposed. Stored [[0 1] [0 0]]: P·Pᵀ has
        // only (0,0)=1 (Pᵀ·P would have only (1,1)).
        Network net;
        const kvr::GraphID square(AUTHOR, AUTHOR, "Knows");
        addGraph(net, square, 2, 2, {{0, 1, 1}}).matrixProperties.symmetric = true;
        MeasureGraph<Network> request(net, CO_AUTHORSHIP);
        EXPECT_TRUE(fold(net, square, {true, false, false}, request));
        EXPECT_EQ(cellsOf(*findGraph(net, CO_AUTHORSHIP)), (Cells{{{0, 0}, 1}}));
    }
    {
        // A two-mode graph marked undirected is turned all the same: three
        // articles by two authors, articles 1 and 2 by both, article 3 by
        // author 2. Pᵀ·P: (0,0)=2, (0,1)=(1,0)=2, (1,1)=3; P·Pᵀ would be
        // 3 x 3 and fit no author graph.
        Network net;
        addGraph(net, ARTICLE_AUTHOR, 3, 2, {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 1, 1}})
            .matrixProperties.symmetric = true;
        MeasureGraph<Network> request(net, CO_AUTHORSHIP);
        EXPECT_TRUE(fold(net, ARTICLE_AUTHOR, {true, false, false}, request));
        EXPECT_EQ(cellsOf(*findGraph(net, CO_AUTHORSHIP)),
                  (Cells{{{0, 0}, 2}, {{0, 1}, 2}, {{1, 0}, 2}, {{1, 1}, 3}}));
    }
}

TEST(DerivedData, FoldRefusals)
{
    // Missing source: false, nothing added.
    Network net = writtenBy();
    const std::size_t graphs = net.graphs.size();
    MeasureGraph<Network> missing(net, CO_AUTHORSHIP);
    EXPECT_FALSE(fold(net, kvr::GraphID(ARTICLE, AUTHOR, "nope"), {true, false, true}, missing));
    EXPECT_EQ(net.graphs.size(), graphs);

    // Derived graph present: false, left as it was.
    addGraph(net, CO_AUTHORSHIP, 2, 2, {{1, 1, 7}});
    MeasureGraph<Network> present(net, CO_AUTHORSHIP);
    EXPECT_FALSE(present.canCreate());
    EXPECT_FALSE(fold(net, ARTICLE_AUTHOR, {true, false, true}, present));
    EXPECT_EQ(cellsOf(*findGraph(net, CO_AUTHORSHIP)), (Cells{{{1, 1}, 7}}));
    EXPECT_EQ(net.graphs.size(), graphs + 1);

    // A refused product leaves the derived graph, empty: an article set of
    // no nodes gives a 0 x 2 source.
    Network empty;
    addGraph(empty, ARTICLE_AUTHOR, 0, 2, {});
    MeasureGraph<Network> request(empty, CO_AUTHORSHIP);
    EXPECT_FALSE(fold(empty, ARTICLE_AUTHOR, {true, false, true}, request));
    const Graph* g = findGraph(empty, CO_AUTHORSHIP);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(cellsOf(*g).empty());
    // Nothing on its diagonal, so no self-loop allowed, even when asked to
    // keep the diagonal.
    EXPECT_FALSE(g->matrixProperties.diagonal);
    Network kept;
    addGraph(kept, ARTICLE_AUTHOR, 0, 2, {});
    MeasureGraph<Network> keep(kept, CO_AUTHORSHIP);
    EXPECT_FALSE(fold(kept, ARTICLE_AUTHOR, {true, false, false}, keep));
    EXPECT_FALSE(findGraph(kept, CO_AUTHORSHIP)->matrixProperties.diagonal);
}

TEST(DerivedData, MultiplyAndTranspose1)
{
    const kvr::NodeSetID X(kvr::Agent, "X"), Y(kvr::Task, "Y"), Z(kvr::Resource, "Z"), V(kvr::Event, "V");
    const kvr::GraphID A(X, Y, "A"), B(Y, Z, "B"), C(V, Y, "C");
    Network net;
    // A 2x3 = [[1 2 0] [0 0 3]], B 3x4 = [[1 0 0 1] [0 1 0 0] [0 0 2 0]].
    addGraph(net, A, 2, 3, {{0, 0, 1}, {0, 1, 2}, {1, 2, 3}});
    addGraph(net, B, 3, 4, {{0, 0, 1}, {0, 3, 1}, {1, 1, 1}, {2, 2, 2}});
    addGraph(net, C, 3, 3, {{0, 0, 1}});

    // One input missing: nothing created.
    const kvr::GraphID AB(X, Z, "A x B");
    MeasureGraph<Network> missing(net, AB);
    EXPECT_FALSE(multiply(net, A, kvr::GraphID(Y, Z, "nope"), missing));
    EXPECT_EQ(findGraph(net, AB), nullptr);

    // A·B = [[1 2 0 1] [0 0 6 0]], 2 x 4.
    MeasureGraph<Network> request(net, AB);
    EXPECT_TRUE(multiply(net, A, B, request));
    const Graph* ab = findGraph(net, AB);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->rows(), 2);
    EXPECT_EQ(ab->cols(), 4);
    EXPECT_EQ(cellsOf(*ab), (Cells{{{0, 0}, 1}, {{0, 1}, 2}, {{0, 3}, 1}, {{1, 2}, 6}}));

    // Graph form: Aᵀ·A = [[1 2 0] [2 4 0] [0 0 9]] into a graph at hand.
    Graph out;
    EXPECT_TRUE(multiply_transpose1(net, A, A, out));
    EXPECT_EQ(cellsOf(out), (Cells{{{0, 0}, 1}, {{0, 1}, 2}, {{1, 0}, 2}, {{1, 1}, 4}, {{2, 2}, 9}}));

    // Different row counts: an empty derived graph and false.
    const kvr::GraphID AtC(Y, Y, "At x C");
    MeasureGraph<Network> refused(net, AtC);
    EXPECT_FALSE(multiply_transpose1(net, A, C, refused));
    const Graph* atc = findGraph(net, AtC);
    ASSERT_NE(atc, nullptr);
    EXPECT_TRUE(cellsOf(*atc).empty());

    // A product that fits its operands but not the derived graph's node sets
    // (X x V is 2 x 3, A·B is 2 x 4) is refused: the graph keeps its size.
    const kvr::GraphID wrongShape(X, V, "A x B over V");
    MeasureGraph<Network> wrong(net, wrongShape);
    EXPECT_FALSE(multiply(net, A, B, wrong));
    const Graph* w = findGraph(net, wrongShape);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cols(), 3);
    EXPECT_TRUE(cellsOf(*w).empty());
}

namespace {

// A random rows x cols graph, about one cell in `keepOneIn` stored (a
// third by default), with values whose sums round differently in another
// order (1e7 beside 0.1), signed zeros and stored zeros.
Graph randomGraph(std::mt19937& rng, int rows, int cols, int keepOneIn = 3)
{
    static const float values[] = {0.1f, -0.7f, 3.3f, 1e7f, -1e-3f, 0.0f, -0.0f, 2.5f, -1e7f, 0.3f};
    std::uniform_int_distribution<int> pick(0, 9), keep(0, keepOneIn - 1);
    Graph g;
    g.edges.resize(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (keep(rng) == 0) g.edges.row(r).append(c, values[pick(rng)]);
    return g;
}

// Every stored entry with its column and the bits of its value, row by row.
std::vector<std::vector<std::pair<int, std::uint32_t>>> storedBits(const Graph& g)
{
    std::vector<std::vector<std::pair<int, std::uint32_t>>> rows(static_cast<std::size_t>(g.rows()));
    for (int r = 0; r < g.rows(); ++r) {
        const auto& row = g.edges.row(r);
        for (std::size_t p = 0; p < row.size(); ++p) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &row.value(p), sizeof bits);
            rows[static_cast<std::size_t>(r)].emplace_back(row.index(p), bits);
        }
    }
    return rows;
}

}  // namespace

// The products keep the sums of the sparse algebra routines bit for bit:
// the same stored entries (zeros included) and each value summed in the
// same order, checked against those routines on random operands.
TEST(DerivedData, ProductsMatchTheSparseAlgebraBitForBit)
{
    using sparse_matrix::EigenSparse;
    std::mt19937 rng(7);
    const Graph a = randomGraph(rng, 40, 30);   // 40 x 30
    const Graph b = randomGraph(rng, 30, 35);   // 30 x 35: A·B
    const Graph c = randomGraph(rng, 40, 25);   // 40 x 25: Aᵀ·C
    const Graph d = randomGraph(rng, 20, 30);   // 20 x 30: A·Dᵀ
    // Rows of few products over many columns, and of many over more
    // columns than one word of marks per 64 words holds (9000).
    const Graph sparse = randomGraph(rng, 40, 30, 15);    // 40 x 30, 2 a row
    const Graph wide = randomGraph(rng, 30, 9000, 1500);  // 30 x 9000, 6 a row
    // Few entries a row: Tᵀ·X has fewer products than twice the operands'
    // entries, the case where they are laid out by output row first.
    const Graph thin = randomGraph(rng, 40, 30, 60);  // 40 x 30, 0.5 a row
    EigenSparse<float> ea, eb, ec, ed, es, ew, et;
    sparse_matrix::toEigen(a, ea);
    sparse_matrix::toEigen(b, eb);
    sparse_matrix::toEigen(c, ec);
    sparse_matrix::toEigen(d, ed);
    sparse_matrix::toEigen(sparse, es);
    sparse_matrix::toEigen(wide, ew);
    sparse_matrix::toEigen(thin, et);
    struct Case {
        const char* name;
        bool (*ours)(const Graph&, const Graph&, Graph&);
        const Graph& left;
        const Graph& right;
        bool (*reference)(const EigenSparse<float>&, const EigenSparse<float>&, EigenSparse<float>&);
        const EigenSparse<float>& eLeft;
        const EigenSparse<float>& eRight;
    };
    const auto ab = [](const EigenSparse<float>& x, const EigenSparse<float>& y, EigenSparse<float>& z) {
        return matrix::eigen_multiply(1.0f, x, y, z);
    };
    const std::vector<Case> cases = {
        {"A·B", multiplyGraphs, a, b, ab, ea, eb},
        {"Aᵀ·C", multiplyTranspose1Graphs, a, c, matrix::eigen_multiply_transpose1, ea, ec},
        {"Aᵀ·A", multiplyTranspose1Graphs, a, a, matrix::eigen_multiply_transpose1, ea, ea},
        {"A·Dᵀ", multiplyTranspose2Graphs, a, d, matrix::eigen_multiply_transpose2, ea, ed},
        {"A·Aᵀ", multiplyTranspose2Graphs, a, a, matrix::eigen_multiply_transpose2, ea, ea},
        {"S·W", multiplyGraphs, sparse, wide, ab, es, ew},
        {"A·W", multiplyGraphs, a, wide, ab, ea, ew},
        {"Wᵀ·W", multiplyTranspose1Graphs, wide, wide, matrix::eigen_multiply_transpose1, ew, ew},
        {"Tᵀ·A", multiplyTranspose1Graphs, thin, a, matrix::eigen_multiply_transpose1, et, ea},
        {"Tᵀ·C", multiplyTranspose1Graphs, thin, c, matrix::eigen_multiply_transpose1, et, ec},
    };
    for (const Case& t : cases) {
        Graph ours;
        ASSERT_TRUE(t.ours(t.left, t.right, ours)) << t.name;
        EigenSparse<float> product;
        ASSERT_TRUE(t.reference(t.eLeft, t.eRight, product)) << t.name;
        Graph expected;
        sparse_matrix::fromEigen(product, expected);
        EXPECT_EQ(ours.rows(), expected.rows()) << t.name;
        EXPECT_EQ(ours.cols(), expected.cols()) << t.name;
        EXPECT_EQ(storedBits(ours), storedBits(expected)) << t.name;
    }
    // Operands that do not fit are refused and leave the result as it was.
    Graph untouched = b;
    EXPECT_FALSE(multiplyGraphs(a, c, untouched));            // 30 columns against 40 rows
    EXPECT_FALSE(multiplyTranspose1Graphs(a, b, untouched));  // 40 rows against 30
    EXPECT_FALSE(multiplyTranspose2Graphs(a, c, untouched));  // 30 columns against 25
    EXPECT_EQ(storedBits(untouched), storedBits(b));
}

// fold is the product of the steps its options name, bit for bit: the
// source transposed and dichotomized by "not 0" as asked, P·Pᵀ, then the
// diagonal removed, on a random source with stored and signed zeros and a
// NaN.
TEST(DerivedData, FoldIsItsStepsBitForBit)
{
    std::mt19937 rng(11);
    const kvr::NodeSetID rowsSet(kvr::Resource, "R"), colsSet(kvr::Agent, "C");
    const kvr::GraphID sourceId(rowsSet, colsSet, "R x C");
    Graph source = randomGraph(rng, 40, 25);
    source.setEdge(3, 4, std::numeric_limits<float>::quiet_NaN());
    for (int k = 0; k < 8; ++k) {
        const FoldOptions options{(k & 1) != 0, (k & 2) != 0, (k & 4) != 0};
        const std::string name = "transpose " + std::to_string(options.transpose) + " binarize " +
                                 std::to_string(options.binarize) + " removeDiagonal " +
                                 std::to_string(options.removeDiagonal);
        Network net;
        net.addGraph(sourceId, source);
        const kvr::NodeSetID& folded = options.transpose ? colsSet : rowsSet;
        const kvr::GraphID target(folded, folded, "Folded");
        MeasureGraph<Network> request(net, target);
        ASSERT_TRUE(fold(net, sourceId, options, request)) << name;

        Graph p;
        if (options.transpose)
            kvr::graphalgs::transpose(source, p);
        else
            p = source;
        if (options.binarize) kvr::graphalgs::dichotomize(p, kvr::graphalgs::NOT_EQUALS, 0.0f);
        Graph expected;
        ASSERT_TRUE(multiplyTranspose2Graphs(p, p, expected)) << name;
        if (options.removeDiagonal) kvr::graphalgs::removeDiagonal(expected);
        const Graph& ours = *findGraph(net, target);
        EXPECT_EQ(ours.rows(), expected.rows()) << name;
        EXPECT_EQ(storedBits(ours), storedBits(expected)) << name;
    }
}

TEST(DerivedData, RequestCreatesMissingNodeSets)
{
    Network net;
    const kvr::NodeSetID a(kvr::Agent, "A"), b(kvr::Task, "B");
    net.addNodeSet(a, 3);
    const kvr::GraphID id(a, b, "A x B");
    MeasureGraph<Network> request(net, id);
    EXPECT_FALSE(request.canCreate());  // B is missing
    Graph& g = request.create();
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.cols(), 0);
    const CNodeSet* added = findNodeSet(net, b);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->nodeIds.empty());
    EXPECT_TRUE(added->id.type == kvr::Task);
    EXPECT_THROW(request.create(), kvr_exception);  // the graph exists now
}

TEST(DerivedData, DegreeAttributeSumsRowsOrColumns)
{
    const kvr::NodeSetID tweet(kvr::Event, "Tweet"), hashtag(kvr::Knowledge, "Hashtag"), agent(kvr::Agent, "Agent");
    const kvr::GraphID th(tweet, hashtag, "Tweet x Hashtag");
    Network net;
    // [[1 2] [0 3] [4 0]]: column sums 5 5, row sums 3 3 4.
    addGraph(net, th, 3, 2, {{0, 0, 1}, {0, 1, 2}, {1, 1, 3}, {2, 0, 4}});
    std::vector<float> values;
    const velk::DerivedAttributeInfo uses(hashtag, "USAGE_COUNT", AttributeType::NUMBER, true);
    EXPECT_TRUE(createDegreeAttribute(net, th, true, kvr::graphmeasures::DEGREE_COLUMN, uses, values));
    EXPECT_EQ(values, (std::vector<float>{5, 5}));
    const velk::DerivedAttributeInfo perTweet(tweet, "TAGS", AttributeType::NUMBER, true);
    EXPECT_TRUE(createDegreeAttribute(net, th, true, kvr::graphmeasures::DEGREE_ROW, perTweet, values));
    EXPECT_EQ(values, (std::vector<float>{3, 3, 4}));
    // Unweighted: counts.
    EXPECT_TRUE(createDegreeAttribute(net, th, false, kvr::graphmeasures::DEGREE_ROW, perTweet, values));
    EXPECT_EQ(values, (std::vector<float>{2, 1, 1}));

    EXPECT_FALSE(createDegreeAttribute(net, kvr::GraphID(tweet, hashtag, "none"), true,
                                       kvr::graphmeasures::DEGREE_COLUMN, uses, values));
    const velk::DerivedAttributeInfo onAgent(agent, "USAGE_COUNT", AttributeType::NUMBER, true);
    try {
        createDegreeAttribute(net, th, true, kvr::graphmeasures::DEGREE_COLUMN, onAgent, values);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "createDegreeAttribute: graph nodeset must match attribute nodeset.");
    }
}

TEST(DerivedData, OutputAttributeOnNetwork)
{
    const kvr::NodeSetID agent(kvr::Agent, "Agent");
    const velk::DerivedAttributeInfo info(agent, "TWEET_COUNT", AttributeType::NUMBER, true);
    Network net;

    // No node set: neither exists nor can be created, and nothing is stored.
    OutputAttribute<Network> request(net, info);
    EXPECT_FALSE(request.exists());
    EXPECT_FALSE(request.canCreate());
    EXPECT_FALSE(OutputAttributeCreator<Network>()(net, info, {1, 2}));
    removeAttribute(net, info);  // nothing to do

    // A column of that name without values: creatable.
    auto nodeSet = net.addNodeSet(agent, 3);
    nodeSet->nodeAttributes.getOrCreate(AttributeInfo("TWEET_COUNT", AttributeType::NUMBER, true));
    EXPECT_FALSE(request.exists());
    EXPECT_TRUE(request.canCreate());

    // Wrong length: refused with the node set's message.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(OutputAttributeCreator<Network>()(net, info, {1, 2}));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot assign attribute vector: wrong size"),
              std::string::npos);

    EXPECT_TRUE(request.create({4, 5, 6}));
    EXPECT_TRUE(request.exists());
    EXPECT_FALSE(request.canCreate());
    float v = 0;
    EXPECT_TRUE(nodeSet->nodeAttributes.find("tweet_count")->second.getNumberValue(2, v));
    EXPECT_EQ(v, 6.0f);

    removeAttribute(net, info);
    EXPECT_EQ(nodeSet->nodeAttributes.find("TWEET_COUNT"), nodeSet->nodeAttributes.end());
    EXPECT_TRUE(request.canCreate());
}

TEST(DerivedData, ToolkitOnCache)
{
    // The same requests through INetCache: products, missing node sets and
    // attributes go to the cache's network.
    const kvr::NodeSetID X(kvr::Agent, "X"), Y(kvr::Task, "Y"), Z(kvr::Resource, "Z");
    const kvr::GraphID A(X, Y, "A"), AtA(Y, Y, "AtA");
    Network net;
    addGraph(net, A, 2, 3, {{0, 0, 1}, {0, 1, 2}, {1, 2, 3}});
    CNetCache cache(catalogue(), net);
    INetCache& target = cache;

    MeasureGraph<INetCache> request(target, AtA);
    EXPECT_TRUE(multiply_transpose1(target, A, A, request));
    const Graph* g = findGraph(target, AtA);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(cellsOf(*g), (Cells{{{0, 0}, 1}, {{0, 1}, 2}, {{1, 0}, 2}, {{1, 1}, 4}, {{2, 2}, 9}}));

    const kvr::GraphID XZ(X, Z, "X x Z");
    MeasureGraph<INetCache> toZ(target, XZ);
    toZ.create();
    EXPECT_NE(findNodeSet(target, Z), nullptr);

    const velk::DerivedAttributeInfo info(Y, "SUM", AttributeType::NUMBER, true);
    OutputAttribute<INetCache> attribute(target, info);
    EXPECT_TRUE(attribute.canCreate());
    std::vector<float> values;
    EXPECT_TRUE(createDegreeAttribute(target, A, true, kvr::graphmeasures::DEGREE_COLUMN, info, values));
    EXPECT_TRUE(attribute.create(values));  // column sums 1 2 3
    EXPECT_TRUE(attribute.exists());
    float v = 0;
    EXPECT_TRUE(cache.net().getNodeSet(Y, true)->nodeAttributes.find("SUM")->second.getNumberValue(1, v));
    EXPECT_EQ(v, 2.0f);
}
