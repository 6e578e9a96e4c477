// The sub-group report's "Group Sub-Network Measures" section: each group
// measured as a network of its own.

#include <cstdint>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/measures/clustering_coefficient.h"
#include "kelvra/measures/neighbour_measures.h"
#include "kelvra/string_utils.h"
#include "pellan_utils/threads.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;

namespace local {
const std::string GroupMeasuresString =
    "This section computes and displays information about the largest 100 groups (with at least 3 nodes). "
    "Measure calculations are performed on the sub-network defined by the group, e.g. the group member nodes and "
    "the links between them. The internal link count is the number of links that connect one group node to "
    "another group node. The external link count is the number of links that connect a group node to a "
    "non-group node. The External/Internal index ranges between -1 (all links are internal and the group is "
    "perfectly silo'd) to +1 (all links are external); a score of 0 means an equal number of internal and "
    "external links. The Cheeger value is the ratio of the group's external link count to its size. The "
    "approximate Cheeger value for the graph is the minimum value across all sub-groups.";

// Counts the links a group could hold at most, as the divisor for the density in
// printGroupMeasuresMulti. Each graph contributes its source members times its target members.
// With 4 members in one nodeset and 3 in another, a square graph on the first gives 4 * 3 = 12, a
// graph from the first to the second gives 4 * 3 = 12, and the total is 24.
double computeMaximumEdgeCount(const std::set<kvr::GraphID>& graphs,
                               const std::map<kvr::NodeSetID, std::vector<int> >& members)
{
    double total = 0;
    for (const kvr::GraphID& graph : graphs) {
        const auto source = members.find(graph.type.source);
        const auto target = members.find(graph.type.target);
        // A nodeset that is missing from the map or has no members leaves the graph without a
        // possible link, so it adds nothing. The empty test also protects the subtraction below: b
        // is unsigned, and 0 - 1 would wrap to a huge number.
        if (source == members.end() || target == members.end()) continue;
        if (source->second.empty() || target->second.empty()) continue;
        const auto a = static_cast<std::uint64_t>(source->second.size());
        auto b = static_cast<std::uint64_t>(target->second.size());
        // In a square graph a node is not counted as its own neighbour, so each of the a sources
        // has b - 1 targets. Links are counted per direction: 4 members give 12, not 6.
        if (graph.type.isSquare()) b -= 1;
        total += static_cast<double>(a * b);
    }
    return total;
}
}  // namespace local

namespace {

// Groups of exactly 4 members are listed, since the loops test for smaller sizes. The note under
// the tables counts with kSubgroupTableMinimumSize in group_tables.cpp, so the two constants have
// to change together or the note would disagree with the table.
constexpr std::size_t kSubgroupMeasuresMinimumSize = 4;
constexpr int kSubgroupMeasuresMaximumRows = 100;

}  // namespace

// Tells whether the measures can run on a graph of the cached network instead of the meta matrix:
// a cache must be present, exactly one graph selected and the matrix not bimodal.
bool CReportSubGroup::isGroupMeasuresSingleUnimodalGraphCase() const
{
    return inputCache != nullptr && metaMatrixParameters.graphs.size() == 1 && !metaMatrixParameters.bimodal;
}

// Returns a reference, not a copy, into either the cached network or metaMatrix, so the result may
// be used only while that owner is alive and unchanged.
const CReportSubGroup::SF& CReportSubGroup::getGroupMeasuresInputGraph() const
{
    if (isGroupMeasuresSingleUnimodalGraphCase()) {
        const Network& network = inputCache->net();
        const auto graph = network.getGraph(*metaMatrixParameters.graphs.begin(), false);
        // Group members are row indices of metaMatrix. In a graph with another row count those
        // indices could point at other nodes or past the end, so metaMatrix is used instead.
        if (graph != network.graphs.end() && graph->rows() == metaMatrix.rows()) return *graph;
    }
    return metaMatrix;
}

// Gathers the link counts per group and hands them to the table for one nodeset or for several.
// The tables pair stats with partition.groups by position, so both have to keep the same order.
void CReportSubGroup::printGroupMeasures(const kvr::graphalgs::Partition& partition, OutStream& stream)
{
    // A member index has to name the same node as a row and as a column for its links to count as
    // internal or external. When the two sides differ, the section is left out before its title is
    // printed.
    if (!(metaMatrix.rowNodesets == metaMatrix.columnNodesets)) return;
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Group Sub-Network Measures", 1));
    stream.endOfLine();
    stream.printParagraph(OutStream::Paragraph(80, local::GroupMeasuresString));
    const SF& graph = getGroupMeasuresInputGraph();
    if (isGroupMeasuresSingleUnimodalGraphCase())
        stream.printParagraph(OutStream::Paragraph(80, "Group measures were computed on the original input network."));
    std::vector<kvr::graphalgs::GroupEdgeStats> stats;
    std::vector<float> index;
    kvr::graphalgs::computeExternalInternalIndex(graph, partition, stats, index);
    if (metaMatrix.rowNodesets.size() < 2)
        printGroupMeasuresUni(graph, partition.groups, stats, stream);
    else
        printGroupMeasuresMulti(partition.groups, stats, stream);
    stream.endOfLine();
}

