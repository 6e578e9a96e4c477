/*
 * Computes node-level measures of a Twitter network, such as follower counts, mention and retweet
 * counts, consensus weights, k-core, cliques, reach and PageRank. createDerivedData comes first,
 * because it prepares the derived graphs in the cache; computeMeasure reads the cache as const and
 * builds none that is absent from it. It turns the id into a table position, and a switch calls
 * the function that reads the network and fills a MeasureValue. Two pairs of measures share one
 * calculation each and are stored together, whichever of the two was requested.
 */
#include "velk/compute/measure_computer_twitter.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <new>
#include <string_view>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/clustering/clique.h"
#include "kelvra/data_schema_twitter.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/pagerank.h"
#include "kelvra/measures/structural_holes.h"
#include "kelvra/model/data_schema_twitter_derived.h"
#include "kelvra/string_utils.h"
#include "pellan_utils/threads.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/measures/measure_ids.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace reports {
namespace twitter {

namespace {

using Graph = Network::Graph;
namespace gm = kvr::graphmeasures;
namespace visitors = kvr::graphalgs::visitors;

// Node-set and graph lookups that never throw, for a network and a cache.
const CNodeSet* findNodeSet(const Network& network, const kvr::NodeSetID& id)
{
    auto it = network.getNodeSet(id, false);
    // The pointer refers to the node set inside the network, which keeps ownership; null means it
    // was not found. The other lookups here follow the same rule.
    return it == network.nodeSets.end() ? nullptr : &*it;
}
const CNodeSet* findNodeSet(const CNetCache& cache, const kvr::NodeSetID& id)
{
    auto it = cache.getNodeSet(id);
    return it == cache.endNodeSets() ? nullptr : &*it;
}
const Graph* findGraph(const Network& network, const kvr::GraphID& id)
{
    auto it = network.getGraph(id, false);
    return it == network.graphs.end() ? nullptr : &*it;
}

// values[i] += sum over the stored edges (i, j) of value * weights[j]; false
// when the sizes do not fit.
bool addProduct(const Graph& graph, const std::vector<float>& weights, std::vector<float>& values)
{
    // The lambda below indexes values by row and weights by column without checks, so both sizes
    // must match first. On false nothing has been added.
    if (static_cast<std::size_t>(graph.rows()) != values.size() ||
        static_cast<std::size_t>(graph.cols()) != weights.size())
        return false;
    visitors::edges(graph, visitors::EmptyEdgeFilter(), [&](int row, const auto& it) {
        // An edge (0, 2) of value 3 with weights[2] = 10 adds 30 to values[0].
        values[static_cast<std::size_t>(row)] += it.value() * weights[static_cast<std::size_t>(it.alter())];
    });
    return true;
}

bool edgeCounts(const Network& network, const kvr::GraphID& id, gm::EDegreeType type, std::vector<float>& values)
{
    const Graph* graph = findGraph(network, id);
    if (graph == nullptr) return false;
    gm::edgeCount(*graph, type, values);
    return true;
}

// The geodesic pass with radius 3 on every processor, telling `progress`
// how far it is.
bool geodesics(const Graph& graph, bool inverted, bool betweenness, const velk::LongWork& progress,
               kvr::parallel::graphmeasures::GeodesicResult<float>& result)
{
    kvr::parallel::graphmeasures::GeodesicInput<Graph> input;
    input.graph = &graph;
    input.radius = 3;
    input.inverted = inverted;
    // A binary graph is run unweighted; edge values are taken into account only when the graph has
    // others.
    input.weighted = !gm::binary(graph);
    input.betweenness = betweenness;
    // The progress settings go into the input, so this has to happen before the pass starts.
    progress.applyTo(input);
    const int threads = static_cast<int>(pellan_utils::threads::NProcessors());
    return kvr::parallel::graphmeasures::geodesicMeasures(input, threads, result);
}

bool mentionsUnion(const Network& network, Graph& graph)
{
    return computeRetweetedByPlusMentionedBy(network, graph);
}

}  // namespace

// On false the count is left untouched, which lets callers tell an agent without a usable number
// from one with 0 followers.
bool getFollowerCount(const CNodeSet& agents, int node, int& count)
{
    auto column = agents.nodeAttributes.find(AttributeId::NUMBER_FOLLOWERS);
    if (column == agents.nodeAttributes.end()) return false;
    CData value;
    if (!column->second.getValue(node, value) || !value.isNumber) return false;
    // Truncated toward zero; values no int can hold are no count.
    const double number = std::trunc(value.number);
    // The negated range also rejects NaN. The test must come before the cast, since converting a
    // double that int cannot hold is undefined behaviour. A stored 1234.9 passes as 1234.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())) return false;
    count = static_cast<int>(number);
    return true;
}

bool isRetweet(const CNodeSet& tweets, int node)
{
    auto column = tweets.nodeAttributes.find(AttributeId::IS_RETWEET);
    if (column == tweets.nodeAttributes.end()) return false;
    CData value;
    // A missing value, a text value and any number other than exactly 1 all count as no retweet.
    return column->second.getValue(node, value) && value.isNumber && value.number == 1.0;
}

INetCache::GraphsConstIterator getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id)
{
    DeriveNetCacheData builder;
    // The builder lives only for this call; the graph it finds or makes is kept by the cache, and
    // the iterator refers to it there.
    return builder.getOrCreateDerivedGraph(cache, id);
}

