/*
 * Builds a forest of binary merges over the nodes of one or more node sets and works out how many
 * nodes and edges lie beneath each merge. Leaves are numbered node set by node set from 0, and
 * each join appends an inner node above the two trees it connects. After the joins, the roots are
 * collected, each edge is charged to the lowest node that covers both its ends, and a bottom-up
 * pass adds these charges and the leaf counts into the parents, in that order. Readers then walk
 * the finished tree to pick nodes or list their leaves.
 */
#include "kelvra/clustering/dense_subgraph_tree.h"

#include <algorithm>
#include <cstddef>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/model/sparse_graph.h"
#include "pellan_utils/threads.h"

namespace kvr {
namespace graphclusters {
namespace dense_subgraphs {

namespace {

std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

// The walk behind dfs: `visited` is all false on entry and on return (bits
// are cleared as nodes are popped), so one scratch serves many walks.
void walk(const Tree& tree, int start, std::vector<bool>& visited, const std::function<void(int, bool)>& visit)
{
    // A node stays on the stack while its children are handled, so it reaches the top twice: once
    // on entry and once when its subtree is finished. The explicit stack keeps long merge chains
    // from exhausting the call stack.
    std::vector<int> stack{start};
    while (!stack.empty()) {
        const int v = stack.back();
        if (!visited[at(v)]) {
            visited[at(v)] = true;
            visit(v, false);
            tree.nodes[at(v)].pushChildren(stack);
        } else {
            visited[at(v)] = false;
            stack.pop_back();
            visit(v, true);
        }
    }
}

// The leaves under `node` in pre-order.
template <class F>
void forEachLeaf(const Tree& tree, int node, F&& f)
{
    // pushChildren puts the left child on top, so leaves are reported from left to right.
    std::vector<int> stack{node};
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        const TreeNode& n = tree.nodes[at(v)];
        if (n.isLeaf())
            f(v);
        else
            n.pushChildren(stack);
    }
}

}  // namespace

// ---- GraphInfo -------------------------------------------------------------------------------

GraphInfo::GraphInfo()
{
    graphCounts.matrixProperties.symmetric = true;
    graphCounts.matrixProperties.diagonal = true;
}

void GraphInfo::addNodeset(unsigned size)
{
    const int n = static_cast<int>(sizes.size());
    CDenseGraphT<unsigned int, unsigned int> grown(n + 1, n + 1);
    grown.matrixProperties = graphCounts.matrixProperties;
    // Existing counts keep their indices, so graphs may be added before later node sets are
    // registered.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) grown(i, j) = graphCounts(i, j);
    graphCounts = std::move(grown);
    sizes.push_back(size);
    total += size;
}

void GraphInfo::addGraph(unsigned i, unsigned j)
{
    if (i >= sizes.size() || j >= sizes.size())
        throw kvr_exception("GraphInfo: graph between unregistered nodesets.");
    const int a = static_cast<int>(i);
    const int b = static_cast<int>(j);
    graphCounts(a, b) += 1;
    // Counts between two sets are mirrored, while a graph within one set is counted once on the
    // diagonal.
    if (a != b) graphCounts(b, a) += 1;
}

bool GraphInfo::hasBimodal(unsigned k) const
{
    const int n = static_cast<int>(sizes.size());
    for (int j = 0; j < n; ++j)
        if (j != static_cast<int>(k) && graphCounts(static_cast<int>(k), j) != 0) return true;
    return false;
}

// With no graphs added, both this test and isBimodal return true.
bool GraphInfo::isUnimodal() const
{
    const int n = static_cast<int>(sizes.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && graphCounts(i, j) != 0) return false;
    return true;
}

bool GraphInfo::isBimodal() const
{
    const int n = static_cast<int>(sizes.size());
    for (int i = 0; i < n; ++i)
        if (graphCounts(i, i) != 0) return false;
    return true;
}

std::int64_t GraphInfo::maximumEdges(const std::vector<unsigned>& counts) const
{
    if (counts.size() != sizes.size())
        throw kvr_exception("TreeInput: tree node has a different number of nodesets than the tree.");
    std::int64_t result = 0;
    const int n = static_cast<int>(sizes.size());
    for (int i = 0; i < n; ++i) {
        const std::int64_t ci = counts[at(i)];
        for (int j = 0; j <= i; ++j) {
            const std::int64_t graphs = graphCounts(i, j);
            if (graphs == 0) continue;
            // Pairs within one set leave out self edges. For counts 3 and 2, one graph on the
            // first set and two between the sets allow 3 + 2 * 6 = 15 edges.
            const std::int64_t pairs = i == j ? ci * (ci - 1) / 2 : ci * static_cast<std::int64_t>(counts[at(j)]);
            result += graphs * pairs;
        }
    }
    return result;
}

unsigned GraphInfo::offset(unsigned k) const
{
    unsigned o = 0;
    // A k past the last node set yields the total number of leaves.
    for (unsigned i = 0; i < k && i < sizes.size(); ++i) o += sizes[i];
    return o;
}

// ---- GraphInfoGenerator ----------------------------------------------------------------------

void GraphInfoGenerator::addNodeset(const kvr::NodeSetID& id, unsigned size)
{
    int index = 0;
    // A repeated id leaves info untouched, which keeps the indices of nodesets and of info in
    // step; the size given with the repeat is ignored.
    if (nodesets.add(id, index)) info.addNodeset(size);
}

void GraphInfoGenerator::addGraph(const kvr::GraphID& id)
{
    const int source = nodesets.get(id.type.source);
    const int target = nodesets.get(id.type.target);
    // A negative index would turn into a huge unsigned value here and be rejected by the range
    // check in info.addGraph.
    info.addGraph(static_cast<unsigned>(source), static_cast<unsigned>(target));
}

// ---- TreeNode and Tree -----------------------------------------------------------------------

unsigned TreeNode::pushChildren(std::vector<int>& stack) const
{
    unsigned pushed = 0;
    if (right != -1) {
        stack.push_back(right);
        ++pushed;
    }
    if (left != -1) {
        stack.push_back(left);
        ++pushed;
    }
    return pushed;
}

Tree::Tree()
{
    const unsigned half = pellan_utils::threads::NProcessors() / 2;
    threadCount = half < 1 ? 1 : half;
}

void Tree::initialize(const GraphInfo& info_)
{
    info = info_;
    nodes.assign(info.total, TreeNode());
    roots.clear();
    // The disjoint sets cover leaves only. setNode maps the representative of a set to the top
    // tree node of that set, which at the start is the leaf itself.
    sets.initialize(info.total);
    setNode.resize(info.total);
    for (unsigned i = 0; i < info.total; ++i) setNode[i] = static_cast<int>(i);
    // Leaves node set by node set.
    unsigned leaf = 0;
    for (std::size_t k = 0; k < info.sizes.size(); ++k) {
        for (unsigned i = 0; i < info.sizes[k]; ++i, ++leaf) {
            TreeNode& node = nodes[leaf];
            node.counts.assign(info.sizes.size(), 0);
            node.counts[k] = 1;
        }
    }
}

// Takes two leaves, not tree nodes. With four leaves, join(0, 1) creates node 4, and join(1, 2)
// then creates node 5 with children 4 and 2. Leaves that are already connected add nothing.
void Tree::join(int a, int b)
{
    const int ra = sets.find(a);
    const int rb = sets.find(b);
    if (ra == rb) return;
    // Both top nodes must be read before the union, after which one of the representatives no
    // longer stands for its set.
    const int L = setNode[at(ra)];
    const int R = setNode[at(rb)];
    sets.unionSets(a, b);
    const int index = static_cast<int>(nodes.size());
    TreeNode node;
    node.left = L;
    node.right = R;
    node.counts.assign(info.sizes.size(), 0);
    nodes.push_back(std::move(node));
    // Either old representative may survive the union, so it is looked up again.
    setNode[at(sets.find(a))] = index;
    nodes[at(L)].parent = index;
    nodes[at(R)].parent = index;
}

void Tree::populateRoots()
{
    roots.clear();
    // Only inner nodes qualify, so a leaf that was never joined is not a root. The newest merges
    // come first.
    for (int i = static_cast<int>(nodes.size()) - 1; i >= static_cast<int>(info.total); --i)
        if (nodes[at(i)].parent == -1) roots.push_back(i);
}

template <class G>
void Tree::populateCrossEdgeCounts(const G& M, bool useWeights)
{
    // One scratch structure serves all roots, because lcaRun puts back the entries it touched.
    LeastCommonAncestorData data(*this);
    const bool bimodal = info.isBimodal();
    for (const int root : roots) {
        if (bimodal)
            lcaBimodalEdges(data, M, root, useWeights);
        else
            lcaAllEdges(data, M, root, useWeights);
    }
}

void Tree::populateCounts()
{
    std::vector<bool> visited(nodes.size(), false);
    for (const int root : roots) {
        walk(*this, root, visited, [this](int v, bool finished) {
            // Counts are summed on the second visit, when both children already hold their final
            // values.
            if (!finished) return;
            TreeNode& node = nodes[at(v)];
            if (node.isLeaf()) return;
            const TreeNode& l = nodes[at(node.left)];
            const TreeNode& r = nodes[at(node.right)];
            node.counts.assign(info.sizes.size(), 0);
            for (std::size_t k = 0; k < node.counts.size(); ++k) node.counts[k] = l.counts[k] + r.counts[k];
            // The node's own charge from populateCrossEdgeCounts is kept and the children's totals
            // are added to it. A second call without fresh charges would therefore count the lower
            // edges again.
            node.edgeTotal += l.edgeTotal + r.edgeTotal;
        });
    }
}

void Tree::visitNodes(const std::function<bool(const TreeNode&)>& accept,
                      const std::function<void(int, const TreeNode&)>& action) const
{
    std::vector<int> stack;
    for (const int root : roots) {
        stack.assign(1, root);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            const TreeNode& node = nodes[at(v)];
            // An accepted node is reported without looking below it, so no reported node lies
            // inside another. A rejected leaf has no children to push and simply drops out.
            if (accept(node))
                action(v, node);
            else
                node.pushChildren(stack);
        }
    }
}

// ---- least common ancestors ------------------------------------------------------------------

template <class G>
void lcaRun(LeastCommonAncestorData& data, const G& M, int root, const std::function<void(int)>& leafDone)
{
    // An edge is charged from the row of whichever end is finished later, so it must be stored in
    // both directions.
    if (!M.matrixProperties.symmetric) throw kvr_exception("lcaBimodal: M must be symmetric");
    const std::vector<TreeNode>& nodes = data.tree.nodes;
    const unsigned n = static_cast<unsigned>(nodes.size());
    // A full reset only when the tree changed size; otherwise the previous
    // run left every entry reset (see the end), which keeps a pass over many
    // roots linear in the tree.
    if (data.visited.size() != n || data.sets.parent.size() != n || data.ancestor.size() != n) {
        data.sets.initialize(n);
        data.ancestor.assign(n, -1);
        data.visited.assign(n, false);
    }
    // Nodes numbered below this limit are treated as rows of M. Inner nodes start at info.total,
    // so M must not have more rows than that.
    const int leafLimit = M.rows();
    std::vector<int> touched;
    std::vector<int> stack{root};
    while (!stack.empty()) {
        const int v = stack.back();
        if (!data.visited[at(v)]) {
            data.visited[at(v)] = true;
            touched.push_back(v);
            data.ancestor[at(data.sets.find(v))] = v;
            nodes[at(v)].pushChildren(stack);
            continue;
        }
        // The row is handled before the leaf merges with its parent. In the tree with node 4 over
        // leaves 0 and 1 and node 5 over 4 and 2, leaf 2 finds leaf 0 in a set whose ancestor is
        // already 5, so edge 0-2 goes to node 5.
        if (v < leafLimit) leafDone(v);
        // The start node must have no parent. Otherwise a node outside the walk would be merged in
        // and, not being in touched, would keep its changed entries.
        const int p = nodes[at(v)].parent;
        if (p != -1) {
            data.sets.unionSets(v, p);
            // The merged set may be represented by any of its nodes, so the ancestor is stored
            // under the current representative.
            data.ancestor[at(data.sets.find(p))] = p;
        }
        stack.pop_back();
    }
    for (const int v : touched) {
        data.visited[at(v)] = false;
        data.ancestor[at(v)] = -1;
        data.sets.parent[at(v)] = v;
        data.sets.rank[at(v)] = 0;
    }
}

namespace {

template <class G>
void chargeRow(LeastCommonAncestorData& data, const G& M, int v, bool useWeights, const std::vector<std::uint16_t>* nodeset)
{
    const int limit = static_cast<int>(data.visited.size());
    const auto end = M.edgesEnd(v);
    for (auto it = M.edgesBegin(v); it != end; ++it) {
        const int u = it.alter();
        // Columns beyond the tree are no leaves of it.
        if (u < 0 || u >= limit) continue;
        // With a node set table, edges inside one set are skipped and only those between different
        // sets are charged.
        if (nodeset != nullptr && (u >= static_cast<int>(nodeset->size()) || (*nodeset)[at(u)] == (*nodeset)[at(v)]))
            continue;
        const int lca = data.getLcaIndex(u);
        // Nodes the walk has not reached have ancestor -1. Their edge waits for their own row, or
        // is not charged at all if they belong to another tree.
        if (lca == -1) continue;
        data.tree.nodes[at(lca)].edgeTotal += useWeights ? static_cast<double>(it.value()) : 1.0;
    }
}

}  // namespace

template <class G>
void lcaAllEdges(LeastCommonAncestorData& data, const G& M, int root, bool useWeights)
{
    lcaRun(data, M, root, [&](int v) { chargeRow(data, M, v, useWeights, nullptr); });
}

template <class G>
void lcaBimodalEdges(LeastCommonAncestorData& data, const G& M, int root, bool useWeights)
{
    const GraphInfo& info = data.tree.info;
    std::vector<std::uint16_t> nodeset;
    nodeset.reserve(info.total);
    // Sizes 2 and 3 produce the table 0, 0, 1, 1, 1, indexed by leaf.
    for (std::size_t k = 0; k < info.sizes.size(); ++k) nodeset.insert(nodeset.end(), info.sizes[k], static_cast<std::uint16_t>(k));
    lcaRun(data, M, root, [&](int v) { chargeRow(data, M, v, useWeights, &nodeset); });
}

// ---- traversals and readers ------------------------------------------------------------------

void dfs(const Tree& tree, int start, const std::function<void(int, bool)>& visit)
{
    std::vector<bool> visited(tree.nodes.size(), false);
    walk(tree, start, visited, visit);
}

void getSubgraphUnimodal(const Tree& tree, int node, kvr::graphalgs::Partition::Group& group)
{
    // Members are plain leaf numbers with no offset removed, which equal node indices when there
    // is a single node set.
    group.members.clear();
    forEachLeaf(tree, node, [&](int leaf) { group.members.push_back(leaf); });
    std::sort(group.members.begin(), group.members.end());
}

void getSubgraph(const Tree& tree, int node, std::vector<std::vector<int> >& out)
{
    const std::vector<unsigned>& sizes = tree.info.sizes;
    out.clear();
    out.resize(sizes.size());
    std::vector<unsigned> offsets(sizes.size(), 0);
    for (std::size_t k = 1; k < sizes.size(); ++k) offsets[k] = offsets[k - 1] + sizes[k - 1];
    forEachLeaf(tree, node, [&](int leaf) {
        const unsigned l = static_cast<unsigned>(leaf);
        // Finds the last set starting at or before the leaf. Sizes 4, 0 and 3 give offsets 0, 4,
        // 4, so leaf 5 belongs to set 2 as member 1, and the empty set is passed over.
        const std::size_t k =
            static_cast<std::size_t>(std::upper_bound(offsets.begin(), offsets.end(), l) - offsets.begin()) - 1;
        out[k].push_back(static_cast<int>(l - offsets[k]));
    });
    for (auto& list : out) std::sort(list.begin(), list.end());
}

void getSubgraphUnimodalMembers(const Tree& tree, int node, const std::function<void(int)>& assign)
{
    // Leaves arrive in tree order here, not sorted as in the two readers above.
    forEachLeaf(tree, node, assign);
}

// ---- instances -------------------------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using BF = kvr::BimodalMatrix<SF>;

// The template bodies live in this source file, so the matrix types other sources may use have to
// be instantiated here.
template void Tree::populateCrossEdgeCounts(const SF&, bool);
template void Tree::populateCrossEdgeCounts(const BF&, bool);
template void lcaRun(LeastCommonAncestorData&, const SF&, int, const std::function<void(int)>&);
template void lcaRun(LeastCommonAncestorData&, const BF&, int, const std::function<void(int)>&);
template void lcaAllEdges(LeastCommonAncestorData&, const SF&, int, bool);
template void lcaAllEdges(LeastCommonAncestorData&, const BF&, int, bool);
template void lcaBimodalEdges(LeastCommonAncestorData&, const SF&, int, bool);
template void lcaBimodalEdges(LeastCommonAncestorData&, const BF&, int, bool);

}  // namespace dense_subgraphs
}  // namespace graphclusters
}  // namespace kvr
