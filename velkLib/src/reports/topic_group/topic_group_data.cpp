#include "velk/reports/topic_group/topic_group_data.h"

#include <cstddef>
#include <string>
#include <utility>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_matrix_eigen.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace topic_group {

namespace {

// A flag of a mask; indices past its end read as unset.
bool tgdFlag(const std::vector<bool>& mask, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < mask.size() && mask[static_cast<std::size_t>(index)];
}

// An entry of a per-document vector; documents past its end read as 0.
float tgdEntry(const std::vector<float>& values, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < values.size() ? values[static_cast<std::size_t>(index)]
                                                                          : 0.0f;
}

template <class Cache>
const Graph* tgdFind(const Cache& cache, const kvr::GraphID& id)
{
    const auto& network = cache.net();
    const auto found = network.getGraph(id, false);
    return found == network.graphs.end() ? nullptr : &*found;
}

// Adds every stored cell of `source` into `sum`.
void tgdAddCells(const Graph& source, Graph& sum)
{
    kvr::graphalgs::visitors::edges(source, kvr::graphalgs::visitors::EmptyEdgeFilter(),
                                    [&sum](int row, const auto& it) {
                                        sum.atWithInsertion(row, it.alter(), 0.0f) += it.value();
                                    });
}

// a-transposed x b as a graph; an empty product (a factor without rows or
// columns) gives a rows x cols graph without cells.
void tgdMultiplyTranspose1(const Graph& a, const Graph& b, Graph& product)
{
    product.resize(a.cols(), b.cols(), 0.0);
    matrix::EigenSparse<float> ea;
    matrix::EigenSparse<float> eb;
    matrix::EigenSparse<float> ec;
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(a), ea);
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(b), eb);
    if (!matrix::eigen_multiply_transpose1(ea, eb, ec)) return;
    sparse_matrix::fromEigen(ec, static_cast<SparseMatrixT<float>&>(product));
}

}  // namespace

std::vector<std::string> toGraphIds(const DataGraphIds& ids)
{
    std::vector<std::string> texts;
    texts.reserve(ids.size());
    for (const DataGraphId& id : ids) texts.push_back(id.graphId.id);
    return texts;
}

// ---------------------------------------------------------------- graph views

template <class Cache>
DataGraph<Cache>::DataGraph(const Cache& cache, const DataGraphId& id)
{
    const Graph* found = tgdFind(cache, id.graphId);
    if (found == nullptr) return;
    graphName = id.graphId.toString();
    if (!id.transpose) {
        pointer = found;
        return;
    }
    kvr::graphalgs::transpose(*found, graph);
    pointer = &graph;
}

template <class Cache>
DataGraphIds getExistingGraphIds(const Cache& cache, const DataGraphIds& ids)
{
    DataGraphIds existing;
    for (const DataGraphId& id : ids)
        if (tgdFind(cache, id.graphId) != nullptr) existing.push_back(id);
    return existing;
}

template <class Cache>
DataGraphUnion<Cache>::DataGraphUnion(const Cache& cache, const DataGraphIds& ids)
{
    const DataGraphIds existing = getExistingGraphIds(cache, ids);
    if (existing.empty()) return;
    graphName = existing.front().graphId.toString();
    if (existing.size() == 1) {
        const DataGraph<Cache> single(cache, existing.front());
        if (!existing.front().transpose) {
            pointer = single.pointer;
            return;
        }
        graph = *single;
        pointer = &graph;
        return;
    }
    for (std::size_t i = 0; i < existing.size(); ++i) {
        const DataGraph<Cache> part(cache, existing[i]);
        if (i == 0) {
            graph = *part;
            continue;
        }
        if (part->rows() != graph.rows() || part->cols() != graph.cols())
            throw kvr_exception("The graphs of a list must have the same size: " + existing[i].graphId.toString());
        tgdAddCells(*part, graph);
        graph.matrixProperties.binary = false;
    }
    pointer = &graph;
}

// ---------------------------------------------------------------- topic groups

const std::vector<bool>& TopicGroupData::getConceptMask(const kvr::NodeSetID& nodeset) const
{
    const auto found = conceptMasks.find(nodeset);
    if (found == conceptMasks.end())
        throw kvr_exception("Concept mask map does not contain a mask for concept nodeset " + nodeset.toString());
    return found->second;
}

void GroupFlow::resize(unsigned n)
{
    for (std::vector<float>* v : {&receivedFromGroup, &sentToNonGroup, &receivedFromNonGroup, &sentToGroup,
                                  &receivedFromAgentsOfInterest, &totalSent, &totalReceived})
        v->assign(n, 0.0f);
}

std::vector<bool> toMask(const std::vector<int>& indices, unsigned size)
{
    std::vector<bool> mask(size, false);
    for (const int i : indices)
        if (i >= 0 && static_cast<unsigned>(i) < size) mask[static_cast<std::size_t>(i)] = true;
    return mask;
}

std::vector<int> toIndices(const std::vector<bool>& mask)
{
    std::vector<int> indices;
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) indices.push_back(static_cast<int>(i));
    return indices;
}

