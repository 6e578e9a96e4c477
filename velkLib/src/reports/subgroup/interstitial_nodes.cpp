// Output of overlapping and fuzzy groups: the nodes that lie in many groups,
// the membership strengths of each group and the fog parameter lines.

#include <algorithm>
#include <cmath>
#include <limits>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/string_utils.h"
#include "velk/attributes/attribute_analysis.h"
#include "velk/attributes/attributes.h"
#include "velk/attributes/value_analysis.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;

namespace {

// Applied after the full sort, so the cut keeps the largest totals. The section's introductory
// text spells out the same limit in words, so the two have to change together.
constexpr std::size_t kInterstitialTopNodes = 50;
constexpr int kLinkStrengthMaximumGroups = 100;

// Mean and standard deviation of a continuous attribute over the node set.
struct InterstitialAttributeStats {
    // Both values stay 0 when the attribute has no counted values.
    double mean = 0;
    double stddev = 0;
};

// Clears the stream's columns when the section ends.
struct InterstitialClearColumns {
    // Holds the stream by reference, so the stream must outlive it. In both sections it is
    // declared after the section object and is therefore destroyed first, and the destructor also
    // covers the early return. Copying is deleted so that one object clears the columns once.
    explicit InterstitialClearColumns(OutStream& stream_) : stream(stream_) {}
    ~InterstitialClearColumns() { stream.clearColumns(); }
    InterstitialClearColumns(const InterstitialClearColumns&) = delete;
    InterstitialClearColumns& operator=(const InterstitialClearColumns&) = delete;
    OutStream& stream;
};

}  // namespace