template <class Net>
bool computeFollowerCount(const Net& network, std::vector<float>& counts)
{
    const CNodeSet* agents = findNodeSet(network, NodesetId::AGENT);
    if (agents == nullptr || agents->nodeIds.empty()) return false;
    const int n = static_cast<int>(agents->nodeIds.size());
    // Agents without a usable count keep this 0, so position i of the vector always belongs to
    // node i.
    counts.assign(static_cast<std::size_t>(n), 0.0f);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        int count = 0;
        if (getFollowerCount(*agents, i, count)) {
            // A float holds whole numbers exactly up to 16,777,216; larger counts may be rounded
            // to a neighbour.
            counts[static_cast<std::size_t>(i)] = static_cast<float>(count);
            any = true;
        }
    }
    // False means that not one agent had a number, in which case the vector holds zeros only.
    // Measures built on followers then fail instead of reporting those zeros.
    return any;
}

template <class Net>
bool computeActualInfluencer(const Net& network, std::vector<float>& values)
{
    std::vector<float> followers;
    if (!computeFollowerCount(network, followers)) return false;
    // Sums start from the agent's own followers. They are kept apart from the followers vector
    // because both graphs must be weighted with the original counts, not with sums already raised
    // by the first graph.
    std::vector<float> out = followers;
    for (const kvr::GraphID* id : {&DerivedGraphId::AA_RETWEETED_BY, &DerivedGraphId::AA_MENTIONED_BY}) {
        const Graph* graph = findGraph(network, *id);
        // An absent graph just adds nothing, but one whose size does not fit fails the measure. An
        // agent with 100 followers and an edge of value 2 to an agent with 50 gets 100 + 2 * 50 =
        // 200.
        if (graph != nullptr && !addProduct(*graph, followers, out)) return false;
    }
    values.swap(out);
    return true;
}

template <class Net>
bool computeWantsToBeInfluencer(const Net& network, std::vector<float>& values)
{
    // This and the next measure read the same graph from opposite ends: incoming edges here,
    // outgoing edges for the trusted source.
    return edgeCounts(network, DerivedGraphId::AA_RETWEETED_BY, gm::DEGREE_IN, values);
}

template <class Net>
bool computeTrustedSource(const Net& network, std::vector<float>& values)
{
    return edgeCounts(network, DerivedGraphId::AA_RETWEETED_BY, gm::DEGREE_OUT, values);
}

template <class Net>
bool computeMostMentioned(const Net& network, std::vector<float>& values)
{
    return edgeCounts(network, DerivedGraphId::AA_MENTIONED_BY, gm::DEGREE_OUT, values);
}

template <class Net>
bool computeAverageMentionsPerTweet(const Net& network, std::vector<float>& values)
{
    const Graph* mentions = findGraph(network, DerivedGraphId::AA_MENTIONED_BY);
    const Graph* sender = findGraph(network, GraphId::SENDER_TWEET);
    if (mentions == nullptr || sender == nullptr) return false;
    std::vector<float> sums;
    // Edge values are summed by column here, whereas computeMostMentioned counts the outgoing
    // edges of the same graph.
    if (!gm::degree(*mentions, true, gm::DEGREE_COLUMN, sums)) return false;
    std::vector<float> sent;
    gm::edgeCount(*sender, gm::DEGREE_OUT, sent);
    // Both vectors are indexed by agent below, so graphs of different agent counts cannot be
    // combined.
    if (sent.size() != sums.size()) return false;
    for (std::size_t i = 0; i < sums.size(); ++i)
        if (sent[i] > 0) sums[i] /= sent[i];
    values.swap(sums);
    return true;
}

