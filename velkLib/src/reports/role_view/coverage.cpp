/*
 * Counts how many column nodes each row node of a graph is linked to, and splits the links into
 * exclusive ones, where no other row reaches that column, and shared ones. computeCoverage() does
 * this for direct links and computeIndirectCoverage() for columns reached through one intermediate
 * node; both pass through coverageCount(), which finds the column degrees before sorting the
 * links. The versions taking caches give one result per network, in the same order. The print
 * functions then set the ego's count beside the mean over all rows.
 */
#include "velk/reports/role_view/coverage.h"

#include <set>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/sub_network.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/role_view/ego_measure_value.h"

namespace role_view {
namespace coverage {

using velk::utils::OutStream;

namespace {

// Finds how many rows link to each column. It has to run before computeCoverageInner(), which
// reads a missing degree as 0 and would then count every link as shared.
void coverageAlterDegrees(const Graph& graph, AllResults& results)
{
    results.alterDegree.clear();
    kvr::graphmeasures::edgeCount(graph, kvr::graphmeasures::DEGREE_IN, results.alterDegree);
}

// Steps 2 and 3 on a graph used as it is.
void coverageCount(const Graph& graph, int egoIndex, AllResults& results)
{
    coverageAlterDegrees(graph, results);
    computeCoverageInner(graph, egoIndex, results);
}

int coverageEgoIndex(const EgoNetCache& cache)
{
    NET::NodeSetsConstIterator nodeset;
    // Starts at -1, which matches no row: unless an index is found, no ego alters are collected
    // and the ego's count prints as 0.
    int index = -1;
    kvr::netalgs::getEgoIndex(cache.net(), cache.ego, nodeset, index);
    return index;
}

// Writes three cells: the ego's count, that count over the number of alters, and the mean over the
// same number. With values 3, 1 and 2, ego 0 and 10 alters, these are 3, 3 of 10 and 2 of 10. The
// mean takes in every row and is cut to a whole number first.
void coverageCells(int egoIndex, const CNodeSet& alters, const Result& result, OutStream& stream)
{
    const int size = static_cast<int>(alters.nodeIds.size());
    const int value = egoIndex >= 0 && static_cast<std::size_t>(egoIndex) < result.values.size()
                          ? static_cast<int>(result.values[static_cast<std::size_t>(egoIndex)])
                          : 0;
    double mean = 0;
    for (float v : result.values) mean += v;
    if (!result.values.empty()) mean /= static_cast<double>(result.values.size());
    stream << value;
    stream.print(velk::reports::getRatio<int>(value, size));
    stream.print(velk::reports::getRatio<int>(static_cast<int>(mean), size));
}

}  // namespace

// Each link adds 1 whatever its weight, and the ego's columns are also listed for printing names.
// The row must lie within the size given to initialize().
void Result::addEdge(int row, int column)
{
    if (row == egoIndex) egoAlters.push_back(column);
    values[static_cast<std::size_t>(row)] += 1.0f;
}

// Clears all three results so the object can be reused, and marks them computed. A graph with no
// links therefore prints zeros, unlike a network where the graph is missing.
void AllResults::initialize(int egoIndex, int rowCount)
{
    computed = true;
    for (Result* result : {&directConnections, &exclusiveConnections, &sharedConnections}) {
        result->computed = true;
        result->egoIndex = egoIndex;
        result->egoAlters.clear();
        result->values.assign(static_cast<std::size_t>(rowCount), 0.0f);
    }
}

// Every link counts as direct and then as either exclusive or shared, so for each row the last two
// add up to the first. If row 0 links to columns 0 and 1, and row 1 links to column 1, row 0 has 2
// direct, 1 exclusive and 1 shared.
void computeCoverageInner(const Graph& graph, int egoIndex, AllResults& results)
{
    results.initialize(egoIndex, graph.rows());
    for (int i = 0; i < graph.rows(); ++i) {
        for (auto it = graph.edgesBegin(i), last = graph.edgesEnd(i); it != last; ++it) {
            const int j = it.alter();
            results.directConnections.addEdge(i, j);
            const float degree = static_cast<std::size_t>(j) < results.alterDegree.size()
                                     ? results.alterDegree[static_cast<std::size_t>(j)]
                                     : 0.0f;
            // A column degree of 1 means this row's link is the only one reaching the column.
            if (static_cast<int>(degree) == 1)
                results.exclusiveConnections.addEdge(i, j);
            else
                results.sharedConnections.addEdge(i, j);
        }
    }
}

void computeCoverage(const Graph& graph, int egoIndex, AllResults& results)
{
    // Equal sizes alone are not enough: two different node sets may happen to have the same number
    // of nodes.
    const bool square = graph.id.type.source.id == graph.id.type.target.id && graph.rows() == graph.cols();
    if (square && !graph.matrixProperties.symmetric) {
        Graph undirected;
        // Works on a copy, so the caller's graph keeps its directions. A link from 0 to 1 alone
        // then counts for both nodes.
        kvr::graphalgs::symmetrize(graph, undirected, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
        undirected.id = graph.id;
        coverageCount(undirected, egoIndex, results);
        return;
    }
    coverageCount(graph, egoIndex, results);
}

void computeCoverage(const EgoNetCaches& caches, const kvr::GraphID& graph, std::vector<AllResults>& results)
{
    results.clear();
    for (std::size_t i = 0; i < caches.size(); ++i) {
        // The entry is added before the graph is looked up, so results[i] always belongs to
        // network i, even when that network lacks the graph and is skipped.
        results.emplace_back();
        const EgoNetCache& cache = caches.get(static_cast<int>(i));
        const auto position = cache.net().getGraph(graph, false);
        if (position == cache.net().graphs.end()) continue;
        computeCoverage(*position, coverageEgoIndex(cache), results.back());
    }
}

// Rows reach columns in two steps, through square and then bimodal. If row 0 leads to row 1, row 1
// holds columns 2 and 3, and row 0 already holds 3, only column 2 is indirect. Returns false, with
// results untouched, when the two graphs do not fit together.
bool computeIndirectCoverage(const Graph& bimodal, const Graph& square, int egoIndex, AllResults& results)
{
    if (square.cols() != bimodal.rows()) return false;
    // D = S.B without what B holds; it stays directed whatever its shape,
    // since its rows and columns are different node sets.
    Graph indirect(bimodal.id, square.rows(), bimodal.cols());
    indirect.matrixProperties.symmetric = false;
    for (int i = 0; i < square.rows() && i < bimodal.rows(); ++i) {
        // A set, because several intermediate nodes may lead to the same column, which must count
        // once.
        std::set<int> reached;
        for (auto k = square.edgesBegin(i), kLast = square.edgesEnd(i); k != kLast; ++k)
            for (auto j = bimodal.edgesBegin(k.alter()), jLast = bimodal.edgesEnd(k.alter()); j != jLast; ++j)
                reached.insert(j.alter());
        for (auto j = bimodal.edgesBegin(i), jLast = bimodal.edgesEnd(i); j != jLast; ++j) reached.erase(j.alter());
        for (int j : reached) indirect.setEdge(i, j, 1.0f);
    }
    // Calls coverageCount() directly, since computeCoverage() might symmetrize the graph.
    coverageCount(indirect, egoIndex, results);
    return true;
}

// Returns true if at least one network had both graphs with fitting sizes. The others keep an
// untouched entry, so positions still match the caches.
bool computeIndirectCoverage(const EgoNetCaches& caches, const kvr::GraphID& bimodal, const kvr::GraphID& square,
                             std::vector<AllResults>& results)
{
    results.clear();
    bool any = false;
    for (std::size_t i = 0; i < caches.size(); ++i) {
        results.emplace_back();
        const EgoNetCache& cache = caches.get(static_cast<int>(i));
        const auto b = cache.net().getGraph(bimodal, false);
        const auto s = cache.net().getGraph(square, false);
        if (b == cache.net().graphs.end() || s == cache.net().graphs.end()) continue;
        if (computeIndirectCoverage(*b, *s, coverageEgoIndex(cache), results.back())) any = true;
    }
    return any;
}

bool computeIndirectUnionCoverage(const EgoNetCaches& caches, const kvr::GraphID& bimodal,
                                  std::vector<AllResults>& results)
{
    results.clear();
    bool any = false;
    for (std::size_t i = 0; i < caches.size(); ++i) {
        results.emplace_back();
        const EgoNetCache& cache = caches.get(static_cast<int>(i));
        const auto b = cache.net().getGraph(bimodal, false);
        NET::GraphsConstIterator s;
        // The linking graph is each network's own ego union graph, so it has to be fetched per
        // cache rather than by id.
        if (b == cache.net().graphs.end() || !cache.getEgoUnionGraph(s)) continue;
        if (computeIndirectCoverage(*b, *s, coverageEgoIndex(cache), results.back())) any = true;
    }
    return any;
}

void printTableData(int egoIndex, const CNodeSet& alters, const Result& result, OutStream& stream)
{
    const EgoMeasureValue colour(egoIndex, result.values);
    // A named object, so that it lives until the cells have been written.
    velk::reports::color_text_by_value<EgoMeasureValue> color(colour, stream, true);
    coverageCells(egoIndex, alters, result, stream);
}

void printTableData(const Result& result, EgoNetCache& cache, const kvr::GraphID& graph, OutStream& stream)
{
    if (!result.computed) {
        // Three blanks match the three cells of coverageCells(), keeping later columns of the row
        // in line.
        for (int i = 0; i < 3; ++i) stream.print("");
        return;
    }
    const auto position = cache.net().getGraph(graph, false);
    if (position == cache.net().graphs.end()) return;
    const int egoIndex = coverageEgoIndex(cache);
    const auto alters = cache.net().getNodeSet(position->id.type.target, false);
    if (alters == cache.net().nodeSets.end()) return;
    printTableData(egoIndex, *alters, result, stream);
}

// Writes a complete row. The colour object is created before the label, so its scope covers the
// whole row. The optional last cell names the ego's own alters.
void printTableRow(const std::string& label, int egoIndex, const CNodeSet& alters, const Result& result,
                   bool withNames, OutStream& stream)
{
    const EgoMeasureValue colour(egoIndex, result.values);
    velk::reports::color_text_by_value<EgoMeasureValue> color(colour, stream, true);
    stream.print(label);
    coverageCells(egoIndex, alters, result, stream);
    if (withNames) stream.print(velk::reports::getNodeNames(result.egoAlters, alters));
    stream << velk::utils::endl;
}

// Explains the table's columns in reading order. The ego node set appears in the indirect sentence
// alone, and the threshold affects just the closing one.
std::vector<std::string> getWhoAnalysisDescription(double threshold, const kvr::NodeSetID& egoNodeset,
                                                   const kvr::NodeSetID& alterNodeset)
{
    const std::string a = alterNodeset.toString();
    const std::string e = egoNodeset.toString();
    return {
        "This table describes the relative extent to which the node of interest is connected to " + a + " nodes.",
        "This is shown as the number of " + a +
            " nodes that the node of interest is connected to, then as a fraction of the " + a +
            " nodes in the full network, then the mean number of " + a +
            " nodes that other nodes of the same type as the node of interest are connected to in the same way.",
        "A node is directly connected if there is a link in the full network between the node of interest and the " +
            a + " node.",
        "A node is exclusively connected if the node of interest is the only node of that type of node that is "
        "connected to that " +
            a + " node.",
        "A node has a shared connection if the node of interest and at least one other node of the same type both "
        "have a connection to that " +
            a + " node.",
        "A node is indirectly connected if the node of interest is connected to a(n) " + e +
            " node that is connected to the " + a + " node, but not directly connected to it.",
        velk::reports::getClassifiedMeasureString(threshold),
    };
}

}  // namespace coverage
}  // namespace role_view
