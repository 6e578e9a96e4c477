/*
 * Samples random connected node sets from a graph and merges them bottom-up into a hierarchy whose
 * groups hold nodes with a probability instead of a yes or no. RandomTree and TreeSet collect the
 * evidence, Greedy wraps each set in a Leaf and keeps merging the best scoring pair below the
 * root, and run writes the tree, the membership fractions and the attributes out. A Tree owns its
 * children and deletes them, but a Candidate merely borrows them until it is accepted. Group turns
 * node counts into the probabilities on which the merge scores rest.
 */
#include "kelvra/clustering/fuzzy_groups.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <queue>
#include <string>

#include "kelvra/model/attribute.h"

namespace fog {

namespace {

constexpr float LOG_FLOOR = -9.21034f;  // ln 0.0001
constexpr float LEAF_SCORE = std::numeric_limits<float>::max();

// Atomic, so trees created on different threads still get distinct numbers.
std::atomic<unsigned long long> nextSequence{0};

// NaN scores (0 / 0 after underflow) rank below every number, so the heap
// keeps a strict weak order.
bool scoreLess(float a, float b)
{
    if (std::isnan(a)) return !std::isnan(b);
    if (std::isnan(b)) return false;
    return a < b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Group

Group::Group(const std::map<int, int>& counts, int sets)
{
    init(counts, sets);
}

void Group::init(const std::map<int, int>& counts, int sets)
{
    nodeCounts = counts;
    setCount = sets;
    _updateProbs();
}

// A node's probability is the share of sets that contain it. logEmptyProb sums ln(1 - p), the log
// probability that no node shows up, and serves as the starting point of log_prob_emit.
void Group::_updateProbs()
{
    probs.clear();
    logOdds.clear();
    logEmptyProb = 0;
    for (const auto& [node, count] : nodeCounts) {
        const double ratio = setCount > 0 ? static_cast<double>(count) / static_cast<double>(setCount) : 0.0;
        // The cap keeps ln(1 - p) finite for a node found in every set: a ratio of 1 becomes
        // 0.9999, with log odds of about 9.21.
        const float p = static_cast<float>(std::min(0.9999, ratio));
        probs[node] = p;
        logOdds[node] = std::log(p) - std::log(1.0f - p);
        logEmptyProb += std::log(1.0f - p);
    }
}

// Starts from the empty set and adds the log odds of each member, which swaps its factor 1 - p for
// p. The cost thus follows the size of s, not of the group. Nodes the group has no count for add
// nothing.
float Group::log_prob_emit(const NodeSetOfInts& s) const
{
    float result = logEmptyProb;
    for (int x : s) {
        const auto it = logOdds.find(x);
        // The floor also catches the minus infinity that a probability of 0 produces.
        if (it != logOdds.end()) result += std::max(LOG_FLOOR, it->second);
    }
    return result;
}

float Group::log_prob_emit_set(const Evidence& e) const
{
    float result = 0;
    std::size_t c = e.size();
    for (const NodeSetOfInts& s : e) {
        // The added logs sum to ln(c!), the number of orders the sets can come in: 3 sets add ln 3
        // + ln 2 + ln 1 = ln 6.
        result += log_prob_emit(s) + std::log(static_cast<float>(c));
        --c;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Trees

bool TreeOrder::operator()(const Tree* a, const Tree* b) const
{
    // Compares creation numbers, not addresses, so the order does not depend on where the trees
    // were allocated.
    return a->sequence < b->sequence;
}

Tree::Tree() : sequence(nextSequence++) {}

Tree::Tree(const Children& c) : sequence(nextSequence++)
{
    init(c);
}

Tree::~Tree()
{
    for (Tree* child : children) delete child;
}

// Sums the counts of the children and rebuilds the group from them. The cached log evidence
// belonged to the former group and is dropped.
void Tree::init(const Children& c)
{
    children = c;
    setCount = 0;
    nodeCounts.clear();
    for (const Tree* child : children) {
        setCount += child->setCount;
        for (const auto& [node, count] : child->nodeCounts) nodeCounts[node] += count;
    }
    group.init(nodeCounts, setCount);
    hasLogEvidence_ = false;
}

// Looks at children only, so a leaf called directly would contribute nothing; Leaf has its own
// getEvidence for that.
void Tree::collectEvidence(Evidence& out) const
{
    for (const Tree* child : children) {
        if (const Leaf* leaf = dynamic_cast<const Leaf*>(child))
            out.insert(leaf->evidence);
        else
            child->collectEvidence(out);
    }
}

Evidence Tree::getEvidence() const
{
    Evidence out;
    collectEvidence(out);
    return out;
}

// Cached because a tree is scored against many partners and collecting its evidence walks the
// whole subtree.
float Tree::logEvidence() const
{
    if (!hasLogEvidence_) {
        logEvidence_ = group.log_prob_emit_set(getEvidence());
        hasLogEvidence_ = true;
    }
    return logEvidence_;
}

// A candidate goes stale once one of its children has been merged elsewhere and left this tree's
// child set.
bool Tree::validMerge(const Tree* candidate) const
{
    for (Tree* child : candidate->children)
        if (children.find(child) == children.end()) return false;
    return true;
}

// Moves the children below the candidate without deleting them. The counts here stay right, since
// the candidate carries the sum of what it replaces.
void Tree::addMerge(Tree* candidate)
{
    for (Tree* child : candidate->children) children.erase(child);
    children.insert(candidate);
}

// Appends itself before its children, so a parent has a lower id than its descendants. The id
// doubles as the row in both graphs, which must already be large enough.
int Tree::treeToGraphs(Graph& treeGraph, Graph& memberGraph, CNodeSet& groups) const
{
    const int id = groups.append(kvr::string_lowercase(std::to_string(groups.nodeIds.size())));
    groups.nodeAttributes.getOrCreate(AttributeInfo("support", AttributeType::NUMBER, true))
        ->second.addNumber(id, static_cast<float>(setCount));
    groups.nodeAttributes.getOrCreate(AttributeInfo("gain", AttributeType::NUMBER, true))
        ->second.addNumber(id, score);
    for (const Tree* child : children) {
        const int j = child->treeToGraphs(treeGraph, memberGraph, groups);
        treeGraph.setEdge(id, j, 1.0f);
    }
    if (setCount > 0) {
        for (const auto& [node, count] : nodeCounts)
            if (node >= 0 && node < memberGraph.cols())
                memberGraph.setEdge(id, node, static_cast<float>(count) / static_cast<float>(setCount));
    }
    return id;
}

Leaf::Leaf(const NodeSetOfInts& set) : evidence(set)
{
    setCount = 1;
    score = LEAF_SCORE;
    for (int node : evidence) nodeCounts[node] = 1;
    group.init(nodeCounts, setCount);
}

Evidence Leaf::getEvidence() const
{
    Evidence out;
    out.insert(evidence);
    return out;
}

// Weighs the evidence of the merged group against that of its parts, with squared set counts as
// weights. Leaves {1, 2} and {2, 3} give probabilities 0.5, 0.9999 and 0.5; the merged likelihood
// is about 0.125, and the score about 4 * 0.125 / 2 = 0.25.
Candidate::Candidate(const Children& c) : Tree(c)
{
    const float n = static_cast<float>(setCount);
    const float l = std::exp(logEvidence());
    double d = 0;
    for (const Tree* child : children) {
        const float size = static_cast<float>(child->setCount);
        d = static_cast<float>(d + static_cast<double>(size * size * std::exp(child->logEvidence())));
    }
    score = n * n * l / static_cast<float>(d);
}

Candidate::~Candidate()
{
    // Runs before the base destructor, which would otherwise delete trees that still belong to the
    // hierarchy.
    if (!accepted) children.clear();
}

// ---------------------------------------------------------------------------
// Sampling

float rfloat()
{
    // Draws from std::rand, so repeatable samples need a fixed seed.
    return static_cast<float>(std::rand()) * 4.656613e-10f;
}

// Grows a sample from start. The frontier maps each reachable node to the number of links leading
// to it from the sample, and total is the sum of these numbers, so a node is drawn in proportion
// to its links. With frontier {2: 2, 3: 1} a draw of 0 or 1 picks node 2 and a draw of 2 picks
// node 3. The sample stays smaller than size when the frontier runs dry.
NodeSetOfInts RandomTree(int start, const Graph& graph, int size)
{
    NodeSetOfInts sample;
    if (start < 0 || start >= graph.rows()) return sample;
    std::map<int, int> frontier{{start, 1}};
    long long total = 1;
    while (static_cast<int>(sample.size()) < size && !frontier.empty()) {
        long long v = static_cast<long long>(std::floor(rfloat() * static_cast<float>(total)));
        auto picked = frontier.end();
        for (auto it = frontier.begin(); it != frontier.end(); ++it) {
            if (v < it->second) {
                picked = it;
                break;
            }
            v -= it->second;
        }
        // A draw that reaches total passes the last entry; it is repeated with the frontier
        // unchanged.
        if (picked == frontier.end()) continue;
        const int node = picked->first;
        total -= picked->second;
        frontier.erase(picked);
        // Inserted before its row is read, so that a self loop does not put the node back on the
        // frontier.
        sample.insert(node);
        const auto& row = graph.edges.row(node);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int b = row.index(k);
            // Only rows can be walked on: a column beyond them is no node
            // of the sample's node set.
            if (b >= graph.rows() || sample.count(b) != 0) continue;
            ++frontier[b];
            ++total;
        }
    }
    return sample;
}

void TreeSet(const Graph& graph, int samplesPerNode, int sampleSize, Evidence& evidence)
{
    evidence.clear();
    for (int i = 0; i < graph.rows(); ++i)
        for (int s = 0; s < samplesPerNode; ++s) evidence.insert(RandomTree(i, graph, sampleSize));
}

// ---------------------------------------------------------------------------
// Greedy hierarchy

namespace {

Candidate* pairCandidate(Tree* a, Tree* b)
{
    Children pair;
    pair.insert(a);
    pair.insert(b);
    return new Candidate(pair);
}

// Scores each pair once and leaves outdated candidates in the heap until they surface. It stops at
// two children because the root itself is their merge.
void greedyHeap(Tree& root)
{
    auto lower = [](const Candidate* a, const Candidate* b) { return scoreLess(a->score, b->score); };
    std::priority_queue<Candidate*, std::vector<Candidate*>, decltype(lower)> heap(lower);
    std::vector<Tree*> current(root.children.begin(), root.children.end());
    for (std::size_t i = 0; i < current.size(); ++i)
        for (std::size_t j = i + 1; j < current.size(); ++j) heap.push(pairCandidate(current[i], current[j]));

    while (root.children.size() > 2 && !heap.empty()) {
        Candidate* best = heap.top();
        heap.pop();
        if (!root.validMerge(best)) {
            delete best;
            continue;
        }
        // Must be set for a merged candidate, or its destructor would let go of the children it
        // now owns.
        best->accepted = true;
        root.addMerge(best);
        for (Tree* other : root.children)
            if (other != best) heap.push(pairCandidate(best, other));
    }
    while (!heap.empty()) {
        delete heap.top();
        heap.pop();
    }
}

// Scores all pairs anew in each round but holds on to just the best one, trading time for memory.
// Equal scores keep the earlier pair.
void greedyRescoring(Tree& root)
{
    while (root.children.size() > 2) {
        std::vector<Tree*> current(root.children.begin(), root.children.end());
        Candidate* best = nullptr;
        for (std::size_t i = 0; i < current.size(); ++i) {
            for (std::size_t j = i + 1; j < current.size(); ++j) {
                Candidate* c = pairCandidate(current[i], current[j]);
                if (best == nullptr || scoreLess(best->score, c->score)) {
                    delete best;
                    best = c;
                } else {
                    delete c;
                }
            }
        }
        best->accepted = true;
        root.addMerge(best);
    }
}

int countNodes(const Tree& tree)
{
    int count = 1;
    for (const Tree* child : tree.children) count += countNodes(*child);
    return count;
}

}  // namespace

void Greedy(const Evidence& evidence, Tree& root)
{
    Children leaves;
    for (const NodeSetOfInts& set : evidence) leaves.insert(new Leaf(set));
    root.init(leaves);
    // At 499 sets the heap starts with 499 * 498 / 2 = 124251 candidates; larger inputs take the
    // slower route that does not store them.
    if (evidence.size() <= 499)
        greedyHeap(root);
    else
        greedyRescoring(root);
}

void run(const Graph& graph, int samplesPerNode, int sampleSize, CNodeSet& groups, Graph& treeGraph,
         Graph& memberGraph)
{
    Evidence evidence;
    TreeSet(graph, samplesPerNode, sampleSize, evidence);
    Tree root;
    Greedy(evidence, root);

    const int m = root.setCount;
    const int n = graph.rows();
    // Cleared first so that ids start at 0 and match the rows of the two graphs.
    groups.clear();
    if (m == 0) {
        // No evidence: no group at all.
        treeGraph.resize(0, 0, 0.0);
        memberGraph.resize(0, n, 0.0);
        return;
    }
    // 2m - 1 tree nodes for m >= 2; a single evidence set gives the root
    // and its one leaf. Sized by the tree itself so that no write falls
    // outside the graphs.
    const int size = countNodes(root);
    treeGraph.resize(size, size, 0.0);
    memberGraph.resize(size, n, 0.0);
    root.treeToGraphs(treeGraph, memberGraph, groups);
}

}  // namespace fog
