// The per-topic-group computations of the topic-group report: the group's
// agents and concepts, the per-document concept counts, the group flows,
// the bridge and the nuke counts. Indices taken from one graph are checked
// against the graph or node set they index before anything is read.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/network_utils.h"
#include "velk/reports/topic_group/velkreports_topic_group.h"

namespace tgc = velk::topic_group;

namespace {

// Throws unless the graph has `rows` rows (when rows >= 0) and `cols`
// columns (when cols >= 0).
void tgcCheckFits(const tgc::Graph& graph, const std::string& graphName, long rows, long cols,
                  const std::string& nodeset)
{
    // Passing -1 for one side lets a caller check rows and columns in separate calls, so the
    // message names the node set that did not match.
    if ((rows < 0 || graph.rows() == rows) && (cols < 0 || graph.cols() == cols)) return;
    throw kvr_exception("The graph " + graphName + " does not fit the nodeset " + nodeset + ": " +
                        std::to_string(graph.rows()) + " x " + std::to_string(graph.cols()) + ".");
}

}  // namespace

// Finds the topic group's row and walks it in each graph whose source is the topic group node set.
// Graphs that lead to agents fill the agent lists; the others give a concept mask for their target
// node set. Returns false when the group is not in the node set, with the lists empty but
// agentCount already set.
bool CReportTopicGroup::computeTopicGroupData(CNetCache& cache, const std::string& topicGroupNodeId,
                                              TopicGroupData& data)
{
    data.topicGroupAgents.clear();
    data.agentsOfInterest.clear();
    data.conceptMasks.clear();
    const auto membership = getTopicGroupAgentGraph(cache);
    // The membership graph's columns are the agents. computeFlow sizes its masks by this count and
    // checkInteractionGraph holds the interaction graphs to it.
    data.agentCount = static_cast<unsigned>(membership->cols());

    const Network& network = cache.net();
    const auto topics = velk::utils::getNodeset(network, topicGroupNodesetKey(), true);
    data.topicGroupNodeIndex = topics->nodeIndex(topicGroupNodeId);
    if (data.topicGroupNodeIndex < 0) return false;
    const int node = data.topicGroupNodeIndex;
    const kvr::string_lowercase& agentId = membership->id.type.target.id;

    for (const Graph& graph : network.graphs) {
        // The row index came from the node set, so a graph with fewer rows has no such row to walk
        // and is passed over.
        if (!(graph.id.type.source.id == topics->id.id) || node >= graph.rows()) continue;
        if (!(graph.id.type.target.id == agentId)) {
            // One flag per target node, with edge weights ignored: 4 columns and edges to 1 and 3
            // give {false, true, false, true}. A group without edges still gets a mask, all false.
            std::vector<bool> mask(static_cast<std::size_t>(graph.cols()), false);
            for (auto it = graph.edgesBegin(node); it != graph.edgesEnd(node); ++it)
                mask[static_cast<std::size_t>(it.alter())] = true;
            data.conceptMasks[graph.id.type.target] = std::move(mask);
            continue;
        }
        for (auto it = graph.edgesBegin(node); it != graph.edgesEnd(node); ++it) {
            const int agent = it.alter();
            data.topicGroupAgents.push_back(agent);
            // The mask may be shorter than the agent set; an agent past its end counts as not of
            // interest.
            if (static_cast<std::size_t>(agent) < agentOfInterestMask.size() &&
                agentOfInterestMask[static_cast<std::size_t>(agent)])
                data.agentsOfInterest.push_back(agent);
        }
    }
    return true;
}

