/*
 * Splits a graph's adjacency matrix into blocks, one for each pair of a row group and a column
 * group, and records for each block its edge count, its density and whether that density exceeds
 * the density of the whole graph. The member functions first complete and check the row and column
 * partitions, then walk their groups in map order, while computeBlockModel takes one group map for
 * both sides. All paths measure a block with computeBlockDensity and write it with store. The
 * diagram prints the matrix as text with rows and columns rearranged by group, so members of a
 * group stand together between bars and rulers.
 */
#include "kelvra/clustering/block_model.h"

#include <algorithm>
#include <cstddef>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/node_name_width.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/string_utils.h"

using kvr::graphalgs::Partition;

namespace velk {
namespace block_model {

template <class G>
void computeBlockDensity(const G& graph, const std::vector<int>& rows, const std::vector<int>& columns, int& count,
                         double& density)
{
    // The count is reset here because the visitor below only increments it; whatever the caller
    // passed in is discarded.
    count = 0;
    const kvr::graphalgs::visitors::EdgeFilter<G> filter(graph, rows, columns, false);
    kvr::graphalgs::visitors::edges_input_indexed(graph, filter, rows, columns, [&count](int, const auto&) { ++count; });
    const double capacity =
        kvr::graphmeasures::edgeCountMax(graph.unimodal(), graph.matrixProperties, rows, columns).first;
    // A block that can hold no edges, such as one with an empty group, gets density 0 instead of a
    // division by zero. Because capacity is a double the quotient keeps its fraction: 3 edges out
    // of 6 possible give 0.5.
    density = capacity > 0 ? count / capacity : 0.0;
}

namespace {

template <class B>
void resizeBlocks(B& graph, int rows, int columns)
{
    // Old entries are dropped before the resize, so nothing from an earlier run with other groups
    // survives in the new blocks.
    graph.clearEdges();
    graph.resize(rows, columns, 0.0);
}

// Writes one cell to all three result graphs so that they stay aligned. The comparison is strict:
// a block exactly as dense as the whole graph is binarized to 0. Counts are stored as float, which
// represents integers exactly only up to 16,777,216.
template <class B>
void store(B& densities, B& binarized, B& counts, int a, int b, double density, double overall, int count)
{
    densities.setEdge(a, b, static_cast<float>(density));
    binarized.setEdge(a, b, density > overall ? 1.f : 0.f);
    counts.setEdge(a, b, static_cast<float>(count));
}

// Every member must be a node of the side it groups.
void checkGroups(const std::map<int, Partition::Group>& groups, int nodes)
{
    // Throws at the first index out of range; an empty group passes. Callers run this before
    // clearing their result graphs, so a bad group leaves the earlier block results in place.
    for (const auto& entry : groups)
        for (const int m : entry.second.members)
            if (m < 0 || m >= nodes)
                throw kvr_exception("Block model group member " + kvr::util::toString(m) + " is not one of the " +
                                    kvr::util::toString(nodes) + " nodes.");
}

}  // namespace

template <class G, class B>
void computeBlockModel(const G& graph, const std::map<int, Partition::Group>& groups, B& densities, B& binarized,
                       B& counts)
{
    // The same groups label both rows and columns, so a member has to be valid on the shorter
    // side.
    checkGroups(groups, std::min(graph.rows(), graph.cols()));
    double edges = 0, maximum = 0;
    const double overall = kvr::graphmeasures::density(graph, edges, maximum);
    const int k = static_cast<int>(groups.size());
    resizeBlocks(densities, k, k);
    resizeBlocks(binarized, k, k);
    resizeBlocks(counts, k, k);
    const bool undirected = graph.matrixProperties.symmetric;
    // Blocks are numbered by position in the map, not by group key: groups with keys 3 and 7
    // become rows and columns 0 and 1.
    int a = 0;
    for (auto ga = groups.begin(); ga != groups.end(); ++ga, ++a) {
        int b = 0;
        for (auto gb = groups.begin(); gb != groups.end(); ++gb, ++b) {
            int count = 0;
            double density = 0;
            computeBlockDensity(graph, ga->second.members, gb->second.members, count, density);
            store(densities, binarized, counts, a, b, density, overall, count);
            // For an undirected graph only blocks with b <= a are measured, and each is mirrored
            // to the other side. With 3 groups that is 6 measurements instead of 9; block (2,1)
            // also fills (1,2), and the loop stops at the diagonal.
            if (undirected) {
                store(densities, binarized, counts, b, a, density, overall, count);
                if (b == a) break;
            }
        }
    }
}

// The template bodies live in this source file, so each graph type used elsewhere needs an
// explicit instantiation here.
template void computeBlockDensity<CBlockModel::Graph>(const CBlockModel::Graph&, const std::vector<int>&,
                                                      const std::vector<int>&, int&, double&);
template void computeBlockModel<CBlockModel::Graph, CBlockModel::Graph>(const CBlockModel::Graph&,
                                                                        const std::map<int, Partition::Group>&,
                                                                        CBlockModel::Graph&, CBlockModel::Graph&,
                                                                        CBlockModel::Graph&);

}  // namespace block_model
}  // namespace velk

