// The citation derived graphs on hand-made and random article networks,
// through the network interface (IDeriveNetData) and the cache interface
// (IDeriveNetCacheData on a CNetCache). The random cases are checked against
// scipy.sparse products run at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "derived_test_support.h"
#include "test_support/python_runner.h"
#include "kelvra/streams/out_stream.h"
#include "velk/derived/data_schema_citation.h"
#include "velk/netcache/net_cache.h"

using namespace derived_test;
namespace cit = velk::reports::citation;

namespace {

// One input graph as plain data. The same edge list fills the tested network (citNetwork) and the
// Python script (citReference), so the two sides cannot start from different data.
struct CitInput {
    // Points at a library constant and owns nothing. It is dereferenced when the network is built.
    const kvr::GraphID* id;
    const char* letter;  // the name in the reference script
    // Columns of the graph. The row count is not stored because the inputs here all have one row
    // per article.
    int cols;
    std::vector<Edge> edges;
};

struct CitSizes {
    int articles;
    int authors;
    int topics;
    int venues;
};

// Decides for each cell once whether it holds an edge, so no (row, col) pair occurs twice. That
// matters because scipy adds up duplicate entries when it builds a matrix from triples.
std::vector<CitInput> citRandomInputs(const CitSizes& s, unsigned seed)
{
    // Values are the whole numbers 1 to 3 so that the products stay exact in float and can be
    // compared without a tolerance. For 20 articles, the largest possible cell of the double
    // product is 20 * 20 * 27 = 10800, far below the 2^24 up to which float holds whole numbers
    // exactly.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(1, 3);
    // The short names become Python variables in citReference, whose formulas use AA, AT, AJ and
    // AC literally. Renaming one here breaks the script.
    std::vector<CitInput> inputs = {{&cit::GraphId::ARTICLE_AUTHOR, "AA", s.authors, {}},
                                    {&cit::GraphId::ARTICLE_TOPIC, "AT", s.topics, {}},
                                    {&cit::GraphId::ARTICLE_JOURNAL, "AJ", s.venues, {}},
                                    {&cit::GraphId::ARTICLE_CITATION, "AC", s.articles, {}}};
    for (CitInput& input : inputs) {
        // Wrapping the literal in std::string compares the text; comparing two char pointers would
        // compare addresses.
        std::bernoulli_distribution linked(input.letter == std::string("AJ") ? 0.3 : 0.25);
        for (int r = 0; r < s.articles; ++r)
            for (int c = 0; c < input.cols; ++c)
                if (linked(rng)) input.edges.push_back({r, c, static_cast<float>(value(rng))});
    }
    return inputs;
}

// Builds the input network for the random cases. The graphs share the article set as rows, so row
// r means the same article in each of them, which the products rely on.
Network citNetwork(const CitSizes& s, const std::vector<CitInput>& inputs)
{
    Network net;
    net.addNodeSet(cit::NodesetId::ARTICLE, s.articles);
    net.addNodeSet(cit::NodesetId::AUTHOR, s.authors);
    net.addNodeSet(cit::NodesetId::TOPIC, s.topics);
    net.addNodeSet(cit::NodesetId::JOURNAL, s.venues);
    for (const CitInput& input : inputs) addGraph(net, *input.id, s.articles, input.cols, input.edges);
    return net;
}

// The seven products by their definitions, dense row-major, as "g1".."g7".
std::map<std::string, std::vector<double>> citReference(const CitSizes& s, const std::vector<CitInput>& inputs)
{
    // The script has three parts: helper functions, one assignment per input matrix, then the
    // products and their printout. The inputs must be written before the products that use them.
    std::ostringstream script;
    // nodiag goes through the LIL format because changing the structure of a CSR matrix is costly
    // and makes scipy warn.
    script << "import numpy as np\nimport scipy.sparse as sp\n"
              "def m(r, c, edges):\n"
              "    rows = [e[0] for e in edges]; cols = [e[1] for e in edges]; vals = [e[2] for e in edges]\n"
              "    return sp.csr_matrix((vals, (rows, cols)), shape=(r, c), dtype=float)\n"
              "def nodiag(x):\n"
              "    x = x.tolil(); x.setdiag(0); return x.tocsr()\n";
    for (const CitInput& input : inputs) {
        // Writes for instance "AA = m(12, 7, [(0, 1, 2), (3, 0, 1), ])". Python accepts the
        // trailing comma, so the last edge needs no special handling, and an empty list gives an
        // all-zero matrix of the right shape.
        script << input.letter << " = m(" << s.articles << ", " << input.cols << ", [";
        for (const Edge& e : input.edges) script << "(" << e.row << ", " << e.col << ", " << e.value << "), ";
        script << "])\n";
    }
    // The order of g has to match getDerivedGraphIds, since the random test pairs "g1" with the
    // first id and so on. B keeps only whether an author published in a venue: an author with 2
    // articles in venue 0 and 1 in venue 1 has the AUJ row (2, 1) but the B row (1, 1), and so
    // adds 1 to that venue pair, not 2. The two citation products keep their diagonal.
    script << "AUJ = AA.T @ AJ\n"
              "B = (AUJ != 0).astype(float)\n"
              "g = [nodiag(AA.T @ AA), AA.T @ AT, AUJ, nodiag(AT.T @ AT), nodiag(B.T @ B),\n"
              "     (AA.T @ AC) @ AA, (AJ.T @ AC) @ AJ]\n"
              "for k, x in enumerate(g):\n"
              "    print('g%d' % (k + 1), ' '.join(repr(float(v)) for v in x.toarray().flatten()))\n";
    // Each printed line is a key followed by the matrix values row by row, the same layout that
    // denseOf produces.
    return test_support::parseKeyedNumbers(test_support::runPython(script.str()));
}

// Selects the interface that does the deriving. Tests loop over both values to require the same
// result from each.
enum class CitTarget { network, cache };

// Derives the graphs of the schema through the chosen interface and returns the resulting network,
// leaving the input as it was. The answer is written only for the cache, so on the network path
// the caller's variable keeps its earlier value.
Network citDeriveAll(CitTarget target, const Network& input, bool* answer = nullptr)
{
    cit::DeriveNetData derive;
    if (target == CitTarget::network) {
        Network net = input;
        IDeriveNetData& schema = derive;
        // The order of the ids matters: the venue co-authorship needs "Author x Publication Venue"
        // to be in the network already, and that id comes earlier in the list.
        for (const kvr::GraphID& id : schema.getDerivedGraphIds()) schema.createOrReplaceDerivedGraph(net, id);
        return net;
    }
    // The cache lives only until this function returns, which is why the result is handed back by
    // value.
    CNetCache cache(catalogue(), input);
    IDeriveNetCacheData& schema = derive;
    const bool ok = schema.createDerivedData(cache);
    if (answer != nullptr) *answer = ok;
    return cache.net();
}

// Returns null when the network has no such graph. The pointer refers into the given network, so
// that network must outlive it; do not pass a temporary and keep the result.
const Graph* citGraphOf(const Network& net, const kvr::GraphID& id)
{
    const auto it = net.getGraph(id, false);
    return it == net.graphs.end() ? nullptr : &*it;
}

// Authors 0 and 1 wrote article 0, author 0 also wrote article 1, article 0
// cites article 1. Author 2 published twice in venue 0 (articles 2, 3) and
// once in venue 1 (article 4).
Network citHandMade()
{
    Network net;
    net.addNodeSet(cit::NodesetId::ARTICLE, 5);
    net.addNodeSet(cit::NodesetId::AUTHOR, 3);
    net.addNodeSet(cit::NodesetId::TOPIC, 2);
    net.addNodeSet(cit::NodesetId::JOURNAL, 2);
    addGraph(net, cit::GraphId::ARTICLE_AUTHOR, 5, 3, {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {2, 2, 1}, {3, 2, 1}, {4, 2, 1}});
    // Article 0 has topic 0 and article 1 has topic 1. No article has two topics, so the Co-Topic
    // graph of this network has no entries.
    addGraph(net, cit::GraphId::ARTICLE_TOPIC, 5, 2, {{0, 0, 1}, {1, 1, 1}});
    // Articles 0 and 1, the citing and the cited one, have no venue. The venue citation graph is
    // therefore built but has no entries.
    addGraph(net, cit::GraphId::ARTICLE_JOURNAL, 5, 2, {{2, 0, 1}, {3, 0, 1}, {4, 1, 1}});
    addGraph(net, cit::GraphId::ARTICLE_CITATION, 5, 5, {{0, 1, 1}});
    return net;
}

}  // namespace

