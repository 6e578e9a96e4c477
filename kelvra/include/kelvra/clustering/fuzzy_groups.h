#pragma once
// Fuzzy, overlapping groups of the nodes of one graph. Many small random
// connected samples (evidence sets) are drawn; every candidate group models
// per-node Bernoulli probabilities of appearing in its evidence sets, and
// groups are merged greedily by a Bayesian-evidence ratio into a tree. The
// result is the tree of groups and, per group, each node's share of the
// group's evidence sets.
//
// Samples draw from the C library's rand(), which this code never seeds.
// Children are ordered by creation, so a run is reproducible for a given
// rand() sequence.
//
// G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <map>
#include <set>
#include <vector>

#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"

namespace fog {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using NodeSetOfInts = std::set<int>;
using Evidence = std::multiset<NodeSetOfInts>;

struct Group {
    std::map<int, int> nodeCounts;  // node -> evidence sets holding it
    std::map<int, float> probs;     // min(0.9999, count / setCount)
    std::map<int, float> logOdds;   // ln p - ln(1 - p)
    float logEmptyProb = 0;         // sum of ln(1 - p)
    int setCount = 0;

    Group() = default;
    Group(const std::map<int, int>& nodeCounts, int setCount);
    void init(const std::map<int, int>& nodeCounts, int setCount);
    void _updateProbs();

    // logEmptyProb + the sum over S of max(ln 0.0001, logOdds[x]); a node
    // the group never saw adds 0.
    float log_prob_emit(const NodeSetOfInts& s) const;
    // The sum over the sets of E of log_prob_emit + ln |E|!; 0 for no set.
    float log_prob_emit_set(const Evidence& e) const;
};

class Tree;

// Orders trees by creation.
struct TreeOrder {
    bool operator()(const Tree* a, const Tree* b) const;
};

using Children = std::set<Tree*, TreeOrder>;

class Tree {
public:
    Children children;  // owned
    std::map<int, int> nodeCounts;
    Group group;
    int setCount = 0;
    float score = 0;

    Tree();
    explicit Tree(const Children& children);
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    virtual ~Tree();

    void init(const Children& children);
    // The evidence sets below this tree, with repetitions.
    virtual Evidence getEvidence() const;
    // group.log_prob_emit_set(getEvidence()), computed once.
    float logEvidence() const;
    // Every child of the candidate is still a child of this tree.
    bool validMerge(const Tree* candidate) const;
    // Replaces the candidate's children among this tree's by the candidate.
    void addMerge(Tree* candidate);
    // Writes this tree and its sub-trees in pre-order; returns this tree's
    // node index in `groups`.
    int treeToGraphs(Graph& treeGraph, Graph& memberGraph, CNodeSet& groups) const;

    unsigned long long sequence;  // creation order

protected:
    mutable bool hasLogEvidence_ = false;
    mutable float logEvidence_ = 0;
    void collectEvidence(Evidence& out) const;
};

class Leaf : public Tree {
public:
    NodeSetOfInts evidence;
    explicit Leaf(const NodeSetOfInts& evidence);
    Evidence getEvidence() const override;
};

// A merge of two trees, scored. Until accepted it does not own its children.
class Candidate : public Tree {
public:
    bool accepted = false;
    explicit Candidate(const Children& children);
    ~Candidate() override;
};

// rand() x 2^-31, in [0, 1).
float rfloat();

// One random connected sample of up to `size` nodes grown from `start`,
// each next node drawn with probability proportional to its links from the
// sample. Entries whose column is not a row of the graph are not followed.
NodeSetOfInts RandomTree(int start, const Graph& graph, int size);

// `samplesPerNode` samples from every node in ascending order.
void TreeSet(const Graph& graph, int samplesPerNode, int sampleSize, Evidence& evidence);

// Builds the hierarchy under `root` from one leaf per evidence set.
void Greedy(const Evidence& evidence, Tree& root);

// The whole method. `groups` gets one node per tree node (attributes
// "support" and "gain"), `treeGraph` the parent -> child edges and
// `memberGraph` (groups x graph rows) each node's share of a group's
// evidence sets. With m evidence sets there are 2m - 1 groups for m >= 2,
// 2 (the root and its one leaf) for m = 1 and none for m = 0.
void run(const Graph& graph, int samplesPerNode, int sampleSize, CNodeSet& groups, Graph& treeGraph,
         Graph& memberGraph);

}  // namespace fog
