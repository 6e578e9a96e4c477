/*
 * Splits a network of agents and knowledge into clusters with the Newman algorithm and reports
 * each cluster as a picture with a small statistics table. The work happens in init: transform
 * copies the chosen graphs into transformedCache, and computeGroups clusters that copy and stores
 * one reduced network per cluster in groupCaches. appendText only reads those results, so init has
 * to run first. The two sets of graph ids come from the parameters or, where a set is empty, from
 * the network itself.
 */
#include "velk/reports/text/velkreports_grouptalk.h"

#include <map>
#include <sstream>
#include <vector>

#include "kelvra/measures/degree.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/model/meta_matrix.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/histogram_data.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;

namespace {

kvr::GraphID groupTalkCommunicationPattern() { return kvr::GraphID(kvr::Agent, kvr::Agent, kvr::string_lowercase()); }
// Used twice: transform picks the default knowledge graphs with it, and printGroupStats looks up
// the graph for the entropy rows with it.
kvr::GraphID groupTalkKnowledgePattern()
{
    return kvr::GraphID(kvr::Agent, kvr::Knowledge, kvr::string_lowercase());
}

// Entropy in bits of the weighted degrees scaled to a distribution; 0 when
// there is nothing to scale (no nodes, or no links).
template <class G>
double groupTalkDegreeEntropy(const G& graph, kvr::graphmeasures::EDegreeType type)
{
    std::vector<float> degrees;
    kvr::graphmeasures::degree(graph, true, type, degrees);
    // Without a nonzero degree there is no total to scale by, so this case returns before the
    // scaling. Otherwise degrees 2, 1, 1 become 0.5, 0.25, 0.25 and give 1.5 bits.
    bool any = false;
    for (const float value : degrees) any = any || value != 0;
    if (!any) return 0;
    kvr::measures::utils::createProbabilityDistribution(degrees);
    return kvr::measures::shannonEntropy(degrees.begin(), degrees.end());
}

}  // namespace

CReportGroupTalk::CReportGroupTalk(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), transformedCache(measureScript_), groupCaches(measureScript_)
{
}

CReportGroupTalk::~CReportGroupTalk() = default;

// Adds nothing to the set: the entropies and the density are computed directly in printGroupStats.
void CReportGroupTalk::getMeasures(CMeasureMultiSetT<velk::Measure>&) const {}

void CReportGroupTalk::parseParameters()
{
    CReportRankedEntity::parseParameters();
    // A set that is still empty after parsing is filled by transform with the matching graphs of
    // the network.
    velk::xml::parseGraphIds(getParameter("communicationMatrix", false), communicationGraphs);
    velk::xml::parseGraphIds(getParameter("knowledgeMatrix", false), knowledgeGraphs);
}

void CReportGroupTalk::init(CNetCache& cache)
{
    CReport::init(cache);
    progress("Transforming the network...", 50);
    // computeGroups clusters transformedCache, so the transformation has to come first.
    transform(cache, transformedCache);
    computeGroups();
}

void CReportGroupTalk::transform(const CNetCache& input, CMutableNetCache& target)
{
    // Stored measures belong to the network that was held before, so they go before the network is
    // rebuilt.
    target.getMeasureCache().store.clear();
    Network& network = target.net();
    network.id = input.net().id;
    // Ids found here are kept in the member sets, where checkRequiredGraphs and appendText later
    // read them.
    if (communicationGraphs.empty())
        measure_key_completer::getMatchingGraphIds(input.net(), groupTalkCommunicationPattern(), communicationGraphs);
    if (knowledgeGraphs.empty())
        measure_key_completer::getMatchingGraphIds(input.net(), groupTalkKnowledgePattern(), knowledgeGraphs);
    network.clear();
    for (const std::set<kvr::GraphID>* ids : {&communicationGraphs, &knowledgeGraphs})
        for (const kvr::GraphID& id : *ids) network.addGraph(input.net(), id);
    velk::utils::removeNodes(true, false, network);
}

