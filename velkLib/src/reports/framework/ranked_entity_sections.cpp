// Sections of the ranked-entity base around its ranked tables: the
// measure-means test page, the overall ranked bar chart and the component
// analysis page.

#include <functional>
#include <sstream>

#include "kelvra/algorithms/rank_node.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/progress.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "velk/attributes/component_analysis.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/script_measures.h"
#include "velk/script/velk_script_loader.h"
#include "velk/statistics/means_test.h"

using OutStream = velk::utils::OutStream;

namespace {

// A file-name part made from data: trimmed, blanks, control characters and
// characters unsafe in names replaced by "_".
std::string fileNamePart(const std::string& text)
{
    // Trimming comes before the replacement, so outer blanks vanish and only inner ones turn into
    // underscores: " a b " gives "a_b", not "_a_b_".
    std::string part = kvr::util::trim(text);
    for (char& c : part) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and fall under
        // the control-character test. The cast keeps multi-byte characters of names intact.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::string(" :<>?=/\\#").find(c) != std::string::npos) c = '_';
    }
    return part;
}

// Text of the Input column for one measure key. The catalogue's input type is asked first, so an
// overall measure is described as such even when its key lists networks; then networks win over
// nodesets. A key with none of these and no parameters gives an empty text.
std::string meansTestInput(const velk::Measure& definition, const MeasureKey& key)
{
    std::string text;
    if (definition.inputType == velk::Measure::overall) {
        text = "Meta-network considered as a single network";
    } else if (!key.input.graphs.empty()) {
        text = "Network(s): " +
               velk::utils::createCommaSeparatedString(key.input.graphs.begin(), key.input.graphs.end(), 10);
    } else if (!key.input.nodesets.empty()) {
        text = "Input: all networks based on the nodeset(s) " +
               velk::utils::createCommaSeparatedString(key.input.nodesets.begin(), key.input.nodesets.end(), 10);
    }
    if (!key.input.parameters.empty()) {
        text += "; Parameter(s): ";
        // The separator goes before each parameter but the first, so two parameters read "a = 1, b
        // = 2" with no comma left at the end.
        bool first = true;
        for (const auto& parameter : key.input.parameters) {
            if (!first) text += ", ";
            text += parameter.name + " = " + parameter.value;
            first = false;
        }
    }
    return text;
}

}  // namespace

// ---------------------------------------------------------------- means test

void CReportRankedEntity::computeMeasureMeansTest(CNetCache& first, CNetCache& second)
{
    // Fills measureMeansTest.results, which the page below prints. With the switch off nothing is
    // computed, and the two print methods test the same switch.
    if (measureMeansTestEnabled) measureMeansTest.run(first, second);
}

// Puts the test results on a child page and leaves a reference to it in the parent stream. Both
// early returns come before the child page is made, so a run without the test, or with neither
// keys nor results, leaves no empty page and no reference.
void CReportRankedEntity::printMeasureMeansTestPage(OutStream& stream)
{
    if (!measureMeansTestEnabled) return;
    if (measureMeansTest.measureKeys.empty() && measureMeansTest.results.empty()) return;
    velk::reports::child_page page(*this, std::string("measure-means-test"), stream);
    OutStream& child = page.getStream();
    {
        // The inner block ends the page start, with its title and formatting, before the reference
        // is printed in the parent.
        velk::reports::start_page start("Measure Means Test", child);
        velk::reports::printReferenceToParent(*this, child);
        child.printParagraph(OutStream::Paragraph(
            80,
            "This section compares the measures of the two input meta-networks and calculates whether they are "
            "statistically different."));
        printMeasureMeansTest(measureMeansTest, child);
    }
    // The page's end prints the reference back to the parent again.
    page.printReferenceInParent("Measure Means Test - checks for statistically significant differences in measure "
                                "values");
}