// Pins the ids, their order and the absence of derived attributes. The order is relied on
// elsewhere: citDeriveAll builds in it and the random test matches the reference products by
// position.
TEST(CitationDerivedData, ListsInBuildOrderWithoutAttributes)
{
    const std::vector<kvr::GraphID> ids = cit::getDerivedGraphIds();
    const std::vector<std::string> expected = {"Co-Authorship",
                                               "Author x Topic",
                                               "Author x Publication Venue",
                                               "Co-Topic",
                                               "Publication Venue x Publication Venue - Co-Authorship",
                                               "Author x Author - Citations",
                                               "Publication Venue x Publication Venue - Citations"};
    // Must stop the test on a mismatch, because the loop below indexes expected with positions
    // from ids.
    ASSERT_EQ(ids.size(), expected.size());
    for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(std::string(ids[k].id), expected[k]);
    EXPECT_EQ(std::string(cit::NodesetId::JOURNAL.type), "location");

    cit::DeriveNetData derive;
    EXPECT_TRUE(derive.getDerivedAttributeInfo().empty());
    Network net = citHandMade();
    // An arbitrary attribute on an existing node set. The schema derives graphs only, so both
    // interfaces must turn it down.
    const velk::DerivedAttributeInfo info(cit::NodesetId::ARTICLE, "X", AttributeType::NUMBER, true);
    EXPECT_FALSE(derive.createOrReplaceDerivedAttribute(net, info));
    CNetCache cache(catalogue(), net);
    // The cast calls the method through the cache interface of the same object that answered the
    // network call above.
    EXPECT_FALSE(static_cast<IDeriveNetCacheData&>(derive).getOrCreateDerivedAttribute(cache, info));
}