template <class Net>
bool computePotentialConsensusLeaders(const Net& network, const kvr::GraphID& graphId, MeasureValue& value)
{
    const Graph* graph = findGraph(network, graphId);
    // The column check also protects max_element below, whose result may not be read for an empty
    // range.
    if (graph == nullptr || graph->cols() == 0) return false;
    const std::size_t cols = static_cast<std::size_t>(graph->cols());
    // Starting at minus infinity keeps columns with only negative values correct and marks those
    // without an edge, which the isinf test below recognises.
    std::vector<double> largest(cols, -std::numeric_limits<double>::infinity());
    std::vector<double> sums(cols, 0.0);
    visitors::edges(*graph, visitors::EmptyEdgeFilter(), [&](int, const auto& it) {
        const std::size_t j = static_cast<std::size_t>(it.alter());
        const double v = it.value();
        largest[j] = std::max(largest[j], v);
        sums[j] += v;
    });
    const double maxSum = *std::max_element(sums.begin(), sums.end());
    // A column nobody endorses (all sums 0, or a largest value of 0) gives a
    // weight that is not finite: it carries no endorsement, so weight 0.
    std::vector<double> weights(cols, 0.0);
    for (std::size_t j = 0; j < cols; ++j) {
        const double top = std::isinf(largest[j]) ? 0.0 : largest[j];
        // A column's weight is its share of the largest column sum over its own largest value.
        // Column A with 2 and 4 has sum 6 and gets 1/4 * 6/6 = 0.25; column B with a single 3 gets
        // 1/3 * 3/6 = 1/6. A row holding the 4 and the 3 then scores 1 + 0.5 = 1.5.
        const double w = (1.0 / top) * (sums[j] / maxSum);
        weights[j] = std::isfinite(w) ? w : 0.0;
    }
    std::vector<double> rows(static_cast<std::size_t>(graph->rows()), 0.0);
    visitors::edges(*graph, visitors::EmptyEdgeFilter(), [&](int row, const auto& it) {
        rows[static_cast<std::size_t>(row)] += it.value() * weights[static_cast<std::size_t>(it.alter())];
    });
    value.nodeLevel.assign(rows.begin(), rows.end());
    // For non-negative values a column adds at most 1 to a row, because a value over the column's
    // largest is at most 1 and so is the column's share. The number of columns is therefore the
    // upper limit.
    value.nodeLevelScale = static_cast<float>(cols);
    return true;
}

template <class Net>
bool computeTopicLocalConnectors(const Net& network, const kvr::GraphID& graphId, MeasureValue& value,
                                 const velk::LongWork& progress)
{
    const Graph* graph = findGraph(network, graphId);
    if (graph == nullptr) return false;
    kvr::parallel::graphmeasures::GeodesicResult<float> result;
    if (!geodesics(*graph, false, true, progress, result) || !result.betweenness.valid) return false;
    value.nodeLevel = result.betweenness.values;
    value.nodeLevelScale = result.betweenness.maximum;
    // The values belong to the graph's target nodes, so this replaces the agent node set that
    // computeMeasure gave the value at the start.
    value.nodeset = graph->id.type.target;
    return true;
}

template <class Net>
bool computeTotalMentionsKCore(const Net& network, MeasureValue& value)
{
    Graph mentions;
    if (!mentionsUnion(network, mentions)) return false;
    std::vector<float> shell;
    std::vector<float> coreSize;
    // k_shell also hands back the core sizes, which are not used; only the shell of each agent is
    // stored.
    if (!gm::k_shell(mentions, gm::DEGREE_OUT, shell, coreSize)) return false;
    value.nodeLevel.swap(shell);
    // The scale is the number of other agents, for example 4 in a network of 5.
    value.nodeLevelScale = static_cast<float>(mentions.rows() - 1);
    return true;
}