// The order matters: the concept counts per document come first because computeBridge reads them.
// The flows and the bridge read the member topicGroupData, not the argument, so both have to
// describe the same group.
void CReportTopicGroup::computeTopicGroupMeasures(CNetCache& cache, const TopicGroupData& data)
{
    // Each page prints this network's numbers only, never an earlier one's.
    onTopicConceptCount.clear();
    offTopicConceptCount.clear();
    exclusiveOffTopicConceptCount.clear();
    flows.clear();
    bridgeResult = BridgeResult();
    nukeResult = NukeResult();

    const CNodeSet* documents = findDocumentNodeset(cache);
    const tgc::DataGraph<CNetCache> authorship(cache, dataScript.authorshipGraph);
    // Without a document node set or an authorship graph the three counts stay empty, while the
    // steps after this block still run and make their own tests.
    if (documents != nullptr && authorship) {
        const auto agents = getAgentNodeset(cache);
        tgcCheckFits(*authorship, authorship.name(), static_cast<long>(agents->nodeIds.size()), -1,
                     agents->id.toString());
        tgcCheckFits(*authorship, authorship.name(), -1, static_cast<long>(documents->nodeIds.size()),
                     documents->id.toString());
        // The off-topic vector is passed before the on-topic one. Both have the same type, so
        // swapping them would compile unnoticed.
        tgc::classifyConceptsPerDocument(*authorship, cache, dataScript, topicGroupNodeset(cache), offTopicConceptCount,
                                        onTopicConceptCount);
        // Has to follow the classification above, because it works from the on-topic counts.
        tgc::countExclusiveOffTopicConceptsPerDocument(*authorship, cache, dataScript.documentConceptGraphs, data,
                                                      onTopicConceptCount, exclusiveOffTopicConceptCount);
    }
    computeFlow(cache);
    computeBridge(cache, bridgeResult);
    computeNuke(cache, nukeResult);
}

kvr::NodeSetID CReportTopicGroup::topicGroupNodeset(CNetCache& cache) const
{
    return velk::utils::getNodeset(cache.net(), topicGroupNodesetKey(), true)->id;
}

void CReportTopicGroup::checkInteractionGraph(CNetCache& cache, const Graph& graph) const
{
    // A graph that is not square is refused by the computation itself.
    if (graph.rows() != graph.cols()) return;
    const long agents = static_cast<long>(topicGroupData.agentCount);
    tgcCheckFits(graph, graph.id.toString(), agents, agents, getAgentNodeset(cache)->id.toString());
}

// Authorship has agents in rows; references have documents in rows and agents in columns. With 10
// agents and 200 documents, authorship needs 10 rows and references need 200 rows and 10 columns.
void CReportTopicGroup::checkAuthorshipAndReferences(CNetCache& cache, const Graph& authorship,
                                                     const std::string& authorshipName, const Graph* references,
                                                     const std::string& referencesName) const
{
    const auto agents = getAgentNodeset(cache);
    const long agentCount = static_cast<long>(agents->nodeIds.size());
    tgcCheckFits(authorship, authorshipName, agentCount, -1, agents->id.toString());
    // computeNuke can pass null here, and then the authorship check stands alone.
    if (references == nullptr) return;
    const CNodeSet* documents = findDocumentNodeset(cache);
    // Without the document node set the authorship graph's columns are the
    // documents.
    const long documentCount =
        documents != nullptr ? static_cast<long>(documents->nodeIds.size()) : static_cast<long>(authorship.cols());
    const std::string documentName =
        documents != nullptr ? documents->id.toString() : authorship.id.type.target.toString();
    tgcCheckFits(*references, referencesName, documentCount, -1, documentName);
    tgcCheckFits(*references, referencesName, -1, agentCount, agents->id.toString());
}

void CReportTopicGroup::computeFlow(CNetCache& cache)
{
    const std::vector<bool> members = tgc::toMask(topicGroupData.topicGroupAgents, topicGroupData.agentCount);
    const std::vector<bool> interest = tgc::toMask(topicGroupData.agentsOfInterest, topicGroupData.agentCount);
    const Network& network = cache.net();
    for (const tgc::DataGraphId& id : dataScript.agentInteractionGraphs) {
        const auto graph = network.getGraph(id.graphId, false);
        // A graph the script names but this network lacks is skipped and gets no entry in the
        // flows.
        if (graph == network.graphs.end()) continue;
        checkInteractionGraph(cache, *graph);
        tgc::computeGroupFlowPerAgent(*graph, id.transpose, members, interest, true, flows[graph->id]);
    }
}