// Checks single cells that can be worked out on paper from citHandMade, through both interfaces.
TEST(CitationDerivedData, HandWorkedCells)
{
    for (CitTarget target : {CitTarget::network, CitTarget::cache}) {
        const Network net = citDeriveAll(target, citHandMade());
        // Four inputs plus seven derived graphs. Derived graphs without any entry, such as
        // Co-Topic here, count too.
        ASSERT_EQ(net.graphs.size(), 4u + 7u);
        const Graph& coAuthorship = *citGraphOf(net, cit::DerivedGraphId::CO_AUTHORSHIP);
        // Authors 0 and 1 share article 0, which gives 1 in both directions. Author 0's own count
        // of 2 articles would sit on the diagonal, which is dropped.
        EXPECT_EQ(cellsOf(coAuthorship), (Cells{{{0, 1}, 1}, {{1, 0}, 1}}));
        const Graph& citations = *citGraphOf(net, cit::DerivedGraphId::AUTHOR_CITATIONS);
        // Article 0 cites article 1, which author 0 wrote. Both authors of article 0 therefore
        // cite author 0: cell (0, 0) is a self-citation and is kept, cell (1, 0) is author 1
        // citing author 0.
        EXPECT_EQ(cellsOf(citations), (Cells{{{0, 0}, 1}, {{1, 0}, 1}}));
        // Author 2 published in both venues: counted once however often.
        const Graph& venues = *citGraphOf(net, cit::DerivedGraphId::JOURNAL_CO_AUTHORSHIP);
        EXPECT_EQ(cellsOf(venues), (Cells{{{0, 1}, 1}, {{1, 0}, 1}}));
        // Articles 2 and 3 of author 2 both appeared in venue 0, so this graph counts articles: 1
        // * 1 + 1 * 1 = 2. The reduction to "published there or not" applies only to the venue
        // co-authorship.
        EXPECT_EQ(citGraphOf(net, cit::DerivedGraphId::AUTHOR_JOURNAL)->getEdgeValue(2, 0), 2.0f);
    }
}

