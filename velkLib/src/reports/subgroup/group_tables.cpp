// The group tables of the sub-group report: members, sizes, members ranked
// by a value, the external-internal analysis and the quality metrics.

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "kelvra/clustering/cluster_validity.h"
#include "kelvra/clustering/group_statistics.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;

namespace {

// Group tables stop at the first group below this size.
constexpr std::size_t kSubgroupTableMinimumSize = 4;

std::string subgroupNodesetsText(const std::set<kvr::NodeSetID>& ids)
{
    return "Groups are composed of nodes from these nodesets: " +
           velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10);
}

// sqrt(max(0, sumOfSquares / n - (sum / n)^2)) with n the truncated count.
double subgroupStdDev(double sum, double sumOfSquares, double count)
{
    // The divisor is n and not n - 1, so this is the deviation of the whole set. Values 4 and 6
    // give sum 10 and sum of squares 52, thus 52 / 2 - 5 * 5 = 1 and a deviation of 1. The early
    // return avoids dividing by zero, and the clamp to 0 keeps a tiny negative rounding result
    // from turning into NaN under the square root.
    const auto n = static_cast<long long>(count);
    if (n <= 0) return 0;
    const double mean = sum / static_cast<double>(n);
    return std::sqrt(std::max(0.0, sumOfSquares / static_cast<double>(n) - mean * mean));
}

}  // namespace

// Builds the sentence shared by the membership, E/I and measures tables, or an empty string when
// no group is too small. Sizes 5, 3, 3 and 1 give an unlisted count of 3 and the distinct sizes 3
// and 1, so the text reads "Groups with fewer than 4 members are not listed (here 3, of 3 and 1
// members)", followed by the ending that cheeger selects.
std::string CReportSubGroup::unlistedGroupsNote(const GroupMap& groups, bool cheeger)
{
    std::size_t unlisted = 0;
    // The set drops repeated sizes, and its greater ordering lists the largest first.
    std::set<std::size_t, std::greater<std::size_t> > sizes;
    for (const auto& entry : groups) {
        const std::size_t size = entry.second.members.size();
        if (size >= kSubgroupTableMinimumSize) continue;
        ++unlisted;
        sizes.insert(size);
    }
    if (unlisted == 0) return std::string();
    std::string list;
    std::size_t position = 0;
    for (std::size_t size : sizes) {
        // The conditional is evaluated before the append: the last size gets " and " in front of
        // it, the ones between a comma, as in 3, 2 and 1.
        if (position > 0) list += position + 1 == sizes.size() ? " and " : ", ";
        list += std::to_string(size);
        ++position;
    }
    // The singular is used when 1 is the sole size, however many groups there are: two isolates
    // read (here 2, of 1 member).
    std::string note = "Groups with fewer than " + std::to_string(kSubgroupTableMinimumSize) +
                       " members are not listed (here " + std::to_string(unlisted) + ", of " + list +
                       (sizes.size() == 1 && *sizes.begin() == 1 ? " member)" : " members)");
    note += cheeger ? "; the Cheeger value is the minimum over all groups." : ".";
    return note;
}

