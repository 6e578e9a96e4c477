// The video-service derived graphs on hand-made and random video networks,
// through the network interface (IDeriveNetData) and the cache interface
// (IDeriveNetCacheData on a CNetCache). The random cases are checked against
// scipy.sparse products run at test time.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "derived_test_support.h"
#include "test_support/python_runner.h"
#include "velk/derived/data_schema_youtube.h"
#include "velk/netcache/net_cache.h"

using namespace derived_test;
namespace ytd = velk::reports::youtube;

namespace {

// One input graph as an edge list. ytdNetwork and ytdReference read the same list, so the network
// under test and the reference matrices start from identical data.
struct YtdInput {
    const kvr::GraphID* id;
    const char* letters;  // the name in the reference script
    // The shape is stored because the edges cannot give it: a last word that no comment uses has
    // no edge, yet its column must still appear in the dense result.
    int rows;
    int cols;
    std::vector<Edge> edges;
};

// Filled by position in the random test, so {6, 3, 2, 15, 5, 7, 4} means 6 videos, 3 channels, 2
// categories, 15 comments, 5 commenters, 7 words and 4 sites; reordering the fields would silently
// swap sizes. Videos, channels, categories and commenters must be at least 1, because their draws
// run from 0 to size - 1.
struct YtdSizes {
    int videos;
    int channels;
    int categories;
    int comments;
    int commenters;
    int words;
    int sites;
};

// Each comment is on one video by one commenter (with a few repeated
// links, valued 1 to 3, so that products of counts show); words, channels,
// categories and sites are spread at random.
std::vector<YtdInput> ytdRandomInputs(const YtdSizes& s, unsigned seed)
{
    // One generator feeds all the draws, so the network depends on their order: an added or moved
    // draw changes what comes after it, even for the same seed.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(1, 3);
    std::uniform_int_distribution<int> video(0, s.videos - 1);
    std::uniform_int_distribution<int> commenter(0, s.commenters - 1);
    std::uniform_int_distribution<int> channel(0, s.channels - 1);
    std::uniform_int_distribution<int> category(0, s.categories - 1);
    // A comment-word or channel-site pair is linked with probability 0.3, so a row or column may
    // stay empty and the products have to cope with that.
    std::bernoulli_distribution used(0.3);
    // The loops below fill these entries by position, 0 to 5, so inserting an input in the middle
    // means renumbering them. The letters must stay the variable names that ytdReference uses in
    // its products.
    std::vector<YtdInput> inputs = {{&ytd::GraphId::VIDEO_CHANNEL, "VC", s.videos, s.channels, {}},
                                    {&ytd::GraphId::VIDEO_CATEGORY, "VG", s.videos, s.categories, {}},
                                    {&ytd::GraphId::COMMENT_VIDEO, "CV", s.comments, s.videos, {}},
                                    {&ytd::GraphId::COMMENT_COMMENTER, "CC", s.comments, s.commenters, {}},
                                    {&ytd::GraphId::COMMENT_WORD, "CW", s.comments, s.words, {}},
                                    {&ytd::GraphId::CHANNEL_SOCIAL_MEDIA, "CS", s.channels, s.sites, {}}};
    // With one channel and one category per video, a count passes through unchanged: 3 comments by
    // a commenter on a video add 3 to that commenter's cell for the video's channel.
    for (int v = 0; v < s.videos; ++v) {
        inputs[0].edges.push_back({v, channel(rng), 1});
        inputs[1].edges.push_back({v, category(rng), 1});
    }
    for (int c = 0; c < s.comments; ++c) {
        inputs[2].edges.push_back({c, video(rng), 1});
        inputs[3].edges.push_back({c, commenter(rng), 1});
        // Each (comment, word) pair is visited once, so no cell is listed twice; the reference
        // would add such duplicates up. The value is drawn only for a pair that is used.
        for (int w = 0; w < s.words; ++w)
            if (used(rng)) inputs[4].edges.push_back({c, w, static_cast<float>(value(rng))});
    }
    for (int ch = 0; ch < s.channels; ++ch)
        for (int site = 0; site < s.sites; ++site)
            if (used(rng)) inputs[5].edges.push_back({ch, site, 1});
    return inputs;
}

// The sizes must be the ones the inputs were made from: the node sets follow s while the graphs
// follow their own rows and cols, and nothing here compares the two.
Network ytdNetwork(const YtdSizes& s, const std::vector<YtdInput>& inputs)
{
    Network net;
    net.addNodeSet(ytd::NodesetId::VIDEO, s.videos);
    net.addNodeSet(ytd::NodesetId::CHANNEL, s.channels);
    net.addNodeSet(ytd::NodesetId::CATEGORY, s.categories);
    net.addNodeSet(ytd::NodesetId::COMMENT, s.comments);
    net.addNodeSet(ytd::NodesetId::COMMENTER, s.commenters);
    net.addNodeSet(ytd::NodesetId::WORD, s.words);
    net.addNodeSet(ytd::NodesetId::SOCIAL_MEDIA, s.sites);
    for (const YtdInput& input : inputs) addGraph(net, *input.id, input.rows, input.cols, input.edges);
    return net;
}

// The eleven products by their definitions, dense row-major, as "g1".."g11".
std::map<std::string, std::vector<double>> ytdReference(const std::vector<YtdInput>& inputs)
{
    std::ostringstream script;
    script << "import numpy as np\nimport scipy.sparse as sp\n"
              "def m(r, c, edges):\n"
              "    rows = [e[0] for e in edges]; cols = [e[1] for e in edges]; vals = [e[2] for e in edges]\n"
              "    return sp.csr_matrix((vals, (rows, cols)), shape=(r, c), dtype=float)\n"
              "def nodiag(x):\n"
              "    x = x.tolil(); x.setdiag(0); return x.tocsr()\n";
    // An input becomes a line such as VC = m(6, 3, [(0, 2, 1), ]). Python accepts the comma before
    // the bracket, and an empty list gives an all-zero matrix of the stated shape.
    for (const YtdInput& input : inputs) {
        script << input.letters << " = m(" << input.rows << ", " << input.cols << ", [";
        for (const Edge& e : input.edges) script << "(" << e.row << ", " << e.col << ", " << e.value << "), ";
        script << "])\n";
    }
    // The list g must keep the order of getDerivedGraphIds, since results are matched by position:
    // g3 is CmV, "Commenter x Video". CmV counts comments, so B cuts it to 0 or 1 first; without
    // that, commenters with 3 comments and 1 comment on the same video would get 3 instead of one
    // shared video. CC @ CmS hands a comment the row of its commenter.
    script << "CmV = CC.T @ CV\n"
              "VW = CV.T @ CW\n"
              "CmCh = CmV @ VC\n"
              "CmS = CmCh @ CS\n"
              "B = (CmV != 0).astype(float)\n"
              "g = [VC @ CS, VW, CmV, CC.T @ CW, CmCh, CmS, nodiag(B @ B.T), CmV @ VG, CV @ VG, CV @ VC, CC @ "
              "CmS]\n"
              "for k, x in enumerate(g):\n"
              "    print('g%d' % (k + 1), ' '.join(repr(float(v)) for v in x.toarray().flatten()))\n";
    return test_support::parseKeyedNumbers(test_support::runPython(script.str()));
}

enum class YtdTarget { network, cache };

// Works on a copy of the input, which stays as it was. The answer is written only for the cache
// target, so a caller must not read it after a network run unless it set a value itself.
Network ytdDeriveAll(YtdTarget target, const Network& input, bool* answer = nullptr)
{
    if (target == YtdTarget::network) {
        Network net = input;
        ytd::DeriveNetData derive;
        // The calls go through the base interface, so the overrides are tested as a caller that
        // knows only the interface would reach them. Graphs are requested in list order, so one
        // that reads an earlier derived graph can find it.
        IDeriveNetData& schema = derive;
        for (const kvr::GraphID& id : schema.getDerivedGraphIds())
            schema.createOrReplaceDerivedGraph(net, id);
        return net;
    }
    CNetCache cache(catalogue(), input);
    ytd::DeriveNetCacheData derive;
    IDeriveNetCacheData& schema = derive;
    const bool ok = schema.createDerivedData(cache);
    if (answer != nullptr) *answer = ok;
    return cache.net();
}

// Gives null for an absent graph, so tests can check presence without comparing iterators. The
// pointer refers into net and must not be used after net is gone or its graphs change.
const Graph* ytdGraphOf(const Network& net, const kvr::GraphID& id)
{
    const auto it = net.getGraph(id, false);
    return it == net.graphs.end() ? nullptr : &*it;
}

// Two videos on channel 0 (category 0) and channel 1 (category 1); channel 0
// links to site 0. Commenter 0 wrote comments 0, 1, 2 on video 0, commenter
// 1 comment 3 on video 0, commenter 2 comment 4 on video 1. Comment 0 has
// word 0 twice, comment 3 word 1.
Network ytdHandMade()
{
    Network net;
    net.addNodeSet(ytd::NodesetId::VIDEO, 2);
    net.addNodeSet(ytd::NodesetId::CHANNEL, 2);
    net.addNodeSet(ytd::NodesetId::CATEGORY, 2);
    net.addNodeSet(ytd::NodesetId::COMMENT, 5);
    net.addNodeSet(ytd::NodesetId::COMMENTER, 3);
    net.addNodeSet(ytd::NodesetId::WORD, 2);
    net.addNodeSet(ytd::NodesetId::SOCIAL_MEDIA, 1);
    addGraph(net, ytd::GraphId::VIDEO_CHANNEL, 2, 2, {{0, 0, 1}, {1, 1, 1}});
    addGraph(net, ytd::GraphId::VIDEO_CATEGORY, 2, 2, {{0, 0, 1}, {1, 1, 1}});
    addGraph(net, ytd::GraphId::COMMENT_VIDEO, 5, 2, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 1, 1}});
    addGraph(net, ytd::GraphId::COMMENT_COMMENTER, 5, 3,
             {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 1, 1}, {4, 2, 1}});
    // The 2 is a word count inside one comment. It has to survive the product, so commenter 0 ends
    // with 2 for word 0, not 1.
    addGraph(net, ytd::GraphId::COMMENT_WORD, 5, 2, {{0, 0, 2}, {3, 1, 1}});
    // Channel 1 has no site, so commenter 2, whose one comment is on video 1, has no path to a
    // site and gets no cell there.
    addGraph(net, ytd::GraphId::CHANNEL_SOCIAL_MEDIA, 2, 1, {{0, 0, 1}});
    return net;
}

}  // namespace