// Co-authorship and co-topic from two-mode graphs marked undirected or not,
// with as many articles as authors and with one more: the projections of
// NetworkX's weighted_projected_graph, run at test time (by hand: articles
// 0 by authors 0 1 2, 1 by 0 1, 2 by 3, 3 by 0, and 4 by 2 4 when there are
// five; topics 0 1 of article 0, 0 of 1, 1 2 of 2, 0 1 of 3, 2 of 4).
TEST(CitationDerivedData, TwoModeInputsFoldTheSameWhateverTheirMarking)
{
    // Article 4 is filtered out in the four-article round. Author 4 then has no edges but remains
    // a column, so the result still has five authors.
    const std::vector<Edge> authored = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 0, 1}, {1, 1, 1}, {2, 3, 1}, {3, 0, 1},
                                        {4, 2, 1}, {4, 4, 1}};
    const std::vector<Edge> topics = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {2, 1, 1}, {2, 2, 1}, {3, 0, 1}, {3, 1, 1},
                                      {4, 2, 1}};
    // Returns the expected cells for one two-mode graph. The projection weights a pair by the
    // number of shared articles, which equals the matrix product because the edge values are 1.
    // With four articles, topics 0 and 1 share articles 0 and 3 and get 2, while topics 1 and 2
    // share only article 2 and get 1.
    const auto projection = [](const std::vector<Edge>& edges, int articles, int columns) {
        std::ostringstream script;
        // The prefixes "c" and "a" keep column 0 and article 0 apart as nodes. The columns are
        // added explicitly so that one without edges is still known to the graph when the
        // projection asks for it.
        script << "import networkx as nx\nfrom networkx.algorithms import bipartite\nB = nx.Graph()\n"
               << "cols = ['c%d' % i for i in range(" << columns << ")]\nB.add_nodes_from(cols)\n"
               << "B.add_nodes_from('a%d' % i for i in range(" << articles << "))\nB.add_edges_from([";
        for (const Edge& e : edges)
            if (e.row < articles) script << "('a" << e.row << "', 'c" << e.col << "'), ";
        // The projected graph is undirected, so a pair is printed as (u, v) and as (v, u),
        // matching a symmetric product. It has no self-loops, which matches the dropped diagonal.
        script << "])\nP = bipartite.weighted_projected_graph(B, cols)\n"
                  "for i, u in enumerate(cols):\n"
                  "    for j, v in enumerate(cols):\n"
                  "        if P.has_edge(u, v): print(i, j, P[u][v]['weight'])\n";
        Cells cells;
        std::istringstream lines(test_support::runPython(script.str()));
        // The loop condition reads the two indices and the body reads the weight; reading stops at
        // the end of the output.
        for (int i = 0, j = 0; lines >> i >> j;) lines >> cells[{i, j}];
        return cells;
    };
    // With 5 articles "Article x Author" is 5 x 5, so its shape alone does not tell it from a
    // graph within one node set. With 4 articles it is 4 x 5.
    for (const int articles : {4, 5}) {
        const Cells coAuthors = projection(authored, articles, 5);
        const Cells coTopics = projection(topics, articles, 3);
        for (const bool undirected : {false, true}) {
            SCOPED_TRACE(std::to_string(articles) + (undirected ? " articles, undirected" : " articles, directed"));
            std::vector<Edge> a, t;
            for (const Edge& e : authored)
                if (e.row < articles) a.push_back(e);
            for (const Edge& e : topics)
                if (e.row < articles) t.push_back(e);
            Network net;
            net.addNodeSet(cit::NodesetId::ARTICLE, articles);
            net.addNodeSet(cit::NodesetId::AUTHOR, 5);
            net.addNodeSet(cit::NodesetId::TOPIC, 3);
            // The mark is set after the edges have been added, so the two rounds differ in this
            // flag and not in the edges they were given.
            addGraph(net, cit::GraphId::ARTICLE_AUTHOR, articles, 5, a).matrixProperties.symmetric = undirected;
            addGraph(net, cit::GraphId::ARTICLE_TOPIC, articles, 3, t).matrixProperties.symmetric = undirected;
            for (CitTarget target : {CitTarget::network, CitTarget::cache}) {
                const Network derived = citDeriveAll(target, net);
                const Graph* coAuthorship = citGraphOf(derived, cit::DerivedGraphId::CO_AUTHORSHIP);
                const Graph* coTopic = citGraphOf(derived, cit::DerivedGraphId::TOPIC_TOPIC);
                ASSERT_NE(coAuthorship, nullptr);
                ASSERT_NE(coTopic, nullptr);
                // The expected cells were computed before the loop over the marking, so a directed
                // and an undirected input have to give the same graph.
                EXPECT_EQ(cellsOf(*coAuthorship), coAuthors);
                EXPECT_EQ(cellsOf(*coTopic), coTopics);
            }
        }
    }
}