// Prints the settings block and then one table row for each result whose measure is in the
// catalogue. The switch is tested here too, because the method can be called without going through
// the page method.
void CReportRankedEntity::printMeasureMeansTest(const MeansTest& algorithm, OutStream& stream)
{
    if (!measureMeansTestEnabled) return;
    {
        // The borderless style holds for this block alone. The results table below sets its own
        // four column widths after the style has ended.
        velk::reports::StyleNoBorder style(stream);
        stream.columns("25 40");
        stream.printTitle(OutStream::Title("Perturbation method:", 1));
        stream.print(algorithm.bootstrap ? "Bootstrapping" : "Random Reassignment of links");
        stream << velk::utils::endl;
        stream.printTitle(OutStream::Title("Perturbation iterations:", 1));
        stream << algorithm.iterations;
        stream << velk::utils::endl;
        stream << velk::utils::endl;
    }
    // Four widths for the four titles below. Each row has to fill all four cells, or the following
    // cells would move to the wrong column.
    stream.columns("30 40 30 10");
    for (const char* title : {"Measure", "Input", "Means Differ Statistically?", "T-value"})
        stream.printTitle(OutStream::Title(title, 1));
    stream << velk::utils::endl;
    stream.printUnderlines('-');
    for (const auto& entry : algorithm.results) {
        const MeasureKey& key = entry.first;
        const CMeansTest::Result& result = entry.second;
        velk::Measure definition;
        // A measure the catalogue does not know (a report-defined one) is
        // passed over; the listing goes on.
        if (!getVelkMeasure(key.id, definition)) continue;
        stream.print(getMeasureName(key));
        stream.print(meansTestInput(definition, key));
        if (result.valid) {
            std::string differ = "No";
            // Levels are tried from the strictest down and the first one that holds is printed. A
            // result significant at both 99% and 95% therefore reads "Yes (99% confident)".
            if (result.significantAt[CMeansTest::CONFIDENCE_99_5])
                differ = "Yes (99.5% confident)";
            else if (result.significantAt[CMeansTest::CONFIDENCE_99])
                differ = "Yes (99% confident)";
            else if (result.significantAt[CMeansTest::CONFIDENCE_95])
                differ = "Yes (95% confident)";
            stream.print(differ);
            stream.print(velk::statistics::tValueWithConfidenceIntervalAsterisks(result));
        } else {
            // The message spans the last two columns, standing in for both the answer and the
            // T-value, so the row still fills all four.
            stream.printSpan(2, "T-test could not be computed.", OutStream::JUSTIFY_LEFT);
        }
        stream << velk::utils::endl;
    }
    stream.clearColumns();
}

// ---------------------------------------------------------------- overall ranked chart

int CReportRankedEntity::getOverallTopScores(CNetCache& cache, const MeasureVec& measures, bool descending,
                                             Network::NodeSetsConstIterator& nodeset, std::vector<float>& scores)
{
    // Gives each node of one nodeset the percentage of rankings in which it came among the first
    // three groups of values. Returns the number of rankings counted. The nodeset iterator handed
    // back points into the cache's network and stays at end() when no usable node-level result
    // turns up.
    const Network& network = cache.net();
    nodeset = network.nodeSets.end();
    scores.clear();
    int count = 0;
    for (const velk::Measure& measure : measures) {
        // Cancelling ends the loop but not the method: what was counted so far is still turned
        // into percentages over the smaller count.
        if (progressListener != nullptr && progressListener->isCancelled()) break;
        std::vector<INetCache::StorePosition> results;
        velk::reports::getOrComputeMeasure(*this, cache, MeasureKey(measure), results);
        for (const auto& result : results) {
            const MeasureValue& value = result->second;
            if (!value.isNodeLevel) continue;
            // The first node-level result whose nodeset the network knows decides the nodeset for
            // the whole call. Later results on other nodesets are passed over, since their indices
            // would mean different nodes.
            if (nodeset == network.nodeSets.end()) {
                nodeset = network.getNodeSet(value.nodeset, false);
                if (nodeset == network.nodeSets.end()) continue;
                scores.assign(nodeset->nodeIds.size(), 0.0f);
            }
            if (kvr::util::compareNoCase(value.nodeset.id, nodeset->id.id) != 0) continue;
            // Ranked indices of the result are used directly on scores, so both must have the same
            // length.
            if (value.nodeLevel.size() != scores.size()) continue;
            const std::vector<int> ranked = ranked_entity::getRankedFiniteIndices(
                value.nodeLevel, descending ? kvr::rank::TOP : kvr::rank::BOTTOM);
            // A point for every node of the first three groups of equal values.
            int groups = 0;
            // Ties share a group, so more than three nodes can gain a point. Ranked values 9, 9,
            // 7, 5, 5, 3 form groups 1, 1, 2, 3, 3, 4: the first five nodes score and the sixth
            // ends the loop.
            for (std::size_t i = 0; i < ranked.size(); ++i) {
                const float current = value.nodeLevel[static_cast<std::size_t>(ranked[i])];
                if (i == 0 || current != value.nodeLevel[static_cast<std::size_t>(ranked[i - 1])]) ++groups;
                if (groups > 3) break;
                scores[static_cast<std::size_t>(ranked[i])] += 1;
            }
            // Counts results, not measures: a measure computed on two networks of the same nodeset
            // adds two, and a node can gain a point in each.
            ++count;
        }
    }
    // Dividing by count / 100 yields percent: 3 points in 4 rankings give 3 / 0.04 = 75. A zero
    // count is left out, as it would divide by zero.
    if (count != 0)
        for (float& score : scores) score /= static_cast<float>(count) / 100.0f;
    return count;
}

void CReportRankedEntity::printOverallRankedBarChart(CNetCache& cache, bool descending, const MeasureVec& measures,
                                                     OutStream& stream)
{
    // The empty name only affects the picture's file name, where it leaves two hyphens in a row.
    printOverallRankedBarChart(cache, "", descending, measures, stream);
}