void CBlockModel::createPartitionGroups(const Graph& graph)
{
    // Missing parts are filled in and existing ones kept. The size checks must follow the filling,
    // and createGroups must come after them because it works from groupOf. Groups that were
    // already present are not rebuilt, which is why callers still run checkGroups on them.
    if (rowPartition.groupOf.empty()) kvr::util::createFixedMap(graph.rows(), rowPartition.groupOf);
    if (columnPartition.groupOf.empty()) kvr::util::createFixedMap(graph.cols(), columnPartition.groupOf);
    if (static_cast<long long>(rowPartition.groupOf.size()) != graph.rows())
        throw kvr_exception("Row partition has incorrect number of rows = " +
                            kvr::util::toString(static_cast<int>(rowPartition.groupOf.size())));
    if (static_cast<long long>(columnPartition.groupOf.size()) != graph.cols())
        throw kvr_exception("Column partition has incorrect number of columns = " +
                            kvr::util::toString(static_cast<int>(columnPartition.groupOf.size())));
    if (rowPartition.groups.empty()) rowPartition.createGroups();
    if (columnPartition.groups.empty()) columnPartition.createGroups();
}

void CBlockModel::compute(const Graph& graph)
{
    createPartitionGroups(graph);
    velk::block_model::checkGroups(rowPartition.groups, graph.rows());
    velk::block_model::checkGroups(columnPartition.groups, graph.cols());
    double edges = 0, maximum = 0;
    density = static_cast<float>(kvr::graphmeasures::density(graph, edges, maximum));
    const int rows = static_cast<int>(rowPartition.groups.size());
    const int columns = static_cast<int>(columnPartition.groups.size());
    for (Graph* g : {&blockDensities, &binarizedDensities, &edgeCounts}) {
        g->clearEdges();
        g->resize(rows, columns, 0.0);
    }
    // Mirroring is valid only if block (a,b) and block (b,a) cover the same cells transposed,
    // which takes both an undirected graph and the same grouping of rows and columns.
    const bool symmetric = graph.matrixProperties.symmetric && rowPartition.groupOf == columnPartition.groupOf;
    // The threshold is read back from the float member, so blocks are compared with the overall
    // density after its rounding to float.
    const double overall = density;
    int a = 0;
    for (auto ga = rowPartition.groups.begin(); ga != rowPartition.groups.end(); ++ga, ++a) {
        int b = 0;
        for (auto gb = columnPartition.groups.begin(); gb != columnPartition.groups.end(); ++gb, ++b) {
            int count = 0;
            double blockDensity = 0;
            velk::block_model::computeBlockDensity(graph, ga->second.members, gb->second.members, count, blockDensity);
            velk::block_model::store(blockDensities, binarizedDensities, edgeCounts, a, b, blockDensity, overall, count);
            if (symmetric) {
                velk::block_model::store(blockDensities, binarizedDensities, edgeCounts, b, a, blockDensity, overall,
                                         count);
                if (b == a) break;
            }
        }
    }
}