// Serves groups that come without a Partition, as printGroupsOutput passes them. Here the link
// statistics are computed from the graph and its transpose.
void CReportSubGroup::printGroupMeasures(const GroupMap& groups, OutStream& stream)
{
    if (!(metaMatrix.rowNodesets == metaMatrix.columnNodesets)) return;
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Group Sub-Network Measures", 1));
    stream.endOfLine();
    stream.printParagraph(OutStream::Paragraph(80, local::GroupMeasuresString));
    const SF& graph = getGroupMeasuresInputGraph();
    if (isGroupMeasuresSingleUnimodalGraphCase())
        stream.printParagraph(OutStream::Paragraph(80, "Group measures were computed on the original input network."));
    SF transposed;
    // A symmetric graph equals its own transpose, so the work is saved and transposed is handed on
    // empty in that case.
    if (!graph.matrixProperties.symmetric) kvr::graphalgs::transpose(graph, transposed);
    std::vector<kvr::graphalgs::GroupEdgeStats> stats;
    std::vector<float> index;
    kvr::graphalgs::computeExternalInternalIndex(graph, transposed, groups, stats, index);
    if (metaMatrix.rowNodesets.size() < 2)
        printGroupMeasuresUni(graph, groups, stats, stream);
    else
        printGroupMeasuresMulti(groups, stats, stream);
    stream.endOfLine();
}

namespace {

// Below either measures table: the groups it leaves out, and that the
// graph's Cheeger value above it counts them too.
void printUnlistedGroupsNote(const CReportSubGroup::GroupMap& groups, OutStream& stream)
{
    const std::string note = CReportSubGroup::unlistedGroupsNote(groups, true);
    if (note.empty()) return;
    stream.clearColumns();
    stream.printParagraph(OutStream::Paragraph(80, note));
}

// The start both tables share: progress, silo values, Cheeger values and
// the paragraph naming the graph's Cheeger value.
struct SubgroupMeasuresCommon {
    // The three vectors run parallel to stats: entry i belongs to the i-th group in map order.
    std::vector<float> silo;
    std::vector<float> percent;
    std::vector<float> cheeger;
};

SubgroupMeasuresCommon subgroupMeasuresStart(CReport& report, const CReportSubGroup::GroupMap& groups,
                                             const std::vector<kvr::graphalgs::GroupEdgeStats>& stats,
                                             OutStream& stream)
{
    if (report.progressListener != nullptr)
        report.progressListener->setIndeterminate("Computing group measures...", true);
    SubgroupMeasuresCommon common;
    kvr::graphalgs::computeSiloMeasures(stats, common.silo, common.percent);
    common.cheeger.assign(stats.size(), 0.0f);
    const float graphCheeger = kvr::graphalgs::computeCheegerValues(groups, stats, common.cheeger);
    stream.printParagraph(OutStream::Paragraph(80, "Cheeger value is " + kvr::util::toString(graphCheeger)));
    return common;
}

}  // namespace

// Writes thirteen cells per group. The column definitions, the titles and the cells written in the
// loop have to stay in step, also on the branches that print N/A or a blank.
void CReportSubGroup::printGroupMeasuresUni(const SF& graph, const GroupMap& groups,
                                            const std::vector<kvr::graphalgs::GroupEdgeStats>& stats,
                                            OutStream& stream)
{
    const SubgroupMeasuresCommon common = subgroupMeasuresStart(*this, groups, stats, stream);
    velk::reports::Table table(stream, "10r", velk::reports::MEASURES_RANKED);
    stream.addColumn(OutStream::Column("", 5));
    for (int column = 0; column < 11; ++column) stream.addColumn(OutStream::Column("", 10));
    table.printTitles({"Group", "Size", "Density", "Weighted Density", "Min link value", "Max link value",
                       "Internal links", "External links", "Percent inner links", "E/I index", "Cheeger value",
                       "Clustering Coefficient", "Echo Chamberness"});
    const bool wantClustering = isScriptMeasure(local::ClusteringCoefficientKey);
    const bool wantEcho = isScriptMeasure(local::EchoChambernessKey);
    int rows = 0;
    std::size_t position = 0;
    // position advances with the iterator because stats and the common vectors are indexed by
    // place in the map, not by key.
    for (auto entry = groups.begin(); entry != groups.end(); ++entry, ++position) {
        const auto& members = entry->second.members;
        // The loop ends at the first small group instead of skipping it, so it counts on the map
        // yielding larger groups first.
        if (rows >= kSubgroupMeasuresMaximumRows || members.size() < kSubgroupMeasuresMinimumSize) break;
        if (position >= stats.size()) break;
        ++rows;
        const kvr::graphalgs::GroupEdgeStats& edge = stats[position];
        const int size = static_cast<int>(members.size());
        // Without an internal link there is no smallest or largest link value, and 0 is shown for
        // both.
        const bool hasInternal = edge.internalCount > 0;
        stream << entry->second.label << size;
        stream.printDecimal(kvr::graphalgs::computeGroupDensity(graph, size, edge, false));
        stream.printDecimal(kvr::graphalgs::computeGroupDensity(graph, size, edge, true));
        stream.printDecimal(hasInternal ? edge.internalMin : 0.0);
        stream.printDecimal(hasInternal ? edge.internalMax : 0.0);
        stream.printDecimal(edge.internalCount);
        stream.printDecimal(edge.externalCount);
        stream.printDecimal(common.percent[position]);
        // The silo value is negated to give the E/I index, so that a group whose links are all
        // internal shows -1 as the section text says.
        stream.printDecimal(-common.silo[position]);
        stream.printDecimal(common.cheeger[position]);
        if (!wantClustering && !wantEcho) {
            stream << "N/A" << "N/A";
        } else {
            // The same list selects rows and columns, which keeps just the links between members.
            // The sub-network is built once per group, and only on request, and serves both
            // measures.
            SF sub;
            kvr::graphalgs::subgraph(graph, members, members, sub);
            // A blank cell means the calculation failed, N/A that it was not requested.
            if (wantClustering) {
                std::vector<float> values;
                float average = 0;
                if (kvr::parallel::graphmeasures::clusteringCoefficient(
                        sub, static_cast<int>(pellan_utils::threads::NProcessors()), values, average))
                    stream.printDecimal(average);
                else
                    stream << "";
            } else {
                stream << "N/A";
            }
            if (wantEcho) {
                float echo = 0;
                if (kvr::graphmeasures::echoChamberness(sub, echo))
                    stream.printDecimal(echo);
                else
                    stream << "";
            } else {
                stream << "N/A";
            }
        }
        stream.endOfLine();
    }
    printUnlistedGroupsNote(groups, stream);
    stream.endOfLine();
}

