/*
 * Counts the nodes an ego could mobilise: those it is linked to directly, and those it reaches
 * through the agents it links to. A collector keeps a 0/1 marker vector per neighbouring node set,
 * so a node met over several graphs or contacts counts once. The potential class combines such
 * collectors, first marking, then taking away what is already direct. The functions at the end run
 * this per network and print counts and shares as a table.
 */
#include "velk/reports/role_view/mobilization.h"

#include "kelvra/netops/sub_network.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/role_view/titles.h"

namespace velk {

// A list without entries matches nothing, so a collector finds no neighbours until its node sets
// have been added.
template <class NET>
bool NeighborNodesT<NET>::isAlterNodeset(const kvr::NodeSetID& id) const
{
    for (const kvr::NodeSetID& possible : possibleNeighborNodesets)
        if (id.isA(possible)) return true;
    return false;
}

// With clear set to false the markers of earlier calls stay, which lets one collector gather the
// union over several egos. A square graph over the ego's node set passes both tests below, and its
// rows and columns are marked in the same vector.
template <class NET>
void NeighborNodesT<NET>::compute(const NET& network, const kvr::netalgs::Ego& ego, bool clear)
{
    if (clear) neighbors.clear();
    typename NET::NodeSetsConstIterator nodeset;
    int index = -1;
    kvr::netalgs::getEgoIndex(network, ego, nodeset, index);
    for (const auto& graph : network.graphs) {
        if (graph.id.type.source.id == ego.nodeset.id && isAlterNodeset(graph.id.type.target) && useOutEdges)
            getOutEdges(graph, index, neighbors);
        if (graph.id.type.target.id == ego.nodeset.id && isAlterNodeset(graph.id.type.source) && useInEdges)
            getInEdges(graph, index, neighbors);
    }
}

template <class NET>
void NeighborNodesT<NET>::getOutEdges(const typename NET::Graph& graph, int egoRow, Neighbors& out) const
{
    std::vector<int>& markers = out[graph.id.type.target];
    // The first graph that reaches a node set sizes its vector and later graphs share it. This is
    // why writes are checked against the size of the vector and not against the dimensions of the
    // current graph.
    if (markers.empty()) markers.assign(static_cast<std::size_t>(graph.cols()), 0);
    if (egoRow < 0 || egoRow >= graph.rows()) return;
    for (auto it = graph.edgesBegin(egoRow), last = graph.edgesEnd(egoRow); it != last; ++it)
        if (static_cast<std::size_t>(it.alter()) < markers.size()) markers[static_cast<std::size_t>(it.alter())] = 1;
}

template <class NET>
void NeighborNodesT<NET>::getInEdges(const typename NET::Graph& graph, int egoColumn, Neighbors& out) const
{
    std::vector<int>& markers = out[graph.id.type.source];
    if (markers.empty()) markers.assign(static_cast<std::size_t>(graph.rows()), 0);
    if (egoColumn < 0 || egoColumn >= graph.cols()) return;
    // In-edges need a search of every row for the ego's column, since edges are stored by row;
    // this costs far more than reading the ego's own row.
    for (int row = 0; row < graph.rows() && static_cast<std::size_t>(row) < markers.size(); ++row)
        if (graph.findIndexOfAlter(row, egoColumn) >= 0) markers[static_cast<std::size_t>(row)] = 1;
}

// The sum is a count of distinct nodes only because markers are 0 or 1: a resource linked in two
// graphs adds 1, not 2.
template <class NET>
int NeighborNodesT<NET>::getTotalNeighborCount() const
{
    int total = 0;
    for (const auto& entry : neighbors)
        for (int marker : entry.second) total += marker;
    return total;
}

template <class NET>
MobilizationPotentialT<NET>::MobilizationPotentialT()
    : alterTypes{kvr::Agent, kvr::Organization, kvr::Knowledge, kvr::Resource, kvr::Belief}
{
}

template <class NET>
void MobilizationPotentialT<NET>::addAlterNodesetTypes(Collector& collector) const
{
    collector.clearPossibleNeighborNodesets();
    for (const kvr::NodeSetType& type : alterTypes) collector.addPossibleNeighborNodeset(kvr::NodeSetID(type));
}

template <class NET>
int MobilizationPotentialT<NET>::computeDirect(const NET& network, const kvr::netalgs::Ego& ego) const
{
    Collector direct;
    direct.useInEdges = true;
    direct.useOutEdges = true;
    addAlterNodesetTypes(direct);
    direct.compute(network, ego, true);
    return direct.getTotalNeighborCount();
}

// Only agents at the end of the ego's outgoing links act as go-betweens; an agent that merely
// points at the ego does not.
template <class NET>
void MobilizationPotentialT<NET>::computeIntermediaryNodes(const NET& network, const kvr::netalgs::Ego& ego,
                                                           typename Collector::Neighbors& out) const
{
    Collector agents;
    agents.useInEdges = false;
    agents.useOutEdges = true;
    agents.addPossibleNeighborNodeset(kvr::NodeSetID(kvr::Agent));
    agents.compute(network, ego, true);
    out = agents.neighbors;
}

// Treats each marked agent as an ego in turn and adds its neighbours to out. The false passed to
// compute() is essential, as clearing would leave the neighbours of the last agent only.
template <class NET>
void MobilizationPotentialT<NET>::computeIntermediaryNeighbors(const NET& network,
                                                               const typename Collector::Neighbors& intermediaries,
                                                               Collector& out) const
{
    addAlterNodesetTypes(out);
    for (const auto& entry : intermediaries) {
        const auto nodeset = network.getNodeSet(entry.first, true);
        for (std::size_t i = 0; i < entry.second.size(); ++i) {
            if (entry.second[i] <= 0) continue;
            const kvr::netalgs::Ego intermediary(nodeset->id, nodeset->nodeIds[i], 1);
            out.compute(network, intermediary, false);
        }
    }
}

// Both collectors must come from the same network, because equal positions are taken to be the
// same node. Node sets without direct neighbours are left as they are.
template <class NET>
void MobilizationPotentialT<NET>::removeNeighbors(Collector& reduce, const Collector& direct) const
{
    for (auto& entry : reduce.neighbors) {
        const auto found = direct.neighbors.find(entry.first);
        if (found == direct.neighbors.end()) continue;
        for (std::size_t i = 0; i < entry.second.size() && i < found->second.size(); ++i)
            if (found->second[i] > 0) entry.second[i] = 0;
    }
}

// Suppose A links to agents B and C, and B links to A, C and D. The indirect markers then hold A,
// C and D; C goes because it is direct, A goes because it is the ego, and the result is 1.
template <class NET>
int MobilizationPotentialT<NET>::computeIndirect(const NET& network, const kvr::netalgs::Ego& ego) const
{
    Collector direct;
    addAlterNodesetTypes(direct);
    direct.compute(network, ego, true);
    typename Collector::Neighbors intermediaries;
    computeIntermediaryNodes(network, ego, intermediaries);
    Collector indirect;
    computeIntermediaryNeighbors(network, intermediaries, indirect);
    removeNeighbors(indirect, direct);
    // The ego reaches itself through every contact it links to; it is not an
    // additional node it could mobilise.
    typename NET::NodeSetsConstIterator nodeset;
    int index = -1;
    kvr::netalgs::getEgoIndex(network, ego, nodeset, index);
    const auto own = indirect.neighbors.find(nodeset->id);
    // An index of -1 turns into a huge number in the cast and fails the size test, so nothing is
    // written.
    if (own != indirect.neighbors.end() && static_cast<std::size_t>(index) < own->second.size())
        own->second[static_cast<std::size_t>(index)] = 0;
    return indirect.getTotalNeighborCount();
}

template class NeighborNodesT<role_view::NET>;
template class MobilizationPotentialT<role_view::NET>;

}  // namespace velk

