// The derived-data export against the engine's own derivation: a social-media
// network saved as DyNetML and loaded back is handed to the export as a host
// meta-matrix, and every graph and attribute written into it must equal what
// the engine derives directly on the same loaded network.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "kelvra/string_utils.h"
#include "kelvra/data_schema_twitter.h"
#include "velk/attributes/attributes.h"
#include "velk/derived/data_schema_citation.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/derived/data_schema_youtube.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jnicommon.h"

extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_Reports_computeReportDerivedData(
    JNIEnv* env, jclass, jobject series, jstring kind, jobjectArray graphIds, jboolean withAttributes,
    jobject workQueue);

using jvm_test::JvmTest;

namespace {

using Network = jni::EngineNetwork;
namespace ids = velk::reports::twitter;

// Tweets t0..t5 by agents a0..a3 with hashtags, words, links, mentions,
// retweets, quotes, replies and locations.
Network socialMedia()
{
    Network network;
    network.id = "tweets";
    const auto add = [&](const kvr::NodeSetID& id, const char* prefix, int n) {
        auto nodeset = network.addNodeSet(id, n);
        for (int i = 0; i < n; ++i) nodeset->setNodeId(i, prefix + std::to_string(i));
    };
    add(ids::NodesetId::TWEET, "t", 6);
    add(ids::NodesetId::AGENT, "a", 4);
    add(ids::NodesetId::HASHTAG, "h", 3);
    add(ids::NodesetId::WORD, "w", 3);
    add(ids::NodesetId::URL, "u", 2);
    add(ids::NodesetId::LOCATION, "l", 2);
    using Edges = std::vector<std::vector<int>>;
    const auto graph = [&](const kvr::GraphID& id, const Edges& edges) {
        auto g = network.addGraph(id);
        g->matrixProperties.diagonal = false;
        for (const auto& e : edges) g->setEdge(e[0], e[1], 1.0f);
    };
    graph(ids::GraphId::SENDER_TWEET, {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {3, 5}});
    graph(ids::GraphId::TWEET_HASHTAG, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {4, 2}, {5, 0}});
    graph(ids::GraphId::TWEET_WORD, {{0, 0}, {2, 1}, {3, 1}, {3, 2}, {5, 2}});
    graph(ids::GraphId::TWEET_URL, {{0, 0}, {3, 1}, {4, 1}});
    graph(ids::GraphId::TWEET_MENTIONS, {{0, 1}, {2, 3}, {4, 0}});
    graph(ids::GraphId::TWEET_RETWEETED_BY, {{0, 2}, {1, 4}});
    graph(ids::GraphId::TWEET_QUOTED_BY, {{2, 5}});
    graph(ids::GraphId::TWEET_REPLIED_BY, {{3, 0}});
    graph(ids::GraphId::TWEET_LOCATION, {{0, 0}, {2, 1}, {5, 1}});
    return network;
}

std::map<std::pair<int, int>, float> edgesOf(const Network::Graph& graph)
{
    std::map<std::pair<int, int>, float> edges;
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) edges[{r, it.alter()}] = it.value();
    return edges;
}


using DdEdges = std::vector<std::vector<int>>;

// A network of the named node sets (nodes "<prefix>0", ...) and graphs of
// value-1 edges; `extra` adds one more edge to the first graph, so that the
// networks of a series differ.
struct DdNodeset {
    kvr::NodeSetID id;
    const char* prefix;
    int count;
};
struct DdGraph {
    kvr::GraphID id;
    DdEdges edges;
};

Network ddNetwork(const std::string& id, const std::vector<DdNodeset>& nodesets, const std::vector<DdGraph>& graphs,
                  bool extra)
{
    Network network;
    network.id = id;
    for (const DdNodeset& n : nodesets) {
        auto nodeset = network.addNodeSet(n.id, n.count);
        for (int i = 0; i < n.count; ++i) nodeset->setNodeId(i, n.prefix + std::to_string(i));
    }
    for (const DdGraph& g : graphs) {
        auto graph = network.addGraph(g.id);
        for (const auto& e : g.edges) graph->setEdge(e[0], e[1], 1.0f);
    }
    if (extra) network.graphs.front().setEdge(0, 0, 2.0f);
    return network;
}

// Articles p0..p4 by authors, on topics, in venues, citing each other.
Network ddCitation(const std::string& id, bool extra)
{
    namespace cit = velk::reports::citation;
    return ddNetwork(id,
                     {{cit::NodesetId::ARTICLE, "p", 5},
                      {cit::NodesetId::AUTHOR, "a", 4},
                      {cit::NodesetId::TOPIC, "k", 3},
                      {cit::NodesetId::JOURNAL, "j", 2}},
                     {{cit::GraphId::ARTICLE_AUTHOR, {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 0}, {4, 3}}},
                      {cit::GraphId::ARTICLE_TOPIC, {{0, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 0}, {3, 2}, {4, 1}}},
                      {cit::GraphId::ARTICLE_JOURNAL, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}}},
                      {cit::GraphId::ARTICLE_CITATION, {{1, 0}, {2, 0}, {2, 1}, {3, 2}, {4, 3}, {4, 1}}}},
                     extra);
}

