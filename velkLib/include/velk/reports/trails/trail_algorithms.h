#pragma once
// The trail graph algorithms: a time-ordered series of networks, one per
// period, each holding an ego x state graph (row: a moving node, column: a
// position it holds in that period). Every period is placed in the
// coordinates of a union network whose ego and state node sets only grow,
// and from the sequence the algorithms derive
//   LocationAnalysis          co-entry, co-exit, co-movement and co-occurrence
//                             counts between pairs of egos;
//   MarkovAnalysis            per ego, the state x state counts of its moves;
//   MostLikelyTrailAlgorithm  the walk along the strongest transitions from a
//                             starting state;
//   intersectMinimumCount     the overlap of two rows or two graphs, counted
//                             as the sum of the smaller truncated values.
//
// The class templates are defined in the library for the report network
// CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > and the
// graph template for its graph type.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/netops/union_network.h"

namespace velk {
namespace trails {

template <class Net>
class GraphAlgorithm {
public:
    using Network = Net;
    using Graph = typename Net::Graph;

    GraphAlgorithm();
    virtual ~GraphAlgorithm() = default;
    GraphAlgorithm(const GraphAlgorithm&) = default;
    GraphAlgorithm& operator=(const GraphAlgorithm&) = default;

    // Replaces the filter by the ids (duplicates collapse); an empty filter
    // keeps every node.
    template <class Container>
    void setEgoNodeIds(const Container& ids)
    {
        egoNodeIds.clear();
        for (const auto& id : ids) egoNodeIds.insert(kvr::string_lowercase(id));
    }
    template <class Container>
    void setStateNodeIds(const Container& ids)
    {
        stateNodeIds.clear();
        for (const auto& id : ids) stateNodeIds.insert(kvr::string_lowercase(id));
    }

    virtual kvr::GraphID getGraphId() const;
    // Empties the union network.
    virtual void open();
    // One period: a network without the graph `graphId` is passed over.
    virtual void append(const Net& network);
    virtual void close();
    virtual const Net& getResultsNetwork() const = 0;
    // Hooks of one period: the filtered node sets with the period's graph,
    // then the period's graph in union coordinates.
    virtual void analyze(const CNodeSet& egos, const CNodeSet& states, const Graph& graph);
    virtual void analyze(const Graph& conformed);
    virtual void conformClearEdges();
    virtual void conformGraphSizes(unsigned rows, unsigned cols);
    // Grows the graph to rows x cols keeping its edges; throws "Invalid
    // resizeByAppend dimensions" when either count would shrink.
    virtual void resizeByAppend(Graph& graph, int rows, int cols);

    // Merges the filtered period network's graph into the union and rebuilds
    // `conformedGraph` in union coordinates.
    void conform(const Net& network);
    // The union graph (created empty when missing; needs the union's node
    // sets, so it fails before the first period with the graph).
    Graph& getUnionGraph();
    // For each node of the last merged period, its position in the union's
    // ego (row) or state (column) node set.
    std::vector<int> getUnionRowSubsetIndex() const;
    std::vector<int> getUnionColSubsetIndex() const;

    kvr::GraphID graphId;
    kvr::UnorderedNodeIdSet egoNodeIds;
    kvr::UnorderedNodeIdSet stateNodeIds;
    Graph conformedGraph;
    CUnionNetworkT<Net> unionNetwork;

protected:
    // The base append; false when the period lacks the graph.
    bool appendPeriod(const Net& network);
};

template <class Net>
class OvertimeAdjacentAlgorithm : public GraphAlgorithm<Net> {
public:
    using Graph = typename GraphAlgorithm<Net>::Graph;
    using GraphAlgorithm<Net>::analyze;

    void append(const Net& network) override;
    void conformClearEdges() override;
    void conformGraphSizes(unsigned rows, unsigned cols) override;
    // The previous period that had the graph and the latest one, both in
    // the current union coordinates.
    virtual void analyze(const Graph& previous, const Graph& current);

    Graph previousGraph;
};

template <class Net>
class LocationAnalysis : public OvertimeAdjacentAlgorithm<Net> {
public:
    using Graph = typename GraphAlgorithm<Net>::Graph;
    using OvertimeAdjacentAlgorithm<Net>::analyze;

