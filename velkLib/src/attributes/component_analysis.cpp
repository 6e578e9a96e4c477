/*
 * Splits a square network into its weak components and reports on those that are large enough.
 * printAnalysis drives the work: it computes the partition and prints its statistics, then copies
 * each large component into a cache of its own, computes there the measures that the whole
 * network's cache already lists, and prints the key nodes. Network-level values gather in
 * graphLevelValues, with a row per measure and a slot per component, and are printed as one table
 * at the end. Since that member is filled across the loop, it is cleared before the loop starts.
 */
#include "velk/attributes/component_analysis.h"

#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/script_measures.h"

using OutStream = velk::utils::OutStream;

namespace velk {

// ---------------------------------------------------------------- statistics

ComponentAnalysis::ComponentStats::ComponentStats(unsigned minSize_) : minSize(minSize_), smallCounts(minSize_, 0) {}

// smallCounts[s] is the number of components with s nodes for s below minSize; larger ones share
// largeCount. With minSize 3, sizes 1, 1, 2 and 7 give smallCounts {0, 2, 1} and largeCount 1, so
// getTotalComponents returns 4.
void ComponentAnalysis::ComponentStats::addComponent(int size)
{
    if (size >= 0 && static_cast<unsigned>(size) < minSize)
        ++smallCounts[static_cast<std::size_t>(size)];
    else
        ++largeCount;
}

unsigned ComponentAnalysis::ComponentStats::getTotalComponents() const
{
    unsigned total = largeCount;
    for (unsigned count : smallCounts) total += count;
    return total;
}

ComponentAnalysis::ComponentAnalysis(CReportRankedEntity& report_, unsigned minComponentSize_)
    : report(report_), minComponentSize(minComponentSize_)
{
}

// False covers both a measure that could not be computed and one without a result, and components
// is left as it was. More than one result throws, since one graph must give one partition.
bool ComponentAnalysis::computeComponents(CNetCache& cache, const kvr::GraphID& graph,
                                          kvr::graphalgs::Partition& components)
{
    const MeasureKey key(velk::Measure("weakComponentMembers", graph));
    std::vector<INetCache::StorePosition> results;
    if (velk::reports::getOrComputeMeasure(report, cache, key, results) != IMeasureComputer::Computed) return false;
    if (results.size() > 1) throw kvr_exception("Compute components resulted in multiple graphs.");
    if (results.empty()) return false;
    kvr::graphalgs::Partition members;
    // The node levels say which component each node is in. The groups are then formed anew in
    // order of size, so callers must work with the group keys of components and not with the
    // measure's own values.
    members.set<float>(results.front()->second.nodeLevel);
    components = kvr::graphalgs::createGroupsOrderedBySize(members);
    return true;
}

ComponentAnalysis::ComponentStats ComponentAnalysis::computeComponentStats(CNetCache& cache, const kvr::GraphID& graph)
{
    ComponentStats stats(minComponentSize);
    kvr::graphalgs::Partition components;
    if (!computeComponents(cache, graph, components)) return stats;
    for (const auto& group : components.groups) stats.addComponent(static_cast<int>(group.second.members.size()));
    return stats;
}

bool ComponentAnalysis::createComponentNetCache(CNetCache& cache, const kvr::GraphID& graph,
                                                const kvr::graphalgs::Partition& components, int group,
                                                CMutableNetCache& componentCache)
{
    if (!graph.type.isSquare()) return false;
    // Both stores are emptied before the lookups, so a failure from here on does not leave the
    // nodes or measures of an earlier component behind. A network that is not square returns
    // before this and leaves the cache untouched.
    componentCache.getMeasureCache().store.clear();
    componentCache.net().clear();
    const auto whole = cache.net().getGraph(graph, false);
    if (whole == cache.net().graphs.end()) return false;
    // groupOf has one entry per node of the partitioned network. A partition made for a network of
    // another size would select the wrong rows, so it is refused.
    if (components.groupOf.size() != static_cast<std::size_t>(whole->rows()))
        throw kvr_exception("The number of nodes in the network differs from that in the partition.");
    const auto found = components.groups.find(group);
    if (found == components.groups.end()) return false;
    const std::vector<int>& members = found->second.members;
    const auto nodes = cache.net().getNodeSet(whole->id.type.source, true);
    CNodeSet componentNodes(nodes->id, 0);
    // One member list picks the nodes, the rows and the columns, which works only because the
    // network is square. Members {2, 5, 7} give a 3 by 3 graph where row 1 and column 1 both stand
    // for former node 5. The graph keeps the id of the whole one, so measure keys made for the
    // whole network also fit the component.
    componentNodes.copyAppend(*nodes, members);
    componentCache.net().addNodeSet(componentNodes);
    const int m = static_cast<int>(members.size());
    auto target = componentCache.net().addGraph(whole->id, m, m);
    kvr::graphalgs::subgraph(*whole, members, members, *target);
    return true;
}

bool ComponentAnalysis::computeMeasures(CNetCache& cache, const kvr::GraphID& graph, CMutableNetCache& componentCache)
{
    if (!graph.type.isSquare()) return false;
    if (componentCache.net().getGraph(graph, false) == componentCache.net().graphs.end()) return false;
    componentCache.getMeasureCache().store.clear();
    std::vector<MeasureKey> keys;
    // The whole network's cache serves as the list of what to compute. A measure is taken if this
    // graph is its only input, with ids compared without regard to case. Measures over several
    // graphs or over node sets are left out, as the component cache is built with just one graph.
    for (const auto& entry : cache.getMeasureCache().store) {
        const MeasureKey& key = entry.first;
        if (key.input.graphs.size() != 1 || !key.input.nodesets.empty()) continue;
        if (kvr::util::compareNoCase(key.input.graphs.begin()->id, graph.id) != 0) continue;
        keys.push_back(key);
    }
    // The first measure that cannot be computed ends the work with false; printAnalysis then
    // leaves out the key nodes and the table values of this component.
    for (const MeasureKey& key : keys) {
        std::vector<INetCache::StorePosition> results;
        if (velk::reports::getOrComputeMeasure(report, componentCache, key, results) != IMeasureComputer::Computed)
            return false;
    }
    return true;
}

// Only NODE_LEVEL and GRAPH_LEVEL select anything; another level gives an empty result. A
// graph-level measure must also have its value present, not just be marked as graph level.
void ComponentAnalysis::getMeasuresByLevel(const CNetCache& cache, velk::Measure::EOutputLevel level,
                                           CMeasureMultiSetT<velk::Measure>& measures)
{
    measures.clear();
    for (const auto& entry : cache.getMeasureCache().store) {
        const MeasureValue& value = entry.second;
        const bool take = (level == velk::Measure::NODE_LEVEL && value.isNodeLevel) ||
                          (level == velk::Measure::GRAPH_LEVEL && value.isGraphLevel && value.hasGraphLevel());
        if (take) measures.insert(entry.first);
    }
}

// index is the slot of this component in the row of each measure. A row is created with
// componentCount zeros when its measure first turns up, so components handled before that, or
// lacking the measure, show 0.
void ComponentAnalysis::addGraphLevelMeasureValues(const CNetCache& componentCache, int componentCount, int index)
{
    if (index < 0 || index >= componentCount) throw kvr_exception("Array out of bounds.");
    for (const auto& entry : componentCache.getMeasureCache().store) {
        const MeasureValue& value = entry.second;
        if (!value.isGraphLevel || !value.hasGraphLevel()) continue;
        auto found = graphLevelValues.find(entry.first.id, entry.first.input);
        if (found == graphLevelValues.end(entry.first.id))
            found = graphLevelValues.insert(entry.first, std::vector<float>(static_cast<std::size_t>(componentCount), 0));
        // Values are stored divided by their scale, so 10 with a scale of 4 becomes 2.5. A scale
        // of 0 cannot be divided by, and the raw value is kept.
        const float normalised = value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
        found->second[static_cast<std::size_t>(index)] = normalised;
    }
}

// ---------------------------------------------------------------- printing

void ComponentAnalysis::printComponentStats(const kvr::GraphID&, const ComponentStats& stats, OutStream& stream)
{
    stream.clearColumns();
    stream.printParagraph(OutStream::Paragraph(
        80, "The total number of components is " + std::to_string(stats.getTotalComponents()) + "."));
    stream.printParagraph(OutStream::Paragraph(
        80, "Only components with at least " + std::to_string(stats.minSize) +
                " nodes will be analyzed. The number of smaller components is listed in table below."));
    stream.columns("30 10");
    const auto row = [&](const std::string& label, unsigned size) {
        stream.print(label);
        stream << static_cast<int>(size < stats.smallCounts.size() ? stats.smallCounts[size] : 0);
        stream << velk::utils::endl;
    };
    row("Number of isolate components (size 1)", 1);
    row("Number of dyad components (size 2)", 2);
    row("Number of triad components (size 3)", 3);
    for (unsigned s = 4; s < stats.minSize; ++s) row("Number of components of size " + std::to_string(s), s);
    stream.clearColumns();
    if (stats.largeCount > 0)
        stream.printParagraph(OutStream::Paragraph(
            80, "Number of components that are analyzed below is " + std::to_string(stats.largeCount) + "."));
    else
        stream.printParagraph(OutStream::Paragraph(80, "No components have the minimum size, and so none are analyzed."));
}

namespace {

// Restores the report's chart switch however the analysis is left.
class ChartSwitchGuard {
public:
    explicit ChartSwitchGuard(bool& flag_) : flag(flag_), saved(flag_) { flag = false; }
    ~ChartSwitchGuard() { flag = saved; }
    ChartSwitchGuard(const ChartSwitchGuard&) = delete;
    ChartSwitchGuard& operator=(const ChartSwitchGuard&) = delete;

private:
    bool& flag;
    bool saved;
};

}  // namespace

bool ComponentAnalysis::printAnalysis(CNetCache& cache, const kvr::GraphID& graph, OutStream& stream)
{
    std::string title = "Network " + std::string(graph.id);
    if (!graph.id.empty()) title = "Network " + velk::reports::capitalize(graph.id);
    velk::reports::start_page page(title, stream);
    kvr::graphalgs::Partition components;
    if (!computeComponents(cache, graph, components)) return false;
    printComponentStats(graph, computeComponentStats(cache, graph), stream);

    graphLevelValues.clear();
    ChartSwitchGuard chartSwitch(report.printOverallChart);
    // This counts small groups too, so it is an upper bound for index and not the number of table
    // rows.
    const int componentCount = static_cast<int>(components.groups.size());
    int index = 0;
    for (const auto& group : components.groups) {
        const std::vector<int>& members = group.second.members;
        if (members.size() < minComponentSize) continue;
        CMutableNetCache componentCache(cache.getMeasureScript());
        if (!createComponentNetCache(cache, graph, components, group.first, componentCache)) return false;
        if (computeMeasures(cache, graph, componentCache)) {
            CMeasureMultiSetT<velk::Measure> nodeMeasures;
            getMeasuresByLevel(componentCache, velk::Measure::NODE_LEVEL, nodeMeasures);
            const CReportRankedEntity::MeasureVec measures(nodeMeasures);
            report.printKeyNodes("Component " + std::to_string(index + 1) + " (size " +
                                     std::to_string(members.size()) + ")",
                                 measures, componentCache, true, stream);
            addGraphLevelMeasureValues(componentCache, componentCount, index);
        }
        // index counts the components that pass the size test and moves on even if their measures
        // failed, because the table numbers its rows in the same way. For groups of 9, 5 and 2
        // nodes in this order and a minimum of 3, the 9 takes slot 0 and the 5 takes slot 1, shown
        // as components 1 and 2.
        ++index;
    }
    printGraphLevelMeasureTable(components, stream);
    return true;
}

void ComponentAnalysis::printGraphLevelMeasureTable(const kvr::graphalgs::Partition& components, OutStream& stream)
{
    velk::reports::start_section section("Network Level Measures", stream);
    if (graphLevelValues.empty()) {
        stream.printParagraph(OutStream::Paragraph(80, "There are no network level measures."));
        return;
    }
    stream.clearColumns();
    stream.addColumn(OutStream::Column("", 10));
    for (std::size_t i = 0; i < graphLevelValues.size(); ++i) stream.addColumn(OutStream::Column("", 25));
    stream.printTitle(OutStream::Title("Component (size " + std::to_string(components.groupOf.size()) + ")", 1));
    for (const auto& entry : graphLevelValues) {
        const velk::Measure& measure = entry.first;
        // A key that carries no names is named by the catalogue.
        const bool named = !measure.name.empty() || !measure.firstName.empty() || !measure.lastName.empty();
        const std::string name = named ? velk::getMeasureName(measure) : report.getMeasureName(velk::Measure(measure.id));
        stream.printTitle(OutStream::Title(name, 1));
    }
    stream << velk::utils::endl;
    int count = 0;
    for (const auto& group : components.groups) {
        // This test must stay the same as the one in printAnalysis; otherwise count - 1 would
        // point at the slot of another component.
        if (group.second.members.size() < minComponentSize) continue;
        ++count;
        stream << count;
        for (const auto& entry : graphLevelValues) {
            const std::vector<float>& values = entry.second;
            const std::size_t at = static_cast<std::size_t>(count - 1);
            stream.printDecimal(at < values.size() ? values[at] : 0.0f);
        }
        stream << velk::utils::endl;
    }
}

}  // namespace velk
