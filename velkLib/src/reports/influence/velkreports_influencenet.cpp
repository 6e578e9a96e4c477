/*
 * Treats a network as influence links and measures its logic chains, the simple directed paths
 * from a node without incoming links to a node without outgoing ones. Initialization builds that
 * network from the input, or copies the input as it stands, into influenceCache and then computes
 * the chain statistics at once. Text and CSV output read influenceCache afterwards, so init(cache)
 * has to run before them for each network. One shared method finds the end nodes for both the
 * search and the printed lists. Two flags carry a cancelled search or a spent budget over to the
 * printed text.
 */
#include "velk/reports/influence/velkreports_influencenet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/influence/create_influence_network.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

namespace {

// The minimum starts at the largest double, so a first length lies below it. DBL_MIN is the
// smallest positive normal double, not a negative number; chain lengths start at 1 and so lie
// above it.
void influenceResetChains(CRunningStatistics& statistics)
{
    statistics = CRunningStatistics();
    statistics.count = 0;
    statistics.nonZeroCount = 0;
    statistics.sum = 0;
    statistics.sumOfSquares = 0;
    statistics.min = DBL_MAX;
    statistics.max = DBL_MIN;
}

// `count` chains of `length` links, entered as `count` values at once.
void influenceAddChains(CRunningStatistics& statistics, double length, double count)
{
    // Filling in the sums directly makes the cost independent of the count, which grows quickly
    // with the number of branches. Four chains of length 3 give a sum of 12, a sum of squares of 4
    // * 3 * 3 = 36, and 3 as both minimum and maximum.
    CRunningStatistics same;
    same.count = count;
    same.nonZeroCount = length != 0 ? count : 0;
    same.sum = count * length;
    same.sumOfSquares = count * length * length;
    same.min = length;
    same.max = length;
    statistics += same;
}

// Expansions between two looks at the cancel flag: a host's flag is a call
// into its VM.
constexpr std::uint64_t kInfluenceCancelPoll = 4096;

}  // namespace

constexpr std::size_t CReportInfluenceNet::CHAIN_BUDGET;

CReportInfluenceNet::CReportInfluenceNet(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), influenceCache(measureScript_, Network())
{
    influenceResetChains(chainStatistics);
}

CReportInfluenceNet::~CReportInfluenceNet() = default;

void CReportInfluenceNet::getMeasures(MeasureSet& measures) const
{
    measures.clear();
    velk::Measure betweenness;
    betweenness.id = "betweennessCentrality";
    betweenness.name = "Betweenness Centrality";
    measures.insert(betweenness);
    velk::Measure inDegree;
    inDegree.id = "inDegreeCentrality";
    inDegree.name = "In Degree Centrality";
    measures.insert(inDegree);
}

// The two parameters are tested for presence alone; their values are not read. The chain
// statistics come last because they need the final content of influenceCache.
void CReportInfluenceNet::init(CNetCache& cache)
{
    CReport::init(cache);
    if (getParameter("createInfluenceNetwork", false) != nullptr) {
        Network built;
        createInfluenceNetwork(cache.net(), built);
        createInfluenceNetworkCache(built);
    } else {
        static_cast<CNetCache&>(influenceCache) = cache;
    }
    if (getParameter("saveInfluenceNetwork", false) != nullptr) addOutputNetwork(influenceCache.net());
    progress("Computing logic chains...", 60);
    computeLogicChainStats();
}

// The measure lists come from the key entity report, so the network is built from the measures
// that report ranks by. The report object is gone before the build starts, and the ranking depth
// has to be set on the builder before it is called.
void CReportInfluenceNet::createInfluenceNetwork(const Network& input, Network& output)
{
    MeasureVec agentMeasures;
    MeasureVec organizationMeasures;
    {
        CReportKeyEntity keyEntity(measureScript, velkScript);
        keyEntity.getAgentLevelMeasures(agentMeasures);
        keyEntity.getOrganizationLevelMeasures(organizationMeasures);
    }
    CreateInfluenceNetworkT<Network> build(measureScript, agentMeasures, organizationMeasures);
    build.rankedEntityCount = maxRank;
    build(input, output);
}