void CBlockModel::compute(const Graph& graph, const std::map<int, Partition::Group>& groups)
{
    // One set of groups serves as rows and columns, which makes sense only if both sides are the
    // same nodes. This overload leaves the partitions and the density member as they were.
    if (!graph.unimodal()) throw kvr_exception("Block model for groups needs to be based on a unimodal graph.");
    velk::block_model::computeBlockModel(graph, groups, blockDensities, binarizedDensities, edgeCounts);
}

// ---------------------------------------------------------------------------- diagram

void CBlockModel::separator(velk::utils::OutStream& out) const
{
    // Mirrors the layout of a diagram row: one character for the opening bar, two for each cell
    // and two for each closing bar. Groups of 3 and 2 columns give 1 + 8 + 6 = 15 dashes.
    std::size_t length = 1;
    for (const auto& entry : columnPartition.groups) length += 2 * entry.second.members.size() + 2;
    // Two empty cells skip the row number and node name columns.
    out.print("");
    out.print("");
    out.printLine(std::string(length, '-'));
}

void CBlockModel::diagramLabels(const CNodeSet&, velk::utils::OutStream& out) const
{
    const int largest = std::max(static_cast<int>(rowPartition.groupOf.size()),
                                 static_cast<int>(columnPartition.groupOf.size()));
    const std::size_t width = kvr::util::toString(largest).size();
    // Column numbers are written vertically, one digit per line, since a cell is one character
    // wide. With width 2, column 3 becomes " 3" and column 12 becomes "12": the first line shows a
    // blank and 1, the second 3 and 2.
    for (std::size_t i = 0; i < width; ++i) {
        out.print("");
        out.print("");
        for (const auto& entry : columnPartition.groups) {
            // This blank cell takes the place of the bar that stands before each group in the rows
            // below.
            out.print("");
            for (const int c : entry.second.members) {
                std::string number = kvr::util::toString(c + 1);
                number.insert(0, width - number.size(), ' ');
                out.print(std::string(1, number[i]));
            }
        }
        velk::utils::endl(out);
    }
    separator(out);
}

void CBlockModel::diagram(const Graph& graph, const CNodeSet& nodes, velk::utils::OutStream& out)
{
    createPartitionGroups(graph);
    velk::block_model::checkGroups(rowPartition.groups, graph.rows());
    velk::block_model::checkGroups(columnPartition.groups, graph.cols());
    if (static_cast<long long>(nodes.nodeIds.size()) != graph.rows())
        throw kvr_exception("Block model diagram: the node set has " +
                            kvr::util::toString(static_cast<int>(nodes.nodeIds.size())) + " nodes but the graph " +
                            kvr::util::toString(graph.rows()) + " rows.");
    using Column = velk::utils::OutStream::Column;
    out.clearColumns();
    out.addColumn(Column("", static_cast<int>(kvr::util::toString(graph.rows()).size()),
                         velk::utils::OutStream::JUSTIFY_RIGHT));
    out.addColumn(Column("", std::min(25, velk::reports::getMaxNodeName(nodes)), velk::utils::OutStream::JUSTIFY_RIGHT));
    // The first two columns have their own widths; every later cell uses this default of one
    // character. These settings stay on the stream after the diagram is done.
    out.defaultColumn.width = 1;
    out.useColumns = true;
    diagramLabels(nodes, out);
    for (const auto& rowGroup : rowPartition.groups) {
        for (const int r : rowGroup.second.members) {
            out.print(kvr::util::toString(r + 1));
            out.print(nodes.getNodeName(r));
            out.print("|");
            for (const auto& columnGroup : columnPartition.groups) {
                for (const int c : columnGroup.second.members) {
                    // Tests whether an entry is stored, not its value, so a stored 0 also prints
                    // as 1.
                    if (graph.findIndexOfAlter(r, c) >= 0)
                        out << 1;
                    else
                        out.print("");
                }
                out.print("|");
            }
            velk::utils::endl(out);
        }
        separator(out);
    }
}
