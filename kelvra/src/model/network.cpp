/*
 * Keeps a network's node sets and graphs consistent with each other: a graph's rows and columns
 * must match the sizes of the node sets its id names. Every route for adding a graph ends in
 * addNewGraph, which finds or creates the two node sets, checks the sizes and only then sizes the
 * cells. Changes to a node set run the other way, from the set to each graph that has it as source
 * or target. Lookups share one find, which takes the first match in insertion order. The templates
 * are instantiated at the end for a fixed list of graph classes.
 */
#include "kelvra/model/network.h"

#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/index_maps.h"
#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/self_loops.h"
#include "kelvra/model/union_edge_data.h"
#include "kelvra/string_utils.h"

namespace {

// Store-level sizing, chosen by the store the graph class derives from.

template <class E>
void resizeEmpty(SparseMatrixT<E>& m, int rows, int cols)
{
    // Overload resolution works on the base class of the graph passed in, so a graph class derived
    // from neither store would need overloads of its own here.
    m.resize(rows, cols, 0);
}

template <class E>
void resizeEmpty(DenseMatrixT<E>& m, int rows, int cols)
{
    m.resize(rows, cols);
}

// Takes the number of rows and columns to add, not the new size; existing edges keep their
// positions because the growth is at the end.
template <class E>
void growKeepingEdges(SparseMatrixT<E>& m, int addRows, int addCols)
{
    m.resizeAndKeepData(m.rows() + addRows, m.cols() + addCols);
}

template <class E>
void growKeepingEdges(DenseMatrixT<E>& m, int addRows, int addCols)
{
    if (addRows > 0) m.edges.appendRows(addRows);
    if (addCols > 0) m.edges.appendCols(addCols);
}

// Compares the id ignoring case and leaves the type out, so a graph belongs to a node set by id
// alone.
bool sameNodeSet(const kvr::NodeSetID& side, const CNodeSet& nodeSet)
{
    return kvr::util::compareNoCase(side.id, nodeSet.id.id) == 0;
}

}  // namespace

// Empties the contents but leaves the network's own id as it is.
template <class G>
void CNetworkT<G>::clear()
{
    graphs.clear();
    properties.clear();
    nodeSets.clear();
    sources.clear();
}

// Shared by the const and non-const lookups of node sets and graphs. The flag in kind says whether
// the item must exist and the text names it in the error. The stored id is tested against the
// requested one with isA, so a request may act as a pattern and the first match wins.
template <class G>
template <class Iterator, class Id>
Iterator CNetworkT<G>::find(const Id& id, Iterator first, Iterator last, const FindKind& kind) const
{
    if (!id.checkValid(kind.first)) return last;
    for (; first != last; ++first)
        if (first->id.isA(id)) return first;
    if (kind.first) throw kvr_exception(kind.second + " does not exist: " + std::string(id.id));
    return last;
}

// With mustExist false a missing node set gives end(), which callers have to test before using the
// iterator; with true, a valid id that matches nothing throws.
template <class G>
typename CNetworkT<G>::NodeSetsIterator CNetworkT<G>::getNodeSet(const kvr::NodeSetID& id, bool mustExist)
{
    return find(id, nodeSets.begin(), nodeSets.end(), FindKind(mustExist, "NodeSet"));
}

template <class G>
typename CNetworkT<G>::NodeSetsConstIterator CNetworkT<G>::getNodeSet(const kvr::NodeSetID& id,
                                                                      bool mustExist) const
{
    return find(id, nodeSets.cbegin(), nodeSets.cend(), FindKind(mustExist, "NodeSet"));
}

template <class G>
typename CNetworkT<G>::GraphsIterator CNetworkT<G>::getGraph(const kvr::GraphID& id, bool mustExist)
{
    return find(id, graphs.begin(), graphs.end(), FindKind(mustExist, "Graph"));
}

template <class G>
typename CNetworkT<G>::GraphsConstIterator CNetworkT<G>::getGraph(const kvr::GraphID& id, bool mustExist) const
{
    return find(id, graphs.cbegin(), graphs.cend(), FindKind(mustExist, "Graph"));
}

// Appends the node set at the end, so insertion order is kept; an id that already finds a node set
// is refused.
template <class G>
typename CNetworkT<G>::NodeSetsIterator CNetworkT<G>::addNodeSet(const CNodeSet& nodeSet)
{
    nodeSet.id.fullySpecified(true);
    if (getNodeSet(nodeSet.id, false) != nodeSets.end())
        throw kvr_exception("Could not add the nodeset because a nodeset with the same id exists: " +
                            std::string(nodeSet.id.id));
    return nodeSets.insert(nodeSets.end(), nodeSet);
}

