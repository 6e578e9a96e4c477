// The derived-data export against the engine's own derivation: a social-media
// network saved as DyNetML and loaded back is handed to the export as a host
// meta-matrix, and every graph and attribute written into it must equal what
// the engine derives directly on the same loaded network.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "kelvra/data_schema_twitter.h"
#include "velk/attributes/attributes.h"
#include "velk/derived/data_schema_twitter.h"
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

}  // namespace

class JniDerivedData : public JvmTest {};

TEST_F(JniDerivedData, WritesWhatTheEngineDerivesOnTheSameDynetml)
{
    const std::string file = ::testing::TempDir() + "velk_jni_derived_data.xml";
    socialMedia().save(file, kvr::DYNETML);
    Network engine;
    engine.load(file, kvr::DYNETML);
    std::remove(file.c_str());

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
        ++attributes;
    }
    EXPECT_EQ(attributes, 3);
    // Nothing else was added: the imported graphs and the derived ones.
    EXPECT_EQ(written.graphs.size(), 9u + static_cast<std::size_t>(derivedGraphs));
}
