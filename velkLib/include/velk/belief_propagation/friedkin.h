#pragma once
// Friedkin's model of opinion dynamics over the interaction graphs of a
// meta-network. The nodes of the interaction node sets are stacked one node
// set after another; at each iteration every node's belief becomes a mix,
// weighted by its alpha, of its initial belief and of the beliefs of the
// nodes acting on it through W (rows act on columns).
//
// Friedkin<Net> on sparse networks propagates one belief node at a time;
// FriedkinExtended<Net> on dense networks propagates every belief node of a
// belief node set at once, and may add knowledge and belief-similarity
// terms to W. Every iteration is reported to the registered listeners.
//
// Instances: Friedkin over the sparse and the dense float networks,
// FriedkinExtended over the dense one.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "velk/belief_propagation/belief_node.h"

namespace belief_propagation {

using SparseNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using DenseNetwork = CNetworkT<CDenseGraphT<float, float> >;

namespace utils {

// The positions [begin, end) of one node set in the stacked node order.
struct Slice {
    int begin = 0;
    int end = 0;
};

// out[r] = the sum of |cell| over row r (0 for an empty row).
void absoluteRowSum(const SparseMatrixT<float>& matrix, std::vector<float>& out);
void absoluteRowSum(const DenseMatrixT<float>& matrix, std::vector<float>& out);
// Row r divided by divisors[r] when that is not 0.
void rowNormalize(const std::vector<float>& divisors, SparseMatrixT<float>& matrix);
void rowNormalize(const std::vector<float>& divisors, DenseMatrixT<float>& matrix);
// The largest |a - b| over the cells, in float (a NaN difference does not
// count); 0 without rows. Throws when the shapes differ.
double supNorm(const DenseMatrixT<float>& a, const DenseMatrixT<float>& b);

}  // namespace utils

namespace algorithms {

// Receives every iteration of a run: the belief node, the beliefs before,
// the W of the iteration and the beliefs after (one value per stacked node).
template <class Net>
class EventListener {
public:
    virtual void iterationResult(const BeliefNode& belief, const std::vector<float>& before,
                                 const typename Net::Graph& W, const std::vector<float>& after) = 0;

protected:
    // Listeners are owned elsewhere and never deleted through this type.
    ~EventListener() = default;
};

template <class Net>
class EventSource {
public:
    // Not owned; events go to them in list order.
    std::vector<EventListener<Net>*> listeners;

protected:
    ~EventSource() = default;
};

template <class Net>
class Friedkin : public EventSource<Net> {
public:
    using Graph = typename Net::Graph;

    struct NodesetPositions {
        std::map<kvr::NodeSetID, int> offsets;
        int total = 0;
    };

    // The interaction matrix: a graph of the network's kind that counts the
    // terms added since it was last cleared.
    class WGraph : public Graph {
    public:
        // Row-normalises the term (by absolute row sums) and adds it; the
        // first term into a W without rows is copied.
        void add(Graph& term);
        static void supNormalizeRows(Graph& term);
        // Every row divided by termCount (nothing when it is 0).
        void average();
        // No cells (the shape stays) and no terms.
        void clearTerms();

        int termCount = 0;
    };

    Friedkin();
    Friedkin(const Friedkin&) = default;
    Friedkin& operator=(const Friedkin&) = default;

    virtual std::string getAlgorithmName() const;
    // alphaMatrix := rows x 1, from the scalar or from column `belief` of the
    // alpha graph.
    virtual void initializeAlpha(const Net& network, int rows, int belief);

    // --- Preparation.
    void createNodesets(const Net& network, Net& out);
    bool isNodesetId(const kvr::NodeSetID& id) const;
    bool computeSocialW(const Net& network, Graph& S);
    void computeW(const Net& network, WGraph& w);
    void computeInitialBeliefsGraph(const Net& network, const kvr::NodeSetID& beliefs, Graph& B0);
    bool computeInitialBeliefs(const Net& network, const kvr::NodeSetID& beliefs, const NodesetPositions& positions,
                               Graph& B0) const;
    bool computeDerivedInitialBeliefs(const Net& network, const kvr::NodeSetID& beliefs,
                                      const NodesetPositions& positions, Graph& B0) const;
    void getInitialBeliefs(const Graph& B0, int index, std::vector<float>& out) const;
    // Throws kvr_exception "Slice: Nodeset does not exist <id>" for a node set
    // without a position.
    utils::Slice getNodesetSlice(const CNodeSet& nodeset) const;
    void getBeliefs(const CNodeSet& nodeset, const std::vector<float>& all, std::vector<float>& out) const;

    // --- Runs (basic model).
    void run(const Net& network, const BeliefNode& belief);
    // next = (1 - alpha) x0 + alpha (Wt x).
    void updateBeliefs(const Graph& Wt, const std::vector<float>& initial, const std::vector<float>& current,
                       std::vector<float>& next) const;

    std::vector<kvr::NodeSetID> interactionNodesets;
    bool deriveInitialBeliefs = false;
    int maxIterations = 100;
    double tolerance = 0.01;
    CDenseGraphT<float, float> alphaMatrix;
    double alphaScalar = 0;
    kvr::GraphID alphaGraphId{kvr::NodeSetType(), kvr::NodeSetType(), ""};
    WGraph W;
    NodesetPositions nodesetPositions;

protected:
    void checkAlphaSet() const;
};

template <class Net>
class FriedkinExtended : public Friedkin<Net> {
public:
    using Graph = typename Friedkin<Net>::Graph;
    using WGraph = typename Friedkin<Net>::WGraph;
    using Dense = CDenseGraphT<float, float>;

    FriedkinExtended();

    std::string getAlgorithmName() const override;
    virtual void updateBeliefs(const Dense& w, const Dense& initial, const Dense& current, Dense& next);

    void run(const Net& network, const kvr::NodeSetID& beliefs);
    void setBeliefsToReport(const std::vector<BeliefNode>& beliefs);
    void initializeAlphaExtended(const Net& network, int rows, int columns);
    void addKnowledgeW(const Net& network, WGraph& w);
    void addBeliefW(const Net& network, const kvr::NodeSetID& beliefs, const Dense& X, WGraph& w);
    bool computeKnowledgeGraph(const Net& network, const typename Friedkin<Net>::NodesetPositions& positions,
                               Dense& K) const;
    bool computeIndirectProduct(const Net& network, const kvr::NodeSetID& id, const Dense& M, Dense& out) const;
    void fireIterationResultEvents(const CNodeSet& beliefs, const Dense& w, const Dense& X, const Dense& Y);

    kvr::NodeSetID knowledgeNodeset{kvr::Knowledge};
    bool useKnowledge = true;
    bool useBeliefs = true;
    std::set<BeliefNode> beliefsToReport;
    WGraph baseW;
};

extern template class Friedkin<SparseNetwork>;
extern template class Friedkin<DenseNetwork>;
extern template class FriedkinExtended<DenseNetwork>;

}  // namespace algorithms
}  // namespace belief_propagation