TEST(CitationDerivedData, RandomNetworksMatchScipyProducts)
{
    // Articles, authors, topics and venues. The four numbers differ within each case, so a product
    // taken with swapped dimensions cannot pass unnoticed.
    const CitSizes sizes[] = {{12, 7, 5, 4}, {20, 9, 6, 3}};
    unsigned seed = 11;
    for (const CitSizes& s : sizes) {
        const std::vector<CitInput> inputs = citRandomInputs(s, seed++);
        // Python runs once per size, and both interfaces are then compared with the same
        // reference.
        const auto expected = citReference(s, inputs);
        ASSERT_EQ(expected.size(), 7u);
        const std::vector<kvr::GraphID> ids = cit::getDerivedGraphIds();
        for (CitTarget target : {CitTarget::network, CitTarget::cache}) {
            // Starts as false so that the check below passes only if the cache path really reports
            // success.
            bool answer = false;
            const Network net = citDeriveAll(target, citNetwork(s, inputs), &answer);
            if (target == CitTarget::cache) {
                EXPECT_TRUE(answer);
            }
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const Graph* g = citGraphOf(net, ids[k]);
                ASSERT_NE(g, nullptr) << ids[k].id;
                // Exact comparison is fine here because the values are small whole numbers.
                // denseOf fills absent cells with 0, so a stored zero and a missing entry count as
                // equal.
                EXPECT_EQ(denseOf(*g), expected.at("g" + std::to_string(k + 1))) << ids[k].id << " seed " << seed;
            }
        }
    }
}

TEST(CitationDerivedData, SecondRunAddsNothingAndClearRemovesAll)
{
    CNetCache cache(catalogue(), citHandMade());
    cit::DeriveNetCacheData derive;
    ASSERT_TRUE(derive.createDerivedData(cache));
    EXPECT_EQ(cache.net().graphs.size(), 11u);
    // A run that finds everything present still answers true, and the graph count must stay at 11.
    EXPECT_TRUE(derive.createDerivedData(cache));
    EXPECT_EQ(cache.net().graphs.size(), 11u);
    const auto position = derive.getOrCreateDerivedGraph(cache, cit::DerivedGraphId::CO_AUTHORSHIP);
    ASSERT_NE(position, cache.endGraphs());
    EXPECT_EQ(std::string(position->id.id), "Co-Authorship");

    Network net = citDeriveAll(CitTarget::network, citHandMade());
    // "Get or create" keeps a present graph as it is.
    net.getGraph(cit::DerivedGraphId::CO_AUTHORSHIP, true)->setEdge(2, 2, 9);
    // The builder drops the diagonal, so it could never produce a 9 at (2, 2). If the value
    // survives the call, the graph was not rebuilt.
    cit::getOrCreateDerivedGraph(net, cit::DerivedGraphId::CO_AUTHORSHIP);
    EXPECT_EQ(citGraphOf(net, cit::DerivedGraphId::CO_AUTHORSHIP)->getEdgeValue(2, 2), 9.0f);
    // Clearing takes away the seven derived graphs and leaves the four inputs.
    cit::DeriveNetData().clearDerivedData(net);
    EXPECT_EQ(net.graphs.size(), 4u);
}

TEST(CitationDerivedData, MissingInputsAndCaseOfIds)
{
    cit::DeriveNetData derive;
    // Without "Author x Publication Venue" the venue co-authorship is not
    // built, even though its own inputs are there.
    Network net = citHandMade();
    // Asks for this one graph directly, without the earlier steps of the build order. The end
    // iterator and the unchanged count of 4 show that the needed graph is not built on the side.
    const auto end = derive.createOrReplaceDerivedGraph(net, cit::DerivedGraphId::JOURNAL_CO_AUTHORSHIP);
    EXPECT_EQ(end, net.graphs.end());
    EXPECT_EQ(net.graphs.size(), 4u);

    // Another case selects the same builder.
    const kvr::GraphID lower{cit::NodesetId::AUTHOR, cit::NodesetId::AUTHOR, "co-authorship"};
    const auto built = derive.createOrReplaceDerivedGraph(net, lower);
    ASSERT_NE(built, net.graphs.end());
    EXPECT_EQ(cellsOf(*built), (Cells{{{0, 1}, 1}, {{1, 0}, 1}}));

    // No citations: neither citation graph; no articles by topic: no topic graphs.
    Network sparse = citHandMade();
    // Both citation graphs need the article citations, and both topic graphs need the articles by
    // topic, so these two removals should take out four of the seven derived graphs.
    sparse.removeGraph(cit::GraphId::ARTICLE_CITATION);
    sparse.removeGraph(cit::GraphId::ARTICLE_TOPIC);
    const Network derived = citDeriveAll(CitTarget::cache, sparse);
    EXPECT_EQ(citGraphOf(derived, cit::DerivedGraphId::AUTHOR_CITATIONS), nullptr);
    EXPECT_EQ(citGraphOf(derived, cit::DerivedGraphId::JOURNAL_CITATIONS), nullptr);
    EXPECT_EQ(citGraphOf(derived, cit::DerivedGraphId::AUTHOR_TOPIC), nullptr);
    EXPECT_EQ(citGraphOf(derived, cit::DerivedGraphId::TOPIC_TOPIC), nullptr);
    // Depends on authors and venues only, by way of "Author x Publication Venue", which the same
    // run builds first.
    EXPECT_NE(citGraphOf(derived, cit::DerivedGraphId::JOURNAL_CO_AUTHORSHIP), nullptr);
}