void CReportRankedEntity::printOverallRankedBarChart(CNetCache& cache, const std::string& name, bool descending,
                                                     const MeasureVec& measures, OutStream& stream)
{
    // The chart is a picture with its own page markup, so text output gets nothing, not even the
    // heading.
    if (!stream.isHtml() || !printOverallChart) return;
    Network::NodeSetsConstIterator nodeset;
    std::vector<float> scores;
    const int count = getOverallTopScores(cache, measures, descending, nodeset, scores);
    // With fewer than three rankings or three nodes a place in the top three says nothing, so no
    // section is started. The end() test has to come before the nodeset is dereferenced.
    if (count < 3 || nodeset == cache.net().nodeSets.end() || nodeset->nodeIds.size() < 3) return;

    std::vector<int> chosen;
    // The comparator is a template argument of the container type, so the direction is chosen by
    // branching over two types and not by a run-time value.
    if (descending) {
        using Container = kvr::rank::SortedContainerT<int, kvr::rank_node::NodeIndexComparator<float, std::greater<float> > >;
        chosen = kvr::rank_node::index_impl::getRankedIndices<float, Container>(*nodeset, scores, 10);
    } else {
        using Container = kvr::rank::SortedContainerT<int, kvr::rank_node::NodeIndexComparator<float, std::less<float> > >;
        chosen = kvr::rank_node::index_impl::getRankedIndices<float, Container>(*nodeset, scores, 10);
    }
    std::vector<std::string> names;
    std::vector<float> values;
    for (int index : chosen) {
        if (!(scores[static_cast<std::size_t>(index)] > 0)) break;
        names.push_back(nodeset->getNodeName(index));
        values.push_back(scores[static_cast<std::size_t>(index)]);
    }

    const Network& network = cache.net();
    const std::string entity = velk::reports::capitalize(nodeset->id.id);
    std::string title = "Recurring Top Ranked " + entity;
    // With two networks in the script each one gets its own chart, and the network's id in the
    // title tells them apart.
    if (scriptLoader != nullptr && getVelkScriptLoader().getNetworkCount() == 2) title += " - " + network.id;
    velk::reports::start_section section(title, stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This chart shows the " + entity +
                " that is repeatedly top-ranked in the node-level measures listed below. The value shown is the "
                "percentage of measures for which the " +
                entity +
                " node was ranked in the top three. If there are multiple networks, then a measure is computed "
                "multiple times and nodes are ranked multiple times for the measure."));
    stream.printParagraph(OutStream::Paragraph(
        80, "There are " + std::to_string(nodeset->nodeIds.size()) + " nodes in the nodeset."));

    velk::reports::BarChartParameters parameters;
    parameters.yAxisTitle = "Percent of measures";
    parameters.width = 800;
    parameters.height = 400;
    // Only the part made from data goes through fileNamePart. The report's own file name may hold
    // a folder, whose slashes would be replaced too. The ending keeps the top and bottom charts
    // from overwriting each other.
    parameters.fileName = getReport().fileName + "-" +
                          fileNamePart(network.id + "-" + name + "-" + std::string(nodeset->id.id)) +
                          (descending ? "-overall-top-ranked-barchart.png" : "-overall-bottom-ranked-barchart.png");
    // One series: a single column key with one vector of values, in which value i belongs to row
    // key i. Names and values were filled together above, so they match in length.
    velk::reports::CategoryDataset dataset;
    dataset.rowKeys = names;
    dataset.columnKeys.push_back(entity + " (" + network.id + ")");
    dataset.values.push_back(values);
    createHtmlBarChart(dataset, parameters, stream);
}

// ---------------------------------------------------------------- component analysis

void CReportRankedEntity::printComponentAnalysis(CNetCache& cache, OutStream& stream)
{
    velk::reports::start_page page("Component Analysis", stream);
    std::vector<kvr::GraphID> graphs;
    velk::utils::getGraphIds(cache.net(), true, false, graphs);
    if (graphs.empty()) {
        stream.printParagraph(OutStream::Paragraph(80, "There are no unimodal networks in the meta-network."));
        return;
    }
    velk::ComponentAnalysis analysis(*this, 5);
    std::vector<kvr::GraphID> kept;
    // Splits the networks by their component statistics. One without large components gets its
    // short section on this page at once, while the others wait until all have been looked at,
    // because their number decides where they are printed.
    for (const kvr::GraphID& graph : graphs) {
        const velk::ComponentAnalysis::ComponentStats stats = analysis.computeComponentStats(cache, graph);
        if (stats.largeCount > 0) {
            kept.push_back(graph);
        } else {
            velk::reports::start_section section("Network " + std::string(graph.id), stream);
            analysis.printComponentStats(graph, stats, stream);
        }
    }
    // A single remaining network is printed right on this page, as a child page for it alone would
    // only add a step. With none remaining the loop below does nothing.
    if (kept.size() == 1) {
        analysis.printAnalysis(cache, kept.front(), stream);
        return;
    }
    for (const kvr::GraphID& graph : kept) {
        velk::reports::child_page child(*this, "Network " + std::string(graph.id),
                                        "component-analysis-" + std::string(graph.id), stream);
        analysis.printAnalysis(cache, graph, child.getStream());
    }
}