template <class Net>
bool computePotentialReachAndPotentialConnectors(const Net& network, MeasureValue& reach, MeasureValue& connectors,
                                                 const velk::LongWork& progress)
{
    Graph mentions;
    if (!mentionsUnion(network, mentions)) return false;
    std::vector<float> followers;
    if (!computeFollowerCount(network, followers)) return false;
    // The followers vector is indexed by the edge's target in the lambda below, so it must have
    // one entry per column.
    if (static_cast<std::size_t>(mentions.cols()) != followers.size()) return false;
    // An edge towards an agent with followers counts once per follower.
    visitors::edges(mentions, visitors::EmptyEdgeFilter(), [&](int, auto& it) {
        const float f = followers[static_cast<std::size_t>(it.alter())];
        // The edge of value 2 towards an agent with 10 followers becomes 20; towards one with 0 it
        // stays 2, so the link itself is not lost. The changes go into the local union graph and
        // leave the network as it was.
        if (f > 0) it.value() = f * it.value();
    });
    kvr::parallel::graphmeasures::GeodesicResult<float> result;
    // One inverted pass without betweenness yields both measures: inverse closeness for reach, its
    // incoming counterpart for connectors.
    if (!geodesics(mentions, true, false, progress, result)) return false;
    reach.nodeLevel = result.inverseCloseness.values;
    reach.nodeLevelScale = result.inverseCloseness.maximum;
    // Reach has been filled by now even when it is not valid, so on false the caller must discard
    // both values.
    if (!result.inverseCloseness.valid) return false;
    connectors.nodeLevel = result.inInverseCloseness.values;
    connectors.nodeLevelScale = result.inInverseCloseness.maximum;
    return result.inInverseCloseness.valid;
}

template <class Net>
bool computeTotalMentionsDegreeAndPageRank(const Net& network, MeasureValue& degree, MeasureValue& pageRank)
{
    Graph mentions;
    if (!mentionsUnion(network, mentions)) return false;
    Graph transposed;
    const Graph* graph = &mentions;
    if (!mentions.matrixProperties.symmetric) {
        // The transpose is made only for a graph that is not symmetric, since a symmetric one
        // equals its transpose. The pointer lets both measures below use whichever graph applies
        // without another copy.
        kvr::graphalgs::transpose(mentions, transposed);
        graph = &transposed;
    }
    std::vector<float> values;
    float scale = 0;
    if (!gm::degreeCentrality(*graph, true, gm::DEGREE_TOTAL, values, scale)) return false;
    degree.nodeLevel.swap(values);
    degree.nodeLevelScale = scale;
    std::vector<float> ranks;
    // The degree value is already filled at this point, so a failure here leaves it set while the
    // pair as a whole counts as failed.
    if (!gm::pageRankCentrality(*graph, 0.85, ranks)) return false;
    pageRank.nodeLevel.swap(ranks);
    pageRank.nodeLevelScale = 0;
    return true;
}

// The template bodies stand in this source file, so other translation units can link only the
// instances listed here. A new network type or a new template needs its own line. The follower
// count is the one measure also offered for the cache type.
template bool computeFollowerCount<Network>(const Network&, std::vector<float>&);
template bool computeFollowerCount<CNetCache>(const CNetCache&, std::vector<float>&);
template bool computeActualInfluencer<Network>(const Network&, std::vector<float>&);
template bool computeWantsToBeInfluencer<Network>(const Network&, std::vector<float>&);
template bool computeTrustedSource<Network>(const Network&, std::vector<float>&);
template bool computeMostMentioned<Network>(const Network&, std::vector<float>&);
template bool computeAverageMentionsPerTweet<Network>(const Network&, std::vector<float>&);
template bool computePotentialConsensusLeaders<Network>(const Network&, const kvr::GraphID&, MeasureValue&);
template bool computeTopicLocalConnectors<Network>(const Network&, const kvr::GraphID&, MeasureValue&,
                                                   const velk::LongWork&);
template bool computeTotalMentionsKCore<Network>(const Network&, MeasureValue&);
template bool computePotentialReachAndPotentialConnectors<Network>(const Network&, MeasureValue&, MeasureValue&,
                                                                   const velk::LongWork&);
template bool computeTotalMentionsDegreeAndPageRank<Network>(const Network&, MeasureValue&, MeasureValue&);

}  // namespace twitter
}  // namespace reports
}  // namespace velk