namespace role_view {
namespace mobilization {

Result compute(const CNetCache& cache, const kvr::netalgs::Ego& ego)
{
    Result result;
    // The percentages are based on all nodes of the network, including the ego and node sets whose
    // type is not among the alter types.
    for (const CNodeSet& nodeset : cache.net().nodeSets) result.nodeCount += static_cast<int>(nodeset.nodeIds.size());
    const velk::MobilizationPotential potential;
    result.direct = potential.computeDirect(cache.net(), ego);
    result.indirect = potential.computeIndirect(cache.net(), ego);
    // Adding the two relies on computeIndirect() leaving out nodes that are already direct
    // neighbours.
    result.total = result.direct + result.indirect;
    return result;
}

// One fixed column, then two for each network; print() has to write its cells in this same order.
void printTitles(const EgoNetCaches& caches, velk::utils::OutStream& stream)
{
    TitlesData titles(caches);
    titles.addFixed(15, "Type");
    titles.addRepeated(10, "Count");
    titles.addRepeated(25, "Percentage of all nodes");
    role_view::printTitles(titles.fixedColumns, titles.repeatedColumns, titles.networkNames, stream);
}

void print(const EgoNetCaches& caches, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream)
{
    // Each network is computed once up front, because the three rows below reuse the results and
    // run across networks.
    std::vector<Result> results;
    for (std::size_t i = 0; i < caches.size(); ++i) results.push_back(compute(caches.get(static_cast<int>(i)), ego));
    // The pointers to members let a single loop print all three rows, so a new row needs only an
    // entry here.
    const struct {
        const char* label;
        int Result::*count;
    } rows[] = {{"Direct", &Result::direct}, {"Indirect", &Result::indirect}, {"Total", &Result::total}};
    for (const auto& row : rows) {
        stream.print(row.label);
        for (const Result& result : results) {
            stream << result.*row.count;
            stream.print(velk::reports::getRatio<int>(result.*row.count, result.nodeCount));
        }
        stream << velk::utils::endl;
    }
}

}  // namespace mobilization
}  // namespace role_view