// Joins all node sets into one matrix, clusters its rows, then translates each cluster back to
// node positions per node set. Old groups are removed first, so a repeated call does not add to
// them.
void CReportGroupTalk::computeGroups()
{
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
    while (!groupCaches.empty()) groupCaches.erase(groupCaches.begin());
    velk::utils::MetaMatrixT<Graph> meta;
    meta.set(transformedCache.net());
    // Both directions of a link get the larger weight: 3 one way and 1 the other become 3 and 3.
    meta.symmetrize(kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    // Nothing to cluster: no group.
    if (meta.rows() == 0) return;
    newman.compute(meta);

    kvr::graphalgs::Partition partition = newman.optimalClusters();
    partition.createGroups();
    for (const auto& group : partition.groups) {
        std::map<kvr::NodeSetID, std::vector<int> > members;
        meta.getNodeSetMap(group.second.members, members);
        // Each group starts as a full copy that is then cut down, which leaves transformedCache
        // whole for the next group.
        CMutableNetCache copy(transformedCache);
        Network& network = copy.net();
        std::size_t nodes = 0;
        for (auto nodeset = network.nodeSets.begin(); nodeset != network.nodeSets.end(); ++nodeset) {
            const auto found = members.find(nodeset->id);
            // A node set without members in this group gets an empty list. Skipping it instead
            // would leave all its nodes in the copy.
            network.subsetNodes(nodeset, found != members.end() ? found->second : std::vector<int>());
            nodes += nodeset->nodeIds.size();
        }
        // The size counts nodes across all node sets, so two agents and one knowledge node are
        // enough. Smaller clusters are dropped before numbering: sizes 5, 2 and 4 are shown as
        // Group 1 and Group 2.
        if (nodes >= 3) groupCaches.push_back(copy);
    }
}

// Tests the id sets as transform left them and prints only the first reason that applies.
bool CReportGroupTalk::checkRequiredGraphs(OutStream& stream) const
{
    if (communicationGraphs.empty()) {
        stream.printParagraph(OutStream::Paragraph(
            80, "The report could not be computed because it requires an Agent x Agent network."));
        return false;
    }
    if (knowledgeGraphs.empty()) {
        stream.printParagraph(OutStream::Paragraph(
            80, "The report could not be computed because it requires an Agent x Knowledge network."));
        return false;
    }
    return true;
}

void CReportGroupTalk::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(
        80, "This report identifies what various groups of people are talking about. The report makes use of the "
            "communications dimension of the meta-matrix (agent x agent) and the knowledge mapping network (agent x "
            "knowledge). It uses the Newman clustering algorithm to identify cohesive subsets of agents and "
            "knowledge."));
    stream.endOfLine();
    if (!checkRequiredGraphs(stream)) return;
    stream.printParagraph(
        OutStream::Paragraph(80, "Communication graphs used: " + velk::reports::toString(communicationGraphs, ", ")));
    stream.printParagraph(
        OutStream::Paragraph(80, "Knowledge graphs used: " + velk::reports::toString(knowledgeGraphs, ", ")));
    stream.endOfLine();
    const std::size_t n = groupCaches.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Dividing by n + 1 keeps the value below 100: three groups report 25, 50 and 75.
        progress("Creating report...",
                 static_cast<int>(static_cast<float>(i + 1) / static_cast<float>(n + 1) * 100.0f));
        CMutableNetCache& group = groupCaches[i];
        const std::string number = std::to_string(i + 1);
        velk::reports::start_section section("Group " + number, stream);
        stream.columns("50 50");
        if (stream.isHtml()) {
            // Picture and statistics are rendered to strings first, because printGroupStats sets
            // and clears columns of its own and would disturb the two-column layout of this
            // stream. The inner blocks end each HTML stream before its text is read.
            std::ostringstream pictureText;
            std::ostringstream statisticsText;
            {
                velk::utils::OutHtmlStream picture(pictureText);
                createHtmlPicture(group.net(), number, picture);
            }
            {
                velk::utils::OutHtmlStream statistics(statisticsText);
                printGroupStats(group, statistics);
            }
            stream.printMarkup(pictureText.str());
            stream.printMarkup(statisticsText.str());
            stream.endOfLine();
        } else {
            createHtmlPicture(group.net(), number, stream);
            printGroupStats(group, stream);
        }
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

// Replaces the column layout of the stream and clears it at the end, so a caller has to set its
// own again.
void CReportGroupTalk::printGroupStats(CNetCache& cache, OutStream& stream)
{
    const Network& network = cache.net();
    velk::reports::StyleNoBorder noBorder(stream);
    stream.columns("20 10");
    stream.printTitle(OutStream::Title("Measure", 1));
    stream.printTitle(OutStream::Title("Value", 1));
    stream.endOfLine();
    for (const CNodeSet& nodeset : network.nodeSets) {
        if (nodeset.nodeIds.empty()) continue;
        stream << "Number of " + std::string(nodeset.id.id);
        stream << static_cast<unsigned>(nodeset.nodeIds.size());
        stream.endOfLine();
    }
    const auto knowledge = network.getGraph(groupTalkKnowledgePattern(), false);
    if (knowledge != network.graphs.end()) {
        stream << std::string("Entropy of knowledge across agents");
        // Out-degrees give one value per agent: the result is 0 when one agent has all the links
        // and 2 bits when four agents share them equally. The in-degrees below do the same per
        // knowledge node.
        stream.printDecimal(groupTalkDegreeEntropy(*knowledge, kvr::graphmeasures::DEGREE_OUT));
        stream.endOfLine();
        stream << std::string("Entropy of agents across knowledge");
        stream.printDecimal(groupTalkDegreeEntropy(*knowledge, kvr::graphmeasures::DEGREE_IN));
        stream.endOfLine();
    }
    stream << std::string("Density");
    stream.printDecimal(
        kvr::netmeasures::density(network, measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter()));
    stream.endOfLine();
    stream.endOfLine();
    stream.clearColumns();
}