namespace {

// A node set of n nodes named "1" .. "n", its id and type completed from
// each other.
CNodeSet numberedNodeSet(const kvr::NodeSetID& id, int n)
{
    // Completed on a copy, as the caller's id is const. Whichever half is missing is taken from
    // the other; if both are empty they stay so.
    kvr::NodeSetID completed(id);
    if (completed.id.empty()) completed.id = completed.type;
    if (completed.type.empty()) completed.type = completed.id;
    CNodeSet nodeSet(completed, n);
    // Names count from 1 while positions count from 0: the node at position 0 is called "1".
    for (int i = 0; i < n; ++i) nodeSet.setNodeId(i, kvr::util::toString(i + 1));
    return nodeSet;
}

}  // namespace

template <class G>
typename CNetworkT<G>::NodeSetsIterator CNetworkT<G>::addNodeSet(const kvr::NodeSetID& id, int n)
{
    return addNodeSet(numberedNodeSet(id, n));
}

// Unlike addNodeSet, does not look for an existing node set with the same id. The caller has to
// know that the id is new, because lookups stop at the first match.
template <class G>
typename CNetworkT<G>::NodeSetsIterator CNetworkT<G>::addNewNodeSet(const kvr::NodeSetID& id, int n)
{
    CNodeSet nodeSet = numberedNodeSet(id, n);
    // Checked after the id has been completed, so an id given with only a name or only a type is
    // judged in its filled-in form.
    nodeSet.id.fullySpecified(true);
    return nodeSets.insert(nodeSets.end(), std::move(nodeSet));
}

// Adds an empty graph after making sure that its id is free.
template <class G>
typename CNetworkT<G>::GraphsIterator CNetworkT<G>::addGraph(const kvr::GraphID& id, int rows, int cols)
{
    kvr::GraphID completed(id);
    // An unnamed graph takes the text of its type as its name. This comes before the lookup so
    // that the duplicate check sees the name the graph will really have.
    if (completed.id.empty()) completed.id = completed.type.toString();
    if (getGraph(completed, false) != graphs.end())
        throw kvr_exception("Could not add the graph because a graph with the same id exists: " +
                            std::string(completed.id));
    return addNewGraph(completed, rows, cols);
}

// Adds an empty graph without checking for a duplicate id, which is the caller's part. A node set
// that does not exist yet is created with numbered nodes, as many as the graph has rows or
// columns; one that exists must already have that size.
template <class G>
typename CNetworkT<G>::GraphsIterator CNetworkT<G>::addNewGraph(const kvr::GraphID& id, int rows, int cols)
{
    kvr::GraphID completed(id);
    if (completed.id.empty()) completed.id = completed.type.toString();
    // Inserted first and filled in place, so the finished graph is never copied; the catch block
    // below takes it out again on failure.
    const GraphsIterator graph = graphs.insert(graphs.end(), G());
    try {
        NodeSetsIterator source = getNodeSet(completed.type.source, false);
        if (source == nodeSets.end()) source = addNodeSet(completed.type.source, rows);
        // Looked up only after the source set exists, so a graph from a new set to itself finds
        // the set just created. The source iterator is used again below, so nodeSets must be a
        // container whose iterators survive an insertion.
        NodeSetsIterator target = getNodeSet(completed.type.target, false);
        if (target == nodeSets.end()) target = addNodeSet(completed.type.target, cols);

        const int sourceCount = static_cast<int>(source->nodeIds.size());
        const int targetCount = static_cast<int>(target->nodeIds.size());
        // A 3 x 4 graph from one new node set to itself fails here: the set was created with 3
        // nodes, and the message reports 4 column nodes where there should be 3. When both counts
        // are wrong, only the rows are reported.
        if (sourceCount != rows || targetCount != cols) {
            std::ostringstream message;
            message << "Could not add the graph " << completed << " because it has ";
            if (sourceCount != rows)
                message << rows << " row nodes, whereas it should have " << sourceCount << ".";
            else
                message << cols << " column nodes, whereas it should have " << targetCount << ".";
            throw kvr_exception(message.str());
        }

        graph->id.id = completed.id;
        // Both sides take the id stored in the node set rather than the requested one, which may
        // have been only a pattern for it.
        graph->id.type.source = source->id;
        graph->id.type.target = target->id;
        resizeEmpty(*graph, rows, cols);
        // Settled once the id and the size are in place.
        kvr::model::settleSelfLoopFlag(*graph);
    } catch (...) {
        // A graph without its node sets or of the wrong size must not stay
        // behind; node sets created above do stay.
        graphs.erase(graph);
        // The original exception goes on to the caller once the half-made graph is gone.
        throw;
    }
    return graph;
}