// Shows at most 100 groups with their members and then the size statistics, which are printed in
// all three branches. More than 500 nodes suppress the table; exactly 500 do not.
void CReportSubGroup::printGroupMembership(const CNodeSet& nodes, const GroupMap& groups, OutStream& stream)
{
    {
        velk::reports::start_section_without_indent section("Group Membership", stream);
        stream.printParagraph(OutStream::Paragraph(80, subgroupNodesetsText(getNodesetsGrouped())));
        const kvr::graphalgs::GroupSizeStatistics stats(groups);
        if (nodes.nodeIds.size() > 500) {
            stream.printParagraph(OutStream::Paragraph(
                80,
                "There are more than 500 nodes and so the nodes in each group will not be listed. Use the CSV "
                "output to get a list of nodes in each group."));
        } else if (stats.largerGroups.count <= 0) {
            stream.printParagraph(OutStream::Paragraph(80, "No groups with at least 3 nodes were found."));
        } else {
            velk::reports::Table table(stream, "10 5", velk::reports::MEASURES_RANKED);
            std::vector<std::string> titles{"Group", "Size"};
            // Decides the layout of header and rows alike: one Members column for a single
            // nodeset, otherwise one column for each row nodeset. Both loops over
            // metaMatrix.rowNodesets have to run in the same order for the cells to match their
            // titles.
            const bool single = getNodesetsGrouped().size() < 2;
            if (single) {
                stream.addColumn(OutStream::Column("", 65));
                titles.emplace_back("Members");
            } else {
                for (const CNodeSet& rowNodes : metaMatrix.rowNodesets) {
                    stream.addColumn(OutStream::Column("", 30));
                    titles.push_back(velk::reports::capitalize(rowNodes.id.toString()) + " Members");
                }
            }
            table.printTitles(titles);
            int rows = 0;
            for (const auto& entry : groups) {
                const auto& members = entry.second.members;
                // Stopping rather than skipping relies on groups arriving by decreasing size.
                if (members.size() < kSubgroupTableMinimumSize || rows >= 100) break;
                ++rows;
                stream << entry.second.label << static_cast<int>(members.size());
                if (single) {
                    stream << local::getNodeIds(nodes, members);
                } else {
                    // Member indices number the nodes of all row nodesets one after the other.
                    // offset is where the current nodeset starts, so with nodesets of 5 and 3
                    // nodes member 6 is outside 0 to 4, falls into 5 to 7 and becomes local index
                    // 1. Sorting a copy lists members in index order and leaves the group as it
                    // was.
                    std::vector<int> sorted(members);
                    std::sort(sorted.begin(), sorted.end());
                    int offset = 0;
                    for (const CNodeSet& rowNodes : metaMatrix.rowNodesets) {
                        const int size = static_cast<int>(rowNodes.nodeIds.size());
                        // The vector does not hide the namespace of the same name: lookup of a
                        // name before :: ignores variables, so local::getNodeIds still finds the
                        // function.
                        std::vector<int> local;
                        for (int member : sorted)
                            if (member >= offset && member < offset + size) local.push_back(member - offset);
                        if (local.empty())
                            stream << "";
                        else
                            stream << local::getNodeIds(rowNodes, local) + " (" + std::to_string(local.size()) +
                                          " members)";
                        // Has to advance for a nodeset without members too, otherwise later
                        // nodesets would claim the wrong indices.
                        offset += size;
                    }
                }
                stream.endOfLine();
            }
            stream.clearColumns();
            const std::string note = unlistedGroupsNote(groups, false);
            if (!note.empty()) stream.printParagraph(OutStream::Paragraph(80, note));
        }
        printGroupSizeStats("Group Size Statistics", stats, stream);
    }
    stream.clearColumns();
}

// Prints a block of counts over all groups and a second block for the larger ones. Those come as
// running totals in stats, so average and deviation are derived here from sum, sum of squares and
// count.
void CReportSubGroup::printGroupSizeStats(const std::string& title,
                                          const kvr::graphalgs::GroupSizeStatistics& stats, OutStream& stream)
{
    velk::reports::start_section_without_indent section(title, stream);
    stream.columns("30 6r");
    const std::vector<std::pair<std::string, long long> > counts{
        {"Number of groups", stats.count},
        {"Number of isolate groups", stats.isolates},
        {"Number of dyad groups", stats.dyads},
        {"Number of triad groups", stats.triads},
        {"Largest group", static_cast<long long>(stats.largest)}};
    for (const auto& row : counts) stream << row.first << std::to_string(row.second) << velk::utils::endl;
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Larger Group Statistics", 1));
    stream.endOfLine();
    stream.printParagraph(OutStream::Paragraph(80, "This shows size statistics for groups with more than 3 nodes."));
    stream.columns("30 6r");
    const CRunningStatistics& larger = stats.largerGroups;
    const double count = larger.count;
    const double average = count == 0 ? 0 : larger.sum / count;
    const double deviation = subgroupStdDev(larger.sum, larger.sumOfSquares, count);
    // Cuts fractions off, so an average of 4.75 is shown as 4 and a deviation of 0.8 as 0. Values
    // at or below 0 are caught first because converting a negative double to an unsigned type can
    // be undefined.
    const auto asUnsigned = [](double value) {
        return std::to_string(value <= 0 ? 0ull : static_cast<unsigned long long>(value));
    };
    // With no larger group, the minimum and maximum have no observation behind them and are
    // replaced by 0.
    const std::vector<std::pair<std::string, double> > rows{
        {"Number of larger groups", count},
        {"Minimum size", count > 0 ? larger.min : 0},
        {"Maximum size", count > 0 ? larger.max : 0},
        {"Average size", average},
        {"Std.dev size", deviation}};
    for (const auto& row : rows) stream << row.first << asUnsigned(row.second) << velk::utils::endl;
    stream.endOfLine();
}