// Expects one total per node, at the node's own index. The threshold decides whether there is a
// table at all: if the largest total is below it, a single line is printed instead. Once the
// largest total reaches it, nodes with smaller totals are listed too, as long as their total is
// not zero.
void CReportSubGroup::printInterstitialNodesSection(const CNodeSet& nodes, const std::vector<float>& totals,
                                                    const float& threshold, OutStream& stream)
{
    indeterminateProgress("Computing interstitial nodes...");
    // Returning before the section object exists leaves no empty heading in the report. It also
    // keeps max_element below from yielding an end iterator that would then be dereferenced.
    if (totals.empty()) return;
    velk::reports::start_section_without_indent section("Interstitial Nodes", stream);
    InterstitialClearColumns clear(stream);
    stream.printParagraph(OutStream::Paragraph(
        80,
        "This section ranks nodes based on their total membership across all groups. The more groups a node is "
        "in, then the higher total group membership score. The top 50 nodes are shown."));
    const float largest = *std::max_element(totals.begin(), totals.end());
    if (largest < threshold) {
        stream.print("No nodes are in at least " + kvr::util::toString(static_cast<double>(threshold)) + " groups.");
        stream.endOfLine();
        return;
    }
    velk::reports::Table table(stream, "5r 20 20", velk::reports::MEASURES_RANKED);
    std::vector<std::string> titles{"Rank", "Node", "Combined group membership"};
    // Adds one column per attribute behind the three from the table layout. Titles, columns and
    // row cells follow the order of distributionAttributeIds, so a change to one of these loops
    // must be made in the others.
    for (const kvr::string_lowercase& id : distributionAttributeIds) {
        stream.addColumn(OutStream::Column("", 20));
        titles.push_back(velk::reports::capitalize(id));
    }
    table.printTitles(titles);

    std::map<std::string, InterstitialAttributeStats> continuous;
    for (const kvr::string_lowercase& id : distributionAttributeIds) {
        const velk::attributes::ValueAnalysis analysis(nodes, id);
        // Attributes that are not continuous get no entry in the map. The row loop relies on that:
        // a failed lookup there means the text is printed without colour.
        if (!analysis.isContinuous(id)) continue;
        CRunningStatistics running;
        analysis.computeStatistics(running);
        InterstitialAttributeStats stats;
        // With no counted values the division is skipped and the zero defaults are stored.
        if (running.count > 0) {
            stats.mean = running.sum / running.count;
            // The variance is the mean of the squares minus the square of the mean. Values 2 and 4
            // give a sum of 6 and squares of 20, so the mean is 3, the variance 20 / 2 - 9 = 1 and
            // the deviation 1. Rounding can push a variance near zero slightly below it, and the
            // max keeps sqrt from returning NaN.
            stats.stddev =
                std::sqrt(std::max(0.0, running.sumOfSquares / running.count - stats.mean * stats.mean));
        }
        continuous[id] = stats;
    }

    // Larger total first, equal totals by node name.
    const int nodeCount = std::min(static_cast<int>(totals.size()), static_cast<int>(nodes.nodeIds.size()));
    // Holds node indices below nodeCount, the smaller of the two sizes, so each index is valid
    // both in the totals and in the node set.
    std::vector<int> order;
    for (int node = 0; node < nodeCount; ++node) order.push_back(node);
    // The names are fetched once here because the comparator may need the same name many times
    // during the sort.
    std::vector<std::string> names(static_cast<std::size_t>(nodeCount));
    for (int node = 0; node < nodeCount; ++node) names[static_cast<std::size_t>(node)] = nodes.getNodeName(node);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const float ta = totals[static_cast<std::size_t>(a)];
        const float tb = totals[static_cast<std::size_t>(b)];
        if (ta != tb) return ta > tb;
        return names[static_cast<std::size_t>(a)] < names[static_cast<std::size_t>(b)];
    });
    if (order.size() > kInterstitialTopNodes) order.resize(kInterstitialTopNodes);

    // Ranks start at 0 and rise by one when the total changes, so equal totals share a rank
    // without leaving a gap: totals 3, 3, 2 get ranks 0, 0, 1.
    unsigned rank = 0;
    bool first = true;
    float previous = 0;
    for (int node : order) {
        const float total = totals[static_cast<std::size_t>(node)];
        // The totals are in descending order, so the first zero ends the list and nodes without
        // membership are not shown.
        if (total == 0) break;
        // Without the flag, the first node's nonzero total would differ from the initial previous
        // value of 0 and the ranks would begin at 1.
        if (!first && total != previous) ++rank;
        if (rank > totals.size()) break;
        first = false;
        previous = total;
        stream << std::to_string(rank);
        stream << names[static_cast<std::size_t>(node)];
        stream.printDecimal(total);
        for (const kvr::string_lowercase& id : distributionAttributeIds) {
            std::vector<std::string> values;
            if (!velk::attributes::getValues(nodes, node, id, values) || values.empty()) {
                // The empty cell keeps the attributes that follow in their own columns.
                stream << "";
                continue;
            }
            const std::string text = velk::utils::createCommaSeparatedString(values.cbegin(), values.cend(), 10);
            const auto stats = continuous.find(id);
            if (stats == continuous.end()) {
                stream << text;
                continue;
            }
            // A node may carry several values for one attribute. Their average is tested against
            // the node set's mean and deviation, while the cell shows the joined text: values 2
            // and 4 are tested as 3.
            double sum = 0;
            for (const std::string& value : values) sum += kvr::util::toDouble(value);
            velk::ContinuousAttributeValuesTest test;
            test.groupMean = sum / static_cast<double>(values.size());
            test.populationMean = stats->second.mean;
            test.populationStdDev = stats->second.stddev;
            // The colour object is scoped to this iteration, so it exists while the text is
            // written and is gone before the next cell.
            velk::reports::color_text_by_value<velk::ContinuousAttributeValuesTest> color(test, stream, true);
            stream << text;
        }
        stream.endOfLine();
    }
}

// Treats rows as groups and columns as nodes, and sums each column into that node's total. Rows
// (0.5, 1) and (0.5, 0) give the totals 1 and 1. The ranking itself is left to the overload that
// takes the totals.
template <class M>
void CReportSubGroup::printInterstitialNodesSection(const CNodeSet& nodes, const M& membership,
                                                    const float& threshold, OutStream& stream)
{
    // The max keeps a negative column count from turning into a huge unsigned size.
    std::vector<float> totals(static_cast<std::size_t>(std::max(0, membership.cols())), 0.0f);
    for (int row = 0; row < membership.rows(); ++row)
        for (int col = 0; col < membership.cols(); ++col)
            totals[static_cast<std::size_t>(col)] += static_cast<float>(membership(row, col));
    // With a vector of floats both overloads match equally well, and the language then prefers the
    // non-template one, so this does not recurse.
    printInterstitialNodesSection(nodes, totals, threshold, stream);
}