// Takes the size from the node sets, so both must exist already; nothing is created for a missing
// one, and the error says which side lacks it.
template <class G>
typename CNetworkT<G>::GraphsIterator CNetworkT<G>::addGraph(const kvr::GraphID& id)
{
    const NodeSetsIterator source = getNodeSet(id.type.source, false);
    if (source == nodeSets.end())
        throw kvr_exception("Could not add the graph " + std::string(id.id) +
                            " because the row nodeset does not exist: " + std::string(id.type.source.id));
    const NodeSetsIterator target = getNodeSet(id.type.target, false);
    if (target == nodeSets.end())
        throw kvr_exception("Could not add the graph " + std::string(id.id) +
                            " because the column nodeset does not exist: " + std::string(id.type.target.id));
    return addGraph(id, static_cast<int>(source->nodeIds.size()), static_cast<int>(target->nodeIds.size()));
}

// Copies a graph, possibly of another class, under the given id. The new graph is made empty
// first, which applies the duplicate and size checks before any edge is copied.
template <class G>
template <class G2>
typename CNetworkT<G>::GraphsIterator CNetworkT<G>::addGraph(const kvr::GraphID& id, const G2& graph)
{
    const GraphsIterator added = addGraph(id, graph.rows(), graph.cols());
    added->matrixProperties = graph.matrixProperties;
    // The assignment above replaced the flags that addNewGraph had settled, so they are settled
    // again for the new id, and before the edges go in.
    kvr::model::settleSelfLoopFlag(*added);
    added->setEdges(graph);
    // Compared as untyped addresses because G2 may be a different class from G.
    if (static_cast<const void*>(&*added) != static_cast<const void*>(&graph)) {
        added->properties = graph.properties;
        added->measures = graph.measures;
    }
    return added;
}

// Copies every graph of the other network that matches the pattern and returns the last one added,
// or end() when none matches. If one of them throws, for instance because its id is taken, the
// graphs and node sets added before it stay.
template <class G>
typename CNetworkT<G>::GraphsIterator CNetworkT<G>::addGraph(const CNetworkT& other, const kvr::GraphID& pattern)
{
    GraphsIterator last = graphs.end();
    for (const G& graph : other.graphs) {
        if (!graph.id.isA(pattern)) continue;
        // The node sets are copied from the other network before the graph. Otherwise addNewGraph
        // would create them itself, with the nodes named "1", "2" and so on instead of their real
        // names.
        if (getNodeSet(graph.id.type.source, false) == nodeSets.end())
            addNodeSet(*other.getNodeSet(graph.id.type.source, true));
        if (getNodeSet(graph.id.type.target, false) == nodeSets.end())
            addNodeSet(*other.getNodeSet(graph.id.type.target, true));
        // The explicit template argument selects the overload that copies a graph's contents.
        last = addGraph<G>(graph.id, graph);
    }
    return last;
}

// Does nothing when no graph matches, and leaves the node sets in place even if no other graph
// uses them.
template <class G>
void CNetworkT<G>::removeGraph(const kvr::GraphID& id)
{
    const GraphsIterator graph = getGraph(id, false);
    if (graph != graphs.end()) graphs.erase(graph);
}

// Removes the node set together with every graph that has it on either side, and returns the
// iterator after it; end() is handed back unchanged.
template <class G>
typename CNetworkT<G>::NodeSetsIterator CNetworkT<G>::removeNodeSet(NodeSetsIterator nodeSet)
{
    if (nodeSet == nodeSets.end()) return nodeSet;
    // Must come before the erase below, since the predicate reads the node set through the
    // iterator.
    graphs.remove_if([&](const G& graph) {
        return sameNodeSet(graph.id.type.source, *nodeSet) || sameNodeSet(graph.id.type.target, *nodeSet);
    });
    return nodeSets.erase(nodeSet);
}