void CReportTopicGroup::computeBridge(CNetCache& cache, BridgeResult& result)
{
    const tgc::DataGraph<CNetCache> authorship(cache, dataScript.authorshipGraph);
    if (!authorship) return;
    const tgc::DataGraphUnion<CNetCache> references(cache, dataScript.documentAgentGraphs);
    // Without authorship or references nothing below is filled, so externalInternal stays empty
    // too.
    if (!references) return;
    checkAuthorshipAndReferences(cache, *authorship, authorship.name(), references.pointer, references.name());

    tgc::countBridgeDocumentsPerAgent(*authorship, *references, topicGroupData, result.bridgeSent,
                                     result.bridgeReferenced);
    // Relies on offTopicConceptCount, which computeTopicGroupMeasures fills before it calls this
    // method.
    tgc::countOffTopicDocumentsPerAuthor(*authorship, topicGroupData, offTopicConceptCount, result.offTopicSent);
    const Network& network = cache.net();
    for (const tgc::DataGraphId& id : dataScript.agentInteractionGraphs) {
        const auto graph = network.getGraph(id.graphId, false);
        if (graph == network.graphs.end()) continue;
        checkInteractionGraph(cache, *graph);
        tgc::countExternalInternalEdgesPerAgent(*graph, topicGroupData, result.externalInternal[graph->id]);
    }
}

void CReportTopicGroup::computeNuke(CNetCache& cache, NukeResult& result)
{
    const tgc::DataGraph<CNetCache> authorship(cache, dataScript.authorshipGraph);
    // The abusive counts are indexed by authorship column below. If the sizes differ, say 200
    // columns against an empty vector, the step ends with the result still empty.
    if (!authorship || static_cast<std::size_t>(authorship->cols()) != categories.abusive.size()) return;
    const tgc::DataGraphUnion<CNetCache> references(cache, dataScript.documentAgentGraphs);
    checkAuthorshipAndReferences(cache, *authorship, authorship.name(), references.pointer, references.name());

    const std::vector<float>& abusive = categories.abusive;
    const std::size_t agents = static_cast<std::size_t>(authorship->rows());
    result.nukeSent.assign(agents, 0.0f);
    result.documentsSent.assign(agents, 0.0f);
    for (int i = 0; i < authorship->rows(); ++i) {
        for (auto it = authorship->edgesBegin(i); it != authorship->edgesEnd(i); ++it) {
            // An edge counts as one document whatever its weight. An agent with 3 documents whose
            // abusive values are 0, 2 and 5 gets documentsSent 3 and nukeSent 2.
            result.documentsSent[static_cast<std::size_t>(i)] += 1.0f;
            if (abusive[static_cast<std::size_t>(it.alter())] > 0) result.nukeSent[static_cast<std::size_t>(i)] += 1.0f;
        }
    }
    // The sent counts stand without any reference graph. The two referenced vectors then stay
    // empty instead of holding zeros.
    if (!references) return;
    result.nukeReferenced.assign(agents, 0.0f);
    result.documentsReferenced.assign(agents, 0.0f);
    for (int d = 0; d < references->rows(); ++d) {
        // A reference row is a document, so one test per row serves all the agents that document
        // refers to.
        const bool nuke = abusive[static_cast<std::size_t>(d)] > 0;
        for (auto it = references->edgesBegin(d); it != references->edgesEnd(d); ++it) {
            // In range because the check above held the reference columns and the authorship rows
            // to the same agent count.
            const std::size_t x = static_cast<std::size_t>(it.alter());
            result.documentsReferenced[x] += 1.0f;
            if (nuke) result.nukeReferenced[x] += 1.0f;
        }
    }
}