    // Clears the diagonal of the four pattern graphs (creating those that
    // are missing).
    void close() override;
    const Net& getResultsNetwork() const override;
    void analyze(const Graph& previous, const Graph& current) override;
    // (ego x ego, name), ego being the source node set held in graphId.
    virtual kvr::GraphID getGraphID(const std::string& name) const;

    // Each is created empty (ego x ego) in the union network when missing.
    Graph& getCoEntryGraph();
    Graph& getCoExitGraph();
    Graph& getCoMovementGraph();
    Graph& getCoOccurrenceGraph();

    // 1 in `out` (sized as a) where a stores a cell that b does not; false,
    // `out` untouched, when a and b differ in size.
    static bool binary_difference(const Graph& a, const Graph& b, Graph& out);

    bool coEntry = false;
    bool coExit = false;
    bool coMovement = false;
    bool coOccurrence = false;

private:
    Graph& getPatternGraph(const std::string& name);
    // graph += a * b-transposed; nothing when the product cannot be formed.
    void addProduct(const Graph& a, const Graph& b, const std::string& name);
};

template <class Net>
class MarkovAnalysis : public GraphAlgorithm<Net> {
public:
    using Graph = typename GraphAlgorithm<Net>::Graph;
    using GraphAlgorithm<Net>::analyze;

    const Net& getResultsNetwork() const override;
    void analyze(const Graph& conformed) override;
    void conformGraphSizes(unsigned rows, unsigned cols) override;
    // Counts, in the row's transition graph, every move from a state of
    // the row in `previous` to a state of the row in `current`. Throws
    // "previous and current graphs must be the same size" when the two
    // graphs differ in size.
    float createTransitionEdges(int row, const Graph& previous, const Graph& current);

    bool coLocation = false;
    bool coTransition = false;
    Graph previousStates;
    std::vector<Graph> transitionGraphs;

private:
    Net emptyNetwork;
};

// The nodes visited after the start, with each step's share of its row.
struct TrailResult {
    std::vector<int> trail;
    std::vector<float> percentages;
};

template <class G>
class MostLikelyTrailAlgorithm {
public:
    // False for an unknown starting node. A negative `steps` sets no limit.
    bool compute(const CNodeSet& nodes, const kvr::string_lowercase& startingNodeId, const G& transitions,
                 TrailResult& result) const;

    bool forward = true;
    int steps = 0;
};

// Keeps the nodes of the node set whose ids are listed (all when `ids` is
// empty) and answers the node set's position. Throws
// "velk::trails::subesetNodes - Nodeset does not exist in the network."
template <class Net>
int subsetNodes(Net& network, const kvr::NodeSetID& id, const kvr::UnorderedNodeIdSet& ids);

// Sum over the columns both rows store of min(int(a), int(b)). Throws
// "edges_same_alter: input graphs must have the same number of columns."
template <class G>
unsigned intersectMinimumCount(const G& a, int rowA, const G& b, int rowB);
// The same over every row; throws "edges_intersection: graphs must have the
// same dimensions." for graphs of different sizes.
template <class G>
unsigned intersectMinimumCount(const G& a, const G& b);

using TrailNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using TrailGraph = TrailNetwork::Graph;

}  // namespace trails
}  // namespace velk

extern template class velk::trails::GraphAlgorithm<velk::trails::TrailNetwork>;
extern template class velk::trails::OvertimeAdjacentAlgorithm<velk::trails::TrailNetwork>;
extern template class velk::trails::LocationAnalysis<velk::trails::TrailNetwork>;
extern template class velk::trails::MarkovAnalysis<velk::trails::TrailNetwork>;
extern template class velk::trails::MostLikelyTrailAlgorithm<velk::trails::TrailGraph>;
extern template int velk::trails::subsetNodes<velk::trails::TrailNetwork>(velk::trails::TrailNetwork&,
                                                                          const kvr::NodeSetID&,
                                                                          const kvr::UnorderedNodeIdSet&);
extern template unsigned velk::trails::intersectMinimumCount<velk::trails::TrailGraph>(const velk::trails::TrailGraph&,
                                                                                      int,
                                                                                      const velk::trails::TrailGraph&,
                                                                                      int);
extern template unsigned velk::trails::intersectMinimumCount<velk::trails::TrailGraph>(
    const velk::trails::TrailGraph&, const velk::trails::TrailGraph&);
