#pragma once
// MeasureComputerTwitter: the second computer a measure cache asks. It serves
// the node-level measures of social-media meta-networks (node sets "Agent",
// "Tweet", ...; graphs "Agent x Tweet - Sender", "Agent x Agent -
// Retweeted-By", "Agent x Agent - Mentioned-By", "Agent x Agent -
// Reciprocal"; agent attribute "NUMBER_FOLLOWERS"), and creates the derived
// graphs of that schema in a cache before its requests are completed.
//
// The helpers of velk::reports::twitter compute the single measures; the
// reports call them as well.

#include <memory>
#include <vector>

#include "kelvra/identifiers.h"
#include "velk/compute/measure_computer_base.h"
#include "velk/measures/measure.h"
#include "velk/netcache/long_work.h"
#include "velk/netcache/measure_computer.h"

class CMeasureScript;
class CNodeSet;
class CNetCache;
class IDeriveNetCacheData;

class MeasureComputerTwitter : public MeasureComputer {
public:
    // Serves the measures of the catalogue's report entry "twitter"; throws
    // "Unrecognized report id = twitter" when there is none. The catalogue
    // must outlive the computer.
    explicit MeasureComputerTwitter(const CMeasureScript& catalogue);
    // Copies get a derived-data builder of their own (it holds no state).
    MeasureComputerTwitter(const MeasureComputerTwitter& other);
    MeasureComputerTwitter& operator=(const MeasureComputerTwitter& other);
    ~MeasureComputerTwitter() override;

    // First builds the common-topic graphs the key's input names (for any
    // measure; 0 when that throws). Then 2 for ids that are not its own or do
    // not begin with "twitter" (any case); 1 for "twitter-numberOfFollowers";
    // otherwise builds every derived graph and attribute of the schema but
    // the common-topic graphs: 2 when that worked (go on), 0 when not.
    int createDerivedData(INetCache& cache, const MeasureKey& key) override;
    // 2 for ids that are not its own or none of its fifteen (case-sensitive);
    // 0 when the input does not fit or the computation failed (out of memory
    // included); 1 with the value(s) in `result`. The values stay node-level
    // values of their node set.
    int computeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const override;

private:
    std::unique_ptr<IDeriveNetCacheData> derivedData;
};

namespace velk {
namespace reports {
namespace twitter {

// The meta-network the helpers are instantiated for.
using Network = INetCache::Network;

// True when the node set has the attribute "NUMBER_FOLLOWERS" and the node a
// number value in it; `count` becomes that value truncated to an integer.
bool getFollowerCount(const CNodeSet& agents, int node, int& count);
// True when the attribute "IS_RETWEET" gives the node the number value 1.
bool isRetweet(const CNodeSet& tweets, int node);
// The derived graph `id` of the cache, built when missing and buildable; the
// end of the cache network's graph list otherwise.
INetCache::GraphsConstIterator getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id);

// One value per node of "Agent" (0 where it has no follower count); false when
// "Agent" is missing or empty or no agent has a count.
// Net: Network and CNetCache.
template <class Net>
bool computeFollowerCount(const Net& network, std::vector<float>& counts);

// One value per agent; false when a graph the measure reads is missing or a
// computation fails.
template <class Net>
bool computeActualInfluencer(const Net& network, std::vector<float>& values);
template <class Net>
bool computeWantsToBeInfluencer(const Net& network, std::vector<float>& values);
template <class Net>
bool computeTrustedSource(const Net& network, std::vector<float>& values);
template <class Net>
bool computeMostMentioned(const Net& network, std::vector<float>& values);
template <class Net>
bool computeAverageMentionsPerTweet(const Net& network, std::vector<float>& values);

// Node vector and scale into `value` (node set and flags left to the caller
// unless noted).
template <class Net>
bool computePotentialConsensusLeaders(const Net& network, const kvr::GraphID& graphId, MeasureValue& value);
// The value's node set becomes the graph's column node set. The
// shortest-path pass tells `progress` how far it is (here and below).
template <class Net>
bool computeTopicLocalConnectors(const Net& network, const kvr::GraphID& graphId, MeasureValue& value,
                                 const velk::LongWork& progress = velk::LongWork());
template <class Net>
bool computeTotalMentionsKCore(const Net& network, MeasureValue& value);
template <class Net>
bool computePotentialReachAndPotentialConnectors(const Net& network, MeasureValue& reach, MeasureValue& connectors,
                                                 const velk::LongWork& progress = velk::LongWork());
template <class Net>
bool computeTotalMentionsDegreeAndPageRank(const Net& network, MeasureValue& degree, MeasureValue& pageRank);

extern template bool computeFollowerCount<Network>(const Network&, std::vector<float>&);
extern template bool computeFollowerCount<CNetCache>(const CNetCache&, std::vector<float>&);
extern template bool computeActualInfluencer<Network>(const Network&, std::vector<float>&);
extern template bool computeWantsToBeInfluencer<Network>(const Network&, std::vector<float>&);
extern template bool computeTrustedSource<Network>(const Network&, std::vector<float>&);
extern template bool computeMostMentioned<Network>(const Network&, std::vector<float>&);
extern template bool computeAverageMentionsPerTweet<Network>(const Network&, std::vector<float>&);
extern template bool computePotentialConsensusLeaders<Network>(const Network&, const kvr::GraphID&, MeasureValue&);
extern template bool computeTopicLocalConnectors<Network>(const Network&, const kvr::GraphID&, MeasureValue&,
                                                          const velk::LongWork&);
extern template bool computeTotalMentionsKCore<Network>(const Network&, MeasureValue&);
extern template bool computePotentialReachAndPotentialConnectors<Network>(const Network&, MeasureValue&,
                                                                          MeasureValue&, const velk::LongWork&);
extern template bool computeTotalMentionsDegreeAndPageRank<Network>(const Network&, MeasureValue&, MeasureValue&);

}  // namespace twitter
}  // namespace reports
}  // namespace velk