// Folds the built network into one nodeset of events and one graph with that nodeset at both ends.
// The chain search and the node lists take the front graph and the front nodeset and use the same
// index for both, which this single pair makes valid; any other number of either throws.
void CReportInfluenceNet::createInfluenceNetworkCache(const Network& network)
{
    Network::Graph links;
    CNodeSet events(kvr::NodeSetID(kvr::NodeSetType("event"), "events"), 0);
    kvr::netalgs::createMetaMatrix(network, kvr::graphalgs::UNION_SUM, links, events);
    events.id = kvr::NodeSetID(kvr::NodeSetType("event"), "events");
    // The carried-over titles sit in the "Node Label" column; name it as the
    // title column so that the page shows them.
    events.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                     CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    // Values computed on the former network would otherwise be found for the new one.
    influenceCache.getMeasureCache().store.clear();
    Network& target = influenceCache.net();
    const std::string id = network.id;
    target.clear();
    target.id = id;
    target.addNodeSet(events);
    target.addGraph(kvr::GraphID(events.id, events.id, "links"), links);
    if (target.nodeSets.size() != 1)
        throw kvr_exception("Expected the influence network to have exactly one nodeset.");
    if (target.graphs.size() != 1) throw kvr_exception("Expected the influence network to have exactly one network.");
}

// A leaf sends links and receives none, a decision receives links and sends none, so no node is in
// both lists and an isolated node is in neither. With the links 0 to 1 and 1 to 2 and a lone node
// 3, the leaf is 0 and the decision is 2. Both lists are emptied first and stay empty when there
// is no graph or a degree cannot be computed.
void CReportInfluenceNet::computeLeafAndDecisionNodes(std::vector<int>& leaves, std::vector<int>& decisions)
{
    leaves.clear();
    decisions.clear();
    const Network& network = influenceCache.net();
    if (network.graphs.empty()) return;
    const Network::Graph& graph = network.graphs.front();
    // A graph that is not square has no node that is both a row and a
    // column, so nothing is a leaf or a decision.
    if (graph.rows() != graph.cols()) return;
    std::vector<float> in;
    std::vector<float> out;
    if (!kvr::graphmeasures::degree(graph, false, kvr::graphmeasures::DEGREE_IN, in)) return;
    if (!kvr::graphmeasures::degree(graph, false, kvr::graphmeasures::DEGREE_OUT, out)) return;
    for (std::size_t i = 0; i < in.size() && i < out.size(); ++i) {
        if (out[i] > 0 && in[i] == 0) leaves.push_back(static_cast<int>(i));
        if (in[i] > 0 && out[i] == 0) decisions.push_back(static_cast<int>(i));
    }
}

