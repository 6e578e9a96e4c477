/*
 * Builds the derived graphs of one schema by multiplying or folding graphs the network or cache
 * already holds. A request goes through getOrCreateDerivedGraph, which looks the id up, runs
 * buildVideoGraph if it is absent, and returns the position found afterwards. Some products take
 * another derived graph as operand, and a builder does not create its operands, so those must be
 * present first. The interface objects apply this to one id or to the whole list; derived
 * attributes are not offered.
 */
#include "velk/derived/data_schema_youtube.h"

#include "velk/netcache/net_cache.h"

namespace velk {
namespace reports {
namespace youtube {

using derived_data::findGraph;
using derived_data::FoldOptions;
using derived_data::MeasureGraph;

// The order matters to callers that build the list front to back: COMMENTER_VIDEO precedes
// COMMENTER_CHANNEL, which precedes COMMENTER_SOCIAL_MEDIA, which precedes COMMENT_SOCIAL_MEDIA,
// because each is an operand of the next.
std::vector<kvr::GraphID> getDerivedGraphIds()
{
    using namespace DerivedGraphId;
    return {VIDEO_SOCIAL_MEDIA,  VIDEO_WORD,          COMMENTER_VIDEO,
            COMMENTER_WORD,      COMMENTER_CHANNEL,   COMMENTER_SOCIAL_MEDIA,
            COMMENTER_COMMENTER, COMMENTER_CATEGORY,  COMMENT_CATEGORY,
            COMMENT_CHANNEL,     COMMENT_SOCIAL_MEDIA};
}

namespace {

typename velk::DerivedDataNetwork::GraphsConstIterator videoGraphPosition(const velk::DerivedDataNetwork& net,
                                                                          const kvr::GraphID& id)
{
    // The two overloads hide the differing getGraph signatures from the template below.
    return net.getGraph(id, false);
}

INetCache::GraphsConstIterator videoGraphPosition(const INetCache& net, const kvr::GraphID& id)
{
    return net.getGraph(id);
}

// Co-commenters count shared videos, not comments: binarised, no self-pairs.
FoldOptions videoCoCommenterFold()
{
    FoldOptions options;
    // With 3 and 2 comments on the same video, two commenters gain 1 from it, not 3 * 2 = 6.
    options.binarize = true;
    options.removeDiagonal = true;
    return options;
}

// Runs the builder of the schema's graph whose id text matches, ignoring
// case; another id builds nothing.
template <class Net>
void buildVideoGraph(Net& target, const kvr::GraphID& id)
{
    using namespace DerivedGraphId;
    namespace imported = GraphId;
    // This adds no graph yet: multiply and fold create it only once they have found their
    // operands, so a missing operand leaves the target unchanged.
    MeasureGraph<Net> request(target, id);
    const kvr::string_lowercase& text = id.id;
    if (text == VIDEO_SOCIAL_MEDIA.id) {
        derived_data::multiply(target, imported::VIDEO_CHANNEL, imported::CHANNEL_SOCIAL_MEDIA, request);
    } else if (text == VIDEO_WORD.id) {
        derived_data::multiply_transpose1(target, imported::COMMENT_VIDEO, imported::COMMENT_WORD, request);
    } else if (text == COMMENTER_VIDEO.id) {
        // Sums over the shared comment rows: with entries of 1, three comments by one commenter on
        // one video give 3.
        derived_data::multiply_transpose1(target, imported::COMMENT_COMMENTER, imported::COMMENT_VIDEO,
                                          request);
    } else if (text == COMMENTER_WORD.id) {
        // The words of the commenter's own comments; going through the
        // videos would count every comment on the videos it commented on.
        derived_data::multiply_transpose1(target, imported::COMMENT_COMMENTER, imported::COMMENT_WORD, request);
    } else if (text == COMMENTER_CHANNEL.id) {
        // Comment counts carry over: with entries of 1 in VIDEO_CHANNEL, 2 comments on one video
        // and 1 on another of the same channel give 3.
        derived_data::multiply(target, COMMENTER_VIDEO, imported::VIDEO_CHANNEL, request);
    } else if (text == COMMENTER_SOCIAL_MEDIA.id) {
        derived_data::multiply(target, COMMENTER_CHANNEL, imported::CHANNEL_SOCIAL_MEDIA, request);
    } else if (text == COMMENTER_COMMENTER.id) {
        derived_data::fold(target, COMMENTER_VIDEO, videoCoCommenterFold(), request);
    } else if (text == COMMENTER_CATEGORY.id) {
        derived_data::multiply(target, COMMENTER_VIDEO, imported::VIDEO_CATEGORY, request);
    } else if (text == COMMENT_CATEGORY.id) {
        derived_data::multiply(target, imported::COMMENT_VIDEO, imported::VIDEO_CATEGORY, request);
    } else if (text == COMMENT_CHANNEL.id) {
        derived_data::multiply(target, imported::COMMENT_VIDEO, imported::VIDEO_CHANNEL, request);
    } else if (text == COMMENT_SOCIAL_MEDIA.id) {
        // A comment takes the row of its commenter, so it reflects all the videos that commenter
        // commented on, not just its own.
        derived_data::multiply(target, imported::COMMENT_COMMENTER, COMMENTER_SOCIAL_MEDIA, request);
    }
}

}  // namespace

template <class Net>
typename Net::GraphsConstIterator getOrCreateDerivedGraph(Net& target, const kvr::GraphID& id)
{
    // A graph already present is returned as it stands, even if its operands have changed since.
    if (findGraph(target, id) == nullptr) buildVideoGraph(target, id);
    return videoGraphPosition(target, id);
}

// ---------------------------------------------------------------------------
// The interface objects

std::vector<kvr::GraphID> DeriveNetData::getDerivedGraphIds() const
{
    // The qualifier is needed: the bare name would find this member and recurse without end.
    return youtube::getDerivedGraphIds();
}

std::vector<velk::DerivedAttributeInfo> DeriveNetData::getDerivedAttributeInfo() const
{
    return {};
}

void DeriveNetData::clearDerivedData(Network& network)
{
    for (const kvr::GraphID& id : youtube::getDerivedGraphIds()) network.removeGraph(id);
}

IDeriveNetData::Network::GraphsIterator DeriveNetData::createOrReplaceDerivedGraph(Network& network,
                                                                                   const kvr::GraphID& id)
{
    // Removed first, as getOrCreateDerivedGraph would otherwise keep the old graph. Derived
    // operands are not rebuilt, so refresh those beforehand.
    network.removeGraph(id);
    youtube::getOrCreateDerivedGraph<Network>(network, id);
    // Looked up again because the call above yields a const iterator, while this one must be
    // mutable.
    return network.getGraph(id, false);
}

bool DeriveNetData::createOrReplaceDerivedAttribute(Network&, const velk::DerivedAttributeInfo&)
{
    return false;
}

bool DeriveNetCacheData::createDerivedData(INetCache& cache)
{
    // Relies on the list's order to have operands ready; graphs already in the cache are kept.
    for (const kvr::GraphID& id : youtube::getDerivedGraphIds())
        youtube::getOrCreateDerivedGraph<INetCache>(cache, id);
    return true;
}

INetCache::GraphsConstIterator DeriveNetCacheData::getOrCreateDerivedGraph(INetCache& cache,
                                                                           const kvr::GraphID& id)
{
    return youtube::getOrCreateDerivedGraph<INetCache>(cache, id);
}

bool DeriveNetCacheData::getOrCreateDerivedAttribute(INetCache&, const velk::DerivedAttributeInfo&)
{
    return false;
}

// Instances: the working network and INetCache.
template typename velk::DerivedDataNetwork::GraphsConstIterator
getOrCreateDerivedGraph<velk::DerivedDataNetwork>(velk::DerivedDataNetwork&, const kvr::GraphID&);
// The template body lives in this source file, so another network type needs its own instance
// here.
template INetCache::GraphsConstIterator getOrCreateDerivedGraph<INetCache>(INetCache&, const kvr::GraphID&);

}  // namespace youtube
}  // namespace reports
}  // namespace velk