// ---------------------------------------------------------------- documents

template <class Cache>
bool classifyConceptsPerDocument(const Graph& authorship, const Cache& cache, const DataScript& script,
                                 const kvr::NodeSetID& topicGroupNodeset, std::vector<float>& offTopic,
                                 std::vector<float>& onTopic)
{
    const auto& network = cache.net();
    const Graph* membership = tgdFind(cache, kvr::GraphID(topicGroupNodeset, script.agentNodeset, ""));
    if (membership == nullptr) return false;
    const std::string agentId = membership->id.type.target.id;
    const std::string topicId = membership->id.type.source.id;

    const std::size_t documents = static_cast<std::size_t>(authorship.cols());
    onTopic.assign(documents, 0.0f);
    offTopic.assign(documents, 0.0f);

    for (const Graph& concepts : network.graphs) {
        if (!(concepts.id.type.source.id == topicId) || concepts.id.type.target.id == agentId) continue;
        const Graph* documentConcepts =
            tgdFind(cache, kvr::GraphID(script.documentNodeset, concepts.id.type.target, ""));
        if (documentConcepts == nullptr) continue;
        // Per agent and concept: a topic group of the agent holds the
        // concept; per document and concept: one of its authors' does.
        Graph agentConcepts;
        tgdMultiplyTranspose1(*membership, concepts, agentConcepts);
        Graph held;
        tgdMultiplyTranspose1(authorship, agentConcepts, held);
        const int rows = documentConcepts->rows();
        for (int d = 0; d < rows; ++d) {
            if (static_cast<std::size_t>(d) >= documents) break;
            float& on = onTopic[static_cast<std::size_t>(d)];
            float& off = offTopic[static_cast<std::size_t>(d)];
            for (auto it = documentConcepts->edgesBegin(d); it != documentConcepts->edgesEnd(d); ++it) on += 1.0f;
            // `held` has one row per document of the authorship graph.
            kvr::graphalgs::visitors::edges_difference(*documentConcepts, d, held, d, [&](const auto&) {
                on -= 1.0f;
                off += 1.0f;
            });
        }
    }
    return true;
}

std::vector<bool> getTopicGroupDocumentMask(const Graph& authorship, const TopicGroupData& data)
{
    std::vector<bool> mask(static_cast<std::size_t>(authorship.cols()), false);
    for (const int agent : data.topicGroupAgents) {
        if (agent < 0 || agent >= authorship.rows()) continue;
        for (auto it = authorship.edgesBegin(agent); it != authorship.edgesEnd(agent); ++it)
            mask[static_cast<std::size_t>(it.alter())] = true;
    }
    return mask;
}

std::vector<int> getTopicGroupDocumentIndices(const Graph& authorship, const TopicGroupData& data)
{
    return toIndices(getTopicGroupDocumentMask(authorship, data));
}

template <class Cache>
void countExclusiveOffTopicConceptsPerDocument(const Graph& authorship, const Cache& cache,
                                               const DataGraphIds& documentConceptGraphs,
                                               const TopicGroupData& data, const std::vector<float>& onTopic,
                                               std::vector<float>& exclusive)
{
    const std::vector<int> documents = getTopicGroupDocumentIndices(authorship, data);
    std::vector<const Graph*> graphs;
    for (const DataGraphId& id : documentConceptGraphs)
        if (const Graph* found = tgdFind(cache, id.graphId)) graphs.push_back(found);

    // The concepts of the group's on-topic documents, per concept node set.
    std::map<kvr::NodeSetID, std::vector<bool> > onTopicConcepts;
    for (const Graph* graph : graphs) {
        auto inserted = onTopicConcepts.emplace(graph->id.type.target, std::vector<bool>());
        std::vector<bool>& mask = inserted.first->second;
        if (inserted.second) mask.assign(static_cast<std::size_t>(graph->cols()), false);
        for (const int d : documents) {
            if (!(tgdEntry(onTopic, d) > 0) || d >= graph->rows()) continue;
            for (auto it = graph->edgesBegin(d); it != graph->edgesEnd(d); ++it)
                if (static_cast<std::size_t>(it.alter()) < mask.size()) mask[static_cast<std::size_t>(it.alter())] = true;
        }
    }

    exclusive.assign(onTopic.size(), 0.0f);
    for (const int d : documents) {
        if (static_cast<std::size_t>(d) >= exclusive.size()) continue;
        for (const Graph* graph : graphs) {
            if (d >= graph->rows()) continue;
            const std::vector<bool>& mask = onTopicConcepts[graph->id.type.target];
            for (auto it = graph->edgesBegin(d); it != graph->edgesEnd(d); ++it)
                if (!tgdFlag(mask, it.alter())) exclusive[static_cast<std::size_t>(d)] += 1.0f;
        }
    }
}

// ---------------------------------------------------------------- agents