// Differs from the table for one nodeset in that the size is split into a count per nodeset, and
// the density is taken over all graphs of the meta matrix parameters.
void CReportSubGroup::printGroupMeasuresMulti(const GroupMap& groups,
                                              const std::vector<kvr::graphalgs::GroupEdgeStats>& stats,
                                              OutStream& stream)
{
    const SubgroupMeasuresCommon common = subgroupMeasuresStart(*this, groups, stats, stream);
    velk::reports::Table table(stream, "10r", velk::reports::MEASURES_RANKED);
    std::vector<std::string> titles{"Group"};
    for (const CNodeSet& nodes : metaMatrix.rowNodesets) {
        stream.addColumn(OutStream::Column("", 12));
        titles.push_back(velk::reports::capitalize(nodes.id.toString()));
    }
    for (int column = 0; column < 8; ++column) stream.addColumn(OutStream::Column("", 10));
    for (const char* title : {"Density", "Min link value", "Max link value", "Internal links", "External links",
                              "Percent inner links", "E/I index", "Cheeger value"})
        titles.emplace_back(title);
    table.printTitles(titles);
    int rows = 0;
    std::size_t position = 0;
    for (auto entry = groups.begin(); entry != groups.end(); ++entry, ++position) {
        const auto& members = entry->second.members;
        if (rows >= kSubgroupMeasuresMaximumRows || members.size() < kSubgroupMeasuresMinimumSize) break;
        if (position >= stats.size()) break;
        ++rows;
        const kvr::graphalgs::GroupEdgeStats& edge = stats[position];
        std::vector<int> sorted(members);
        std::sort(sorted.begin(), sorted.end());
        std::map<kvr::NodeSetID, std::vector<int> > byNodeset;
        metaMatrix.rowNodesets.getNodeSetMap(sorted, byNodeset);
        stream << entry->second.label;
        for (const CNodeSet& nodes : metaMatrix.rowNodesets) {
            const auto found = byNodeset.find(nodes.id);
            // A nodeset without members in this group still gets its cell, or the later values
            // would slide one column to the left.
            if (found == byNodeset.end() || found->second.empty())
                stream << "0";
            else
                stream << static_cast<int>(found->second.size());
        }
        // For 6 internal links and a maximum of 12 the density is 0.5. The maximum is 0 when none
        // of the graphs has group members at both ends, and the test below keeps that from
        // becoming a division by zero.
        const double maximum = local::computeMaximumEdgeCount(metaMatrixParameters.graphs, byNodeset);
        if (maximum > 0)
            stream.printDecimal(edge.internalCount / maximum);
        else
            stream << "0";
        const bool hasInternal = edge.internalCount > 0;
        stream.printDecimal(hasInternal ? edge.internalMin : 0.0);
        stream.printDecimal(hasInternal ? edge.internalMax : 0.0);
        stream.printDecimal(edge.internalCount);
        stream.printDecimal(edge.externalCount);
        stream << velk::reports::getPercent(common.percent[position], false, 2);
        stream.printDecimal(-common.silo[position]);
        stream.printDecimal(common.cheeger[position]);
        stream.endOfLine();
    }
    printUnlistedGroupsNote(groups, stream);
    stream.endOfLine();
}