template <class G>
void CNetworkT<G>::appendNodes(NodeSetsIterator nodeSet, int n)
{
    if (nodeSet == nodeSets.end() || n <= 0) return;
    // Read before the append, as it marks where the new nodes start.
    const int oldCount = static_cast<int>(nodeSet->nodeIds.size());
    nodeSet->append(n);
    // Names follow the position, whatever the existing nodes are called: appending 2 nodes to 3
    // names the new ones "4" and "5".
    for (int i = oldCount; i < oldCount + n; ++i) nodeSet->setNodeId(i, kvr::util::toString(i + 1));
    for (G& graph : graphs) {
        const bool source = sameNodeSet(graph.id.type.source, *nodeSet);
        const bool target = sameNodeSet(graph.id.type.target, *nodeSet);
        // A graph from the set to itself grows on both axes, from 3 x 3 to 5 x 5 for 2 new nodes;
        // a graph with the set on one side grows only there, and the rest are left alone.
        if (source || target) growKeepingEdges(graph, source ? n : 0, target ? n : 0);
    }
}

template <class G>
void CNetworkT<G>::removeNodes(NodeSetsIterator nodeSet, const std::vector<int>& positions)
{
    if (nodeSet == nodeSets.end()) return;
    // Out-of-order or out-of-range lists are rejected by the node set before
    // anything changes; the graphs then accept the same list.
    nodeSet->remove(positions);
    // Stands for the axis that belongs to another node set and must keep all its positions.
    const std::vector<int> none;
    for (G& graph : graphs) {
        const bool source = sameNodeSet(graph.id.type.source, *nodeSet);
        const bool target = sameNodeSet(graph.id.type.target, *nodeSet);
        // With the set on both sides, rows and columns have to go in the same call so that the
        // graph stays square.
        if (source && target)
            graph.removeNodes(positions, positions);
        else if (source)
            graph.removeNodes(positions, none);
        else if (target)
            graph.removeNodes(none, positions);
    }
}

template <class G>
void CNetworkT<G>::subsetNodes(NodeSetsIterator nodeSet, const std::vector<int>& keep)
{
    if (nodeSet == nodeSets.end()) return;
    std::vector<int> removed;
    // Turns the list to keep into the list to drop: of 5 nodes, keeping {0, 2} removes {1, 3, 4}.
    // The rest is left to removeNodes, so node set and graphs change together.
    kvr::util::createIndexMapComplement(static_cast<int>(nodeSet->nodeIds.size()), keep, removed);
    removeNodes(nodeSet, removed);
}

// --- Instances. Each graph class gets the operations it is used with.

using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SparseBoolGraph = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
using SparseBoolFloatGraph = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DenseFloatGraph = CDenseGraphT<float, float>;
using UnionEdgeData = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;
using UnionGraph = CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> >;
using AttributeEdgeGraph = CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >;

// Lookups, clear, addNodeSet, addGraph(id, rows, cols) and addNewGraph: every instance.
#define KVR_NETWORK_COMMON(G)                                                                                  \
    template void CNetworkT<G>::clear();                                                                       \
    template CNetworkT<G>::NodeSetsIterator CNetworkT<G>::find(const kvr::NodeSetID&,                        \
                                                               CNetworkT<G>::NodeSetsIterator,                \
                                                               CNetworkT<G>::NodeSetsIterator,                \
                                                               const CNetworkT<G>::FindKind&) const;          \
    template CNetworkT<G>::NodeSetsConstIterator CNetworkT<G>::find(                                          \
        const kvr::NodeSetID&, CNetworkT<G>::NodeSetsConstIterator, CNetworkT<G>::NodeSetsConstIterator,      \
        const CNetworkT<G>::FindKind&) const;                                                                  \
    template CNetworkT<G>::GraphsIterator CNetworkT<G>::find(const kvr::GraphID&, CNetworkT<G>::GraphsIterator, \
                                                             CNetworkT<G>::GraphsIterator,                    \
                                                             const CNetworkT<G>::FindKind&) const;            \
    template CNetworkT<G>::GraphsConstIterator CNetworkT<G>::find(                                            \
        const kvr::GraphID&, CNetworkT<G>::GraphsConstIterator, CNetworkT<G>::GraphsConstIterator,            \
        const CNetworkT<G>::FindKind&) const;                                                                  \
    template CNetworkT<G>::NodeSetsIterator CNetworkT<G>::getNodeSet(const kvr::NodeSetID&, bool);           \
    template CNetworkT<G>::NodeSetsConstIterator CNetworkT<G>::getNodeSet(const kvr::NodeSetID&, bool) const; \
    template CNetworkT<G>::GraphsIterator CNetworkT<G>::getGraph(const kvr::GraphID&, bool);                 \
    template CNetworkT<G>::GraphsConstIterator CNetworkT<G>::getGraph(const kvr::GraphID&, bool) const;       \
    template CNetworkT<G>::NodeSetsIterator CNetworkT<G>::addNodeSet(const CNodeSet&);                       \
    template CNetworkT<G>::NodeSetsIterator CNetworkT<G>::addNodeSet(const kvr::NodeSetID&, int);            \
    template CNetworkT<G>::NodeSetsIterator CNetworkT<G>::addNewNodeSet(const kvr::NodeSetID&, int);         \
    template CNetworkT<G>::GraphsIterator CNetworkT<G>::addGraph(const kvr::GraphID&, int, int);             \
    template CNetworkT<G>::GraphsIterator CNetworkT<G>::addNewGraph(const kvr::GraphID&, int, int);