// Counts chains by length in one of two ways. Without cycles, path counts per node are enough,
// because no walk can repeat a node. With cycles, each partial chain is built and checked for
// repeats, up to CHAIN_BUDGET. Missing end nodes or a cancellation leave the statistics empty.
void CReportInfluenceNet::computeLogicChainStats()
{
    influenceResetChains(chainStatistics);
    chainBudgetReached = false;
    chainSearchCancelled = false;
    std::vector<int> leaves;
    std::vector<int> decisions;
    computeLeafAndDecisionNodes(leaves, decisions);
    const Network& network = influenceCache.net();
    if (network.graphs.empty() || leaves.empty() || decisions.empty()) return;
    const Network::Graph& graph = network.graphs.front();
    const int n = graph.rows();
    const auto cancelled = [this] { return progressListener != nullptr && progressListener->isCancelled(); };

    // Links without self-links: a simple path never takes one.
    std::vector<std::vector<int> > next(static_cast<std::size_t>(n));
    std::vector<std::vector<int> > previous(static_cast<std::size_t>(n));
    for (int u = 0; u < n; ++u) {
        const auto& row = graph.edges.row(u);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int v = row.index(k);
            // A self-link kept here would also count as a cycle below and force the costlier
            // search.
            if (v == u || v < 0 || v >= n) continue;
            next[static_cast<std::size_t>(u)].push_back(v);
            previous[static_cast<std::size_t>(v)].push_back(u);
        }
    }
    // Only nodes reached from a leaf that reach a decision lie on a chain.
    const auto reach = [n](const std::vector<int>& from, const std::vector<std::vector<int> >& links) {
        std::vector<char> seen(static_cast<std::size_t>(n), 0);
        // The queue is read by index while it grows, and a node is marked when it is appended, so
        // no node is appended twice.
        std::vector<int> queue(from);
        for (const int node : from) seen[static_cast<std::size_t>(node)] = 1;
        for (std::size_t head = 0; head < queue.size(); ++head)
            for (const int v : links[static_cast<std::size_t>(queue[head])])
                if (!seen[static_cast<std::size_t>(v)]) {
                    seen[static_cast<std::size_t>(v)] = 1;
                    queue.push_back(v);
                }
        return seen;
    };
    const std::vector<char> fromLeaves = reach(leaves, next);
    const std::vector<char> toDecisions = reach(decisions, previous);
    // Dropping the other nodes also drops cycles that no chain can use. With links 0 to 1, 1 to 2,
    // 0 to 3, 3 to 4 and 4 to 3, leaf 0 reaches 3 and 4, but these do not reach decision 2; three
    // nodes remain and they have no cycle.
    std::vector<char> onChain(static_cast<std::size_t>(n), 0);
    int chainNodes = 0;
    for (int v = 0; v < n; ++v)
        if (fromLeaves[static_cast<std::size_t>(v)] && toDecisions[static_cast<std::size_t>(v)]) {
            onChain[static_cast<std::size_t>(v)] = 1;
            ++chainNodes;
        }
    for (auto& links : next)
        links.erase(std::remove_if(links.begin(), links.end(),
                                   [&](int v) { return !onChain[static_cast<std::size_t>(v)]; }),
                    links.end());
    std::vector<char> isDecision(static_cast<std::size_t>(n), 0);
    for (const int decision : decisions) isDecision[static_cast<std::size_t>(decision)] = 1;

    // Is that part free of cycles? (Kahn's order takes every node of it.)
    std::vector<int> inDegree(static_cast<std::size_t>(n), 0);
    // Links out of nodes off the chains are not counted. Such a node never enters the order, so
    // its links would hold their targets above zero and look like a cycle.
    for (int u = 0; u < n; ++u)
        if (onChain[static_cast<std::size_t>(u)])
            for (const int v : next[static_cast<std::size_t>(u)]) ++inDegree[static_cast<std::size_t>(v)];
    std::vector<int> order;
    for (int v = 0; v < n; ++v)
        if (onChain[static_cast<std::size_t>(v)] && inDegree[static_cast<std::size_t>(v)] == 0) order.push_back(v);
    for (std::size_t head = 0; head < order.size(); ++head)
        for (const int v : next[static_cast<std::size_t>(order[head])])
            if (--inDegree[static_cast<std::size_t>(v)] == 0) order.push_back(v);

    if (static_cast<int>(order.size()) == chainNodes) {
        // No cycle: the number of chains of each length, length by length.
        std::vector<double> current(static_cast<std::size_t>(n), 0.0);
        std::vector<double> following(static_cast<std::size_t>(n), 0.0);
        for (const int leaf : leaves) current[static_cast<std::size_t>(leaf)] = 1.0;
        // A path over chainNodes different nodes has at most chainNodes - 1 links, so the last
        // round at the latest moves nothing and breaks.
        for (int length = 1; length <= chainNodes; ++length) {
            if (cancelled()) {
                // Counts so far are thrown away, so that they cannot be printed as complete
                // statistics.
                influenceResetChains(chainStatistics);
                chainSearchCancelled = true;
                return;
            }
            std::fill(following.begin(), following.end(), 0.0);
            bool any = false;
            for (const int u : order) {
                const double paths = current[static_cast<std::size_t>(u)];
                if (paths == 0) continue;
                for (const int v : next[static_cast<std::size_t>(u)]) {
                    following[static_cast<std::size_t>(v)] += paths;
                    any = true;
                }
            }
            if (!any) break;
            for (const int decision : decisions) {
                const double chains = following[static_cast<std::size_t>(decision)];
                if (chains > 0) influenceAddChains(chainStatistics, length, chains);
            }
            current.swap(following);
        }
        return;
    }

    // Cycles: breadth first over partial chains, each a node and the index
    // of the chain it extends. A length whose chains do not all fit in the
    // budget is left out, so what is counted are all chains up to a length.
    struct Partial {
        int node;
        // Index into partials, or -1 for a leaf. An index stays valid when the growing vector
        // reallocates, where a pointer would not.
        std::int64_t parent;
    };
    std::vector<Partial> partials;
    std::size_t built = 0;
    for (const int leaf : leaves) {
        partials.push_back(Partial{leaf, -1});
        ++built;
    }
    std::vector<char> onPath(static_cast<std::size_t>(n), 0);
    // Walks from a partial chain back to its leaf and sets or clears the mark of each node passed,
    // so one array serves all partial chains in turn.
    const auto markPath = [&](std::size_t last, char value) {
        for (std::int64_t p = static_cast<std::int64_t>(last); p >= 0; p = partials[static_cast<std::size_t>(p)].parent)
            onPath[static_cast<std::size_t>(partials[static_cast<std::size_t>(p)].node)] = value;
    };
    std::uint64_t steps = 0;
    std::size_t begin = 0;
    std::size_t end = partials.size();
    // The range from begin to end holds the partial chains with length - 1 links. Their extensions
    // are appended behind end and form the next range, and the loop stops when a length adds none.
    for (int length = 1; begin < end; ++length) {
        double chains = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (++steps % kInfluenceCancelPoll == 0 && cancelled()) {
                influenceResetChains(chainStatistics);
                chainSearchCancelled = true;
                return;
            }
            markPath(i, 1);
            const int u = partials[i].node;
            for (const int v : next[static_cast<std::size_t>(u)]) {
                if (onPath[static_cast<std::size_t>(v)]) continue;
                if (built >= CHAIN_BUDGET) {
                    chainBudgetReached = true;
                    break;
                }
                ++built;
                // A decision sends no link: its chain ends there.
                if (isDecision[static_cast<std::size_t>(v)])
                    chains += 1;
                else
                    partials.push_back(Partial{v, static_cast<std::int64_t>(i)});
            }
            markPath(i, 0);
            if (chainBudgetReached) break;
        }
        // Leaves before this length is entered, because its count is incomplete: a budget spent
        // among chains of length 5 leaves statistics for lengths up to 4.
        if (chainBudgetReached) break;
        if (chains > 0) influenceAddChains(chainStatistics, length, chains);
        begin = end;
        end = partials.size();
    }
    if (chainBudgetReached) velkScript.getLog().printLine(chainBudgetNote());
}