// Videos on channels and in categories, comments by commenters with words,
// channels linking to social-media sites.
Network ddVideo(const std::string& id, bool extra)
{
    namespace yt = velk::reports::youtube;
    return ddNetwork(id,
                     {{yt::NodesetId::VIDEO, "v", 3},
                      {yt::NodesetId::CATEGORY, "g", 2},
                      {yt::NodesetId::CHANNEL, "c", 2},
                      {yt::NodesetId::COMMENT, "m", 5},
                      {yt::NodesetId::COMMENTER, "u", 3},
                      {yt::NodesetId::SOCIAL_MEDIA, "s", 2},
                      {yt::NodesetId::WORD, "w", 4}},
                     {{yt::GraphId::COMMENT_VIDEO, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}},
                      {yt::GraphId::VIDEO_CHANNEL, {{0, 0}, {1, 1}, {2, 1}}},
                      {yt::GraphId::VIDEO_CATEGORY, {{0, 0}, {1, 1}, {2, 0}}},
                      {yt::GraphId::COMMENT_COMMENTER, {{0, 0}, {1, 1}, {2, 0}, {3, 2}, {4, 1}}},
                      {yt::GraphId::COMMENT_WORD, {{0, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 0}}},
                      {yt::GraphId::CHANNEL_SOCIAL_MEDIA, {{0, 0}, {1, 0}, {1, 1}}}},
                     extra);
}

// The names of every node attribute, per node set.
std::map<std::string, std::vector<std::string>> ddAttributeNames(const Network& network)
{
    std::map<std::string, std::vector<std::string>> names;
    for (const CNodeSet& nodeset : network.nodeSets) {
        auto& list = names[nodeset.id.toString()];
        for (const auto& column : nodeset.nodeAttributes) list.push_back(std::string(column.first.name));
    }
    return names;
}

}  // namespace

class JniDerivedData : public JvmTest {};

TEST_F(JniDerivedData, WritesWhatTheEngineDerivesOnTheSameDynetml)
{
    const std::string file = ::testing::TempDir() + "velk_jni_derived_data.xml";
    socialMedia().save(file, kvr::DYNETML);
    Network engine;
    engine.load(file, kvr::DYNETML);
    std::remove(file.c_str());
    // The bridge reads a graph between two node sets with its self-loop flag
    // on (its cell (i, i) is an ordinary link): the engine's reference works
    // on the network so read.
    for (auto& g : engine.graphs)
        if (!g.unimodal()) g.matrixProperties.diagonal = true;

    jni::NetworkMarshaller<Network> writer(env);
    jobject metaMatrix = writer.marshall(engine, std::string());
    jobject series = jvm_test::newObject(env, "velkjni/standin/ListSeries", "()V");
    jvm_test::callObject(env, series, "add", "(Lulv/brenn/pellan/metamatrix/MetaMatrix;)Lvelkjni/standin/ListSeries;",
                         metaMatrix);

    velk::reports::twitter::DeriveNetData derive;
    std::vector<std::string> requested;
    for (const kvr::GraphID& id : derive.getDerivedGraphIds()) requested.push_back(std::string(id.id));
    ASSERT_EQ(requested.size(), 17u);
    ASSERT_TRUE(Java_ulv_brenn_pellan_dll_Reports_computeReportDerivedData(
        env, nullptr, series, jvm_test::javaString(env, "twitter"), jni::createStringObjectArray(env, requested),
        JNI_TRUE, nullptr));
    EXPECT_EQ(jvm_test::takeVmOutput(), "");

    Network written;
    jni::MetaMatrixMarshaller<Network> reader(env);
    reader.marshall(metaMatrix, written);

    // The engine directly, on the network as loaded.
    int derivedGraphs = 0;
    for (const kvr::GraphID& id : derive.getDerivedGraphIds()) {
        const auto built = derive.createOrReplaceDerivedGraph(engine, id);
        const auto found = written.getGraph(id, false);
        if (built == engine.graphs.end()) {
            EXPECT_EQ(found, written.graphs.end()) << id.toString();
            continue;
        }
        ++derivedGraphs;
        ASSERT_NE(found, written.graphs.end()) << id.toString();
        EXPECT_EQ(std::string(found->id.id), std::string(id.id));
        EXPECT_EQ(found->rows(), built->rows()) << id.toString();
        EXPECT_EQ(found->cols(), built->cols()) << id.toString();
        EXPECT_EQ(edgesOf(*found), edgesOf(*built)) << id.toString();
    }
    EXPECT_GT(derivedGraphs, 10);
    int attributes = 0;
    for (const velk::DerivedAttributeInfo& info : derive.getDerivedAttributeInfo()) {
        ASSERT_TRUE(derive.createOrReplaceDerivedAttribute(engine, info)) << std::string(info.name);
        std::vector<float> expected;
        std::vector<float> actual;
        ASSERT_TRUE(velk::attributes::getNodeValues(engine, info.nodeSetId, info.name, expected));
        ASSERT_TRUE(velk::attributes::getNodeValues(written, info.nodeSetId, info.name, actual))
            << std::string(info.name);
        EXPECT_EQ(actual, expected) << std::string(info.name);
        // By hand: a0 sent t0 and t1, a1 t2, a2 t3, a3 t4 and t5.
        if (info == ids::DerivedAttributeId::SENDER_TWEET_COUNT) {
            EXPECT_EQ(actual, (std::vector<float>{2, 1, 1, 2}));
        }
        ++attributes;
    }
    EXPECT_EQ(attributes, 3);
    // Nothing else was added: the imported graphs and the derived ones.
    EXPECT_EQ(written.graphs.size(), 9u + static_cast<std::size_t>(derivedGraphs));
}