// Lays out one row per rank and two columns per group, member name and value. All groups are
// ranked before the titles are printed, since the columns depend on how many groups qualify.
// values is indexed by metaMatrix row, the same numbering as the group members.
void CReportSubGroup::printRankedGroupNodeTable(const GroupMap& groups, unsigned int maxGroups,
                                                const std::vector<float>& values, unsigned int maxRanks,
                                                OutStream& stream)
{
    velk::reports::Table table(stream, "5", velk::reports::MEASURES_RANKED);
    std::vector<std::string> titles{"Rank"};
    // Members ranked by decreasing value; ties keep their insertion order.
    using RankedMember = std::pair<float, int>;
    struct Greater {
        bool operator()(const RankedMember& a, const RankedMember& b) const { return a.first > b.first; }
    };
    std::vector<std::vector<RankedMember> > ranked;
    for (const auto& entry : groups) {
        if (entry.second.members.size() < kSubgroupTableMinimumSize || ranked.size() >= maxGroups) break;
        titles.push_back("Group-" + entry.second.label);
        titles.emplace_back("value");
        kvr::rank::SortedContainerT<RankedMember, Greater> container(maxRanks);
        for (int member : entry.second.members) {
            // A member outside values counts as 0 and is still ranked.
            const float value = member >= 0 && static_cast<std::size_t>(member) < values.size()
                                    ? values[static_cast<std::size_t>(member)]
                                    : 0.0f;
            container.add(RankedMember(value, member));
        }
        ranked.emplace_back(container.begin(), container.end());
    }
    // Every cell gets a defined column, so the table keeps one shape in HTML.
    for (std::size_t column = 1; column < titles.size(); ++column) stream.addColumn(OutStream::Column("", 10));
    table.printTitles(titles);
    // Ends at the first rank no group reaches. Groups of 6 and 4 members with maxRanks 10 give six
    // rows, and the second group has blank pairs in rows 5 and 6.
    for (unsigned rank = 1; rank <= maxRanks; ++rank) {
        bool reached = false;
        for (const auto& members : ranked) reached = reached || members.size() >= rank;
        if (!reached) break;
        stream << std::to_string(rank);
        for (const auto& members : ranked) {
            if (members.size() >= rank) {
                const RankedMember& member = members[rank - 1];
                stream << local::getRowNodeName(metaMatrix, static_cast<unsigned>(member.second));
                stream.printDecimal(member.first);
            } else {
                stream << "" << "";
            }
        }
        stream.endOfLine();
    }
}

