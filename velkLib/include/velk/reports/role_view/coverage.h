#pragma once
// Coverage of one kind of alter by an ego: how many alters it reaches
// directly, how many only it reaches (exclusive) and how many it shares with
// other nodes of its node set, and the same indirectly through its
// contacts. Every node of the ego's node set is counted alike so that the
// ego can be set against the mean.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/role_view/ego_net_cache.h"

namespace role_view {
namespace coverage {

// One kind of connection counted for every row node.
struct Result {
    // A row's count grows by one; the ego's alters are listed.
    void addEdge(int row, int column);

    bool computed = false;
    int egoIndex = -1;
    std::vector<int> egoAlters;
    std::vector<float> values;
};

// The coverage of one graph for one ego.
struct AllResults {
    void initialize(int egoIndex, int rowCount);

    bool computed = false;
    std::vector<float> alterDegree;
    Result directConnections;
    Result exclusiveConnections;
    Result sharedConnections;
};

// Counts every stored edge (alterDegree must be set).
void computeCoverageInner(const Graph& graph, int egoIndex, AllResults& results);
// A directed square graph is symmetrized first; then the alter degrees and
// the counts.
void computeCoverage(const Graph& graph, int egoIndex, AllResults& results);
// One entry per cache; caches without the graph stay not computed.
void computeCoverage(const EgoNetCaches& caches, const kvr::GraphID& graph, std::vector<AllResults>& results);
// The alters that a neighbour (in `square`) of a row node links to in
// `bimodal` and the row node does not, counted as coverage. False when the
// graphs do not fit.
bool computeIndirectCoverage(const Graph& bimodal, const Graph& square, int egoIndex, AllResults& results);
bool computeIndirectCoverage(const EgoNetCaches& caches, const kvr::GraphID& bimodal, const kvr::GraphID& square,
                             std::vector<AllResults>& results);
// Through each cache's ego-by-ego union graph.
bool computeIndirectUnionCoverage(const EgoNetCaches& caches, const kvr::GraphID& bimodal,
                                  std::vector<AllResults>& results);

// The ego's count, its share of the alter node set and the mean share.
void printTableData(int egoIndex, const CNodeSet& alters, const Result& result, velk::utils::OutStream& stream);
// The same for one cache: three empty cells when not computed, nothing when
// the cache lacks the graph.
void printTableData(const Result& result, EgoNetCache& cache, const kvr::GraphID& graph,
                    velk::utils::OutStream& stream);
// Label, the three cells and, with names, the ego's alters; a whole row.
void printTableRow(const std::string& label, int egoIndex, const CNodeSet& alters, const Result& result,
                   bool withNames, velk::utils::OutStream& stream);
// The section's explanatory paragraphs, the colour legend last.
std::vector<std::string> getWhoAnalysisDescription(double threshold, const kvr::NodeSetID& egoNodeset,
                                                   const kvr::NodeSetID& alterNodeset);

}  // namespace coverage
}  // namespace role_view