// The one-mode graphs allow self-loops only where their data has them: the
// folds drop their diagonals, a citation graph keeps self-citations. By
// hand on the hand-made network: author 0 cites their own article (the
// diagonal), author 1 cites author 0; the citing articles have no venue.
TEST(CitationDerivedData, SelfLoopsOnlyWhereTheDataHasThem)
{
    struct Case {
        const kvr::GraphID* id;
        bool loops;
        double density;  // stored links over the cells a link may take
    };
    // The denominators follow from the loops flag. Three authors have 3 * 3 = 9 cells, or 6
    // without the diagonal, and two venues have 2 cells without it. The two co-authorship cells
    // thus give 2 / 6, while the two citation cells, with loops allowed, give 2 / 9.
    const std::vector<Case> cases = {
        {&cit::DerivedGraphId::CO_AUTHORSHIP, false, 2.0 / 6},
        {&cit::DerivedGraphId::TOPIC_TOPIC, false, 0.0},
        {&cit::DerivedGraphId::JOURNAL_CO_AUTHORSHIP, false, 2.0 / 2},
        {&cit::DerivedGraphId::AUTHOR_CITATIONS, true, 2.0 / 9},
        {&cit::DerivedGraphId::JOURNAL_CITATIONS, false, 0.0},
    };
    for (CitTarget target : {CitTarget::network, CitTarget::cache}) {
        const Network net = citDeriveAll(target, citHandMade());
        for (const Case& c : cases) {
            const Graph* g = citGraphOf(net, *c.id);
            ASSERT_NE(g, nullptr) << c.id->id;
            EXPECT_EQ(g->matrixProperties.diagonal, c.loops) << c.id->id;
            // Density takes these two variables besides the graph; the test looks only at the
            // returned value.
            double edges = 0;
            double maximum = 0;
            EXPECT_DOUBLE_EQ(kvr::graphmeasures::density(*g, edges, maximum), c.density) << c.id->id;
        }
    }
    // With article 1 by author 2 there is no self-citation: (0, 2) and
    // (1, 2), 2 of 6 cells, and no self-loop allowed.
    Network other = citHandMade();
    // The hand-made edge from article 1 to author 0 has to go, since it is what makes author 0
    // cite themselves. The replacement gives article 1 to author 2.
    other.removeGraph(cit::GraphId::ARTICLE_AUTHOR);
    addGraph(other, cit::GraphId::ARTICLE_AUTHOR, 5, 3,
             {{0, 0, 1}, {0, 1, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}, {4, 2, 1}});
    const Network net = citDeriveAll(CitTarget::cache, other);
    const Graph& citations = *citGraphOf(net, cit::DerivedGraphId::AUTHOR_CITATIONS);
    // The same kind of graph allowed self-loops above, so the flag follows from the entries and
    // not from the graph's id.
    EXPECT_FALSE(citations.matrixProperties.diagonal);
    double edges = 0;
    double maximum = 0;
    EXPECT_DOUBLE_EQ(kvr::graphmeasures::density(citations, edges, maximum), 2.0 / 6);
}

