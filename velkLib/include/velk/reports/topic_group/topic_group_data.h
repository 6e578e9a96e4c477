#pragma once
// The data of the topic-group report: the node sets and graphs its
// parameters name, views of one parameter graph or of the sum of a list of
// them, the members and concepts of one topic group, and the per-agent and
// per-document counts computed around it (group flows, external and
// internal edges, on-topic and off-topic concepts, bridge documents).
//
// Graphs are CSparseGraphT<float, float, SparseMatrixT<float> >; the cache
// templates are defined in the library for CNetCache.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/topic_group_graph_id.h"

namespace velk {
namespace topic_group {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The node sets and graphs named by the report's parameters.
struct DataScript {
    kvr::NodeSetID agentNodeset{kvr::NodeSetType()};
    // Empty (no id, no type) when the parameter is absent.
    kvr::NodeSetID documentNodeset{kvr::NodeSetType()};
    std::set<kvr::NodeSetID> conceptNodesets;
    // Rows agents, columns documents (once transposed as asked).
    DataGraphId authorshipGraph;
    // Rows documents, columns concepts.
    DataGraphIds documentConceptGraphs;
    // Rows documents, columns the agents a document refers to.
    DataGraphIds documentAgentGraphs;
    DataGraphIds documentDocumentGraphs;
    DataGraphIds agentInteractionGraphs;
    DataGraphIds agentConceptGraphs;
    // Numeric document attributes that mark a reference.
    std::set<AttributeInfo> referenceIndicatorProperties;
};

// The graph id texts of the list, in order.
std::vector<std::string> toGraphIds(const DataGraphIds& ids);

// One parameter graph: null when the network lacks it, else the network's
// graph or, when the id asks for it, the graph's transpose held here.
// Not copyable: the pointer may point into the object itself.
template <class Cache>
class DataGraph {
public:
    DataGraph(const Cache& cache, const DataGraphId& id);
    DataGraph(const DataGraph&) = delete;
    DataGraph& operator=(const DataGraph&) = delete;

    explicit operator bool() const { return pointer != nullptr; }
    const Graph& operator*() const { return *pointer; }
    const Graph* operator->() const { return pointer; }
    // The id text of the graph in use (for messages).
    std::string name() const { return graphName; }

    Graph graph;
    const Graph* pointer = nullptr;

private:
    std::string graphName;
};

// The entries of the list whose graph the cache's network holds, in order.
template <class Cache>
DataGraphIds getExistingGraphIds(const Cache& cache, const DataGraphIds& ids);

// The cell-by-cell sum of the listed graphs that exist, each transposed as
// asked, sized by the first; null when none exists, the single graph's view
// when one does. Graphs of another size (once transposed) than the first
// throw "The graphs of a list must have the same size: <graph id>".
template <class Cache>
class DataGraphUnion {
public:
    DataGraphUnion(const Cache& cache, const DataGraphIds& ids);
    DataGraphUnion(const DataGraphUnion&) = delete;
    DataGraphUnion& operator=(const DataGraphUnion&) = delete;

    explicit operator bool() const { return pointer != nullptr; }
    const Graph& operator*() const { return *pointer; }
    const Graph* operator->() const { return pointer; }
    // The id text of the first graph summed (for messages).
    std::string name() const { return graphName; }

    Graph graph;
    const Graph* pointer = nullptr;

private:
    std::string graphName;
};

// One topic group: its node, its agents (the membership graph's row) and its
// concepts per concept node set.
struct TopicGroupData {
    // The mask of the concept node set; throws "Concept mask map does not
    // contain a mask for concept nodeset <id>" when there is none.
    const std::vector<bool>& getConceptMask(const kvr::NodeSetID& nodeset) const;

    int topicGroupNodeIndex = -1;
    // Columns of the topic group x agent graph.
    unsigned agentCount = 0;
    std::vector<int> topicGroupAgents;
    // The agents of interest among topicGroupAgents, in the same order.
    std::vector<int> agentsOfInterest;
    std::map<kvr::NodeSetID, std::vector<bool> > conceptMasks;
};

// Interaction into, out of and across one topic group, per agent.
struct GroupFlow {
    void resize(unsigned n);

    std::vector<float> receivedFromGroup;
    std::vector<float> sentToNonGroup;
    std::vector<float> receivedFromNonGroup;
    std::vector<float> sentToGroup;
    std::vector<float> receivedFromAgentsOfInterest;
    std::vector<float> totalSent;
    std::vector<float> totalReceived;
};

// Edges across the group boundary and within one side of it, per agent.
struct ExternalInternal {
    std::vector<float> external;
    std::vector<float> internal;
};

// `size` flags, set at the listed indices (indices outside are passed over).
std::vector<bool> toMask(const std::vector<int>& indices, unsigned size);
// The set flags' indices, ascending.
std::vector<int> toIndices(const std::vector<bool>& mask);

// Per document of the authorship graph: on-topic concepts (held by a topic
// group of one of its authors) and off-topic ones, over every topic-group
// concept graph whose document x concept graph exists. False, with the
// counts untouched, when the network has no topic group x agent graph.
template <class Cache>
bool classifyConceptsPerDocument(const Graph& authorship, const Cache& cache, const DataScript& script,
                                 const kvr::NodeSetID& topicGroupNodeset, std::vector<float>& offTopic,
                                 std::vector<float>& onTopic);

// Per document of the group's members: its concepts that no on-topic
// document of the group uses; 0 for every other document.
template <class Cache>
void countExclusiveOffTopicConceptsPerDocument(const Graph& authorship, const Cache& cache,
                                               const DataGraphIds& documentConceptGraphs,
                                               const TopicGroupData& data, const std::vector<float>& onTopic,
                                               std::vector<float>& exclusive);

// The documents (authorship columns) that a member authored.
std::vector<bool> getTopicGroupDocumentMask(const Graph& authorship, const TopicGroupData& data);
std::vector<int> getTopicGroupDocumentIndices(const Graph& authorship, const TopicGroupData& data);

// Throws "countGroupFlowPerAgent must be square." for a graph that is not.
void computeGroupFlowPerAgent(const Graph& graph, bool transpose, const std::vector<bool>& members,
                              const std::vector<bool>& interest, bool weighted, GroupFlow& flow);

// Per agent: the documents it authored that refer to members and to
// non-members (`sent`, members only), and how often it is referred to by
// such documents (`referenced`).
void countBridgeDocumentsPerAgent(const Graph& authorship, const Graph& references, const TopicGroupData& data,
                                  std::vector<float>& sent, std::vector<float>& referenced);

// Per author (every row of the authorship graph, member or not): its
// documents with an off-topic concept. Documents past the end of `offTopic`
// count 0.
void countOffTopicDocumentsPerAuthor(const Graph& authorship, const TopicGroupData& data,
                                     const std::vector<float>& offTopic, std::vector<float>& result);

// Throws "countInternalExternal : requires unimodal graph" for a graph that
// is not square.
void countExternalInternalEdgesPerAgent(const Graph& graph, const TopicGroupData& data, ExternalInternal& result);

}  // namespace topic_group
}  // namespace velk
