#pragma once
// The meta-network measure facade: the one object through which a measure
// reaches a meta-network. A caller builds one facade per measure, names the
// measure's graphs with setGraph (which also binds each node-set type to the
// first node set seen for it), sets the thread count and calls one measure
// method. The method resolves the graph or node set it needs through those
// selections and bindings, then forwards to a graph-measure algorithm.
//
// Resolution: a node-set id resolves to the node set bound to its type, if
// any; a graph id resolves its two node-set ids that way, and when a graph
// of the resulting type was selected, becomes that selected graph's id; the
// lookup in the meta-network then takes the first graph (or node set) that
// matches. Lookups never throw: a missing graph or node set makes the method
// return false.
//
// Every measure method is const and returns bool: false when a graph or node
// set it needs is missing or the algorithm it runs reports failure (outputs
// then untouched or partly written). Per-node results are vectors of float
// indexed by the rows of the resolved graph; graph-level results are float
// out-parameters. Exceptions of the algorithms pass through. When a parallel
// run fails, errorMessage() gives the failed worker's message.
//
// The facade owns no graph and holds a reference to the meta-network, which
// must outlive it. One facade is used by one thread; several facades may read
// the same meta-network at once.
//
// Instantiated for CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >.
// The methods are defined in the library by topic, one source file per group
// (the facade core and geodesic measures; the plain forwarding methods); each
// further group adds its declarations here and its own source file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/clustering_coefficient.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/network.h"

template <class N>
class CNetMeasuresT {
public:
    using Network = N;
    using Graph = typename N::Graph;
    using GraphsConstIterator = typename N::GraphsConstIterator;
    using NodeSetsConstIterator = typename N::NodeSetsConstIterator;
    using EDegreeType = kvr::graphmeasures::EDegreeType;

    // The settings of a geodesic measure.
    struct GeodesicParameters {
        float radius = 0;       // the largest hop count of a counted path; 0: none
        bool weighted = false;  // edge values as lengths
        bool inverted = false;  // length 1/value
    };

    explicit CNetMeasuresT(const N& network);
    virtual ~CNetMeasuresT();

    // ---- selection and resolution ------------------------------------------------------

    // Ignored when either node-set id of `id` has neither type nor id text.
    // Otherwise selects `id` for its graph type (replacing an earlier
    // selection of that type) and binds each of its node-set types that is
    // not bound yet to its node-set id: the first node set seen for a type
    // wins.
    void setGraph(const kvr::GraphID& id);

    // The node-set id bound to the type of `id`, or `id` itself.
    kvr::NodeSetID getNodeset(const kvr::NodeSetID& id) const;
    // The resolved node set of the meta-network; false when there is none.
    bool getNodeset(const kvr::NodeSetID& id, NodeSetsConstIterator& out) const;

    // The resolved graph of `network`; false for an invalid id or when no
    // graph matches.
    bool getGraph(const N& network, const kvr::GraphID& id, GraphsConstIterator& out) const;
    // The resolved graph of this type (no id text) in the facade's network.
    bool getGraph(const kvr::GraphType& type, GraphsConstIterator& out) const;

    // The edges of the resolved graph of this type as a dense matrix.
    bool getEdges(const kvr::GraphType& type, DenseMatrixT<float>& out) const;

    // `out` is emptied to 0 x 0, then every graph the ids resolve to (in
    // order; missing ones skipped) is appended to its right, and `out`'s
    // source node set becomes that graph's. False when a concatenation
    // throws or `out` ends without rows.
    bool getGraphConcatHorizontal(const std::vector<kvr::GraphID>& ids, Graph& out) const;

    // 0 (the default) means one thread per processor.
    int getThreadCount() const { return threadCount; }
    void setThreadCount(int count) { threadCount = count; }

    // The message of the failed worker of the last parallel run that
    // failed; empty when the last run did not fail in a worker.
    const std::string& errorMessage() const { return lastError; }