// Inputs whose sizes do not fit a citation graph: graphs are found by their
// id text, so a "Article x Article" or "Article x Author" between other node
// sets can be of other sizes. The graph is then not built (the first product
// refuses) or left empty (the product does not fit the node sets), and
// either way the log says which graph and which inputs.
TEST(CitationDerivedData, SizesThatDoNotFitAreLogged)
{
    const kvr::NodeSetID paper{kvr::NodeSetType("task"), "Paper"};
    const kvr::NodeSetID writer{kvr::NodeSetType("agent"), "Writer"};
    struct Case {
        const char* name;
        // Rows and columns of the citation graph alike. With 4, the first product would multiply a
        // 3 x 5 matrix by a 4 x 4 one, and the inner sizes 5 and 4 do not match.
        int citationRows;  // "Article x Article": 5 x 5 between articles, else between 4 papers
        // With 2, both products go through, (2 x 5)(5 x 5)(5 x 2), but give a 2 x 2 result for a
        // graph that has 3 x 3 authors.
        int authorCols;    // "Article x Author": 5 x 3 to the authors, else 5 x 2 to writers
        bool built;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"citations of another size", 4, 3, false,
         "The graph \"Author x Author - Citations\" is not built: the sizes of \"Article x Author\" (5 x 3) and "
         "\"Article x Article\" (4 x 4) do not fit."},
        {"authors of another size", 5, 2, true,
         "The graph \"Author x Author - Citations\" (3 x 3) is left empty: the sizes of \"Article x Author\" (5 x 2) "
         "and \"Article x Article\" (5 x 5) do not fit it."},
    };
    for (const Case& c : cases) {
        Network net = citHandMade();
        net.addNodeSet(paper, 4);
        net.addNodeSet(writer, 2);
        if (c.citationRows != 5) {
            // The original is removed first so that the id text "Article x Article" leads to the 4
            // x 4 graph.
            net.removeGraph(cit::GraphId::ARTICLE_CITATION);
            addGraph(net, kvr::GraphID(paper, paper, "Article x Article"), 4, 4, {{0, 1, 1}});
        }
        if (c.authorCols != 3) {
            net.removeGraph(cit::GraphId::ARTICLE_AUTHOR);
            addGraph(net, kvr::GraphID(cit::NodesetId::ARTICLE, writer, "Article x Author"), 5, 2,
                     {{0, 0, 1}, {1, 1, 1}});
        }
        for (CitTarget target : {CitTarget::network, CitTarget::cache}) {
            std::ostringstream text;
            velk::utils::OutStream log(text);
            const Graph* g = nullptr;
            // Declared outside the branches because g points into it after the cache has gone out
            // of scope.
            Network result;
            if (target == CitTarget::network) {
                result = net;
                cit::DeriveNetData(&log).createOrReplaceDerivedGraph(result, cit::DerivedGraphId::AUTHOR_CITATIONS);
            } else {
                CNetCache cache(catalogue(), net);
                cit::DeriveNetCacheData(&log).getOrCreateDerivedGraph(cache, cit::DerivedGraphId::AUTHOR_CITATIONS);
                result = cache.net();
            }
            g = citGraphOf(result, cit::DerivedGraphId::AUTHOR_CITATIONS);
            EXPECT_EQ(g != nullptr, c.built) << c.name;
            if (g != nullptr) {
                EXPECT_TRUE(cellsOf(*g).empty()) << c.name;
            }
            // One log line (the stream ends a line's text with its separator).
            const std::string written = text.str();
            // Exactly one line, so the cause must be reported neither twice nor together with
            // other messages.
            EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << c.name;
            std::string line = written;
            while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
            EXPECT_EQ(line, c.line) << c.name;
        }
    }

    // Without a log the line goes to standard error as a warning.
    Network net = citHandMade();
    net.addNodeSet(paper, 4);
    net.removeGraph(cit::GraphId::ARTICLE_CITATION);
    // Left without edges on purpose: the refusal depends on the sizes alone.
    addGraph(net, kvr::GraphID(paper, paper, "Article x Article"), 4, 4, {});
    // Capturing starts right before the call, so the captured text holds what this one call
    // writes.
    testing::internal::CaptureStderr();
    cit::DeriveNetData().createOrReplaceDerivedGraph(net, cit::DerivedGraphId::AUTHOR_CITATIONS);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: The graph \"Author x Author - Citations\" is not built: the sizes of \"Article x Author\" "
              "(5 x 3) and \"Article x Article\" (4 x 4) do not fit.\n");
}
