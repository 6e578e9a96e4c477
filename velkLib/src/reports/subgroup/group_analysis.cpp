// Node measures and node attributes compared over the groups of the
// sub-group report, with the radar chart of the group means.

#include "kelvra/measures/measure_utils.h"
#include "velk/attributes/attribute_analysis.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;

namespace {

// Compares node measures and attributes across groups by handing them to an AttributeAnalysis,
// which subgroupAnalysis sets up with the same limits each time. The measure overload taking a
// name walks the graph measure cache, passes each measure's normalized values to the overload for
// a single measure, and on HTML streams goes on to draw a radar chart of the group means.
constexpr unsigned kSubgroupAnalysisMaxGroups = 100;
constexpr unsigned kSubgroupAnalysisMinGroupSize = 4;
// Caps the chart alone; the analysis has its own limit above.
constexpr std::size_t kSubgroupChartGroups = 10;

velk::AttributeAnalysis subgroupAnalysis(CReport& report)
{
    velk::AttributeAnalysis analysis(report);
    analysis.maxGroups = kSubgroupAnalysisMaxGroups;
    analysis.minGroupSize = kSubgroupAnalysisMinGroupSize;
    return analysis;
}

}  // namespace

void CReportSubGroup::printMeasureAnalysis(const std::string& name, const GroupMap& groups, OutStream& stream)
{
    for (const auto& entry : graphMeasureCache.store) {
        const std::vector<float> values =
            kvr::graphmeasures::utils::normalize(entry.second.nodeLevel, entry.second.nodeLevelScale);
        printMeasureAnalysis(entry.first, values, groups, stream);
    }
    // Other streams, such as the CSV files, end here with the analysis and get no chart.
    if (!stream.isHtml()) return;

    velk::reports::CategoryDataset dataset;
    for (const auto& entry : graphMeasureCache.store) {
        const std::vector<float> values =
            kvr::graphmeasures::utils::normalize(entry.second.nodeLevel, entry.second.nodeLevelScale);
        std::vector<float> means;
        std::size_t shown = 0;
        // The label loop further down has the same bounds and order, which keeps each mean under
        // its own group's label.
        for (auto group = groups.begin(); group != groups.end() && shown < kSubgroupChartGroups; ++group, ++shown) {
            double sum = 0;
            for (int member : group->second.members)
                if (member >= 0 && static_cast<std::size_t>(member) < values.size())
                    sum += values[static_cast<std::size_t>(member)];
            const auto count = group->second.members.size();
            // An empty group is plotted as 0 rather than dividing by zero.
            means.push_back(count == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(count)));
        }
        double all = 0;
        for (float value : values) all += value;
        // The mean over all nodes goes last, matching the "All nodes" key added after the group
        // labels. With 12 groups, each measure gets 10 group means plus this one, 11 values for 11
        // keys.
        means.push_back(values.empty() ? 0.0f : static_cast<float>(all / static_cast<double>(values.size())));
        dataset.add(entry.first.name, means);
    }
    std::size_t shown = 0;
    for (auto group = groups.begin(); group != groups.end() && shown < kSubgroupChartGroups; ++group, ++shown)
        dataset.columnKeys.push_back(group->second.label);
    dataset.columnKeys.emplace_back("All nodes");

    velk::reports::SpiderWebChartParameters parameters;
    parameters.width = 600;
    parameters.height = 600;
    // The axis ends at 1 because the dataset is normalized before it is drawn.
    parameters.maxValue = 1;
    // The network's id keeps the charts of several networks apart.
    parameters.fileName =
        getNetworkFileBase(true) + "-" + velk::sanitizeChartNamePart(name) + "-group-measures-spider-plot.png";

    stream.clearColumns();
    stream.printTitle(OutStream::Title("Mean Measure Values", 1));
    stream.endOfLine();
    stream.printParagraph(OutStream::Paragraph(
        80, "This plots the mean measure value for the largest " + std::to_string(kSubgroupChartGroups) +
                " groups and also for the network as a whole (all nodes)."));
    // Rows were added by measure with groups as columns; transposing makes the groups the rows,
    // and the normalization then works on that layout.
    dataset.transpose();
    dataset.normalizeCategoryValues();
    createHtmlSpiderWebChart(dataset, parameters, stream);
}

void CReportSubGroup::printMeasureAnalysis(const velk::Measure& measure, const std::vector<float>& values,
                                           const GroupMap& groups, OutStream& stream)
{
    subgroupAnalysis(*this).printMeasureAnalysis(measure, values, groups, true, stream);
}

// Looks only at the attributes listed in distributionAttributeIds, under the same group limits as
// the measures.
void CReportSubGroup::printAttributeAnalysis(const CNodeSet& nodes, const GroupMap& groups, OutStream& stream)
{
    subgroupAnalysis(*this).printAttributeAnalysis(metaMatrix, nodes, distributionAttributeIds, groups, stream);
}