// A member template defined in a source file is available elsewhere only for the types
// instantiated here, so each pair of target and source class needs a line of its own.
#define KVR_NETWORK_ADD_GRAPH_FROM(G, G2) \
    template CNetworkT<G>::GraphsIterator CNetworkT<G>::addGraph<G2>(const kvr::GraphID&, const G2&);

// The working network: every operation.
KVR_NETWORK_COMMON(SparseFloatGraph)
KVR_NETWORK_ADD_GRAPH_FROM(SparseFloatGraph, SparseFloatGraph)
KVR_NETWORK_ADD_GRAPH_FROM(SparseFloatGraph, AttributeEdgeGraph)
template CNetworkT<SparseFloatGraph>::GraphsIterator CNetworkT<SparseFloatGraph>::addGraph(const kvr::GraphID&);
template CNetworkT<SparseFloatGraph>::GraphsIterator CNetworkT<SparseFloatGraph>::addGraph(
    const CNetworkT<SparseFloatGraph>&, const kvr::GraphID&);
// The removing operations, from here to subsetNodes, are instantiated for this graph class alone;
// using them on a network of another class needs further lines here, or the program will not link.
template void CNetworkT<SparseFloatGraph>::removeGraph(const kvr::GraphID&);
template CNetworkT<SparseFloatGraph>::NodeSetsIterator CNetworkT<SparseFloatGraph>::removeNodeSet(
    CNetworkT<SparseFloatGraph>::NodeSetsIterator);
template void CNetworkT<SparseFloatGraph>::appendNodes(CNetworkT<SparseFloatGraph>::NodeSetsIterator, int);
template void CNetworkT<SparseFloatGraph>::removeNodes(CNetworkT<SparseFloatGraph>::NodeSetsIterator,
                                                       const std::vector<int>&);
template void CNetworkT<SparseFloatGraph>::subsetNodes(CNetworkT<SparseFloatGraph>::NodeSetsIterator,
                                                       const std::vector<int>&);

// Binary networks: copies of graphs of their own class.
KVR_NETWORK_COMMON(SparseBoolGraph)
KVR_NETWORK_ADD_GRAPH_FROM(SparseBoolGraph, SparseBoolGraph)
KVR_NETWORK_COMMON(SparseBoolFloatGraph)
KVR_NETWORK_ADD_GRAPH_FROM(SparseBoolFloatGraph, SparseBoolFloatGraph)

// Dense networks: copies from dense and sparse float graphs, and node appends.
KVR_NETWORK_COMMON(DenseFloatGraph)
KVR_NETWORK_ADD_GRAPH_FROM(DenseFloatGraph, DenseFloatGraph)
KVR_NETWORK_ADD_GRAPH_FROM(DenseFloatGraph, SparseFloatGraph)
template CNetworkT<DenseFloatGraph>::GraphsIterator CNetworkT<DenseFloatGraph>::addGraph(
    const CNetworkT<DenseFloatGraph>&, const kvr::GraphID&);
// Goes through the dense overload of growKeepingEdges, which appends rows and columns separately.
template void CNetworkT<DenseFloatGraph>::appendNodes(CNetworkT<DenseFloatGraph>::NodeSetsIterator, int);

// Cumulative union networks: node appends.
KVR_NETWORK_COMMON(UnionGraph)
template void CNetworkT<UnionGraph>::appendNodes(CNetworkT<UnionGraph>::NodeSetsIterator, int);

#undef KVR_NETWORK_ADD_GRAPH_FROM
#undef KVR_NETWORK_COMMON
