#pragma once
// The video-service data schema (videos with their channels and
// categories, the comments on them with their authors and words, and the
// social-media sites a channel links to) and its eleven derived graphs: what
// commenters watch, say and follow, which commenters share videos, and how
// comments and commenters reach categories, channels and social-media sites.
// The schema has no derived attributes.
//
// Nothing is rebuilt by "get or create": a graph present in the target stays
// as it is. Graphs built from other derived graphs use them as they stand,
// so "create all" follows the build order of getDerivedGraphIds.
//
// Net: the working network (velk::DerivedDataNetwork) or INetCache.

#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "velk/derived/derive_net_data.h"
#include "velk/derived/derived_data.h"

namespace velk {
namespace reports {
namespace youtube {

namespace NodesetId {
inline const kvr::NodeSetID VIDEO{kvr::NodeSetType("knowledge"), "Video"};
inline const kvr::NodeSetID CATEGORY{kvr::NodeSetType("knowledge"), "Category"};
inline const kvr::NodeSetID CHANNEL{kvr::NodeSetType("task"), "Channel"};
inline const kvr::NodeSetID TAG{kvr::NodeSetType("knowledge"), "Tag"};  // no graph uses it
inline const kvr::NodeSetID COMMENT{kvr::NodeSetType("knowledge"), "Comment"};
inline const kvr::NodeSetID COMMENTER{kvr::NodeSetType("agent"), "Commenter"};
inline const kvr::NodeSetID SOCIAL_MEDIA{kvr::NodeSetType("organization"), "Social Media"};
inline const kvr::NodeSetID WORD{kvr::NodeSetType("knowledge"), "Word"};
}  // namespace NodesetId

// The imported graphs; every id is "<source> x <target>".
namespace GraphId {
inline const kvr::GraphID VIDEO_CHANNEL = velk::createGraphId(NodesetId::VIDEO, NodesetId::CHANNEL, "");
inline const kvr::GraphID VIDEO_CATEGORY = velk::createGraphId(NodesetId::VIDEO, NodesetId::CATEGORY, "");
inline const kvr::GraphID COMMENT_VIDEO = velk::createGraphId(NodesetId::COMMENT, NodesetId::VIDEO, "");
inline const kvr::GraphID COMMENT_COMMENTER =
    velk::createGraphId(NodesetId::COMMENT, NodesetId::COMMENTER, "");
inline const kvr::GraphID COMMENT_WORD = velk::createGraphId(NodesetId::COMMENT, NodesetId::WORD, "");
inline const kvr::GraphID CHANNEL_SOCIAL_MEDIA =
    velk::createGraphId(NodesetId::CHANNEL, NodesetId::SOCIAL_MEDIA, "");
}  // namespace GraphId

// The derived graphs, in build order.
namespace DerivedGraphId {
// Video x Channel · Channel x Social Media.
inline const kvr::GraphID VIDEO_SOCIAL_MEDIA =
    velk::createGraphId(NodesetId::VIDEO, NodesetId::SOCIAL_MEDIA, "");
// The words of the comments on each video.
inline const kvr::GraphID VIDEO_WORD = velk::createGraphId(NodesetId::VIDEO, NodesetId::WORD, "");
// How many comments each commenter left on each video.
inline const kvr::GraphID COMMENTER_VIDEO = velk::createGraphId(NodesetId::COMMENTER, NodesetId::VIDEO, "");
inline const kvr::GraphID COMMENTER_WORD = velk::createGraphId(NodesetId::COMMENTER, NodesetId::WORD, "");
inline const kvr::GraphID COMMENTER_CHANNEL =
    velk::createGraphId(NodesetId::COMMENTER, NodesetId::CHANNEL, "");
inline const kvr::GraphID COMMENTER_SOCIAL_MEDIA =
    velk::createGraphId(NodesetId::COMMENTER, NodesetId::SOCIAL_MEDIA, "");
// The number of videos two commenters both commented on (no diagonal).
inline const kvr::GraphID COMMENTER_COMMENTER =
    velk::createGraphId(NodesetId::COMMENTER, NodesetId::COMMENTER, "");
inline const kvr::GraphID COMMENTER_CATEGORY =
    velk::createGraphId(NodesetId::COMMENTER, NodesetId::CATEGORY, "");
inline const kvr::GraphID COMMENT_CATEGORY = velk::createGraphId(NodesetId::COMMENT, NodesetId::CATEGORY, "");
inline const kvr::GraphID COMMENT_CHANNEL = velk::createGraphId(NodesetId::COMMENT, NodesetId::CHANNEL, "");
inline const kvr::GraphID COMMENT_SOCIAL_MEDIA =
    velk::createGraphId(NodesetId::COMMENT, NodesetId::SOCIAL_MEDIA, "");
}  // namespace DerivedGraphId

// The eleven derived graph ids in build order.
std::vector<kvr::GraphID> getDerivedGraphIds();

// The graph with that id when present; otherwise builds it when the id
// (ignoring case) is one of the schema's and its inputs are present. Its
// position, or the end of the graph list.
template <class Net>
typename Net::GraphsConstIterator getOrCreateDerivedGraph(Net& target, const kvr::GraphID& id);

class DeriveNetData : public IDeriveNetData {
public:
    std::vector<kvr::GraphID> getDerivedGraphIds() const override;
    // The schema has no derived attributes: empty.
    std::vector<velk::DerivedAttributeInfo> getDerivedAttributeInfo() const override;
    void clearDerivedData(Network& network) override;
    Network::GraphsIterator createOrReplaceDerivedGraph(Network& network, const kvr::GraphID& id) override;
    // Nothing to build: false.
    bool createOrReplaceDerivedAttribute(Network& network, const velk::DerivedAttributeInfo& info) override;
};

class DeriveNetCacheData : public IDeriveNetCacheData {
public:
    // Every missing derived graph in build order; true. Exceptions pass to
    // the caller.
    bool createDerivedData(INetCache& cache) override;
    INetCache::GraphsConstIterator getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id) override;
    // Nothing to build: false.
    bool getOrCreateDerivedAttribute(INetCache& cache, const velk::DerivedAttributeInfo& info) override;
};

}  // namespace youtube
}  // namespace reports
}  // namespace velk