void computeGroupFlowPerAgent(const Graph& graph, bool transpose, const std::vector<bool>& members,
                              const std::vector<bool>& interest, bool weighted, GroupFlow& flow)
{
    if (graph.rows() != graph.cols()) throw kvr_exception("countGroupFlowPerAgent must be square.");
    flow.resize(static_cast<unsigned>(graph.rows()));
    kvr::graphalgs::visitors::edges_if_symmetric_one_edge(graph, [&](int i, const auto& it) {
        const int j = it.alter();
        if (i == j) return;
        const float w = weighted ? it.value() : 1.0f;
        const int s = transpose ? j : i;
        const int r = transpose ? i : j;
        const std::size_t sender = static_cast<std::size_t>(s);
        const std::size_t receiver = static_cast<std::size_t>(r);
        if (tgdFlag(interest, s)) flow.receivedFromAgentsOfInterest[receiver] += w;
        flow.totalSent[sender] += w;
        flow.totalReceived[receiver] += w;
        const bool senderMember = tgdFlag(members, s);
        const bool receiverMember = tgdFlag(members, r);
        if (senderMember && !receiverMember) {
            flow.sentToNonGroup[sender] += w;
            flow.receivedFromGroup[receiver] += w;
        } else if (!senderMember && receiverMember) {
            flow.sentToGroup[sender] += w;
            flow.receivedFromNonGroup[receiver] += w;
        }
    });
}

void countBridgeDocumentsPerAgent(const Graph& authorship, const Graph& references, const TopicGroupData& data,
                                  std::vector<float>& sent, std::vector<float>& referenced)
{
    const std::size_t agents = static_cast<std::size_t>(authorship.rows());
    sent.assign(agents, 0.0f);
    referenced.assign(agents, 0.0f);
    const std::vector<bool> members = toMask(data.topicGroupAgents, data.agentCount);
    for (const int a : data.topicGroupAgents) {
        if (a < 0 || a >= authorship.rows()) continue;
        for (auto doc = authorship.edgesBegin(a); doc != authorship.edgesEnd(a); ++doc) {
            const int d = doc.alter();
            if (d >= references.rows()) continue;
            bool member = false;
            bool nonMember = false;
            for (auto ref = references.edgesBegin(d); ref != references.edgesEnd(d); ++ref) {
                if (ref.alter() == a) continue;
                if (tgdFlag(members, ref.alter()))
                    member = true;
                else
                    nonMember = true;
            }
            if (!member || !nonMember) continue;
            sent[static_cast<std::size_t>(a)] += 1.0f;
            for (auto ref = references.edgesBegin(d); ref != references.edgesEnd(d); ++ref) {
                const int x = ref.alter();
                if (x == a || static_cast<std::size_t>(x) >= agents) continue;
                referenced[static_cast<std::size_t>(x)] += 1.0f;
            }
        }
    }
}

void countOffTopicDocumentsPerAuthor(const Graph& authorship, const TopicGroupData&,
                                     const std::vector<float>& offTopic, std::vector<float>& result)
{
    // Every author counts, as the per-document counts do: the table's other
    // and all nodes are agents outside the group too.
    result.assign(static_cast<std::size_t>(authorship.rows()), 0.0f);
    for (int a = 0; a < authorship.rows(); ++a)
        for (auto doc = authorship.edgesBegin(a); doc != authorship.edgesEnd(a); ++doc)
            if (tgdEntry(offTopic, doc.alter()) > 0) result[static_cast<std::size_t>(a)] += 1.0f;
}

void countExternalInternalEdgesPerAgent(const Graph& graph, const TopicGroupData& data, ExternalInternal& result)
{
    if (graph.rows() != graph.cols()) throw kvr_exception("countInternalExternal : requires unimodal graph");
    const std::size_t n = static_cast<std::size_t>(graph.rows());
    result.external.assign(n, 0.0f);
    result.internal.assign(n, 0.0f);
    const std::vector<bool> members = toMask(data.topicGroupAgents, data.agentCount);
    kvr::graphalgs::visitors::edges_if_symmetric_one_edge(graph, [&](int i, const auto& it) {
        const int j = it.alter();
        std::vector<float>& side = tgdFlag(members, i) == tgdFlag(members, j) ? result.internal : result.external;
        side[static_cast<std::size_t>(i)] += 1.0f;
        side[static_cast<std::size_t>(j)] += 1.0f;
    });
}

// ---------------------------------------------------------------- instances

template class DataGraph<CNetCache>;
template class DataGraphUnion<CNetCache>;
template DataGraphIds getExistingGraphIds<CNetCache>(const CNetCache&, const DataGraphIds&);
template bool classifyConceptsPerDocument<CNetCache>(const Graph&, const CNetCache&, const DataScript&,
                                                     const kvr::NodeSetID&, std::vector<float>&,
                                                     std::vector<float>&);
template void countExclusiveOffTopicConceptsPerDocument<CNetCache>(const Graph&, const CNetCache&,
                                                                   const DataGraphIds&, const TopicGroupData&,
                                                                   const std::vector<float>&, std::vector<float>&);

}  // namespace topic_group
}  // namespace velk