// Computes the degrees per node once and feeds them to three sections: the per-group statistics,
// the ranking by internal degree and the ranking by E/I index. It works on metaMatrix even when
// the group measures use the input graph.
void CReportSubGroup::printGroupExternalInternalAnalysis(const CNodeSet&, const kvr::graphalgs::Partition& partition,
                                                         OutStream& stream)
{
    std::vector<float> internal;
    std::vector<float> externalIn;
    std::vector<float> externalOut;
    if (!kvr::graphalgs::computeExternalInternalDegrees(metaMatrix, partition, false, internal, externalIn,
                                                        externalOut)) {
        // Leaves before a section is opened, as the vectors cannot be relied on after a failure.
        stream.printParagraph(OutStream::Paragraph(80, "The E/I analysis could not be computed."));
        return;
    }
    // On an undirected graph each crossing link is counted at one end as
    // out- and at the other as in-link, so a node's external degree is the
    // sum of both on every graph.
    std::vector<float> external(externalOut);
    for (std::size_t i = 0; i < external.size() && i < externalIn.size(); ++i) external[i] += externalIn[i];

    const std::string nodesets = subgroupNodesetsText(getNodesetsGrouped());
    {
        velk::reports::start_section_without_indent section("Group E/I Statistics", stream);
        stream.printParagraph(OutStream::Paragraph(80, nodesets));
        stream.printParagraph(OutStream::Paragraph(
            80,
            "This table shows for the largest groups the number of nodes that only have links to nodes of the "
            "same group (internal nodes), and the number of nodes that link to nodes outside the group (external "
            "nodes). In addition, the distribution of the number of external links for the group is "
            "displayed."));
        velk::reports::Table table(stream, "10 5", velk::reports::MEASURES_RANKED);
        for (int column = 0; column < 6; ++column) stream.addColumn(OutStream::Column("", 10));
        table.printTitles({"Group", "Size", "Internal node count", "External node count", "Min external link count",
                           "Mean external link count", "Max external link count", "Stddev external link count"});
        int rows = 0;
        for (const auto& entry : partition.groups) {
            const auto& members = entry.second.members;
            if (members.size() < kSubgroupTableMinimumSize || rows >= 10) break;
            ++rows;
            int internalNodes = 0;
            // Holds the external nodes alone, so minimum, mean and deviation ignore members
            // without outside links. External degrees 0, 0, 2 and 4 give 2 internal nodes, 2
            // external nodes, minimum 2, mean 3, maximum 4 and deviation 1.
            CRunningStatistics degrees;
            for (int member : members) {
                // The index is the member itself, so external has to hold an entry for each row a
                // group can name.
                const double degree = external[static_cast<std::size_t>(member)];
                if (degree <= 0)
                    ++internalNodes;
                else
                    degrees += degree;
            }
            stream << entry.second.label << static_cast<int>(members.size()) << internalNodes;
            stream.printDecimal(degrees.count);
            if (degrees.count > 0) {
                stream.printDecimal(degrees.min);
                stream.printDecimal(degrees.sum / degrees.count);
                stream.printDecimal(degrees.max);
                stream.printDecimal(subgroupStdDev(degrees.sum, degrees.sumOfSquares, degrees.count));
            } else {
                stream << "" << "" << "" << "";
            }
            stream.endOfLine();
        }
        stream.clearColumns();
        const std::string note = unlistedGroupsNote(partition.groups, false);
        if (!note.empty()) stream.printParagraph(OutStream::Paragraph(80, note));
    }
    {
        velk::reports::start_section_without_indent section("Group nodes with the highest Internal degree", stream);
        stream.printParagraph(OutStream::Paragraph(80, nodesets));
        stream.printParagraph(OutStream::Paragraph(
            80,
            "The analysis below examine each group node and calculate the following value: the number of links "
            "from the node to other group nodes (internal links)."));
        printRankedGroupNodeTable(partition.groups, 10, internal, 10, stream);
        stream.clearColumns();
    }
    {
        velk::reports::start_section_without_indent section("Group nodes with the highest E/I Index", stream);
        stream.printParagraph(OutStream::Paragraph(80, nodesets));
        stream.printParagraph(OutStream::Paragraph(
            80,
            "The analysis below examine each group node and calculates its External/Internal index, which ranges "
            "between -1 (all links are internal and the group is perfectly silo'd) to +1 (all links are external); "
            "a score of 0 means an equal number of internal and external links."));
        std::vector<float> index(internal.size(), 0.0f);
        // A node with 3 internal links and 1 external gets (1 - 3) / (1 + 3) = -0.5. A node
        // without links would divide 0 by 0 and is given 0, the same value as a balanced node.
        for (std::size_t i = 0; i < index.size(); ++i) {
            const double e = external[i];
            const double in = internal[i];
            index[i] = e + in <= 0 ? 0.0f : static_cast<float>((e - in) / (e + in));
        }
        printRankedGroupNodeTable(partition.groups, 10, index, 10, stream);
        stream.clearColumns();
    }
}

// Prints a row for each metric that is switched on, all computed on metaMatrix. The partition
// outputs call it only when that matrix is unimodal.
void CReportSubGroup::printClusterAnalysisMetrics(const kvr::graphalgs::Partition& partition, OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Group Quality Metrics", 1));
    stream.endOfLine();
    // The title is already out at this point, so the section explains itself instead of showing an
    // empty table.
    if (!newmanModularity && !dunnIndex && !daviesBouldinIndex) {
        velk::reports::paragraph(stream, "No metric is asked for: a groupQualityMetrics element in the report's "
                                         "parameters with newmanModularity, dunnIndex or daviesBouldinIndex set to "
                                         "true fills this table.");
        return;
    }
    stream.columns("20 10 40");
    const SF& graph = metaMatrix;
    if (newmanModularity) {
        stream << "Newman Modularity";
        stream.printDecimal(kvr::graphalgs::newmanModularity(graph, partition));
        stream << "Higher values indicate a better clustering (i.e. more community structure).";
        stream.endOfLine();
    }
    if (dunnIndex) {
        stream << "Dunn Index";
        stream.printDecimal(kvr::graphalgs::dunnIndex(graph, partition));
        stream << "Higher values indicate a better clustering. It is defined as the ratio between the minimal "
                  "inter-cluster distance to maximal intra-cluster distance.";
        stream.endOfLine();
    }
    if (daviesBouldinIndex) {
        stream << "Davies-Bouldin Index";
        stream.printDecimal(kvr::graphalgs::daviesBouldinIndex(graph, partition));
        stream << "Lower values indicate a better clustering. Each cluster is evaluated by the ratio of its "
                  "internal spread to its distance to other clusters. This ratio is smallest for low spread and "
                  "great distance.";
        stream.endOfLine();
    }
}