// Makes two passes over the matrix: the first sums each row to rank the groups, the second gathers
// the statistics of the groups that are printed. Rows are groups and columns are nodes, as for the
// node totals.
template <class M>
void CReportSubGroup::printGroupMembership(const M& membership, OutStream& stream)
{
    velk::reports::start_section_without_indent section("Group Link Strengths", stream);
    InterstitialClearColumns clear(stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This table shows the membership distribution for the groups that have the most membership."));
    velk::reports::Table table(stream, "10 10 8 8 8 8", velk::reports::MEASURES_RANKED);
    table.printTitles({"Group", "Size", "Min", "Max", "Mean", "Stddev"});
    const int rows = membership.rows();
    std::vector<double> sums(static_cast<std::size_t>(std::max(0, rows)), 0.0);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < membership.cols(); ++col)
            sums[static_cast<std::size_t>(row)] += static_cast<double>(membership(row, col));
    // Larger total first, equal totals by group index.
    std::vector<int> order;
    for (int row = 0; row < rows; ++row) order.push_back(row);
    // The comparator looks at the sums alone; the index order among equal sums comes from the sort
    // being stable.
    std::stable_sort(order.begin(), order.end(), [&sums](int a, int b) {
        return sums[static_cast<std::size_t>(a)] > sums[static_cast<std::size_t>(b)];
    });
    int printed = 0;
    for (int group : order) {
        if (printed++ >= kLinkStrengthMaximumGroups) break;
        int count = 0;
        // Starting from the opposite extremes lets the first nonzero value replace both. If there
        // is none, the extremes are still in place, so the output below prints 0 instead.
        float low = std::numeric_limits<float>::max();
        float high = std::numeric_limits<float>::lowest();
        double sum = 0;
        double squares = 0;
        for (int col = 0; col < membership.cols(); ++col) {
            const auto value = static_cast<float>(membership(group, col));
            // A zero cell means the node is not in the group, so size, minimum, mean and deviation
            // cover the members alone. A row of 0.5, 0, 1 has size 2, minimum 0.5, maximum 1, mean
            // 0.75 and deviation sqrt(1.25 / 2 - 0.5625) = 0.25.
            if (value == 0) continue;
            ++count;
            low = std::min(low, value);
            high = std::max(high, value);
            sum += value;
            squares += static_cast<double>(value) * value;
        }
        const double mean = count == 0 ? 0 : sum / count;
        const double stddev = count == 0 ? 0 : std::sqrt(std::max(0.0, squares / count - mean * mean));
        // Groups are numbered from 1 in the output but from 0 in the matrix.
        stream << std::to_string(group + 1) << count;
        stream.printDecimal(count == 0 ? 0.0f : low);
        stream.printDecimal(count == 0 ? 0.0f : high);
        stream.printDecimal(mean);
        stream.printDecimal(stddev);
        stream.endOfLine();
        // Tested after the row is written, so the first group without a positive sum is still
        // shown. The groups behind it have sums no larger and are left out.
        if (sums[static_cast<std::size_t>(group)] <= 0) break;
    }
    stream.endOfLine();
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A further membership type needs its own line for each of the two templates.
template void CReportSubGroup::printInterstitialNodesSection<DenseMatrixT<double> >(const CNodeSet&,
                                                                                   const DenseMatrixT<double>&,
                                                                                   const float&, OutStream&);
template void CReportSubGroup::printInterstitialNodesSection<CDenseGraphT<float, float> >(
    const CNodeSet&, const CDenseGraphT<float, float>&, const float&, OutStream&);
template void CReportSubGroup::printGroupMembership<DenseMatrixT<double> >(const DenseMatrixT<double>&, OutStream&);
template void CReportSubGroup::printGroupMembership<CDenseGraphT<float, float> >(const CDenseGraphT<float, float>&,
                                                                                 OutStream&);

// The graph parameter is unnamed because the output depends on the parameters and the
// meta-matrix's node sets alone.
void CReportSubGroup::printFogParameters(const FogParameters& parameters, const CDenseGraphT<float, float>&,
                                         OutStream& stream)
{
    // A count of zero or less prints no line about the number of groups.
    if (parameters.numberOfGroups > 0) {
        stream.printLine("Number of groups is " + std::to_string(parameters.numberOfGroups));
        stream.endOfLine();
    }
    // With the same node sets on both sides the tree settings are reported and the method ends.
    // Otherwise it reports which side was clustered, as chosen by clusterSourceNodes.
    if (metaMatrix.rowNodesets == metaMatrix.columnNodesets) {
        stream.printLine("Link set creation tree size is " + std::to_string(parameters.treeSize));
        stream.endOfLine();
        stream.printLine("Link set creation trees per node is " + std::to_string(parameters.treesPerNode));
        stream.endOfLine();
        return;
    }
    const kvr::NodesetVector& clustered =
        parameters.clusterSourceNodes ? metaMatrix.rowNodesets : metaMatrix.columnNodesets;
    std::string ids;
    for (const CNodeSet& set : clustered) {
        if (!ids.empty()) ids += ", ";
        ids += set.id.toString();
    }
    stream.printLine("Nodeset(s) clustered: " + ids);
    stream.endOfLine();
}