TEST(YouTubeDerivedData, ListsInBuildOrderWithoutAttributes)
{
    // These positions are also the reference numbers: entry 0 is g1 and entry 10 is g11. A change
    // of order here has to be made in the script's list g and in the index checks of the
    // missing-input test too.
    const std::vector<std::string> expected = {
        "Video x Social Media",  "Video x Word",          "Commenter x Video",
        "Commenter x Word",      "Commenter x Channel",   "Commenter x Social Media",
        "Commenter x Commenter", "Commenter x Category",  "Comment x Category",
        "Comment x Channel",     "Comment x Social Media"};
    ytd::DeriveNetData derive;
    const std::vector<kvr::GraphID> ids = derive.getDerivedGraphIds();
    ASSERT_EQ(ids.size(), expected.size());
    for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(std::string(ids[k].id), expected[k]);
    EXPECT_EQ(std::string(ytd::GraphId::COMMENT_COMMENTER.id), "Comment x Commenter");
    EXPECT_EQ(std::string(ytd::DerivedGraphId::COMMENTER_VIDEO.type.source.id), "Commenter");
    EXPECT_EQ(std::string(ytd::NodesetId::SOCIAL_MEDIA.type), "organization");
    EXPECT_EQ(std::string(ytd::NodesetId::CHANNEL.type), "task");

    // With no attributes in the schema, a request for one on an existing node set must be answered
    // with false through both interfaces.
    EXPECT_TRUE(derive.getDerivedAttributeInfo().empty());
    Network net = ytdHandMade();
    const velk::DerivedAttributeInfo info(ytd::NodesetId::COMMENTER, "X", AttributeType::NUMBER, true);
    EXPECT_FALSE(derive.createOrReplaceDerivedAttribute(net, info));
    CNetCache cache(catalogue(), net);
    EXPECT_FALSE(ytd::DeriveNetCacheData().getOrCreateDerivedAttribute(cache, info));
}