// The citation and video-service kinds, named in other letter cases, over a
// series of two meta-networks: every derived graph of the kind reaches each
// meta-network, equal to what the kind's derivation builds on the same
// network loaded from DyNetML, and no attribute is written.
TEST_F(JniDerivedData, CitationAndVideoKindsDeriveEveryGraphOfEachMetaNetwork)
{
    struct Case {
        const char* kind;
        std::function<Network(const std::string&, bool)> make;
        std::function<IDeriveNetData*()> derivation;
        std::size_t graphs;
    };
    const Case cases[] = {
        {"Citation", ddCitation, [] { return new velk::reports::citation::DeriveNetData(); }, 7},
        {"YOUTUBE", ddVideo, [] { return new velk::reports::youtube::DeriveNetData(); }, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<IDeriveNetData> derive(c.derivation());
        const std::vector<kvr::GraphID> derivedIds = derive->getDerivedGraphIds();
        ASSERT_EQ(derivedIds.size(), c.graphs);
        EXPECT_TRUE(derive->getDerivedAttributeInfo().empty());

        std::vector<Network> loaded(2);
        std::vector<jobject> metaMatrices;
        jobject series = jvm_test::newObject(env, "velkjni/standin/ListSeries", "()V");
        for (int k = 0; k < 2; ++k) {
            const std::string file = ::testing::TempDir() + "velk_jni_derived_" + std::to_string(k) + ".xml";
            c.make("net" + std::to_string(k), k == 1).save(file, kvr::DYNETML);
            loaded[k].load(file, kvr::DYNETML);
            std::remove(file.c_str());
            jni::NetworkMarshaller<Network> writer(env);
            metaMatrices.push_back(writer.marshall(loaded[k], std::string()));
            jvm_test::callObject(env, series, "add",
                                 "(Lulv/brenn/pellan/metamatrix/MetaMatrix;)Lvelkjni/standin/ListSeries;",
                                 metaMatrices.back());
        }
        // Requested in upper case: the schema's ids are still the ones written.
        std::vector<std::string> requested;
        for (const kvr::GraphID& id : derivedIds) requested.push_back(kvr::util::toUpper(std::string(id.id)));
        ASSERT_TRUE(Java_ulv_brenn_pellan_dll_Reports_computeReportDerivedData(
            env, nullptr, series, jvm_test::javaString(env, c.kind), jni::createStringObjectArray(env, requested),
            JNI_TRUE, nullptr));
        EXPECT_EQ(jvm_test::takeVmOutput(), "");

        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            Network written;
            jni::MetaMatrixMarshaller<Network> reader(env);
            reader.marshall(metaMatrices[static_cast<std::size_t>(k)], written);
            Network& engine = loaded[static_cast<std::size_t>(k)];
            const auto attributesBefore = ddAttributeNames(engine);
            const std::size_t imported = engine.graphs.size();
            for (const kvr::GraphID& id : derivedIds) {
                const auto built = derive->createOrReplaceDerivedGraph(engine, id);
                ASSERT_NE(built, engine.graphs.end()) << id.toString();
                const auto found = written.getGraph(id, false);
                ASSERT_NE(found, written.graphs.end()) << id.toString();
                EXPECT_EQ(std::string(found->id.id), std::string(id.id));
                EXPECT_EQ(found->rows(), built->rows()) << id.toString();
                EXPECT_EQ(found->cols(), built->cols()) << id.toString();
                EXPECT_EQ(edgesOf(*found), edgesOf(*built)) << id.toString();
            }
            EXPECT_EQ(written.graphs.size(), imported + c.graphs);
            EXPECT_EQ(ddAttributeNames(written), attributesBefore);
        }
    }
}