namespace {

namespace tw = velk::reports::twitter;
namespace gm = kvr::graphmeasures;
using Graph = tw::Network::Graph;

// Positions in velk::measure_ids::TWITTER, the order in which ids are matched.
enum Row {
    // The values are used as indexes, from 0 here to 14 for averageMentionsPerTweet. An id
    // inserted into or moved within the table needs the same change here, or the later ids would
    // run another measure's case.
    actualInfluencer,
    numberOfFollowers,
    wantsToBeInfluencer,
    trustedSource,
    mostMentioned,
    potentialConsensusLeaders,
    potentialReach,
    potentialConnectors,
    topicLocalConnectors,
    totalMentionsPageRank,
    totalMentionsDegree,
    totalMentionsKcore,
    totalReciprocalMentionsUnweighted,
    reciprocalMentionsCliqueCount,
    averageMentionsPerTweet,
};

int rowOf(const std::string& id)
{
    const auto& table = velk::measure_ids::TWITTER;
    const auto it = std::find(table.begin(), table.end(), std::string_view(id));
    // The -1 for an unknown id must be caught before the number is cast to Row, as computeMeasure
    // does.
    return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

float largestMagnitude(const std::vector<float>& values)
{
    float out = 0;
    // Magnitudes are compared, so -5 and 3 give 5. An empty vector gives 0, which is what a failed
    // calculation passes in.
    for (float v : values) out = std::max(out, std::fabs(v));
    return out;
}

float countScale(const std::vector<float>& values)
{
    // Five agents give 4, the most others one agent can be linked to. The size test also keeps an
    // empty vector from wrapping round in the unsigned subtraction.
    return values.size() >= 2 ? static_cast<float>(values.size() - 1) : 0.0f;
}

// "Agent x Agent - Reciprocal" with only the edges present both ways.
bool reciprocalGraph(const tw::Network& network, Graph& graph)
{
    auto it = network.getGraph(velk::reports::twitter::DerivedGraphId::AA_RECIPROCAL, false);
    if (it == network.graphs.end()) return false;
    if (it->matrixProperties.symmetric) {
        graph = *it;
        return true;
    }
    // Taking the minimum of both directions keeps mutual links only: 3 one way and 1 back become
    // 1, while 3 one way and nothing back becomes 0.
    return kvr::graphalgs::symmetrize(*it, graph, kvr::graphalgs::SYMMETRIZE_MINIMUM);
}

bool firstInputGraph(const MeasureKey& key, const kvr::GraphID*& graph)
{
    if (key.input.graphs.empty()) return false;
    // The pointer refers into the key's own graph set, so it may be used only while the key
    // exists.
    graph = &*key.input.graphs.begin();
    return true;
}

}  // namespace

MeasureComputerTwitter::MeasureComputerTwitter(const CMeasureScript& catalogue)
    : MeasureComputer(catalogue.getReport("twitter", true)->measureDefinitions),
      derivedData(std::make_unique<tw::DeriveNetCacheData>(tw::CommonGraphs::WhenNamed))
{
}

MeasureComputerTwitter::MeasureComputerTwitter(const MeasureComputerTwitter& other)
    : MeasureComputer(other),
      derivedData(std::make_unique<tw::DeriveNetCacheData>(tw::CommonGraphs::WhenNamed))
{
}

MeasureComputerTwitter& MeasureComputerTwitter::operator=(const MeasureComputerTwitter& other)
{
    // Only the base part is assigned; this object keeps the builder it already has.
    MeasureComputer::operator=(other);
    return *this;
}

MeasureComputerTwitter::~MeasureComputerTwitter() = default;

int MeasureComputerTwitter::createDerivedData(INetCache& cache, const MeasureKey& key)
{
    // A common-topic graph is built for the key that names it, whatever its
    // measure, and for no other: it costs about agents² links.
    try {
        // This runs before the id is looked at, so a named graph is built even for a key that is
        // then answered with NotMine.
        tw::createNamedDerivedGraphs(cache, key.input);
    } catch (const kvr_exception& e) {
        e.dumpStack(std::cout);
        std::cout << std::endl;
        return Failed;
    }
    if (findMeasure(key.id) == nullptr) return NotMine;
    if (!kvr::util::equalStartNoCase(key.id, "twitter")) return NotMine;
    // The follower count reads node attributes only and needs no derived graph, so the build below
    // is skipped for it.
    if (key.id == "twitter-numberOfFollowers") return Computed;
    // A successful build is answered with NotMine, not Computed; only a failure is told apart.
    return derivedData->createDerivedData(cache) ? NotMine : Failed;
}

int MeasureComputerTwitter::computeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const
{
    result.clear();
    result.refusal.clear();
    if (findMeasure(key.id) == nullptr) return NotMine;
    if (checkMeasureInput(key, &result.refusal) != Computed) return Failed;
    const int row = rowOf(key.id);
    if (row < 0) return NotMine;

    try {
        const tw::Network& network = cache.net();
        // Set while the key is computed on the listener's thread of a
        // request that listens; unset under concurrent workers.
        const velk::LongWork longWork{cache.longWorkProgress, cache.longWorkName, cache.longWorkTiming};
        // Values belong to agents unless a compute function sets another node set, as the one for
        // topicLocalConnectors does.
        MeasureValue value(tw::NodesetId::AGENT);
        std::vector<float>& values = value.nodeLevel;
        const kvr::GraphID* input = nullptr;
        bool ok = false;
        // Most cases set ok and break to the common end, where the value is stored under the
        // requested key. The two shared calculations return from inside the switch, because they
        // store two entries themselves.
        switch (static_cast<Row>(row)) {
        case actualInfluencer:
            ok = tw::computeActualInfluencer(network, values);
            // The scale is taken whether or not the calculation succeeded; after a failure the
            // value is dropped below, so it does no harm.
            value.nodeLevelScale = largestMagnitude(values);
            break;
        case numberOfFollowers:
            ok = tw::computeFollowerCount(network, values);
            value.nodeLevelScale = largestMagnitude(values);
            break;
        case wantsToBeInfluencer:
            ok = tw::computeWantsToBeInfluencer(network, values);
            value.nodeLevelScale = countScale(values);
            break;
        case trustedSource:
            ok = tw::computeTrustedSource(network, values);
            value.nodeLevelScale = countScale(values);
            break;
        case mostMentioned:
            ok = tw::computeMostMentioned(network, values);
            value.nodeLevelScale = countScale(values);
            break;
        case potentialConsensusLeaders:
            ok = firstInputGraph(key, input) && tw::computePotentialConsensusLeaders(network, *input, value);
            break;
        case topicLocalConnectors:
            ok = firstInputGraph(key, input) && tw::computeTopicLocalConnectors(network, *input, value, longWork);
            break;
        case totalMentionsKcore:
            ok = tw::computeTotalMentionsKCore(network, value);
            break;
        case totalReciprocalMentionsUnweighted: {
            Graph reciprocal;
            ok = reciprocalGraph(network, reciprocal);
            if (ok) {
                // Links are counted and the scale is asked for without weights, so both refer to
                // numbers of links and not to their strength.
                gm::edgeCount(reciprocal, gm::DEGREE_UNDIRECTED, values);
                ok = gm::degreeCentralityScale(reciprocal, false, gm::DEGREE_UNDIRECTED, value.nodeLevelScale);
            }
            break;
        }
        case reciprocalMentionsCliqueCount: {
            Graph reciprocal;
            ok = reciprocalGraph(network, reciprocal);
            if (ok) {
                CClusterCliqueT<Graph> cliques;
                // Cliques of fewer than four agents are left out of the counts.
                cliques.minCliqueSize = 4;
                ok = cliques.compute(reciprocal);
                if (ok) {
                    values.assign(cliques.cliquesPerNode.begin(), cliques.cliquesPerNode.end());
                    value.nodeLevelScale = largestMagnitude(values);
                }
            }
            break;
        }
        case averageMentionsPerTweet:
            ok = tw::computeAverageMentionsPerTweet(network, values);
            value.nodeLevelScale = largestMagnitude(values);
            break;
        case potentialReach:
        case potentialConnectors: {
            MeasureValue connectors(tw::NodesetId::AGENT);
            if (!tw::computePotentialReachAndPotentialConnectors(network, value, connectors, longWork))
                return Failed;
            // Both keys take over the full input of the request, so the entry for the requested id
            // equals the key asked for. Nothing is inserted until the calculation has succeeded,
            // which leaves the result empty on failure.
            result.end_insert(MeasureKey(velk::Measure("twitter-potentialReach", key.input)), value);
            result.end_insert(MeasureKey(velk::Measure("twitter-potentialConnectors", key.input)), connectors);
            return Computed;
        }
        case totalMentionsPageRank:
        case totalMentionsDegree: {
            MeasureValue pageRank(tw::NodesetId::AGENT);
            if (!tw::computeTotalMentionsDegreeAndPageRank(network, value, pageRank)) return Failed;
            result.end_insert(MeasureKey(velk::Measure("twitter-totalMentionsDegree", key.input)), value);
            result.end_insert(MeasureKey(velk::Measure("twitter-totalMentionsPageRank", key.input)), pageRank);
            return Computed;
        }
        }
        if (!ok) return Failed;
        // A calculation that succeeded without any values still answers Computed, so a caller has
        // to be prepared for a result without an entry.
        if (!values.empty()) result.end_insert(key, value);
        return Computed;
    } catch (const std::bad_alloc&) {
        // Memory may run out between the two insertions of a pair; clearing makes sure that no
        // half of it is left.
        result.clear();
        std::cout << "Out-of-memory exception: " << key.id << " measure was not computed." << std::endl;
        return Failed;
    }
}