TEST(YouTubeDerivedData, AllElevenOnceOnACache)
{
    CNetCache cache(catalogue(), ytdHandMade());
    ytd::DeriveNetCacheData derive;
    ASSERT_TRUE(derive.createDerivedData(cache));
    // Six input graphs plus eleven derived ones. The same total after the second run below shows
    // that present graphs are not added again.
    EXPECT_EQ(cache.net().graphs.size(), 6u + 11u);
    for (const kvr::GraphID& id : ytd::getDerivedGraphIds())
        EXPECT_NE(ytdGraphOf(cache.net(), id), nullptr) << id.id;
    EXPECT_TRUE(derive.createDerivedData(cache));
    EXPECT_EQ(cache.net().graphs.size(), 6u + 11u);
    // Asking for a graph that is already there must return its position, not the end.
    const auto position = derive.getOrCreateDerivedGraph(cache, ytd::DerivedGraphId::COMMENT_SOCIAL_MEDIA);
    ASSERT_NE(position, cache.endGraphs());
    EXPECT_EQ(std::string(position->id.id), "Comment x Social Media");
}

TEST(YouTubeDerivedData, CoCommentersCountSharedVideosOnce)
{
    for (YtdTarget target : {YtdTarget::network, YtdTarget::cache}) {
        const Network net = ytdDeriveAll(target, ytdHandMade());
        // Three comments and one on video 0: one shared video either way.
        const Graph& coCommenters = *ytdGraphOf(net, ytd::DerivedGraphId::COMMENTER_COMMENTER);
        // Commenter 2 is alone on video 1 and shares nothing, so only the pair (0, 1) appears,
        // once in each direction.
        EXPECT_EQ(cellsOf(coCommenters), (Cells{{{0, 1}, 1}, {{1, 0}, 1}}));
        // No diagonal, so no self-loop allowed: 2 links of the 3 x 2 cells
        // three commenters can fill.
        EXPECT_FALSE(coCommenters.matrixProperties.diagonal);
        double edges = 0;
        double maximum = 0;
        EXPECT_DOUBLE_EQ(kvr::graphmeasures::density(coCommenters, edges, maximum), 2.0 / 6);
        EXPECT_EQ(cellsOf(*ytdGraphOf(net, ytd::DerivedGraphId::COMMENTER_VIDEO)),
                  (Cells{{{0, 0}, 3}, {{1, 0}, 1}, {{2, 1}, 1}}));
        // Only a commenter's own comments count: commenter 0 wrote word 0
        // twice (comment 0), commenter 1 word 1 (comment 3), commenter 2 none,
        // though all three commented on the videos of those comments.
        EXPECT_EQ(cellsOf(*ytdGraphOf(net, ytd::DerivedGraphId::COMMENTER_WORD)),
                  (Cells{{{0, 0}, 2}, {{1, 1}, 1}}));
        // Comment 0 belongs to commenter 0, whose 3 comments on video 0 lead through channel 0 to
        // site 0, so the cell is 3, and likewise for comments 1 and 2. Comment 3 gets 1 from
        // commenter 1. Comment 4 leads to channel 1, which has no site, and has no cell.
        EXPECT_EQ(cellsOf(*ytdGraphOf(net, ytd::DerivedGraphId::COMMENT_SOCIAL_MEDIA)),
                  (Cells{{{0, 0}, 3}, {{1, 0}, 3}, {{2, 0}, 3}, {{3, 0}, 1}}));
    }
}