    const std::map<kvr::GraphType, kvr::GraphID>& getSelectedGraphs() const { return selectedGraphs; }
    const std::map<kvr::NodeSetType, kvr::NodeSetID>& getNodesetBindings() const { return nodesetBindings; }

    // ---- geodesic measures ---------------------------------------------------------------

    // All geodesic measures with betweenness, searching by edge values as the
    // parameters say.
    bool geodesicMeasures(const kvr::GraphID& id, const GeodesicParameters& parameters,
                          kvr::parallel::graphmeasures::GeodesicResult<float>& result) const;
    // The same without betweenness; weighted exactly when the graph is not
    // binary (the parameters' `weighted` is not used).
    bool geodesicMeasuresWithoutBetweenness(
        const kvr::GraphID& id, const GeodesicParameters& parameters,
        kvr::parallel::graphmeasures::GeodesicResult<float>& result) const;

    // ---- forwarding methods --------------------------------------------------------------

    // All-pairs hop distances as a graph (CGeodesicsT); `out` takes the
    // distance edges.
    bool distanceGraph(const kvr::GraphID& id, Graph& out) const;
    bool weakComponents(const kvr::GraphID& id, std::vector<float>& nodeToComponent,
                        std::vector<float>& componentSizes) const;
    bool strongComponents(const kvr::GraphID& id, std::vector<float>& nodeToComponent,
                          std::vector<float>& componentSizes) const;
    bool diagonal(const kvr::GraphID& id, std::vector<float>& values) const;
    bool egoBetweennessCentrality(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const;
    bool giniMeansDifference(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const;
    bool reciprocity(const kvr::GraphID& id, std::int64_t& asymmetric, std::int64_t& mutual,
                     std::int64_t& edges, float& ratio) const;
    bool degreeCentralization(const kvr::GraphID& id, EDegreeType type,
                              const std::vector<float>& centralities, float& value) const;
    // Degrees with edge values.
    bool degree(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const;
    // Raw degrees and their scale.
    bool degreeCentrality(const kvr::GraphID& id, bool weighted, EDegreeType type, std::vector<float>& values,
                          float& scale) const;
    // True whenever the graph exists.
    bool density(const kvr::GraphID& id, float& value) const;
    bool edgeCount(const kvr::GraphID& id, float& value) const;
    bool edgeSum(const kvr::GraphID& id, float& value) const;
    // Clustering coefficients for the total degree type.
    bool clusteringCoefficientMeasures(
        const kvr::GraphID& id,
        kvr::parallel::graphmeasures::ClusteringCoefficientResult<float>& result) const;
    bool clusteringCoefficient(const kvr::GraphID& id, std::vector<float>& values, float& average) const;

    // The resolved node set's node count.
    bool nodesetSize(const kvr::NodeSetID& id, float& size) const;
    // -1 first; the column count for in and column, the row count for out,
    // row, total and undirected; false for other types. True when the count
    // is not negative.
    bool nodeCount(const kvr::GraphID& id, EDegreeType type, float& count) const;
    // The column count (out, row) or the row count (in, column) times the
    // weighted density; false for other types.
    bool load(const kvr::GraphID& id, EDegreeType type, float& value) const;
    // Per node 1 when it has no edge (total degree type), else 0; `total` the
    // number of isolates. False for a graph that is not unimodal.
    bool isolateCount(const kvr::GraphID& id, std::vector<float>& values, float& total) const;

private:
    // The thread maximum handed to the parallel algorithms (0: all).
    int maxThreads() const { return threadCount == 0 ? -1 : threadCount; }
    // Runs a geodesic pass, keeping the worker's message on failure.
    bool runGeodesic(const kvr::parallel::graphmeasures::GeodesicInput<Graph>& input,
                     kvr::parallel::graphmeasures::GeodesicResult<float>& result) const;

    const N& network;
    std::map<kvr::GraphType, kvr::GraphID> selectedGraphs;
    std::map<kvr::NodeSetType, kvr::NodeSetID> nodesetBindings;
    int threadCount = 0;
    mutable std::string lastError;
};

extern template class CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