// Reads the chain count at the time of the call, so it belongs after the search has ended.
std::string CReportInfluenceNet::chainBudgetNote() const
{
    return "The search for logic chains stopped after building " + std::to_string(CHAIN_BUDGET) +
           " partial chains: the statistics cover the " +
           std::to_string(static_cast<std::uint64_t>(chainStatistics.count)) + " shortest chains found.";
}

// The argument supplies the title and the picture's name, while the body is drawn from
// influenceCache. The identifier has to be stored before createPictures, which may put it into the
// file name.
void CReportInfluenceNet::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    pictureInputId = cache.net().id;
    stream.incrementIndent(1);
    createPictures(influenceCache, stream);
    stream.decrementIndent(1);
    MeasureSet measures;
    getMeasures(measures);
    printKeyNodes("Key Entities Ranking", MeasureVec(measures), influenceCache, true, stream);
    stream.endOfLine();
    printStatistics(influenceCache, stream);
    stream.endOfLine();
    printLogicChainStats(stream);
    stream.endOfLine();
    appendFooter(stream);
}

void CReportInfluenceNet::createPictures(const CNetCache& cache, OutStream& stream)
{
    stream.clearColumns();
    if (!stream.isHtml() || !drawsPictures()) return;
    progress("Computing network picture...", 80);
    stream.printTitle(OutStream::Title("Influence Network", 1));
    // Every built network is called "Influence Network"; with several input
    // networks the picture takes the input's name so that none overwrites
    // another.
    const bool several = scriptLoader != nullptr && scriptLoader->getNetworkCount() > 1;
    const std::string name = several ? "influence-" + velk::sanitizeFileNamePart(pictureInputId) : "influence";
    createHtmlPicture(cache.net(), name, stream);
}