TEST(YouTubeDerivedData, MissingInputsCaseOfIdsAndClear)
{
    ytd::DeriveNetData derive;
    // The commenter words need "Comment x Commenter" and "Comment x Word"
    // only: built without "Commenter x Video", not built without the words.
    Network net = ytdHandMade();
    Network wordless = ytdHandMade();
    wordless.removeGraph(ytd::GraphId::COMMENT_WORD);
    EXPECT_EQ(derive.createOrReplaceDerivedGraph(wordless, ytd::DerivedGraphId::COMMENTER_WORD),
              wordless.graphs.end());
    // Six inputs less the removed one: the failed build must leave no empty graph behind.
    EXPECT_EQ(wordless.graphs.size(), 5u);
    Network words = ytdHandMade();
    EXPECT_NE(derive.createOrReplaceDerivedGraph(words, ytd::DerivedGraphId::COMMENTER_WORD), words.graphs.end());
    // Six inputs plus the one requested graph, so no helper graph was added along the way.
    EXPECT_EQ(words.graphs.size(), 7u);
    EXPECT_EQ(ytdGraphOf(words, ytd::DerivedGraphId::COMMENTER_VIDEO), nullptr);

    // Another letter case selects the same builder.
    const kvr::GraphID lower{ytd::NodesetId::COMMENTER, ytd::NodesetId::VIDEO, "commenter x video"};
    const auto built = derive.createOrReplaceDerivedGraph(net, lower);
    ASSERT_NE(built, net.graphs.end());
    EXPECT_EQ(cellsOf(*built), (Cells{{{0, 0}, 3}, {{1, 0}, 1}, {{2, 1}, 1}}));
    // An id of no derived graph builds nothing.
    const kvr::GraphID other{ytd::NodesetId::COMMENTER, ytd::NodesetId::VIDEO, "Commenter x Video - Other"};
    EXPECT_EQ(derive.createOrReplaceDerivedGraph(net, other), net.graphs.end());

    // Without "Channel x Social Media": graphs 1, 6 and 11 are missing.
    Network sparse = ytdHandMade();
    // Those three products all pass through this graph: VC @ CS, CmS, and CC @ CmS, which reads
    // CmS. "Commenter x Channel" stops one step earlier and is still built.
    sparse.removeGraph(ytd::GraphId::CHANNEL_SOCIAL_MEDIA);
    for (YtdTarget target : {YtdTarget::network, YtdTarget::cache}) {
        const Network derived = ytdDeriveAll(target, sparse);
        const std::vector<kvr::GraphID> ids = ytd::getDerivedGraphIds();
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const bool built = ytdGraphOf(derived, ids[k]) != nullptr;
            // k counts from 0, so 0, 5 and 10 stand for graphs 1, 6 and 11.
            EXPECT_EQ(built, k != 0 && k != 5 && k != 10) << ids[k].id;
        }
    }

    Network full = ytdDeriveAll(YtdTarget::network, ytdHandMade());
    ASSERT_EQ(full.graphs.size(), 17u);
    // Clearing must take out the eleven derived graphs and keep the six inputs, 17 down to 6.
    derive.clearDerivedData(full);
    EXPECT_EQ(full.graphs.size(), 6u);
    for (const kvr::GraphID& id : ytd::getDerivedGraphIds())
        EXPECT_EQ(ytdGraphOf(full, id), nullptr) << id.id;
}

