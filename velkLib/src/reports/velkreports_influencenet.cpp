/*
 * Reports on an influence network: it ranks the nodes, finds where chains of influence start and
 * end, and gives statistics on the chain lengths. The network is either built from the input or is
 * the input itself, and init puts it in influenceCache, which the later steps read for their
 * figures. The chain statistics are computed at the end of init and only printed by appendText, so
 * init has to run first. Text, picture and CSV output all draw on that one cache.
 */
#include "velk/reports/velkreports_influencenet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "kelvra/algorithms/shortest_path_nodes.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/create_influence_network.h"
#include "velk/reports/velkreports_key_entity.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

namespace {

// The constructor and each new computation start from here, so the figures of an earlier run are
// not added to.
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

}  // namespace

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

void CReportInfluenceNet::init(CNetCache& cache)
{
    CReport::init(cache);
    // Only the presence of the parameter counts, not its value. The built network can be a local,
    // because createInfluenceNetworkCache merges its content into new objects before filling
    // influenceCache.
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

void CReportInfluenceNet::createInfluenceNetwork(const Network& input, Network& output)
{
    // A temporary key entity report is asked for the agent and organization measure lists, so the
    // network rests on the measure groups that report defines. It ends with the block, and the
    // builder then takes the two lists and maxRank as the number of ranked entities.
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

// Folds the built network into a single node set of type event and a single graph from that set to
// itself. The leaf, decision and chain code relies on this shape when it takes the first graph and
// the first node set.
void CReportInfluenceNet::createInfluenceNetworkCache(const Network& network)
{
    Network::Graph links;
    CNodeSet events(kvr::NodeSetID(kvr::NodeSetType("event"), "events"), 0);
    kvr::netalgs::createMetaMatrix(network, kvr::graphalgs::UNION_SUM, links, events);
    // The id is set again after the call that fills the node set, so the graph id made from it
    // below names this set whatever the call left there.
    events.id = kvr::NodeSetID(kvr::NodeSetType("event"), "events");
    // The carried-over titles sit in the "Node Label" column; name it as the
    // title column so that the page shows them.
    events.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                     CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    // Stored measures belong to the network being replaced, and if left in place they could be
    // served for the new one.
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

// A leaf has links going out and none coming in, a decision the reverse. With the links 0 to 1 and
// 1 to 2 and an isolated node 3, the leaves are {0} and the decisions {2}: node 1 has both kinds
// of link and node 3 neither. A missing graph or a failed degree count leaves both lists empty.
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

void CReportInfluenceNet::computeLogicChainStats()
{
    influenceResetChains(chainStatistics);
    std::vector<int> leaves;
    std::vector<int> decisions;
    computeLeafAndDecisionNodes(leaves, decisions);
    const Network& network = influenceCache.net();
    if (network.graphs.empty()) return;
    const Network::Graph& graph = network.graphs.front();
    for (const int leaf : leaves) {
        velk::utils::SingleSourceAllPathsT<Network::Graph> paths;
        Network::Graph counts;
        // A leaf whose paths cannot be computed is passed over, and the other leaves still count.
        if (!paths.compute(graph, leaf, counts)) continue;
        for (const int decision : decisions) {
            // In counts the row is the node reached, the column the path length and the value the
            // number of paths of that length from this leaf.
            for (auto it = counts.edgesBegin(decision); it != counts.edgesEnd(decision); ++it) {
                const double length = it.alter();
                const float count = it.value();
                // Written as a negated test so that a NaN count is skipped along with zero and
                // negative ones.
                if (!(count > 0)) continue;
                // Each path is one sample. For a length of 2 with 3 paths this line adds one
                // sample and the loop, with k at 1 and 2, two more, so the count grows by 3 and
                // the sum by 6.
                chainStatistics += length;
                for (int k = 1; k < count; ++k) chainStatistics += length;
            }
        }
    }
}

void CReportInfluenceNet::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    // Must be set before createPictures, which builds the file name from it when several networks
    // are loaded.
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
    if (!stream.isHtml()) return;
    progress("Computing network picture...", 80);
    stream.printTitle(OutStream::Title("Influence Network", 1));
    // Every built network is called "Influence Network"; with several input
    // networks the picture takes the input's name so that none overwrites
    // another.
    const bool several = scriptLoader != nullptr && scriptLoader->getNetworkCount() > 1;
    const std::string name = several ? "influence-" + velk::sanitizeFileNamePart(pictureInputId) : "influence";
    createHtmlPicture(cache.net(), name, stream);
}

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
    // Worked out again from influenceCache and not kept from init. The indices point into the
    // first node set, whose names are printed below; without a node set both lists are reported as
    // empty.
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

void CReportInfluenceNet::printLogicChainStats(OutStream& stream)
{
    stream.printTitle(OutStream::Title("Logic Chain Analysis", 1));
    stream.endOfLine();
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(
        80, "A logic chain is a directed path from a leaf node to a decision node. Below are some statistics on the "
            "lengths of all logic chains in the network."));
    // Without samples there is no average, and the minimum and maximum hold only their reset
    // values, so a sentence takes the place of the table.
    if (chainStatistics.count != 0) {
        stream.columns("8 6");
        stream.endOfLine();
        const int n = static_cast<int>(chainStatistics.count);
        const double mean = chainStatistics.sum / chainStatistics.count;
        // The lengths 2, 2 and 4 have the sum 8 and the sum of squares 24, so the variance is 24 /
        // 3 - (8 / 3) * (8 / 3), about 0.89, and the deviation about 0.94. The lower bound of zero
        // catches a tiny negative result from rounding.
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

// The base class gets influenceCache, so the CSV covers the same network as the text; the cache
// passed in is not used.
void CReportInfluenceNet::appendCsv(CNetCache&) { CReportRankedEntity::appendCsv(influenceCache); }