// The leaf and decision indices are taken from influenceCache but the names from the cache handed
// in, so both have to be the same network, as they are in appendText. A missing nodeset is
// reported like an empty list.
void CReportInfluenceNet::printStatistics(CNetCache& cache, OutStream& stream)
{
    stream.printTitle(OutStream::Title("General Network Structure", 1));
    stream.endOfLine();
    stream.incrementIndent(1);
    stream.columns("25 11");
    stream.printTitle(OutStream::Title("Overall Complexity", 1));
    const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
    stream.printDecimal(kvr::netmeasures::density(cache.net(), filter));
    stream.endOfLine();
    stream.printParagraph(OutStream::Paragraph(80, "Density of the meta-network"));
    stream.endOfLine();
    std::vector<int> leaves;
    std::vector<int> decisions;
    computeLeafAndDecisionNodes(leaves, decisions);
    const CNodeSet* nodes = cache.net().nodeSets.empty() ? nullptr : &cache.net().nodeSets.front();
    if (leaves.empty() || nodes == nullptr) {
        stream.printTitle(OutStream::Title("There are no leaf nodes.", 1));
        stream.endOfLine();
    } else {
        stream.printTitle(OutStream::Title("Number of leaf nodes", 1));
        stream << static_cast<int>(leaves.size());
        stream.endOfLine();
        printNodeSubset(*nodes, leaves, stream);
    }
    stream.endOfLine();
    if (decisions.empty() || nodes == nullptr) {
        stream.printTitle(OutStream::Title("There are no decision nodes.", 1));
        stream.endOfLine();
    } else {
        stream.printTitle(OutStream::Title("Number of decision nodes", 1));
        stream << static_cast<int>(decisions.size());
        stream.endOfLine();
        printNodeSubset(*nodes, decisions, stream);
    }
    stream.endOfLine();
    stream.decrementIndent(1);
}

void CReportInfluenceNet::printNodeSubset(const CNodeSet& nodeSet, const std::vector<int>& nodes, OutStream& stream)
{
    std::string text;
    for (const int node : nodes) {
        if (!text.empty()) text += ", ";
        text += nodeSet.getNodeName(node);
    }
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// Cancellation takes precedence over the numbers. The budget note is printed beside whatever
// follows, so a search cut off before any length with chains was complete shows the note and then
// the line that none were found.
void CReportInfluenceNet::printLogicChainStats(OutStream& stream)
{
    stream.printTitle(OutStream::Title("Logic Chain Analysis", 1));
    stream.endOfLine();
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(
        80, "A logic chain is a directed path from a leaf node to a decision node. Below are some statistics on the "
            "lengths of all logic chains in the network."));
    if (chainBudgetReached) stream.printParagraph(OutStream::Paragraph(80, chainBudgetNote()));
    if (chainSearchCancelled) {
        stream.printParagraph(OutStream::Paragraph(80, "The search for logic chains was cancelled."));
    } else if (chainStatistics.count != 0) {
        stream.columns("8 6");
        stream.endOfLine();
        // Counted chains can outnumber an int.
        const double n = chainStatistics.count;
        const double mean = chainStatistics.sum / chainStatistics.count;
        // Mean of the squares minus the square of the mean. Lengths 2, 2 and 5 give 33 / 3 - 3 * 3
        // = 2 and a deviation of about 1.41. Rounding can push the difference slightly below zero
        // when all lengths are equal, and the square root would then not be a number, hence the
        // bound.
        const double variance = std::max(0.0, chainStatistics.sumOfSquares / n - (chainStatistics.sum / n) *
                                                                                      (chainStatistics.sum / n));
        const std::pair<const char*, double> rows[] = {{"Minimum", chainStatistics.min},
                                                       {"Maximum", chainStatistics.max},
                                                       {"Average", mean},
                                                       {"Std.dev", std::sqrt(variance)}};
        for (const auto& row : rows) {
            stream.printTitle(OutStream::Title(row.first, 1));
            stream.printDecimal<double>(row.second);
            stream.endOfLine();
        }
        stream.endOfLine();
    } else {
        stream.printParagraph(OutStream::Paragraph(80, "No logic chains were found."));
    }
    stream.decrementIndent(1);
}

// Writes the values of influenceCache; the cache handed in is ignored.
void CReportInfluenceNet::appendCsv(CNetCache&) { CReportRankedEntity::appendCsv(influenceCache); }