TEST(YouTubeDerivedData, RandomNetworksMatchScipyProducts)
{
    // The two size sets differ in every dimension, and within a set no two neighbouring matrix
    // dimensions are equal, so a transposed or wrongly shaped product shows up.
    const YtdSizes sizes[] = {{6, 3, 2, 15, 5, 7, 4}, {9, 4, 3, 24, 8, 5, 3}};
    unsigned seed = 81;
    for (const YtdSizes& s : sizes) {
        const std::vector<YtdInput> inputs = ytdRandomInputs(s, seed++);
        const auto expected = ytdReference(inputs);
        ASSERT_EQ(expected.size(), 11u);
        const std::vector<kvr::GraphID> ids = ytd::getDerivedGraphIds();
        for (YtdTarget target : {YtdTarget::network, YtdTarget::cache}) {
            bool answer = false;
            const Network net = ytdDeriveAll(target, ytdNetwork(s, inputs), &answer);
            // Only the cache run sets the answer; after a network run it still holds the initial
            // false.
            if (target == YtdTarget::cache) {
                EXPECT_TRUE(answer);
            }
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const Graph* g = ytdGraphOf(net, ids[k]);
                ASSERT_NE(g, nullptr) << ids[k].id;
                // Exact comparison is sound here: the inputs are whole numbers from 1 to 3 and the
                // networks are small, so the sums of products are whole numbers that float and
                // double hold without rounding.
                EXPECT_EQ(denseOf(*g), expected.at("g" + std::to_string(k + 1)))
                    << ids[k].id << " seed " << seed;
            }
        }
    }
}
